#include "platform/AudioDevice.h"
#include "services/Services.h"
#include "platform/SoundSynth.h"

// Loads the game's clips into the device under the sources' names. A recording
// device (headless runs) only notes what plays, so it gets empty clips and
// start-up skips the synthesis.
void LoadGameSounds(tw::AudioDevice& device, bool synthesize) {
    tw::Services::clips.clear();
    tw::synth::SoundSet set;
    if (synthesize) set = tw::synth::SynthesizeAll();
    const std::pair<const char*, const tw::PcmClip*> clips[] = {
        {"BG_Sound", &set.music},     {"Button_Sound", &set.click}, {"Tween_Sound", &set.step},
        {"Winning_Sound", &set.win},  {"Safe_Sound", &set.safe},    {"Dice_Sound", &set.dice},
        {"Kill_Sound", &set.capture},
    };
    for (auto& [name, clip] : clips) {
        tw::PcmClip c = *clip;
        c.name = name;
        if (c.samples.empty()) c.samples.assign(4410, 0);  // a tenth of a second of silence
        tw::Services::clips[name] = device.LoadClip(c);
    }
}
