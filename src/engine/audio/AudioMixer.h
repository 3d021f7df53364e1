#pragma once
// AudioMixer: the volumes every sound passes through on its way out: a master
// volume and named groups ("Music" and "Effects" from the start, more on
// request). A source outputs to one group, or straight to the master when it
// names none; what is heard is the source's volume times its group's times
// the master's. A change is handed to the device at once, so a fade that sets
// a volume every frame is heard as it runs, whatever the time scale.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioMixer {
 public:
  AudioMixer();

  float MasterVolume() const { return master_; }
  // Volumes are clamped to 0..1 (a value that is not a number counts as 0).
  void SetMasterVolume(float volume);

  // Adds a group (volume 1); an existing name keeps its group.
  void AddGroup(std::string name);
  bool HasGroup(std::string_view name) const;
  // An unknown group reads 1; setting it logs a warning naming it.
  float GroupVolume(std::string_view name) const;
  void SetGroupVolume(std::string_view name, float volume);

  // The factor after a source's own volume: the group's (1 for no group or
  // an unknown one) times the master's.
  float OutputGain(std::string_view group) const;

  // Called after every change (the device re-applies the volumes).
  void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

  static float ClampVolume(float volume);

 private:
  struct Group {
    std::string name;
    float volume;
  };
  const Group* Find(std::string_view name) const;
  void Changed() const {
    if (onChanged_) onChanged_();
  }

  float master_ = 1.0f;
  std::vector<Group> groups_;
  std::function<void()> onChanged_;
};

}  // namespace Engine
