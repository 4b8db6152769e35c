// Setting the window's title so that it reads the same in every locale.
#pragma once

struct SDL_Window;

// Sets the title, given in UTF-8.
void set_window_title(SDL_Window* window, const char* title);
