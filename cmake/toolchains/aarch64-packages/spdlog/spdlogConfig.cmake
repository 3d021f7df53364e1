# spdlog::spdlog for the aarch64 cross build: spdlog (header-only when
# SPDLOG_COMPILED_LIB is not defined) with its external fmt (header-only with
# FMT_HEADER_ONLY), from /usr/include, which the Debian cross compiler searches
# after its own headers. Debian installs these headers once for every
# architecture (a Multi-Arch: same package's shared files are byte-identical
# across architectures), so they serve the arm64 target as they are and no
# arm64 library is needed.
#
# Only the translation units that include spdlog compile its implementation;
# keep spdlog behind a private interface (as engine/Log.h does).

if(NOT EXISTS /usr/include/spdlog/spdlog.h OR NOT EXISTS /usr/include/fmt/format-inl.h)
  set(spdlog_FOUND FALSE)
  set(spdlog_NOT_FOUND_MESSAGE
    "spdlog and fmt headers not found in /usr/include (install libspdlog-dev and libfmt-dev)")
  return()
endif()

include(CMakeFindDependencyMacro)
find_dependency(Threads)

if(NOT TARGET spdlog::spdlog)
  add_library(spdlog::spdlog INTERFACE IMPORTED)
  set_target_properties(spdlog::spdlog PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY=1"
    INTERFACE_LINK_LIBRARIES Threads::Threads)
endif()
