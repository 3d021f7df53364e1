/*
 * Forwards a component's playback requests to the current device, which is looked up again on each
 * call. Only the handle of the source's own playback is kept here; one-shot handles go to the
 * caller.
 */
#include "engine/audio/AudioSource.h"

#include <utility>

#include "engine/Log.h"

namespace Engine {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (AudioDevice* device = AudioDevice::Current()) device->Stop(playback_);
  playback_ = {};
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = AudioMixer::ClampVolume(volume);
  if (AudioDevice* device = AudioDevice::Current()) device->ApplyVolumes(this);
}

void AudioSource::SetOutputGroup(std::string group) {
  group_ = std::move(group);
  if (AudioDevice* device = AudioDevice::Current()) device->ApplyVolumes(this);
}

void AudioSource::Play() {
  AudioDevice* device = AudioDevice::Current();
  if (device == nullptr || !clip_) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("The sound source of '" + Name() + "' is not active and cannot play.");
    return;
  }
  // Stopping comes first because the next line overwrites the handle; the old sound would
  // otherwise play on where IsPlaying no longer sees it. If no channel is free, the handle becomes
  // empty.
  device->Stop(playback_);
  playback_ = device->Play(*this, clip_, loop_, false, 1.0f);
}

void AudioSource::Stop() {
  // StopAll goes by owner, so it also reaches one-shots, whose handles are not stored here.
  if (AudioDevice* device = AudioDevice::Current()) device->StopAll(*this);
  playback_ = {};
}

bool AudioSource::IsPlaying() const {
  const AudioDevice* device = AudioDevice::Current();
  return device != nullptr && device->IsPlaying(playback_);
}

AudioPlayback AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume) {
  AudioDevice* device = AudioDevice::Current();
  if (device == nullptr || !clip) return {};
  if (!IsActiveAndEnabled()) {
    Log::Warning("The sound source of '" + Name() + "' is not active and cannot play.");
    return {};
  }
  return device->Play(*this, clip, false, true, AudioMixer::ClampVolume(volume));
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine
