#!/usr/bin/env bash
# Set-up, build, run and test on a Debian 12 machine.
#
#   bash tools/dev.sh run    install what is missing, build, run the game program (a
#                            Local match in a window; with no display the scripted
#                            match, its last frame in build/release/game/)
#   bash tools/dev.sh test   install what is missing, build every test
#                            configuration and run the whole suite in each
#
# TEST_CONFIGS selects test configurations (space separated) out of:
#   gcc-O2 gcc-O0 gcc-Release clang-O2 clang-O0 sanitize tsan aarch64 fuzz
# (tsan: ThreadSanitizer, building and running only the test programs
# labelled tsan: the engine core's, the SDK's and the local servers';
# aarch64: a cross build of the simulation layers, tested under qemu-aarch64;
# fuzz: the libFuzzer targets, each replaying its seed corpus and then
# fuzzing for a few seconds; tools/fuzz.sh runs them for long)
# e.g. TEST_CONFIGS=sanitize bash tools/dev.sh test
#
# The -O0, -O3 and both clang configurations build the simulation layers and
# their tests only (as aarch64 does): they are there to show that the table
# gives the same bits with either compiler at every optimisation level; the
# layers above it are built and tested by gcc-O2, sanitize and tsan, and the
# fuzz configuration compiles every library with clang too.
# The test builds carry no debug information but the sanitizer builds' line
# tables (PROJECT_DEBUG_INFO), and the sanitizer builds link the project's
# libraries as shared ones: statically, each of their few hundred test
# programs held its own instrumented copy of the libraries it uses, 5 to 9 GB
# in all. A configuration's build folder is removed once
# its tests pass when the disk has less than TEST_KEEP_FREE_GB (default 40)
# gigabytes free, so that one folder at a time fills a small disk;
# TEST_KEEP_BUILDS=1 keeps every folder, TEST_KEEP_BUILDS=0 removes every one.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 4)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=() pkg
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done < tools/packages.txt
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# configure_and_build <dir> <c compiler> <c++ compiler> <build type> [cmake args...]
# The test configurations treat warnings as errors (the option is off in a
# plain build, so a user's compiler never fails on a warning of its own).
configure_and_build() {
  local dir=$1 cc=$2 cxx=$3 type=$4; shift 4
  local werror=()
  [ "${BUILD_WERROR:-0}" = 1 ] && werror=(-DPROJECT_WARNINGS_AS_ERRORS=ON)
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE="$type" "${werror[@]}" "$@"
  cmake --build "$dir" -j "$jobs"
}

# The aarch64 configuration: the simulation layers cross-built for 64-bit Arm
# (cmake/toolchains/aarch64-linux-gnu.cmake). The table generator runs on
# this machine, so its host build (build/host-tools, that one target) comes
# first.
configure_and_build_aarch64() {
  cmake -S . -B build/host-tools -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_BUILD_TYPE=Release -DPROJECT_SIMULATION_ONLY=ON -DPROJECT_BUILD_TESTS=OFF -DPROJECT_BUILD_BENCH=OFF
  cmake --build build/host-tools -j "$jobs" --target lutgen
  cmake -S . -B build/aarch64 -G Ninja --toolchain "$root/cmake/toolchains/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECT_SIMULATION_ONLY=ON -DPROJECT_WARNINGS_AS_ERRORS=ON \
    -DPROJECT_DEBUG_INFO=none -DFIXMATH_LUTGEN="$root/build/host-tools/tools/lutgen"
  cmake --build build/aarch64 -j "$jobs"
}

# The sanitizer builds compile at -O1, the level the sanitizers are made for:
# their instrumentation and reports are the same as at -O2, and -O2 takes
# gcc about 40 % longer on them (the -O2 code is tested by gcc-O2). Both are
# RelWithDebInfo builds, so these flags take the place of that type's -O2.
sanitizer_flags=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG"
  -DPROJECT_DEBUG_INFO=lines -DBUILD_SHARED_LIBS=ON -DPROJECT_BUILD_BENCH=OFF)

# The ThreadSanitizer configuration: the test programs labelled tsan
# (tests/CMakeLists.txt lists them in build/tsan/tsan_test_targets.txt) and
# what they need, nothing else, then those tests alone.
configure_and_build_tsan() {
  local werror=()
  [ "${BUILD_WERROR:-0}" = 1 ] && werror=(-DPROJECT_WARNINGS_AS_ERRORS=ON)
  cmake -S . -B build/tsan -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitizer_flags[@]}" -DPROJECT_TSAN=ON "${werror[@]}"
  local targets
  mapfile -t targets < <(grep -v '^$' build/tsan/tsan_test_targets.txt)
  cmake --build build/tsan -j "$jobs" --target "${targets[@]}"
}

# Tests the aarch64 configuration cannot run: a death test in the
# "threadsafe" style re-executes its own program, which fails under
# qemu-aarch64 without a binfmt registration (the kernel cannot exec an arm64
# binary). These run in every native configuration.
aarch64_excluded='^ClickLogStartUpTest\.'

