# The Windows build. Cross-compiled (the windows preset, or MINEHUNT_WIN32
# with the MinGW-w64 toolchain file): one minehunt.exe with the game, the
# Win32 host, its icon, manifest and version information, linked statically
# so nothing has to lie beside it, and the zip a Windows player downloads.
# In a native build: the icon file for it (make windows draws it in the
# release build before configuring the windows preset).
set(win32_source ${PROJECT_SOURCE_DIR}/src/hosts/win32)

if(MINEHUNT_WIN32)
  enable_language(RC)
  set(MINEHUNT_WINDOWS_ICON "" CACHE FILEPATH "The .ico file for minehunt.exe (the native target minehunt_windows_icon)")
  set(MINEHUNT_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(MINEHUNT_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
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

  # The download: the exe, the README as text and the licence.
  set(zip_folder ${CMAKE_BINARY_DIR}/zip)
  set(zip_file ${CMAKE_BINARY_DIR}/minehunt-${PROJECT_VERSION}-windows-x86_64.zip)
  add_custom_command(
    OUTPUT ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:minehunt> ${zip_folder}/minehunt.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${zip_folder}/README.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_folder}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip_file}
    COMMAND ${CMAKE_COMMAND} -E chdir ${zip_folder}
            ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip minehunt.exe README.txt LICENSE.txt
    DEPENDS minehunt ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
    COMMENT "Packing the Windows zip"
    VERBATIM)
  add_custom_target(minehunt_zip ALL DEPENDS ${zip_file})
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
