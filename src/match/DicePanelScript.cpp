/*
 * Fills one block of texts and bars per seat from the dice record held by GameController, and
 * shows or hides the panel purely by tweening its scale. Opening refreshes the figures before
 * scaling up, while closing only scales down. Rolls made while the panel is open do not appear
 * until Refresh runs again.
 */
#include "match/DicePanelScript.h"

#include <algorithm>

#include "match/GameController.h"
#include "match/SoundHandler.h"
#include "platform/GameObject.h"
#include "platform/Engine.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

DicePanelScript* DicePanelScript::instance = nullptr;

namespace {

// Cut after six entries so a long match cannot stretch the line: rolls 1 to 7 give "1, 2, 3, 4, 5,
// 6, ...".
std::string RollList(const std::vector<int>& at) {
    std::string s;
    const size_t shown = std::min<size_t>(at.size(), 6);
    for (size_t i = 0; i < shown; ++i) s += (i ? ", " : "") + std::to_string(at[i]);
    if (at.size() > shown) s += ", ...";
    return s;
}

}  // namespace

void DicePanelScript::Awake() { instance = this; }

void DicePanelScript::OnDestroy() {
    // Another panel's Awake may have taken the pointer already, so only the current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

std::string DicePanelScript::SummaryText(const tw::match::SeatDiceStats& st) {
    return std::to_string(st.rolls) + " rolls, " + std::to_string(st.sixes) + " sixes\nlongest without a six: " +
           std::to_string(st.longestWithoutSix);
}

std::string DicePanelScript::RulesText(const tw::match::SeatDiceStats& st) {
    std::string s = "forced sixes: ";
    s += st.forcedAt.empty() ? "none" : "roll " + RollList(st.forcedAt);
    s += "\nthird six re-rolled: ";
    s += st.rerolledAt.empty() ? "none" : "roll " + RollList(st.rerolledAt);
    return s;
}

// Scale is the open state, so this stays true during the closing tween until the panel has almost
// vanished.
bool DicePanelScript::IsOpen() const { return P_DicePanel && P_DicePanel->localScale.x > 0.001f; }

void DicePanelScript::Refresh() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    for (int seat = 0; seat < 4; ++seat) {
        SeatBlock& b = seats[size_t(seat)];
        if (!b.root) continue;
        const bool inPlay = gc->match.b_SeatInPlay[size_t(seat)];
        b.root->SetActive(inPlay);
        if (!inPlay) continue;
        const tw::match::SeatDiceStats st = gc->diceRecord.Stats(seat);
        if (b.txt_Summary) b.txt_Summary->text = SummaryText(st);
        if (b.txt_Rules) b.txt_Rules->text = RulesText(st);
        // Bars share one scale with the fair expectation, so a face above its line came
        // up more often than a fair die's average.
        const int most = *std::max_element(st.faces.begin(), st.faces.end());
        // With 12 rolls and a highest count of 5, the expectation is 2 and top is max(5, 3, 1) =
        // 5. The 1.0 keeps the divisions below valid before the first roll.
        const double top = std::max({double(most), st.Expected() * 1.5, 1.0});
        for (size_t f = 0; f < 6; ++f) {
            if (b.bars[f]) b.bars[f]->fillAmount = float(st.faces[f] / top);
            if (b.counts[f]) b.counts[f]->text = std::to_string(st.faces[f]);
        }
        if (b.expectedLine) {
            b.expectedLine->SetActive(st.rolls > 0);
            // Zero is the bar's middle: at height 200, 2 of 5 gives -100 + 80 = -20.
            b.expectedLine->localPosition.y = float(-barHeight / 2 + barHeight * (st.Expected() / top));
        }
    }
}

void DicePanelScript::OnClickDiceButton() {
    SoundHandler::PlayClick();
    Refresh();
    if (P_DicePanel) tw::Engine::Get().tweens.Scale(P_DicePanel, {1, 1, 1}, 0.3, tw::Ease::OutBack);
}

void DicePanelScript::OnClickClose() {
    SoundHandler::PlayClick();
    if (P_DicePanel) tw::Engine::Get().tweens.Scale(P_DicePanel, {0, 0, 0}, 0.3, tw::Ease::InBack);
}
