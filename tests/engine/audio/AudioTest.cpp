/*
 * Checks Audio against the real SDL_mixer on SDL's dummy driver and again with no mixer open. The
 * driver comes from an environment variable, so a test that opens the mixer sets it before
 * constructing its Audio. The mixer is shared by the whole process and one Audio holds it at a
 * time, so each test's Audio must be gone before the next test starts. Clips and music are WAV
 * bytes rendered in memory by ToneSynth, and the mixer fixtures load theirs in SetUp. Some checks
 * ask SDL_mixer directly, so that Audio's own account of its state is not the sole evidence.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/ToneSynth.h"
#include "support/TestFifo.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace vistrel {
namespace {

// No test may need a sound card: SDL's dummy driver runs the real mixer and plays
// nowhere. Set before any Audio exists in the process.
void UseDummyDriver()
{
    // The last argument overwrites a value already in the environment, which lets tests that chose
    // another driver call this to put the dummy one back.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A folder of this test's own, removed afterwards: ctest runs tests in parallel
// processes, which must not write over each other's files.
class ScratchFolder {
public:
    // The process id keeps parallel test processes apart, but two of these alive in one process
    // would share a folder, and the first to go would delete the other's files. Keep one per test.
    ScratchFolder()
        : _path(std::filesystem::path(::testing::TempDir())
            / ("vistrel-audio-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(_path);
    }
    // Removes whatever the test put inside as well. Objects that own something in the folder are
    // declared after it, so they are destroyed before it goes.
    ~ScratchFolder() { std::filesystem::remove_all(_path); }

    const std::filesystem::path& Path() const { return _path; }

    // The stream is a temporary that is destroyed at the end of its statement, so the bytes are
    // flushed and the file closed before the path is returned. An empty vector still creates a
    // file, of zero length.
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::filesystem::path path = _path / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path _path;
};

std::vector<std::uint8_t> TextBytes(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Runs a test twice: on the dummy driver's mixer, and with no mixer at all.
class AudioTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { UseDummyDriver(); }
};

// The mixer's state is played out by its own thread in real time; a looping clip stays
// on its channel however slowly the test runs, so checks on channels never race it.
class DummyMixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDummyDriver();
        // Four channels are few enough for a test to fill; the eviction and channel count tests
        // rely on this number.
        _audio = std::make_unique<Audio>(AudioOptions{.channels = 4});
        // A machine where even the dummy driver fails to open skips these tests instead of failing
        // them. The skip returns from SetUp, and the test body is then not run.
        if (_audio->Output() != AudioOutput::SilentDriver) {
            GTEST_SKIP() << "the dummy audio driver did not open: " << _audio->Status();
        }
        Result<AudioClip> clip = _audio->LoadClipFromMemory(ToneSynth::RenderWav(ToneCue::Tap));
        ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
        _clip = std::move(*clip);
    }

    Audio& audio() { return *_audio; }

    // Held by pointer so that a test can end the audio system early with reset(). Declared before
    // the clip, so in the ordinary case the clip is destroyed first, while its Audio still exists.
    std::unique_ptr<Audio> _audio;
    AudioClip _clip;
};

// ---- How audio comes up ---------------------------------------------------------

TEST(AudioStartTest, ForcedSilenceNeverOpensTheMixerAndSaysWhy)
{
    UseDummyDriver();
    Audio audio(AudioOptions{.forceSilent = true});
    EXPECT_EQ(audio.Output(), AudioOutput::Off);
    EXPECT_FALSE(audio.Audible());
    EXPECT_NE(audio.Status().find("silence"), std::string::npos) << audio.Status();
    EXPECT_EQ(audio.ChannelCount(), 0);
    // Mix_QuerySpec returns how many times the device has been opened, so 0 shows from SDL_mixer's
    // side that it is closed.
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer was opened";
}

TEST(AudioStartTest, ADriverThatCannotOpenLeavesAudioOffButWorking)
{
    // SDL has no driver of this name, so opening the device fails on any machine, with or without
    // a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio audio;
    // Put back straight after the constructor, before an assertion can return early and leave the
    // bad name in place for later tests in this process.
    UseDummyDriver();
    EXPECT_EQ(audio.Output(), AudioOutput::Off);
    EXPECT_NE(audio.Status().find("audio off"), std::string::npos) << audio.Status();
    Result<AudioClip> clip = audio.LoadClipFromMemory(ToneSynth::RenderWav(ToneCue::Click));
    ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
    // Play still hands out an instance that tests true with audio off, so callers need no special
    // case; the next line shows that no channel was taken.
    EXPECT_TRUE(audio.Play(*clip));
    EXPECT_EQ(audio.BusyChannelCount(), 0);
}

// With no sound server SDL tries ALSA, whose library has its own say on standard error
// when there is no sound card (a dozen "ALSA lib ..." lines). Whatever the machine has,
// the start says nothing there: the outcome is in Status().
TEST(AudioStartTest, AlsaWithoutASoundCardPrintsNothing)
{
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::testing::internal::CaptureStderr();
    // Declared outside the block so that it outlives the Audio and can be shown if the check on
    // the output fails.
    std::string status;
    {
        // The inner block destroys this Audio before the capture ends, so anything printed while
        // closing is caught as well as anything printed while opening.
        Audio audio;
        status = audio.Status();
    }
    std::string printed = ::testing::internal::GetCapturedStderr();
    UseDummyDriver();
    EXPECT_EQ(printed, "") << status;
    EXPECT_FALSE(status.empty());
}

TEST_F(DummyMixerTest, DummyDriverRunsTheMixerSilentlyOnTheRequestedChannels)
{
    EXPECT_FALSE(audio().Audible());
    EXPECT_NE(audio().Status().find("dummy"), std::string::npos) << audio().Status();
    EXPECT_EQ(audio().ChannelCount(), 4);
    EXPECT_EQ(audio().BusyChannelCount(), 0);
    // A count of exactly 1 means the device was opened once; a second open would need a second
    // close before SDL_mixer let go of it.
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
}

TEST_F(DummyMixerTest, AnotherAudioMadeWhileOneHoldsTheMixerRunsSilently)
{
    {
        // The fixture's Audio already holds the mixer, so this one comes up Off, although the
        // driver itself would open.
        Audio second;
        EXPECT_EQ(second.Output(), AudioOutput::Off);
        EXPECT_NE(second.Status().find("another"), std::string::npos) << second.Status();
    }
    // The second one leaves the first one's mixer alone.
    EXPECT_TRUE(audio().IsPlaying(audio().PlayLooping(_clip)));

    // Ends the holder while the fixture's clip is still alive. The count must drop to 0, and the
    // third Audio below must then get the mixer, which shows that the hold is released and not
    // kept for the life of the process.
    _audio.reset();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer stayed open";
    Audio third;
    EXPECT_EQ(third.Output(), AudioOutput::SilentDriver);
}

// ---- Sound effects on the channel pool ------------------------------------------

TEST_F(DummyMixerTest, APlayedClipOccupiesAChannelUntilStopped)
{
    const SoundInstance first = audio().PlayLooping(_clip);
    const SoundInstance second = audio().PlayLooping(_clip);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // The same clip played twice gives two separate ids, so stopping one leaves the other running,
    // as the checks below show.
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio().IsPlaying(first));
    EXPECT_EQ(audio().BusyChannelCount(), 2);

    audio().Stop(first);
    EXPECT_FALSE(audio().IsPlaying(first));
    EXPECT_TRUE(audio().IsPlaying(second));
    EXPECT_EQ(audio().BusyChannelCount(), 1);

    // Stopping what is gone, or nothing, changes nothing.
    audio().Stop(first);
    audio().Stop(SoundInstance{});
    EXPECT_TRUE(audio().IsPlaying(second));

    audio().StopAllSounds();
    EXPECT_FALSE(audio().IsPlaying(second));
    EXPECT_EQ(audio().BusyChannelCount(), 0);
}

TEST_F(DummyMixerTest, WhenEveryChannelIsBusyTheOldestSoundIsCut)
{
    std::vector<SoundInstance> sounds;
    for (int i = 0; i < 4; ++i) {
        sounds.push_back(audio().PlayLooping(_clip));
    }
    ASSERT_EQ(audio().BusyChannelCount(), 4);

    // With sounds 0 to 3 on the four channels, the fifth takes the place of sound 0, and the busy
    // count stays at 4.
    const SoundInstance fifth = audio().PlayLooping(_clip);
    EXPECT_TRUE(audio().IsPlaying(fifth));
    EXPECT_FALSE(audio().IsPlaying(sounds[0]));
    for (std::size_t i = 1; i < sounds.size(); ++i) {
        EXPECT_TRUE(audio().IsPlaying(sounds[i])) << i;
    }
    // The sixth must cut sound 1, now the oldest, and not the fifth, which sits on the channel
    // that was reused last. This tells eviction by age from always reusing the same channel.
    const SoundInstance sixth = audio().PlayLooping(_clip);
    EXPECT_TRUE(audio().IsPlaying(sixth));
    EXPECT_FALSE(audio().IsPlaying(sounds[1]));
    EXPECT_EQ(audio().BusyChannelCount(), 4);
}

TEST_F(DummyMixerTest, ASoundsVolumeFollowsItsGroupWhilePlaying)
{
    // Effective volume is the sound's own volume times its group's: 0.5 × 1 = 0.5 here, then 0.5 ×
    // 0.5 = 0.25 once the Sound group is halved. The sting is in the Music group and must not move
    // with it.
    const SoundInstance effect = audio().PlayLooping(_clip, MixerGroup::Sound, 0.5f);
    const SoundInstance sting = audio().PlayLooping(_clip, MixerGroup::Music, 1.0f);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(effect), 0.5f);

    audio().SetGroupVolume(MixerGroup::Sound, 0.5f);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(effect), 0.25f);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(sting), 1.0f);

    audio().SetGroupVolume(MixerGroup::Music, 0.25f);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(effect), 0.25f);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(sting), 0.25f);

    // Muted: still on its channel, so it comes back when the group is turned up.
    audio().SetGroupVolume(MixerGroup::Sound, 0);
    // Started while its group is at zero, this sound must still remember its own 0.8, which is
    // checked after the group is turned up again.
    const SoundInstance mutedStart = audio().PlayLooping(_clip, MixerGroup::Sound, 0.8f);
    EXPECT_TRUE(audio().IsPlaying(effect));
    EXPECT_EQ(audio().EffectiveVolume(effect), 0.0f);
    EXPECT_EQ(audio().EffectiveVolume(mutedStart), 0.0f);

    audio().SetGroupVolume(MixerGroup::Sound, 1);
    EXPECT_FLOAT_EQ(audio().EffectiveVolume(effect), 0.5f);
    // SDL_mixer has 128 volume steps and 0.8 falls between two of them: 0.8 × 128 = 102.4, and 102
    // / 128 is about 0.797. The tolerance is one step. The other volumes, such as 0.5 and 0.25,
    // are whole steps and can be compared closely.
    EXPECT_NEAR(audio().EffectiveVolume(mutedStart), 0.8f, 1.0f / MIX_MAX_VOLUME);
}

TEST_F(DummyMixerTest, DestroyingAClipCutsItsSounds)
{
    // The id is kept outside the block so it can be queried after the clip it came from is
    // destroyed. A channel left running then would read freed samples.
    SoundInstance sound;
    {
        Result<AudioClip> clip = audio().LoadClipFromMemory(ToneSynth::RenderWav(ToneCue::Win));
        ASSERT_TRUE(clip.Ok());
        sound = audio().PlayLooping(*clip);
        ASSERT_TRUE(audio().IsPlaying(sound));
    }
    EXPECT_FALSE(audio().IsPlaying(sound));
    EXPECT_EQ(audio().BusyChannelCount(), 0);
}

TEST_F(DummyMixerTest, PausingHoldsPlayingSoundsAndOnesStartedWhilePaused)
{
    audio().PlayLooping(_clip);
    audio().SetPaused(true);
    const SoundInstance late = audio().PlayLooping(_clip);
    EXPECT_TRUE(audio().IsPlaying(late));
    // Called with -1, Mix_Paused counts the paused channels: one sound started before the pause
    // and one during it. A paused sound still counts as playing, since it keeps its channel.
    EXPECT_EQ(Mix_Paused(-1), 2);
    audio().SetPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

// A clip, a track or a sound id may be dropped after the audio system is gone, as
// happens when the program shuts down in whatever order.
TEST(AudioLifetimeTest, ClipsAndTracksMayOutliveTheAudioSystem)
{
    UseDummyDriver();
    // These live outside the inner block, so they survive the Audio. The clip is moved out of its
    // Result, while the track is copied.
    std::optional<AudioClip> clip;
    std::optional<MusicTrack> track;
    SoundInstance sound;
    {
        Audio audio;
        Result<AudioClip> loaded = audio.LoadClipFromMemory(ToneSynth::RenderWav(ToneCue::Click));
        Result<MusicTrack> music = audio.LoadMusicFromMemory(ToneSynth::RenderMusicLoopWav());
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        ASSERT_TRUE(music.Ok()) << music.ErrorMessage();
        clip = std::move(*loaded);
        track = *music;
        // The sound and the music are left running on purpose, so the Audio is torn down while
        // both are in use.
        sound = audio.PlayLooping(*clip);
        audio.PlayMusic(*track);
    }
    // The destructors run here with no audio system left. There is no value to compare: the test
    // passes if they neither crash nor touch the closed mixer in a way that stops the process.
    clip.reset();
    track.reset();
    SUCCEED();
}

// ---- In both modes: the dummy driver's mixer, and no mixer at all ---------------

TEST_P(AudioTest, GroupVolumesAreClampedToZeroThroughOne)
{
    Audio audio(AudioOptions{.forceSilent = GetParam()});
    // NaN has its own row because it fails every comparison, so a plain clamp would let it
    // through; it must come out as 0. The infinities go to the nearer end of the range, as -1 and
    // 7.5 do.
    const struct {
        float set;
        float expected;
    } cases[] = {
        {-1.0f, 0.0f},
        {0.0f, 0.0f},
        {0.25f, 0.25f},
        {1.0f, 1.0f},
        {7.5f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
    };
    EXPECT_EQ(audio.GroupVolume(MixerGroup::Music), 1.0f);
    EXPECT_EQ(audio.GroupVolume(MixerGroup::Sound), 1.0f);
    // The Sound group is never set, so it must still read 1 after each row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        audio.SetGroupVolume(MixerGroup::Music, c.set);
        EXPECT_EQ(audio.GroupVolume(MixerGroup::Music), c.expected);
        EXPECT_EQ(audio.GroupVolume(MixerGroup::Sound), 1.0f) << "the other group moved";
    }
}

TEST_P(AudioTest, MissingEmptyAndDamagedAudioIsAnErrorResult)
{
    Audio audio(AudioOptions{.forceSilent = GetParam()});
    ScratchFolder folder;
    const std::vector<std::uint8_t> wav = ToneSynth::RenderWav(ToneCue::Find);
    // A good WAV with one byte changed. The 12-byte RIFF header and the 8-byte heading of the
    // format chunk put the format code at offset 20.
    std::vector<std::uint8_t> badFormat = wav;
    badFormat[20] = 0x7f; // an audio format code no decoder knows
    // The cut file keeps 30 bytes, which ends inside the format chunk, so the reader has a valid
    // start but no sample data.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty.wav", {}},
        {"text.ogg", TextBytes("this is not a sound at all, only some words")},
        {"cut-in-header.wav", std::vector<std::uint8_t>(wav.begin(), wav.begin() + 30)},
        {"riff-not-wave.wav", TextBytes("RIFF\x20\0\0\0AVI LIST\x10\0\0\0junkjunkjunkjunk")},
        {"bad-format.wav", badFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder.Write(c.name, c.bytes);
        // Each row goes through all four loaders: clip and music, from memory and from a file.
        // Only the file errors can name the file, which is checked below.
        Result<AudioClip> fromMemory = audio.LoadClipFromMemory(c.bytes);
        Result<AudioClip> fromFile = audio.LoadClipFile(path);
        Result<MusicTrack> music = audio.LoadMusicFile(path);
        EXPECT_FALSE(fromMemory.Ok());
        ASSERT_FALSE(fromFile.Ok());
        EXPECT_NE(fromFile.ErrorMessage().find(c.name), std::string::npos)
            << fromFile.ErrorMessage();
        EXPECT_FALSE(music.Ok());
        EXPECT_FALSE(audio.LoadMusicFromMemory(c.bytes).Ok());
    }
    const std::filesystem::path missing = folder.Path() / "gone.wav";
    Result<AudioClip> clip = audio.LoadClipFile(missing);
    ASSERT_FALSE(clip.Ok());
    EXPECT_NE(clip.ErrorMessage().find("gone.wav"), std::string::npos) << clip.ErrorMessage();
    EXPECT_FALSE(audio.LoadMusicFile(missing).Ok());
    EXPECT_FALSE(audio.LoadClipFile(folder.Path()).Ok()) << "a folder is not a sound";

    // Refused before a byte is read: a FIFO would wait for a writer, and a file of
    // gigabytes would fill memory.
    vistrel::testing::TestFifo fifo(folder.Path() / "fifo.ogg");
    const std::filesystem::path huge = folder.Path() / "huge.ogg";
    // Creates the empty file first, because resize_file works only on a file that exists.
    std::ofstream(huge).close();
    // 256 << 20 is 268,435,456 bytes, or 256 MiB. Only the size is set and no data is written, so
    // the test stays quick.
    std::filesystem::resize_file(huge, 256ull << 20);
    for (const auto& [path, said] : {std::pair{fifo.Path(), "is not a regular file (a FIFO)"},
             std::pair{huge, "is larger than the limit of"}}) {
        SCOPED_TRACE(path.string());
        Result<AudioClip> clip = audio.LoadClipFile(path);
        Result<MusicTrack> music = audio.LoadMusicFile(path);
        ASSERT_FALSE(clip.Ok());
        ASSERT_FALSE(music.Ok());
        // A find result of 0 means the message starts with the quoted path followed by the reason.
        // The expected text stops at "limit of", so the limit can change without breaking this
        // test.
        for (const std::string& error : {clip.ErrorMessage(), music.ErrorMessage()})
            EXPECT_EQ(error.find("'" + path.string() + "': " + said), 0u) << error;
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "a load waited on the FIFO";
}

TEST_P(AudioTest, AGoodClipLoadsFromFileAndFromMemoryWithItsLength)
{
    Audio audio(AudioOptions{.forceSilent = GetParam()});
    ScratchFolder folder;
    const std::vector<std::uint8_t> wav = ToneSynth::RenderWav(ToneCue::Win);
    // The length is samples divided by samples per second; the cast keeps the division from
    // dropping the fraction. The checks below allow a millisecond either way.
    const double seconds
        = static_cast<double>(ToneSynth::SampleCount(ToneCue::Win)) / ToneSynth::SampleRate;
    Result<AudioClip> fromFile = audio.LoadClipFile(folder.Write("win.wav", wav));
    Result<AudioClip> fromMemory = audio.LoadClipFromMemory(wav);
    ASSERT_TRUE(fromFile.Ok()) << fromFile.ErrorMessage();
    ASSERT_TRUE(fromMemory.Ok()) << fromMemory.ErrorMessage();
    EXPECT_FALSE(fromFile->Empty());
    EXPECT_NEAR(fromFile->Duration(), seconds, 0.001);
    EXPECT_NEAR(fromMemory->Duration(), seconds, 0.001);
    EXPECT_TRUE(
        audio.LoadMusicFile(folder.Write("loop.wav", ToneSynth::RenderMusicLoopWav())).Ok());
}

TEST_P(AudioTest, AnEmptyClipOrTrackStartsNothing)
{
    Audio audio(AudioOptions{.forceSilent = GetParam()});
    EXPECT_FALSE(audio.Play(AudioClip{}));
    EXPECT_FALSE(audio.PlayLooping(AudioClip{}, MixerGroup::Music));
    // A fade-in time is given as well, to show that an empty track does not enter the fading
    // state.
    audio.PlayMusic(MusicTrack{}, 1.0);
    EXPECT_EQ(audio.Music(), MusicState::Stopped);
    EXPECT_EQ(audio.BusyChannelCount(), 0);
}

// The parameter goes straight into forceSilent: false runs the dummy driver's mixer, true runs
// without one. The function below turns it into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Modes, AudioTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) {
        return info.param ? "Silent" : "DummyDriver";
    });

// ---- Without a mixer ------------------------------------------------------------

TEST(AudioSilentTest, EveryCallSucceedsAndNothingPlays)
{
    Audio audio(AudioOptions{.forceSilent = true});
    Result<AudioClip> clip = audio.LoadClipFromMemory(ToneSynth::RenderWav(ToneCue::Tap));
    Result<MusicTrack> track = audio.LoadMusicFromMemory(ToneSynth::RenderMusicLoopWav());
    ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
    ASSERT_TRUE(track.Ok()) << track.ErrorMessage();

    // Without a mixer, sounds still get distinct ids that test true, yet none is reported as
    // playing and the volume reads 0.
    const SoundInstance first = audio.Play(*clip);
    const SoundInstance second = audio.PlayLooping(*clip, MixerGroup::Music, 0.5f);
    EXPECT_TRUE(first);
    EXPECT_NE(first, second);
    EXPECT_FALSE(audio.IsPlaying(first));
    EXPECT_EQ(audio.EffectiveVolume(second), 0.0f);
    audio.SetGroupVolume(MixerGroup::Sound, 0.3f);
    audio.Stop(first);
    audio.StopAllSounds();
    audio.PlayMusic(*track, 2.0);
    EXPECT_EQ(audio.Music(), MusicState::Stopped);
    EXPECT_EQ(audio.EffectiveMusicVolume(), 0.0f);
    audio.SetPaused(true);
    // The paused flag is kept even with no mixer to pause, so callers read back what they set.
    EXPECT_TRUE(audio.Paused());
    audio.StopMusic(1.0);
    EXPECT_EQ(audio.BusyChannelCount(), 0);
}

// ---- Music ----------------------------------------------------------------------

class DummyMusicTest : public DummyMixerTest {
protected:
    void SetUp() override
    {
        DummyMixerTest::SetUp();
        // A skip or a failed assertion returns only from the base SetUp, not from this one, so it
        // has to be checked here before going on to load the track.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        Result<MusicTrack> track = audio().LoadMusicFromMemory(ToneSynth::RenderMusicLoopWav());
        ASSERT_TRUE(track.Ok()) << track.ErrorMessage();
        _track = *track;
    }

    MusicTrack _track;
};

TEST_F(DummyMusicTest, MusicPlaysAndStopsInTheMusicGroup)
{
    audio().PlayMusic(_track, 0, 0.5f);
    EXPECT_EQ(audio().Music(), MusicState::Playing);
    EXPECT_FLOAT_EQ(audio().EffectiveMusicVolume(), 0.5f);

    audio().SetGroupVolume(MixerGroup::Music, 0.5f);
    // The track's own 0.5 times the group's 0.5 gives 0.25, the same rule as for sounds.
    EXPECT_FLOAT_EQ(audio().EffectiveMusicVolume(), 0.25f);
    audio().SetGroupVolume(MixerGroup::Sound, 0);
    EXPECT_FLOAT_EQ(audio().EffectiveMusicVolume(), 0.25f) << "effects' group moved the music";
    EXPECT_EQ(audio().BusyChannelCount(), 0) << "music took an effect channel";

    audio().StopMusic();
    EXPECT_EQ(audio().Music(), MusicState::Stopped);
    EXPECT_EQ(audio().EffectiveMusicVolume(), 0.0f);
}

TEST_F(DummyMusicTest, MusicFadesInAndOut)
{
    // Music fades in real time, so five seconds leaves ample room to see each state before the
    // fade ends. The stop comes during the fade-in and must turn it into a fade-out.
    audio().PlayMusic(_track, 5.0);
    EXPECT_EQ(audio().Music(), MusicState::FadingIn);
    audio().StopMusic(5.0);
    EXPECT_EQ(audio().Music(), MusicState::FadingOut);
    // Starting again during the fade-out replaces the track at once.
    audio().PlayMusic(_track);
    EXPECT_EQ(audio().Music(), MusicState::Playing);
}

TEST_F(DummyMusicTest, ThePlayingTrackKeepsPlayingWhenItsHandleIsDropped)
{
    audio().PlayMusic(_track);
    // Drops the fixture's handle while the track plays; the Result it was copied from went away
    // with SetUp. SDL_mixer halts music that is freed, so Audio must keep its own hold on the
    // track until it stops.
    _track = MusicTrack{};
    EXPECT_EQ(audio().Music(), MusicState::Playing);
    audio().StopMusic();
    EXPECT_EQ(audio().Music(), MusicState::Stopped);
}

} // namespace
} // namespace vistrel
