// The four match scenes: the board of the chosen kind with its cells, the four
// home areas (token holders), the dice, turn markers, lock icons, crowns and place
// badges in the world; the top bar, the leave-match confirmation and the result panel
// on the canvas. Positions come from the board tables (match/BoardData.h).
#include <array>
#include <string>

#include "platform/camerascalemanager.h"
#include "match/BoardArt.h"
#include "match/rules/BoardData.h"
#include "match/CellController.h"
#include "match/CrownScript.h"
#include "match/DiceAnimationScript.h"
#include "match/GameController.h"
#include "match/GameOverScript.h"
#include "match/MatchNotes.h"
#include "match/TurnLabel.h"
#include "menus/Button_Handler.h"
#include "menus/PlayAgain.h"
#include "scenes/SeatPanels.h"
#include "online/ads/GoogleAdMobController.h"
#include "opponents/ComputerAI.h"
#include "platform/Contrast.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Scene.h"
#include "services/Services.h"
#include "platform/Sprite.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/ConnectionPopup.h"
#include "scenes/IstoLayout.h"
#include "scenes/SceneKit.h"
#include "scenes/ShareDesign.h"

namespace {

using tw::Color;
using tw::GameObject;
using tw::Vec2;
using tw::Vec3;
using tw::match::BoardData;
using tw::match::BoardKind;

const char* const kSeatWord[4] = {"blue", "red", "green", "yellow"};
const char* const kSeatName[4] = {"Blue", "Red", "Green", "Yellow"};

Vec3 V3(tw::match::Vec2 v) { return {v.x, v.y, 0}; }

GameObject* WorldSprite(GameObject* parent, const std::string& name, Vec3 pos, Vec2 size, tw::Picture pic, int order,
                        Color c = {1, 1, 1, 1}) {
    GameObject* o = parent->AddChild(name);
    o->localPosition = pos;
    o->size = size;
    auto* sp = o->Add<tw::Sprite>();
    sp->picture = std::move(pic);
    sp->order = order;
    sp->color = c;
    return o;
}

// Extents of a seat's home area on each board.
struct HomeLook {
    float ring;        // turn marker frame
    float bigCrown;
    float smallCrown;
    float homeLock;
};
HomeLook LookFor(const BoardData& b) {
    if (b.kind == BoardKind::Ludo) return {6.6f * b.cellSize, 1.05f, 0.3f, 0.36f};
    return {boardart::kIstoHomePadSize + 0.16f, 0.86f, 0.28f, 0.3f};
}

// ---------------------------------------------------------------- the world

void BuildBoard(tw::Scene& scene, GameController* gc, const BoardData& b, std::array<tw::UiText*, 4>& yardNames) {
    GameObject* world = scene.Create("Board");
    const isto_layout::Layout view = isto_layout::ForMatch(b);
    const float boardSize = boardart::BoardWorldSize(b) * view.scale;
    WorldSprite(world, "BoardArt", V3(view.boardCentre), {boardSize, boardSize}, boardart::Board(b), 0);

    // Cells in container order: the cell with CellUniqueID u is child u - 1.
    GameObject* cells = scene.Create("G_Cells");
    gc->G_Cells = cells;
    std::vector<CellController*> byIndex;
    for (const auto& cell : b.Cells()) {
        GameObject* o = cells->AddChild("Cell" + std::to_string(cell.CellUniqueID));
        o->localPosition = V3(isto_layout::OnBoard(view, cell.position));
        auto* cc = o->Add<CellController>();
        cc->CellUniqueID = cell.CellUniqueID;
        cc->CellGameID = cell.CellGameID;
        byIndex.push_back(cc);
    }
    for (int s = 0; s < 4; ++s) {
        gc->TokenCellLists[size_t(s)].clear();
        for (uint8_t index : b.Path(s)) gc->TokenCellLists[size_t(s)].push_back(byIndex[index]);
    }
    gc->SafePositons.assign(b.Safe().begin(), b.Safe().end());

    // Home areas: the token holders, with the pads, turn markers, home locks and crowns.
    const HomeLook look = LookFor(b);
    GameObject* holders[4] = {};
    auto* crowns = scene.Create("CrownScript")->Add<CrownScript>();
    for (int s = 0; s < 4; ++s) {
        const Vec3 holderPos = V3(view.holder[size_t(s)]);
        const Vec3 centre = holderPos + Vec3{boardart::kHomeCentreOffset.x, boardart::kHomeCentreOffset.y, 0};
        if (b.kind != BoardKind::Ludo)
            WorldSprite(world, std::string(kSeatName[s]) + "Home", centre,
                        {boardart::kIstoHomePadSize, boardart::kIstoHomePadSize}, boardart::HomePad(s), 1);
        GameObject* blink = WorldSprite(world, std::string(kSeatWord[s]) + "_Blink", centre, {look.ring, look.ring},
                                        boardart::TurnMarker(), 2, Color::Hex(0xffe680));
        auto* pulse = blink->Add<ArtPulse>();
        pulse->scaleAmount = 0.025f;
        pulse->alphaLow = 0.35f;
        blink->SetActive(false);
        gc->Blink[size_t(s)] = blink;

        // The seat's name on its yard: in the frame's top band on Ludo, under the pad on Isto.
        {
            const bool ludo = b.kind == BoardKind::Ludo;
            const Vec2 tagSize = ludo ? Vec2{1.5f, 0.27f} : Vec2{1.1f, 0.26f};
            const Vec3 tagPos = centre + (ludo ? Vec3{0, 0.875f, 0} : Vec3{0, -boardart::kIstoHomePadSize * 0.5f - 0.02f, 0});
            const Color tagColour = tw::contrast::LegibleSurface(boardart::kSeatDark[s]);
            GameObject* tag = WorldSprite(world, std::string(kSeatName[s]) + "YardTag", tagPos, tagSize,
                                          tw::Art::RoundRect(120, 24, 12), 5, tagColour);
            // With seat cards the card under the pad names the seat.
            if (isto_layout::WithSeatCards(b)) tag->SetActive(false);
            GameObject* tagText = tag->AddChild(std::string(kSeatName[s]) + "YardName");
            tagText->size = {tagSize.x - 0.1f, tagSize.y};
            auto* tx = tagText->Add<tw::UiText>();
            tx->fontSize = tagSize.y * 0.72f;
            tx->bold = true;
            tx->color = tw::contrast::InkOn(tagColour);
            tx->worldOrder = 6;
            yardNames[s] = tx;
        }

        GameObject* holder = scene.Create(std::string("G_") + kSeatName[s] + "Tokens");
        holder->localPosition = holderPos;
        holders[s] = holder;

        GameObject* homeLock = WorldSprite(world, std::string(kSeatWord[s]) + "_Home_Lock", centre,
                                           {look.homeLock, look.homeLock}, boardart::Lock(s, true), 6);
        homeLock->SetActive(false);
        gc->Home_Lock[size_t(s)] = homeLock;

        // Small crown k sits on the home spot of token k, which is empty once it finished.
        for (int k = 0; k < 4; ++k) {
            const tw::match::Vec2 spot = tw::match::kHomeSpots[size_t(k)];
            GameObject* crown = WorldSprite(world, std::string(kSeatName[s]) + "Crown" + std::to_string(k + 1),
                                            holderPos + Vec3{spot.x, spot.y, 0}, {look.smallCrown, look.smallCrown},
                                            boardart::Crown(false), 5);
            crown->SetActive(false);
            crowns->crowns[size_t(s * 5 + k)] = crown;
        }
        GameObject* big = WorldSprite(world, std::string(kSeatName[s]) + "Crown_Big", centre,
                                      {look.bigCrown, look.bigCrown}, boardart::Crown(true), 5);
        for (int place = 0; place < 3; ++place) {
            GameObject* badge = WorldSprite(big, "Badge" + std::to_string(place + 1),
                                            {look.bigCrown * 0.34f, -look.bigCrown * 0.34f, 0},
                                            {look.bigCrown * 0.48f, look.bigCrown * 0.48f}, boardart::Badge(place), 6);
            badge->SetActive(false);
        }
        big->SetActive(false);
        crowns->crowns[size_t(s * 5 + 4)] = big;
    }
    gc->G_BlueTokens = holders[0];
    gc->G_RedTokens = holders[1];
    gc->G_GreenTokens = holders[2];
    gc->G_YellowTokens = holders[3];

    // Finishing locks ring the final cell, each where the seat's finished tokens will
    // gather (a lock is gone before its seat's first token arrives).
    const tw::match::Vec2 fin = isto_layout::OnBoard(view, b.G_Cells[size_t(b.FinalCellIndex())].position);
    const float reach = b.kind == BoardKind::Ludo ? 0.34f : b.cellSize * view.scale * 0.5f;
    const float lockSize = b.kind == BoardKind::Ludo ? 0.26f : 0.2f;
    const Vec2 dir[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int s = 0; s < 4; ++s) {
        gc->G_PLock[size_t(s)] =
            WorldSprite(world, "G_P" + std::to_string(s + 1) + "Lock",
                        {fin.x + dir[s].x * reach, fin.y + dir[s].y * reach, 0}, {lockSize, lockSize},
                        boardart::Lock(s, false), 6);
    }

    // The dice: its pad, the resting face and the rolling dice that takes the touch.
    GameObject* diceParent = scene.Create("G_Dice_Parent");
    diceParent->localPosition = V3(view.dice[0]);
    // The dice follows the seat to move to the places this layout gives it.
    gc->diceSpot = [](const BoardData& table, int seat) { return isto_layout::ForMatch(table).dice[size_t(seat & 3)]; };
    gc->G_Dice_Parent = diceParent;
    GameObject* pad = WorldSprite(diceParent, "DicePad", {0, 0, 0}, {0.66f, 0.66f}, boardart::DicePad(), 5,
                                  boardart::kSeat[0]);
    GameObject* demo = WorldSprite(diceParent, "Demo_Dice", {0, 0, 0}, {tw::match::kDiceDrawSize, tw::match::kDiceDrawSize},
                                   boardart::DiceFace(0), 6);
    GameObject* dice = WorldSprite(diceParent, "G_Dice", {0, 0, 0}, {tw::match::kDiceDrawSize, tw::match::kDiceDrawSize},
                                   boardart::DiceFace(6), 7, {1, 1, 1, 0});
    dice->Get<tw::Sprite>()->raycastTarget = true;
    auto* anim = dice->Add<DiceAnimationScript>();
    for (int f = 1; f <= 6; ++f) anim->diceImageList[size_t(f - 1)] = boardart::DiceFace(f);
    anim->Demo_Dice = demo;
    anim->pad = pad;
    gc->G_Dice = dice;
}

// A run that shows nothing needs of the world only the token holders, where the seats'
// tokens are made: the board, its cells, markers, locks, crowns and the dice only show.
void BuildHolders(tw::Scene& scene, GameController* gc, const BoardData& b) {
    const isto_layout::Layout view = isto_layout::ForMatch(b);
    GameObject* holders[4] = {};
    for (int s = 0; s < 4; ++s) {
        holders[s] = scene.Create(std::string("G_") + kSeatName[s] + "Tokens");
        holders[s]->localPosition = V3(view.holder[size_t(s)]);
    }
    gc->G_BlueTokens = holders[0];
    gc->G_RedTokens = holders[1];
    gc->G_GreenTokens = holders[2];
    gc->G_YellowTokens = holders[3];
    gc->SafePositons.assign(b.Safe().begin(), b.Safe().end());
}

void SetTokenTemplates(GameController* gc) {
    TokenTemplate* t[4] = {&gc->BlueTokenTemplate, &gc->RedTokenTemplate, &gc->GreenTokenTemplate,
                           &gc->YellowTokenTemplate};
    for (int s = 0; s < 4; ++s) {
        t[s]->TokenNo = s;
        t[s]->body = boardart::Token(s);
        t[s]->marker = boardart::Marker();
    }
    gc->Img_Lock = kit::icon::Lock();
    gc->Img_Unlock = kit::icon::Lock();
}

// ---------------------------------------------------------------- the canvas

TurnLabel* BuildTopBar(GameObject* canvas, GameController* gc, Button_Handler* bh) {
    GameObject* bar = kit::Card(canvas, "TopBar", {0, 872}, {1012, 136}, Color(0.06f, 0.08f, 0.2f, 0.72f), 44, false);
    bar->Get<tw::UiImage>()->raycastTarget = false;
    kit::IconButton(canvas, "OnClickHome_Name_EditPanel", {-446, 872}, 112, kit::icon::Home(), kit::color::Secondary,
                    [bh] { bh->OnClickHome_Name_EditPanel(); });
    const bool soundOn = tw::Prefs::GetInt("SOUND") == 0;
    GameObject* sound = kit::IconButton(canvas, "OnClickSound_InGame", {-312, 872}, 112,
                                        soundOn ? kit::icon::SoundOn() : kit::icon::SoundOff(), kit::color::Secondary,
                                        [bh] { bh->OnClickSound_InGame(); });
    bh->Btn_Sound = sound;
    bh->img_SoundOn = kit::icon::SoundOn();
    bh->img_SoundOff = kit::icon::SoundOff();

    GameObject* badge = kit::Image(canvas, "TurnBadge", {62, 872}, {400, 104}, tw::Art::RoundRect(200, 52, 26),
                                   boardart::kSeat[0]);
    GameObject* turn = kit::Text(badge, "txt_TurnNo", {0, 2}, {370, 90}, "", 58, {1, 1, 1, 1}, true);
    gc->txt_TurnNo = turn->Get<tw::UiText>();
    // The label names and colours the seat to move; the controller leaves the pill to it.
    auto* label = badge->Add<TurnLabel>();
    label->badge = badge->Get<tw::UiImage>();
    label->text = gc->txt_TurnNo;
    // Why a roll passed, under the top bar for a moment.
    // The behaviour sits on an object that stays active, so it wakes with the scene.
    GameObject* notesHolder = canvas->AddChild("MatchNotes");
    auto* notes = notesHolder->Add<MatchNotes>();
    GameObject* note = kit::Image(notesHolder, "MatchNote", {0, 730}, {820, 100}, tw::Art::RoundRect(200, 25, 25),
                                  Color(0.12f, 0.15f, 0.27f, 0.94f));
    notes->note = note;
    notes->text = kit::Text(note, "Text", {0, 2}, {780, 84}, "", 48, {1, 1, 1, 1}, true)->Get<tw::UiText>();
    note->SetActive(false);

    kit::Button(canvas, "SkipBtn", {396, 876}, {220, 104}, "Skip", kit::ButtonStyle::Primary, [bh] { bh->SkipBtn(); }, 54);
    return label;
}

void BuildQuitPanel(GameObject* canvas, Button_Handler* bh) {
    GameObject* panel = canvas->AddChild("Quit_Panel");
    kit::Shade(panel);
    GameObject* card = kit::Card(panel, "Card", {0, 40}, {860, 560});
    kit::Image(card, "Icon", {0, 200}, {120, 120}, kit::icon::Home(), kit::color::Secondary);
    kit::Text(card, "Title", {0, 80}, {780, 100}, "Leave the match?", 70, kit::color::Ink, true);
    kit::Text(card, "Message", {0, -10}, {760, 70}, "This match will not be saved.", 44, kit::color::InkSoft);
    kit::Button(card, "OnClickHome_No", {-190, -170}, {320, 130}, "Stay", kit::ButtonStyle::Neutral,
                [bh] { bh->OnClickHome_No(); });
    kit::Button(card, "OnClickHome_Yes", {190, -170}, {320, 130}, "Leave", kit::ButtonStyle::Danger,
                [bh] { bh->OnClickHome_Yes(); });
    panel->localScale = {0, 0, 0};
    bh->Quit_Panel = panel;
}

// Asked before a global match's turn is skipped.
void BuildSkipPanel(GameObject* canvas, Button_Handler* bh) {
    GameObject* panel = canvas->AddChild("Skip_Panel");
    kit::Shade(panel);
    GameObject* card = kit::Card(panel, "Card", {0, 40}, {860, 560});
    kit::Image(card, "Icon", {0, 200}, {120, 120}, kit::icon::Info(), kit::color::Secondary);
    kit::Text(card, "Title", {0, 80}, {780, 100}, "Skip your turn?", 70, kit::color::Ink, true);
    kit::Text(card, "Message", {0, -10}, {760, 70}, "The dice goes to the next player.", 44, kit::color::InkSoft);
    kit::Button(card, "OnClickSkip_No", {-190, -170}, {320, 130}, "Play", kit::ButtonStyle::Neutral,
                [bh] { bh->OnClickSkip_No(); });
    kit::Button(card, "OnClickSkip_Yes", {190, -170}, {320, 130}, "Skip", kit::ButtonStyle::Primary,
                [bh] { bh->OnClickSkip_Yes(); });
    panel->localScale = {0, 0, 0};
    bh->Skip_Panel = panel;
}

void BuildResultPanel(GameObject* canvas, GameController* gc, Button_Handler* bh) {
    GameObject* panel = canvas->AddChild("GameOverPanel");
    auto* result = panel->Add<GameOverScript>();
    kit::Shade(panel);
    GameObject* glow = kit::Image(panel, "glowBg", {0, 330}, {1000, 1000}, tw::Art::Get("match:resultglow", [] {
                                      tw::Painter p(256, 256);
                                      p.RadialGradientCircle(128, 128, 127, {1, 0.86f, 0.4f, 0.55f}, {1, 0.8f, 0.3f, 0});
                                      return p.Done();
                                  }));
    glow->SetActive(false);
    result->glowBg = glow;
    GameObject* card = kit::Card(panel, "Card", {0, 0}, {900, 980});
    kit::Image(card, "Crown", {0, 375}, {190, 190}, boardart::Crown(true));
    // Header colours dark enough to read on the white card.
    GameObject* win = kit::Text(card, "winHeader", {0, 235}, {820, 120}, "You won!", 96, Color::Hex(0x1b7f45), true);
    GameObject* lose = kit::Text(card, "loseHeader", {0, 235}, {820, 120}, "You lose", 96, Color::Hex(0xb3302f), true);
    GameObject* plain = kit::Text(card, "Header", {0, 235}, {820, 120}, "Game Over", 96, kit::color::Ink, true);
    win->SetActive(false);
    lose->SetActive(false);
    result->winHeader = win;
    result->loseHeader = lose;
    result->plainHeader = plain;
    result->coinsWon = kit::Text(card, "CoinsWon", {0, 150}, {820, 64}, "", 52, Color::Hex(0x8a5a00), true)->Get<tw::UiText>();
    result->coinsWon->gameObject()->SetActive(false);
    kit::Text(card, "Subtitle", {0, 92}, {820, 50}, "Finishing order", 40, kit::color::InkSoft);

    // Rows as designed for four seats; GameOverScript moves them for two and three.
    GameObject* rows = card->AddChild("Rows");
    rows->localPosition = {0, -200, 0};
    static constexpr float kRowY[4] = {260, 170, 80, -10};
    static const char* const kLabel[4] = {"1st", "2nd", "3rd", "Last"};
    static constexpr Color kLabelColor[4] = {Color::Hex(0x8a5a00), Color::Hex(0x4a5263), Color::Hex(0x8a4a1c),
                                             Color::Hex(0x5b6285)};
    for (int i = 0; i < 4; ++i) {
        GameObject* label = kit::Text(rows, "Place" + std::to_string(i), {-290, kRowY[i]}, {160, 70}, kLabel[i], 48,
                                      kLabelColor[i], true);
        // The row's stripe belongs to its place label, so it moves and hides with it.
        GameObject* stripe = kit::Image(label, "RowBack", {290, 0}, {760, 80}, tw::Art::RoundRect(760, 80, 36),
                                        kit::color::CardAlt);
        stripe->drawBeforeParent = true;
        result->rowStripes[size_t(i)] = stripe->Get<tw::UiImage>();
        // A disc of the seat's colour at the row's end.
        GameObject* dot = kit::Image(stripe, "SeatDot", {330, 0}, {44, 44}, tw::Art::Circle(64), Color(0, 0, 0, 0));
        result->rowDots[size_t(i)] = dot->Get<tw::UiImage>();
        GameObject* name = kit::Text(rows, "Name" + std::to_string(i), {70, kRowY[i]}, {520, 70}, "", 50, kit::color::Ink,
                                     true, tw::TextAlign::Left);
        result->WinnerFrontTextList[size_t(i)] = label->Get<tw::UiText>();
        result->WinnerTextList[size_t(i)] = name->Get<tw::UiText>();
    }
    GameObject* again = kit::Button(card, "PlayAgainBtn", {-205, -370}, {390, 140}, "Play again", kit::ButtonStyle::Success,
                                    [] { play_again::Start(); }, 54);
    result->playAgain = again->Get<tw::UiButton>();
    result->playAgainNote = kit::Text(card, "PlayAgainNote", {-205, -460}, {420, 44}, "", 32, kit::color::InkSoft)->Get<tw::UiText>();
    result->playAgainNote->gameObject()->SetActive(false);
    GameOverScript::canPlayAgain = [] { return play_again::Affordable(); };
    kit::Button(card, "HomeBtn", {205, -370}, {390, 140}, "Main menu", kit::ButtonStyle::Neutral, [bh] { bh->OnClickHome(); },
                54);
    panel->localScale = {0, 0, 0};
    gc->GameOverPanel = panel;
}

// ---------------------------------------------------------------- the scene

void BuildMatch(tw::Scene& scene, BoardKind kind) {
    const BoardData& b = tw::match::GetBoard(kind);
    GameObject* camera = kit::Camera(scene, b.cameraSize, Color::Hex(0x1d2458));
    camera->Add<camerascalemanager>();
    kit::AddLongLived(scene);
    scene.Create("GoogleAdMobController")->Add<GoogleAdMobController>();
    auto* bh = scene.Create("Button_Handler")->Add<Button_Handler>();
    scene.Create("ComputerAI")->Add<ComputerAI>();

    GameObject* controller = scene.Create("GameController");
    auto* gc = controller->Add<GameController>();
    gc->board = &b;
    gc->Winning_Position = b.Winning_Position;
    SetTokenTemplates(gc);
    // A run that shows nothing (the headless simulation) is never looked at or touched:
    // it leaves out what only shows or only a touch opens (the board's look, the top
    // bar, the dice and chances panels, the hint, the leave and skip questions, the
    // share panel). What plays the match is all here.
    const bool shown = tw::Component::LooksShown();
    std::array<tw::UiText*, 4> yardNames{};
    if (shown) BuildBoard(scene, gc, b, yardNames);
    else BuildHolders(scene, gc, b);

    GameObject* canvas = kit::Canvas(scene);
    if (shown) BuildTopBar(canvas, gc, bh)->yardNames = yardNames;
    if (shown) sharedesign::BuildMatchCoach(scene, canvas, gc);
    const isto_layout::Layout cards = isto_layout::ForMatch(b);
    BuildSeatPanels(scene, canvas, isto_layout::WithSeatCards(b) ? &cards : nullptr);
    BuildResultPanel(canvas, gc, bh);
    if (shown) {
        BuildQuitPanel(canvas, bh);
        BuildSkipPanel(canvas, bh);
        sharedesign::BuildMatchShare(scene, canvas, gc->GameOverPanel);
    }
    kit::AddConnectionGate(scene, canvas);
}

void BuildIsto5(tw::Scene& scene) { BuildMatch(scene, BoardKind::Isto5); }
void BuildIsto7(tw::Scene& scene) { BuildMatch(scene, BoardKind::Isto7); }
void BuildLudo(tw::Scene& scene) { BuildMatch(scene, BoardKind::Ludo); }

}  // namespace

TW_SCENE("GameScene5", BuildIsto5);
TW_SCENE("VsComputer5", BuildIsto5);
TW_SCENE("VsComputer7", BuildIsto7);
TW_SCENE("VsComputerLudo", BuildLudo);
