/*
 * Checks the sound layer from source to device, then the synthesised clips themselves. Most device
 * tests load constant-valued clips into a recording device, drive them through AudioSource
 * objects, and read back either the names of the sources that played or whether a source is still
 * running; time moves there through Advance, so clip lengths can be tested without waiting. Other
 * tests open a device by preference or use SDL's dummy driver. The synthesis tests work on raw
 * samples: length, loudness, repeatability and the loop point.
 */
#include <algorithm>
#include <cmath>

#include "ServiceTestSupport.h"
#include "platform/AudioDevice.h"
#include "platform/AudioSource.h"
#include "platform/SoundSynth.h"

namespace tw::test {
namespace {

PcmClip Tone(const std::string& name, double seconds) {
    PcmClip clip;
    clip.name = name;
    // The value 1000 is arbitrary, as these tests depend on length: at 44100 samples a second, 0.5
    // s gives 22050 samples. The cast drops any fraction.
    clip.samples.assign(size_t(seconds * clip.sampleRate), 1000);
    return clip;
}

// Members initialise in declaration order, so the device has to stay above the two clips loaded
// into it. Tests declare their sources after the rig, so the sources are destroyed first.
struct Rig {
    RecordingAudioDevice device;
    AudioDevice::ClipId shortClip = device.LoadClip(Tone("short", 0.5));
    AudioDevice::ClipId music = device.LoadClip(Tone("music", 2.0));
};

TEST(RecordingAudioDevice, RecordsWhichSourcesPlayedInOrder) {
    Rig rig;
    AudioSource dice("Dice_Sound", rig.device, rig.shortClip);
    AudioSource step("Tween_Sound", rig.device, rig.shortClip);
    AudioSource kill("Kill_Sound", rig.device, rig.shortClip);
    dice.Play();
    step.Play();
    step.Play();
    kill.Play();
    EXPECT_EQ(rig.device.DrainPlayed(),
              (std::vector<std::string>{"Dice_Sound", "Tween_Sound", "Tween_Sound", "Kill_Sound"}));
    // The first drain took the list with it, so later checks see just what was played since.
    EXPECT_TRUE(rig.device.DrainPlayed().empty());
}

TEST(RecordingAudioDevice, AMutedSourceIsSilentAndItsPlaysAreNotRecorded) {
    Rig rig;
    AudioSource dice("Dice_Sound", rig.device, rig.shortClip);
    AudioSource click("Button_Sound", rig.device, rig.shortClip);
    dice.SetMute(true);
    EXPECT_TRUE(dice.Mute());
    dice.Play();
    click.Play();
    EXPECT_TRUE(dice.IsPlaying()) << "muted, yet running in silence";
    EXPECT_EQ(rig.device.DrainPlayed(), std::vector<std::string>{"Button_Sound"});
    dice.SetMute(false);
    dice.Play();
    // One entry, not two: the play made while muted is not reported later, once the mute is
    // lifted.
    EXPECT_EQ(rig.device.DrainPlayed(), std::vector<std::string>{"Dice_Sound"});
}

TEST(RecordingAudioDevice, ClipsEndByTheirLengthUnlessLooping) {
    Rig rig;
    AudioSource effect("Safe_Sound", rig.device, rig.shortClip);
    AudioSource bg("BG_Sound", rig.device, rig.music, /*loop=*/true);
    effect.Play();
    bg.Play();
    // 0.4 s is inside the 0.5 s clip; the further 0.2 s below brings the total to 0.6 s, past its
    // end.
    rig.device.Advance(0.4);
    EXPECT_TRUE(effect.IsPlaying());
    rig.device.Advance(0.2);
    EXPECT_FALSE(effect.IsPlaying());
    // Thirty lengths of the 2 s music clip, so only looping can keep it running.
    rig.device.Advance(60);
    EXPECT_TRUE(bg.IsPlaying());
    bg.Stop();
    EXPECT_FALSE(bg.IsPlaying());
}

TEST(RecordingAudioDevice, PauseHoldsTheClipAndPlayResumesIt) {
    Rig rig;
    AudioSource effect("Winning_Sound", rig.device, rig.shortClip);
    effect.Play();
    rig.device.Advance(0.3);
    effect.Pause();
    EXPECT_FALSE(effect.IsPlaying());
    rig.device.Advance(5);  // paused time does not count
    effect.Play();
    EXPECT_TRUE(effect.IsPlaying());
    // 0.25 s lies between the 0.2 s left after a resume and the 0.5 s a restart would need, so the
    // two outcomes can be told apart.
    rig.device.Advance(0.25);
    EXPECT_FALSE(effect.IsPlaying()) << "resumed with 0.2 s left, not restarted";
    // The clip has run out by now, so this play starts it afresh; UnPause must then resume it just
    // as Play does.
    effect.Play();
    effect.Pause();
    effect.UnPause();
    EXPECT_TRUE(effect.IsPlaying());
}

TEST(RecordingAudioDevice, UnusableClipsAndEmptySourcesDoNothing) {
    RecordingAudioDevice device;
    LogCapture log;
    PcmClip stereoOdd = Tone("odd", 0.1);
    stereoOdd.channels = 2;
    // Two channels need an even number of samples; one extra, such as 4411 instead of 4410, leaves
    // the last frame half filled.
    stereoOdd.samples.push_back(0);
    PcmClip threeChannels = Tone("three", 0.1);
    threeChannels.channels = 3;
    PcmClip empty;
    empty.name = "empty";
    // Clip id 0 means that nothing was loaded.
    for (const PcmClip& bad : {empty, stereoOdd, threeChannels}) EXPECT_EQ(device.LoadClip(bad), 0) << bad.name;
    EXPECT_EQ(log.CountContaining("not loaded"), 3u);

    // Two kinds of empty source: this one has a device but no clip, the next has neither. Calls on
    // both must do nothing.
    AudioSource noClip("Kill_Sound", device, 0);
    noClip.Play();
    AudioSource unattached;
    unattached.Play();
    unattached.SetMute(true);
    EXPECT_FALSE(unattached.IsPlaying());
    EXPECT_TRUE(device.DrainPlayed().empty());
}

TEST(RecordingAudioDevice, AMovedSourceKeepsItsChannel) {
    Rig rig;
    AudioSource a("Dice_Sound", rig.device, rig.shortClip);
    AudioSource b;
    b = std::move(a);
    b.Play();
    a.Play();  // moved-from: detached
    EXPECT_EQ(rig.device.DrainPlayed(), std::vector<std::string>{"Dice_Sound"});
}

TEST(OpenAudioDevice, WithoutSoundOutputItRecords) {
    LogCapture log;
    auto device = OpenAudioDevice(false);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Name(), "recording");
    EXPECT_EQ(log.CountContaining("audio:"), 1u);
}

TEST(OpenAudioDevice, AskingForSoundAlwaysGivesADeviceAndOneLine) {
    LogCapture log;
    auto device = OpenAudioDevice(true);  // a real device where there is one, else recording
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(log.CountContaining("audio:"), 1u);
}

TEST(SdlMixerAudioDevice, PlaysPausesAndMutesOnTheSilentDriver) {
    // SDL reads this variable when audio is initialised, so it has to be set before Open.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto device = SdlMixerAudioDevice::Open(&error);
    if (!device) GTEST_SKIP() << "no SDL dummy audio driver: " << error;
    const auto clip = device->LoadClip(synth::MusicLoop());
    ASSERT_NE(clip, 0);
    // Looping keeps the clip from ending by itself between the checks below.
    AudioSource bg("BG_Sound", *device, clip, true);
    bg.Play();
    EXPECT_TRUE(bg.IsPlaying());
    bg.SetMute(true);
    EXPECT_TRUE(bg.IsPlaying());
    bg.Pause();
    EXPECT_FALSE(bg.IsPlaying());
    bg.Play();
    EXPECT_TRUE(bg.IsPlaying());
    bg.Stop();
    EXPECT_FALSE(bg.IsPlaying());
}

// Returns the largest absolute sample as a share of full scale, and 0 for an empty clip. A sample
// of -32768 gives slightly more than 1, since the divisor is 32767.
double Peak(const PcmClip& c) {
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(int(s)));
    return peak / 32767.0;
}

