#pragma once
// ProceduralClips: the game's sounds made from parameters instead of files:
// tones with an envelope, noise bursts, clicks, and the two looping scene
// musics (the campaign lobby's and every other scene's).
//
// Every clip is mono at 44.1 kHz. The samples are computed from the sample
// index alone (no running phase, no shared random state), so the same
// parameters give the same samples, byte for byte, on every call.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace Engine {

// The loudness over a note: a rise over `attack` seconds to 1, a fall over
// `decay` seconds to `sustain`, held, and a fall to 0 over the last
// `release` seconds of the note (the phases shortened to fit a short note).
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
  // The gain at t seconds into a note of the given length.
  float At(float t, float length) const;
};

enum class Waveform { Sine, Square, Triangle, Saw };

class ProceduralClips {
 public:
  static constexpr int kSampleRate = 44100;

  // A tone of frequency hertz lasting seconds at peak amplitude (0..1).
  static std::shared_ptr<const AudioClip> Tone(std::string name, float frequency, float seconds,
                                               const Envelope& envelope, Waveform waveform = Waveform::Sine,
                                               float amplitude = 0.5f);
  // White noise from the seed, shaped by the envelope.
  static std::shared_ptr<const AudioClip> Noise(std::string name, float seconds, const Envelope& envelope,
                                                std::uint32_t seed, float amplitude = 0.5f);
  // A short click: a sine burst that falls off fast.
  static std::shared_ptr<const AudioClip> Click(std::string name, float frequency = 1800.0f, float seconds = 0.03f,
                                                float amplitude = 0.6f);
  // The lobby's calm loop and the stage scenes' livelier loop; each lasts a
  // whole number of bars and is silent at its seam, so it loops cleanly.
  static std::shared_ptr<const AudioClip> LobbyMusic();
  static std::shared_ptr<const AudioClip> SceneMusic();
};

}  // namespace Engine
