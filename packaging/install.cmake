# Installing the game and packaging it as a .deb: the binary where the
# prefix's users find it (games/ under /usr and /usr/local, bin/ elsewhere),
# its manual page, the desktop entry, the AppStream metainfo, the
# hicolor icons (drawn at build time by tools/icon.cpp from the game's own
# square) and Debian's copyright and changelog; then CPack's settings.
# Only the window game is installed, so none of this applies without it.
# The version is the project's; the changelog's latest entry must be of it,
# and gives the release's date and notes.
include(${PROJECT_SOURCE_DIR}/packaging/changelog.cmake)
minehunt_read_changelog(${PROJECT_SOURCE_DIR}/packaging/changelog)
if(NOT TARGET minehunt)
  return()
endif()

include(GNUInstallDirs)

# The application's reverse-DNS name: the desktop entry, the icons and the
# metainfo are all named after it. The project has no web site of its own,
# so neither the metainfo nor the package names one.
set(MINEHUNT_APP_ID "io.github.minehunt.minehunt")
set(MINEHUNT_MAINTAINER "minehunt developers <minehunt@users.noreply.github.com>")
set(MINEHUNT_ICON_SIZES 16 22 24 32 48 64 128 256)

# Where the binary goes is settled when installing, since the prefix is
# given then (cmake --install --prefix, make install PREFIX=...): games/ under
# /usr and /usr/local, which Debian puts on every user's PATH (the .deb gets
# /usr/games), and bin/ under any other prefix, such as ~/.local, whose bin/
# is the one a user has on the PATH. GAMES_DIR in the environment of the
# install (make install GAMES_DIR=...) chooses another folder, relative to
# the prefix or absolute.
install(CODE [[
  set(minehunt_games_dir "$ENV{GAMES_DIR}")
  if(minehunt_games_dir STREQUAL "")
    if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
      set(minehunt_games_dir games)
    else()
      set(minehunt_games_dir bin)
    endif()
  endif()
  message(STATUS "The game goes to ${minehunt_games_dir}")
  if(IS_ABSOLUTE "${minehunt_games_dir}")
    file(RELATIVE_PATH minehunt_games_dir "${CMAKE_INSTALL_PREFIX}" "${minehunt_games_dir}")
  endif()
]])
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)

# The icons, from the game itself on the scripted host (minehunt_icon, in
# the top-level CMakeLists.txt).
set(icon_arguments)
set(icon_files)
foreach(size IN LISTS MINEHUNT_ICON_SIZES)
  set(icon ${packaging_build}/icons/${size}x${size}/${MINEHUNT_APP_ID}.png)
  list(APPEND icon_arguments ${size} ${icon})
  list(APPEND icon_files ${icon})
endforeach()
set(icon_folders ${icon_files})
list(TRANSFORM icon_folders REPLACE "/[^/]*$" "")
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folders}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:minehunt_icon> ${icon_arguments}
  DEPENDS minehunt_icon
  COMMENT "Drawing the icons"
  VERBATIM)

# The metainfo and the manual page carry the version and the release's
# date (and the metainfo the releases' notes), from the changelog.
configure_file(${packaging_source}/minehunt.metainfo.xml.in ${packaging_build}/${MINEHUNT_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging_source}/minehunt.6 ${packaging_build}/minehunt.6 @ONLY)

# Debian wants the manual page and the changelog compressed, without a
# timestamp in the gzip header so that rebuilds give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${packaging_build}/minehunt.6.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${packaging_build}/minehunt.6 > ${packaging_build}/minehunt.6.gz
  DEPENDS ${packaging_build}/minehunt.6
  COMMENT "Compressing the manual page")
add_custom_command(
  OUTPUT ${packaging_build}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${packaging_source}/changelog > ${packaging_build}/changelog.gz
  DEPENDS ${packaging_source}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(minehunt_install_files ALL
  DEPENDS ${icon_files} ${packaging_build}/minehunt.6.gz ${packaging_build}/changelog.gz)

# The folder is read when the install runs, from the rule above.
install(TARGETS minehunt RUNTIME DESTINATION "\${minehunt_games_dir}")
# A stripped install (cmake --install --strip, and the .deb) also drops the
# compilers' notes, as Debian's own packages do.
set(installed_game "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${minehunt_games_dir}/$<TARGET_FILE_NAME:minehunt>")
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"${installed_game}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()
install(FILES ${packaging_build}/minehunt.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The desktop entry names the game by the absolute path it is installed at
# (TryExec and Exec), known only when installing (desktop_entry.cmake): a
# menu then starts it whatever the PATH of whoever opens the menu (root's
# has no games/ folder).
install(CODE "
  set(minehunt_desktop_template \"${packaging_source}/minehunt.desktop.in\")
  set(minehunt_desktop_file \"${packaging_build}/installed/${MINEHUNT_APP_ID}.desktop\")
  set(minehunt_applications_dir \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(MINEHUNT_APP_ID \"${MINEHUNT_APP_ID}\")")
install(SCRIPT ${packaging_source}/desktop_entry.cmake)
install(FILES ${packaging_build}/${MINEHUNT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS MINEHUNT_ICON_SIZES)
  install(FILES ${packaging_build}/icons/${size}x${size}/${MINEHUNT_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${packaging_source}/copyright ${packaging_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's overrides are for the .deb alone: CPack copies this folder into
# the package's tree besides what the install rules put there.
set(deb_only ${packaging_build}/deb-only)
configure_file(${packaging_source}/lintian-overrides ${deb_only}/${CMAKE_INSTALL_DATADIR}/lintian/overrides/minehunt COPYONLY)

# The .deb (scripts/package.sh): dependencies worked out from the linked
# libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "minehunt")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The minehunt developers")
set(CPACK_PACKAGE_CONTACT ${MINEHUNT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mine-hunting game in a DOS-era 16-colour look")
# The summary above becomes the first line of the description.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A re-creation of a small DOS-era mine-hunting game: open the squares of a\n"
  "board without opening a mine, helped by the count each opened square shows\n"
  "of the mines around it. The same board, marks, counts, status lines,\n"
  "messages and exit statuses as the original, drawn pixel for pixel in its\n"
  "640 x 480 16-colour look, in a window scaled by whole numbers.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MINEHUNT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# CPack installs with the prefix /usr and its staging folder as DESTDIR, so
# the install rules see the prefix the package has (games/ for the binary).
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
string(REGEX REPLACE "^/+" "" deb_only_prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
set(CPACK_INSTALLED_DIRECTORIES "${deb_only};${deb_only_prefix}")
include(CPack)
