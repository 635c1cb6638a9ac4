/*
 * Hands out the mode flags of the first instance to wake, or of a fallback reset on each call,
 * whose changes don't last.
 */
#include "match/GameManager.h"

#include "platform/Engine.h"

GameManager* GameManager::Instance = nullptr;

void GameManager::Awake() {
    if (Instance) return;
    Instance = this;
    tw::Engine::Get().DontDestroyOnLoad(gameObject());
}

GameManager::~GameManager() {
    if (Instance == this) Instance = nullptr;
}

GameManager& GameManager::Flags() {
    static GameManager none;
    if (Instance) return *Instance;
    none = GameManager();
    return none;
}
