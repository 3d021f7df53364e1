#pragma once
// AudioClip: a sound held in memory as signed 16-bit PCM, interleaved by
// channel, with its sample rate.
//
// Clips are values shared between sources (std::shared_ptr<const AudioClip>);
// a clip never changes once made. The device plays them in its own format
// (44.1 kHz stereo): the first time a clip plays, a copy in that format is made
// and kept with the clip, so each later play costs nothing more.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  // A clip of the given interleaved samples. A rate that is not positive, a
  // channel count outside 1..8 or a sample count that is not a whole number
  // of frames raises ArgumentException.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Reads a WAV file (any encoding SDL reads, turned into 16-bit samples at
  // the file's rate and channels). A missing, corrupt or empty file raises
  // AudioError naming the file; no clip is made.
  static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path);

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Frames (one sample per channel each).
  std::size_t Frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // The length in seconds.
  float Length() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate_); }
  const std::vector<std::int16_t>& Samples() const { return samples_; }

  // The samples in a device's format (interleaved 16-bit), made on first use
  // and kept (main thread only).
  struct DeviceCopy {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
  };
  const DeviceCopy& ForDevice(int deviceRate, int deviceChannels) const;

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
  mutable std::unique_ptr<DeviceCopy> device_;
};

}  // namespace Engine
