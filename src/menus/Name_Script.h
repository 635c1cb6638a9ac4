#pragma once
#include "platform/Component.h"

namespace tw {
class UiText;
}

// A label showing the signed-in player's display name, filled when the scene starts.
class Name_Script : public tw::Component {
public:
    tw::UiText* UserName = nullptr;
    void Start() override;
};
