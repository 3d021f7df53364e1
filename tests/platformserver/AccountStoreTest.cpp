/*
 * Checks that accounts and their tokens are kept in a database file, that authorisation needs both
 * the id and its exact token, and that a foreign file is refused without being altered. The tests
 * build stores on one folder below a temporary data home, which the fixture owns and renews for
 * each test. What one store writes is read back through the same store, through a later one or
 * through a second one open at the same time, so the file is the state they share.
 */
#include "platformserver/AccountStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "sdk/sqlite/SqliteDatabase.h"

namespace {

using PlatformServer::Account;
using PlatformServer::AccountStore;

class AccountStoreTest : public ::testing::Test {
 protected:
  // Nothing creates this folder beforehand. A store opened here has to cope with its absence.
  std::filesystem::path Folder() const { return home_.Path() / "servers"; }
  EngineTest::TemporaryDataHome home_;
};

TEST_F(AccountStoreTest, AccountsSurviveAReopen) {
  {
    // The inner scope destroys this store before the next one opens, so the accounts can only come
    // from the file.
    AccountStore store(Folder());
    store.AddAccount("1001", "token-a");
    store.AddAccount("1002", "token-b");
    // Adding a known id replaces its token: the list still has two accounts, and 1001 now holds
    // token-c.
    store.AddAccount("1001", "token-c");
  }
  AccountStore reopened(Folder());
  EXPECT_EQ(reopened.Accounts(), (std::vector<Account>{{"1001", "token-c"}, {"1002", "token-b"}}));
  EXPECT_EQ(reopened.TokenOf("1002"), "token-b");
  EXPECT_FALSE(reopened.TokenOf("9999").has_value());
  EXPECT_EQ(reopened.Path(), Folder() / "accounts.db");
}

struct AuthorisationCase {
  const char* name;
  std::string id;
  std::string token;
  bool authorised;
};

// The last row would match the stored account if the id were pasted into the SQL text. Bound as a
// value, it is just an unknown id.
const AuthorisationCase kAuthorisations[] = {
    {"KnownIdAndToken", "1001", "token-a", true},
    {"WrongToken", "1001", "token-b", false},
    {"EmptyToken", "1001", "", false},
    {"UnknownId", "1003", "token-a", false},
    {"QuoteInTheIdIsAValue", "1001' OR '1'='1", "token-a", false},
};

class AccountAuthorisationTest : public AccountStoreTest, public ::testing::WithParamInterface<AuthorisationCase> {};

TEST_P(AccountAuthorisationTest, NeedsTheIdAndItsExactToken) {
  AccountStore store(Folder());
  store.AddAccount("1001", "token-a");
  EXPECT_EQ(store.IsAuthorised(GetParam().id, GetParam().token), GetParam().authorised);
}

INSTANTIATE_TEST_SUITE_P(Authorisations, AccountAuthorisationTest, ::testing::ValuesIn(kAuthorisations),
                         [](const ::testing::TestParamInfo<AuthorisationCase>& p) { return std::string(p.param.name); });

TEST_F(AccountStoreTest, RemoveTellsWhetherTheAccountWasThere) {
  AccountStore store(Folder());
  store.AddAccount("1001", "t");
  EXPECT_TRUE(store.RemoveAccount("1001"));
  EXPECT_FALSE(store.RemoveAccount("1001"));
  EXPECT_TRUE(store.Accounts().empty());
}

TEST_F(AccountStoreTest, TwoStoresOnOneFolderSeeEachOthersChanges) {
  AccountStore first(Folder());
  AccountStore second(Folder());
  first.AddAccount("1001", "a");
  // Neither store may answer from a list read when it was opened, or the other's later change
  // would be missed.
  EXPECT_EQ(second.TokenOf("1001"), "a");
  second.AddAccount("1002", "b");
  EXPECT_EQ(first.Accounts().size(), 2u);
}

TEST_F(AccountStoreTest, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas) {
  std::filesystem::create_directories(Folder());
  const std::string text = "not a database, but somebody's notes\n";
  { std::ofstream(Folder() / "accounts.db", std::ios::binary) << text; }
  // The stream above was closed by its own block, so the text is on disk before the store tries to
  // open it.
  EXPECT_THROW(AccountStore store(Folder()), Lib::SqliteError);
  std::ifstream in(Folder() / "accounts.db", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

}  // namespace
