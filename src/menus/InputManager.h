#pragma once
#include "platform/Component.h"

namespace tw {
class UiInput;
}

// The four name fields of the local players' panel: filled from the stored names
// when the scene starts, stored again on every edit that leaves 3 or more characters.
class InputManager : public tw::Component {
public:
    tw::UiInput* Player1 = nullptr;
    tw::UiInput* Player2 = nullptr;
    tw::UiInput* Player3 = nullptr;
    tw::UiInput* Player4 = nullptr;

    static constexpr size_t kMinNameLength = 3;

    void Start() override;
    // Bound to the value-changed event of field `PlayerNo` (1..4).
    void OnValueChange(int PlayerNo);

private:
    tw::UiInput* Field(int playerNo) const;
    bool LongEnough(int playerNo) const;
};
