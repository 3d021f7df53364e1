// A received table check: any bytes that are JSON are read without a crash
// or an exception; an accepted check writes a body that reads back to the
// same body.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "tableplay/messages/TableCheckMessage.h"

using Engine::Json;
using Orvane::PoolControl::TableCheck;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::MakeDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json json;
  std::string error;
  if (!Engine::JsonUtility::Parse(text, json, error)) return 0;
  TableCheck check;
  if (!TableCheck::TryRead(json, check, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const Json body = check.GetParse();
  TableCheck again;
  FUZZ_CHECK(TableCheck::TryRead(body, again, error));
  FUZZ_CHECK(again.GetParse() == body);
  return 0;
}
