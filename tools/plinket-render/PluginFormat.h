#pragma once

// The plug-in formats Plinket is built in; a DAW loads one of them.
enum class PluginFormat
{
    vst3,
    lv2
};
