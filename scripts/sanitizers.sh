# Shared by scripts/test and scripts/fuzz (sourced, not run): the sanitized
# builds, the sanitizers' run-time options and one fuzzer run.
# Needs repo_root and fuzz_dir set and scripts/build-settings.sh sourced by the
# sourcing script.

# Each fuzzer's name as a program and as a folder under tests/fuzz/.
fuzzer_kinds=(state preset audio)
declare -A fuzzer_programs=([state]=plinket_fuzz_state [preset]=plinket_fuzz_preset_file [audio]=plinket_fuzz_audio)

# The framework's graphics and GUI code is never reached by a fuzzer and is
# the slowest to compile with the checks; it stays instrumented in the
# ThreadSanitizer build, where the editor's threads run through it.
fuzz_sanitizers="address,undefined,fuzzer-no-link"
fuzz_uninstrumented_modules="juce_graphics;juce_gui_basics;juce_gui_extra"

# Only the code the sanitized tests exercise is built: the plug-in's shared
# code and the named programs, never the VST3 bundle, tools or benchmarks; and
# at -O1, as the sanitizers recommend, which also compiles the framework faster.
sanitized_build() {
    local dir="$1" sanitizer="$2" uninstrumented="$3"
    shift 3
    cmake -S "$repo_root" -B "$dir" -DPLINKET_JUCE_DIR="$cache_root/juce-8.0.6" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Sanitize \
        -DCMAKE_C_FLAGS_SANITIZE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only -DNDEBUG" \
        -DPLINKET_SANITIZER="$sanitizer" -DPLINKET_UNINSTRUMENTED_MODULES="$uninstrumented" \
        -DPLINKET_BUILD_TOOLS=OFF -DPLINKET_BUILD_BENCHMARKS=OFF >/dev/null
    # The line tables that the sanitizers' reports read would make ccache key
    # every object by its checkout's folder; without that, a fresh checkout
    # reuses another's objects, and a report may name that checkout's folder.
    CCACHE_NOHASHDIR=true cmake --build "$dir" -j"$(nproc)" --target "$@"
}

fuzz_build() {
    local programs=()
    for kind in "${fuzzer_kinds[@]}"; do programs+=("${fuzzer_programs[$kind]}"); done
    sanitized_build "$fuzz_dir" "$fuzz_sanitizers" "$fuzz_uninstrumented_modules" "$@" "${programs[@]}"
}

# Any undefined behaviour stops the program, as a memory error does; leaks are
# reported when a test program or a fuzzing run ends.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$repo_root/tests/fuzz/ubsan.supp"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$repo_root/tests/fuzz/lsan.supp:print_suppressions=0"

# Runs one fuzzer on a working copy of its seeds and of the corpus a long
# campaign left, so what it learns stays out of the repository. A crash input
# is kept under build-fuzz/crashes/; copy it into tests/fuzz/regressions/<kind>/
# once the fault is mended. The remaining arguments go to libFuzzer.
run_fuzzer() {
    local kind="$1"
    shift
    local program="${fuzzer_programs[$kind]}" fuzz_root="$repo_root/tests/fuzz"
    local corpus="$fuzz_dir/corpus/$kind" crashes="$fuzz_dir/crashes/$kind" log="$fuzz_dir/fuzz-$kind.log"
    mkdir -p "$corpus" "$crashes"
    cp -n "$fuzz_root/corpus/$kind"/* "$corpus"/
    if [ -d "$fuzz_root/campaign/$kind" ]; then cp -n "$fuzz_root/campaign/$kind"/* "$corpus"/; fi
    local dictionary=()
    if [ "$kind" != audio ]; then dictionary=(-dict="$fuzz_root/plinket.dict"); fi
    if ! "$fuzz_dir/tests/$program" -timeout=20 -rss_limit_mb=4096 -max_len=16384 -print_final_stats=1 \
        "${dictionary[@]}" -artifact_prefix="$crashes/" "$@" "$corpus" "$fuzz_root/regressions/$kind" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "fuzz: the $kind fuzzer broke a promise; its input is in $crashes" >&2
        return 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added)' "$log" |
        sed 's/^/  /'
}
