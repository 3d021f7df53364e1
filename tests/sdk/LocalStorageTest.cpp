/*
 * Drives a key-value store against real SQLite files and checks both what GetString answers and
 * which rows the file holds when read past the store. Writes and deletes wait as pending entries
 * that reads see at once, Flush moves them to the file in one transaction, and destruction flushes
 * what is left. The parameterised suites prepare a file, act on a store and compare, while the
 * single tests cover failed flushes, two stores on one file and refused opens. Many inner blocks
 * are there only to destroy a store or close a connection before the next step touches the file.
 */
#include "sdk/LocalStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LocalStorageFixture.h"
#include "sdk/sqlite/SqliteDatabase.h"

namespace {

using Lib::LocalStorage;
using SdkTest::Rows;

// Adds nothing to the fixture, but gives the plain tests their suite name and the three
// parameterised classes a common base. The template cases' lambdas use assets_ and WriteBytes from
// outside the class, so both have to stay public in the fixture.
class LocalStorageTest : public SdkTest::LocalStorageFixture {};

// ---- the cache and the file --------------------------------------------------------

struct Operation {
  // Delete uses only the key, and Flush uses neither text, so the tables pass empty strings there.
  enum Kind { Set, Delete, Flush } kind;
  std::string key;
  std::string value;
};

struct CacheCase {
  const char* name;
  Rows before;  // the file's rows at the start
  std::vector<Operation> operations;
  std::map<std::string, std::string> reads;  // key -> what GetString gives at the end
  Rows after;                                // the file's rows after a last Flush
};

// GetString gives the same empty text for a missing key and for a stored empty value, so only the
// rows in "after" tell them apart: NeverWrittenKeyReadsEmpty ends with no row, EmptyValueIsAValue
// with the row ("a", ""). In DeleteAfterAFlushReadsEmptyAtOnceAndRemovesTheRow the file still
// holds a=1 when the first read is made, so the pending delete has to hide that row.
const CacheCase kCacheCases[] = {
    {"WrittenValueIsReadBeforeAnyFlush", {}, {{Operation::Set, "a", "1"}}, {{"a", "1"}}, {{"a", "1"}}},
    {"NeverWrittenKeyReadsEmpty", {}, {}, {{"none", ""}}, {}},
    {"TwoWritesBeforeAFlushLeaveTheLater", {}, {{Operation::Set, "a", "1"}, {Operation::Set, "a", "2"}},
     {{"a", "2"}}, {{"a", "2"}}},
    {"DeleteAfterAFlushReadsEmptyAtOnceAndRemovesTheRow", {},
     {{Operation::Set, "a", "1"}, {Operation::Flush, "", ""}, {Operation::Delete, "a", ""}}, {{"a", ""}}, {}},
    {"DeletingAKeyTheFileLacksIsHarmless", {{"b", "kept"}}, {{Operation::Delete, "a", ""}}, {{"a", ""}, {"b", "kept"}},
     {{"b", "kept"}}},
    {"WriteAfterDeleteWins", {{"a", "old"}}, {{Operation::Delete, "a", ""}, {Operation::Set, "a", "new"}},
     {{"a", "new"}}, {{"a", "new"}}},
    {"DeleteAfterWriteWins", {{"a", "old"}}, {{Operation::Set, "a", "new"}, {Operation::Delete, "a", ""}},
     {{"a", ""}}, {}},
    {"EmptyValueIsAValue", {}, {{Operation::Set, "a", ""}}, {{"a", ""}}, {{"a", ""}}},
    {"FileRowReadThroughTheStore", {{"a", "from file"}}, {}, {{"a", "from file"}}, {{"a", "from file"}}},
    {"TextsAreKeptByteForByte", {}, {{Operation::Set, "k'\"; DROP TABLE LSKeyValue;--", "\xE4\xB8\xAD\n\t"}},
     {{"k'\"; DROP TABLE LSKeyValue;--", "\xE4\xB8\xAD\n\t"}}, {{"k'\"; DROP TABLE LSKeyValue;--", "\xE4\xB8\xAD\n\t"}}},
};

class LocalStorageCacheTest : public LocalStorageTest, public ::testing::WithParamInterface<CacheCase> {};

// Runs the reads twice, once while the operations may still be pending and once when nothing is,
// so an answer may not change as entries turn into rows.
TEST_P(LocalStorageCacheTest, ReadsTheCacheThenTheFile) {
  const CacheCase& c = GetParam();
  {
    // The seeding store is destroyed at the end of this block and its flush writes the rows. The
    // store under test therefore meets them in the file and not in its own cache.
    LocalStorage seed("cache.data");
    for (const auto& [key, value] : c.before) seed.SetString(key, value);
  }
  LocalStorage store("cache.data");
  for (const Operation& op : c.operations) {
    if (op.kind == Operation::Set) store.SetString(op.key, op.value);
    if (op.kind == Operation::Delete) store.DeleteKey(op.key);
    if (op.kind == Operation::Flush) store.Flush();
  }
  for (const auto& [key, value] : c.reads) EXPECT_EQ(store.GetString(key), value) << key;
  store.Flush();
  EXPECT_EQ(store.PendingCount(), 0u);
  // Compares the complete set of rows, so a leftover or extra row fails the case as surely as a
  // missing one.
  EXPECT_EQ(FileRows(store.Path()), c.after);
  for (const auto& [key, value] : c.reads) EXPECT_EQ(store.GetString(key), value) << key << " after the flush";
}

// The case name becomes part of the test name. GoogleTest needs it to be unique within the suite
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cache, LocalStorageCacheTest, ::testing::ValuesIn(kCacheCases),
                         [](const ::testing::TestParamInfo<CacheCase>& p) { return std::string(p.param.name); });

