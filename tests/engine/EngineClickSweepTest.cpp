#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace plinket::test;

// Sweeps of the engine alone for cuts: every setting where a read outruns its slice,
// every moment of a mode switch or an early boundary. The plug-in's own sweeps
// (tests/host) add what only a host does; these reach the engine's paths at every
// sample offset at a fraction of the cost.
namespace
{
constexpr double sampleRate = rigSampleRate;
constexpr int step = 12000; // "1/8" free-running at 48 kHz
constexpr int fade = 144;

// A sine whose period does not divide a step, so a read that jumps jumps in value.
constexpr double toneFrequency = 231.7;
constexpr float toneLevel = 0.5f;

std::vector<float> tone (int length, int first = 0)
{
    std::vector<float> samples ((size_t) length);
    for (int n = 0; n < length; ++n)
        samples[(size_t) n] =
            toneLevel * (float) std::sin (2.0 * std::numbers::pi * toneFrequency * (first + n) / sampleRate);
    return samples;
}

// The steepest a sine of this level gets, plus what a crossfade over the shortest
// fade may add when it blends the sine with itself at another phase.
float allowedStep()
{
    const auto sineStep = (float) (toneLevel * 2.0 * std::numbers::pi * toneFrequency / sampleRate);
    return 1.3f * sineStep + 2.0f * toneLevel / (float) fade;
}

struct Steepest
{
    float step = 0.0f;
    int64_t at = -1;
};

Steepest steepestStep (const std::vector<float>& output)
{
    Steepest steepest;
    for (size_t n = 1; n < output.size(); ++n)
        if (const float change = std::abs (output[n] - output[n - 1]); change > steepest.step)
            steepest = { change, (int64_t) n };
    return steepest;
}

// Plays the tone through the engine in blocks of `blockSize`, calling `act` before
// the block that holds sample `actionAt` and `later` before the one `laterAt` holds.
std::vector<float> play (EngineRig& rig, int length, int blockSize, int actionAt,
                         const std::function<void (EngineRig&)>& act)
{
    std::vector<float> output;
    output.reserve ((size_t) length);
    for (int start = 0; start < length; start += blockSize)
    {
        const int count = std::min (blockSize, length - start);
        if (act && actionAt >= start && actionAt < start + count)
            act (rig);
        const auto block = rig.run (tone (count, start), count);
        output.insert (output.end(), block.begin(), block.end());
    }
    return output;
}

EngineSettings voiceKind (const char* kind)
{
    auto s = plainSettings();
    const std::string name (kind);
    if (name == "pitched up")
        s.pitch = 0.8f;
    else if (name == "pitched down")
        s.pitch = 0.2f;
    else if (name == "reversed")
        s.reverseChance = 1.0f;
    else if (name == "tape")
        s.tape = 1.0f;
    else if (name == "glide")
        s.glide = 0.7f;
    else if (name == "filter")
        s.filter = -0.8f;
    return s;
}

const char* const voiceKinds[]{ "plain", "pitched up", "pitched down", "reversed", "tape", "glide", "filter" };
} // namespace

// A repeat longer than its slice reads past the slice end and wraps, whatever its
// rate: the remainder a roll just off zero adds to the last repeat, or a slice kept
// from a voice with more repeats, replayed at a lower pitch.
TEST (EngineClickSweep, RepeatsThatOutrunTheirSliceWrapUnheard)
{
    struct Case
    {
        const char* name;
        std::function<void (EngineSettings&)> setUp;
        std::function<void (EngineRig&)> later;
    };
    std::vector<Case> cases;
    for (float roll : { -0.1f, -0.03f, -0.01f, 0.01f, 0.03f, 0.1f })
        for (int repeats : { 3, 4, 7 })
            cases.push_back ({ "roll near zero",
                               [=] (EngineSettings& s)
                               {
                                   s.roll = roll;
                                   s.repeats = repeats;
                               },
                               {} });
    for (float pitch : { 0.45f, 0.3f, 0.1f, 0.0f })
        for (int fewer : { 1, 2, 5 })
            cases.push_back ({ "fewer repeats of a pitched-down reused slice",
                               [=] (EngineSettings& s)
                               {
                                   s.pitch = pitch;
                                   s.repeats = 16;
                               },
                               [=] (EngineRig& rig) { rig.settings.repeats = fewer; } });

    for (const auto& c : cases)
    {
        // Fewer repeats take effect at the next voice, whenever in a step they are asked for.
        for (int laterAt = 2 * step - 3000; laterAt <= 2 * step + 3000; laterAt += c.later ? 1000 : 6001)
        {
            auto settings = plainSettings();
            c.setUp (settings);
            EngineRig rig (settings);
            const auto output = play (rig, 6 * step, 64, laterAt, c.later);
            const auto steepest = steepestStep (output);
            EXPECT_LE (steepest.step, allowedStep())
                << c.name << " (roll " << settings.roll << ", pitch " << settings.pitch << ", repeats "
                << settings.repeats << ", change at " << laterAt << "): at sample " << steepest.at;
        }
    }
}

