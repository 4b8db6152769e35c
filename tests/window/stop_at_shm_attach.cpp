// Loaded into the game ahead of libXext (LD_PRELOAD) by the tests of the
// shared-memory segment: just before the game hands its segment to the X
// server, the game stops itself (SIGSTOP), so a test can end it, or its
// server, at the moment the segment exists and the server does not hold it
// yet; once continued, the real XShmAttach goes on.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>

#include <csignal>

extern "C" Bool XShmAttach(Display* display, XShmSegmentInfo* segment)
{
    using attach = Bool (*)(Display*, XShmSegmentInfo*);
    static auto real = reinterpret_cast<attach>(dlsym(RTLD_NEXT, "XShmAttach"));
    std::raise(SIGSTOP);
    return real(display, segment);
}
