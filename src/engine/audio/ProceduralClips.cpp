#include "engine/audio/ProceduralClips.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::size_t FramesOf(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds) || seconds > 600.0f) {
    throw Orvane::ArgumentOutOfRangeException("seconds", "A procedural sound lasts more than 0 and at most 600 seconds.");
  }
  return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * ProceduralClips::kSampleRate));
}

// One period of the waveform at phase p in [0, 1).
double Wave(Waveform waveform, double p) {
  switch (waveform) {
    case Waveform::Sine:
      return std::sin(kTwoPi * p);
    case Waveform::Square:
      return p < 0.5 ? 1.0 : -1.0;
    case Waveform::Triangle:
      return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Waveform::Saw:
      return 2.0 * p - 1.0;
  }
  return 0.0;
}

// The waveform at frame i of a tone of frequency hertz; the phase comes from
// the index alone.
double ToneAt(Waveform waveform, double frequency, std::size_t i) {
  const double cycles = frequency * static_cast<double>(i) / ProceduralClips::kSampleRate;
  return Wave(waveform, cycles - std::floor(cycles));
}

// A 32-bit hash of the seed and index (a counter-based generator: the value
// of sample i needs no earlier sample).
std::uint32_t Hash(std::uint32_t seed, std::uint32_t i) {
  std::uint32_t x = seed * 0x9E3779B9u ^ (i + 0x7F4A7C15u);
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

std::shared_ptr<const AudioClip> ToClip(std::string name, const std::vector<float>& mix) {
  std::vector<std::int16_t> samples(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const float v = std::clamp(mix[i], -1.0f, 1.0f);
    samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
  }
  return std::make_shared<const AudioClip>(std::move(name), ProceduralClips::kSampleRate, 1, std::move(samples));
}

// A note added into a mix buffer: start and length in seconds.
struct Note {
  float start;
  float length;
  float frequency;
  Waveform waveform;
  float amplitude;
  Envelope envelope;
};

void AddNote(std::vector<float>& mix, const Note& note) {
  const auto first = static_cast<std::size_t>(std::lround(static_cast<double>(note.start) * ProceduralClips::kSampleRate));
  const auto frames = static_cast<std::size_t>(std::lround(static_cast<double>(note.length) * ProceduralClips::kSampleRate));
  for (std::size_t i = 0; i < frames && first + i < mix.size(); ++i) {
    const float t = static_cast<float>(i) / ProceduralClips::kSampleRate;
    const double v = ToneAt(note.waveform, note.frequency, i) * note.envelope.At(t, note.length) * note.amplitude;
    mix[first + i] += static_cast<float>(v);
  }
}

void AddNoise(std::vector<float>& mix, float start, float length, float amplitude, std::uint32_t seed,
              const Envelope& envelope) {
  const auto first = static_cast<std::size_t>(std::lround(static_cast<double>(start) * ProceduralClips::kSampleRate));
  const auto frames = static_cast<std::size_t>(std::lround(static_cast<double>(length) * ProceduralClips::kSampleRate));
  for (std::size_t i = 0; i < frames && first + i < mix.size(); ++i) {
    const float t = static_cast<float>(i) / ProceduralClips::kSampleRate;
    const double white = static_cast<double>(Hash(seed, static_cast<std::uint32_t>(i))) / 2147483648.0 - 1.0;
    mix[first + i] += static_cast<float>(white * envelope.At(t, length) * amplitude);
  }
}

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float Pitch(int midi) { return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0)); }

// A loop of bars of four beats over a chord progression: a bass note on each
// beat one and three, an arpeggio of the chord in eighths, and, when asked,
// a hi-hat of noise on the off-beats. Every note ends inside the loop.
struct Progression {
  float beatsPerMinute;
  std::vector<std::vector<int>> chords;  // one chord (MIDI notes, root first) per bar
  Waveform arpeggioWave;
  float arpeggioAmplitude;
  float bassAmplitude;
  bool hats;
};

