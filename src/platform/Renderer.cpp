/*
 * Replays a recorded frame into a renderer and, in the other direction, turns drawing calls into
 * such a list. Replay keeps the list's order between one begin and one end. The recorder appends a
 * command per drawing call and tracks the current clip to drop repeats.
 */
#include "platform/Renderer.h"

namespace tw {

void Renderer::DrawFrame(const DrawList& list) {
    Begin(list.width, list.height, list.clear);
    for (const DrawCommand& c : list.commands) {
        switch (c.kind) {
            case DrawCommand::Kind::Quad: Quad(c.quad); break;
            case DrawCommand::Kind::Text: Text(c.text); break;
            case DrawCommand::Kind::Rect: Rect(c.rect, c.color); break;
            case DrawCommand::Kind::Clip: SetClip(c.clipOn ? &c.rect : nullptr); break;
        }
    }
    End();
}

void DrawListRecorder::Begin(int width, int height, Color clear) {
    list_.width = width;
    list_.height = height;
    list_.clear = clear;
    list_.commands.clear();
    // Recording starts unclipped, so a clip equal to the last frame's is recorded again.
    clipOn_ = false;
}

void DrawListRecorder::Quad(const DrawQuad& q) {
    DrawCommand& c = list_.commands.emplace_back();
    c.kind = DrawCommand::Kind::Quad;
    c.quad = q;
}

void DrawListRecorder::Text(const DrawText& t) {
    DrawCommand& c = list_.commands.emplace_back();
    c.kind = DrawCommand::Kind::Text;
    c.text = t;
}

void DrawListRecorder::Rect(const ScreenRect& r, Color color) {
    DrawCommand& c = list_.commands.emplace_back();
    c.kind = DrawCommand::Kind::Rect;
    c.rect = r;
    c.color = color;
}

void DrawListRecorder::SetClip(const ScreenRect* clip) {
    // A clip call that changes nothing is left out, so equal pictures give equal lists.
    if (!clip && !clipOn_) return;
    if (clip && clipOn_ && *clip == clip_) return;
    // Clearing leaves `clip_` as it was; it is compared only while `clipOn_` is set, so setting
    // the same clip after a clear is recorded.
    clipOn_ = clip != nullptr;
    if (clip) clip_ = *clip;
    DrawCommand& c = list_.commands.emplace_back();
    c.kind = DrawCommand::Kind::Clip;
    c.clipOn = clip != nullptr;
    if (clip) c.rect = *clip;
}

}  // namespace tw