# The free space, in whole gigabytes, of the disk holding the build folders.
free_gb() {
  df -P -k "$root/build" | awk 'NR == 2 { print int($4 / 1048576) }'
}

# remove_build_after <config> <folder...>: drop a passed configuration's
# build folders when the disk is short (see TEST_KEEP_BUILDS above).
remove_build_after() {
  local name=$1; shift
  local keep=${TEST_KEEP_BUILDS:-} free
  free=$(free_gb)
  if [ "$keep" = 1 ]; then return 0; fi
  if [ "$keep" = 0 ] || [ "$free" -lt "${TEST_KEEP_FREE_GB:-40}" ]; then
    echo "== [$name] removing $* ($free GB free)"
    rm -rf "$@"
  fi
}

run_tests_in() {
  local name=$1 dir=$2; shift 2
  echo "== [$name] running tests"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 1200 "$@"
}

cmd_run() {
  install_missing
  configure_and_build build/release gcc g++ RelWithDebInfo -DPROJECT_BUILD_TESTS=OFF -DPROJECT_BUILD_BENCH=OFF
  # The game program (tools/game): a Local match for two players at this
  # device in a window; with no display (neither DISPLAY nor WAYLAND_DISPLAY
  # set) the scripted match on SDL's offscreen driver, which plays to game
  # over by injected pointer input and writes build/release/game/game-over.png.
  # Options go to the program (bash tools/dev.sh run --help lists them).
  # Its exit status is the command's: 1 for a run that could not end as
  # asked (the end of the engine log follows), 2 for a bad command line.
  local status=0 log=${XDG_DATA_HOME:-$HOME/.local/share}/OrvanePool/engine.log
  mkdir -p build/release/game
  (cd build/release/game && ../tools/game "$@") || status=$?
  if [ "$status" -eq 1 ] && [ -f "$log" ]; then
    echo "== the end of $log:" >&2
    tail -n 20 "$log" >&2
  fi
  exit "$status"
}

cmd_test() {
  install_missing
  export BUILD_WERROR=1
  local configs=${TEST_CONFIGS:-"gcc-O2 gcc-O0 gcc-Release clang-O2 clang-O0 sanitize tsan aarch64 fuzz"} c
  local nodebug=-DPROJECT_DEBUG_INFO=none simonly=-DPROJECT_SIMULATION_ONLY=ON
  local started=$SECONDS
  mkdir -p build
  for c in $configs; do
    echo "== [$c] configuring and building"
    case $c in
      gcc-O2)   configure_and_build build/gcc-O2   gcc   g++     RelWithDebInfo $nodebug ;;
      gcc-O0)   configure_and_build build/gcc-O0   gcc   g++     Debug $nodebug $simonly ;;
      # -O3, the optimisation level a user's plain Release build ships with
      gcc-Release) configure_and_build build/gcc-Release gcc g++  Release $nodebug $simonly ;;
      clang-O2) configure_and_build build/clang-O2 clang clang++ RelWithDebInfo $nodebug $simonly ;;
      clang-O0) configure_and_build build/clang-O0 clang clang++ Debug $nodebug $simonly ;;
      sanitize) configure_and_build build/sanitize gcc   g++     RelWithDebInfo "${sanitizer_flags[@]}" \
                  -DPROJECT_SANITIZE=ON ;;
      tsan)     configure_and_build_tsan ;;
      aarch64)  configure_and_build_aarch64 ;;
      fuzz)     configure_and_build build/fuzz clang clang++ RelWithDebInfo -DPROJECT_DEBUG_INFO=lines \
                  -DPROJECT_FUZZ=ON -DPROJECT_BUILD_TESTS=OFF -DPROJECT_BUILD_BENCH=OFF ;;
      *) echo "unknown test configuration: $c" >&2; exit 2 ;;
    esac
    if [ "$c" = sanitize ]; then
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests_in "$c" "build/$c"
    elif [ "$c" = tsan ]; then
      TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$root/tools/tsan-suppressions.txt" \
        run_tests_in "$c" "build/$c" -L tsan
    elif [ "$c" = fuzz ]; then
      run_tests_in "$c" "build/$c"
      echo "== [$c] a short run of every fuzz target"
      bash tools/fuzz.sh --build "build/$c" --short --time 5
    elif [ "$c" = aarch64 ]; then
      echo "== [$c] left out under qemu (they re-execute the test program): $aarch64_excluded"
      run_tests_in "$c" "build/$c" -E "$aarch64_excluded"
    else
      run_tests_in "$c" "build/$c"
    fi
    echo "== [$c] passed ($((SECONDS - started)) s since the start)"
    if [ "$c" = aarch64 ]; then
      remove_build_after "$c" build/aarch64 build/host-tools
    else
      remove_build_after "$c" "build/$c"
    fi
  done
  echo "== all test configurations passed: $configs ($((SECONDS - started)) s)"
}

case ${1:-} in
  run)  shift; cmd_run "$@" ;;
  test) cmd_test ;;
  *) echo "usage: bash tools/dev.sh run|test" >&2; exit 2 ;;
esac
