#pragma once
#include "platform/AudioDevice.h"

namespace tw {

// The game's sounds, made at start-up instead of shipped as recordings: mono
// 16-bit PCM at 44.1 kHz, kept quiet (effects peak near -6 dBFS, the music
// near -10 dBFS) and never clipped. Every call gives the same samples.
namespace synth {

inline constexpr int kSampleRate = 44100;

PcmClip DiceRattle();   // a die tumbling on a board, ~0.6 s
PcmClip StepTick();     // a token hopping one cell, ~0.1 s
PcmClip WinFlourish();  // a token reaching home: rising bell arpeggio, ~1.4 s
PcmClip SafeChime();    // landing on a safe cell: two soft bells, ~0.9 s
PcmClip CaptureThud();  // a token sent home: low falling thump, ~0.45 s
PcmClip ButtonClick();  // a button press, ~0.05 s
// Four bars of a calm chord progression with bass, melody and a light shaker;
// its end leads into its start, so it loops without a seam. ~9.6 s.
PcmClip MusicLoop();

struct SoundSet {
    PcmClip dice, step, win, safe, capture, click, music;
};
SoundSet SynthesizeAll();

}  // namespace synth
}  // namespace tw
