#include "platform/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/Random.h"

namespace tw::synth {

namespace {

constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

size_t Samples(double seconds) { return size_t(std::lround(seconds * kRate)); }

// A float mix buffer. In wrap mode whatever runs past the end continues at the
// start, which is what makes the music loop seamless.
struct Mix {
    std::vector<double> data;
    bool wrap = false;

    Mix(size_t length, bool wrapAround) : data(length, 0.0), wrap(wrapAround) {}
    void Add(size_t i, double v) {
        if (wrap) data[i % data.size()] += v;
        else if (i < data.size()) data[i] += v;
    }
};

struct Partial {
    double ratio;
    double gain;
};

// A struck or plucked tone: quick attack, exponential decay, higher partials
// dying sooner, and a short fade at the end so it never stops with a click.
void AddStruck(Mix& mix, double start, double hz, double length, double amp, double decay,
               std::initializer_list<Partial> partials, double attack = 0.004, double pitchDrop = 0.0) {
    const size_t first = Samples(start), count = Samples(length), fade = std::min(count, Samples(0.012));
    if (pitchDrop == 0.0) {
        // Without a glide every curve is a fixed factor or rotation per sample:
        // the same tone as calling exp and sin at each sample (the music alone
        // has millions of them), several times faster.
        struct Voice {
            double gain, cosStep, sinStep, re, im, fall, fallStep;
        };
        std::vector<Voice> voices;
        for (const Partial& part : partials) {
            const double step = kTwoPi * hz * part.ratio / kRate;
            // The phase is one step in at the first sample, as below.
            voices.push_back({part.gain, std::cos(step), std::sin(step), std::cos(step), std::sin(step), 1.0,
                              std::exp(-(part.ratio - 1.0) / (decay * 4.0) / kRate)});
        }
        const double envStep = std::exp(-1.0 / (decay * kRate));
        double envFall = 1.0;
        for (size_t k = 0; k < count; ++k) {
            const double t = double(k) / kRate;
            double env = amp * std::min(1.0, t / attack) * envFall;
            if (k + fade >= count) env *= double(count - k) / double(fade);
            double v = 0;
            for (Voice& p : voices) {
                v += p.gain * p.im * p.fall;
                p.fall *= p.fallStep;
                const double re = p.re * p.cosStep - p.im * p.sinStep;
                p.im = p.re * p.sinStep + p.im * p.cosStep;
                p.re = re;
            }
            mix.Add(first + k, env * v);
            envFall *= envStep;
        }
        return;
    }
    std::vector<double> phase(partials.size(), 0.0);
    for (size_t k = 0; k < count; ++k) {
        const double t = double(k) / kRate;
        double env = amp * std::min(1.0, t / attack) * std::exp(-t / decay);
        if (k + fade >= count) env *= double(count - k) / double(fade);
        // Downward glide (drums, thuds): frequency falls towards hz.
        const double glide = 1.0 + pitchDrop * std::exp(-t / 0.04);
        double v = 0;
        size_t p = 0;
        for (const Partial& part : partials) {
            phase[p] += kTwoPi * hz * part.ratio * glide / kRate;
            v += part.gain * std::sin(phase[p]) * std::exp(-t * (part.ratio - 1.0) / (decay * 4.0));
            ++p;
        }
        mix.Add(first + k, env * v);
    }
}

// A held tone with slow swell and release: the music's chord pad. Two slightly
// detuned voices give it some width; each voice's second and third harmonics
// come from its fundamental's sine and cosine, turned one step a sample.
void AddPad(Mix& mix, double start, double hz, double hold, double release, double amp) {
    const double attack = 0.45;
    const size_t first = Samples(start), count = Samples(hold + release);
    struct Voice {
        double cosStep, sinStep, re = 1.0, im = 0.0;
    };
    Voice voices[2];
    const double detunes[2] = {0.9985, 1.0015};
    for (int i = 0; i < 2; ++i) {
        const double step = kTwoPi * hz * detunes[i] / kRate;
        voices[i].cosStep = std::cos(step);
        voices[i].sinStep = std::sin(step);
    }
    for (size_t k = 0; k < count; ++k) {
        const double t = double(k) / kRate;
        double env = amp * std::min(1.0, t / attack);
        if (t > hold) env *= std::max(0.0, 1.0 - (t - hold) / release);
        env *= env > 0 ? 1.0 : 0.0;
        double v = 0;
        for (Voice& w : voices) {
            const double s1 = w.im, c1 = w.re;
            const double s2 = 2.0 * s1 * c1, s3 = s1 * (3.0 - 4.0 * s1 * s1);
            v += s1 + 0.22 * s2 + 0.06 * s3;
            const double re = w.re * w.cosStep - w.im * w.sinStep;
            w.im = w.re * w.sinStep + w.im * w.cosStep;
            w.re = re;
        }
        mix.Add(first + k, env * 0.5 * v);
    }
}

// Filtered noise burst: `tone` 0..1 goes from dull (low-passed) to bright
// (high-passed). Deterministic for a given generator state.
void AddNoise(Mix& mix, Random& rng, double start, double length, double amp, double decay, double tone,
              double attack = 0.0008) {
    const size_t first = Samples(start), count = Samples(length), fade = std::min(count, Samples(0.005));
    double low = 0, low2 = 0;
    const double a = 0.08 + 0.6 * (1.0 - tone);  // smoothing of the first low-pass
    for (size_t k = 0; k < count; ++k) {
        const double t = double(k) / kRate;
        const double white = rng.Value01() * 2.0 - 1.0;
        low += (white - low) * (1.0 - a);
        low2 += (low - low2) * 0.25;
        const double v = tone * (low - low2) + (1.0 - tone) * low2;
        double env = amp * std::min(1.0, t / attack) * std::exp(-t / decay);
        if (k + fade >= count) env *= double(count - k) / double(fade);
        mix.Add(first + k, env * v);
    }
}

// Scales to `peak` of full scale and rounds to 16 bits. Scaling by the true
// peak means nothing clips; a fade-in of a few samples keeps the start clean.
PcmClip Finish(std::string name, const std::vector<double>& data, double peak, bool fadeEdges) {
    double maxAbs = 0;
    for (double v : data) maxAbs = std::max(maxAbs, std::abs(v));
    const double scale = maxAbs > 0 ? peak / maxAbs : 0.0;
    PcmClip clip;
    clip.name = std::move(name);
    clip.sampleRate = kSampleRate;
    clip.channels = 1;
    clip.samples.resize(data.size());
    const size_t edge = fadeEdges ? std::min(data.size() / 2, Samples(0.002)) : 0;
    for (size_t i = 0; i < data.size(); ++i) {
        double v = data[i] * scale;
        if (i < edge) v *= double(i) / double(edge);
        if (edge && i + edge >= data.size()) v *= double(data.size() - 1 - i) / double(edge);
        clip.samples[i] = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return clip;
}

constexpr double kEffectPeak = 0.5;  // about -6 dBFS
constexpr double kSoftPeak = 0.35;   // ticks and clicks sit under the rest
constexpr double kMusicPeak = 0.3;   // about -10 dBFS, under the effects

}  // namespace

PcmClip DiceRattle() {
    Random rng(0xD1CE);
    Mix mix(Samples(0.62), false);
    // A die bouncing: hits closer together and softer as it settles.
    double t = 0.0, gap = 0.085, amp = 1.0;
    for (int hit = 0; hit < 11 && t < 0.52; ++hit) {
        const double jitter = 0.85 + 0.3 * rng.Value01();
        const double level = amp * (0.75 + 0.25 * rng.Value01());
        AddNoise(mix, rng, t, 0.03, 0.55 * level, 0.006, 0.8);
        AddStruck(mix, t, 650.0 + 650.0 * rng.Value01(), 0.05, 0.35 * level, 0.012, {{1, 1}, {2.3, 0.35}}, 0.0008);
        AddStruck(mix, t, 210.0, 0.06, 0.25 * level, 0.02, {{1, 1}}, 0.001);  // the board under it
        t += gap * jitter;
        gap *= 0.84;
        amp *= 0.86;
    }
    return Finish("dice", mix.data, kEffectPeak, true);
}

PcmClip StepTick() {
    Random rng(0x57E9);
    Mix mix(Samples(0.1), false);
    AddStruck(mix, 0.0, 1400.0, 0.04, 0.5, 0.009, {{1, 1}, {2.7, 0.2}}, 0.0006, 0.25);
    AddStruck(mix, 0.0, 330.0, 0.09, 0.6, 0.022, {{1, 1}, {2, 0.2}}, 0.001);
    AddNoise(mix, rng, 0.0, 0.01, 0.25, 0.002, 0.7);
    return Finish("step", mix.data, kSoftPeak, true);
}

PcmClip WinFlourish() {
    Mix mix(Samples(1.45), false);
    const std::initializer_list<Partial> bell = {{1, 1}, {2, 0.35}, {3, 0.12}, {4.2, 0.05}};
    const double notes[] = {72, 76, 79, 84};  // C E G C, rising
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        AddStruck(mix, 0.09 * i, MidiHz(notes[i]), last ? 1.15 : 0.7, last ? 0.9 : 0.7, last ? 0.45 : 0.28, bell);
    }
    AddStruck(mix, 0.27, MidiHz(88), 1.1, 0.35, 0.4, bell);  // E above the top note
    AddStruck(mix, 0.38, MidiHz(96), 0.5, 0.12, 0.15, {{1, 1}});  // a little sparkle
    AddStruck(mix, 0.45, MidiHz(100), 0.5, 0.08, 0.12, {{1, 1}});
    return Finish("win", mix.data, kEffectPeak, true);
}

PcmClip SafeChime() {
    Mix mix(Samples(0.9), false);
    const std::initializer_list<Partial> bell = {{1, 1}, {2, 0.3}, {3, 0.08}, {5.4, 0.03}};
    AddStruck(mix, 0.0, MidiHz(79), 0.75, 0.7, 0.3, bell);   // G
    AddStruck(mix, 0.12, MidiHz(84), 0.78, 0.8, 0.36, bell);  // up a fourth to C
    return Finish("safe", mix.data, kEffectPeak, true);
}

PcmClip CaptureThud() {
    Random rng(0x7A0D);
    Mix mix(Samples(0.45), false);
    AddStruck(mix, 0.0, 55.0, 0.45, 1.0, 0.11, {{1, 1}, {2, 0.25}}, 0.003, 1.6);  // falls from ~140 Hz
    AddNoise(mix, rng, 0.0, 0.12, 0.5, 0.025, 0.05, 0.002);
    AddStruck(mix, 0.012, 180.0, 0.2, 0.25, 0.04, {{1, 1}, {1.5, 0.3}}, 0.002, 0.6);
    return Finish("capture", mix.data, kEffectPeak, true);
}

PcmClip ButtonClick() {
    Random rng(0xC11C);
    Mix mix(Samples(0.05), false);
    AddStruck(mix, 0.0, 1800.0, 0.045, 0.8, 0.006, {{1, 1}, {2, 0.15}}, 0.0005);
    AddNoise(mix, rng, 0.0, 0.008, 0.2, 0.0015, 0.9);
    return Finish("click", mix.data, kSoftPeak, true);
}

PcmClip MusicLoop() {
    constexpr double kBpm = 100.0;  // 26460 samples a beat: the loop is a whole number of samples
    constexpr int kBeatsPerBar = 4, kBars = 4;
    const double beat = 60.0 / kBpm;
    const double bar = beat * kBeatsPerBar;
    Random rng(0x10095);
    Mix mix(Samples(bar * kBars), /*wrapAround=*/true);

    struct Chord {
        double bass;
        double pad[4];
        double melody[8];  // eighth notes; 0 is a rest
    };
    // C, Am, F, G with sevenths and added tones for a soft, open sound.
    const Chord chords[kBars] = {
        {48, {60, 64, 67, 71}, {76, 0, 79, 0, 81, 79, 76, 0}},
        {45, {57, 60, 64, 67}, {72, 0, 76, 0, 79, 0, 76, 72}},
        {41, {57, 60, 65, 69}, {81, 0, 84, 0, 81, 77, 0, 76}},
        {43, {59, 62, 67, 69}, {79, 0, 74, 0, 71, 0, 74, 0}},
    };
    const std::initializer_list<Partial> pluck = {{1, 1}, {2, 0.4}, {3, 0.15}, {4, 0.05}};
    const std::initializer_list<Partial> bassTone = {{1, 1}, {2, 0.2}};

    for (int b = 0; b < kBars; ++b) {
        const double start = bar * b;
        const Chord& c = chords[b];
        for (double note : c.pad) AddPad(mix, start, MidiHz(note), bar, 0.6, 0.045);
        // Bass on beats one and three, with a pickup into the next bar.
        AddStruck(mix, start, MidiHz(c.bass), beat * 1.8, 0.2, 0.45, bassTone, 0.006);
        AddStruck(mix, start + 2 * beat, MidiHz(c.bass), beat * 1.4, 0.16, 0.4, bassTone, 0.006);
        AddStruck(mix, start + 3.5 * beat, MidiHz(c.bass + 7), beat * 0.5, 0.1, 0.2, bassTone, 0.006);
        for (int i = 0; i < 8; ++i) {
            if (c.melody[i] == 0) continue;
            const double accent = i % 2 == 0 ? 1.0 : 0.8;
            AddStruck(mix, start + i * beat / 2, MidiHz(c.melody[i]), beat * 1.2, 0.1 * accent, 0.28, pluck, 0.003);
        }
        // A light shaker on every eighth, leaning on the off-beats.
        for (int i = 0; i < 8; ++i) {
            const double level = (i % 2 ? 0.03 : 0.018) * (0.85 + 0.3 * rng.Value01());
            AddNoise(mix, rng, start + i * beat / 2, 0.06, level, 0.012, 0.95, 0.002);
        }
    }
    return Finish("music", mix.data, kMusicPeak, false);
}

SoundSet SynthesizeAll() {
    return {DiceRattle(), StepTick(), WinFlourish(), SafeChime(), CaptureThud(), ButtonClick(), MusicLoop()};
}

}  // namespace tw::synth
