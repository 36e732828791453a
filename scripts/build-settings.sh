# Shared by scripts/build, scripts/test and scripts/fuzz (sourced, not run):
# where scripts/setup keeps what it fetched and built, and how build folders
# are made. Needs repo_root set by the sourcing script.

cache_root="${PLINKET_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plinket}"

# Lets checkouts in sibling folders share compiled objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$repo_root")}"

# Ninja starts compiling a program's files while the libraries it links are
# still being built, where Make finishes each library first and leaves a core
# idle. A new build folder takes it when it is installed; a folder keeps the
# generator it was made with.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
fi
