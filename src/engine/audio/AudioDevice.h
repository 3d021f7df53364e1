#pragma once
// AudioDevice: the sound output (44.1 kHz, 16-bit stereo) with its mixer and
// a fixed pool of playback channels.
//
// Opening: the driver SDL picks (or SDL_AUDIODRIVER names). When that fails,
// as SDL's default drivers do on a machine without a sound card, a warning is
// logged and the silent "dummy" driver is opened instead, so the game runs
// and its sources behave as if heard. Only one device is open at a time.
//
// Channels: a source's own playback (Play) and each of its one-shots take a
// channel. A new sound takes a free channel, or else the channel of the
// oldest one-shot still playing; with every channel held by a source's own
// playback the new sound is dropped (logged).
//
// Threads: everything here runs on the main thread but the mixing, which
// runs on SDL's audio thread. The only thing that thread tells us, that a
// channel has finished, it tells through an atomic flag per channel; the
// device reads the flags at the start of the next frame and frees those
// channels then. The device also follows the application's pause there (and
// again before drawing): a paused application hears nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace Engine {

class AudioSource;
class Runtime;

// One playback on a channel; it ends when the channel is freed or reused.
struct AudioPlayback {
  int channel = -1;
  std::uint64_t ticket = 0;
};

class AudioDevice {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kOutputChannels = 2;
  static constexpr int kDefaultChannels = 16;
  static constexpr int kMaxChannels = 64;

  // Opens the device and follows runtime's frames; runtime must outlive it.
  // A channel count outside 1..kMaxChannels raises ArgumentOutOfRangeException;
  // AudioError when not even the dummy driver opens, or a device is open.
  explicit AudioDevice(Runtime& runtime, int channels = kDefaultChannels);
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice();

  // The open device, or null.
  static AudioDevice* Current();

  // The SDL driver in use ("dummy" after a fallback).
  const std::string& DriverName() const { return driver_; }
  bool FellBackToDummy() const { return fellBack_; }
  AudioMixer& Mixer() { return mixer_; }
  const AudioMixer& Mixer() const { return mixer_; }
  int ChannelCount() const { return channelCount_; }
  // Channels holding a playback now (as of the last frame's read of the flags).
  int BusyChannels() const;
  bool Paused() const { return paused_; }
  // The volume SDL mixes the channel at, 0..128.
  int ChannelVolume(int channel) const;

  // For AudioSource: starts clip for owner (looped or once; a one-shot with
  // its own volume factor). An empty playback when no channel is free.
  AudioPlayback Play(AudioSource& owner, const std::shared_ptr<const AudioClip>& clip, bool loop, bool oneShot,
                     float oneShotVolume);
  bool IsPlaying(const AudioPlayback& playback) const;
  void Stop(const AudioPlayback& playback);
  // Stops every playback of owner.
  void StopAll(const AudioSource& owner);
  // Re-applies the heard volume of every playback of owner (all when null).
  void ApplyVolumes(const AudioSource* owner = nullptr);

 private:
  struct Channels;
  void Sync();
  void Free(int channel);
  // Starts the channel's prepared chunk; false (with a warning, the slot
  // freed) when SDL_mixer refuses it.
  bool StartChannel(int channel);
  void ApplyVolume(int channel);

  Runtime& runtime_;
  AudioMixer mixer_;
  std::unique_ptr<Channels> channels_;
  int channelCount_;
  std::string driver_;
  bool fellBack_ = false;
  bool paused_ = false;
};

}  // namespace Engine
