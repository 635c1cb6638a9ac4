#pragma once
#include "match/rules/BoardData.h"
#include "match/rules/MatchState.h"
#include "platform/Component.h"

// The computer player as the match sees it. It lives a layer above the match and
// registers here when it wakes; the match's turn flow decides when it acts (the roll
// 2 s after a computer seat's turn start, the decision 0.3 s after its selection pass).
class ComputerSeats : public tw::Component {
public:
    // The computer player of the open match scene, or null.
    static ComputerSeats* Driver;
    // Seat 0 plays by the strategy chain too: it rolls 2 s after its turn start, and
    // its first turn of a match starts 2 s after the match starts. Off by default.
    static bool allSeatsComputer;

    ~ComputerSeats() override;

    // The computer side's turn start of a seat: its timer bar and its lines.
    virtual void TurnStarted(int seat) = 0;
    // The decision for the seat to move: the list index of the token to move with the
    // current roll, or -1 to let the turn pass.
    virtual int ChooseToken(const tw::match::MatchState& s, const tw::match::BoardData& board) = 0;
};
