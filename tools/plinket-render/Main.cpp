/*
 * Turns the command-line words into options, then either prints the usage text or runs the render.
 * A RenderError becomes a one-line message on standard error and exit code 1.
 */
#include "RenderCommand.h"
#include "RenderError.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char* argv[])
{
    // Plug-in hosting runs on JUCE's message thread, which this thread becomes.
    const juce::ScopedJuceInitialiser_GUI juceSystems;

    try
    {
        // argv[0] is the program's own path, so the user's words start at index 1.
        juce::StringArray arguments;
        for (int index = 1; index < argc; ++index)
            arguments.add (juce::String::fromUTF8 (argv[index]));

        const auto options = parseCommandLine (arguments, juce::File::getCurrentWorkingDirectory());

        if (options.showHelp)
        {
            std::cout << usageText();
            return 0;
        }

        return runRenderCommand (options);
    }
    catch (const RenderError& error)
    {
        std::cerr << "plinket-render: " << error.what() << std::endl;
        return 1;
    }
}
