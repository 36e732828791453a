#pragma once

#include "DeclickPunch.h"
#include "EngineChoices.h"
#include "EngineMath.h"
#include "core/ParameterTable.h"

#include <array>

// The per-block settings record the processor fills from its parameters and
// hands to the engine. Values arrive unclamped; the engine limits every field
// to the range of the parameter it comes from before use.
struct EngineSettings
{
    float amount = 0.5f;
    StepRate rate = StepRate::eighth;
    int repeats = 4;
    float reverseChance = 0.25f;
    float pitch = 0.5f;
    int seed = 42;
    float declick = 0.0f;
    float punch = 0.0f;
    float glide = 0.0f;
    float tape = 0.0f;
    float filter = 0.0f;
    TriggerPattern pattern = TriggerPattern::dice;
    bool hold = false;
    bool repeatOn = true;
    SliceLength length = SliceLength::automatic;
    float roll = 0.0f;
    float fade = 0.0f;
    float snip = 0.0f;
    float crush = 0.0f;

    EngineSettings withinRanges() const noexcept;
};

// The fields that take a continuous parameter's value as it stands: the processor
// fills them, and the engine limits them, from this list.
struct ContinuousSetting
{
    ParameterKey key;
    float EngineSettings::*field;
};

inline constexpr auto continuousSettings = std::to_array<ContinuousSetting> ({
    { ParameterKey::amount, &EngineSettings::amount },
    { ParameterKey::reverse, &EngineSettings::reverseChance },
    { ParameterKey::pitch, &EngineSettings::pitch },
    { ParameterKey::glide, &EngineSettings::glide },
    { ParameterKey::tape, &EngineSettings::tape },
    { ParameterKey::filter, &EngineSettings::filter },
    { ParameterKey::roll, &EngineSettings::roll },
    { ParameterKey::fade, &EngineSettings::fade },
    { ParameterKey::snip, &EngineSettings::snip },
    { ParameterKey::crush, &EngineSettings::crush },
});

template <typename Value>
Value withinRangeOf (ParameterKey key, Value value) noexcept
{
    const auto& row = parameterRow (key);
    return limited (value, (Value) row.minimum, (Value) row.maximum);
}

inline EngineSettings EngineSettings::withinRanges() const noexcept
{
    EngineSettings s = *this;
    for (const auto& setting : continuousSettings)
        s.*setting.field = withinRangeOf (setting.key, s.*setting.field);

    // Every field is named here, so a field added to the record does not compile
    // until it is limited: by continuousSettings, or below. Hold and the repeat
    // switch are toggles, with nothing to limit.
    [[maybe_unused]] auto& [amountSetting, rateSetting, repeatsSetting, reverseChanceSetting, pitchSetting, seedSetting,
                            declickSetting, punchSetting, glideSetting, tapeSetting, filterSetting, patternSetting,
                            holdSetting, repeatOnSetting, lengthSetting, rollSetting, fadeSetting, snipSetting,
                            crushSetting] = s;
    rateSetting = choiceFromIndex<StepRate> (indexOf (rateSetting));
    repeatsSetting = withinRangeOf (ParameterKey::repeats, repeatsSetting);
    seedSetting = withinRangeOf (ParameterKey::seed, seedSetting);
    declickSetting = declickPunch::withinRange (declickSetting);
    punchSetting = declickPunch::withinRange (punchSetting);
    patternSetting = choiceFromIndex<TriggerPattern> (indexOf (patternSetting));
    lengthSetting = choiceFromIndex<SliceLength> (indexOf (lengthSetting));
    return s;
}
