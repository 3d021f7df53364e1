// A store file of any bytes: opening it either fails with a SQLite error (a
// file that is not a database left as it was), or gives a store whose value
// then goes through a flush and a reopen unchanged, when SQLite finds the
// file sound; a flush the file refuses keeps the value pending and readable.
// Nothing crashes or leaks, whatever the damage.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "engine/Application.h"
#include "sdk/LocalStorage.h"
#include "sdk/sqlite/SqliteDatabase.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace {

std::filesystem::path file;

std::string ReadAll() {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether SQLite finds the file a sound database (PRAGMA quick_check). On a
// damaged file that SQLite does not notice at every read, a value written
// may read back otherwise; the store must then only fail cleanly.
bool Sound() {
  try {
    Lib::SqliteDatabase db(file);
    Lib::SqliteStatement check(db, "PRAGMA quick_check");
    return check.QueryText() == "ok";
  } catch (const Lib::SqliteError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path home = FuzzSupport::MakeDataHome();
  Engine::Application::SetAssetsPath(home / "no-assets");
  file = Engine::Application::DataPath() / "fuzz.data";
  std::filesystem::create_directories(file.parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* side : {"-journal", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const bool sound = Sound();
  const std::string key = "fuzz key " + bytes.substr(0, size / 2);
  const std::string value = bytes.substr(size / 2);
  std::unique_ptr<Lib::LocalStorage> store;
  try {
    store = std::make_unique<Lib::LocalStorage>("fuzz.data");
  } catch (const Lib::SqliteError& e) {
    // Refused at open; a file that is not a database is left as it was.
    if (e.Code() == SQLITE_NOTADB) FUZZ_CHECK(ReadAll() == bytes);
    return 0;
  }
  store->SetString(key, value);
  try {
    store->Flush();
  } catch (const Lib::SqliteError&) {
    // A file whose table refuses the write (a trigger, a constraint, damage):
    // the entry stays pending and readable.
    FUZZ_CHECK(store->PendingCount() == 1);
    FUZZ_CHECK(store->GetString(key) == value);
    store.reset();
    return 0;
  }
  FUZZ_CHECK(store->PendingCount() == 0);
  store.reset();
  try {
    Lib::LocalStorage reopened("fuzz.data");
    const std::string read = reopened.GetString(key);
    if (sound) FUZZ_CHECK(read == value);
  } catch (const Lib::SqliteError&) {
    // A damaged file may fail on a read of a page the write did not touch.
  }
  return 0;
}
