#pragma once
// A headless runtime on a manual clock, with the data folder in a fresh
// temporary directory, for tests that run scenes frame by frame.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace EngineTest {

// Points XDG_DATA_HOME at a new temporary directory for its lifetime.
class TemporaryDataHome {
 public:
  TemporaryDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    setenv("XDG_DATA_HOME", path_.c_str(), 1);
  }
  ~TemporaryDataHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Collects the engine log entries written while it lives.
class LogCapture {
 public:
  struct Entry {
    Engine::LogLevel level;
    std::string category;
    std::string message;
  };
  LogCapture() {
    id_ = Engine::Log::AddListener([this](Engine::LogLevel level, std::string_view category, std::string_view message) {
      entries_.push_back({level, std::string(category), std::string(message)});
    });
  }
  ~LogCapture() { Engine::Log::RemoveListener(id_); }
  const std::vector<Entry>& Entries() const { return entries_; }
  int Count(std::string_view message) const {
    int n = 0;
    for (const auto& e : entries_) n += e.message == message ? 1 : 0;
    return n;
  }
  bool Contains(std::string_view part) const {
    for (const auto& e : entries_) {
      if (e.message.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  int id_ = 0;
  std::vector<Entry> entries_;
};

class RuntimeFixture : public ::testing::Test {
 protected:
  RuntimeFixture() : runtime_(std::make_unique<Engine::Runtime>(clock_)) {}
  // The run ends before the test's own members go, since the end of the run
  // calls their components' hooks.
  void TearDown() override { EndRun(); }

  Engine::Runtime& Runtime() { return *runtime_; }
  // Advances the clock by seconds and runs one frame.
  void Frame(double seconds = 1.0 / 60.0) {
    clock_.Advance(seconds);
    runtime_->Step();
  }
  void Frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  // Ends the run (as the end of the process would).
  void EndRun() { runtime_.reset(); }

  TemporaryDataHome dataHome_;
  Engine::ManualClock clock_;
  std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace EngineTest
