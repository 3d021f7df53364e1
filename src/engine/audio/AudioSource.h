#pragma once
// AudioSource: a component that plays sounds through the open AudioDevice.
//
// It has a clip of its own, played by Play (looped or once) and stopped by
// Stop; music is such a looping source. PlayOneShot plays any clip once on
// another channel, overlapping whatever plays already. What is heard is the
// source's volume (times the one-shot's own) times its output group's volume
// times the master volume, applied as soon as any of them changes.
//
// Assigning a clip stops the source's own playback; disabling the source,
// deactivating its object or destroying it stops everything it plays. With no
// open device a source plays nothing and IsPlaying stays false.
// IsPlaying tells about the source's own playback; a playback that ends on
// its own reads as ended from the next frame on.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace Engine {

class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float Volume() const { return volume_; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  // Takes effect at the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  // The mixer group it outputs to ("" for straight to the master).
  const std::string& OutputGroup() const { return group_; }
  void SetOutputGroup(std::string group);

  // Plays the clip from its start (again, when it plays already).
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Plays clip once at volume (0..1) on a channel of its own; the playback
  // (empty when nothing plays).
  AudioPlayback PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1.0f);

  // The source's own playback (empty when it plays none).
  const AudioPlayback& Playback() const { return playback_; }

 protected:
  void OnDisable() override;

 private:
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  std::string group_;
  AudioPlayback playback_;
};

}  // namespace Engine
