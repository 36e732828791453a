/*
 * Returns a copy of the settings with each listed field limited to its range: continuous amounts
 * are clamped, a NaN falling to the lower limit, and choice indices land on the nearest valid
 * choice.
 */
#include "EngineSettings.h"

#include "EngineMath.h"

EngineSettings EngineSettings::withinRanges() const noexcept
{
    EngineSettings s = *this;
    s.amount = limited (amount, 0.0f, 1.0f);
    // An index past the end, say 9 among the seven rates, lands on the last choice, FREE.
    s.rate = choiceFromIndex<StepRate> (indexOf (rate));
    s.repeats = limited (repeats, 1, 16);
    s.reverseChance = limited (reverseChance, 0.0f, 1.0f);
    s.pitch = limited (pitch, 0.0f, 1.0f);
    s.glide = limited (glide, -1.0f, 1.0f);
    s.tape = limited (tape, 0.0f, 1.0f);
    s.filter = limited (filter, -1.0f, 1.0f);
    s.pattern = choiceFromIndex<TriggerPattern> (indexOf (pattern));
    s.length = choiceFromIndex<SliceLength> (indexOf (length));
    s.roll = limited (roll, -1.0f, 1.0f);
    s.fade = limited (fade, -1.0f, 1.0f);
    s.snip = limited (snip, 0.0f, 1.0f);
    return s;
}
