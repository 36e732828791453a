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
