# Compiler settings shared by every target of the project.
#
# The table simulation must give the same bits on every device, so the
# floating-point steps it does take (conversions, square root, the
# exponential) must never be contracted into fused multiply-adds, never be
# reassociated, and on x86-64 must run in SSE2 registers rather than on the
# x87 stack.

add_library(project_options INTERFACE)
add_library(project::options ALIAS project_options)

target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_options(project_options INTERFACE
  -ffp-contract=off
  -fno-fast-math
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wno-unused-parameter)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  target_compile_options(project_options INTERFACE -msse2 -mfpmath=sse)
endif()

# How much debug information the project's own code carries, over what the
# build type gives: "" (the build type's), "lines" (-g1: line tables, enough
# for the sanitizers' and a debugger's stack traces) or "none" (-g0). Full
# debug information is nine tenths of a build folder (about 9 GB of the 10 of
# a full -O2 build); the test command, which builds nine configurations,
# keeps line tables in the sanitizer builds and none elsewhere.
set(PROJECT_DEBUG_INFO "" CACHE STRING "Debug information: \"\" (the build type's), lines or none")
set_property(CACHE PROJECT_DEBUG_INFO PROPERTY STRINGS "" lines none)
if(PROJECT_DEBUG_INFO STREQUAL "lines")
  target_compile_options(project_options INTERFACE -g1)
elseif(PROJECT_DEBUG_INFO STREQUAL "none")
  target_compile_options(project_options INTERFACE -g0)
elseif(NOT PROJECT_DEBUG_INFO STREQUAL "")
  message(FATAL_ERROR "PROJECT_DEBUG_INFO must be empty, lines or none (not ${PROJECT_DEBUG_INFO})")
endif()

if(PROJECT_WARNINGS_AS_ERRORS)
  target_compile_options(project_options INTERFACE -Werror)
endif()

# g++ 12 at -O3 inlines `"literal" + std::string&&` into a memcpy it believes
# may overlap itself and warns with -Wrestrict (a known false
# positive of that compiler: the two buffers are distinct). The warning says
# nothing about our code, so it is switched off for g++ 12 alone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(project_options INTERFACE -Wno-restrict)
endif()

# Address and undefined-behaviour sanitizers. Signed overflow is reported and
# treated as an error: the fixed-point arithmetic wraps on purpose, and does so
# in unsigned arithmetic, so any report here is a real fault.
if(PROJECT_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(project_options INTERFACE ${_san})
  target_link_options(project_options INTERFACE ${_san})
endif()

# ThreadSanitizer, for the code that runs on several threads (the SDK's
# dispatcher and transports, the local servers, the engine log). It cannot be
# combined with AddressSanitizer. Every report fails the test that made it.
if(PROJECT_TSAN)
  if(PROJECT_SANITIZE)
    message(FATAL_ERROR "PROJECT_TSAN and PROJECT_SANITIZE cannot be combined")
  endif()
  set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(project_options INTERFACE ${_tsan})
  target_link_options(project_options INTERFACE ${_tsan})
endif()

# On instrumented code g++'s -Wmaybe-uninitialized reports values that are
# set on every path (an empty std::optional<std::string> moved into a call,
# at the sanitizer builds' -O1); the builds without sanitizers keep the
# warning, so it is switched off for the sanitized g++ builds alone.
if((PROJECT_SANITIZE OR PROJECT_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(project_options INTERFACE -Wno-maybe-uninitialized)
endif()

# The fuzz build (clang only): every target is compiled with the coverage
# hooks of libFuzzer and with the address and undefined-behaviour sanitizers,
# and the fuzz targets of tests/fuzz link libFuzzer's driver. clang 14 cannot
# build the function-type check into code with these hooks ("Cannot represent
# a difference across sections"), so that one check is left out.
if(PROJECT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PROJECT_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  set(_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
  target_compile_options(project_options INTERFACE ${_fuzz})
  target_link_options(project_options INTERFACE -fsanitize=address,undefined -fno-sanitize=function)
endif()
