/*
 * Plays through a real sound device when one can be opened and through a silent recorder
 * otherwise, switching between them while callers keep the same ids. Opening is tried at
 * construction, by polling once the wait is over, and at once when a device is added. Calls update
 * the kept clips and channel states as well as the current output, even while silent, because a
 * switch rebuilds the new output from that state.
 */
#include "platform/RetryingAudioDevice.h"

#include <algorithm>

#include "platform/Log.h"

namespace tw {

RetryingAudioDevice::RetryingAudioDevice(Opener open, double now)
    : open_(std::move(open)), silence_(std::make_unique<RecordingAudioDevice>()) {
    TryOpen(now);
}

RetryingAudioDevice::~RetryingAudioDevice() = default;

AudioDevice& RetryingAudioDevice::Out() const {
    if (real_) return *real_;
    return *silence_;
}

std::string_view RetryingAudioDevice::Name() const { return Out().Name(); }

void RetryingAudioDevice::TryOpen(double now) {
    if (real_ || !open_) return;
    ++attempts_;
    std::string error;
    std::unique_ptr<AudioDevice> device = open_(&error);
    if (!device) {
        if (failures_ == 0)
            Log::Write("audio: no sound device (" + error + "); sounds are silent until one appears");
        ++failures_;
        // Each failure waits longer, up to a few seconds: a system with no sound
        // device is not asked again and again.
        double wait = kFirstRetrySeconds;
        // The first failure waits kFirstRetrySeconds, the second twice that, the third four times,
        // up to the cap. The loop stops at the cap, so many failures cannot make the value grow
        // without end.
        for (int i = 1; i < failures_ && wait < kLongestRetrySeconds; ++i) wait *= 2;
        nextAttempt_ = now + std::min(wait, kLongestRetrySeconds);
        return;
    }
    if (failures_ > 0) Log::Write("audio: a sound device appeared; playing through " + std::string(device->Name()));
    failures_ = 0;
    real_ = std::move(device);
    MoveTo(*real_);
}

void RetryingAudioDevice::Poll(double now) {
    // The small tolerance lets a poll that lands a rounding error short of the deadline still try.
    if (!real_ && now + 1e-9 >= nextAttempt_) TryOpen(now);
}

void RetryingAudioDevice::DeviceAdded(double now) {
    if (!real_) TryOpen(now);
}

void RetryingAudioDevice::DeviceRemoved(double now) {
    if (!real_) return;
    Log::Write("audio: the sound device went away; sounds are silent until one appears");
    // Back to silence first, so that nothing refers to the device while it closes.
    MoveTo(*silence_);
    real_.reset();
    // Counted as one failure already, so a failed reopening does not log the silence again and a
    // successful one logs the return.
    failures_ = 1;
    nextAttempt_ = now + kFirstRetrySeconds;
}

// Reloads the kept clips and reopens the open channels on `device`, replacing the inner ids while
// the callers' ids stay valid. Mute is set before playing, so a muted loop is not heard at the
// switch.
void RetryingAudioDevice::MoveTo(AudioDevice& device) {
    innerClip_.assign(clips_.size(), 0);
    for (size_t i = 0; i < clips_.size(); ++i) innerClip_[i] = device.LoadClip(clips_[i]);
    for (ChannelState& c : channels_) {
        if (!c.open) continue;
        c.inner = device.OpenChannel(c.label);
        device.SetMuted(c.inner, c.muted);
        // The music carries on; a short sound cut off by the change is not replayed.
        if (c.looping && c.clip > 0) {
            device.Play(c.inner, innerClip_[size_t(c.clip) - 1], true);
            // Started and then paused, so that a later Resume has a loop to continue.
            if (c.paused) device.Pause(c.inner);
        }
    }
}

AudioDevice::ClipId RetryingAudioDevice::LoadClip(const PcmClip& clip) {
    const ClipId inner = Out().LoadClip(clip);
    if (inner == 0) return 0;  // already logged
    // Kept so that a later device can load it too. The id is the position plus one, leaving 0 for
    // failure: the first clip gets 1 and uses `innerClip_[0]`.
    clips_.push_back(clip);
    innerClip_.push_back(inner);
    return ClipId(clips_.size());
}

RetryingAudioDevice::ChannelState* RetryingAudioDevice::Find(Channel channel) {
    if (channel < 0 || size_t(channel) >= channels_.size() || !channels_[size_t(channel)].open) return nullptr;
    return &channels_[size_t(channel)];
}

const RetryingAudioDevice::ChannelState* RetryingAudioDevice::Find(Channel channel) const {
    if (channel < 0 || size_t(channel) >= channels_.size() || !channels_[size_t(channel)].open) return nullptr;
    return &channels_[size_t(channel)];
}

AudioDevice::Channel RetryingAudioDevice::OpenChannel(std::string label) {
    ChannelState c;
    c.open = true;
    c.label = label;
    c.inner = Out().OpenChannel(std::move(label));
    // Opening adds a new slot and does not refill closed ones, so an old handle cannot reach a
    // channel opened later.
    channels_.push_back(std::move(c));
    return Channel(channels_.size() - 1);
}

void RetryingAudioDevice::CloseChannel(Channel channel) {
    ChannelState* c = Find(channel);
    if (!c) return;
    Out().CloseChannel(c->inner);
    *c = ChannelState{};
}

void RetryingAudioDevice::Play(Channel channel, ClipId clip, bool loop) {
    ChannelState* c = Find(channel);
    if (!c || clip <= 0 || size_t(clip) > clips_.size()) return;
    c->clip = clip;
    c->looping = loop;
    c->paused = false;
    Out().Play(c->inner, innerClip_[size_t(clip) - 1], loop);
}

void RetryingAudioDevice::Pause(Channel channel) {
    if (ChannelState* c = Find(channel)) {
        c->paused = true;
        Out().Pause(c->inner);
    }
}

void RetryingAudioDevice::Resume(Channel channel) {
    if (ChannelState* c = Find(channel)) {
        c->paused = false;
        Out().Resume(c->inner);
    }
}

void RetryingAudioDevice::Stop(Channel channel) {
    if (ChannelState* c = Find(channel)) {
        // With the loop flag cleared, a device switch does not start the stopped sound again.
        c->looping = false;
        c->paused = false;
        Out().Stop(c->inner);
    }
}

void RetryingAudioDevice::SetMuted(Channel channel, bool muted) {
    if (ChannelState* c = Find(channel)) {
        c->muted = muted;
        Out().SetMuted(c->inner, muted);
    }
}

bool RetryingAudioDevice::IsPlaying(Channel channel) const {
    const ChannelState* c = Find(channel);
    return c && Out().IsPlaying(c->inner);
}

}  // namespace tw
