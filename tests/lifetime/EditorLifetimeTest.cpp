/*
 * Exercises editor and processor lifetimes under a simulated host: repeated open and close while
 * an audio thread plays, closing while each menu or a preset dialog is up, and destroying a
 * processor straight after a state restore. RunningAudio keeps processBlock running on its own
 * thread for as long as it lives. Menu sites are found on a throwaway probe editor and recorded by
 * position in a depth-first walk. Each site is then opened on a fresh editor found by the same
 * walk, so the editor's layout has to match between instances. After each close,
 * dismissEverythingLeftOpen drains what the editor left, and the test checks that no modal
 * component remains.
 */
#include "editor/InitComboBox.h"
#include "editor/InitSlider.h"
#include "editor/PlinketAudioProcessorEditor.h"
#include "editor/PresetPill.h"
#include "presets/PresetMenu.h"
#include "processor/PlinketAudioProcessor.h"
#include "support/HostSimulation.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using plinket::test::runMessagesUntil;
using plinket::test::runPostedCalls;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The host's audio thread, playing for as long as the object lives.
class RunningAudio
{
public:
    // The play head is set and the processor prepared before the thread starts, so the first
    // processBlock never meets an unprepared processor.
    explicit RunningAudio (PlinketAudioProcessor& processorToPlay) : processor (processorToPlay)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { play(); });
    }

    // The thread is joined before the play head is cleared, so no block in flight can read it
    // after it goes away.
    ~RunningAudio()
    {
        stop = true;
        thread.join();
        processor.setPlayHead (nullptr);
    }

    std::atomic<int> blocks{ 0 };

private:
    void play()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Each block's input is filled from its sample position, so blocks differ from one
        // another, and the play head advances by the same 256 samples the block held.
        for (int position = 0; ! stop.load(); position += blockSize)
        {
            plinket::test::fillUnique (buffer, position);
            processor.processBlock (buffer, midi);
            playHead.advance (blockSize, sampleRate);
            ++blocks;
            // The 1 ms pause keeps the loop from spinning; blocks counts finished blocks for the
            // test to wait on.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    PlinketAudioProcessor& processor;
    plinket::test::FakePlayHead playHead;
    std::atomic<bool> stop{ false };
    std::thread thread;
};

