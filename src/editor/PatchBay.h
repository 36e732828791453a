#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

// A tilted strip of five sockets with three patch cables. The cables sway when
// the mascot kicks, the hold cable plugs itself in while hold is on, and a click
// on a cable greys it out. Only the cables take clicks; everywhere else the
// mouse reaches whatever lies beneath.
class PatchBay : public juce::Component
{
public:
    static constexpr int numCables = 3;
    static constexpr int pointsPerCable = 41;

    PatchBay();

    void paint (juce::Graphics& g) override;

    // One animation tick of the editor's timer: the mascot's clock, whether it
    // kicked, and whether hold is on.
    void follow (double mascotTime, bool mascotKicking, bool holdOn);
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // The lowest-numbered cable passing within 8 pixels of (x, y) as last
    // painted, or -1.
    int findCableAt (float x, float y) const;

    float pulse = 0.0f;
    float holdGlow = 0.0f;
    double time = 0.0;
    std::array<bool, numCables> cableDimmed{};
    std::array<std::vector<juce::Point<float>>, numCables> cablePoints;

private:
    struct Cable
    {
        int index;
        juce::Point<float> start, end;
        float sag;
        juce::Colour colour;
        float swayFactor, phase;
    };

    juce::Point<float> socketPosition (int socket) const;
    void drawStrip (juce::Graphics& g) const;
    void drawSockets (juce::Graphics& g) const;
    void drawCable (juce::Graphics& g, const Cable& cable, float sway);
    void drawPlug (juce::Graphics& g, juce::Point<float> position, juce::Colour colour) const;
    void drawPluggedRing (juce::Graphics& g) const;
    float unit() const;
};
