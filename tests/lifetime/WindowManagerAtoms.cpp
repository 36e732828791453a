#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
// A desktop's window manager registers the window-manager protocol atoms when
// it starts. The framework only looks them up, once, when it first connects,
// and on a bare test display such as Xvfb would then hand X a null atom for
// every window it opens. Registering them before the program's main() makes
// that display behave like a desktop. The connection stays open for the whole
// run, as a window manager's does: a display server forgets its atoms when its
// last client leaves, and stays reachable, so the leak check at exit does not
// count it. Does nothing when there is no display.
Display* registerWindowManagerAtoms()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return nullptr;

    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    XSync (display, False);
    return display;
}

[[maybe_unused]] Display* const windowManagerConnection = registerWindowManagerAtoms();
} // namespace