TEST(SoundSynth, EveryClipIsQuietUnclippedAndOfItsLength) {
    struct Case {
        PcmClip clip;
        // Lengths are in seconds and peaks are shares of full scale as Peak returns them: a limit
        // of 0.51 allows samples up to 16711.
        double minSeconds, maxSeconds, minPeak, maxPeak;
    };
    const Case cases[] = {
        {synth::DiceRattle(), 0.4, 0.8, 0.3, 0.51},   {synth::StepTick(), 0.05, 0.15, 0.2, 0.36},
        {synth::WinFlourish(), 1.0, 1.6, 0.3, 0.51},  {synth::SafeChime(), 0.6, 1.0, 0.3, 0.51},
        {synth::CaptureThud(), 0.3, 0.6, 0.3, 0.51},  {synth::ButtonClick(), 0.02, 0.08, 0.2, 0.36},
        {synth::MusicLoop(), 3.0, 12.0, 0.2, 0.31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.name);
        EXPECT_EQ(c.clip.sampleRate, 44100);
        EXPECT_EQ(c.clip.channels, 1);
        EXPECT_GE(c.clip.Seconds(), c.minSeconds);
        EXPECT_LE(c.clip.Seconds(), c.maxSeconds);
        EXPECT_GE(Peak(c.clip), c.minPeak);
        EXPECT_LE(Peak(c.clip), c.maxPeak);
        // Effects start and end at rest, so they never click.
        if (c.clip.name != "music") {
            // 64 is about 0.2% of full scale. The music is exempt because it carries sound across
            // its loop point, which has its own test below.
            EXPECT_LE(std::abs(int(c.clip.samples.front())), 64);
            EXPECT_LE(std::abs(int(c.clip.samples.back())), 64);
        }
    }
}

