#pragma once
// A component that writes every hook the runtime calls on it into a shared
// list as "<label>.<hook>", and optionally runs a scripted step per hook.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace EngineTest {

using HookList = std::vector<std::string>;

class HookRecorder : public Engine::Component {
 public:
  HookRecorder(HookList& list, std::string label, bool frames = false)
      : list_(list), label_(std::move(label)), frames_(frames) {}

  // Called after the hook has been written down.
  std::function<void(HookRecorder&, std::string_view hook)> script;

  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFixedUpdate() override {
    if (frames_) Note("fixed");
  }
  void OnUpdate() override {
    if (frames_) Note("update");
  }
  void OnLateUpdate() override {
    if (frames_) Note("late");
  }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override { Note("quit"); }

 private:
  void Note(std::string_view hook) {
    list_.push_back(label_ + "." + std::string(hook));
    if (script) script(*this, hook);
  }

  HookList& list_;
  std::string label_;
  bool frames_;
};

}  // namespace EngineTest
