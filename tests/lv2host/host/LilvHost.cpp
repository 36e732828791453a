/*
 * A minimal LV2 host built on lilv for tests. World loads the system's specs plus one bundle and
 * answers queries about a plug-in's class, its presets and its declared parameter defaults.
 * Instance instantiates the plug-in with URID map and unmap, buffer-size options and bounded block
 * length, then connects its ports by symbol. patch:Set, patch:Get and time:Position messages are
 * forged into pendingEvents and delivered together, all at frame 0, in the control sequence of the
 * next run. After each run the notify port is parsed into notified and lastBlockSets. State goes
 * through lilv (Turtle strings and presets) or straight through the plug-in's state interface for
 * a single string property.
 */
#include "LilvHost.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace lv2host
{
namespace
{
// 64 KiB for each atom port; the control buffer, the notify buffer and the sequenceSize option all
// use it.
constexpr std::size_t atomPortBytes = 1 << 16;
// The lv2core designation a host uses to find the plug-in's bypass port.
constexpr const char* enabledDesignation = "http://lv2plug.in/ns/lv2core#enabled";
// Appended to the plug-in URI to form the one state key that pluginStateString and
// restorePluginStateString read and write.
constexpr const char* stateStringSuffix = ":StateString";

// Rounds up to a multiple of 8, because atom events in a sequence sit on 64-bit boundaries; 13
// becomes 16, and 16 stays 16.
std::size_t padded (std::size_t size)
{
    return (size + 7u) & ~std::size_t (7);
}
} // namespace

// Each feature's handle is this object's address, and the capture-free lambdas convert to the C
// function pointers LV2 expects, so the map must stay at this address while a plug-in holds the
// features.
UridMap::UridMap()
{
    mapFeature.handle = this;
    mapFeature.map = [] (LV2_URID_Map_Handle handle, const char* uri)
    { return static_cast<UridMap*> (handle)->map (uri); };
    unmapFeature.handle = this;
    unmapFeature.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    { return static_cast<UridMap*> (handle)->unmap (urid); };
}

// URIDs are 1-based positions in uris, so the first URI mapped gets 1 and 0 never names a URI;
// mapping the same URI again returns its existing URID.
LV2_URID UridMap::map (const std::string& uri)
{
    const auto found = ids.find (uri);
    if (found != ids.end())
        return found->second;
    uris.push_back (uri);
    const auto urid = (LV2_URID) uris.size();
    ids.emplace (uri, urid);
    return urid;
}

// Returns nullptr for 0 or for any URID this map never issued.
const char* UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// Splits quarter notes into a bar and the beat within it; at 4 beats per bar, 13.3 gives bar 3 and
// barBeat 1.3. The absolute beat is left unset, so tellPosition does not send it.
TimePosition TimePosition::likeArdour (std::int64_t frame, bool rolling, double quarterNotes, float bpm,
                                       int beatsPerBar)
{
    TimePosition position;
    position.frame = frame;
    position.speed = rolling ? 1.0f : 0.0f;
    position.bar = (std::int64_t) (quarterNotes / beatsPerBar);
    position.barBeat = (float) (quarterNotes - (double) *position.bar * beatsPerBar);
    position.beatUnit = 4;
    position.beatsPerBar = (float) beatsPerBar;
    position.beatsPerMinute = bpm;
    return position;
}

// Snaps the position to 1/1920 of a beat before splitting it; 0.3 quarter notes is 576 ticks, so
// it stays exactly 0.3.
TimePosition TimePosition::likeArdourInTicks (std::int64_t frame, bool rolling, double quarterNotes, float bpm)
{
    constexpr double ticksPerBeat = 1920.0;
    return likeArdour (frame, rolling, std::round (quarterNotes * ticksPerBeat) / ticksPerBeat, bpm);
}

// Same as likeArdour, and also sets the absolute beat.
TimePosition TimePosition::withBeat (std::int64_t frame, bool rolling, double quarterNotes, float bpm)
{
    auto position = likeArdour (frame, rolling, quarterNotes, bpm);
    position.beat = quarterNotes;
    return position;
}

// Shared so that every Instance can keep the lilv world alive for as long as it runs.
std::shared_ptr<World> World::load (const std::string& bundlePath)
{
    return std::make_shared<World> (bundlePath);
}

World::World (const std::string& bundlePath) : world (lilv_world_new())
{
    // The system's specs only; installed plug-ins stay out of this world.
    LilvNode* lv2Path = lilv_new_string (world, "/usr/lib/lv2");
    // The search path is limited to that one folder, so load_all picks up the specs there but no
    // user-installed plug-ins.
    lilv_world_set_option (world, LILV_OPTION_LV2_PATH, lv2Path);
    lilv_node_free (lv2Path);
    lilv_world_load_all (world);

    auto folder = bundlePath;
    // The bundle is addressed as a directory URI, which lilv expects to end in a slash.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    LilvNode* bundle = lilv_new_file_uri (world, nullptr, folder.c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);
}

// Returns an empty string when the URI names no loaded plug-in.
std::string World::pluginClass (const std::string& uri) const
{
    const LilvPlugin* described = plugin (uri);
    return described != nullptr ? lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (described)))
                                : std::string{};
}

