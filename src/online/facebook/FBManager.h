#pragma once
#include "platform/Component.h"

// The Facebook sign-in manager of the menu scene. Facebook is not built in yet:
// signing out only writes a debug-log line.
class FBManager : public tw::Component {
public:
    static FBManager* instance;

    ~FBManager() override;
    void Awake() override;

    void LogoutFromFB();
};
