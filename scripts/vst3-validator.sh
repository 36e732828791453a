# Shared by scripts/test and scripts/cross (sourced, not run): Steinberg's
# conformance checks (bus arrangements, state transitions, processing in every
# format and precision, automation, parameter conventions) on a built bundle,
# with the extensive ones (-e), in a throw-away home folder so the preset
# library it makes stays out of the real one. Prints each failed check with
# what the validator said about it.
#
#   run_vst3_validator BUNDLE LOG VALIDATOR [ARGUMENTS...]
# VALIDATOR may be an emulator's command followed by the validator it runs.
# Needs a function with_display that runs its arguments with a display.
run_vst3_validator() {
    local bundle="$1" log="$2" home status=0
    shift 2
    home="$(mktemp -d)"
    HOME="$home" with_display "$@" -e "$bundle" >"$log" 2>&1 || status=$?
    rm -rf "$home"
    if [ "$status" -ne 0 ] || ! grep -q '^Result: .* 0 tests failed' "$log"; then
        awk '/^\[/ && !/^\[(Succeeded|XXXXXXX Failed)\]$/ { check = "" }
             { check = check $0 "\n" }
             /^\[XXXXXXX Failed\]$/ { printf "%s", check }
             /^(Invalid Module|Error)/ { print }' "$log"
        grep '^Result:' "$log" || true
        echo "the VST3 validator failed on $bundle (full output: $log)" >&2
        return 1
    fi
    grep '^Result:' "$log" | sed 's/^/  vst3 validator: /'
}
