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
    bool HasQueued() const { return !queued_.empty() || !keys_.empty() || held_ || backHeld_; }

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

    // Keys for the focused field since the last frame, in the order they came, so
    // text typed after a tab lands in the next field and an erase takes the
    // character typed just before it.
    struct KeyPress {
        enum class Kind { Text, Backspace, Tab, Submit };
        Kind kind = Kind::Text;
        std::string text;  // Text only
    };
    void QueueText(const std::string& utf8) {
        if (utf8.empty()) return;
        if (!keys_.empty() && keys_.back().kind == KeyPress::Kind::Text) keys_.back().text += utf8;
        else keys_.push_back({KeyPress::Kind::Text, utf8});
    }
    void QueueBackspace() { keys_.push_back({KeyPress::Kind::Backspace, {}}); }
    // The keyboard's enter (or a phone keyboard's done) key.
    void QueueSubmit() { keys_.push_back({KeyPress::Kind::Submit, {}}); }
    // The tab key: the focus goes on to the form's next field.
    void QueueTab() { keys_.push_back({KeyPress::Kind::Tab, {}}); }
    std::vector<KeyPress> TakeKeys() { auto k = std::move(keys_); keys_.clear(); return k; }

    void BeginFrame() {
        downThisFrame_ = upThisFrame_ = false;
        backDown_ = backPresses_ > 0;
        backPresses_ = 0;
    }
    void MarkDown(Vec2 p) { downThisFrame_ = true; held_ = true; position_ = p; }
    void MarkUp(Vec2 p) { upThisFrame_ = true; held_ = false; position_ = p; }
    void MarkMove(Vec2 p) { position_ = p; }

private:
    std::vector<PointerEvent> queued_;
    bool downThisFrame_ = false, upThisFrame_ = false, held_ = false, backHeld_ = false, backDown_ = false;
    int backPresses_ = 0;
    Vec2 position_;
    std::vector<KeyPress> keys_;
};

}  // namespace tw
