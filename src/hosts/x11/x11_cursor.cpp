// The X11 host's invisible cursor: one clear pixel, its hot spot on it.
// Made from a RENDER picture where the server has RENDER cursors: Xlib's
// calls for a bitmap (a pixmap of depth 1) and for a cursor from one first
// load libXcursor (and libXfixes with it), which reads the resource
// database, and with it files the environment may name, to look for a
// themed cursor. Start-up would pay for two libraries and a file for a
// cursor nobody sees. A 32-bit pixmap and RENDER's cursor request load
// nothing; only a server without them gets the cursor from a bitmap.
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include "hosts/x11/x11_host.h"

namespace {

// Whether the server makes cursors from pictures (RENDER 0.5 and later).
bool render_cursors()
{
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    return XRenderQueryExtension(x11.display, &event_base, &error_base) != False &&
           XRenderQueryVersion(x11.display, &major, &minor) != 0 && (major > 0 || minor >= 5);
}

Cursor cursor_from_picture()
{
    XRenderPictFormat* format = XRenderFindStandardFormat(x11.display, PictStandardARGB32);
    if (format == nullptr) {
        return 0;
    }
    Pixmap pixel = XCreatePixmap(x11.display, x11.root, 1, 1, 32);
    Picture picture = XRenderCreatePicture(x11.display, pixel, format, 0, nullptr);
    // A new pixmap's pixel is undefined: cleared, it shows nothing.
    XRenderColor clear{};
    XRenderFillRectangle(x11.display, PictOpSrc, picture, &clear, 0, 0, 1, 1);
    Cursor cursor = XRenderCreateCursor(x11.display, picture, 0, 0);
    XRenderFreePicture(x11.display, picture);
    XFreePixmap(x11.display, pixel);
    return cursor;
}

Cursor cursor_from_bitmap()
{
    const char clear = 0;
    Pixmap empty = XCreateBitmapFromData(x11.display, x11.root, &clear, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(x11.display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(x11.display, empty);
    return cursor;
}

} // namespace

Cursor make_blank_cursor()
{
    x11_events_to_xlib(); // the version and formats are a round trip
    Cursor cursor = render_cursors() ? cursor_from_picture() : 0;
    return cursor != 0 ? cursor : cursor_from_bitmap();
}
