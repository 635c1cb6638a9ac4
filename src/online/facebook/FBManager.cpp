#include "online/facebook/FBManager.h"

#include "platform/Log.h"

FBManager* FBManager::instance = nullptr;

FBManager::~FBManager() {
    if (instance == this) instance = nullptr;
}

void FBManager::Awake() { instance = this; }

void FBManager::LogoutFromFB() { tw::Log::Write("FBManager: sign-out requested (Facebook is not built in)"); }