// Opens the editor in a window, as a host does when the user shows the plug-in.
juce::AudioProcessorEditor* openEditor (PlinketAudioProcessor& processor)
{
    auto* editor = processor.createEditorIfNeeded();
    if (editor != nullptr)
    {
        // Flags 0 give the editor a native window of its own, so it has a peer to paint and tick
        // in.
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    return editor;
}

// Visits in depth-first pre-order, parent before its children, and findMenuSites and descendantAt
// count positions in exactly this order.
void forEachDescendant (juce::Component& parent, const std::function<void (juce::Component&)>& visit)
{
    for (auto* child : parent.getChildren())
    {
        visit (*child);
        forEachDescendant (*child, visit);
    }
}

// Every way the editor lets a user open a menu: the preset bar, every
// control's init menu and every choice box's list. Each entry opens one menu
// on the given editor, found by its position among the editor's components.
using MenuOpener = std::function<void (juce::Component&)>;

// The openers take the component as an argument instead of capturing it, because they are
// collected on a probe editor that is destroyed before they run. A component that matches several
// casts yields one opener per match, all at the same index.
std::vector<MenuOpener> openersFor (juce::Component& component)
{
    std::vector<MenuOpener> openers;
    if (auto* pill = dynamic_cast<PresetPill*> (&component); pill != nullptr && pill->onOpenMenu)
        openers.emplace_back ([] (juce::Component& c) { static_cast<PresetPill&> (c).onOpenMenu(); });
    if (auto* knob = dynamic_cast<InitSlider*> (&component); knob != nullptr && knob->onInit)
        openers.emplace_back ([] (juce::Component& c) { static_cast<InitSlider&> (c).onInit(); });
    if (auto* box = dynamic_cast<InitComboBox*> (&component); box != nullptr && box->onInit)
        openers.emplace_back ([] (juce::Component& c) { static_cast<InitComboBox&> (c).onInit(); });
    if (dynamic_cast<juce::ComboBox*> (&component) != nullptr)
        openers.emplace_back ([] (juce::Component& c) { static_cast<juce::ComboBox&> (c).showPopup(); });
    return openers;
}

struct MenuSite
{
    int componentIndex;
    MenuOpener open;
};

// The index advances for every component, not only those with openers, so it matches what
// descendantAt counts on another editor.
std::vector<MenuSite> findMenuSites (juce::Component& editor)
{
    std::vector<MenuSite> sites;
    int index = 0;
    forEachDescendant (editor,
                       [&] (juce::Component& component)
                       {
                           for (auto& opener : openersFor (component))
                               sites.push_back ({ index, std::move (opener) });
                           ++index;
                       });
    return sites;
}

// Returns null when the editor has fewer components than wantedIndex plus one.
juce::Component* descendantAt (juce::Component& editor, int wantedIndex)
{
    juce::Component* found = nullptr;
    int index = 0;
    forEachDescendant (editor,
                       [&] (juce::Component& component)
                       {
                           if (index++ == wantedIndex)
                               found = &component;
                       });
    return found;
}

int numModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// Menus come up through posted calls.
bool runUntilAMenuIsUp()
{
    return runMessagesUntil ([] { return numModalComponents() > 0; });
}

// Whatever the closed editor left behind is answered the way a user would:
// menus dismissed, dialogs cancelled, and every posted call delivered.
void dismissEverythingLeftOpen()
{
    // Posted calls run first so any menu still on its way is up before it is dismissed. Dismissing
    // and cancelling each queue more calls, which the later runs deliver.
    EXPECT_TRUE (runPostedCalls());
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (runPostedCalls());
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    EXPECT_TRUE (runPostedCalls());
}

// Runs the message loop until a timer slower than the editor's own (30 Hz), started
// now, has fired: by then the editor's timer has ticked at least once.
bool runUntilTheEditorHasTicked()
{
    // At 20 Hz the probe's 50 ms period is longer than the editor's 33 ms one, and stopping after
    // the first callback makes one firing enough.
    struct Probe : juce::Timer
    {
        void timerCallback() override
        {
            fired = true;
            stopTimer();
        }

        bool fired = false;
    } probe;
    probe.startTimerHz (20);
    return runMessagesUntil ([&] { return probe.fired; });
}

juce::MemoryBlock savedStateOf (float amount, const juce::String& presetName, bool isFactory = false)
{
    // A separate processor builds the blob, so the processor under test only ever meets it through
    // setStateInformation.
    PlinketAudioProcessor source;
    plinket::test::setParameter (source, ParameterKey::amount, amount);
    source.getPresets().setPresetIdentity (presetName, isFactory);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    return blob;
}

// A project state that names a preset and holds nothing else.
juce::MemoryBlock stateNamingOnly (const juce::String& presetName)
{
    juce::XmlElement state ("PlinketState");
    state.setAttribute ("presetName", presetName);
    juce::MemoryBlock blob;
    // Wraps the XML in the binary form that setStateInformation reads back.
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    return blob;
}
} // namespace

