# The flags Debian builds its packages with, every hardening feature on
# (the package preset sets MINEHUNT_DEBIAN_FLAGS). dpkg-buildflags is asked
# in the source folder, so the paths of the tree it maps to "." keep them out
# of the binary. They come before the build type's own flags, as
# debhelper's CXXFLAGS and LDFLAGS would.
find_program(MINEHUNT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT MINEHUNT_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "Debian's flags need dpkg-buildflags (scripts/setup.sh package installs dpkg-dev)")
endif()

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${MINEHUNT_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE debian_${kind}
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(STRIP "${CMAKE_CXX_FLAGS} ${debian_CPPFLAGS} ${debian_CXXFLAGS}" CMAKE_CXX_FLAGS)
string(STRIP "${CMAKE_EXE_LINKER_FLAGS} ${debian_LDFLAGS}" CMAKE_EXE_LINKER_FLAGS)
