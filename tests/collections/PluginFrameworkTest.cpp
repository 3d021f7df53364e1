/*
 * Checks how a plug-in is attached to a parent table, refused, moved and detached. The test
 * plug-in writes each hook call to a log owned by the test, so the order of calls can be compared
 * as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "collections/PluginFramework.h"
#include "collections/VarControl.h"

namespace {

struct Table {
  std::string name;
};

class Plugin : public VornTool::PluginFramework<Table> {
 public:
  explicit Plugin(std::string* log) : log_(log) {}
  // Uninstall is called here because OnUninstall is virtual: once the base destructor runs, the
  // override in this class can no longer be reached.
  ~Plugin() override { Uninstall(); }
  bool accept = true;

 protected:
  bool OnInstall(Table* t) override {
    *log_ += "install(" + (t ? t->name : std::string("null")) + (accept ? ",yes) " : ",no) ");
    return accept;
  }
  // Reads the parent's name, so the parent must still be set while this hook runs.
  void OnUninstall() override { *log_ += "uninstall(" + Parent()->name + ") "; }

 private:
  std::string* log_;
};

TEST(PluginFrameworkTest, InstallAndUninstall) {
  struct Case {
    const char* name;
    bool installedBefore;
    bool accept;
    const char* log;
    bool onB;
  };
  const Case cases[] = {
      {"accepted", false, true, "install(b,yes) ", true},
      {"refused", false, false, "install(b,no) ", false},
      // Installed elsewhere before: uninstalled from there first, also when refused.
      {"moved", true, true, "install(a,yes) uninstall(a) install(b,yes) ", true},
      {"refused after another parent", true, false, "install(a,yes) uninstall(a) install(b,no) ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table a{"a"};
    Table b{"b"};
    std::string log;
    {
      Plugin p(&log);
      if (c.installedBefore) {
        EXPECT_TRUE(p.Install(&a));
      }
      // Set after the first install, so a refusal concerns b alone.
      p.accept = c.accept;
      EXPECT_EQ(p.Install(&b), c.accept);
      EXPECT_EQ(p.Parent(), c.onB ? &b : nullptr);
      EXPECT_EQ(log, c.log);
      // Leaves only what the destructor logs at the end of the scope.
      log.clear();
    }
    // The end of the plug-in's life uninstalls it.
    EXPECT_EQ(log, c.onB ? "uninstall(b) " : "");
  }
}

TEST(PluginFrameworkTest, UninstallWithoutParentDoesNothing) {
  std::string log;
  Plugin p(&log);
  // The hook would dereference a null parent here, so Uninstall must return without calling it.
  p.Uninstall();
  EXPECT_EQ(log, "");
  EXPECT_EQ(p.Parent(), nullptr);
}

TEST(VarControlTest, Swap) {
  int x = 1;
  int y = 2;
  VornTool::VarControl::Swap(x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  std::string s = "s";
  std::string t = "t";
  VornTool::VarControl::Swap(s, t);
  EXPECT_EQ(s + t, "ts");
}

}  // namespace
