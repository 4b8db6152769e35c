// The X11 host's invisible cursor, made with the core requests themselves.
// Xlib's own calls for a bitmap or a cursor from one first load libXcursor
// (and libXfixes with it), which reads the resource database, and with it
// files the environment may name, to look for a themed cursor: start-up
// would pay for two libraries and a file for a cursor nobody sees.
#include <X11/Xlibint.h>

#include "hosts/x11/x11_host.h"

Cursor make_blank_cursor()
{
    Display* dpy = x11.display; // the name the request macros expect
    LockDisplay(dpy);
    xCreatePixmapReq* pixmap = nullptr;
    GetReq(CreatePixmap, pixmap);
    Pixmap empty = XAllocID(dpy);
    pixmap->pid = static_cast<CARD32>(empty);
    pixmap->drawable = static_cast<CARD32>(DefaultRootWindow(dpy));
    pixmap->depth = 1;
    pixmap->width = pixmap->height = 1;
    UnlockDisplay(dpy);
    // A new pixmap's pixel is undefined: cleared, it shows nothing.
    GC gc = XCreateGC(dpy, empty, 0, nullptr);
    XFillRectangle(dpy, empty, gc, 0, 0, 1, 1);
    XFreeGC(dpy, gc);
    LockDisplay(dpy);
    xCreateCursorReq* request = nullptr;
    GetReq(CreateCursor, request);
    Cursor cursor = XAllocID(dpy);
    request->cid = static_cast<CARD32>(cursor);
    request->source = request->mask = static_cast<CARD32>(empty);
    request->foreRed = request->foreGreen = request->foreBlue = 0;
    request->backRed = request->backGreen = request->backBlue = 0;
    request->x = request->y = 0; // the hot spot, inside the 1 x 1 pixmap
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, empty);
    return cursor;
}
