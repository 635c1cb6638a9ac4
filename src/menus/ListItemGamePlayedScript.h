#pragma once
#include <string>

#include "platform/Component.h"

namespace tw {
class UiText;
}

// One row of the top-players list: position, name and games played.
class ListItemGamePlayedScript : public tw::Component {
public:
    tw::UiText* noText = nullptr;
    tw::UiText* nameText = nullptr;
    tw::UiText* coinText = nullptr;
    std::string no, name, gameplay;

    void Start() override;
};
