/*
 * Plays clips through SDL2_mixer, or simulates playback by bookkeeping when there is no sound
 * output. Both devices put a clip through the same check on loading and hand out ids that later
 * index their own clip list. A player loads a clip, opens a channel and then plays on it; calls
 * with an unknown channel or clip id are ignored. The recording device's clips run down only when
 * its time is advanced, while the mixer plays on its own.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/Log.h"

namespace tw {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kInitialChannels = 16;

// Writes `why` only on failure. The channel count is tested first, so the frame check further down
// never divides by zero.
bool ClipIsUsable(const PcmClip& clip, std::string* why) {
    if (clip.channels < 1 || clip.channels > 2) *why = "it has " + std::to_string(clip.channels) + " channels";
    else if (clip.sampleRate < 8000 || clip.sampleRate > 192000) *why = "its sample rate is " + std::to_string(clip.sampleRate);
    else if (clip.samples.empty()) *why = "it is empty";
    else if (clip.samples.size() % size_t(clip.channels) != 0) *why = "its samples do not fill whole frames";
    else return true;
    return false;
}

// Appends the low `bytes` bytes of `value`, lowest first, whatever the host's byte order. 44100
// (0xAC44) in four bytes becomes 44 AC 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A WAV image of the clip, so the mixer converts it to the device's format.
std::vector<uint8_t> WavImage(const PcmClip& clip) {
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own eight leading bytes: of the 44 header bytes, 36 still
    // count, plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // integer PCM
    PutLe(out, uint32_t(clip.channels), 2);
    PutLe(out, uint32_t(clip.sampleRate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4. Both must agree
    // with the 16 bits per sample written after them.
    PutLe(out, uint32_t(clip.sampleRate * clip.channels * 2), 4);
    PutLe(out, uint32_t(clip.channels * 2), 2);
    PutLe(out, 16, 2);
    tag("data");
    PutLe(out, dataBytes, 4);
    for (int16_t s : clip.samples) PutLe(out, uint16_t(s), 2);
    return out;
}

}  // namespace

// ---- RecordingAudioDevice ----

AudioDevice::ClipId RecordingAudioDevice::LoadClip(const PcmClip& clip) {
    std::string why;
    if (!ClipIsUsable(clip, &why)) {
        Log::Write("audio: clip \"" + clip.name + "\" not loaded: " + why);
        return 0;
    }
    // The clip's id is the list size after the push, so the first clip gets 1 and 0 stays free to
    // mean failure. Only name and length are kept, as no samples are ever played.
    clips_.push_back({clip.name, clip.Seconds()});
    return ClipId(clips_.size());
}

AudioDevice::Channel RecordingAudioDevice::OpenChannel(std::string label) {
    // Numbers keep counting up and are not reused, so a stale number from a closed channel finds
    // nothing instead of another player's channel.
    const Channel channel = nextChannel_++;
    channels_[channel].label = std::move(label);
    return channel;
}

void RecordingAudioDevice::CloseChannel(Channel channel) { channels_.erase(channel); }

RecordingAudioDevice::ChannelState* RecordingAudioDevice::Find(Channel channel) {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

const RecordingAudioDevice::ChannelState* RecordingAudioDevice::Find(Channel channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

void RecordingAudioDevice::Play(Channel channel, ClipId clip, bool loop) {
    ChannelState* c = Find(channel);
    if (!c || clip <= 0 || size_t(clip) > clips_.size()) return;
    // Only the same clip, still paused, keeps its remaining time: a 3-second clip paused after 1
    // second goes on with 2 left. Any other play starts from the full length. `c->clip` must be
    // compared before it is overwritten below.
    const bool resume = c->paused && c->clip == clip;
    if (!resume) c->remaining = clips_[size_t(clip) - 1].seconds;
    c->clip = clip;
    c->playing = true;
    c->paused = false;
    c->loop = loop;
    // A play that resumes a paused clip is recorded as well.
    if (!c->muted) played_.push_back(c->label);
}

void RecordingAudioDevice::Pause(Channel channel) {
    // A stopped channel cannot become paused, so a later Play() starts its clip afresh.
    if (ChannelState* c = Find(channel); c && c->playing) c->paused = true;
}

void RecordingAudioDevice::Resume(Channel channel) {
    if (ChannelState* c = Find(channel)) c->paused = false;
}

void RecordingAudioDevice::Stop(Channel channel) {
    if (ChannelState* c = Find(channel)) c->playing = c->paused = false;
}

void RecordingAudioDevice::SetMuted(Channel channel, bool muted) {
    if (ChannelState* c = Find(channel)) c->muted = muted;
}

bool RecordingAudioDevice::IsPlaying(Channel channel) const {
    const ChannelState* c = Find(channel);
    return c && c->playing && !c->paused;
}

void RecordingAudioDevice::Advance(double seconds) {
    for (auto& [id, c] : channels_) {
        // Looping clips never run down, and paused ones keep what they have left.
        if (!c.playing || c.paused || c.loop) continue;
        c.remaining -= seconds;
        if (c.remaining <= 0) c.playing = false;
    }
}

std::vector<std::string> RecordingAudioDevice::DrainPlayed() {
    std::vector<std::string> out;
    // The swap hands over the whole list and leaves `played_` empty for the next call.
    out.swap(played_);
    return out;
}

std::string RecordingAudioDevice::ClipName(ClipId clip) const {
    return clip > 0 && size_t(clip) <= clips_.size() ? clips_[size_t(clip) - 1].name : std::string();
}

// ---- SdlMixerAudioDevice ----

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kOutputRate, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // Gives back the subsystem reference taken above, since no device object will exist to do
        // it in its destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kInitialChannels);
    std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice());
    // These two lists run parallel to the mixer's channels, so their size must always match the
    // number allocated there.
    device->channelInUse_.assign(kInitialChannels, false);
    device->channelClip_.assign(kInitialChannels, 0);
    return device;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    // Undoes Open() in reverse. Playback halts first so that no channel is reading a chunk while
    // it is freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (void* chunk : chunks_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice::ClipId SdlMixerAudioDevice::LoadClip(const PcmClip& clip) {
    std::string why;
    if (!ClipIsUsable(clip, &why)) {
        Log::Write("audio: clip \"" + clip.name + "\" not loaded: " + why);
        return 0;
    }
    const std::vector<uint8_t> wav = WavImage(clip);
    // The final 1 makes the loader close the stream itself. `wav` need only live until this call
    // returns, because the chunk holds its own converted samples.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) {
        Log::Write("audio: clip \"" + clip.name + "\" not loaded: " + Mix_GetError());
        return 0;
    }
    chunks_.push_back(chunk);
    return ClipId(chunks_.size());
}

bool SdlMixerAudioDevice::Valid(Channel channel) const {
    // The range tests must precede the lookup, which would otherwise read outside the list.
    return channel >= 0 && size_t(channel) < channelInUse_.size() && channelInUse_[size_t(channel)];
}

AudioDevice::Channel SdlMixerAudioDevice::OpenChannel(std::string label) {
    for (size_t i = 0; i < channelInUse_.size(); ++i) {
        if (!channelInUse_[i]) {
            channelInUse_[i] = true;
            // The slot may have had an earlier player that left it muted, so full volume is
            // restored.
            Mix_Volume(int(i), MIX_MAX_VOLUME);
            return Channel(i);
        }
    }
    // With every slot taken, the pool grows by eight, say from 16 to 24. The repeated call then
    // finds the first new slot, so it recurses only once.
    const size_t grown = channelInUse_.size() + 8;
    Mix_AllocateChannels(int(grown));
    channelInUse_.resize(grown, false);
    channelClip_.resize(grown, 0);
    return OpenChannel(std::move(label));
}

void SdlMixerAudioDevice::CloseChannel(Channel channel) {
    if (!Valid(channel)) return;
    // Silences the slot before it is marked free, or the next player would inherit a running clip.
    Mix_HaltChannel(channel);
    channelInUse_[size_t(channel)] = false;
    channelClip_[size_t(channel)] = 0;
}

void SdlMixerAudioDevice::Play(Channel channel, ClipId clip, bool loop) {
    if (!Valid(channel) || clip <= 0 || size_t(clip) > chunks_.size()) return;
    // Mix_Playing() stays true for a paused channel, so the two tests together mean paused midway
    // and not halted. The clip must match too, or the old sound would carry on in place of the new
    // one.
    if (Mix_Paused(channel) && Mix_Playing(channel) && channelClip_[size_t(channel)] == clip) {
        Mix_Resume(channel);
        return;
    }
    channelClip_[size_t(channel)] = clip;
    // The mixer counts extra repeats: -1 repeats without end, 0 plays once.
    if (Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(chunks_[size_t(clip) - 1]), loop ? -1 : 0) < 0)
        Log::Write(std::string("audio: cannot play: ") + Mix_GetError());
}

void SdlMixerAudioDevice::Pause(Channel channel) {
    if (Valid(channel)) Mix_Pause(channel);
}

void SdlMixerAudioDevice::Resume(Channel channel) {
    if (Valid(channel)) Mix_Resume(channel);
}

void SdlMixerAudioDevice::Stop(Channel channel) {
    if (Valid(channel)) Mix_HaltChannel(channel);
}

void SdlMixerAudioDevice::SetMuted(Channel channel, bool muted) {
    // Only the volume changes, so the clip's position moves on while muted.
    if (Valid(channel)) Mix_Volume(channel, muted ? 0 : MIX_MAX_VOLUME);
}

bool SdlMixerAudioDevice::IsPlaying(Channel channel) const {
    return Valid(channel) && Mix_Playing(channel) && !Mix_Paused(channel);
}

std::unique_ptr<AudioDevice> OpenAudioDevice(bool wantSound) {
    if (!wantSound) {
        Log::Write("audio: no sound output for this run; sounds are recorded, not played");
        return std::make_unique<RecordingAudioDevice>();
    }
    std::string error;
    if (auto device = SdlMixerAudioDevice::Open(&error)) {
        // The driver name can be null, and building a string from null is undefined, hence the
        // fallback text.
        Log::Write("audio: playing through " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver()
                                                                                        : "the sound device"));
        return device;
    }
    Log::Write("audio: cannot open a sound device (" + error + "); sounds are recorded, not played");
    return std::make_unique<RecordingAudioDevice>();
}

}  // namespace tw
