#pragma once
// PluginFramework<Tmain>: the base of a plug-in that is installed on one main
// object at a time. Each plug-in supplies OnInstall (which may refuse) and
// OnUninstall.
//
// A plug-in is uninstalled at the end of its life. C++ cannot call a plug-in's
// OnUninstall from this base's destructor (the plug-in part is gone by then),
// so every concrete plug-in calls Uninstall() in its own destructor; the base
// destructor then only forgets the parent.

#include "collections/IPlugin.h"

namespace VornTool {

template <class Tmain>
class PluginFramework : public IPlugin<Tmain> {
 public:
  ~PluginFramework() override { parent_ = nullptr; }

  Tmain* Parent() const override { return parent_; }

  // Uninstalls first when installed; then OnInstall decides: false leaves
  // the plug-in uninstalled, true installs it on newParent.
  bool Install(Tmain* newParent) override {
    if (parent_ != nullptr) Uninstall();
    if (!OnInstall(newParent)) return false;
    parent_ = newParent;
    return true;
  }

  void Uninstall() override {
    if (parent_ == nullptr) return;
    OnUninstall();
    parent_ = nullptr;
  }

 protected:
  PluginFramework() = default;
  virtual bool OnInstall(Tmain* newParent) = 0;
  virtual void OnUninstall() = 0;

 private:
  Tmain* parent_ = nullptr;
};

}  // namespace VornTool