std::vector<Preset> World::presets (const std::string& uri) const
{
    std::vector<Preset> found;
    const LilvPlugin* described = plugin (uri);
    if (described == nullptr)
        return found;
    LilvNode* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    // Each resource of class pset:Preset that is related to the plug-in is loaded, so that its
    // rdfs:label can be read; a preset without a label is listed with an empty label.
    LilvNodes* related = lilv_plugin_get_related (described, presetClass);
    LILV_FOREACH (nodes, i, related)
    {
        const LilvNode* preset = lilv_nodes_get (related, i);
        lilv_world_load_resource (world, preset);
        LilvNode* name = lilv_world_get (world, preset, label, nullptr);
        found.push_back ({ lilv_node_as_uri (preset), name != nullptr ? lilv_node_as_string (name) : "" });
        lilv_node_free (name);
    }
    lilv_nodes_free (related);
    lilv_node_free (label);
    lilv_node_free (presetClass);
    return found;
}

World::~World()
{
    lilv_world_free (world);
}

// Returns nullptr when no loaded plug-in has this URI.
const LilvPlugin* World::plugin (const std::string& uri) const
{
    LilvNode* node = lilv_new_uri (world, uri.c_str());
    const LilvPlugin* found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
    lilv_node_free (node);
    return found;
}

// Reads the parameters listed as patch:writable and the lv2:default of each. Keys are what follows
// "<uri>:", so "<uri>:mix" becomes "mix"; a parameter with another prefix or no default is
// skipped. Returns an empty map when the plug-in or its list is missing.
std::map<std::string, float> World::declaredDefaults (const std::string& uri) const
{
    std::map<std::string, float> defaults;
    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    LilvNode* defaultValue = lilv_new_uri (world, LV2_CORE__default);
    const LilvPlugin* described = plugin (uri);
    LilvNodes* parameters = described != nullptr ? lilv_plugin_get_value (described, writable) : nullptr;
    if (parameters == nullptr)
    {
        lilv_node_free (defaultValue);
        lilv_node_free (writable);
        return defaults;
    }
    const auto prefix = uri + ":";
    LILV_FOREACH (nodes, i, parameters)
    {
        const LilvNode* parameter = lilv_nodes_get (parameters, i);
        LilvNode* value = lilv_world_get (world, parameter, defaultValue, nullptr);
        const std::string parameterUri = lilv_node_as_uri (parameter);
        if (value != nullptr && parameterUri.rfind (prefix, 0) == 0)
            defaults[parameterUri.substr (prefix.size())] = lilv_node_as_float (value);
        lilv_node_free (value);
    }
    lilv_nodes_free (parameters);
    lilv_node_free (defaultValue);
    lilv_node_free (writable);
    return defaults;
}

