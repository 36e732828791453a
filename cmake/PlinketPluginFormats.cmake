# Where each built plug-in format lands, and a target that copies it into the
# per-user folder hosts scan for that format.

# Hosts store the LV2 URI in their projects, so it never changes.
set(PLINKET_LV2_URI "https://orvane.audio/plugins/plinket")

# Debian's JUCE defines JucePlugin_LV2URI as the bare plug-in name when it is
# not yet defined at the point its setting checks run, which comes before the
# generated LV2 header is read, and a URI without a scheme fails JUCE's own
# check. A compile definition is in place before either.
function(plinket_define_lv2_uri target)
    target_compile_definitions(${target} PRIVATE JucePlugin_LV2URI="${PLINKET_LV2_URI}")
endfunction()

function(plinket_bundle_path out_var format bundle_name)
    set(${out_var} "${CMAKE_CURRENT_BINARY_DIR}/Plinket_artefacts/$<CONFIG>/${format}/${bundle_name}" PARENT_SCOPE)
endfunction()

# install-<suffix>: replaces <folder>/<bundle> with the freshly built bundle.
function(plinket_add_install_target suffix wrapper_target bundle folder)
    get_filename_component(bundle_name "${bundle}" NAME)
    add_custom_target(install-${suffix}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${folder}/${bundle_name}"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${bundle}" "${folder}/${bundle_name}"
        DEPENDS ${wrapper_target}
        COMMENT "Installing ${bundle_name} into ${folder}")
endfunction()

# JUCE writes an LV2 bundle's Turtle with a helper program that loads the
# built plug-in and asks it. In a cross build that program and the plug-in are
# built for the target, so the helper runs under the emulator: a script named
# as JUCE's helper target runs the helper built for the target. Call before
# juce_add_plugin, which then takes this helper instead of adding its own.
function(plinket_emulate_lv2_manifest_helper)
    if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
        return()
    endif()
    add_executable(plinket_lv2_helper
        "${PLINKET_JUCE_DIR}/modules/juce_audio_plugin_client/LV2/juce_LV2ManifestHelper.cpp")
    target_compile_features(plinket_lv2_helper PRIVATE cxx_std_17)
    set(THREADS_PREFER_PTHREAD_FLAG ON)
    find_package(Threads REQUIRED)
    target_link_libraries(plinket_lv2_helper PRIVATE Threads::Threads ${CMAKE_DL_LIBS})

    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
    set(script "${CMAKE_BINARY_DIR}/emulated-lv2-helper.sh")
    file(GENERATE OUTPUT "${script}"
        CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$<TARGET_FILE:plinket_lv2_helper>\" \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    add_executable(juce_lv2_helper IMPORTED GLOBAL)
    # Already emulated: CMake versions that emulate the commands of targets
    # built for the target must leave the script alone.
    set_target_properties(juce_lv2_helper PROPERTIES IMPORTED_LOCATION "${script}" CROSSCOMPILING_EMULATOR "")
endfunction()
