#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A small LV2 host on lilv, sharing no code with the plug-in's framework: it
// loads a bundle, instantiates it the way a DAW does and talks to it only
// through ports, atoms and the state interface.
namespace lv2host
{
class UridMap
{
public:
    UridMap();
    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID map (const std::string& uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

// A time:Position as a host tells it; every field is optional, as on the wire.
struct TimePosition
{
    std::optional<std::int64_t> frame;
    std::optional<float> speed;
    std::optional<std::int64_t> bar;
    std::optional<float> barBeat;
    std::optional<double> beat;
    std::optional<std::int32_t> beatUnit;
    std::optional<float> beatsPerBar;
    std::optional<float> beatsPerMinute;

    // What Ardour sends when its transport starts, jumps or changes tempo:
    // the bar and the beat within it, never time:beat.
    static TimePosition likeArdour (std::int64_t frame, bool rolling, double quarterNotes, float bpm,
                                    int beatsPerBar = 4);
    // What Ardour 7 sends: as likeArdour, with the beat within the bar in whole
    // ticks of 1/1920 beat, the nearest to the transport's position.
    static TimePosition likeArdourInTicks (std::int64_t frame, bool rolling, double quarterNotes, float bpm);
    // What a host that counts beats sends: time:beat besides the bar.
    static TimePosition withBeat (std::int64_t frame, bool rolling, double quarterNotes, float bpm);
};

// A preset as a host's preset menu lists it.
struct Preset
{
    std::string uri;
    std::string label;
};

// The bundle's world: lilv reads this bundle and the system's LV2 specs, never
// other installed plug-ins, so a copy installed elsewhere cannot stand in for it.
// Every instance shares in its world: lilv frees an instance through objects of
// the world it came from, so freeing the world first corrupts the heap.
class World
{
public:
    static std::shared_ptr<World> load (const std::string& bundlePath);
    explicit World (const std::string& bundlePath);
    ~World();
    World (const World&) = delete;
    World& operator= (const World&) = delete;

    const LilvPlugin* plugin (const std::string& uri) const;

    // The parameters the plug-in's Turtle declares writable, by the id after
    // "uri:", with their lv2:default.
    std::map<std::string, float> declaredDefaults (const std::string& uri) const;
    // The plug-in's class, as hosts file it in their lists.
    std::string pluginClass (const std::string& uri) const;
    // The presets that apply to the plug-in, each loaded as a host loads one
    // before listing or applying it.
    std::vector<Preset> presets (const std::string& uri) const;
    LilvWorld* get() const { return world; }

private:
    LilvWorld* world;
};

class Instance
{
public:
    Instance (std::shared_ptr<World> world, const std::string& pluginUri, double sampleRate, int maxBlockLength);
    ~Instance();
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    explicit operator bool() const { return instance != nullptr; }

    // Queued for the next block, as the host's messages in its control port.
    void setParameter (const std::string& parameterId, float value);
    // patch:Get for every parameter, or for the one with this id.
    void askForValues (const std::string& parameterId = {});
    void tellPosition (const TimePosition& position);

    // The host's bypass: lv2:enabled 0 bypasses.
    void setEnabled (bool enabled) { enabledPort = enabled ? 1.0f : 0.0f; }

    // Runs one block on stereo audio in place. numSamples may be 0.
    void run (float* left, float* right, int numSamples);

    // The values the plug-in last sent on its notify port, by parameter id;
    // and the parameters the last block's patch:Set messages named.
    const std::map<std::string, float>& notifiedValues() const { return notified; }
    const std::vector<std::string>& setInLastBlock() const { return lastBlockSets; }

    // The whole state through lilv, as a host saves it in its project (Turtle).
    std::string saveState();
    bool restoreState (const std::string& turtle);
    // Applies a preset of the world's, as a host's preset menu does.
    bool applyPreset (const std::string& presetUri);

    // The plug-in's own state property (base64 text), saved and restored
    // directly through the state interface.
    std::string pluginStateString();
    bool restorePluginStateString (const std::string& text);

private:
    void forgeEvent (const std::vector<std::uint8_t>& objectBody);
    void readNotifyPort();
    void restore (LilvState* state);
    std::string parameterUri (const std::string& parameterId) const;

    std::shared_ptr<World> world;
    UridMap urids;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string uri;
    int maxBlock;
    double rate;

    std::int32_t minBlockLength = 0, maxBlockLengthOption = 0, sequenceSize = 0;
    float sampleRateOption = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{}, unmapFeature{}, optionsFeature{}, boundedFeature{};
    std::vector<const LV2_Feature*> features;

    std::vector<float> audioIn[2], audioOut[2];
    std::vector<std::uint64_t> controlIn, notifyOut;
    std::vector<std::uint8_t> pendingEvents;
    float latencyPort = 0.0f, freeWheelingPort = 0.0f, enabledPort = 1.0f;

    std::map<std::string, float> notified;
    std::vector<std::string> lastBlockSets;
};
} // namespace lv2host
