#pragma once
// Modifier<T, Titem>: the common base of the modifiers. A modifier is on at
// most one engine at a time; moving it to another engine first uninstalls
// it from the old one, and installing it again on the engine it is on
// changes nothing (no second set of handlers). The enabled flag is only
// stored here; the concrete modifiers and their owners read it.
//
// A modifier must be uninstalled before its engine is destroyed. A class
// that overrides OnUninstall uninstalls itself in its own destructor
// (Uninstall()), since the base destructor can no longer reach the override.

#include "poolphysics/IModifier.h"

namespace Orvane::PoolPhysics {

template <class T, class Titem>
class Modifier : public IModifier<T, Titem> {
 public:
  Modifier(const Modifier&) = delete;
  Modifier& operator=(const Modifier&) = delete;
  ~Modifier() override = default;

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool value) override { enabled_ = value; }

  // A null engine: false, nothing changes. The engine it is on already:
  // true, nothing changes. Else uninstalled from the old engine, moved to
  // this one, and the result of OnInstall.
  bool Install(T* engine) override {
    if (engine == nullptr) return false;
    if (engine == engine_) return true;
    Uninstall();
    engine_ = engine;
    return OnInstall(engine);
  }

  // When on an engine: OnUninstall, then no engine.
  void Uninstall() override {
    if (engine_ == nullptr) return;
    OnUninstall(engine_);
    engine_ = nullptr;
  }

  // The engine it is installed on, or null.
  T* Engine() const { return engine_; }

 protected:
  Modifier() = default;

  virtual bool OnInstall(T* engine) = 0;
  virtual void OnUninstall(T* engine) = 0;

 private:
  bool enabled_ = true;
  T* engine_ = nullptr;
};

}  // namespace Orvane::PoolPhysics
