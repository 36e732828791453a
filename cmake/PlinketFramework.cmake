# How the build takes in JUCE: the framework's modules from the source tree
# scripts/setup unpacked, and its CMake functions.
#
# JUCE's own top-level project compiles its helper tool juceaide while
# configuring every build folder (minutes on two cores). On Linux nothing this
# project builds runs it: JUCE calls it only for binary data, a generated
# JuceHeader.h and macOS and Windows resources. So Linux builds take the
# modules alone, as an installed JUCE provides them through
# find_package(JUCE CONFIG); a build that starts using one of those functions
# must pass PLINKET_JUCEAIDE. Elsewhere a prebuilt juceaide can be passed the
# same way, or JUCE's project builds its own.
macro(plinket_import_juce)
    if(PLINKET_JUCEAIDE OR CMAKE_SYSTEM_NAME STREQUAL "Linux")
        set(JUCE_MODULES_ONLY ON)
        add_subdirectory("${PLINKET_JUCE_DIR}" juce EXCLUDE_FROM_ALL)
        include("${PLINKET_JUCE_DIR}/extras/Build/CMake/JUCEUtils.cmake")
        if(PLINKET_JUCEAIDE)
            add_executable(juce::juceaide IMPORTED GLOBAL)
            set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${PLINKET_JUCEAIDE}")
        endif()
    else()
        add_subdirectory("${PLINKET_JUCE_DIR}" juce EXCLUDE_FROM_ALL)
    endif()

    # Every module's own source files, which set up the module's configuration
    # before its headers, so they never start from a precompiled header.
    file(GLOB PLINKET_FRAMEWORK_MODULE_SOURCES "${PLINKET_JUCE_DIR}/modules/juce_*/juce_*.c"
                                               "${PLINKET_JUCE_DIR}/modules/juce_*/juce_*.cpp")
    set_source_files_properties(${PLINKET_FRAMEWORK_MODULE_SOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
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

# Most of a Plinket source file's compile time goes to parsing the framework's
# headers (and GoogleTest's, in a test), so a target parses them once into a
# precompiled header that each of its files starts from. Extra headers, such
# as GoogleTest's, follow the target.
function(plinket_precompile_framework_headers target)
    target_precompile_headers(${target} PRIVATE <juce_audio_processors/juce_audio_processors.h> ${ARGN})
endfunction()

# Programs compiled with the same flags share one precompiled header, made by
# one of them (the owner) and reused by the others, which wait for the owner
# to be built: the owner should be a program that every build folder builds,
# and is made first. Only programs share: the compiler rejects a header
# precompiled for a library's position-independent code in a program.
#   plinket_share_framework_headers(<program> <owner> [extra headers...])
function(plinket_share_framework_headers target owner)
    if(target STREQUAL owner)
        plinket_precompile_framework_headers(${target} ${ARGN})
    else()
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()
