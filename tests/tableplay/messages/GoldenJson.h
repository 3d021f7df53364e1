#pragma once
// The golden message bodies of tests/tableplay/golden.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/json/JsonUtility.h"

namespace MessagesTest {

inline Engine::Json Golden(const std::string& name) {
  std::ifstream file(std::string(TABLEPLAY_GOLDEN_DIR) + "/" + name);
  EXPECT_TRUE(file.good()) << name;
  std::stringstream text;
  text << file.rdbuf();
  return Engine::Json::parse(text.str());
}

// The JSON text, keys in their order: two bodies are the same message when
// their texts are equal.
inline std::string Text(const Engine::Json& json) { return json.dump(); }

}  // namespace MessagesTest
