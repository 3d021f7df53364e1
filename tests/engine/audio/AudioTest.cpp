// The sound backend on SDL's dummy and disk drivers: device fallback, the
// channel pool, volumes through the mixer, clips, and the mix as written out.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ProceduralClips.h"

namespace {

using Engine::AudioClip;
using Engine::AudioDevice;
using Engine::AudioPlayback;
using Engine::AudioSource;
using Engine::ProceduralClips;
using Engine::SceneObject;

// Wraps the samples as one channel at 44100 Hz. The mix tests compare clip frames with output
// frames one for one, so a clip at another rate would be resampled and no longer match.
std::shared_ptr<const AudioClip> MonoClip(std::string name, std::vector<std::int16_t> samples) {
  return std::make_shared<const AudioClip>(std::move(name), 44100, 1, std::move(samples));
}

// A clip far longer than any test: it plays until stopped.
std::shared_ptr<const AudioClip> LongClip() {
  // The static is built on the first call and shared by every later one, so repeated calls return
  // the same clip object. Its 20 seconds outlast the five-second limit of FramesUntil.
  static const auto clip = ProceduralClips::Tone("Long", 220.0f, 20.0f, Engine::Envelope{}, Engine::Waveform::Sine, 0.1f);
  return clip;
}

// No device exists until a test calls Open or OpenDisk, which lets a test choose its driver and
// channel count, capture the log first, or run with no device at all.
class AudioTest : public EngineTest::RuntimeFixture {
 protected:
  // TearDown has normally emptied device_ already, and resetting a null pointer does nothing. The
  // driver variable is cleared so that one test's choice does not leak into the next.
  ~AudioTest() override {
    device_.reset();
    unsetenv("SDL_AUDIODRIVER");
  }
  // The device goes first: the runtime it follows must outlive it.
  void TearDown() override {
    device_.reset();
    RuntimeFixture::TearDown();
  }

