#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/Application.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioSource.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

AudioDevice* g_current = nullptr;
// Playback tickets, never reused, not even by a later device: a source's
// playback from a closed device never matches a new one.
std::uint64_t g_nextTicket = 1;

// Set on SDL's audio thread when a channel finishes (and on ours when we halt
// one); read and cleared on the main thread.
std::array<std::atomic<bool>, AudioDevice::kMaxChannels> g_finished{};

void SDLCALL OnChannelFinished(int channel) {
  if (channel >= 0 && channel < AudioDevice::kMaxChannels) g_finished[static_cast<std::size_t>(channel)].store(true, std::memory_order_release);
}

// 0..1 to SDL_mixer's 0..128.
int ToMixVolume(float gain) { return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

// Opens SDL's audio with the driver chosen by SDL (or forced by the hint);
// the error text when it fails.
bool OpenWith(int channels, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudioDevice(AudioDevice::kSampleRate, AUDIO_S16SYS, AudioDevice::kOutputChannels, 1024, nullptr, 0) < 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(channels);
  return true;
}

}  // namespace

struct AudioDevice::Channels {
  struct Slot {
    bool busy = false;
    bool oneShot = false;
    // Started while the application is paused: SDL_mixer starts a channel
    // playing, so it is started when the pause ends (see Sync).
    bool pending = false;
    bool loop = false;
    std::uint64_t ticket = 0;
    float oneShotVolume = 1.0f;
    Handle<AudioSource> owner;
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while SDL mixes them
    Mix_Chunk chunk{};
  };
  std::vector<Slot> slots;
};

AudioDevice::AudioDevice(Runtime& runtime, int channels)
    : runtime_(runtime), channels_(std::make_unique<Channels>()), channelCount_(channels) {
  if (channels < 1 || channels > kMaxChannels) {
    throw Orvane::ArgumentOutOfRangeException("channels", "An audio device has 1 to 64 channels.");
  }
  if (g_current != nullptr) throw AudioError("An audio device is open already.");
  for (auto& flag : g_finished) flag.store(false);
  std::string error;
  if (!OpenWith(channels, error)) {
    Log::Warning("The audio device could not open (" + error + "); sound goes to the silent 'dummy' driver.");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = OpenWith(channels, error);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) throw AudioError("The audio device could not open, not even the 'dummy' driver: " + error);
    fellBack_ = true;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver != nullptr ? driver : "";
  channels_->slots.resize(static_cast<std::size_t>(channels));
  Mix_ChannelFinished(&OnChannelFinished);
  g_current = this;
  mixer_.SetOnChanged([this] { ApplyVolumes(); });
  runtime_.EventOnFrameBegin().Add(this, [this] { Sync(); });
  runtime_.EventOnRender().Add(this, [this] { Sync(); });
  Log::Info("Audio output on the '" + driver_ + "' driver.");
}

AudioDevice::~AudioDevice() {
  runtime_.EventOnFrameBegin().Remove(this);
  runtime_.EventOnRender().Remove(this);
  Mix_HaltChannel(-1);
  Mix_ChannelFinished(nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_current = nullptr;
}

AudioDevice* AudioDevice::Current() { return g_current; }

int AudioDevice::BusyChannels() const {
  return static_cast<int>(std::count_if(channels_->slots.begin(), channels_->slots.end(),
                                        [](const Channels::Slot& s) { return s.busy; }));
}

int AudioDevice::ChannelVolume(int channel) const {
  if (channel < 0 || channel >= channelCount_) return 0;
  return Mix_Volume(channel, -1);
}

void AudioDevice::Sync() {
  for (int c = 0; c < channelCount_; ++c) {
    if (g_finished[static_cast<std::size_t>(c)].exchange(false, std::memory_order_acq_rel)) {
      Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(c)];
      slot.busy = false;
      slot.owner.Reset();
      slot.clip.reset();
    }
  }
  const bool paused = runtime_.IsRunning() && Application::IsPaused();
  if (paused != paused_) {
    paused_ = paused;
    if (paused) {
      Mix_Pause(-1);
    } else {
      Mix_Resume(-1);
      for (int c = 0; c < channelCount_; ++c) {
        Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(c)];
        if (slot.pending && slot.busy) StartChannel(c);
        slot.pending = false;
      }
    }
  }
}

