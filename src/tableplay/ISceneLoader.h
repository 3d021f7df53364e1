#pragma once
// ISceneLoader: how table play asks for another scene (the lobby, when a
// match is left or over) without knowing the front end that loads it. The
// front end sits above table play: its scene loader implements this contract
// and installs itself when it starts; table play reaches it only here.
//
// Main thread only.

#include <string_view>

namespace Orvane::PoolControl {

class ISceneLoader {
 public:
  virtual ~ISceneLoader() = default;

  // Starts a change to the named scene, through the transition scene when
  // needTransition is set.
  virtual void LoadScene(std::string_view sceneName, bool needTransition) = 0;

  // The installed loader, or null before the front end has started one.
  static ISceneLoader* Current() { return current_; }
  // Installs a loader (null removes it).
  static void Install(ISceneLoader* loader) { current_ = loader; }
  // Removes the loader when it is the installed one.
  static void Uninstall(const ISceneLoader* loader) {
    if (current_ == loader) current_ = nullptr;
  }

 protected:
  ISceneLoader() = default;
  ISceneLoader(const ISceneLoader&) = default;
  ISceneLoader& operator=(const ISceneLoader&) = default;

 private:
  static inline ISceneLoader* current_ = nullptr;
};

}  // namespace Orvane::PoolControl
