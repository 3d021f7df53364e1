// The golden file of the computer-player matches: any bytes give matches or
// a refusal naming the line, never an exception; accepted matches write out
// and read back the same.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzTempFile.h"
#include "MatchGolden.h"

namespace {

std::filesystem::path file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  file = FuzzSupport::MakeTempFile("ai_match_hashes.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<MatchRunner::GoldenMatch> matches;
  std::string error;
  if (!MatchRunner::ParseMatchGolden(text, "golden", matches, error)) {
    FUZZ_CHECK(!error.empty() && error.size() < 300);
    FUZZ_CHECK(matches.empty());
    return 0;
  }
  FUZZ_CHECK(MatchRunner::WriteMatchGolden(file, matches, error));
  std::vector<MatchRunner::GoldenMatch> back;
  FUZZ_CHECK(MatchRunner::ReadMatchGolden(file, back, error));
  FUZZ_CHECK(back == matches);
  return 0;
}