TEST_F(LocalStorageTest, ValuesSurviveANewStoreObject) {
  {
    LocalStorage store("VersionState");
    store.SetString("installed", "True");
    store.SetString("versionState", "2");
  }  // destruction flushes
  LocalStorage again("VersionState");
  EXPECT_EQ(again.GetString("installed"), "True");
  EXPECT_EQ(again.GetString("versionState"), "2");
  EXPECT_EQ(again.Path(), StorePath("VersionState").string());
}

TEST_F(LocalStorageTest, TheFileHoldsOneTableOfTextKeysAndValues) {
  { LocalStorage store("shape.data"); }
  Lib::SqliteDatabase db(StorePath("shape.data"));
  Lib::SqliteStatement schema(db, "SELECT name, sql FROM sqlite_master");
  const auto rows = schema.QueryRows();
  // SQLite backs a TEXT primary key with an automatic index that has its own entry in
  // sqlite_master, so the count is a lower bound. The table's entry comes first because the table
  // is created before its index.
  ASSERT_GE(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "LSKeyValue");
  EXPECT_EQ(rows[0][1], "CREATE TABLE LSKeyValue (key TEXT PRIMARY KEY NOT NULL, value TEXT)");
}

// A flush is one transaction, and leaves the file as separate statements would.
TEST_F(LocalStorageTest, AFlushGivesTheRowsThatSeparateStatementsWould) {
  // Covers an insert, an overwrite, a delete of a seeded row and a delete of a row written in the
  // same batch. From c=3 the result is a=1 and b=22: b goes from 2 to 22, c is removed, and d is
  // set to 4 and then deleted.
  const std::vector<Operation> operations = {{Operation::Set, "a", "1"}, {Operation::Set, "b", "2"},
                                             {Operation::Delete, "c", ""}, {Operation::Set, "d", "4"},
                                             {Operation::Set, "b", "22"}, {Operation::Delete, "d", ""}};
  {
    LocalStorage seed("one.data");
    seed.SetString("c", "3");
  }
  // The copy is made once the seeding store is gone and its row is in the file, so both files
  // start with c=3.
  std::filesystem::copy_file(StorePath("one.data"), StorePath("two.data"));
  {
    LocalStorage store("one.data");
    for (const Operation& op : operations) {
      if (op.kind == Operation::Set) store.SetString(op.key, op.value);
      if (op.kind == Operation::Delete) store.DeleteKey(op.key);
    }
    store.Flush();
  }
  {
    // The second file gets the same operations through prepared statements. No transaction is
    // opened here, so each statement commits by itself.
    Lib::SqliteDatabase db(StorePath("two.data"));
    Lib::SqliteStatement upsert(db, "INSERT OR REPLACE INTO LSKeyValue (key, value) VALUES (?1, ?2)");
    Lib::SqliteStatement remove(db, "DELETE FROM LSKeyValue WHERE key = ?1");
    for (const Operation& op : operations) {
      if (op.kind == Operation::Set) upsert.Run({op.key, op.value});
      if (op.kind == Operation::Delete) remove.Run({op.key});
    }
  }
  EXPECT_EQ(FileRows(StorePath("one.data")), FileRows(StorePath("two.data")));
  // The comparison above would also pass if both routes went wrong in the same way, so the
  // expected rows are spelled out as well.
  EXPECT_EQ(FileRows(StorePath("one.data")), (Rows{{"a", "1"}, {"b", "22"}}));
}

