# The factory presets in Plinket.lv2 as LV2 presets, written from the factory
# bank by plinket-lv2-presets each time the bundle is built (in a cross build,
# under the emulator). Its build leaves out the rest of the tools.
function(plinket_add_lv2_presets wrapper_target bundle)
    add_executable(plinket-lv2-presets
        "${PROJECT_SOURCE_DIR}/tools/lv2-presets/LV2Presets.cpp"
        "${PROJECT_SOURCE_DIR}/src/presets/FactoryPresetBank.cpp")
    target_include_directories(plinket-lv2-presets PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(plinket-lv2-presets PRIVATE plinket_framework)
    add_dependencies(${wrapper_target} plinket-lv2-presets)
    # After the framework's own step, which writes the manifest afresh. Named
    # as a target, the generator runs under CMAKE_CROSSCOMPILING_EMULATOR in a
    # cross build, as the framework's manifest helpers do.
    add_custom_command(TARGET ${wrapper_target} POST_BUILD
        COMMAND plinket-lv2-presets "${bundle}" "${PLINKET_LV2_URI}"
        VERBATIM)
endfunction()