TEST (EditorLifetime, OpensAndClosesTwoHundredTimesWhileAudioRuns)
{
    PlinketAudioProcessor processor;
    RunningAudio audio (processor);

    // 20 of the 200 rounds, those with round divisible by 10, wait for a tick and paint before
    // closing; the rest delete the editor while it is new.
    for (int round = 0; round < 200; ++round)
    {
        auto* editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (processor.getActiveEditor(), editor);

        // Now and then after a timer tick and a paint, otherwise closed at once.
        if (round % 10 == 0)
        {
            EXPECT_TRUE (runUntilTheEditorHasTicked());
            if (auto* window = editor->getPeer())
                window->performAnyPendingRepaintsNow();
        }
        delete editor;
        // Deleting the editor must unregister it from the processor, or the next
        // createEditorIfNeeded would hand back a dangling pointer.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    EXPECT_TRUE (runPostedCalls());
    // Shows the audio thread really ran alongside the editors, so the rounds did overlap with
    // processing.
    EXPECT_TRUE (runMessagesUntil ([&] { return audio.blocks.load() > 0; }));

    // The processor still opens a working editor of the design's size.
    std::unique_ptr<juce::AudioProcessorEditor> editor (openEditor (processor));
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (runUntilTheEditorHasTicked());
    EXPECT_EQ (editor->getWidth(), PlinketAudioProcessorEditor::designWidth);
}

TEST (EditorLifetime, ClosingWhileAMenuIsOpenIsSafe)
{
    PlinketAudioProcessor processor;
    RunningAudio audio (processor);

    std::unique_ptr<juce::AudioProcessorEditor> probe (openEditor (processor));
    // The probe is reset before the loop, so each site is opened on an editor of its own and only
    // one editor exists at a time.
    const auto sites = findMenuSites (*probe);
    probe.reset();
    ASSERT_FALSE (sites.empty()) << "the editor offers no menu to open";

    for (const auto& site : sites)
    {
        SCOPED_TRACE ("component " + std::to_string (site.componentIndex));
        auto* editor = openEditor (processor);
        auto* component = descendantAt (*editor, site.componentIndex);
        ASSERT_NE (component, nullptr);

        // Opens the menu on the component at the recorded index of a fresh editor; the cast inside
        // the opener holds only while that index names a component of the same type.
        site.open (*component);
        EXPECT_TRUE (runUntilAMenuIsUp()) << "no menu came up";

        // The editor is deleted with its menu still up, which is the case under test.
        delete editor;
        dismissEverythingLeftOpen();
        EXPECT_EQ (numModalComponents(), 0);
    }
}

// The preset menu's "Save preset..." and "Delete preset" open dialogs; the
// host may close the window while one is up.
TEST (EditorLifetime, ClosingWhileAPresetDialogIsOpenIsSafe)
{
    PlinketAudioProcessor processor;
    RunningAudio audio (processor);
    // A user preset is saved to a file first, before any editor or menu is opened.
    ASSERT_TRUE (processor.getPresets().saveUserPreset ("Lifetime").existsAsFile());

    std::unique_ptr<juce::AudioProcessorEditor> probe (openEditor (processor));
    std::vector<int> presetBars;
    int index = 0;
    forEachDescendant (*probe,
                       [&] (juce::Component& component)
                       {
                           if (auto* pill = dynamic_cast<PresetPill*> (&component); pill != nullptr && pill->onOpenMenu)
                               presetBars.push_back (index);
                           ++index;
                       });
    probe.reset();
    if (presetBars.empty())
        GTEST_SKIP() << "the editor has no preset bar";

    for (const int action : { savePresetItemID, deletePresetItemID })
    {
        SCOPED_TRACE (action == savePresetItemID ? "save dialog" : "delete dialog");
        auto* editor = openEditor (processor);
        // The cast relies on the probe's first preset bar index naming a PresetPill in this new
        // editor too.
        auto& bar = static_cast<PresetPill&> (*descendantAt (*editor, presetBars.front()));

        bar.onOpenMenu();
        ASSERT_TRUE (runUntilAMenuIsUp()) << "the preset menu did not come up";
        // With the preset menu modal, ending its modal state with an item ID acts as if the user
        // chose that item.
        juce::Component::getCurrentlyModalComponent()->exitModalState (action);
        EXPECT_TRUE (runMessagesUntil (
            [] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }))
            << "no dialog came up";

        delete editor;
        dismissEverythingLeftOpen();
        EXPECT_EQ (numModalComponents(), 0);
    }
}

struct RestoreThenDestroyRow
{
    const char* name;
    juce::MemoryBlock state;
    const char* presetName;
    bool editorOpen;
    bool restoreOnHostThread;
    int rounds = 1;
};

// A restore leaves the rebuilding of the preset's baseline to a posted call,
// which must not outlive the processor it was posted for.
TEST (EditorLifetime, DestroyingTheProcessorRightAfterARestoreIsSafe)
{
    PlinketAudioProcessor installer;
    // Installs the factory presets so the row naming an installed factory preset, Popcorn, can
    // find it.
    installer.getPresets().installFactoryPresets();

    const auto saved = savedStateOf (0.8f, "Restored");
    const RestoreThenDestroyRow rows[]{
        { "no editor, message thread", saved, "Restored", false, false },
        { "no editor, host thread", saved, "Restored", false, true },
        { "editor open, message thread", saved, "Restored", true, false },
        { "editor open, host thread", saved, "Restored", true, true },
        { "naming an installed factory preset", savedStateOf (0.8f, "Popcorn", true), "Popcorn", false, false },
        { "naming a preset and holding nothing else", stateNamingOnly ("Gone"), "Gone", false, false, 20 },
    };

    // The final row repeats 20 times, as its rounds field says; every other row runs once.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        for (int round = 0; round < row.rounds; ++round)
        {
            auto processor = std::make_unique<PlinketAudioProcessor>();
            std::unique_ptr<juce::AudioProcessorEditor> editor (row.editorOpen ? openEditor (*processor) : nullptr);

            // On the host-thread rows the restore runs on a thread that is joined at once, so it
            // finishes before the checks below.
            const auto restore = [&]
            { processor->setStateInformation (row.state.getData(), (int) row.state.getSize()); };
            if (row.restoreOnHostThread)
                std::thread (restore).join();
            else
                restore();

            EXPECT_EQ (processor->getPresets().getPresetName(), row.presetName);
            // The editor goes before its processor, and both go before any posted call can run,
            // leaving the restore's call pending for a processor that no longer exists.
            editor.reset();
            processor.reset();
        }
        // Delivering the calls posted by now-destroyed processors is the moment the test guards.
        EXPECT_TRUE (runPostedCalls());
    }
}
