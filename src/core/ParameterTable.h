#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

// Every parameter of the plug-in, written once: the host's layout, the engine
// settings, the preset code, the editor's controls and readouts, and the
// renderer's --set and --list-parameters all read this table. Its order is the
// order hosts list and number the parameters in, and a choice's index is what
// projects and presets store: both are part of the format.
//
// docs/ARCHITECTURE.md ("Adding a parameter") says what a new one takes.
enum class ParameterKey
{
    amount,
    rate,
    repeats,
    roll,
    declickPunch,
    reverse,
    pitch,
    seed,
    glide,
    tape,
    snip,
    fade,
    filter,
    pattern,
    hold,
    crush,
    length,
    repeatOn,
    mix,
    gain,
    bypass
};

enum class ParameterKind
{
    continuous,
    wholeNumber,
    choice,
    toggle
};

// How the words under a control read its value (see editor/ValueReadouts).
enum class ReadoutRule
{
    percent,
    wholeNumber,
    roll,
    pitch,
    declickPunch,
    glide,
    fade,
    filter,
    choiceText,
    decibels,
    none
};

// What a preset file does with the parameter. A file that does not mention a
// carried parameter leaves it where it is, or, for parameters added after the
// first presets were saved, sets it to its default.
enum class PresetRole
{
    notCarried,
    keptWhenAbsent,
    defaultedWhenAbsent
};

struct ParameterRow
{
    ParameterKey key;
    std::string_view id;
    std::string_view name;  // as hosts show it
    std::string_view label; // as printed on the control
    ParameterKind kind;
    float minimum;
    float maximum;
    float step;
    float defaultValue; // in the parameter's own units: a choice's index, 0 or 1 for a toggle
    std::span<const std::string_view> choices;
    ReadoutRule readout;
    PresetRole presetRole;

    constexpr bool isCarriedByPresets() const noexcept { return presetRole != PresetRole::notCarried; }
};

namespace parameterChoices
{
inline constexpr std::array<std::string_view, 7> rate{ "1/4", "1/8", "1/16", "1/32", "1/2", "1/1", "FREE" };
inline constexpr std::array<std::string_view, 6> pattern{ "DICE",   "EVERY BAR", "EVERY 2 BARS",
                                                          "FILL 4", "ACCEL",     "TRIPLET" };
inline constexpr std::array<std::string_view, 6> length{ "AUTO", "1/8", "1 BEAT", "2 BEATS", "1 BAR", "2 BARS" };
inline constexpr std::array<std::string_view, 2> toggle{ "Off", "On" };
} // namespace parameterChoices

// The finest step of a continuous control.
inline constexpr float continuousStep = 0.0001f;

// When a stage a continuous control sets is on. The engine hears it once its
// amount is more than one step from nothing. The readouts are coarser: one says
// "OFF" while the amount it shows (a percentage, or glide's semitones) rounds to
// nothing, so GLIDE at 0.04 reads OFF while the engine glides by nearly half a
// semitone.
inline bool engages (float amount) noexcept
{
    return std::abs (amount) > continuousStep;
}

constexpr bool readsOff (int shownAmount) noexcept
{
    return shownAmount == 0;
}

namespace detail
{
using K = ParameterKind;
using R = ReadoutRule;
using P = PresetRole;
namespace choices = parameterChoices;

constexpr ParameterRow unit (ParameterKey key, std::string_view id, std::string_view name, std::string_view label,
                             float defaultValue, ReadoutRule readout, PresetRole role = P::keptWhenAbsent)
{
    return { key, id, name, label, K::continuous, 0.0f, 1.0f, continuousStep, defaultValue, {}, readout, role };
}

constexpr ParameterRow bipolar (ParameterKey key, std::string_view id, std::string_view name, std::string_view label,
                                ReadoutRule readout, PresetRole role)
{
    return { key, id, name, label, K::continuous, -1.0f, 1.0f, continuousStep, 0.0f, {}, readout, role };
}

template <size_t size>
constexpr ParameterRow choice (ParameterKey key, std::string_view id, std::string_view name, std::string_view label,
                               const std::array<std::string_view, size>& texts, float defaultIndex,
                               PresetRole role = P::keptWhenAbsent)
{
    return {
        key, id, name, label, K::choice, 0.0f, (float) (size - 1), 1.0f, defaultIndex, texts, R::choiceText, role
    };
}

constexpr ParameterRow toggle (ParameterKey key, std::string_view id, std::string_view name, std::string_view label,
                               bool defaultOn, PresetRole role = P::keptWhenAbsent)
{
    return {
        key, id, name, label, K::toggle, 0.0f, 1.0f, 1.0f, defaultOn ? 1.0f : 0.0f, choices::toggle, R::none, role
    };
}

constexpr ParameterRow wholeNumber (ParameterKey key, std::string_view id, std::string_view name,
                                    std::string_view label, float minimum, float maximum, float defaultValue)
{
    return { key,     id,   name,         label, K::wholeNumber, minimum,
             maximum, 1.0f, defaultValue, {},    R::wholeNumber, P::keptWhenAbsent };
}

using Key = ParameterKey;
} // namespace detail

