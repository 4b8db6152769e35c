// A Windows program for the tests: posts a burst of right clicks straight
// into the game window's message queue, far faster than the game takes
// them, so the mouse driver's queue fills and the rest must wait in the
// window's queue. Each click is a WM_RBUTTONDOWN and a WM_RBUTTONUP at a
// client-area position, the way the system would post them.
//
//   post_clicks LEFT TOP PITCH COLUMNS ROWS N0 N1 ...
//
// LEFT, TOP: the screen position of the first square's centre; PITCH the
// distance between square centres; then one number of clicks for each
// square, column by column. Exits 0 once everything is posted, 1 when the
// window is not found or a post fails, 2 for wrong arguments.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: post_clicks LEFT TOP PITCH COLUMNS ROWS N...\n");
        return 2;
    }
    int left = std::atoi(argv[1]), top = std::atoi(argv[2]), pitch = std::atoi(argv[3]);
    int columns = std::atoi(argv[4]), rows = std::atoi(argv[5]);
    if (columns <= 0 || rows <= 0 || argc != 6 + columns * rows) {
        std::fprintf(stderr, "post_clicks: one number of clicks for each of %d x %d squares\n", columns, rows);
        return 2;
    }
    HWND window = FindWindowW(nullptr, L"minehunt");
    if (window == nullptr) {
        std::fprintf(stderr, "post_clicks: no window named minehunt\n");
        return 1;
    }
    for (int c = 0; c < columns; c++) {
        for (int r = 0; r < rows; r++) {
            POINT point{left + pitch * c, top + pitch * r};
            ScreenToClient(window, &point);
            LPARAM at = MAKELPARAM(point.x, point.y);
            for (int n = std::atoi(argv[6 + c * rows + r]); n > 0; n--) {
                if (!PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, at) ||
                    !PostMessageW(window, WM_RBUTTONUP, 0, at)) {
                    std::fprintf(stderr, "post_clicks: posting failed (%lu)\n", GetLastError());
                    return 1;
                }
            }
        }
    }
    return 0;
}
