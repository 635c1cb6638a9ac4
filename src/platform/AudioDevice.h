#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A sound held in memory: signed 16-bit samples, interleaved when stereo.
struct PcmClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
};

// Where sounds go. A player (an AudioSource) opens one channel and plays its
// clips there; a channel plays one clip at a time. Main thread only.
class AudioDevice {
public:
    using ClipId = int;   // 0: no clip
    using Channel = int;  // negative: no channel

    virtual ~AudioDevice() = default;

    // For the one start-up log line.
    virtual std::string_view Name() const = 0;

    // Copies the samples in. Returns 0 (and logs) when the clip cannot be used.
    virtual ClipId LoadClip(const PcmClip& clip) = 0;

    // Reserves a channel; `label` names its player in logs and recordings.
    virtual Channel OpenChannel(std::string label) = 0;
    virtual void CloseChannel(Channel channel) = 0;

    // Starts `clip` from its beginning, or resumes it when the channel holds it
    // paused. A looping clip repeats until stopped.
    virtual void Play(Channel channel, ClipId clip, bool loop) = 0;
    virtual void Pause(Channel channel) = 0;
    virtual void Resume(Channel channel) = 0;
    virtual void Stop(Channel channel) = 0;
    // A muted channel keeps running in silence, so unmuting a loop continues it.
    virtual void SetMuted(Channel channel, bool muted) = 0;
    // Playing and not paused.
    virtual bool IsPlaying(Channel channel) const = 0;
};

// For headless runs and tests: plays nothing, records which players started a
// clip, in order. A play on a muted channel is not recorded, since nothing
// would be heard. Clips end after their length of time as told by Advance().
class RecordingAudioDevice final : public AudioDevice {
public:
    std::string_view Name() const override { return "recording"; }
    ClipId LoadClip(const PcmClip& clip) override;
    Channel OpenChannel(std::string label) override;
    void CloseChannel(Channel channel) override;
    void Play(Channel channel, ClipId clip, bool loop) override;
    void Pause(Channel channel) override;
    void Resume(Channel channel) override;
    void Stop(Channel channel) override;
    void SetMuted(Channel channel, bool muted) override;
    bool IsPlaying(Channel channel) const override;

    // Moves time on by `seconds` of playback; non-looping clips that reach
    // their end stop.
    void Advance(double seconds);
    // The labels of the channels that started playing since the last call, in order.
    std::vector<std::string> DrainPlayed();
    // The name of a loaded clip (empty for an unknown id).
    std::string ClipName(ClipId clip) const;

private:
    struct ChannelState {
        std::string label;
        ClipId clip = 0;
        bool playing = false;
        bool paused = false;
        bool muted = false;
        bool loop = false;
        double remaining = 0;  // seconds left of a non-looping clip
    };
    struct ClipInfo {
        std::string name;
        double seconds = 0;
    };
    ChannelState* Find(Channel channel);
    const ChannelState* Find(Channel channel) const;

    std::vector<ClipInfo> clips_;  // id = index + 1
    std::map<Channel, ChannelState> channels_;
    Channel nextChannel_ = 0;
    std::vector<std::string> played_;
};

// Real output through SDL2_mixer.
class SdlMixerAudioDevice final : public AudioDevice {
public:
    // Opens the sound device; nullptr with the reason when there is none.
    static std::unique_ptr<SdlMixerAudioDevice> Open(std::string* error);
    ~SdlMixerAudioDevice() override;

    std::string_view Name() const override { return "sdl-mixer"; }
    ClipId LoadClip(const PcmClip& clip) override;
    Channel OpenChannel(std::string label) override;
    void CloseChannel(Channel channel) override;
    void Play(Channel channel, ClipId clip, bool loop) override;
    void Pause(Channel channel) override;
    void Resume(Channel channel) override;
    void Stop(Channel channel) override;
    void SetMuted(Channel channel, bool muted) override;
    bool IsPlaying(Channel channel) const override;

private:
    SdlMixerAudioDevice() = default;
    bool Valid(Channel channel) const;

    std::vector<void*> chunks_;  // Mix_Chunk*, id = index + 1
    std::vector<bool> channelInUse_;
    std::vector<ClipId> channelClip_;
};

// The device for this run: SDL2_mixer when `wantSound` and a sound device
// opens, otherwise the recording device. Writes one line naming the choice.
std::unique_ptr<AudioDevice> OpenAudioDevice(bool wantSound);

}  // namespace tw
