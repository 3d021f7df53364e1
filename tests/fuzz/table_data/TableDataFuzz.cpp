// A set-up record ("init_table" or "restore" data): any bytes that are JSON
// are read without a crash or an exception; an accepted record has a finite
// remain time, restores only balls of its rows, and its pending strike
// writes and reads back to the same bits.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "tableplay/messages/TableData.h"

using Engine::Json;
using Orvane::PoolControl::TableData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::MakeDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json json;
  std::string error;
  if (!Engine::JsonUtility::Parse(text, json, error)) return 0;
  TableData record;
  if (!TableData::TryRead(json, record, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(std::isfinite(record.remain_time));
  if (record.restoreTableData) {
    std::set<int64_t> ids;
    for (const TableData::BallRow& row : record.restoreTableData->balls) {
      FUZZ_CHECK(row.size() == 4 || row.size() == 5);
      ids.insert(row[3]);
    }
    for (const auto& [id, position] : record.restoreTableData->ballsPosition) FUZZ_CHECK(ids.count(id) == 1);
  }
  if (record.strikeData) {
    TableData::StrikeData again;
    FUZZ_CHECK(TableData::StrikeData::TryRead(record.strikeData->ToBody("0"), again, error));
    FUZZ_CHECK(again.cueBallPos == record.strikeData->cueBallPos);
    FUZZ_CHECK(again.impulse == record.strikeData->impulse);
  }
  return 0;
}