// With repeats off the step effects play: a pitched replay wraps inside its step,
// and an early boundary (the host's tempo changes) replaces the effect playing.
TEST (EngineClickSweep, StepEffectsNeverCut)
{
    struct Case
    {
        const char* name;
        std::function<void (EngineSettings&)> setUp;
    };
    const Case cases[]{
        { "pitch up", [] (EngineSettings& s) { s.pitch = 0.8f; } },
        { "pitch down", [] (EngineSettings& s) { s.pitch = 0.2f; } },
        { "reverse", [] (EngineSettings& s) { s.reverseChance = 1.0f; } },
        { "reverse pitched up with glide",
          [] (EngineSettings& s)
          {
              s.reverseChance = 1.0f;
              s.pitch = 0.6f;
              s.glide = 0.5f;
          } },
        { "tape", [] (EngineSettings& s) { s.tape = 1.0f; } },
        { "filter sweep", [] (EngineSettings& s) { s.filter = -0.9f; } },
    };

    for (const auto& c : cases)
    {
        for (int changeAt = step + 200; changeAt < 2 * step; changeAt += 997)
        {
            auto settings = plainSettings();
            settings.repeatOn = false;
            c.setUp (settings);
            EngineRig rig (settings);
            rig.startTransport (0.0);
            const auto output = play (rig, 4 * step, 32, changeAt, [] (EngineRig& r) { r.bpm = 126.0; });
            const auto steepest = steepestStep (output);
            EXPECT_LE (steepest.step, allowedStep())
                << c.name << ", tempo change at " << changeAt << ": at sample " << steepest.at;
        }
    }
}

// The repeat switch, both ways, at every moment of a step, for every kind of voice
// and step effect: what plays fades out while the other mode fades in.
TEST (EngineClickSweep, SwitchingRepeatsOnOrOffNeverCuts)
{
    for (const char* kind : voiceKinds)
    {
        for (bool switchOff : { true, false })
        {
            for (int switchAt = 2 * step; switchAt < 3 * step; switchAt += 701)
            {
                auto settings = voiceKind (kind);
                settings.repeatOn = ! switchOff;
                if (! switchOff)
                    settings.reverseChance = std::max (settings.reverseChance, 0.5f);
                EngineRig rig (settings);
                const auto output = play (rig, 4 * step, 32, switchAt,
                                          [=] (EngineRig& r) { r.settings.repeatOn = switchOff ? false : true; });
                const auto steepest = steepestStep (output);
                EXPECT_LE (steepest.step, allowedStep()) << kind << ", repeats switched " << (switchOff ? "off" : "on")
                                                         << " at " << switchAt << ": at sample " << steepest.at;
            }
        }
    }
}

// A retrigger replaces a trigger that was waiting for the next boundary: a
// relocation after hold was pressed late in a step starts its own voice, and the
// waiting one no longer fires at the boundary after.
TEST (EngineClickSweep, AReplacedPendingTriggerDoesNotFire)
{
    auto settings = plainSettings();
    settings.amount = 0.0f;
    EngineRig rig (settings);
    rig.startTransport (0.0);

    // Hold late in the second step waits for the third; hold off again, and a
    // relocation early in a step decides afresh, where Amount says no.
    rig.run (tone (step + 9000), 100);
    rig.settings.hold = true;
    rig.run (tone (100, step + 9000), 100);
    rig.settings.hold = false;
    rig.run (tone (100, step + 9100), 100);
    rig.jumpTo (10.1);
    rig.runTracked (tone (2 * step));
    EXPECT_TRUE (rig.voiceStarts().empty());
}
