#pragma once

#include <juce_core/juce_core.h>

namespace plinket::test
{
// The framework ignores X errors only in a standalone application; a test
// program opening windows has to do the same, or the first harmless error (a
// missing window-manager property under Xvfb) ends the process. Xlib is opened
// at run time, as the framework itself does, so no X header or library is needed
// to build the tests.
class ScopedXErrorsIgnored
{
public:
    ScopedXErrorsIgnored()
    {
        if (setErrorHandler != nullptr)
            previousHandler = setErrorHandler (ignoreError);
    }

    ~ScopedXErrorsIgnored()
    {
        if (setErrorHandler != nullptr)
            setErrorHandler (previousHandler);
    }

private:
    // Xlib's handler type, with its display and event pointers left opaque.
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    static int ignoreError (void*, void*) { return 0; }

    juce::DynamicLibrary xlib{ "libX11.so.6" };
    SetErrorHandler setErrorHandler = reinterpret_cast<SetErrorHandler> (xlib.getFunction ("XSetErrorHandler"));
    ErrorHandler previousHandler = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScopedXErrorsIgnored)
};
} // namespace plinket::test
