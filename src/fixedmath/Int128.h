#pragma once
// 128-bit integers for exact wide products and quotients in the fixed-point
// code. Both target compilers (g++ and clang++ on x86-64 and aarch64) have
// them; __extension__ keeps -Wpedantic quiet about the non-standard type.

namespace FixedMath {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

}  // namespace FixedMath
