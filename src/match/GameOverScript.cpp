#include "match/GameOverScript.h"

#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/Wallet.h"
#include "match/rules/MatchRules.h"
#include "match/MatchAds.h"
#include "platform/GameObject.h"
#include "services/Services.h"
#include "platform/UiText.h"

GameOverScript* GameOverScript::Instance = nullptr;

GameOverScript::~GameOverScript() {
    if (Instance == this) Instance = nullptr;
}

void GameOverScript::Awake() { Instance = this; }

void GameOverScript::Start() {
    auto setY = [](tw::UiText* t, float y) {
        if (t) t->gameObject()->localPosition.y = y;
    };
    auto hide = [](tw::UiText* t) {
        if (t) t->gameObject()->SetActive(false);
    };
    const int players = tw::Prefs::GetInt("PLAYERS_SELECTED");
    if (players == 3) {
        hide(WinnerFrontTextList[2]);
        setY(WinnerTextList[1], kThreeSeatRow1Y);
        setY(WinnerFrontTextList[1], kThreeSeatRow1Y);
    } else if (players == 2) {
        hide(WinnerFrontTextList[1]);
        hide(WinnerFrontTextList[2]);
        setY(WinnerTextList[0], kTwoSeatRow0Y);
        setY(WinnerFrontTextList[0], kTwoSeatRow0Y);
        setY(WinnerTextList[3], kTwoSeatRow3Y);
        setY(WinnerFrontTextList[3], kTwoSeatRow3Y);
    }
}

void GameOverScript::WinLoseGame(bool winStatus) {
    if (winHeader) winHeader->SetActive(winStatus);
    if (loseHeader) loseHeader->SetActive(!winStatus);
    if (glowBg) glowBg->SetActive(true);
    if (plainHeader) plainHeader->SetActive(false);
    if (winStatus) {
        tw::Wallet::Credit(tw::match::WinLoseGame(true, GLOBALS::betAmount), "win bonus");
    }
    if (MatchAds::showInterstitial) MatchAds::showInterstitial();
}