void AudioDevice::Free(int channel) {
  Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(channel)];
  // Halting runs the finished callback before it returns; the flag it sets
  // belongs to the playback just halted.
  Mix_HaltChannel(channel);
  g_finished[static_cast<std::size_t>(channel)].store(false, std::memory_order_release);
  slot.busy = false;
  slot.pending = false;
  slot.owner.Reset();
  slot.clip.reset();
}

AudioPlayback AudioDevice::Play(AudioSource& owner, const std::shared_ptr<const AudioClip>& clip, bool loop,
                                bool oneShot, float oneShotVolume) {
  const AudioClip::DeviceCopy& pcm = clip->ForDevice(kSampleRate, kOutputChannels);
  if (pcm.samples.empty()) {
    Log::Warning("The sound '" + clip->Name() + "' could not be put in the device's format and is not played.");
    return {};
  }
  auto& slots = channels_->slots;
  int channel = -1;
  for (int c = 0; c < channelCount_ && channel < 0; ++c) {
    if (!slots[static_cast<std::size_t>(c)].busy) channel = c;
  }
  if (channel < 0) {
    // Steal the oldest one-shot's channel.
    std::uint64_t oldest = UINT64_MAX;
    for (int c = 0; c < channelCount_; ++c) {
      const Channels::Slot& s = slots[static_cast<std::size_t>(c)];
      if (s.busy && s.oneShot && s.ticket < oldest) {
        oldest = s.ticket;
        channel = c;
      }
    }
    if (channel < 0) {
      Log::Warning("Every sound channel is taken; '" + clip->Name() + "' is not played.");
      return {};
    }
    Free(channel);
  }
  Channels::Slot& slot = slots[static_cast<std::size_t>(channel)];
  slot.chunk.allocated = 0;
  slot.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm.samples.data()));
  slot.chunk.alen = static_cast<Uint32>(pcm.samples.size() * sizeof(std::int16_t));
  slot.chunk.volume = MIX_MAX_VOLUME;
  slot.busy = true;
  slot.oneShot = oneShot;
  slot.ticket = g_nextTicket++;
  slot.oneShotVolume = oneShotVolume;
  slot.owner = &owner;
  slot.clip = clip;
  g_finished[static_cast<std::size_t>(channel)].store(false, std::memory_order_release);
  // The volume is set before the channel starts, so its first sample is mixed at it.
  Mix_Volume(channel, ToMixVolume(owner.Volume() * oneShotVolume * mixer_.OutputGain(owner.OutputGroup())));
  slot.loop = loop;
  // A channel would start playing at once, and pausing it afterwards leaves
  // the mixing thread a moment to take a chunk of it: while the application
  // is paused the start waits for the pause to end.
  slot.pending = paused_;
  if (!paused_ && !StartChannel(channel)) return {};
  return {channel, slot.ticket};
}

bool AudioDevice::StartChannel(int channel) {
  Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(channel)];
  if (Mix_PlayChannel(channel, &slot.chunk, slot.loop ? -1 : 0) < 0) {
    Log::Warning("The sound '" + slot.clip->Name() + "' could not play: " + Mix_GetError());
    slot.busy = false;
    slot.owner.Reset();
    slot.clip.reset();
    return false;
  }
  return true;
}

bool AudioDevice::IsPlaying(const AudioPlayback& playback) const {
  if (playback.channel < 0 || playback.channel >= channelCount_) return false;
  const Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(playback.channel)];
  return slot.busy && slot.ticket == playback.ticket;
}

void AudioDevice::Stop(const AudioPlayback& playback) {
  if (IsPlaying(playback)) Free(playback.channel);
}

void AudioDevice::StopAll(const AudioSource& owner) {
  for (int c = 0; c < channelCount_; ++c) {
    const Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(c)];
    if (slot.busy && slot.owner.Get() == &owner) Free(c);
  }
}

void AudioDevice::ApplyVolumes(const AudioSource* owner) {
  for (int c = 0; c < channelCount_; ++c) {
    const Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(c)];
    if (slot.busy && (owner == nullptr || slot.owner.Get() == owner)) ApplyVolume(c);
  }
}

void AudioDevice::ApplyVolume(int channel) {
  const Channels::Slot& slot = channels_->slots[static_cast<std::size_t>(channel)];
  const AudioSource* source = slot.owner.Get();
  const float gain = source != nullptr ? source->Volume() * slot.oneShotVolume * mixer_.OutputGain(source->OutputGroup()) : 0.0f;
  Mix_Volume(channel, ToMixVolume(gain));
}

}  // namespace Engine