// ---- a flush that fails ------------------------------------------------------------

TEST_F(LocalStorageTest, AFlushRefusedInTheMiddleRaisesAndKeepsEveryEntryPending) {
  {
    LocalStorage seed("refuse.data");
    seed.SetString("old", "was here");
    seed.SetString("a", "before");
  }
  const std::filesystem::path file = StorePath("refuse.data");
  {
    Lib::SqliteDatabase db(file);
    // RAISE(ABORT) undoes only the statement that hit the trigger and leaves an open transaction
    // open. Rows written earlier in the same flush disappear only if the flush rolls back, which
    // is what the unchanged file below depends on.
    db.Execute(
        "CREATE TRIGGER refuse_m BEFORE INSERT ON LSKeyValue WHEN NEW.key = 'm' "
        "BEGIN SELECT RAISE(ABORT, 'the key m is refused'); END");
  }
  // Taken after the trigger is created, since the trigger is itself stored in the file and changes
  // its bytes.
  const std::string bytesBefore = Bytes(file);
  const Rows rowsBefore = FileRows(file);

  LocalStorage store("refuse.data");
  store.SetString("a", "1");  // written before the refused key
  store.SetString("m", "2");
  store.SetString("z", "3");  // after it
  store.DeleteKey("old");
  try {
    store.Flush();
    FAIL() << "the flush succeeded";
  } catch (const Lib::SqliteError& e) {
    EXPECT_NE(std::string(e.what()).find("the key m is refused"), std::string::npos) << e.what();
  }
  // The four entries are the writes to a, m and z and the delete of old. Entries that had already
  // run before the refusal count too, because their effect was rolled back.
  EXPECT_EQ(store.PendingCount(), 4u);
  EXPECT_EQ(store.GetString("a"), "1");
  EXPECT_EQ(store.GetString("m"), "2");
  EXPECT_EQ(store.GetString("z"), "3");
  // The row is still in the file at this point, so the empty answer comes from the delete that is
  // still pending.
  EXPECT_EQ(store.GetString("old"), "");
  EXPECT_EQ(FileRows(file), rowsBefore);
  EXPECT_EQ(Bytes(file), bytesBefore) << "the file is unchanged";

  {
    Lib::SqliteDatabase db(file);
    db.Execute("DROP TRIGGER refuse_m");
  }
  // The same store retries with the entries it kept, without any new write. The delete is among
  // them, which is why old is missing from the rows below.
  store.Flush();
  EXPECT_EQ(store.PendingCount(), 0u);
  EXPECT_EQ(FileRows(file), (Rows{{"a", "1"}, {"m", "2"}, {"z", "3"}}));
}

