#include "HostedPlinket.h"

#include "CloseNames.h"
#include "RenderError.h"

#include <map>

namespace
{
// Any rate and size will do: the renderer prepares the instance again before rendering.
constexpr double creationSampleRate = 48000.0;
constexpr int creationBlockSize = 512;

std::unique_ptr<juce::AudioPluginFormat> makeHosting (PluginFormat format)
{
    if (format == PluginFormat::lv2)
        return std::make_unique<juce::LV2PluginFormat>();

    return std::make_unique<juce::VST3PluginFormat>();
}

// LV2 hosts load one bundle per plug-in URI: the framework's LV2 hosting reads
// the installed bundles first and then ignores a bundle given by path whose
// URI one of them already has. These are the installed bundles naming
// Plinket's URI, in the folders the hosting reads.
juce::Array<juce::File> installedLv2CopiesOfPlinket (juce::AudioPluginFormat& hosting, const juce::File& bundle)
{
    juce::Array<juce::File> copies;
    const auto folders = hosting.getDefaultLocationsToSearch();
    for (int i = 0; i < folders.getNumPaths(); ++i)
        for (const auto& installed : folders[i].findChildFiles (juce::File::findDirectories, false, "*.lv2"))
            if (installed != bundle
                && installed.getChildFile ("manifest.ttl").loadFileAsString().contains ("<" PLINKET_LV2_URI ">"))
                copies.add (installed);
    return copies;
}

juce::String shadowedBundleMessage (const juce::File& bundle, const juce::Array<juce::File>& copies)
{
    juce::StringArray paths;
    for (const auto& copy : copies)
        paths.add (copy.getFullPathName());
    return "cannot load the plug-in " + bundle.getFullPathName() + ": the installed " + paths.joinIntoString (" and ")
           + " has the same LV2 URI (" PLINKET_LV2_URI "), and LV2 hosts load only the installed copy of a URI."
           + " Render the installed copy with --plugin " + copies.getFirst().getFullPathName()
           + ", or remove it to render this one";
}

std::unique_ptr<juce::AudioPluginInstance> loadInstance (juce::AudioPluginFormat& hosting, const juce::File& bundle)
{
    const auto formatName = hosting.getName();
    const auto buildHint = " (build it with: cmake --build build --target Plinket_" + formatName + ")";
    if (! bundle.exists())
        throw RenderError ("the plug-in " + bundle.getFullPathName() + " does not exist" + buildHint);

    juce::OwnedArray<juce::PluginDescription> types;
    hosting.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty() && formatName == "LV2")
        if (const auto copies = installedLv2CopiesOfPlinket (hosting, bundle); ! copies.isEmpty())
            throw RenderError (shadowedBundleMessage (bundle, copies));

    if (types.isEmpty())
        throw RenderError ("cannot load the plug-in " + bundle.getFullPathName() + ": it holds no " + formatName
                           + " plug-in" + buildHint);

    if (types[0]->name != "Plinket")
        throw RenderError (bundle.getFullPathName() + " holds \"" + types[0]->name + "\", not Plinket");

    juce::String error;
    auto instance = hosting.createInstanceFromDescription (*types[0], creationSampleRate, creationBlockSize, error);

    if (instance == nullptr)
        throw RenderError ("cannot load the plug-in " + bundle.getFullPathName() + ": " + error);

    return instance;
}

// The plug-in's own state tree, as a host saves it in a project. JUCE's VST3
// host state carries the plug-in component's state in base64 under
// "IComponent", and Plinket's component state is its "PlinketState" XML in
// JUCE's binary wrapper. Its PARAM children name every parameter by ID.
std::unique_ptr<juce::XmlElement> readPluginStateTree (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    const auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;

    juce::MemoryBlock componentState;
    if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
}

// A VST3 host sees only numeric parameter IDs; JUCE derives them from the
// plug-in's text IDs with a published function.
std::map<juce::String, juce::String> textIDsByVst3ID (juce::AudioPluginInstance& instance)
{
    const auto stateTree = readPluginStateTree (instance);
    if (stateTree == nullptr)
        throw RenderError ("the plug-in did not report its parameter state; is it a Plinket build?");

    std::map<juce::String, juce::String> result;

    for (const auto* child : stateTree->getChildIterator())
    {
        const auto textID = child->getStringAttribute ("id");
        if (textID.isNotEmpty())
            result[juce::String (juce::VST3ClientExtensions::convertJuceParameterId (textID))] = textID;
    }

    return result;
}

// JUCE's LV2 host names each of the plug-in's parameters by the plug-in's URI
// and the parameter's text ID after a colon (the host's own bypass port has a
// name of its own).
std::map<juce::String, juce::String> textIDsByLv2ID (juce::AudioPluginInstance& instance)
{
    const auto uriAndColon = juce::String (PLINKET_LV2_URI) + ":";
    std::map<juce::String, juce::String> result;

    for (int index = 0; index < instance.getParameters().size(); ++index)
        if (const auto hostID = instance.getHostedParameter (index)->getParameterID(); hostID.contains (uriAndColon))
            result[hostID] = hostID.fromLastOccurrenceOf (uriAndColon, false, false);

    return result;
}

std::map<juce::String, juce::String> textIDsByHostID (juce::AudioPluginInstance& instance, PluginFormat format)
{
    return format == PluginFormat::lv2 ? textIDsByLv2ID (instance) : textIDsByVst3ID (instance);
}
} // namespace

HostedPlinket::HostedPlinket (const juce::File& bundleToLoad, PluginFormat formatToLoad) :
    bundle (bundleToLoad),
    format (formatToLoad),
    hosting (makeHosting (format)),
    instance (loadInstance (*hosting, bundle))
{
    collectParameters();
}

HostedPlinket::~HostedPlinket() = default;

void HostedPlinket::collectParameters()
{
    const auto textIDs = textIDsByHostID (*instance, format);
    if (textIDs.empty())
        throw RenderError ("the plug-in reported none of Plinket's parameters; is it a Plinket build?");

    // In the host's order, which is the order the plug-in declares them in.
    for (int index = 0; index < instance->getParameters().size(); ++index)
    {
        auto* hosted = instance->getHostedParameter (index);
        if (const auto found = textIDs.find (hosted->getParameterID()); found != textIDs.end())
            if (const auto key = findParameterKey (found->second.toRawUTF8()))
                parameters.emplace_back (parameterRow (*key), *hosted);
    }
}

PluginParameter* HostedPlinket::findParameter (const juce::String& parameterID)
{
    for (auto& parameter : parameters)
        if (parameter.getID() == parameterID)
            return &parameter;

    return nullptr;
}

PluginParameter& HostedPlinket::getParameter (const juce::String& parameterID)
{
    if (auto* parameter = findParameter (parameterID))
        return *parameter;

    juce::StringArray knownIDs;
    for (const auto& parameter : parameters)
        knownIDs.add (parameter.getID());

    throw RenderError ("unknown parameter ID \"" + parameterID + "\"" + describeCloseNames (parameterID, knownIDs)
                       + "; --list-parameters shows them all");
}

void HostedPlinket::copyValuesFrom (const HostedPlinket& other)
{
    for (const auto& source : other.parameters)
        if (auto* target = findParameter (source.getID()))
            target->setUnits (source.getCurrentUnits());
}

void HostedPlinket::openAndCloseEditor()
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
}
