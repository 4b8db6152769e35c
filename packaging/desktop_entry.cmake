# Run when installing (install.cmake sets the names it needs): writes the
# desktop entry with the absolute path the game is installed at, for its
# TryExec and every Exec, and installs it. A path holding a character an
# Exec line would read as something else (a space, a quote, a dollar) is
# quoted there, with the escapes desktop entries use for Exec lines.
set(MINEHUNT_GAME "${CMAKE_INSTALL_PREFIX}/${minehunt_games_dir}/minehunt")
string(REGEX REPLACE "/+" "/" MINEHUNT_GAME "${MINEHUNT_GAME}")
set(MINEHUNT_GAME_COMMAND "${MINEHUNT_GAME}")
if(MINEHUNT_GAME MATCHES "[^A-Za-z0-9_./+-]")
  # Inside the quotes " ` $ \ take a backslash; the entry's own string
  # escapes then double every backslash.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${MINEHUNT_GAME}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(MINEHUNT_GAME_COMMAND "\"${quoted}\"")
endif()
configure_file(${minehunt_desktop_template} ${minehunt_desktop_file} @ONLY)
file(INSTALL ${minehunt_desktop_file} DESTINATION "${CMAKE_INSTALL_PREFIX}/${minehunt_applications_dir}")