Instance::Instance (std::shared_ptr<World> worldToUse, const std::string& pluginUri, double sampleRate,
                    int maxBlockLength) :
    world (std::move (worldToUse)),
    plugin (world->plugin (pluginUri)),
    uri (pluginUri),
    maxBlock (maxBlockLength),
    rate (sampleRate)
{
    // Leaves instance null when the plug-in is unknown; the destructor and the tests rely on that
    // null.
    if (plugin == nullptr)
        return;

    // The option values are members because the options array points at them, and the plug-in may
    // read them for its whole life.
    minBlockLength = 0;
    maxBlockLengthOption = maxBlockLength;
    sequenceSize = (std::int32_t) atomPortBytes;
    sampleRateOption = (float) sampleRate;
    const auto intType = urids.map (LV2_ATOM__Int);
    const auto option = [&] (const char* key, LV2_URID type, const void* value)
    { return LV2_Options_Option{ LV2_OPTIONS_INSTANCE, 0, urids.map (key), sizeof (std::int32_t), type, value }; };
    options = { option (LV2_BUF_SIZE__minBlockLength, intType, &minBlockLength),
                option (LV2_BUF_SIZE__maxBlockLength, intType, &maxBlockLengthOption),
                option (LV2_BUF_SIZE__sequenceSize, intType, &sequenceSize),
                option (LV2_PARAMETERS__sampleRate, urids.map (LV2_ATOM__Float), &sampleRateOption),
                LV2_Options_Option{ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    mapFeature = { LV2_URID__map, &urids.mapFeature };
    unmapFeature = { LV2_URID__unmap, &urids.unmapFeature };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // A null-terminated list; the same array is passed again to every state call.
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    // Returns null when instantiation fails, and the constructor then stops before any port is
    // connected.
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
        return;

    // Audio buffers hold maxBlock samples; run copies through them, so a block must not be longer
    // than maxBlock.
    for (auto& buffer : audioIn)
        buffer.assign ((std::size_t) maxBlock, 0.0f);
    for (auto& buffer : audioOut)
        buffer.assign ((std::size_t) maxBlock, 0.0f);
    // Storing the atom buffers as 64-bit words gives the sequences the 8-byte alignment that atom
    // events need.
    controlIn.assign (atomPortBytes / sizeof (std::uint64_t), 0);
    notifyOut.assign (atomPortBytes / sizeof (std::uint64_t), 0);

    LilvWorld* lilv = world->get();
    // A symbol the plug-in lacks is skipped, and that port is left unconnected.
    const auto connectSymbol = [&] (const char* symbol, void* data)
    {
        LilvNode* node = lilv_new_string (lilv, symbol);
        if (const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, node))
            lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), data);
        lilv_node_free (node);
    };
    connectSymbol ("audio_in_1", audioIn[0].data());
    connectSymbol ("audio_in_2", audioIn[1].data());
    connectSymbol ("audio_out_1", audioOut[0].data());
    connectSymbol ("audio_out_2", audioOut[1].data());
    connectSymbol ("in", controlIn.data());
    connectSymbol ("out", notifyOut.data());
    connectSymbol ("latency", &latencyPort);
    connectSymbol ("freeWheeling", &freeWheelingPort);

    // A DAW finds its bypass switch by the port's designation, not its symbol.
    LilvNode* inputClass = lilv_new_uri (lilv, LV2_CORE__InputPort);
    LilvNode* enabled = lilv_new_uri (lilv, enabledDesignation);
    if (const LilvPort* port = lilv_plugin_get_port_by_designation (plugin, inputClass, enabled))
        lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), &enabledPort);
    lilv_node_free (enabled);
    lilv_node_free (inputClass);

    // Activated once here and deactivated in the destructor.
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    // Nothing to release when instantiation failed.
    if (instance == nullptr)
        return;
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

