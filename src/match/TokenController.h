#pragma once
#include <cstdint>

#include "match/rules/MatchState.h"
#include "platform/Component.h"

namespace tw {
class GameObject;
}
class CellController;

// One token: a world sprite that takes touches, with its selection marker as its
// first child. Its rule state lives in the match controller's MatchState; the fields
// below are views of that entry under the game's names.
class TokenController : public tw::Component {
public:
    static TokenController* Instance;  // the most recently created token

    TokenController(tw::match::TokenState& state, int tokenNo, int listIndex);
    TokenController(const TokenController&) = delete;
    TokenController& operator=(const TokenController&) = delete;
    ~TokenController() override;

    const int TokenNo;    // seat of the owner: 0 Blue, 1 Red, 2 Green, 3 Yellow
    const int listIndex;  // place in its seat's token list, 0..3
    int comp_Roll_Dice = 0;  // no rule uses it

    tw::match::TokenState& state;
    uint8_t& TokenCellNo;
    uint8_t& Token_Home_Position;
    int8_t& TokenPositionValue;
    int8_t& i_TempDiceValueForMovement;
    bool& b_TokenKilled;
    bool& b_OnSafePosion;
    bool& b_Temp_Killed;

    void Awake() override;
    void Start() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown() override { OnTouch(); }

    // The touch rules; a touch that passes them starts the move.
    void OnTouch();
    // One step of the walk, the exit from home, or the end of the walk.
    void MoveCoins();
    // The landing: safe cell, captures, the final cell; then the completion.
    void KillToken();
    // Completes the move and hands the turn over.
    void OnMoveComplete();

    // Presentation helpers.
    tw::GameObject* Marker() const;  // the first child
    float DisplayedScale() const;
    CellController* CurrentCell() const;  // the cell it stands on, or null
};