TEST_F(LocalStorageTest, AFlushBlockedByAnotherConnectionsLockRaises) {
  { LocalStorage seed("locked.data"); }
  LocalStorage store("locked.data");
  store.SetString("a", "1");
  Lib::SqliteDatabase other(StorePath("locked.data"));
  // The lock is taken after the store has opened, so only the flush meets it. This same thread
  // holds it, so no amount of waiting inside Flush could clear it, and the call has to give up
  // with SQLITE_BUSY.
  other.Execute("BEGIN EXCLUSIVE");
  try {
    store.Flush();
    FAIL() << "the flush succeeded";
  } catch (const Lib::SqliteError& e) {
    EXPECT_EQ(e.Code(), SQLITE_BUSY) << e.what();
  }
  EXPECT_EQ(store.PendingCount(), 1u);
  EXPECT_EQ(store.GetString("a"), "1");
  other.Execute("ROLLBACK");
  store.Flush();
  EXPECT_EQ(FileRows(StorePath("locked.data")), (Rows{{"a", "1"}}));
}

TEST_F(LocalStorageTest, AFailedFlushAtDestructionIsLogged) {
  { LocalStorage seed("lost.data"); }
  Lib::SqliteDatabase other(StorePath("lost.data"));
  EngineTest::LogCapture log;
  // Held by pointer so that the store can be destroyed at an exact point, between BEGIN EXCLUSIVE
  // and ROLLBACK.
  auto store = std::make_unique<LocalStorage>("lost.data");
  store->SetString("a", "1");
  other.Execute("BEGIN EXCLUSIVE");
  store.reset();
  other.Execute("ROLLBACK");
  // The test goes on after reset, so the failed flush did not escape the destructor as an
  // exception. The log line, with its count of one entry, is the only sign of the loss.
  EXPECT_TRUE(log.Contains("[VelkDebug.Error] LocalStorage: 1 entries of")) << "the loss is not silent";
}

// ---- two stores on one file ----------------------------------------------------------

TEST_F(LocalStorageTest, TwoStoresOnOneFileUsedInTurnNeverFailEachOther) {
  LocalStorage first("shared.data");
  LocalStorage second("shared.data");
  for (int round = 0; round < 20; ++round) {
    const std::string r = std::to_string(round);
    first.SetString("first", r);
    // A pending write is visible only to the store that made it. In round 3 first holds "3"
    // unflushed, so second still reads the "2" flushed in round 2; in round 0 there is no earlier
    // value and it reads empty text.
    EXPECT_EQ(second.GetString("first"), round == 0 ? "" : std::to_string(round - 1));
    second.SetString("second", r);
    // At this moment second has a pending write of its own, so a pending entry must not hold a
    // lock on the file.
    ASSERT_NO_THROW(first.Flush()) << round;
    // Second read this key a few lines up and got the older value. It must see the new one now, so
    // a value once read from the file may not be served again from memory.
    EXPECT_EQ(second.GetString("first"), r);
    ASSERT_NO_THROW(second.Flush()) << round;
    EXPECT_EQ(first.GetString("second"), r);
  }
}

// ---- opening -----------------------------------------------------------------------------