// Parameter URIs have the form "<plugin URI>:<id>", the same prefix that declaredDefaults and
// readNotifyPort strip.
std::string Instance::parameterUri (const std::string& parameterId) const
{
    return uri + ":" + parameterId;
}

// Appends one event: the 8-byte time field set to frame 0, then the atom, then padding. A 12-byte
// atom takes 8+12=20 bytes, padded to 24. Every event sits at frame 0, so the plug-in sees them at
// the start of the block in queue order.
void Instance::forgeEvent (const std::vector<std::uint8_t>& atom)
{
    LV2_Atom_Event header{};
    header.time.frames = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (&header);
    pendingEvents.insert (pendingEvents.end(), bytes, bytes + sizeof (header.time));
    pendingEvents.insert (pendingEvents.end(), atom.begin(), atom.end());
    pendingEvents.resize (padded (pendingEvents.size()), 0);
}

namespace
{
// Writes one object with the forge into a buffer of its own.
template <typename Body>
std::vector<std::uint8_t> forgeObject (UridMap& urids, const char* type, Body&& body)
{
    // A scratch buffer for one object. After the pop, the atom header's size holds the body
    // length, so the buffer is trimmed to the header plus that length.
    std::vector<std::uint8_t> buffer (4096);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, buffer.data(), buffer.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object (&forge, &frame, 0, urids.map (type));
    body (forge);
    lv2_atom_forge_pop (&forge, &frame);
    const auto* atom = reinterpret_cast<const LV2_Atom*> (buffer.data());
    buffer.resize (sizeof (LV2_Atom) + atom->size);
    return buffer;
}
} // namespace

// A patch:Set carrying the parameter's URID as its property and the value as a float.
void Instance::setParameter (const std::string& parameterId, float value)
{
    const auto property = urids.map (parameterUri (parameterId));
    forgeEvent (forgeObject (urids, LV2_PATCH__Set,
                             [&] (LV2_Atom_Forge& forge)
                             {
                                 lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                                 lv2_atom_forge_urid (&forge, property);
                                 lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                                 lv2_atom_forge_float (&forge, value);
                             }));
}

void Instance::askForValues (const std::string& parameterId)
{
    forgeEvent (forgeObject (urids, LV2_PATCH__Get,
                             [&] (LV2_Atom_Forge& forge)
                             {
                                 // With no ID the Get has no property, which asks the plug-in for
                                 // every value.
                                 if (parameterId.empty())
                                     return;
                                 lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                                 lv2_atom_forge_urid (&forge, urids.map (parameterUri (parameterId)));
                             }));
}

void Instance::tellPosition (const TimePosition& position)
{
    forgeEvent (forgeObject (urids, LV2_TIME__Position,
                             [&] (LV2_Atom_Forge& forge)
                             {
                                 // Only the fields the host knows go on the wire.
                                 const auto put = [&] (const char* key, const auto& field, auto write)
                                 {
                                     // Fields left empty are not written, so the plug-in gets only
                                     // the keys this position sets.
                                     if (! field.has_value())
                                         return;
                                     lv2_atom_forge_key (&forge, urids.map (key));
                                     write (&forge, *field);
                                 };
                                 put (LV2_TIME__frame, position.frame, lv2_atom_forge_long);
                                 put (LV2_TIME__speed, position.speed, lv2_atom_forge_float);
                                 put (LV2_TIME__bar, position.bar, lv2_atom_forge_long);
                                 put (LV2_TIME__barBeat, position.barBeat, lv2_atom_forge_float);
                                 put (LV2_TIME__beat, position.beat, lv2_atom_forge_double);
                                 put (LV2_TIME__beatUnit, position.beatUnit, lv2_atom_forge_int);
                                 put (LV2_TIME__beatsPerBar, position.beatsPerBar, lv2_atom_forge_float);
                                 put (LV2_TIME__beatsPerMinute, position.beatsPerMinute, lv2_atom_forge_float);
                             }));
}

