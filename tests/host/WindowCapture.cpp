#include "WindowCapture.h"

// Xlib is opened at run time, as the framework itself does, so the test
// program needs no link-time X dependency.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plinket::test
{
namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

template <typename Function>
Function* bind (juce::DynamicLibrary& library, const char* name)
{
    return reinterpret_cast<Function*> (library.getFunction (name));
}

struct Xlib
{
    juce::DynamicLibrary library{ "libX11.so.6" };
    decltype (XOpenDisplay)* openDisplay = bind<decltype (XOpenDisplay)> (library, "XOpenDisplay");
    decltype (XCloseDisplay)* closeDisplay = bind<decltype (XCloseDisplay)> (library, "XCloseDisplay");
    decltype (XGetImage)* getImage = bind<decltype (XGetImage)> (library, "XGetImage");
    decltype (XSetErrorHandler)* setErrorHandler = bind<decltype (XSetErrorHandler)> (library, "XSetErrorHandler");

    bool isUsable() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && getImage != nullptr && setErrorHandler != nullptr;
    }

    static Xlib& get()
    {
        static Xlib instance;
        return instance;
    }
};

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
    const auto area = (areaInTopLevel.toFloat() * (float) peer->getPlatformScaleFactor()).toNearestInt();
    auto* captured = xlib.getImage (display, window, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                    (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    juce::Image image;
    if (captured != nullptr)
    {
        image = toJuceImage (*captured);
        XDestroyImage (captured);
    }
    xlib.closeDisplay (display);
    return image;
}

ScopedXErrorsIgnored::ScopedXErrorsIgnored()
{
    if (auto& xlib = Xlib::get(); xlib.isUsable())
        previousHandler = reinterpret_cast<void*> (xlib.setErrorHandler (ignoreXError));
}

ScopedXErrorsIgnored::~ScopedXErrorsIgnored()
{
    if (auto& xlib = Xlib::get(); xlib.isUsable())
        xlib.setErrorHandler (reinterpret_cast<XErrorHandler> (previousHandler));
}
} // namespace plinket::test
