// Writes the factory bank into a built Plinket.lv2 as LV2 presets, so that a
// host lists them in its own preset menu and applies them without the
// plug-in's window: presets.ttl holds each preset's parameter values, and the
// manifest names the presets, so that hosts find them without reading them.
// Run by the build after the framework has written the bundle's Turtle.
//
//   plinket-lv2-presets <Plinket.lv2 folder> <plug-in URI>

#include "presets/FactoryPresetBank.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
const char* const prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n";

// A preset's URI follows its name, not its place in the bank, so that a
// project naming a preset names the same one after the bank grows.
std::string presetUri (const std::string& pluginUri, std::string_view name)
{
    std::string slug;
    for (const auto c : name)
    {
        if (std::isalnum ((unsigned char) c))
            slug += (char) std::tolower ((unsigned char) c);
        else if (! slug.empty() && slug.back() != '-')
            slug += '-';
    }
    return pluginUri + "/presets/" + slug;
}

std::string quoted (std::string_view text)
{
    std::string result = "\"";
    for (const auto c : text)
    {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + "\"";
}

// The shortest text that reads back as the same float.
std::string floatLiteral (float value)
{
    char text[32];
    const auto end = std::to_chars (std::begin (text), std::end (text), value).ptr;
    std::string literal (1, '"');
    literal.append (text, end);
    return literal + "\"^^xsd:float";
}

// What loading the preset in the plug-in's preset bar sets: every parameter
// presets carry, to the value the preset lists or else to its default.
float valueOnLoading (const FactoryPreset& preset, const ParameterRow& row)
{
    for (const auto& setting : preset.settings)
        if (setting.parameter == row.key)
            return setting.value;
    return row.defaultValue;
}

// What the manifest and presets.ttl both say of a preset, up to its last
// statement.
std::string presetSubject (const std::string& pluginUri, const FactoryPreset& preset)
{
    return "\n<" + presetUri (pluginUri, preset.name) + ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri
           + "> ;\n\trdfs:label " + quoted (preset.name) + " ;\n";
}

std::string presetsTurtle (const std::string& pluginUri)
{
    std::ostringstream ttl;
    ttl << prefixes << "@prefix plug:  <" << pluginUri << ":> .\n";
    for (const auto& preset : getFactoryPresetBank())
    {
        ttl << presetSubject (pluginUri, preset) << "\tstate:state [";
        for (const auto& row : parameterTable)
            if (row.isCarriedByPresets())
                ttl << "\n\t\tplug:" << row.id << " " << floatLiteral (valueOnLoading (preset, row)) << " ;";
        ttl << "\n\t] .\n";
    }
    return ttl.str();
}

std::string manifestEntries (const std::string& pluginUri)
{
    std::ostringstream ttl;
    ttl << "\n" << prefixes;
    for (const auto& preset : getFactoryPresetBank())
        ttl << presetSubject (pluginUri, preset) << "\trdfs:seeAlso <presets.ttl> .\n";
    return ttl.str();
}

bool write (const std::string& path, const std::string& text, std::ios::openmode mode)
{
    std::ofstream file (path, mode);
    file << text;
    file.close();
    if (! file)
        std::cerr << "plinket-lv2-presets: cannot write " << path << "\n";
    return (bool) file;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: plinket-lv2-presets <Plinket.lv2 folder> <plug-in URI>\n";
        return 2;
    }
    const std::string bundle = argv[1], pluginUri = argv[2];
    const auto wrote = write (bundle + "/presets.ttl", presetsTurtle (pluginUri), std::ios::trunc)
                       && write (bundle + "/manifest.ttl", manifestEntries (pluginUri), std::ios::app);
    return wrote ? 0 : 1;
}
