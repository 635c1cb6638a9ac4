#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Component.h"

// Long-lived owner of the app's seven audio sources and the two stored sound
// switches ("SOUND" for effects, "BG_SOUND" for music; 1 = muted).
class SoundHandler : public tw::Component {
public:
    static SoundHandler* Instance;

    tw::AudioSource BG_Sound;
    tw::AudioSource Button_Sound;
    tw::AudioSource Tween_Sound;
    tw::AudioSource Winning_Sound;
    tw::AudioSource Safe_Sound;
    tw::AudioSource Dice_Sound;
    tw::AudioSource Kill_Sound;

    void Awake() override;
    ~SoundHandler() override;

    void MuteBG();
    void UnMuteBG();
    void MuteAll();
    void UnMuteAll();

    // The click of buttons: only when the stored "SOUND" is 0.
    static void PlayClick();
    // Plays a source of the running instance by field name (no-op without one).
    static void PlayEffect(tw::AudioSource SoundHandler::*source);

private:
    std::vector<tw::AudioSource*> Effects();
};
