/*
 * Creates the audio sources once, keeps them through scene changes and switches them by two stored
 * settings. The first handler to wake registers itself in Instance and fills its sources. The
 * static play calls go through that pointer and do nothing while it is null.
 */
#include "match/SoundHandler.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/Services.h"

SoundHandler* SoundHandler::Instance = nullptr;

namespace {
const char* kMenuScene = "SignUpLoginScene";

// Without an audio device the source stays default-made, and a name missing from the clip table
// gets clip id 0.
tw::AudioSource MakeSource(const char* name, bool loop) {
    auto* device = tw::Services::audio;
    if (!device) return {};
    auto it = tw::Services::clips.find(name);
    const tw::AudioDevice::ClipId clip = it == tw::Services::clips.end() ? 0 : it->second;
    return tw::AudioSource(name, *device, clip, loop);
}
}  // namespace

void SoundHandler::Awake() {
    // A second handler stops here with its sources unfilled, so the first one stays in charge.
    if (Instance) return;
    Instance = this;
    tw::Engine::Get().DontDestroyOnLoad(gameObject());
    BG_Sound = MakeSource("BG_Sound", true);
    Button_Sound = MakeSource("Button_Sound", false);
    Tween_Sound = MakeSource("Tween_Sound", false);
    Winning_Sound = MakeSource("Winning_Sound", false);
    Safe_Sound = MakeSource("Safe_Sound", false);
    Dice_Sound = MakeSource("Dice_Sound", false);
    Kill_Sound = MakeSource("Kill_Sound", false);
}

SoundHandler::~SoundHandler() {
    if (Instance == this) Instance = nullptr;
}

// BG_Sound is left out, so the effects switch does not touch the music.
std::vector<tw::AudioSource*> SoundHandler::Effects() {
    return {&Button_Sound, &Tween_Sound, &Winning_Sound, &Safe_Sound, &Dice_Sound, &Kill_Sound};
}

void SoundHandler::MuteBG() {
    tw::Prefs::SetInt("BG_SOUND", 1);
    if (tw::Engine::Get().activeSceneName() == kMenuScene) BG_Sound.Pause();
    BG_Sound.SetMute(true);
}

void SoundHandler::UnMuteBG() {
    tw::Prefs::SetInt("BG_SOUND", 0);
    // A track already playing is not started again; outside the menu scene the source is only
    // unmuted.
    if (tw::Engine::Get().activeSceneName() == kMenuScene && !BG_Sound.IsPlaying()) BG_Sound.Play();
    BG_Sound.SetMute(false);
}

void SoundHandler::MuteAll() {
    tw::Prefs::SetInt("SOUND", 1);
    for (auto* s : Effects()) s->SetMute(true);
}

void SoundHandler::UnMuteAll() {
    tw::Prefs::SetInt("SOUND", 0);
    for (auto* s : Effects()) s->SetMute(false);
}

void SoundHandler::PlayClick() {
    if (tw::Prefs::GetInt("SOUND") == 0 && Instance) Instance->Button_Sound.Play();
}

void SoundHandler::PlayEffect(tw::AudioSource SoundHandler::*source) {
    if (Instance) (Instance->*source).Play();
}