void Instance::run (float* left, float* right, int numSamples)
{
    auto* control = reinterpret_cast<LV2_Atom_Sequence*> (controlIn.data());
    control->atom.type = urids.map (LV2_ATOM__Sequence);
    // The sequence size counts the body header (unit and pad) plus the queued event bytes; the
    // events are copied directly after the header.
    control->atom.size = (std::uint32_t) (sizeof (LV2_Atom_Sequence_Body) + pendingEvents.size());
    control->body.unit = 0;
    control->body.pad = 0;
    if (! pendingEvents.empty())
        std::memcpy (control + 1, pendingEvents.data(), pendingEvents.size());
    // Clearing the queue means each message is delivered in exactly one block.
    pendingEvents.clear();

    // The notify port's capacity, as a host announces it before each block.
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*> (notifyOut.data());
    // An output sequence port gets a Chunk header that gives its free capacity; the plug-in
    // overwrites it with a Sequence.
    notify->atom.type = urids.map (LV2_ATOM__Chunk);
    notify->atom.size = (std::uint32_t) (atomPortBytes - sizeof (LV2_Atom));

    // Output is written back over left and right, so the callers' buffers end up holding the
    // processed audio. With 0 samples, null pointers copy nothing, which lets messages go out in
    // an empty block.
    std::copy (left, left + numSamples, audioIn[0].begin());
    std::copy (right, right + numSamples, audioIn[1].begin());
    lilv_instance_run (instance, (std::uint32_t) numSamples);
    std::copy (audioOut[0].begin(), audioOut[0].begin() + numSamples, left);
    std::copy (audioOut[1].begin(), audioOut[1].begin() + numSamples, right);

    readNotifyPort();
}

void Instance::readNotifyPort()
{
    // Cleared first, so a block where the plug-in wrote nothing leaves an empty list.
    lastBlockSets.clear();
    const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*> (notifyOut.data());
    // The type is still Chunk if the plug-in did not write a sequence; nothing is read then.
    if (notify->atom.type != urids.map (LV2_ATOM__Sequence))
        return;

    const auto prefix = uri + ":";
    LV2_ATOM_SEQUENCE_FOREACH (notify, event)
    {
        if (event->body.type != urids.map (LV2_ATOM__Object))
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != urids.map (LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, urids.map (LV2_PATCH__property), &property, urids.map (LV2_PATCH__value), &value,
                             0);
        // Only patch:Set objects with a URID property and a float value count; anything else on
        // the port is ignored.
        if (property == nullptr || value == nullptr || property->type != urids.map (LV2_ATOM__URID)
            || value->type != urids.map (LV2_ATOM__Float))
            continue;

        const char* propertyUri = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
        if (propertyUri == nullptr || std::strncmp (propertyUri, prefix.c_str(), prefix.size()) != 0)
            continue;
        const std::string id = propertyUri + prefix.size();
        // A second Set for the same ID in one block overwrites the value, and the ID appears twice
        // in lastBlockSets.
        notified[id] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        lastBlockSets.push_back (id);
    }
}

namespace
{
// The port values handed to lilv while a state is saved.
struct PortValues
{
    UridMap& urids;
    float enabled, freeWheeling;
};

// Called by lilv for each port symbol; only "enabled" and "freeWheeling" get a value, and any
// other symbol is reported with size 0, type 0 and a null pointer.
const void* portValue (const char* symbol, void* userData, std::uint32_t* size, std::uint32_t* type)
{
    auto& values = *static_cast<PortValues*> (userData);
    *size = sizeof (float);
    *type = values.urids.map (LV2_ATOM__Float);
    if (std::strcmp (symbol, "enabled") == 0)
        return &values.enabled;
    if (std::strcmp (symbol, "freeWheeling") == 0)
        return &values.freeWheeling;
    *size = 0;
    *type = 0;
    return nullptr;
}
} // namespace

