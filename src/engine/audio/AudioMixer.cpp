/*
 * Keeps the master volume and a list of named groups, and multiplies them into the gain applied
 * after a source's own volume. Setters clamp and store the value before calling the change
 * callback, so a callback that reads OutputGain gets the new value.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"

namespace Engine {

AudioMixer::AudioMixer() {
  groups_.push_back({"Music", 1.0f});
  groups_.push_back({"Effects", 1.0f});
}

// NaN is tested first because std::clamp would hand it back unchanged.
float AudioMixer::ClampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioMixer::SetMasterVolume(float volume) {
  master_ = ClampVolume(volume);
  Changed();
}

void AudioMixer::AddGroup(std::string name) {
  // No change call is needed: the name read as 1 before, and the new group starts at 1.
  if (Find(name) == nullptr) groups_.push_back({std::move(name), 1.0f});
}

bool AudioMixer::HasGroup(std::string_view name) const { return Find(name) != nullptr; }

const AudioMixer::Group* AudioMixer::Find(std::string_view name) const {
  for (const Group& g : groups_) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

float AudioMixer::GroupVolume(std::string_view name) const {
  const Group* g = Find(name);
  return g != nullptr ? g->volume : 1.0f;
}

void AudioMixer::SetGroupVolume(std::string_view name, float volume) {
  for (Group& g : groups_) {
    if (g.name == name) {
      g.volume = ClampVolume(volume);
      Changed();
      return;
    }
  }
  Log::Warning("The audio mixer has no group '" + std::string(name) + "'.");
}

float AudioMixer::OutputGain(std::string_view group) const {
  return (group.empty() ? 1.0f : GroupVolume(group)) * master_;
}

}  // namespace Engine
