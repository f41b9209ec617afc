#include "engine/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(MINTFALL_HAS_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace Engine {

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MINTFALL_HAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    ::Display* x = info.info.x11.display;
    // A window manager that follows the desktop conventions names its own
    // window on the root; a bare X server has no such property.
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) != Success)
        return true;
    const bool managed = data && count == 1;
    if (data) XFree(data);
    return managed;
#else
    (void)window;
    return true;
#endif
}

}  // namespace Engine
