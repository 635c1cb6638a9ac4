#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace tw {

class UiText;

// A one-line text field. Every edit (one character added or removed) raises
// onValueChanged with the new text.
class UiInput : public Component {
public:
    std::string text;
    std::string placeholder;
    bool password = false;   // shows dots instead of the text
    size_t characterLimit = 0;  // 0: none
    UiText* textLabel = nullptr;  // shows the text (or placeholder)
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    // The enter key in the focused field: a form sends itself, as its button does.
    std::vector<std::function<void()>> onSubmit;

    void AddListener(std::function<void(const std::string&)> fn) { onValueChanged.push_back(std::move(fn)); }
    // Sets the text without an edit event (like assigning the field in code).
    void SetTextWithoutNotify(std::string t);
    // Assigning in code raises the event once, as an edit does.
    void SetText(std::string t);
    void AppendCharacter(const std::string& utf8Char);
    // Appends a text one character per edit, as a keyboard delivers it.
    void AppendText(const std::string& utf8);
    void EraseCharacter();
    // Enter pressed in this field: it loses the focus and raises onSubmit once.
    void Submit();
    // Tab: the focus goes to the next shown field beside this one (its siblings, in
    // their order, round to the first), as a form's fields are laid out.
    void FocusNext();
    static size_t CountCharacters(const std::string& utf8);

    bool focused = false;
    bool HandlesPointer() const override { return true; }
    void OnPointerClick() override;
    void LateUpdate() override;

    static UiInput* Focused();
    static void ClearFocus();

private:
    void Refresh();
    void Notify();
};

}  // namespace tw
