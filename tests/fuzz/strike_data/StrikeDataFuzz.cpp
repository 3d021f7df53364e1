// A received strike: any bytes that are JSON are read without a crash or an
// exception; an accepted strike has finite numbers, its fixed-point values
// are the ones a second reading of its own text gives (what the sender
// plays is what the receiver reads), and its body writes and reads back to
// the same bits.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "tableplay/messages/StrikeText.h"
#include "tableplay/messages/TableData.h"

using Engine::Json;
using Orvane::PoolControl::StrikeText;
using StrikeData = Orvane::PoolControl::TableData::StrikeData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::MakeDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json json;
  std::string error;
  if (!Engine::JsonUtility::Parse(text, json, error)) return 0;
  StrikeData strike;
  if (!StrikeData::TryRead(json, strike, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const float v : strike.aimDirection) FUZZ_CHECK(std::isfinite(v));
  for (const float v : strike.sidingPoint) FUZZ_CHECK(std::isfinite(v));
  FUZZ_CHECK(std::isfinite(strike.depressed) && std::isfinite(strike.powerPerc) && std::isfinite(strike.timing));
  FUZZ_CHECK(StrikeText::RoundTrip(strike.impulse) == strike.impulse);
  FUZZ_CHECK(StrikeText::RoundTrip(strike.cueBallPos) == strike.cueBallPos);
  StrikeData again;
  FUZZ_CHECK(StrikeData::TryRead(strike.ToBody("20"), again, error));
  FUZZ_CHECK(again.impulse == strike.impulse && again.cueBallPos == strike.cueBallPos);
  FUZZ_CHECK(again.aimDirection == strike.aimDirection && again.sidingPoint == strike.sidingPoint);
  FUZZ_CHECK(again.depressed == strike.depressed && again.powerPerc == strike.powerPerc &&
             again.timing == strike.timing);
  return 0;
}