std::string Instance::saveState()
{
    PortValues values{ urids, enabledPort, freeWheelingPort };
    // No directories are given, and the flags are 0; port values come from portValue.
    LilvState* state = lilv_state_new_from_instance (plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr,
                                                     nullptr, portValue, &values, 0, features.data());
    if (state == nullptr)
        return {};
    char* text = lilv_state_to_string (world->get(), &urids.mapFeature, &urids.unmapFeature, state,
                                       "urn:plinket:test:state", nullptr);
    // Serialised as Turtle with a fixed subject URI; an empty string means the save failed.
    std::string turtle = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return turtle;
}

bool Instance::restoreState (const std::string& turtle)
{
    // Returns false when lilv cannot parse the Turtle into a state.
    LilvState* state = lilv_state_new_from_string (world->get(), &urids.mapFeature, turtle.c_str());
    if (state == nullptr)
        return false;
    restore (state);
    return true;
}

bool Instance::applyPreset (const std::string& presetUri)
{
    LilvNode* preset = lilv_new_uri (world->get(), presetUri.c_str());
    // Loads the preset's state from the world's data by its URI.
    LilvState* state = lilv_state_new_from_world (world->get(), &urids.mapFeature, preset);
    lilv_node_free (preset);
    if (state == nullptr)
        return false;
    restore (state);
    return true;
}

// Takes the state and frees it.
void Instance::restore (LilvState* state)
{
    // lilv hands the stored properties to the plug-in; the only port value this callback keeps is
    // "enabled", and other port values are dropped.
    lilv_state_restore (
        state, instance,
        [] (const char* symbol, void* userData, const void* value, std::uint32_t, std::uint32_t)
        {
            if (std::strcmp (symbol, "enabled") == 0)
                static_cast<Instance*> (userData)->enabledPort = *static_cast<const float*> (value);
        },
        this, 0, features.data());
    // The state is freed here, so callers must not use it afterwards.
    lilv_state_free (state);
}

namespace
{
// The key wanted from the plug-in's save, and the text stored under it.
struct StoredProperty
{
    LV2_URID key;
    std::string value;
};
} // namespace

std::string Instance::pluginStateString()
{
    const auto* state =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return {};
    // The store callback keeps only the value under "<uri>:StateString"; strnlen stops at the
    // first null byte within the given size. Returns empty when the plug-in has no state interface
    // or never stores that key.
    StoredProperty stored{ urids.map (uri + stateStringSuffix), {} };
    state->save (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size, std::uint32_t,
            std::uint32_t)
        {
            auto& property = *static_cast<StoredProperty*> (handle);
            if (key == property.key)
                property.value.assign (static_cast<const char*> (value),
                                       strnlen (static_cast<const char*> (value), size));
            return LV2_STATE_SUCCESS;
        },
        &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    return stored.value;
}

bool Instance::restorePluginStateString (const std::string& text)
{
    const auto* state =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return false;
    // Points at the caller's text, so it is valid only for the duration of the restore call.
    struct Offered
    {
        LV2_URID key, stringType;
        const std::string& text;
    } offered{ urids.map (uri + stateStringSuffix), urids.map (LV2_ATOM__String), text };
    const auto status = state->restore (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
            std::uint32_t* flags) -> const void*
        {
            const auto& property = *static_cast<const Offered*> (handle);
            // Any key except the state string is answered with null, as though nothing was stored
            // under it.
            if (key != property.key)
                return nullptr;
            *size = property.text.size() + 1;
            *type = property.stringType;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return property.text.c_str();
        },
        &offered, 0, features.data());
    // True only when the plug-in's restore reports success.
    return status == LV2_STATE_SUCCESS;
}
} // namespace lv2host
