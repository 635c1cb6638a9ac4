#pragma once
#include "platform/Component.h"

namespace tw {
class GameObject;
}

// The local players' name-and-colour panel: its play button, the four colour dots
// and the four rows that hold the name fields.
class SelectNameAndColorScript : public tw::Component {
public:
    static SelectNameAndColorScript* Instance;

    tw::GameObject* Btn_Play = nullptr;
    tw::GameObject* Blue_Dot = nullptr;
    tw::GameObject* Red_Dot = nullptr;
    tw::GameObject* Green_Dot = nullptr;
    tw::GameObject* Yellow_Dot = nullptr;
    tw::GameObject* P1_TextField = nullptr;
    tw::GameObject* P2_TextField = nullptr;
    tw::GameObject* P3_TextField = nullptr;
    tw::GameObject* P4_TextField = nullptr;

    ~SelectNameAndColorScript() override;
    void Awake() override;

    // Back to the local board panel.
    void OnClickBack();
};