TEST(SoundSynth, TheSameSoundsEveryTime) {
    // Two syntheses in one process, so a random generator or other state carried over from the
    // first would change the second.
    const synth::SoundSet a = synth::SynthesizeAll(), b = synth::SynthesizeAll();
    for (auto member : {&synth::SoundSet::dice, &synth::SoundSet::step, &synth::SoundSet::win, &synth::SoundSet::safe,
                        &synth::SoundSet::capture, &synth::SoundSet::click, &synth::SoundSet::music}) {
        EXPECT_EQ((a.*member).samples, (b.*member).samples) << (a.*member).name;
        EXPECT_FALSE((a.*member).name.empty());
    }
}

// One beat at 44100 samples a second is 44100 * 60 / 100 = 26460 samples; a length that is no
// multiple of this would make the rhythm stumble at the loop.
TEST(SoundSynth, TheMusicLoopsWithoutASeam) {
    const PcmClip music = synth::MusicLoop();
    const auto& s = music.samples;
    // Also keeps s[100], the first and last samples and the percentile index below within range.
    ASSERT_GT(s.size(), 1000u);
    // Whole beats at 100 per minute.
    EXPECT_EQ(s.size() % 26460, 0u);
    // The step from the last sample back to the first is no larger than the
    // ordinary steps inside the clip.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    // Puts the 99th percentile in place without a full sort: with 1000 steps, that is index 990.
    // Using it rather than the maximum keeps a few sharp jumps inside the clip from loosening the
    // limit.
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(int(s.front()) - int(s.back())), p99);
    // A silent clip would pass the seam check with 0 <= 0, so some sound near the start is
    // required.
    EXPECT_GT(std::abs(int(s.front())) + std::abs(int(s[100])), 0) << "sound carries over the loop point";
}

}  // namespace
}  // namespace tw::test
