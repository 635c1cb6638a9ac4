#pragma once
#include <string>

#include "platform/Component.h"

namespace tw {
class UiText;
}

// One row of the top-earners list: position, name and coins.
class ListItemCoinScript : public tw::Component {
public:
    tw::UiText* noText = nullptr;
    tw::UiText* nameText = nullptr;
    tw::UiText* coinText = nullptr;
    std::string no, name, coin;

    void Start() override;
};
