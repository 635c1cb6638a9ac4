/*
 * Ties one named player to one device channel for its whole life. The constructor opens the
 * channel, a move hands it on, and Release() closes it exactly once. Without a device, the
 * playback calls do nothing.
 */
#include "platform/AudioSource.h"

#include <utility>

namespace tw {

AudioSource::AudioSource(std::string name, AudioDevice& device, AudioDevice::ClipId clip, bool loop)
    : name_(std::move(name)), device_(&device), clip_(clip), loop_(loop) {
    channel_ = device_->OpenChannel(name_);
}

AudioSource::~AudioSource() { Release(); }

// The members start at their defaults, so the Release() inside the assignment finds nothing to
// close.
AudioSource::AudioSource(AudioSource&& other) noexcept { *this = std::move(other); }

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
    if (this != &other) {
        Release();
        name_ = std::move(other.name_);
        // Emptying `other` keeps its destructor from closing the channel that now belongs here.
        device_ = std::exchange(other.device_, nullptr);
        channel_ = std::exchange(other.channel_, -1);
        clip_ = std::exchange(other.clip_, 0);
        loop_ = other.loop_;
        muted_ = other.muted_;
    }
    return *this;
}

void AudioSource::Release() {
    if (device_ && channel_ >= 0) device_->CloseChannel(channel_);
    device_ = nullptr;
    channel_ = -1;
}

void AudioSource::Play() {
    if (device_ && clip_ != 0) device_->Play(channel_, clip_, loop_);
}

void AudioSource::Pause() {
    if (device_) device_->Pause(channel_);
}

void AudioSource::UnPause() {
    if (device_) device_->Resume(channel_);
}

void AudioSource::Stop() {
    if (device_) device_->Stop(channel_);
}

void AudioSource::SetMute(bool muted) {
    muted_ = muted;
    if (device_) device_->SetMuted(channel_, muted);
}

bool AudioSource::IsPlaying() const { return device_ && device_->IsPlaying(channel_); }

void AudioSource::SetClip(AudioDevice::ClipId clip) {
    // Setting the same clip again returns early, so it does not interrupt playback.
    if (clip == clip_) return;
    Stop();
    clip_ = clip;
}

}  // namespace tw
