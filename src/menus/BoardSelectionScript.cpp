/*
 * Runs the menu's board panels, where a player settles the player count, the board size and, in
 * the global modes, the entry bet. Button_Handler opens a panel after setting the mode flags on
 * GameManager and PLAYERS_SELECTED, then calls InitializeButtons, which paints the controls from
 * those values. Each pick goes straight into tw::Prefs, where Button_Handler::OnClickPlay reads it
 * later, so the panels keep no copy of their own. A bet takes another road: BetForStarholdBtn
 * charges the stored coins and then asks Button_Handler to start the match.
 */
#include "menus/BoardSelectionScript.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "services/Wallet.h"
#include "match/GameManager.h"
#include "match/SoundHandler.h"
#include "menus/Button_Handler.h"
#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"
#include "menus/SelectNameAndColorScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "services/Services.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

BoardSelectionScript* BoardSelectionScript::Instance = nullptr;
bool BoardSelectionScript::firstTime_1vs1_RandomPlayer = true;
bool BoardSelectionScript::firstTime_1vs4_RandomPlayer = true;

namespace {
// Doubles as the "selected" signal: Tint shows the ring only for exactly this colour, so a chosen
// item must be tinted with this constant and not with a similar green.
constexpr tw::Color kChosen{0, 1, 0, 1};
constexpr tw::Color kWhite{1, 1, 1, 1};

void Tint(tw::GameObject* o, tw::Color c) {
    if (!o) return;
    if (auto* im = o->Get<tw::UiImage>()) im->color = c;
    // The tint records the choice; what the player sees is the selection ring that
    // every card of the menu uses.
    if (tw::GameObject* ring = o->Find("Selected")) ring->SetActive(c == kChosen);
}

// A bet the wallet does not cover looks unavailable and says what it needs (the
// wallet must hold more than the bet). It can still be tapped: the not-enough-coins
// panel then explains.
void MarkCovered(tw::GameObject* chip, int bet, int coins) {
    // An amount of 0 means the bet is unknown, so the chip keeps the look the scene gave it.
    if (!chip || bet <= 0) return;
    // Strictly more, the same test as in BetForStarholdBtn; change both together. With 1000 coins
    // a 1000 bet is not covered and the label reads "Need 1001 coins".
    const bool covered = coins > bet;
    if (tw::GameObject* face = chip->Find("Face"))
        if (auto* im = face->Get<tw::UiImage>()) im->color = covered ? tw::Color(1, 1, 1, 1) : tw::Color(0.72f, 0.74f, 0.8f, 1);
    if (tw::GameObject* need = chip->Find("Need")) {
        need->SetActive(!covered);
        if (auto* t = need->Get<tw::UiText>()) t->text = "Need " + std::to_string(bet + 1) + " coins";
    }
}

// Relies on child order: whatever sits first under the button is switched, so a child inserted
// before the highlight would blink in its place.
void Marker(tw::GameObject* button, bool on) {
    if (button && button->Child(0)) button->Child(0)->SetActive(on);
}

void Show(tw::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// An empty picture leaves the scene's own image in place. The "Icon" child is preferred, and a
// button without one gets the picture on itself.
void SetIcon(tw::GameObject* button, const tw::Picture& pic) {
    if (!button || !pic) return;
    tw::GameObject* icon = button->Find("Icon");
    if (auto* im = (icon ? icon : button)->Get<tw::UiImage>()) im->picture = pic;
}

void SetNumber(tw::UiText* t, int n) {
    if (t) t->text = std::to_string(n);
}
}  // namespace

BoardSelectionScript::~BoardSelectionScript() {
    // Several panels share this pointer and the last Awake wins, so an older panel that is
    // destroyed must not clear a newer one's entry.
    if (Instance == this) Instance = nullptr;
}

void BoardSelectionScript::Awake() { Instance = this; }

// Puts the stored board back to 7 and replays the stored player count, passing false so that no
// click is heard. A count outside 2 to 4 changes nothing.
void BoardSelectionScript::Start() {
    tw::Prefs::SetInt("BOARD_SELECTED", 7);
    switch (tw::Prefs::GetInt("PLAYERS_SELECTED")) {
        case 2: OnClick_2PLAYERS(false); break;
        case 3: OnClick_3PLAYERS(false); break;
        case 4: OnClick_4PLAYERS(false); break;
        default: break;
    }
}

// Expects the game flags, the mode and PLAYERS_SELECTED to be set already, since it only reflects
// them. It can run again each time the panel is opened.
void BoardSelectionScript::InitializeButtons() {
    const GameManager& gm = GameManager::Flags();
    const Button_Handler* bh = Button_Handler::instance;
    if (gm.IstoGameMode) {
        if (bh) SetIcon(Two_Players, bh->twoPlayerIstoImage), SetIcon(Three_Players, bh->threePowerIstoImage);
        if (bh) SetIcon(Four_Players, bh->fourPlayerIstoImage);
    } else if (gm.LudoGameMode) {
        if (bh) SetIcon(Two_Players, bh->twoPlayerLudoImage), SetIcon(Three_Players, bh->threePowerLudoImage);
        if (bh) SetIcon(Four_Players, bh->fourPlayerLudoImage);
    }
    // Ludo has one board, so its panels show no board-size choice.
    Show(boardSizeRow, !gm.LudoGameMode);
    Show(ludoBoardNote, gm.LudoGameMode);
    // The stored board is shared by the four panels; the tints must show it, not
    // what was last pressed on this panel.
    switch (tw::Prefs::GetInt("BOARD_SELECTED")) {
        case 5: Tint(X5, kChosen), Tint(X7, kWhite); break;
        case 7: Tint(X7, kChosen), Tint(X5, kWhite); break;
        default: break;
    }
    // Replaying the count through the click handlers also updates the name screen, which a plain
    // marker change would miss.
    switch (tw::Prefs::GetInt("PLAYERS_SELECTED")) {
        case 2: OnClick_2PLAYERS(false); break;
        case 3: OnClick_3PLAYERS(false); break;
        case 4: OnClick_4PLAYERS(false); break;
        default: break;
    }
}

void BoardSelectionScript::HighlightFor(int count) {
    Marker(Two_Players, count == 2);
    Marker(Three_Players, count == 3);
    Marker(Four_Players, count == 4);
}

// Stores the count and moves the marker first, so both hold even when there is no name screen. The
// rest prepares that screen's cards before OnClickOK shows it.
void BoardSelectionScript::SelectPlayers(int count, bool clickSound) {
    if (clickSound) SoundHandler::PlayClick();
    tw::Prefs::SetInt("PLAYERS_SELECTED", count);
    HighlightFor(count);
    SelectNameAndColorScript* names = SelectNameAndColorScript::Instance;
    if (!names) return;
    // Two players sit in seats 0 and 2, three in 0, 1 and 2.
    const bool seat1 = count >= 3, seat3 = count >= 4;
    Show(names->Blue_Dot, true);
    Show(names->Red_Dot, seat1);
    Show(names->Green_Dot, true);
    Show(names->Yellow_Dot, seat3);
    Show(names->P1_TextField, true);
    Show(names->P2_TextField, seat1);
    Show(names->P3_TextField, true);
    Show(names->P4_TextField, seat3);
    // With three players the third card takes the middle of the lower row, so the
    // screen shows no empty corner; with four it goes back to its own corner.
    if (names->P3_TextField && names->P4_TextField) {
        // The fourth card never moves, so the two corners of the lower row are its
        // place and its mirror image.
        const float corner = -names->P4_TextField->localPosition.x;
        const float x = count == 3 ? 0.f : corner;
        // Measured before the card is moved, so the dot can travel the same distance. With the
        // fourth card at x 200 the corner is -200: going to three players moves the third card
        // from -200 to 0 and its dot by +200, and going back to four moves both by -200. Choosing
        // the same count twice gives a shift of 0, so nothing drifts.
        const float shift = x - names->P3_TextField->localPosition.x;
        names->P3_TextField->localPosition.x = x;
        if (names->Green_Dot) names->Green_Dot->localPosition.x += shift;
    }
}

void BoardSelectionScript::OnClick_2PLAYERS(bool i) { SelectPlayers(2, i); }
void BoardSelectionScript::OnClick_3PLAYERS(bool i) { SelectPlayers(3, i); }
void BoardSelectionScript::OnClick_4PLAYERS(bool i) { SelectPlayers(4, i); }

void BoardSelectionScript::OnClick_7X7() {
    SoundHandler::PlayClick();
    tw::Prefs::SetInt("BOARD_SELECTED", 7);
    Tint(X7, kChosen);
    Tint(X5, kWhite);
}

void BoardSelectionScript::OnClick_5X5() {
    SoundHandler::PlayClick();
    tw::Prefs::SetInt("BOARD_SELECTED", 5);
    Tint(X5, kChosen);
    Tint(X7, kWhite);
}

void BoardSelectionScript::OnClickOK() {
    SoundHandler::PlayClick();
    if (MainMenu* m = MainMenu::Instance) {
        panel::Show(m->P_NameColorSelection);
        panel::Hide(m->P_BoardSelection);
    }
}

void BoardSelectionScript::OnClickBack() {
    SoundHandler::PlayClick();
    // Cleared ahead of the early returns, so that a bet picked on this panel does not linger
    // whichever way the method ends.
    GLOBALS::betAmount = 0;
    GameManager* gm = GameManager::Instance;
    MainMenu* m = MainMenu::Instance;
    if (!gm) return;
    tw::GameObject* closing = nullptr;
    // The mode flag tells which panel is open, as this handler serves them all. The first flag
    // found set is cleared and its panel closed; with no flag set the menu stays as it is.
    if (gm->VsLocalMode) gm->VsLocalMode = false, closing = m ? m->P_BoardSelection : nullptr;
    else if (gm->GlobalOneOnOne) gm->GlobalOneOnOne = false, closing = m ? m->P_OneOnOneGlobalBoardSelection : nullptr;
    else if (gm->GlobalFourPlayer) gm->GlobalFourPlayer = false, closing = m ? m->P_FourPlayerGlobalBoardSelection : nullptr;
    else if (gm->VsComputer) gm->VsComputer = false, closing = m ? m->P_CompBoardSelection : nullptr;
    else return;
    panel::Hide(closing);
    if (m) panel::SetNow(m->Root, 1);
}

// ---- Entry bets ------------------------------------------------------------------

void BoardSelectionScript::BetButtonPressed(int bet) {
    SoundHandler::PlayClick();
    // Only notes the bet for the win texts. No coins move until BetForStarholdBtn.
    GLOBALS::betAmount = bet;
    PlayerBetTextUpdate();
}

void BoardSelectionScript::PlayerBetTextUpdate() { ShowWinFor(GLOBALS::betAmount); }

// The flags are static and outlive the panels, so recreating a panel does not bring back the first
// draw of the player numbers; only this call does.
void BoardSelectionScript::ResetRunState() {
    firstTime_1vs1_RandomPlayer = true;
    firstTime_1vs4_RandomPlayer = true;
}

// Looks the prizes up by bet and mode, so the global flags must be set before the call. For a bet
// of 1000, one-on-one writes 1900 to texts 1 and 3, while four players write 3000 to texts 1 and 3
// and 1000 to texts 2 and 4. An amount outside the table, or a mode that is not global, leaves the
// texts untouched.
void BoardSelectionScript::ShowWinFor(int bet) {
    const GameManager& gm = GameManager::Flags();
    int first = 0, second = 0;
    switch (bet) {
        case 1000: first = gm.GlobalOneOnOne ? 1900 : 3000; second = 1000; break;
        case 5000: first = gm.GlobalOneOnOne ? 9500 : 15000; second = 5000; break;
        case 10000: first = gm.GlobalOneOnOne ? 19000 : 30000; second = 10000; break;
        default: return;
    }
    if (gm.GlobalOneOnOne) {
        SetNumber(winammountText1, first);
        SetNumber(winammountText3, first);
    } else if (gm.GlobalFourPlayer) {
        SetNumber(winammountText1, first);
        SetNumber(winammountText3, first);
        SetNumber(winammountText2, second);
        SetNumber(winammountText4, second);
    }
}

// Coverage colours each chip's "Face" child and the choice colours the chip's own image, so a chip
// can be both chosen and short of coins. All three are cleared before btn is marked, which keeps
// one choice at a time. The match is by pointer: pass bet1, bet2 or bet3 themselves, or every play
// button is hidden.
void BoardSelectionScript::BetButtonPressEffect(tw::GameObject* btn) {
    const int coins = DataStorage::GetCoins();
    MarkCovered(bet1, betAmounts[0], coins);
    MarkCovered(bet2, betAmounts[1], coins);
    MarkCovered(bet3, betAmounts[2], coins);
    Tint(bet1, kWhite);
    Tint(bet2, kWhite);
    Tint(bet3, kWhite);
    Tint(btn, kChosen);
    // The play button shown is the one carrying the marked bet.
    Show(playForBet1, btn == bet1);
    Show(playForBet2, btn == bet2);
    Show(playForBet3, btn == bet3);
}

void BoardSelectionScript::BetForStarholdBtn(int bet) {
    Button_Handler* bh = Button_Handler::instance;
    if (bh && bh->LoadRequested()) return;  // the bet of this frame's first tap is already taken
    SoundHandler::PlayClick();
    GLOBALS::betAmount = bet;
    // Read afresh from storage, because the value kept in GLOBALS may date from an earlier tap.
    GLOBALS::coins = DataStorage::GetCoins();
    // A balance equal to the bet is refused: 1000 coins do not buy a 1000 bet, 1001 do.
    if (GLOBALS::coins > bet) {
        GLOBALS::coins = tw::Wallet::Subtract(GLOBALS::coins, bet, "bet");
        // The lower balance is stored before the match is asked for, so the charge does not depend
        // on anything that happens during the scene change.
        DataStorage::SetCoin(GLOBALS::coins);
        if (bh) bh->OnClickPlay();
    } else if (MainMenu* m = MainMenu::Instance) {
        panel::Show(m->notEnoughCoinPanel);
    }
}

// ---- Players online --------------------------------------------------------------

void BoardSelectionScript::RandomPlayersOnline(bool& firstTime) {
    // The numbers are random draws, not a count of real players. The first opening in a run draws
    // a starting figure, and later ones add a little to what the text already shows, so the label
    // itself is the memory: "4210" with a draw of 12 becomes "4222". Each global mode passes its
    // own flag and so starts separately.
    auto& random = tw::Engine::Get().random;
    if (firstTime) {
        for (tw::UiText* t : playerOnlneText) SetNumber(t, random.Range(999, 19999));
        firstTime = false;
        return;
    }
    for (tw::UiText* t : playerOnlneText) {
        if (!t) continue;
        // strtol sets errno when the number is out of range but does not reset it on success, so
        // an old error would otherwise make a good number look bad.
        errno = 0;
        char* end = nullptr;
        const long n = std::strtol(t->text.c_str(), &end, 10);
        if (end == t->text.c_str() || *end != '\0' || errno) continue;  // not a number: cannot grow
        SetNumber(t, int(n) + random.Range(5, 25));
    }
}

void BoardSelectionScript::Random_1vs1_PlayerOnline() { RandomPlayersOnline(firstTime_1vs1_RandomPlayer); }
void BoardSelectionScript::Random_1vs4_PlayerOnline() { RandomPlayersOnline(firstTime_1vs4_RandomPlayer); }
