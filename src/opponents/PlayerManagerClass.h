#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"

namespace tw {
class GameObject;
}

// Seats of the global modes: opponents drawn from the built-in roster, the seat
// panels and the match-search screen, and the turn timer bars of every mode.
class PlayerManagerClass : public tw::Component {
public:
    static PlayerManagerClass* instance;

    tw::GameObject* playersObjectPanel = nullptr;
    std::vector<tw::GameObject*> playerTurnObject;     // seat panels, index = seat
    std::vector<tw::GameObject*> playerLoadingObject;  // match-search entries, index = seat
    tw::GameObject* loadingPanel = nullptr;
    std::vector<tw::Picture> playerProfileImage;        // entry 15: the default player picture
    // The roster itself (every match scene has one; it is never changed).
    const std::vector<std::string>& playerName = botNamesArray();
    static const std::vector<std::string>& botNamesArray();
    int random0 = 0, random1 = 0, random2 = 0;
    int random0Img = 0, random1Img = 0, random2Img = 0;

    void Awake() override;
    void Start() override;
    ~PlayerManagerClass() override;

    void AssignPlayerProfile();
    void AssignPlayerProfileForLoading();
    void AnimateOnePlayerIcon();
    void AnimateTwoPlayerIcon();
    void AnimateThreePlayerIcon();
    void StartPlayerTurnGame();
    void StartPlayerTurnTimer(int turnNo);
    tw::Routine GetTextureRequest(std::string url);

private:
    void SetSeat(tw::GameObject* panel, int pictureIndex, const std::string& name);
    void SetSeatZero(tw::GameObject* panel);
    void StartPictureDownload();
};
