// The window's sound output without a sound device: silence, retries spaced out,
// one log line, and the players carried over when a device appears.
#include <memory>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "platform/AudioSource.h"
#include "platform/RetryingAudioDevice.h"

namespace tw::test {
namespace {

PcmClip Tone(const std::string& name, double seconds) {
    PcmClip clip;
    clip.name = name;
    clip.samples.assign(size_t(seconds * clip.sampleRate), 1000);
    return clip;
}

// A system whose sound device can be plugged in and out; the device it opens
// records what plays, so the test can hear it.
struct System {
    bool plugged = false;
    int opens = 0;
    RecordingAudioDevice* device = nullptr;  // the one open now (owned by the output)

    RetryingAudioDevice::Opener Opener() {
        return [this](std::string* error) -> std::unique_ptr<AudioDevice> {
            ++opens;
            if (!plugged) {
                *error = "no card";
                return nullptr;
            }
            auto d = std::make_unique<RecordingAudioDevice>();
            device = d.get();
            return d;
        };
    }
};

TEST(RetryingAudioDevice, WithoutADeviceItTriesLessAndLessOftenAndLogsOnce) {
    LogCapture log;
    System sys;
    RetryingAudioDevice out(sys.Opener(), 0);
    EXPECT_FALSE(out.HasDevice());
    EXPECT_EQ(sys.opens, 1);
    // A frame loop polls it 60 times a second for a minute on the virtual clock.
    std::vector<double> attempts{0};
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        const double now = frame / 60.0;
        const int before = sys.opens;
        out.Poll(now);
        if (sys.opens != before) attempts.push_back(now);
    }
    // 2, 4, 8 seconds apart, then every 10 seconds.
    const std::vector<double> expected{0, 2, 6, 14, 24, 34, 44, 54};
    ASSERT_EQ(attempts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(attempts[i], expected[i], 1.0 / 60 + 1e-9) << i;
    EXPECT_EQ(log.CountContaining("audio:"), 1u);
    EXPECT_EQ(log.CountContaining("no sound device (no card)"), 1u);
}

TEST(RetryingAudioDevice, ADeviceThatAppearsTakesOverThePlayers) {
    LogCapture log;
    System sys;
    RetryingAudioDevice out(sys.Opener(), 0);
    const auto click = out.LoadClip(Tone("click", 0.1));
    const auto music = out.LoadClip(Tone("music", 2.0));
    ASSERT_NE(click, 0);
    ASSERT_NE(music, 0);
    AudioSource bg("BG_Sound", out, music, /*loop=*/true);
    AudioSource button("Button_Sound", out, click);
    AudioSource dice("Dice_Sound", out, click);
    dice.SetMute(true);
    bg.Play();
    button.Play();
    EXPECT_TRUE(bg.IsPlaying()) << "in silence, but playing for the game";

    sys.plugged = true;
    out.Poll(1.0);
    EXPECT_FALSE(out.HasDevice()) << "not asked again before the wait is over";
    out.DeviceAdded(1.0);
    ASSERT_TRUE(out.HasDevice()) << "the system's announcement is answered at once";
    ASSERT_NE(sys.device, nullptr);
    // The music carries on in the new device; the click that ended is not replayed.
    EXPECT_EQ(sys.device->DrainPlayed(), std::vector<std::string>{"BG_Sound"});
    EXPECT_TRUE(bg.IsPlaying());
    dice.Play();
    button.Play();
    EXPECT_EQ(sys.device->DrainPlayed(), std::vector<std::string>{"Button_Sound"}) << "the dice stays muted";
    EXPECT_EQ(sys.device->ClipName(2), "music");
    EXPECT_EQ(log.CountContaining("a sound device appeared"), 1u);

    // Once open, nothing is tried again.
    const int opens = sys.opens;
    for (double t = 2; t < 60; t += 0.5) out.Poll(t);
    out.DeviceAdded(60);
    EXPECT_EQ(sys.opens, opens);
}

TEST(RetryingAudioDevice, ADeviceThatGoesAwayIsLookedForAgain) {
    LogCapture log;
    System sys;
    sys.plugged = true;
    RetryingAudioDevice out(sys.Opener(), 0);
    ASSERT_TRUE(out.HasDevice());
    EXPECT_EQ(log.CountContaining("audio:"), 0u) << "a device at start is the normal case";
    const auto music = out.LoadClip(Tone("music", 2.0));
    AudioSource bg("BG_Sound", out, music, /*loop=*/true);
    bg.Play();
    EXPECT_EQ(sys.device->DrainPlayed(), std::vector<std::string>{"BG_Sound"});

    sys.plugged = false;
    sys.device = nullptr;
    out.DeviceRemoved(5);
    EXPECT_FALSE(out.HasDevice());
    EXPECT_TRUE(bg.IsPlaying());
    EXPECT_EQ(log.CountContaining("went away"), 1u);
    out.Poll(6.9);
    EXPECT_EQ(sys.opens, 1) << "the first retry waits its two seconds";
    out.Poll(7.0);
    EXPECT_EQ(sys.opens, 2);
    EXPECT_EQ(log.CountContaining("no sound device"), 0u) << "the removal said it already";

    sys.plugged = true;
    out.Poll(11.0);  // 4 seconds after the failed retry
    ASSERT_TRUE(out.HasDevice());
    EXPECT_EQ(sys.device->DrainPlayed(), std::vector<std::string>{"BG_Sound"});
    bg.Stop();
    EXPECT_FALSE(bg.IsPlaying());
}

TEST(RetryingAudioDevice, OnSdlsDriversOpensOrStaysSilent) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        LogCapture log;
        int tries = 0;
        RetryingAudioDevice out(
            [&tries](std::string* error) -> std::unique_ptr<AudioDevice> {
                ++tries;
                return SdlMixerAudioDevice::Open(error);
            },
            0);
        if (c.opens && !out.HasDevice()) GTEST_SKIP() << "no SDL dummy audio driver";
        EXPECT_EQ(out.HasDevice(), c.opens) << c.driver;
        const auto clip = out.LoadClip(Tone("click", 0.1));
        EXPECT_NE(clip, 0) << c.driver;
        AudioSource click("Button_Sound", out, clip);
        click.Play();
        for (double t = 0; t < 10; t += 1.0 / 60) out.Poll(t);
        EXPECT_EQ(tries, c.opens ? 1 : 3) << c.driver << ": at 0, 2 and 6 seconds, the next at 14";
        EXPECT_LE(log.CountContaining("audio:"), 1u) << c.driver;
    }
}

}  // namespace
}  // namespace tw::test
