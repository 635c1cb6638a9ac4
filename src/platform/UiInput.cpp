/*
 * Keeps the text of an input field, the label that shows it and the one keyboard focus that all
 * fields share. Edits change the text, refresh the label and then notify the listeners, so a
 * listener finds the label up to date. The focus is a global pointer paired with its object's life
 * token, and Focused drops it once that object is gone.
 */
#include "platform/UiInput.h"

#include "platform/GameObject.h"
#include "platform/UiText.h"

namespace tw {

namespace {
UiInput* g_focused = nullptr;
std::weak_ptr<int> g_focusedLife;
}

UiInput* UiInput::Focused() {
    if (g_focused && g_focusedLife.expired()) g_focused = nullptr;
    return g_focused;
}

void UiInput::ClearFocus() {
    if (auto* f = Focused()) { f->focused = false; f->Refresh(); }
    g_focused = nullptr;
}

// Counts the bytes that start a UTF-8 character, skipping continuation bytes (10xxxxxx): "é" is
// two bytes but counts as 1.
size_t UiInput::CountCharacters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void UiInput::SetTextWithoutNotify(std::string t) {
    text = std::move(t);
    Refresh();
}

// Assigning the same text raises no event. The character limit is not applied here, only when
// characters are appended.
void UiInput::SetText(std::string t) {
    if (t == text) return;
    text = std::move(t);
    Refresh();
    Notify();
}

void UiInput::AppendCharacter(const std::string& ch) {
    if (ch.empty()) return;
    if (characterLimit && CountCharacters(text) >= characterLimit) return;
    text += ch;
    Refresh();
    Notify();
}

void UiInput::AppendText(const std::string& utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char ch = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 0xC3, which begins "é", gives 2. A sequence cut off at
        // the end yields just the bytes left, as substr stops there.
        const size_t len = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
        AppendCharacter(utf8.substr(i, len));
        i += len;
    }
}

void UiInput::EraseCharacter() {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    // Cuts from the lead byte on: in "aé" (61 C3 A9) the index steps back from 2 to 1, leaving
    // "a".
    text.erase(i);
    Refresh();
    Notify();
}

void UiInput::Submit() {
    // The field lets go of the keyboard, as a phone's does on its done key: a second
    // enter after the form has gone must not send it again.
    if (Focused() == this) ClearFocus();
    auto listeners = onSubmit;
    for (auto& fn : listeners) fn();
}

void UiInput::FocusNext() {
    GameObject* p = gameObject()->parent();
    if (!p) return;
    const size_t n = p->ChildCount();
    size_t self = 0;
    while (self < n && p->Child(self) != gameObject()) ++self;
    // Starts past this field and stops before coming round to it: as child 1 of 3 it tries 2, then
    // 0. If none fits, the focus stays put.
    for (size_t k = 1; k < n; ++k) {
        GameObject* o = p->Child((self + k) % n);
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        if (auto* next = o->Get<UiInput>()) return next->OnPointerClick();
    }
}

void UiInput::Notify() {
    // Iterates over a copy, so a listener may add or remove listeners.
    auto listeners = onValueChanged;
    for (auto& fn : listeners) fn(text);
}

void UiInput::OnPointerClick() {
    if (g_focused && g_focused != this) ClearFocus();
    g_focused = this;
    g_focusedLife = ObjectLife(gameObject());
    focused = true;
    Refresh();
}

// Picks up changes made directly to the public fields, which raise no refresh themselves.
void UiInput::LateUpdate() { Refresh(); }

void UiInput::Refresh() {
    if (!textLabel) return;
    if (text.empty() && !focused) {
        textLabel->text = placeholder;
        textLabel->color.a = 0.45f;
        return;
    }
    textLabel->color.a = 1.f;
    std::string shown;
    if (password) {
        for (size_t i = 0, n = CountCharacters(text); i < n; ++i) shown += "\xE2\x80\xA2";
    } else {
        shown = text;
    }
    // The cursor goes into the label only, never into the text itself.
    if (focused) shown += "|";
    textLabel->text = shown;
}

}  // namespace tw
