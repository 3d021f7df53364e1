#pragma once
// FUZZ_CHECK(condition): a property a fuzz target holds for every input. A
// failure prints the condition and aborts, which libFuzzer reports as a
// finding and keeps the input of.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)
