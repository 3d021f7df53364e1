#pragma once
// Preferences: the game's key-value preferences, kept in "preferences.json"
// in the data folder (Application::DataPath). The running runtime reads the
// file on first use and saves it when the run ends; Save writes it at once.
// See PreferenceStore for the rules of the values and of saving.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class PreferenceStore;

class Preferences {
 public:
  Preferences() = delete;

  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();

  // The store of the running runtime.
  static PreferenceStore& Store();
};

}  // namespace Engine