inline constexpr auto parameterTable = std::to_array<ParameterRow> ({
    detail::unit (detail::Key::amount, "pk_amount", "Plinket Amount", "AMOUNT", 0.5f, ReadoutRule::percent),
    detail::choice (detail::Key::rate, "pk_rate", "Plinket Rate", "RATE", parameterChoices::rate, 1.0f),
    detail::wholeNumber (detail::Key::repeats, "pk_repeats", "Plinket Repeats", "REPEATS", 1.0f, 16.0f, 4.0f),
    detail::bipolar (detail::Key::roll, "pk_roll", "Plinket Roll", "ROLL", ReadoutRule::roll,
                     PresetRole::defaultedWhenAbsent),
    detail::unit (detail::Key::declickPunch, "pk_soft", "Plinket Declick/Punch", "DECLICK<>PUNCH", 0.5f,
                  ReadoutRule::declickPunch),
    detail::unit (detail::Key::reverse, "pk_reverse", "Plinket Reverse", "REVERSE", 0.25f, ReadoutRule::percent),
    detail::unit (detail::Key::pitch, "pk_pitch", "Plinket Pitch", "PITCH", 0.5f, ReadoutRule::pitch),
    detail::wholeNumber (detail::Key::seed, "pk_seed", "Plinket Seed", "SEED", 1.0f, 9999.0f, 42.0f),
    detail::bipolar (detail::Key::glide, "pk_glide", "Plinket Glide", "GLIDE", ReadoutRule::glide,
                     PresetRole::keptWhenAbsent),
    detail::unit (detail::Key::tape, "pk_tape", "Plinket Tape", "TAPE", 0.0f, ReadoutRule::percent),
    detail::unit (detail::Key::snip, "pk_snip", "Plinket Snip", "SNIP", 0.0f, ReadoutRule::percent,
                  PresetRole::defaultedWhenAbsent),
    detail::bipolar (detail::Key::fade, "pk_fade", "Plinket Fade", "FADE", ReadoutRule::fade,
                     PresetRole::defaultedWhenAbsent),
    detail::bipolar (detail::Key::filter, "pk_filter", "Plinket Filter", "FILTER", ReadoutRule::filter,
                     PresetRole::keptWhenAbsent),
    detail::choice (detail::Key::pattern, "pk_pattern", "Plinket Pattern", "PATTERN", parameterChoices::pattern, 0.0f),
    detail::toggle (detail::Key::hold, "pk_hold", "Plinket Hold", "HOLD", false),
    detail::unit (detail::Key::crush, "pk_crush", "Plinket Crush", "CRUSH", 0.0f, ReadoutRule::percent,
                  PresetRole::defaultedWhenAbsent),
    detail::choice (detail::Key::length, "pk_length", "Plinket Length", "LENGTH", parameterChoices::length, 0.0f,
                    PresetRole::defaultedWhenAbsent),
    detail::toggle (detail::Key::repeatOn, "pk_core", "Plinket Repeat", "PLINKET", true),
    detail::unit (detail::Key::mix, "mix", "Mix", "MIX", 1.0f, ReadoutRule::percent),
    { ParameterKey::gain,
      "gain",
      "Output",
      "OUT",
      ParameterKind::continuous,
      -24.0f,
      12.0f,
      0.1f,
      0.0f,
      {},
      ReadoutRule::decibels,
      PresetRole::keptWhenAbsent },
    detail::toggle (detail::Key::bypass, "bypass", "Bypass", "BYPASS", false, PresetRole::notCarried),
});

inline constexpr size_t parameterCount = parameterTable.size();

// A toggle's value, from a host, a project or a preset, counts as on above the middle.
constexpr bool isToggleOn (float value) noexcept
{
    return value > 0.5f;
}

constexpr bool tableFollowsKeyOrder()
{
    for (size_t i = 0; i < parameterCount; ++i)
        if ((size_t) parameterTable[i].key != i)
            return false;
    return true;
}
static_assert (tableFollowsKeyOrder(), "each row sits at its key's place");

constexpr const ParameterRow& parameterRow (ParameterKey key) noexcept
{
    return parameterTable[(size_t) key];
}

constexpr std::optional<ParameterKey> findParameterKey (std::string_view id) noexcept
{
    for (const auto& row : parameterTable)
        if (row.id == id)
            return row.key;
    return std::nullopt;
}

inline juce::String toJuceString (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

inline juce::StringArray choiceTextsOf (const ParameterRow& row)
{
    juce::StringArray texts;
    for (const auto choice : row.choices)
        texts.add (toJuceString (choice));
    return texts;
}

inline juce::String parameterID (ParameterKey key)
{
    return toJuceString (parameterRow (key).id);
}
