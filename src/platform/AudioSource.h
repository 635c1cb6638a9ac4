#pragma once
#include <string>

#include "platform/AudioDevice.h"

namespace tw {

// A named player of one clip (the dice sound, the music, ...), with its own
// channel on the device. A muted source is silent but keeps its place, so an
// unmuted loop carries on. The source must not outlive its device.
class AudioSource {
public:
    AudioSource() = default;
    AudioSource(std::string name, AudioDevice& device, AudioDevice::ClipId clip, bool loop = false);
    ~AudioSource();
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&& other) noexcept;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::string& Name() const { return name_; }

    // Starts the clip from its beginning; a paused source resumes instead.
    void Play();
    void Pause();
    void UnPause();
    void Stop();

    void SetMute(bool muted);
    bool Mute() const { return muted_; }
    // Applies from the next Play().
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }
    // Playing and not paused (a muted source can be playing).
    bool IsPlaying() const;

    // Replaces the clip; a playing source stops first.
    void SetClip(AudioDevice::ClipId clip);
    AudioDevice::ClipId Clip() const { return clip_; }

private:
    void Release();

    std::string name_;
    AudioDevice* device_ = nullptr;
    AudioDevice::Channel channel_ = -1;
    AudioDevice::ClipId clip_ = 0;
    bool loop_ = false;
    bool muted_ = false;
};

}  // namespace tw
