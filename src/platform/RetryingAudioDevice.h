#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

namespace tw {

// The sound output of a window run, which may have no sound device at start or
// lose it later. Without one it plays into a recording device (silence) and tries
// again when the system announces a new device, and otherwise at most every few
// seconds, longer apart after each failure; the first failure writes one log
// line, the retries none. When a device opens, the clips are loaded into it,
// the channels opened as the players left them and a looping clip that was
// playing (the music) starts again. Ids handed out stay the same across devices.
class RetryingAudioDevice final : public AudioDevice {
public:
    // Opens the real device; null with the reason in `error` when there is none.
    using Opener = std::function<std::unique_ptr<AudioDevice>(std::string* error)>;

    static constexpr double kFirstRetrySeconds = 2;
    static constexpr double kLongestRetrySeconds = 10;

    // Tries to open at once; `now` is on a clock of seconds of the caller's choice.
    RetryingAudioDevice(Opener open, double now);
    ~RetryingAudioDevice() override;

    // Tries again when the wait since the last failure is over.
    void Poll(double now);
    // The system found a new output device: try at once.
    void DeviceAdded(double now);
    // The open device went away: silence, and retries from now.
    void DeviceRemoved(double now);

    bool HasDevice() const { return real_ != nullptr; }
    int attempts() const { return attempts_; }
    double nextAttemptAt() const { return nextAttempt_; }

    std::string_view Name() const override;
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
    struct ChannelState {
        bool open = false;
        std::string label;
        Channel inner = -1;
        ClipId clip = 0;
        bool looping = false;  // a loop was started and not stopped
        bool paused = false;
        bool muted = false;
    };
    AudioDevice& Out() const;
    void TryOpen(double now);
    // Moves the clips and channels over to `device` (the real one or the silence).
    void MoveTo(AudioDevice& device);
    ChannelState* Find(Channel channel);
    const ChannelState* Find(Channel channel) const;

    Opener open_;
    std::unique_ptr<AudioDevice> real_;
    std::unique_ptr<RecordingAudioDevice> silence_;
    std::vector<PcmClip> clips_;          // id = index + 1
    std::vector<ClipId> innerClip_;       // the clip's id on the device in use
    std::vector<ChannelState> channels_;  // id = index
    int attempts_ = 0;
    int failures_ = 0;  // in a row, since the last device was open
    double nextAttempt_ = 0;
};

}  // namespace tw
