/*
 * Reads back what the X server shows in part of a top-level component's window, and sends a left
 * click that the server delivers to the innermost window under a point, so tests can see and drive
 * an embedded editor the way a user does. The Xlib entry points are looked up once into one shared
 * Xlib, and isUsable gates every use of them. captureOnScreen opens its own display for a single
 * XGetImage and converts the result pixel by pixel. clickOnScreen keeps a DisplayConnection open
 * while it walks down the window tree, sends a press and then a release, and flushes.
 */
#include "WindowCapture.h"

// Xlib is opened at run time, as the framework itself does, so the test
// program needs no link-time X dependency.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plinket::test
{
namespace
{
// Yields a null pointer when the library did not open or lacks the symbol, so each pointer below
// must be checked before it is called.
template <typename Function>
Function* bind (juce::DynamicLibrary& library, const char* name)
{
    return reinterpret_cast<Function*> (library.getFunction (name));
}

struct Xlib
{
    // Members are initialised in declaration order, so the library is opened before any bind below
    // runs; if it cannot be opened, every pointer stays null and isUsable is false.
    juce::DynamicLibrary library{ "libX11.so.6" };
    decltype (XOpenDisplay)* openDisplay = bind<decltype (XOpenDisplay)> (library, "XOpenDisplay");
    decltype (XCloseDisplay)* closeDisplay = bind<decltype (XCloseDisplay)> (library, "XCloseDisplay");
    decltype (XGetImage)* getImage = bind<decltype (XGetImage)> (library, "XGetImage");
    decltype (XTranslateCoordinates)* translateCoordinates =
        bind<decltype (XTranslateCoordinates)> (library, "XTranslateCoordinates");
    decltype (XDefaultRootWindow)* defaultRootWindow =
        bind<decltype (XDefaultRootWindow)> (library, "XDefaultRootWindow");
    decltype (XSendEvent)* sendEvent = bind<decltype (XSendEvent)> (library, "XSendEvent");
    decltype (XFlush)* flush = bind<decltype (XFlush)> (library, "XFlush");

    // A single missing symbol makes the whole set unusable, so callers never call through a null
    // pointer.
    bool isUsable() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && getImage != nullptr
               && translateCoordinates != nullptr && defaultRootWindow != nullptr && sendEvent != nullptr
               && flush != nullptr;
    }

    // The function-local static is built on first use, once even under concurrent calls, and the
    // library stays loaded until the program exits.
    static Xlib& get()
    {
        static Xlib instance;
        return instance;
    }
};

// Reads channels at bits 16, 8 and 0, 8 bits each: pixel 0x00336699 becomes red 0x33, green 0x66,
// blue 0x99; anything above the masks, such as alpha, is dropped because the image is RGB.
juce::Image toJuceImage (XImage& captured)
{
    juce::Image image (juce::Image::RGB, captured.width, captured.height, false, juce::SoftwareImageType());
    for (int y = 0; y < captured.height; ++y)
        for (int x = 0; x < captured.width; ++x)
        {
            const auto pixel = XGetPixel (&captured, x, y);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) ((pixel & captured.red_mask) >> 16),
                                            (juce::uint8) ((pixel & captured.green_mask) >> 8),
                                            (juce::uint8) (pixel & captured.blue_mask)));
        }
    return image;
}

// Keeps a connection of its own to the X server for as long as it lives.
struct DisplayConnection
{
    // Declared before display so the function pointers exist when display is initialised; display
    // stays null when Xlib is unusable or no server answers.
    Xlib& xlib = Xlib::get();
    Display* display = xlib.isUsable() ? xlib.openDisplay (nullptr) : nullptr;

    ~DisplayConnection()
    {
        if (display != nullptr)
            xlib.closeDisplay (display);
    }
};

struct WindowPoint
{
    Window window;
    int x, y;
};

