# Writes a text file for Windows players: @VARIABLES@ filled in (the
# version) and every line ended with CR LF, as Notepad and every Windows
# editor expect.
#   cmake -DINPUT=... -DOUTPUT=... -DPROJECT_VERSION=... -P text_file.cmake
file(READ ${INPUT} text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
