// The long-lived sound owner and its two stored switches.
#include <gtest/gtest.h>

#include "match/SoundHandler.h"
#include "services/Services.h"
#include "support/HeadlessSession.h"

using testing_support::HeadlessSession;

namespace {

// MuteAll covers the effects only: it stores 1 under "SOUND", where 1 means muted and 0 audible,
// and leaves the music playing and unmuted.
TEST(SoundHandler, MuteAllLeavesTheMusicAndMutedEffectsStaySilent) {
    HeadlessSession s;
    s.Step(0.2);
    ASSERT_NE(SoundHandler::Instance, nullptr);
    SoundHandler& h = *SoundHandler::Instance;
    h.BG_Sound.Play();
    h.MuteAll();
    EXPECT_EQ(tw::Prefs::GetInt("SOUND"), 1);
    EXPECT_TRUE(h.BG_Sound.IsPlaying());
    EXPECT_FALSE(h.BG_Sound.Mute());
    // Reading the list empties it, so the check below sees only the two effects played while
    // muted.
    s.Sounds();
    h.Dice_Sound.Play();
    SoundHandler::PlayClick();
    EXPECT_TRUE(s.Sounds().empty());
    h.UnMuteAll();
    EXPECT_EQ(tw::Prefs::GetInt("SOUND"), 0);
    h.Dice_Sound.Play();
    SoundHandler::PlayClick();
    EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"Dice_Sound", "Button_Sound"}));
}

// The same MuteBG call acts differently by scene: during start-up it only mutes, so IsPlaying
// stays true, while in the menu it also stops playback.
TEST(SoundHandler, MuteBgOutsideTheMenuMutesWithoutPausing) {
    HeadlessSession s;  // still in the start-up scene
    ASSERT_NE(SoundHandler::Instance, nullptr);
    SoundHandler& h = *SoundHandler::Instance;
    h.BG_Sound.Play();
    h.MuteBG();
    EXPECT_EQ(tw::Prefs::GetInt("BG_SOUND"), 1);
    EXPECT_TRUE(h.BG_Sound.IsPlaying());
    EXPECT_TRUE(h.BG_Sound.Mute());
    s.Step(0.2);  // now in the menu
    h.UnMuteBG();
    EXPECT_FALSE(h.BG_Sound.Mute());
    h.MuteBG();
    EXPECT_FALSE(h.BG_Sound.IsPlaying());  // paused in the menu
}

}  // namespace
