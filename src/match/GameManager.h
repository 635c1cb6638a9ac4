#pragma once
#include "platform/Component.h"

// Long-lived holder of the chosen play mode and game. The first instance survives
// every scene load; a later copy leaves it alone and does nothing.
class GameManager : public tw::Component {
public:
    static GameManager* Instance;

    bool VsComputer = false;
    bool VsLocalMode = false;
    bool GlobalOneOnOne = false;
    bool GlobalFourPlayer = false;
    bool IstoGameMode = false;
    bool LudoGameMode = false;

    void Awake() override;
    ~GameManager() override;

    // The flags of the running instance (all false when there is none).
    static GameManager& Flags();
};
