// What an X display name ("host:display.screen", as DISPLAY holds it) says
// before any connection is made: the screen the X library will take as the
// default. The library reads the screen as an unsigned number and keeps it
// in an int, and refuses only a number at or past the server's last
// screen, so ".-1" or ".4294967295" reach the server as screen -1 and leave
// every client that looks its screen up reading outside the screens. A host
// that cannot ask the library itself (SDL's) asks here.
#pragma once

// The screen number the name asks for as the X library reads it (0 when it
// names none), or 0 for a name the library will not parse: that one fails
// to connect on its own.
int x_display_screen(const char* name);
