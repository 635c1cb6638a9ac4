#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tw {

struct PointerEvent {
    enum class Type { Down, Up, Move };
    Type type = Type::Down;
    Vec2 screen;      // pixels, origin top-left
    int pointer = 0;  // 0 is the primary pointer
};

// Pointer, back-key and text input. Events are queued by the window or the
// driver and delivered at the start of the next frame.
class Input {
public:
    // When off, only the primary pointer is delivered (one touch at a time).
    bool multiTouchEnabled = true;

    void Queue(const PointerEvent& e) { queued_.push_back(e); }
    std::vector<PointerEvent> TakeQueued() { auto q = std::move(queued_); queued_.clear(); return q; }
    // Input waiting for the next frame, or a press still held (drags, the back key).
    bool HasQueued() const { return !queued_.empty() || !text_.empty() || backspaces_ > 0 || held_ || backHeld_; }

    // Frame state, valid during the frame's hooks.
    bool GetMouseButtonDown() const { return downThisFrame_; }
    bool GetMouseButtonUp() const { return upThisFrame_; }
    bool GetMouseButton() const { return held_; }
    Vec2 pointerPosition() const { return position_; }

    // The device's back key (Escape on desktop).
    void SetBackKey(bool held) {
        if (held && !backHeld_) ++backPresses_;  // kept even when let go before the next frame
        backHeld_ = held;
    }
    bool GetBackKey() const { return backHeld_; }
    // The key went down since the previous frame: true for exactly one frame per press.
    bool GetBackKeyDown() const { return backDown_; }
    // Something in front of the app (an ad) took the key: nothing else sees it this frame.
    void ConsumeBackKey() { backHeld_ = backDown_ = false; }

    // Text typed into the focused field since the last frame.
    void QueueText(const std::string& utf8) { text_ += utf8; }
    void QueueBackspace() { ++backspaces_; }
    // The keyboard's enter (or a phone keyboard's done) key, for the focused field.
    void QueueSubmit() { ++submits_; }
    // The tab key: the focus goes on to the form's next field.
    void QueueTab() { ++tabs_; }

    void BeginFrame() {
        downThisFrame_ = upThisFrame_ = false;
        backDown_ = backPresses_ > 0;
        backPresses_ = 0;
    }
    void MarkDown(Vec2 p) { downThisFrame_ = true; held_ = true; position_ = p; }
    void MarkUp(Vec2 p) { upThisFrame_ = true; held_ = false; position_ = p; }
    void MarkMove(Vec2 p) { position_ = p; }
    std::string TakeText() { auto t = std::move(text_); text_.clear(); return t; }
    int TakeBackspaces() { int n = backspaces_; backspaces_ = 0; return n; }
    int TakeSubmits() { int n = submits_; submits_ = 0; return n; }
    int TakeTabs() { int n = tabs_; tabs_ = 0; return n; }

private:
    std::vector<PointerEvent> queued_;
    bool downThisFrame_ = false, upThisFrame_ = false, held_ = false, backHeld_ = false, backDown_ = false;
    int backPresses_ = 0;
    Vec2 position_;
    std::string text_;
    int backspaces_ = 0;
    int submits_ = 0;
    int tabs_ = 0;
};

}  // namespace tw
