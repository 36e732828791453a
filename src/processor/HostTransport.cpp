#include "HostTransport.h"

#include <cmath>

namespace
{
std::optional<HostTransport::Position> toldBy (juce::AudioPlayHead* playHead, double lastTempo)
{
    if (playHead == nullptr)
        return std::nullopt;

    const auto info = playHead->getPosition();
    if (! info.hasValue())
        return std::nullopt;

    HostTransport::Position position;
    // A tempo outside the clock's range is passed on as told: the position moves at
    // it, and the clock, which holds it at its range's end, predicts the position at it.
    const auto hostTempo = info->getBpm();
    position.bpm = hostTempo && std::isfinite (*hostTempo) ? *hostTempo : lastTempo;

    // Without a beat position the engine cannot lock to the host, so it runs free.
    if (const auto hostPpq = info->getPpqPosition())
    {
        position.ppq = *hostPpq;
        position.isPlaying = info->getIsPlaying();
    }
    return position;
}
} // namespace

void HostTransport::reset() noexcept
{
    next = {};
    told = false;
}

HostTransport::Position HostTransport::forBlock (juce::AudioPlayHead* playHead, int numSamples, double sampleRate)
{
    if (const auto position = toldBy (playHead, next.bpm))
    {
        next = *position;
        told = true;
    }
    else if (! told)
        return {};

    const auto atStart = next;
    if (next.isPlaying)
        next.ppq += numSamples * next.bpm / (60.0 * sampleRate);
    return atStart;
}
