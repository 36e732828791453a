#include "BenchSupport.h"

#include "editor/JitterMascot.h"
#include "editor/PatchBay.h"
#include "editor/PlinketAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

using namespace plinket::bench;

namespace
{
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;
        if (auto* found = findChild<ComponentType> (*child))
            return found;
    }
    return nullptr;
}

// An open editor at a given scale, with an image of the window's size to paint into.
struct OpenEditor
{
    explicit OpenEditor (double scale)
    {
        processor.setUiScale ((float) scale);
        editor.reset (processor.createEditor());
        window = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    }

    PlinketAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image window;
};

// What the host's window costs when the whole editor has to be drawn: opening,
// resizing, uncovering.
void fullPaint (benchmark::State& state)
{
    OpenEditor open ((double) state.range (0) / 100.0);
    for (auto _ : state)
    {
        juce::Graphics g (open.window);
        open.editor->paintEntireComponent (g, true);
    }
    state.SetLabel (std::to_string (open.editor->getWidth()) + " x " + std::to_string (open.editor->getHeight()));
}

// One 30 Hz tick while repeats fire: the tick animates the mascot and the patch bay
// and marks both for repainting; the window then redraws just their areas, which
// takes the editor's own background under them as well.
void timerTickRepaint (benchmark::State& state)
{
    OpenEditor open ((double) state.range (0) / 100.0);
    auto& editor = *open.editor;
    auto* mascot = findChild<JitterMascot> (editor);
    auto* patchBay = findChild<PatchBay> (editor);
    if (mascot == nullptr || patchBay == nullptr)
    {
        state.SkipWithError ("the editor has no mascot or patch bay");
        return;
    }

    const auto dirty = editor.getLocalArea (mascot, mascot->getLocalBounds())
                           .getUnion (editor.getLocalArea (patchBay, patchBay->getLocalBounds()));
    constexpr EventKind everyEvent[]{ EventKind::repeat, EventKind::reversedRepeat, EventKind::pitchedRepeat,
                                      EventKind::glideRepeat, EventKind::tape };
    int tick = 0;

    for (auto _ : state)
    {
        static_cast<juce::Timer&> (dynamic_cast<PlinketAudioProcessorEditor&> (editor)).timerCallback();

        // A trigger every sixth tick, of every event kind in turn, as a busy session shows them.
        mascot->follow (tick % 6 == 0 ? 1.0f : 0.5f, everyEvent[(size_t) (tick % 5)], 0.5f);
        patchBay->follow (mascot->time, mascot->isKicking(), false);
        ++tick;

        juce::Graphics g (open.window);
        g.reduceClipRegion (dirty);
        editor.paintEntireComponent (g, true);
    }
}

const int registered = []
{
    for (const int scalePercent : { 60, 100, 130 })
    {
        benchmark::RegisterBenchmark ("editor/full paint", fullPaint)
            ->Arg (scalePercent)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark ("editor/timer tick repaint", timerTickRepaint)
            ->Arg (scalePercent)
            ->Unit (benchmark::kMillisecond);
    }
    return 0;
}();
} // namespace