std::vector<float> Render(const Progression& p) {
  const float beat = 60.0f / p.beatsPerMinute;
  const float bar = 4.0f * beat;
  const float length = bar * static_cast<float>(p.chords.size());
  std::vector<float> mix(static_cast<std::size_t>(std::lround(static_cast<double>(length) * ProceduralClips::kSampleRate)), 0.0f);
  const Envelope pluck{0.004f, 0.12f, 0.35f, 0.06f};
  const Envelope bass{0.01f, 0.2f, 0.6f, 0.08f};
  const Envelope hat{0.001f, 0.03f, 0.0f, 0.01f};
  for (std::size_t b = 0; b < p.chords.size(); ++b) {
    const std::vector<int>& chord = p.chords[b];
    const float barStart = bar * static_cast<float>(b);
    for (int half = 0; half < 2; ++half) {
      AddNote(mix, {barStart + 2.0f * beat * static_cast<float>(half), 2.0f * beat * 0.95f, Pitch(chord[0] - 12),
                    Waveform::Triangle, p.bassAmplitude, bass});
    }
    for (int eighth = 0; eighth < 8; ++eighth) {
      const std::size_t degree = static_cast<std::size_t>(eighth) % chord.size();
      const int octave = (eighth / static_cast<int>(chord.size())) % 2 == 0 ? 12 : 24;
      AddNote(mix, {barStart + 0.5f * beat * static_cast<float>(eighth), 0.5f * beat * 0.9f, Pitch(chord[degree] + octave - 12),
                    p.arpeggioWave, p.arpeggioAmplitude, pluck});
      if (p.hats && eighth % 2 == 1) {
        AddNoise(mix, barStart + 0.5f * beat * static_cast<float>(eighth), 0.05f, 0.08f,
                 static_cast<std::uint32_t>(b * 8 + static_cast<std::size_t>(eighth)), hat);
      }
    }
  }
  return mix;
}

}  // namespace

float Envelope::At(float t, float length) const {
  if (t < 0.0f || t >= length) return 0.0f;
  // Shorten the phases in proportion when the note is shorter than they are.
  const float total = attack + decay + release;
  const float fit = total > length && total > 0.0f ? length / total : 1.0f;
  const float a = attack * fit;
  const float d = decay * fit;
  const float r = release * fit;
  float level;
  if (t < a) {
    level = t / a;
  } else if (t < a + d) {
    level = 1.0f - (1.0f - sustain) * (t - a) / d;
  } else {
    level = sustain;
  }
  const float untilEnd = length - t;
  if (r > 0.0f && untilEnd < r) level *= untilEnd / r;
  return level;
}

std::shared_ptr<const AudioClip> ProceduralClips::Tone(std::string name, float frequency, float seconds,
                                                       const Envelope& envelope, Waveform waveform, float amplitude) {
  if (!(frequency > 0.0f) || frequency >= kSampleRate / 2) {
    throw Orvane::ArgumentOutOfRangeException("frequency", "A tone's frequency lies between 0 and 22050 Hz.");
  }
  std::vector<float> mix(FramesOf(seconds), 0.0f);
  AddNote(mix, {0.0f, seconds, frequency, waveform, amplitude, envelope});
  return ToClip(std::move(name), mix);
}

std::shared_ptr<const AudioClip> ProceduralClips::Noise(std::string name, float seconds, const Envelope& envelope,
                                                        std::uint32_t seed, float amplitude) {
  std::vector<float> mix(FramesOf(seconds), 0.0f);
  AddNoise(mix, 0.0f, seconds, amplitude, seed, envelope);
  return ToClip(std::move(name), mix);
}

std::shared_ptr<const AudioClip> ProceduralClips::Click(std::string name, float frequency, float seconds, float amplitude) {
  return Tone(std::move(name), frequency, seconds, Envelope{0.0005f, seconds * 0.5f, 0.1f, seconds * 0.4f},
              Waveform::Sine, amplitude);
}

std::shared_ptr<const AudioClip> ProceduralClips::LobbyMusic() {
  // C major, I - vi - IV - V, slow and soft.
  const Progression p{88.0f, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, Waveform::Sine, 0.22f, 0.25f, false};
  return ToClip("LobbyMusic", Render(p));
}

std::shared_ptr<const AudioClip> ProceduralClips::SceneMusic() {
  // A minor, i - VI - III - VII, quicker, with hats.
  const Progression p{120.0f, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, Waveform::Triangle, 0.2f, 0.28f, true};
  return ToClip("SceneMusic", Render(p));
}

}  // namespace Engine
