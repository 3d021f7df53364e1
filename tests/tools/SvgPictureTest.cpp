// The shot picture: its title is written as XML text, whatever it holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShotTable.h"
#include "SvgPicture.h"
#include "engine/RuntimeFixture.h"
#include "tools/RunProgram.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Writes a picture of the standard table with a title full of XML's special characters, then reads
// the raw file back to see how they were stored.
TEST(SvgPicture, TheTitleIsEscaped) {
  EngineTest::TemporaryDataHome home;
  Orvane::PoolPhysics::TableLayout layout;
  std::string error;
  ASSERT_TRUE(ShotRunner::ShotTable::LoadStandard(layout, error)) << error;
  const std::filesystem::path file = home.Path() / "shot.svg";
  ASSERT_TRUE(ShotRunner::WriteSvg(file, layout, {}, "ball 3 -> <pocket> & more", error)) << error;
  const std::string svg = ToolsTest::ReadWhole(file);
  // An ampersand escaped after the angle brackets would be escaped twice inside their entities and
  // fail here.
  EXPECT_THAT(svg, HasSubstr(">ball 3 -&gt; &lt;pocket&gt; &amp; more</text>"));
  EXPECT_THAT(svg, Not(HasSubstr("<pocket>")));
}

}  // namespace
