#pragma once

namespace VornTool {

// A plug-in that is installed on one main object at a time.
template <class Tmain>
class IPlugin {
 public:
  virtual ~IPlugin() = default;
  virtual Tmain* Parent() const = 0;
  virtual bool Install(Tmain* newParent) = 0;
  virtual void Uninstall() = 0;
};

}  // namespace VornTool
