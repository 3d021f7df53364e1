/*
 * Brings sound into memory as 16-bit samples and derives from them the copy a device mixes.
 * LoadWav decodes a file and hands whole frames to the constructor, which checks their shape.
 * ForDevice later reshapes samples_ to the format asked for and keeps one such copy in device_,
 * leaving samples_ as it was.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/audio/AudioError.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

// Converts interleaved 16-bit samples with SDL's converter (format, rate and
// channel count); an empty result when SDL cannot.
std::vector<std::int16_t> Convert(const std::vector<std::int16_t>& in, int inRate, int inChannels, int outRate,
                                  int outChannels, std::string& error) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(inChannels), inRate, AUDIO_S16SYS,
                        static_cast<Uint8>(outChannels), outRate) < 0) {
    error = SDL_GetError();
    return {};
  }
  const std::size_t inBytes = in.size() * sizeof(std::int16_t);
  // SDL converts in place, so the buffer must hold the largest intermediate stage: 1000 samples
  // are 2000 bytes, and a len_mult of 4 makes that 8000.
  std::vector<Uint8> buffer(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  if (!in.empty()) std::memcpy(buffer.data(), in.data(), inBytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(inBytes);
  if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return {};
  }
  // len_cvt is the result's size only after a conversion has run; otherwise the input bytes stand
  // as they are.
  const std::size_t outBytes = cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : inBytes;
  std::vector<std::int16_t> out(outBytes / sizeof(std::int16_t));
  if (!out.empty()) std::memcpy(out.data(), buffer.data(), out.size() * sizeof(std::int16_t));
  return out;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
  if (sampleRate_ <= 0) throw Orvane::ArgumentException("A sound clip needs a positive sample rate.");
  if (channels_ < 1 || channels_ > 8) throw Orvane::ArgumentException("A sound clip has 1 to 8 channels.");
  // The channel check above has to come first, as zero channels would divide by zero here. Seven
  // samples in 2 channels leave 1 over and are refused; no samples at all are accepted.
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
    throw Orvane::ArgumentException("A sound clip holds whole frames: one sample per channel each.");
  }
}

AudioClip::~AudioClip() = default;

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
  const std::string file = path.string();
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(file.c_str(), &spec, &data, &length) == nullptr) {
    throw AudioError("Cannot read the sound file '" + file + "': " + SDL_GetError());
  }
  // Frees SDL's buffer on every way out, including the throws below.
  struct Free {
    Uint8* data;
    ~Free() { SDL_FreeWAV(data); }
  } release{data};
  // Tested before the constructor would refuse the same values, so that the error is an AudioError
  // naming the file.
  if (spec.channels < 1 || spec.channels > 8 || spec.freq <= 0) {
    throw AudioError("Cannot read the sound file '" + file + "': unsupported channel count or sample rate.");
  }
  // Turn the file's encoding into 16-bit samples, keeping its rate and channels.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq) < 0) {
    throw AudioError("Cannot read the sound file '" + file + "': " + SDL_GetError());
  }
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  if (length > 0) std::memcpy(buffer.data(), data, length);
  std::size_t bytes = length;
  if (cvt.needed != 0) {
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) {
      throw AudioError("Cannot read the sound file '" + file + "': " + SDL_GetError());
    }
    bytes = static_cast<std::size_t>(cvt.len_cvt);
  }
  const std::size_t frameBytes = sizeof(std::int16_t) * spec.channels;
  // Rounding down drops an incomplete last frame: 10 bytes of stereo at 4 bytes a frame give 2
  // frames, and the last 2 bytes are left out.
  const std::size_t frames = bytes / frameBytes;
  if (frames == 0) throw AudioError("Cannot read the sound file '" + file + "': it holds no sound.");
  std::vector<std::int16_t> samples(frames * spec.channels);
  std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(std::int16_t));
  return std::make_shared<const AudioClip>(path.stem().string(), spec.freq, spec.channels, std::move(samples));
}

const AudioClip::DeviceCopy& AudioClip::ForDevice(int deviceRate, int deviceChannels) const {
  if (device_ && device_->rate == deviceRate && device_->channels == deviceChannels) return *device_;
  auto copy = std::make_unique<DeviceCopy>();
  copy->rate = deviceRate;
  copy->channels = deviceChannels;
  if (deviceRate == sampleRate_ && deviceChannels == channels_) {
    copy->samples = samples_;
  } else if (deviceRate == sampleRate_ && channels_ == 1) {
    // Mono to many: every channel carries the same sample, bit for bit.
    copy->samples.reserve(samples_.size() * static_cast<std::size_t>(deviceChannels));
    // For two channels, {5, -3} becomes {5, 5, -3, -3}.
    for (const std::int16_t s : samples_) copy->samples.insert(copy->samples.end(), static_cast<std::size_t>(deviceChannels), s);
  } else {
    std::string error;
    // On failure the samples stay empty, which AudioDevice::Play takes as a sound it cannot play.
    // The empty copy is kept as well, so asking again for the same format does not retry.
    copy->samples = Convert(samples_, sampleRate_, channels_, deviceRate, deviceChannels, error);
  }
  // This frees the former copy and ends references to it. AudioDevice::Play keeps a pointer into
  // the samples while they are mixed, which holds because it asks for the same format each time
  // and so returns early above.
  device_ = std::move(copy);
  return *device_;
}

}  // namespace Engine
