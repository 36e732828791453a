# How the build takes in JUCE: the framework's modules from the source tree
# scripts/setup unpacked, its CMake functions, and its helper tool juceaide
# prebuilt once per machine by scripts/setup. JUCE's own top-level project
# would instead compile juceaide again while configuring every build folder.

# Brings in JUCE's modules and CMake functions from PLINKET_JUCE_DIR, with
# juce::juceaide imported from PLINKET_JUCEAIDE; the same targets an installed
# JUCE provides through find_package (JUCE CONFIG).
macro(plinket_import_juce)
    if(NOT EXISTS "${PLINKET_JUCEAIDE}")
        message(FATAL_ERROR "JUCE's helper tool juceaide was not found at '${PLINKET_JUCEAIDE}'. Run "
                            "scripts/setup first (it builds it once per machine), or pass "
                            "-DPLINKET_JUCEAIDE=<path to juceaide built from the same JUCE>.")
    endif()
    set(JUCE_MODULES_ONLY ON)
    add_subdirectory("${PLINKET_JUCE_DIR}" juce EXCLUDE_FROM_ALL)
    include("${PLINKET_JUCE_DIR}/extras/Build/CMake/JUCEUtils.cmake")
    add_executable(juce::juceaide IMPORTED GLOBAL)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${PLINKET_JUCEAIDE}")
endmacro()

# Compiles the named modules once into the static library <target>, which
# every program using them links, and takes their sources out of the modules'
# usage requirements so that no other target compiles them again. Only for
# modules whose compiled code reads none of the settings that differ between
# the programs linking it (the plug-in's identity, hosting, stand-alone
# application): in them such settings are read only on Windows and macOS.
# Compiled as the plug-in compiles its code, position-independent and with
# hidden symbols, so the plug-in's binary exports what it did before.
function(plinket_add_compiled_modules target)
    add_library(${target} STATIC)
    foreach(module IN LISTS ARGN)
        get_target_property(module_sources ${module} INTERFACE_SOURCES)
        target_sources(${target} PRIVATE ${module_sources})
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "")
        target_link_libraries(${target} PUBLIC juce::${module})
    endforeach()
    target_link_libraries(${target} PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