// The innermost window at a point, as the X server would pick it for a click:
// a plug-in's editor is a window of its own inside the host's.
WindowPoint innermostWindowAt (DisplayConnection& connection, WindowPoint point)
{
    // Each pass translates the point from a window to itself, which leaves the coordinates as they
    // are but reports the child under them, then moves into that child. A point (100, 50) in the
    // host window over an editor placed at (20, 10) becomes (80, 40) in the editor, and the walk
    // stops at a window with no child there.
    for (;;)
    {
        Window child = None;
        int x = 0, y = 0;
        connection.xlib.translateCoordinates (connection.display, point.window, point.window, point.x, point.y, &x, &y,
                                              &child);
        if (child == None)
            return point;

        // Only the child's own coordinates are wanted from this call; the child it reports is
        // found again on the next pass.
        Window grandChild = None;
        connection.xlib.translateCoordinates (connection.display, point.window, child, point.x, point.y, &x, &y,
                                              &grandChild);
        point = { child, x, y };
    }
}

bool sendButtonEvent (DisplayConnection& connection, const WindowPoint& target, int type)
{
    const auto root = connection.xlib.defaultRootWindow (connection.display);
    Window ignoredChild = None;
    XEvent event{};
    auto& button = event.xbutton;
    button.type = type;
    button.display = connection.display;
    button.window = target.window;
    button.root = root;
    button.subwindow = None;
    button.time = CurrentTime;
    button.x = target.x;
    button.y = target.y;
    // Root coordinates come from the same translation the server would do, so a receiver that
    // reads x_root and y_root sees a consistent position.
    connection.xlib.translateCoordinates (connection.display, target.window, root, target.x, target.y, &button.x_root,
                                          &button.y_root, &ignoredChild);
    // The state describes the buttons just before the event, so a release carries button 1 as held
    // and a press carries none.
    button.state = type == ButtonRelease ? Button1Mask : 0;
    button.button = Button1;
    button.same_screen = True;

    const long mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
    // XSendEvent returns zero when it could not convert the event, and that is the only failure
    // reported here.
    return connection.xlib.sendEvent (connection.display, target.window, True, mask, &event) != 0;
}
} // namespace

juce::Image captureOnScreen (juce::Component& topLevel, juce::Rectangle<int> areaInTopLevel)
{
    auto& xlib = Xlib::get();
    auto* peer = topLevel.getPeer();
    if (peer == nullptr || ! xlib.isUsable())
        return {};

    auto* display = xlib.openDisplay (nullptr);
    if (display == nullptr)
        return {};

    const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    // The area is in logical pixels and the window in physical ones: at scale 2, (10, 20, 100, 50)
    // reads (20, 40, 200, 100).
    const auto area = (areaInTopLevel.toFloat() * (float) peer->getPlatformScaleFactor()).toNearestInt();
    auto* captured = xlib.getImage (display, window, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                    (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    juce::Image image;
    if (captured != nullptr)
    {
        image = toJuceImage (*captured);
        // The pixels have been copied into the JUCE image by now, so the X image can be freed
        // before the display closes.
        XDestroyImage (captured);
    }
    xlib.closeDisplay (display);
    return image;
}

bool clickOnScreen (juce::Component& topLevel, juce::Point<int> pointInTopLevel)
{
    auto* peer = topLevel.getPeer();
    DisplayConnection connection;
    if (peer == nullptr || connection.display == nullptr)
        return false;

    // Rounding, not truncation, picks the physical pixel nearest to the logical point.
    const auto scaled = (pointInTopLevel.toFloat() * (float) peer->getPlatformScaleFactor()).roundToInt();
    const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto target = innermostWindowAt (connection, { window, scaled.x, scaled.y });

    // The release is only sent if the press was, so a receiver never sees a release without its
    // press.
    const auto sent =
        sendButtonEvent (connection, target, ButtonPress) && sendButtonEvent (connection, target, ButtonRelease);
    // Sent events may sit in Xlib's output buffer, so the flush pushes them to the server before
    // the connection closes.
    connection.xlib.flush (connection.display);
    return sent;
}

} // namespace plinket::test
