#include "scenes/IstoLayout.h"

#include <algorithm>

#include "match/BoardArt.h"
#include "match/GameManager.h"

namespace isto_layout {

using tw::match::BoardKind;
using tw::match::Vec2;

Layout For(const tw::match::BoardData& b, bool seatCards) {
    Layout l;
    l.holder = b.tokenHolder;
    l.dice = b.diceHolder;
    if (b.kind == BoardKind::Ludo) return l;

    const float halfW = tw::match::VisibleHalfWidth(b.cameraSize);
    const float halfH = b.cameraSize;
    // Margins from the screen edge: 0.08 of the half width is over 20 px on a 540 px wide screen.
    const float margin = 0.08f * halfW;
    const float gap = 0.05f * halfW;
    float boardHalf = kBoardWidthShare * halfW;
    l.scale = 2 * boardHalf / boardart::BoardWorldSize(b);

    // A home: its turn-marker ring around the pad, the name tag hanging under the pad.
    const float ringHalf = (boardart::kIstoHomePadSize + 0.16f) * 0.5f;
    const float tagDrop = boardart::kIstoHomePadSize * 0.5f + 0.02f + 0.13f;
    // A seat card hangs under the pad where the tag would be: canvas units are
    // 1920 / (2 x camera size) to the world unit at the scene's own camera size.
    const float cardDrop = boardart::kIstoHomePadSize * 0.5f + 0.02f + kSeatCardHeight * 2 * halfH / 1920.f;
    const float yardUp = ringHalf, yardDown = std::max(ringHalf, seatCards ? cardDrop : tagDrop);
    // The top bar holds the canvas' top 168 of its 1944 units.
    const float topLimit = halfH * (1 - 168.f / 972.f);
    const float topYardCentre = topLimit - gap - yardUp;
    const float boardTop = topYardCentre - yardDown - gap;
    if (seatCards) {
        // Everything from the board down must stay above the bottom margin.
        const float room = boardTop - (-halfH + margin + yardDown + yardUp + gap);
        boardHalf = std::min(boardHalf, room * 0.5f);
        l.scale = 2 * boardHalf / boardart::BoardWorldSize(b);
    }
    l.boardCentre = {0, std::min(0.f, boardTop - boardHalf)};
    const float bottomYardCentre = l.boardCentre.y - boardHalf - gap - yardUp;

    // Homes in the corners, each seat's on the side its path starts: seat 0 bottom left,
    // seat 1 bottom right, seat 2 top right, seat 3 top left (the turn goes anticlockwise).
    const float yardX = halfW - margin - ringHalf;
    const float diceX = yardX - ringHalf - gap - 0.33f;
    const Vec2 sign[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int s = 0; s < 4; ++s) {
        const float cy = sign[s].y < 0 ? bottomYardCentre : topYardCentre;
        const Vec2 centre{sign[s].x * yardX, cy};
        // The holder origin sits under the middle of its home spots.
        l.holder[size_t(s)] = {centre.x - boardart::kHomeCentreOffset.x, centre.y - boardart::kHomeCentreOffset.y};
        l.dice[size_t(s)] = {sign[s].x * diceX, cy};
        l.cardTop[size_t(s)] = {centre.x, cy - boardart::kIstoHomePadSize * 0.5f - 0.02f};
    }
    return l;
}

bool WithSeatCards(const tw::match::BoardData& b) {
    const GameManager& gm = GameManager::Flags();
    return b.kind != BoardKind::Ludo && (gm.GlobalOneOnOne || gm.GlobalFourPlayer);
}

Vec2 OnBoard(const Layout& l, Vec2 p) { return {l.boardCentre.x + p.x * l.scale, l.boardCentre.y + p.y * l.scale}; }

}  // namespace isto_layout
