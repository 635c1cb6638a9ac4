#pragma once
#include "platform/Component.h"

class PlayerTurnProgressBarScript;
namespace tw {
class UiImage;
class UiText;
class GameObject;
}  // namespace tw

// The widgets of one seat panel (or match-search entry): timer bar, picture, name.
class playerTurnScript : public tw::Component {
public:
    playerTurnScript() { runsEveryFrame = false; }
    tw::GameObject* prgressBar = nullptr;
    tw::UiImage* playerIcon = nullptr;
    tw::UiText* playerNameText = nullptr;
    // Which entry of the picture list the icon shows (-1: another picture, e.g. downloaded).
    int pictureIndex = -1;
};