  // SDL reads the driver name from the environment when audio starts, so the variable is set
  // before the device is constructed.
  AudioDevice& Open(const char* driver, int channels = AudioDevice::kDefaultChannels) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    // The new device is constructed before the assignment destroys an old one. A test that opens
    // twice must therefore reset device_ in between, or two devices would briefly exist together.
    device_ = std::make_unique<AudioDevice>(Runtime(), channels);
    return *device_;
  }
  // The disk driver, writing as fast as it can mix into a file of the data folder.
  AudioDevice& OpenDisk() {
    // The path is kept because CloseAndReadMix needs it after the device has gone. Both disk
    // variables must be set before Open, which starts the driver.
    diskFile_ = (dataHome_.Path() / "mix.raw").string();
    setenv("SDL_DISKAUDIOFILE", diskFile_.c_str(), 1);
    // The delay is the driver's wait per buffer in milliseconds. At 0 the mixing runs ahead of
    // real time, so clips end sooner than their length suggests.
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    return Open("disk");
  }
  // Closes the device and reads what it wrote: interleaved stereo samples.
  std::vector<std::int16_t> CloseAndReadMix() {
    // Closing comes before reading, so that the mixing thread has stopped and the file is
    // complete. Afterwards device_ is null, and a test must have finished asking it about
    // playbacks.
    device_.reset();
    std::ifstream in(diskFile_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division drops an odd trailing byte: 9 bytes give 4 samples, and the copy then takes 8
    // bytes.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // The scene object owns the source, so the returned pointer must not be deleted; tests end it
  // through its object's Destroy(). An empty group means that only the master volume applies
  // besides the source's own.
  AudioSource* Source(const char* name, const char* group = "") {
    AudioSource* source = SceneObject::Create(name)->AddComponent<AudioSource>();
    source->SetOutputGroup(group);
    return source;
  }
  // Runs frames (with real time passing for the audio thread) until done()
  // or five seconds.
  template <class F>
  bool FramesUntil(F done) {
    // A steady clock keeps the limit unaffected by changes to the system time. On timeout the
    // function only returns false, so callers have to assert the result.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      // The frame runs before the check because finished channels are given back during a frame.
      // At least one frame therefore passes even if done() would already hold.
      Frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Starts sounds together: the device is paused (as the application is)
  // while start() runs, so that they are mixed from the same sample.
  template <class F>
  void StartTogether(F start) {
    // The request reaches the device in the next Frame(), hence a frame after each change of the
    // flag. Starting sounds before that frame could let the mixer take the first one alone.
    Runtime().SetApplicationPaused(true);
    Frame();
    // A failed assertion returns from this helper only, before start() has run; the calling test
    // goes on.
    ASSERT_TRUE(device_->Paused());
    start();
    Runtime().SetApplicationPaused(false);
    Frame();
  }

  std::unique_ptr<AudioDevice> device_;
  std::string diskFile_;
};

// ---- the device ---------------------------------------------------------------

TEST_F(AudioTest, ADriverThatCannotOpenFallsBackToDummyWithAWarning) {
  // The capture has to exist before Open, since the warning is logged while the device is
  // constructed.
  EngineTest::LogCapture log;
  AudioDevice& device = Open("no-such-driver");
  EXPECT_TRUE(device.FellBackToDummy());
  EXPECT_EQ(device.DriverName(), "dummy");
  EXPECT_TRUE(log.Contains("The audio device could not open"));
  EXPECT_TRUE(log.Contains("'dummy'"));
  // And it plays as a device does.
  AudioSource* source = Source("Music");
  source->SetClip(LongClip());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
}

// Asking for "dummy" by name gives the same driver as the fallback does, but must not be reported
// as one.
TEST_F(AudioTest, TheNamedDriverOpensWithoutAFallback) {
  EngineTest::LogCapture log;
  AudioDevice& device = Open("dummy");
  EXPECT_FALSE(device.FellBackToDummy());
  EXPECT_FALSE(log.Contains("could not open"));
}

TEST_F(AudioTest, ApplicationPausePausesTheDevice) {
  AudioDevice& device = Open("dummy");
  Runtime().SetApplicationPaused(true);
  Frame();
  EXPECT_TRUE(device.Paused());
  Runtime().SetApplicationPaused(false);
  Frame();
  EXPECT_FALSE(device.Paused());
}

// ---- channels -----------------------------------------------------------------

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheSourcesOwnPlayback) {
  AudioDevice& device = Open("dummy");
  AudioSource* source = Source("Effects");
  source->SetClip(LongClip());
  source->Play();
  const AudioPlayback a = source->PlayOneShot(LongClip());
  const AudioPlayback b = source->PlayOneShot(LongClip());
  Frame();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(device.IsPlaying(a));
  EXPECT_TRUE(device.IsPlaying(b));
  EXPECT_NE(a.channel, b.channel);
  // One channel for the source's own playback and one for each of the two one-shots.
  EXPECT_EQ(device.BusyChannels(), 3);
}

TEST_F(AudioTest, AOneShotWithNoFreeChannelTakesTheOldestOneShots) {
  // With four channels, the music and three one-shots fill the pool exactly, so the fourth
  // one-shot is the first that has to take a channel.
  AudioDevice& device = Open("dummy", 4);
  AudioSource* music = Source("Music");
  music->SetClip(LongClip());
  music->SetLoop(true);
  music->Play();
  AudioSource* effects = Source("Effects");
  const AudioPlayback first = effects->PlayOneShot(LongClip());
  const AudioPlayback second = effects->PlayOneShot(LongClip());
  const AudioPlayback third = effects->PlayOneShot(LongClip());
  const AudioPlayback fourth = effects->PlayOneShot(LongClip());
  // The channel is busy again with the fourth shot, yet the first handle reads as ended: a handle
  // stands for one playback, not for whatever its channel now plays.
  EXPECT_FALSE(device.IsPlaying(first));
  EXPECT_EQ(fourth.channel, first.channel);
  EXPECT_TRUE(device.IsPlaying(second));
  EXPECT_TRUE(device.IsPlaying(third));
  EXPECT_TRUE(device.IsPlaying(fourth));
  EXPECT_TRUE(music->IsPlaying());  // a source's own playback is never taken
  const AudioPlayback fifth = effects->PlayOneShot(LongClip());
  // After the first shot was replaced, the second is the oldest left. The fourth sits on the
  // first's old channel but counts by its own start, so it is spared.
  EXPECT_EQ(fifth.channel, second.channel);
  EXPECT_EQ(device.BusyChannels(), 4);
}

TEST_F(AudioTest, WithEveryChannelHeldByOwnPlaybacksAOneShotIsDropped) {
  AudioDevice& device = Open("dummy", 2);
  for (const char* name : {"A", "B"}) {
    AudioSource* s = Source(name);
    s->SetClip(LongClip());
    s->Play();
  }
  // Capturing starts after the two channels are filled, so the warning found can only come from
  // the one-shot.
  EngineTest::LogCapture log;
  const AudioPlayback dropped = Source("C")->PlayOneShot(LongClip());
  // A channel of -1 marks a playback that never started, and such a handle can still be passed to
  // IsPlaying.
  EXPECT_EQ(dropped.channel, -1);
  EXPECT_FALSE(device.IsPlaying(dropped));
  EXPECT_TRUE(log.Contains("Every sound channel is taken"));
}

// ---- stopping -------------------------------------------------------------------

TEST_F(AudioTest, PlaybackStops) {
  // The lambdas capture nothing, so they convert to plain function pointers and the table needs no
  // std::function.
  struct Case {
    const char* name;
    void (*stop)(AudioSource&);
  };
  const Case cases[] = {
      {"assigning a clip", [](AudioSource& s) { s.SetClip(LongClip()); }},
      {"assigning the same clip", [](AudioSource& s) { s.SetClip(s.Clip()); }},
      {"Stop", [](AudioSource& s) { s.Stop(); }},
      {"disabling the source", [](AudioSource& s) { s.SetEnabled(false); }},
      {"deactivating its object", [](AudioSource& s) { s.GetSceneObject()->SetActive(false); }},
  };
  AudioDevice& device = Open("dummy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* source = Source("Music");
    source->SetClip(LongClip());
    // Looping rules out the clip ending by itself, so only the case's own action can stop it.
    source->SetLoop(true);
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    c.stop(*source);
    EXPECT_FALSE(source->IsPlaying());
    // No frame runs between the stop and this check: the channel must be free at once, unlike one
    // whose sound ends on the audio thread.
    EXPECT_EQ(device.BusyChannels(), 0);
    // All cases share one device. Destroying the object and running a frame clears it away before
    // the next case counts busy channels.
    source->GetSceneObject()->Destroy();
    Frame();
  }
}

// The source's Playback() handle covers only its own playback, so this checks that one-shots,
// whose handles are discarded here, are stopped with their source too.
TEST_F(AudioTest, DestroyingASourceFreesItsChannels) {
  AudioDevice& device = Open("dummy");
  AudioSource* source = Source("Effects");
  source->PlayOneShot(LongClip());
  source->PlayOneShot(LongClip());
  source->GetSceneObject()->Destroy();
  Frame();
  EXPECT_EQ(device.BusyChannels(), 0);
}

// ---- volumes --------------------------------------------------------------------

TEST_F(AudioTest, TheHeardVolumeIsSourceTimesGroupTimesMaster) {
  // Expected values are the product on SDL_mixer's scale of 0 to 128. For "rounded", 0.8 * 0.8 *
  // 128 = 81.92 must give 82, where cutting off would give 81. For "no group", 0.5 * 128 = 64; had
  // the group's 0.25 counted, it would be 16.
  struct Case {
    const char* name;
    float source;
    const char* group;
    float groupVolume;
    float master;
    int expected;  // of 128
  };
  const Case cases[] = {
      {"all full", 1.0f, "Effects", 1.0f, 1.0f, 128},
      {"group half", 1.0f, "Effects", 0.5f, 1.0f, 64},
      {"group and master half", 1.0f, "Effects", 0.5f, 0.5f, 32},
      {"source and master half", 0.5f, "Music", 1.0f, 0.5f, 32},
      {"rounded", 0.8f, "Music", 0.8f, 1.0f, 82},
      {"no group: the master alone", 1.0f, "", 0.25f, 0.5f, 64},
      {"group silent", 1.0f, "Music", 0.0f, 1.0f, 0},
      {"clamped above one", 1.5f, "Music", 2.0f, 1.0f, 128},
  };
  AudioDevice& device = Open("dummy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* source = Source("S", c.group);
    source->SetClip(LongClip());
    source->Play();
    // Set after the playback started: each change reaches the playing channel.
    source->SetVolume(c.source);
    // Both groups get the same value, so the row's group name alone decides whether it counts.
    // Setting everything in each row also keeps a previous row's volumes from carrying over.
    device.Mixer().SetGroupVolume("Effects", c.groupVolume);
    device.Mixer().SetGroupVolume("Music", c.groupVolume);
    device.Mixer().SetMasterVolume(c.master);
    EXPECT_EQ(device.ChannelVolume(source->Playback().channel), c.expected);
    // And a new playback starts at it.
    source->Play();
    // The handle is fetched again because Play() starts a new playback, which need not be on the
    // same channel.
    EXPECT_EQ(device.ChannelVolume(source->Playback().channel), c.expected);
    source->GetSceneObject()->Destroy();
    Frame();
  }
}

TEST_F(AudioTest, AOneShotIsHeardAtItsVolumeTimesTheSources) {
  AudioDevice& device = Open("dummy");
  AudioSource* source = Source("Effects", "Effects");
  source->SetVolume(0.5f);
  const AudioPlayback shot = source->PlayOneShot(LongClip(), 0.5f);
  // 0.5 * 0.5 * 128 = 32. Halving the group afterwards brings the running shot to 16, so its own
  // factor must be remembered for as long as it plays.
  EXPECT_EQ(device.ChannelVolume(shot.channel), 32);
  device.Mixer().SetGroupVolume("Effects", 0.5f);
  EXPECT_EQ(device.ChannelVolume(shot.channel), 16);
}

TEST_F(AudioTest, AnUnknownGroupIsWarnedAboutAndLeavesTheVolumes) {
  AudioDevice& device = Open("dummy");
  EngineTest::LogCapture log;
  device.Mixer().SetGroupVolume("Voices", 0.5f);
  EXPECT_TRUE(log.Contains("no group 'Voices'"));
  // A misspelt name must not fall through to an existing group, so both keep their full volume.
  EXPECT_FLOAT_EQ(device.Mixer().GroupVolume("Music"), 1.0f);
  EXPECT_FLOAT_EQ(device.Mixer().GroupVolume("Effects"), 1.0f);
}

TEST_F(AudioTest, AnUnscaledFadeIsHeardFrameByFrameAtTimeScaleZero) {
  AudioDevice& device = Open("dummy");
  AudioSource* music = Source("Music", "Music");
  music->SetClip(LongClip());
  music->SetLoop(true);
  music->Play();
  Frame();
  Engine::Time::SetTimeScale(0.0f);
  const float start = Engine::Time::UnscaledTime();
  int last = device.ChannelVolume(music->Playback().channel);
  EXPECT_EQ(last, 128);
  // A 0.5 s fade to 0 on unscaled time, as a getter/setter tween drives it.
  for (int frame = 0; frame < 30; ++frame) {
    // Thirty frames of 1/60 s make exactly the 0.5 s of the fade. Each lowers the volume by 128 /
    // 30, about 4.3 steps, so rounding cannot make two neighbouring frames equal and the strict
    // comparison below holds.
    Frame(1.0 / 60.0);
    // Scaled time stands still while the fade advances, so a volume driven by it would never
    // change.
    EXPECT_EQ(Engine::Time::DeltaTime(), 0.0f);
    // The minimum keeps a small excess in the summed time from pushing the volume below zero.
    const float t = std::min((Engine::Time::UnscaledTime() - start) / 0.5f, 1.0f);
    music->SetVolume(1.0f - t);
    const int heard = device.ChannelVolume(music->Playback().channel);
    EXPECT_LT(heard, last) << "frame " << frame;
    last = heard;
  }
  EXPECT_EQ(last, 0);
  // Reaching volume 0 silences the music but does not end its playback.
  EXPECT_TRUE(music->IsPlaying());
}

// ---- clips ----------------------------------------------------------------------

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode prevents newline translation, which would corrupt samples on some platforms.
  // Opening also truncates, so one path can be rewritten with shorter contents.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A 16-bit PCM WAV file of the samples.
std::string Wav(int rate, int channels, const std::vector<std::int16_t>& samples) {
  // Bytes are put out lowest first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [](std::uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus the samples. The whole header is 44 bytes, with the format
  // tag at offset 20.
  std::string s = "RIFF" + u32(36 + dataBytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(static_cast<std::uint16_t>(channels)) +
                  u32(static_cast<std::uint32_t>(rate)) + u32(static_cast<std::uint32_t>(rate * channels * 2)) +
                  u16(static_cast<std::uint16_t>(channels * 2)) + u16(16) + "data" + u32(dataBytes);
  // The cast keeps the bit pattern of negative samples: -1000 becomes 0xFC18 and is written as 18
  // FC.
  for (const std::int16_t v : samples) s += u16(static_cast<std::uint16_t>(v));
  return s;
}

// Eight interleaved stereo samples make four frames. The values include both 16-bit limits, and
// the rate differs from the procedural clips' 44100, so a conversion or scaling while loading
// would show.
TEST_F(AudioTest, AWavFileLoadsWithItsRateChannelsAndSamples) {
  const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768, 5, -5, 42};
  const auto path = dataHome_.Path() / "blip.wav";
  WriteFile(path, Wav(22050, 2, samples));
  const auto clip = AudioClip::LoadWav(path);
  EXPECT_EQ(clip->Name(), "blip");
  EXPECT_EQ(clip->SampleRate(), 22050);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frames(), 4u);
  EXPECT_EQ(clip->Samples(), samples);
}

TEST_F(AudioTest, ABadWavFileGivesAnErrorNamingItAndNoClip) {
  // The damaged variants are cut from this valid file. Offset 20 is where the format tag starts:
  // one case ends just before it, another replaces its two bytes and keeps the rest.
  const std::string good = Wav(44100, 1, std::vector<std::int16_t>(64, 100));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not a RIFF file", "this is not a sound at all, only some text"},
      {"cut in the header", good.substr(0, 20)},
      {"wrong format tag", good.substr(0, 20) + std::string("\x07\x70", 2) + good.substr(22)},
      {"no sound data", Wav(44100, 1, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dataHome_.Path() / "broken.wav";
    WriteFile(path, c.bytes);
    std::shared_ptr<const AudioClip> clip;
    try {
      clip = AudioClip::LoadWav(path);
      // This failure does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Engine::AudioError& e) {
      // The message must contain the full path in single quotes, so that a user can tell which
      // file is at fault.
      EXPECT_NE(std::string(e.what()).find("'" + path.string() + "'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(clip, nullptr);
  }
  EXPECT_THROW(AudioClip::LoadWav(dataHome_.Path() / "missing.wav"), Engine::AudioError);
}

TEST_F(AudioTest, ProceduralClipsRepeatByteForByte) {
  struct Case {
    const char* name;
    std::shared_ptr<const AudioClip> (*make)();
    float seconds;
  };
  const Case cases[] = {
      {"tone", [] { return ProceduralClips::Tone("T", 440.0f, 0.25f, Engine::Envelope{}, Engine::Waveform::Square); }, 0.25f},
      {"noise", [] { return ProceduralClips::Noise("N", 0.2f, Engine::Envelope{}, 7u); }, 0.2f},
      {"click", [] { return ProceduralClips::Click("C"); }, 0.03f},
      {"lobby music", [] { return ProceduralClips::LobbyMusic(); }, 16 * 60.0f / 88.0f},
      {"scene music", [] { return ProceduralClips::SceneMusic(); }, 16 * 60.0f / 120.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each clip is made twice and compared by content, so equality depends on the generator and
    // not on a shared object.
    const auto a = c.make();
    const auto b = c.make();
    EXPECT_EQ(a->Samples(), b->Samples());
    EXPECT_EQ(a->SampleRate(), 44100);
    EXPECT_EQ(a->Channels(), 1);
    // The tolerance is one sample period, which allows for rounding the length to whole samples.
    // The two music lengths come to about 10.91 s and 8 s.
    EXPECT_NEAR(a->Length(), c.seconds, 1.0f / 44100.0f);
    // Two silent clips would also be equal and quiet at the seam; this rules them out.
    EXPECT_TRUE(std::any_of(a->Samples().begin(), a->Samples().end(), [](std::int16_t s) { return s > 1000; }));
    // Silent at the seam: a loop has no click where it starts again.
    EXPECT_EQ(a->Samples().front(), 0);
    EXPECT_LT(std::abs(a->Samples().back()), 64);
  }
  // Only the seed differs, so the noise must really depend on it.
  EXPECT_NE(ProceduralClips::Noise("N", 0.2f, Engine::Envelope{}, 7u)->Samples(),
            ProceduralClips::Noise("N", 0.2f, Engine::Envelope{}, 8u)->Samples());
}

// ---- the mix as written by the disk driver ---------------------------------------

// The first interleaved index whose sample is not 0.
std::size_t FirstSound(const std::vector<std::int16_t>& mix) {
  // Skips the silence written between opening the device and the first sound. If the mix is all
  // zeros the result is its size, so callers check bounds before reading from it.
  const auto it = std::find_if(mix.begin(), mix.end(), [](std::int16_t s) { return s != 0; });
  return static_cast<std::size_t>(it - mix.begin());
}

TEST_F(AudioTest, TwoOverlappingClipsAreCapturedAsTheirClampedSum) {
  std::vector<std::int16_t> a(4000), b(4000);
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Alternating signs reach both limits. With no lag, frame 0 is 20000 + 19000, clamped to
    // 32767, and frame 1 is -20001 - 19001, clamped to -32768. At frame 1000 the sum is 3030 +
    // 2012 = 5042 and stays as it is.
    const int sign = i % 2 == 0 ? 1 : -1;
    // Loud at first (the sum clips both ways), quieter later (it does not).
    const int level = i < 1000 ? 20000 : 3000;
    a[i] = static_cast<std::int16_t>(sign * (level + static_cast<int>(i % 97)));
    b[i] = static_cast<std::int16_t>(sign * (level - 1000 + static_cast<int>(i % 13)));
  }
  OpenDisk();
  AudioSource* source = Source("Effects");
  AudioPlayback pa, pb;
  StartTogether([&] {
    pa = source->PlayOneShot(MonoClip("A", a));
    pb = source->PlayOneShot(MonoClip("B", b));
  });
  // Both sounds must have ended before the device closes, or the end of the mix would be missing
  // from the file.
  ASSERT_TRUE(FramesUntil([&] { return !device_->IsPlaying(pa) && !device_->IsPlaying(pb); }));
  const std::vector<std::int16_t> mix = CloseAndReadMix();
  // The two starts wait for the end of the pause, and SDL_mixer starts each
  // channel under its own lock, so the mixing thread (flat out under the disk
  // driver) can take a chunk of A before B starts: B may lag A by whole
  // frames, and by more than the loud first 1000 on a loaded machine under
  // ThreadSanitizer. Find that lag; the mix must then be the clamped sum
  // sample for sample (the sum clips both ways where the loud parts overlap).
  const std::size_t start = FirstSound(mix);
  // Walks every frame in which either clip sounds. With a lag of 10 that is 4010 frames: the first
  // 10 hold A alone and the last 10 hold B alone. Mono clips must appear equally on the left and
  // right samples.
  const auto matches = [&](std::size_t lag) {
    for (std::size_t i = 0; i < a.size() + lag; ++i) {
      const int sa = i < a.size() ? a[i] : 0;
      // The i >= lag test has to come first, because the unsigned subtraction would otherwise wrap
      // around.
      const int sb = i >= lag && i - lag < b.size() ? b[i - lag] : 0;
      // The sum is formed as int, which holds values beyond 16 bits, and is clamped only
      // afterwards.
      const int expected = std::clamp(sa + sb, -32768, 32767);
      // A mix too short for this lag counts as no match instead of being read past its end.
      if (start + 2 * i + 1 >= mix.size()) return false;
      if (mix[start + 2 * i] != expected || mix[start + 2 * i + 1] != expected) return false;
    }
    return true;
  };
  std::size_t lag = 0;
  while (lag < b.size() && !matches(lag)) ++lag;
  ASSERT_LT(lag, b.size()) << "the mix is not the clamped sum of the two clips at any lag within B's length";
  // The frame right after both clips must be silent, so nothing plays on beyond their lengths.
  EXPECT_EQ(mix[start + 2 * (a.size() + lag)], 0);
}

TEST_F(AudioTest, HalfVolumeHalvesTheCapturedSamples) {
  std::vector<std::int16_t> a(3000);
  // Magnitudes fall from 30001 to 9008 and never reach zero, so FirstSound lands on the clip's
  // first frame even at half volume. The odd positive values expose the rounding: 30001 * 64 / 128
  // is 15000.5 and must come out as 15000.
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::int16_t>((i % 2 == 0 ? 1 : -1) * (30001 - static_cast<int>(i * 7)));
  OpenDisk();
  AudioSource* source = Source("Effects", "Effects");
  device_->Mixer().SetGroupVolume("Effects", 0.5f);
  AudioPlayback p;
  StartTogether([&] { p = source->PlayOneShot(MonoClip("A", a)); });
  ASSERT_TRUE(FramesUntil([&] { return !device_->IsPlaying(p); }));
  const std::vector<std::int16_t> mix = CloseAndReadMix();
  const std::size_t start = FirstSound(mix);
  // The whole clip must lie within the mix before the loop indexes it.
  ASSERT_LE(start + 2 * a.size(), mix.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // SDL scales by 64/128, rounding toward zero.
    const int expected = a[i] * 64 / 128;
    // The fatal form stops at the first wrong frame instead of reporting up to 3000 of them.
    ASSERT_EQ(mix[start + 2 * i], expected) << "frame " << i;
  }
}

TEST_F(AudioTest, ChannelsFinishedOnTheAudioThreadAreFreedAtTheNextFrame) {
  // Short sounds mixed at full speed finish on SDL's thread while the main
  // thread plays more: the flags between the two are the only shared state.
  OpenDisk();
  AudioSource* source = Source("Effects");
  // 256 frames last under 6 ms at 44100 Hz, so a shot may end while the main thread is still
  // starting the others.
  const auto blip = MonoClip("Blip", std::vector<std::int16_t>(256, 1000));
  // Repeating the round makes a channel that is not given back show up: the busy count would then
  // never return to 0 and the wait would time out.
  for (int round = 0; round < 40; ++round) {
    std::vector<AudioPlayback> shots;
    for (int i = 0; i < 4; ++i) shots.push_back(source->PlayOneShot(blip));
    ASSERT_TRUE(FramesUntil([&] { return device_->BusyChannels() == 0; })) << "round " << round;
    for (const AudioPlayback& p : shots) EXPECT_FALSE(device_->IsPlaying(p));
  }
  // A playback that ends on its own reads as ended after a frame.
  source->SetClip(blip);
  source->Play();
  // The audio thread may already have mixed the whole blip here, but an end is only noticed at a
  // frame, so the source must still read as playing.
  EXPECT_TRUE(source->IsPlaying());
  ASSERT_TRUE(FramesUntil([&] { return !source->IsPlaying(); }));
}

TEST_F(AudioTest, APlaybackOfAClosedDeviceNeverMatchesOneOfTheNext) {
  Open("dummy");
  AudioSource* first = Source("First");
  first->SetClip(LongClip());
  first->Play();
  ASSERT_TRUE(first->IsPlaying());
  // The source outlives the device and keeps its old handle, which must read as ended with no
  // device open.
  device_.reset();
  EXPECT_FALSE(first->IsPlaying());
  Open("dummy");
  AudioSource* second = Source("Second");
  second->SetClip(LongClip());
  second->Play();
  // The channel numbers are equal on purpose: it shows that the number alone could not tell the
  // old handle from the new one.
  EXPECT_EQ(second->Playback().channel, first->Playback().channel);
  EXPECT_FALSE(first->IsPlaying());
  first->Stop();  // stops nothing of the other source's
  EXPECT_TRUE(second->IsPlaying());
}

// Open is never called here, so Play and PlayOneShot must cope with having no device, and the
// one-shot returns the same -1 as a dropped one.
TEST_F(AudioTest, WithNoDeviceSourcesPlayNothing) {
  AudioSource* source = Source("Music");
  source->SetClip(LongClip());
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->PlayOneShot(LongClip()).channel, -1);
}

}  // namespace
