# The Windows build. Cross-compiled (the windows preset, or MINEHUNT_WIN32
# with the MinGW-w64 toolchain file): one minehunt.exe with the game, the
# Win32 host, its icon, manifest and version information, linked statically
# so nothing has to lie beside it, and the zip and the installer a Windows
# player downloads.
# In a native build: the icon file for it (make windows draws it in the
# release build before configuring the windows preset).
set(win32_source ${PROJECT_SOURCE_DIR}/src/hosts/win32)

if(MINEHUNT_WIN32)
  enable_language(RC)
  set(MINEHUNT_WINDOWS_ICON "" CACHE FILEPATH "The .ico file for minehunt.exe (the native target minehunt_windows_icon)")
  set(MINEHUNT_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(MINEHUNT_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  # The copyright holder and line of the version information are the
  # licence's own.
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE MINEHUNT_COPYRIGHT REGEX "^Copyright \\(c\\) [0-9]+ .+$" LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" MINEHUNT_COMPANY "${MINEHUNT_COPYRIGHT}")
  if(NOT MINEHUNT_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER' for the exe's version information")
  endif()
  set(MINEHUNT_MANIFEST_FILE ${CMAKE_BINARY_DIR}/minehunt.manifest)
  configure_file(${win32_source}/minehunt.manifest ${MINEHUNT_MANIFEST_FILE} @ONLY)
  if(NOT EXISTS "${MINEHUNT_WINDOWS_ICON}")
    message(FATAL_ERROR "MINEHUNT_WINDOWS_ICON must name the icon file (make windows draws it)")
  endif()
  set(MINEHUNT_ICON_FILE ${MINEHUNT_WINDOWS_ICON})
  configure_file(${win32_source}/minehunt.rc.in ${CMAKE_BINARY_DIR}/minehunt.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/minehunt.rc PROPERTIES
    OBJECT_DEPENDS "${MINEHUNT_WINDOWS_ICON};${MINEHUNT_MANIFEST_FILE}")

  file(GLOB WIN32_HOST_SOURCES CONFIGURE_DEPENDS ${win32_source}/*.cpp ${PROJECT_SOURCE_DIR}/src/hosts/common/*.cpp)
  add_executable(minehunt WIN32 ${WIN32_HOST_SOURCES} ${CMAKE_BINARY_DIR}/minehunt.rc)
  target_link_libraries(minehunt PRIVATE minehunt_core)
  target_compile_definitions(minehunt PRIVATE _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
  # libgcc, libstdc++ and winpthread inside the exe: no DLL beside it.
  target_link_options(minehunt PRIVATE -static -s)

  # The downloads. Beside the exe, a README written for Windows players and
  # the licence, both plain text with CR LF line ends, in a zip and in an
  # installer (msitools' wixl) with Start-menu entries for the boards.
  set(windows_packaging ${PROJECT_SOURCE_DIR}/packaging/windows)
  set(package_name minehunt-${PROJECT_VERSION}-windows-x86_64)
  set(text_files ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt)
  foreach(pair "${windows_packaging}/README.txt.in|README.txt" "${PROJECT_SOURCE_DIR}/LICENSE|LICENSE.txt")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${to}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${from} -DOUTPUT=${CMAKE_BINARY_DIR}/${to}
              -DPROJECT_VERSION=${PROJECT_VERSION} -P ${windows_packaging}/text_file.cmake
      DEPENDS ${from} ${windows_packaging}/text_file.cmake
      VERBATIM)
  endforeach()

  # The zip's files in one folder named after it, so extracting it where
  # other files lie (Downloads) scatters nothing.
  set(zip_folder ${CMAKE_BINARY_DIR}/zip)
  set(zip_inner ${zip_folder}/${package_name})
  set(zip_file ${CMAKE_BINARY_DIR}/${package_name}.zip)
  add_custom_command(
    OUTPUT ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_inner}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:minehunt> ${zip_inner}/minehunt.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${text_files} ${zip_inner}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E chdir ${zip_folder}
            ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip ${package_name}
    DEPENDS minehunt ${text_files}
    COMMENT "Packing the Windows zip"
    VERBATIM)
  add_custom_target(minehunt_zip ALL DEPENDS ${zip_file})

  # wixl reads the files it packs from names relative to where it runs, so
  # they are gathered in a folder with the installer's description.
  find_program(MINEHUNT_WIXL wixl)
  if(MINEHUNT_WIXL)
    set(msi_folder ${CMAKE_BINARY_DIR}/msi)
    set(msi_file ${CMAKE_BINARY_DIR}/${package_name}.msi)
    set(MINEHUNT_EXE_FILE minehunt.exe)
    set(MINEHUNT_README_FILE README.txt)
    set(MINEHUNT_LICENSE_FILE LICENSE.txt)
    set(MINEHUNT_MSI_ICON minehunt.ico)
    configure_file(${windows_packaging}/minehunt.wxs.in ${msi_folder}/minehunt.wxs @ONLY)
    add_custom_command(
      OUTPUT ${msi_file}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:minehunt> ${msi_folder}/minehunt.exe
      COMMAND ${CMAKE_COMMAND} -E copy ${text_files} ${msi_folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${MINEHUNT_WINDOWS_ICON} ${msi_folder}/minehunt.ico
      COMMAND ${CMAKE_COMMAND} -E chdir ${msi_folder} ${MINEHUNT_WIXL} --arch x64 -o ${msi_file} minehunt.wxs
      DEPENDS minehunt ${text_files} ${MINEHUNT_WINDOWS_ICON} ${msi_folder}/minehunt.wxs
      COMMENT "Building the Windows installer"
      VERBATIM)
    add_custom_target(minehunt_msi ALL DEPENDS ${msi_file})
  else()
    message(WARNING "wixl (msitools) is missing: no installer is built (scripts/setup.sh windows installs it)")
  endif()

  return()
endif()

# Native: the icon file, from the same pictures the Linux package installs,
# drawn by every native build (the windows preset takes the release build's).
add_executable(minehunt_ico tools/ico_file.cpp)
target_link_libraries(minehunt_ico PRIVATE PNG::PNG)
set(ico_folder ${CMAKE_BINARY_DIR}/windows-icon)
set(ico_sizes 16 24 32 48 64 256)
set(ico_arguments)
set(ico_pictures)
foreach(size IN LISTS ico_sizes)
  list(APPEND ico_arguments ${size} ${ico_folder}/${size}.png)
  list(APPEND ico_pictures ${ico_folder}/${size}.png)
endforeach()
set(MINEHUNT_ICO ${ico_folder}/minehunt.ico)
add_custom_command(
  OUTPUT ${MINEHUNT_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ico_folder}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:minehunt_icon> ${ico_arguments}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:minehunt_ico> ${MINEHUNT_ICO} ${ico_pictures}
  DEPENDS minehunt_icon minehunt_ico
  COMMENT "Drawing the Windows icon"
  VERBATIM)
add_custom_target(minehunt_windows_icon ALL DEPENDS ${MINEHUNT_ICO})
