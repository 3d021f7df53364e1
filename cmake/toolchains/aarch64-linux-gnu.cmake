# Cross build for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu; the
# test programs run under qemu-user (Debian's qemu-user). Used by the aarch64
# test configuration of tools/dev.sh:
#
#   cmake -S . -B build/aarch64 -G Ninja \
#     --toolchain cmake/toolchains/aarch64-linux-gnu.cmake \
#     -DFIXMATH_LUTGEN=<lutgen built for the build machine>
#
# Such a build holds only the simulation layers (PROJECT_SIMULATION_ONLY is
# on by default when cross compiling).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Target headers and libraries come from the cross toolchain's tree only;
# programs run during the build (pkg-config, the table generator) are the
# build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not hand out the build machine's x86-64 libraries: look only
# where target (arm64) and architecture-independent .pc files live.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/aarch64-linux-gnu/lib/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The dynamic loader, libc and libstdc++ of the target live under the cross
# toolchain's tree; binfmt is not relied on, every target program runs through
# qemu-aarch64 explicitly (ctest, gtest_discover_tests).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/usr/aarch64-linux-gnu)

# Libraries the simulation layers use, with no arm64 build installed:
# nlohmann-json is header-only and architecture-independent; spdlog and fmt are
# used in their header-only forms from the (architecture-independent) headers
# of the build machine's libspdlog-dev and libfmt-dev.
set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json)
set(spdlog_DIR ${CMAKE_CURRENT_LIST_DIR}/aarch64-packages/spdlog)
