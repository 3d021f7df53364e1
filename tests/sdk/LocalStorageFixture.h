#pragma once
// A data folder and an assets folder of their own for store tests, and a
// second connection to a store's file that reads its rows directly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/Application.h"
#include "engine/RuntimeFixture.h"
#include "sdk/sqlite/SqliteDatabase.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace SdkTest {

using Rows = std::map<std::string, std::string>;

class LocalStorageFixture : public ::testing::Test {
 public:
  LocalStorageFixture() : assets_(home_.Path() / "assets"), previousAssets_(Engine::Application::AssetsPath()) {
    std::filesystem::create_directories(assets_);
    Engine::Application::SetAssetsPath(assets_);
  }
  ~LocalStorageFixture() override { Engine::Application::SetAssetsPath(previousAssets_); }

  std::filesystem::path StorePath(const std::string& name) const { return Engine::Application::DataPath() / name; }

  // Every row of the store's file, read by a connection of its own.
  static Rows FileRows(const std::filesystem::path& file) {
    Lib::SqliteDatabase db(file);
    Lib::SqliteStatement all(db, "SELECT key, value FROM LSKeyValue");
    Rows rows;
    for (auto& row : all.QueryRows()) rows[row[0]] = row[1];
    return rows;
  }
  static std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  EngineTest::TemporaryDataHome home_;
  std::filesystem::path assets_;
  std::filesystem::path previousAssets_;
};

}  // namespace SdkTest