TEST_F(LocalStorageTest, AFileThatIsNotADatabaseIsRefusedAtOpenAndLeftAsItWas) {
  const std::string text = "Notes kept by hand.\nNot a database at all.\n";
  WriteBytes(StorePath("notes.data"), text);
  try {
    // SQLite does not look at a file's content when it opens it, only when it first reads it. For
    // the error to come from the constructor, the constructor has to access the database.
    LocalStorage store("notes.data");
    FAIL() << "the store opened";
  } catch (const Lib::SqliteError& e) {
    EXPECT_EQ(e.Code(), SQLITE_NOTADB);
    EXPECT_NE(std::string(e.what()).find("is not a database"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Bytes(StorePath("notes.data")), text);
}

struct NameCase {
  const char* name;
  std::string store;
};

// The first three name no file at all and the last two contain a separator. Joined to a directory,
// "../outside.data" leads out of it, and with std::filesystem an absolute path replaces the
// directory altogether.
const NameCase kBadNames[] = {
    {"Empty", ""}, {"Dot", "."}, {"DotDot", ".."}, {"Slash", "../outside.data"}, {"Absolute", "/tmp/x.data"},
};

class LocalStorageNameTest : public LocalStorageTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LocalStorageNameTest, ANameThatIsNotAFileNameIsRefused) {
  // The refusal is std::invalid_argument and not SqliteError, so a bad name can be told apart from
  // a bad file.
  EXPECT_THROW(LocalStorage store(GetParam().store), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(BadNames, LocalStorageNameTest, ::testing::ValuesIn(kBadNames),
                         [](const ::testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

// ---- templates -----------------------------------------------------------------------------

struct TemplateCase {
  const char* name;
  std::function<void(LocalStorageTest&)> prepare;  // makes assets/<store> (or not)
  Rows rows;
  bool written;  // "Database written" logged
};

// A template of zero bytes and a missing one lead to the same empty store, and neither logs
// "Database written". Only the first case has rows to carry over.
const TemplateCase kTemplates[] = {
    {"TemplateIsCopied",
     [](LocalStorageTest& t) {
       {
         // The inner block closes this connection before the store is opened, so the template is
         // complete on disk when it is copied.
         Lib::SqliteDatabase db(t.assets_ / "tpl.data");
         db.Execute("CREATE TABLE LSKeyValue (key TEXT PRIMARY KEY NOT NULL, value TEXT)");
         db.Execute("INSERT INTO LSKeyValue VALUES ('greeting', 'from the template')");
       }
     },
     {{"greeting", "from the template"}}, true},
    {"EmptyTemplateGivesAnEmptyStore", [](LocalStorageTest& t) { t.WriteBytes(t.assets_ / "tpl.data", ""); }, {},
     false},
    {"MissingTemplateGivesAnEmptyStore", [](LocalStorageTest&) {}, {}, false},
};

class LocalStorageTemplateTest : public LocalStorageTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(LocalStorageTemplateTest, ANewStoreStartsFromItsTemplate) {
  // Has to run before the store is opened, because a template counts only while the store has no
  // file of its own.
  GetParam().prepare(*this);
  EngineTest::LogCapture log;
  {
    LocalStorage store("tpl.data");
    for (const auto& [key, value] : GetParam().rows) EXPECT_EQ(store.GetString(key), value);
  }
  EXPECT_EQ(FileRows(StorePath("tpl.data")), GetParam().rows);
  // Logged once in all three cases, since it reports that the store's own file was absent and says
  // nothing about the template.
  EXPECT_EQ(log.Count("Database not in Persistent path"), 1);
  EXPECT_EQ(log.Count("Database written"), GetParam().written ? 1 : 0);
  for (const auto& entry : std::filesystem::directory_iterator(StorePath("tpl.data").parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "no temporary file is left";
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, LocalStorageTemplateTest, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<TemplateCase>& p) { return std::string(p.param.name); });

TEST_F(LocalStorageTest, AnExistingStoreIsNotReplacedByItsTemplate) {
  {
    LocalStorage store("tpl.data");
    store.SetString("mine", "kept");
  }
  {
    // The template appears only after the store has its own file. Its table is empty, so if it
    // replaced that file, "mine" would read as empty text below.
    Lib::SqliteDatabase db(assets_ / "tpl.data");
    db.Execute("CREATE TABLE LSKeyValue (key TEXT PRIMARY KEY NOT NULL, value TEXT)");
  }
  EngineTest::LogCapture log;
  LocalStorage again("tpl.data");
  EXPECT_EQ(again.GetString("mine"), "kept");
  EXPECT_EQ(log.Count("Database not in Persistent path"), 0);
}

}  // namespace
