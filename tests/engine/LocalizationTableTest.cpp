// The localisation table: lookups, missing keys, malformed files, and the
// game's own language files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/LocalizationTable.h"
#include "engine/RuntimeFixture.h"
#include "fixedmath/Exceptions.h"

namespace {

using Engine::LocalizationTable;

class LocalizationTableTest : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of its
  // statement, so the file is complete when the path is returned.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path file = home_.Path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // The current table is shared by the whole process; an empty one is put back so that later tests
  // don't see this test's texts.
  void TearDown() override { LocalizationTable::SetCurrent(LocalizationTable()); }

  EngineTest::TemporaryDataHome home_;
};

// The second text is not ASCII, so the check also covers that its UTF-8 bytes come through the
// file and the parser unchanged.
TEST_F(LocalizationTableTest, AKeyGivesItsText) {
  const LocalizationTable table =
      LocalizationTable::Load(Write("English.json", R"({"Greeting": "Hello", "Farewell": "再見"})"));
  EXPECT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.Text("Greeting"), "Hello");
  EXPECT_EQ(table.Text("Farewell"), "再見");
}

// The warning is given once per key, not once per lookup: 'Stage_Title_12' is asked for twice and
// logged once, and 'Other' still gets its own warning.
TEST_F(LocalizationTableTest, AMissingKeyGivesTheKeyAndOneWarning) {
  EngineTest::LogCapture log;
  const LocalizationTable table = LocalizationTable::Parse(R"({"Greeting": "Hello"})", "inline");
  EXPECT_EQ(table.Text("Stage_Title_12"), "Stage_Title_12");
  EXPECT_EQ(table.Text("Stage_Title_12"), "Stage_Title_12");
  EXPECT_EQ(table.Text("Other"), "Other");
  EXPECT_EQ(log.Count("Missing localisation key 'Stage_Title_12'"), 1);
  EXPECT_EQ(log.Count("Missing localisation key 'Other'"), 1);
  EXPECT_EQ(table.Text("Greeting"), "Hello");
}

TEST_F(LocalizationTableTest, AMalformedFileIsAnErrorNamingItAndMakesNoTable) {
  struct Case {
    const char* name;
    const char* text;  // null: no such file
    const char* fault;
  };
  // In number.json the bad value stands between two good ones, so a loader that kept the entries
  // read so far would be caught.
  const Case cases[] = {
      {"broken.json", R"({"A": "a", "B": )", "parse error"},
      {"array.json", R"(["A", "a"])", "it is not an object of keys and texts"},
      {"number.json", R"({"A": "a", "B": 2, "C": "c"})", "the value of 'B' is not a text"},
      {"nested.json", R"({"A": {"B": "b"}})", "the value of 'A' is not a text"},
      {"empty.json", "", "parse error"},
      {"absent.json", nullptr, "it cannot be read"},
  };
  // A known table is made current first, so that each failed load can be shown to leave it in
  // place.
  LocalizationTable::SetCurrent(LocalizationTable::Parse(R"({"Kept": "kept"})", "inline"));
  for (const Case& c : cases) {
    const std::filesystem::path file = c.text != nullptr ? Write(c.name, c.text) : home_.Path() / c.name;
    try {
      // Load runs before SetCurrent is entered, so when it throws the current table is not
      // touched. An exception of another type is not caught below and fails the test.
      LocalizationTable::SetCurrent(LocalizationTable::Load(file));
      ADD_FAILURE() << c.name << ": no error";
    } catch (const Orvane::FormatException& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Malformed localisation file '" + file.string() + "'"), std::string::npos) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
    EXPECT_EQ(LocalizationTable::Current().Size(), 1u) << c.name;
    EXPECT_EQ(LocalizationTable::Current().Text("Kept"), "kept") << c.name;
  }
}

// The keys the game looks up, and the placeholders each text must hold.
struct GameKey {
  std::string key;
  std::vector<const char*> placeholders;
};

// Ten keys are listed by hand and the loop adds a title and a content key for each number from 1
// to 11, which makes 32. A key newly used by the game has to be added here to be checked.
std::vector<GameKey> GameKeys() {
  std::vector<GameKey> keys = {
      {"Transition_Loading", {}},
      {"Tips_Content", {}},
      {"Retry_Content", {}},
      {"Fail_Content", {}},
      {"InGame_Record", {"NNN"}},
      {"InGame_BestRecord", {"NNN"}},
      {"Success_Content_1", {"NNN", "OOO"}},
      {"Success_Content_2", {"NNN", "OOO"}},
      {"Success_Content_3", {"NNN", "OOO"}},
      {"Stage_Title_11_Locked", {}},
  };
  // The chapters "1" to "10" and the endless run.
  for (int chapter = 1; chapter <= 11; ++chapter) {
    keys.push_back({"Stage_Title_" + std::to_string(chapter), {}});
    keys.push_back({"Stage_Content_" + std::to_string(chapter), {}});
  }
  return keys;
}

TEST_F(LocalizationTableTest, TheGamesLanguagesHoldEveryKeyItUses) {
  const char* languages[] = {"English", "ChineseTraditional"};
  const LocalizationTable english =
      LocalizationTable::Load(LocalizationTable::LanguageFile(ASSETS_DIR, "English"));
  for (const char* language : languages) {
    const LocalizationTable table = LocalizationTable::Load(LocalizationTable::LanguageFile(ASSETS_DIR, language));
    // Equal sizes together with the loop below mean the same set of keys: the loop finds missing
    // ones, the size finds extra ones.
    EXPECT_EQ(table.Size(), english.Size()) << language;
    for (const auto& [key, text] : english.Texts()) EXPECT_TRUE(table.Contains(key)) << language << " " << key;
    for (const GameKey& k : GameKeys()) {
      // Must be an ASSERT: Text() returns the key itself when it is missing, which is not empty
      // and would pass the next check.
      ASSERT_TRUE(table.Contains(k.key)) << language << " " << k.key;
      EXPECT_FALSE(table.Text(k.key).empty()) << language << " " << k.key;
      for (const char* p : k.placeholders) {
        EXPECT_NE(table.Text(k.key).find(p), std::string::npos) << language << " " << k.key << " " << p;
      }
    }
  }
}

}  // namespace
