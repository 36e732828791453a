# Builds Plinket for 64-bit ARM Linux on an x86_64 Debian machine with Debian's
# own cross compiler, against the arm64 packages scripts/setup --arm64 unpacks
# into a root of their own, and runs what the build and the tests need to run
# under Debian's user-mode emulator, pointed at that same root.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ...   (scripts/cross does this)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The same folder scripts/build-settings.sh names; read from the environment
# because CMake reads this file again, without the cache, for each check it
# compiles.
if(DEFINED ENV{PLINKET_CACHE})
    set(plinket_cache "$ENV{PLINKET_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(plinket_cache "$ENV{XDG_CACHE_HOME}/plinket")
else()
    set(plinket_cache "$ENV{HOME}/.cache/plinket")
endif()
set(PLINKET_ARM64_ROOT "${plinket_cache}/arm64-root")
if(NOT EXISTS "${PLINKET_ARM64_ROOT}/usr/include")
    message(FATAL_ERROR "No arm64 root at '${PLINKET_ARM64_ROOT}': run scripts/setup --arm64 first.")
endif()

set(CMAKE_SYSROOT "${PLINKET_ARM64_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${PLINKET_ARM64_ROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${PLINKET_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${PLINKET_ARM64_ROOT}/usr/share/pkgconfig")

# GCC fuses a multiplication and an addition into one instruction wherever the
# target has one (aarch64 always does, the x86_64 build never), rounding once
# where the source rounds twice; without it the aarch64 renders match the
# x86_64 ones but for the last bits of a few library functions.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# No binfmt registration is assumed: whatever runs an aarch64 program names the
# emulator, as ctest does with this.
find_program(PLINKET_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PLINKET_QEMU_AARCH64};-L;${PLINKET_ARM64_ROOT}")
