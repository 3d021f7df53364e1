// The golden file of the determinism shots: any bytes give shots or a
// refusal naming the line, never an exception or an allocation of a count
// read from the text; accepted shots write out and read back the same.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzTempFile.h"
#include "GoldenFile.h"

namespace {

std::filesystem::path file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  file = FuzzSupport::MakeTempFile("shot_hashes.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ShotRunner::GoldenShot> shots;
  std::string error;
  if (!ShotRunner::ParseGolden(text, shots, error)) {
    FUZZ_CHECK(!error.empty() && error.size() < 200);
    FUZZ_CHECK(shots.empty());
    return 0;
  }
  FUZZ_CHECK(ShotRunner::WriteGolden(file, shots, error));
  std::vector<ShotRunner::GoldenShot> back;
  FUZZ_CHECK(ShotRunner::ReadGolden(file, back, error));
  FUZZ_CHECK(back.size() == shots.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    FUZZ_CHECK(back[i].name == shots[i].name);
    FUZZ_CHECK(back[i].hashes == shots[i].hashes);
  }
  return 0;
}
