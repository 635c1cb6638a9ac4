// The match scene's dice button and dice panel, the win-chance pills of the seats and
// seat 0's hint button with the ring that marks the hinted token.
#include <string>

#include "match/DicePanelScript.h"
#include "match/GameController.h"
#include "opponents/CoachScript.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/IstoLayout.h"
#include "scenes/SceneKit.h"
#include "scenes/ShareDesign.h"

namespace sharedesign {
namespace {

using tw::Color;
using tw::GameObject;
using tw::Vec2;
namespace col = kit::color;

const char* const kSeatName[4] = {"Blue", "Red", "Green", "Yellow"};
// Pills sit outside the board's corners, each by its seat's home.
constexpr Vec2 kPillPos[4] = {{-392, -690}, {392, -690}, {392, 690}, {-392, 690}};
constexpr Vec2 kBlockPos[4] = {{-235, -300}, {235, -300}, {235, 310}, {-235, 310}};

void BuildDicePanel(GameObject* canvas) {
    GameObject* panel = canvas->AddChild("P_DicePanel");
    panel->size = {1080, 1920};
    auto* script = panel->Add<DicePanelScript>();
    script->P_DicePanel = panel;
    kit::Shade(panel);
    GameObject* card = kit::Card(panel, "Card", {0, 0}, {1010, 1480});
    kit::Text(card, "Title", {0, 660}, {760, 90}, "Dice of this match", 60, col::Ink, true);
    kit::IconButton(card, "CloseDicePanel", {430, 660}, 96, kit::icon::Close(), col::Neutral, [script] { script->OnClickClose(); })
        ->Find("Icon")
        ->Get<tw::UiImage>()
        ->color = col::Ink;
    kit::Text(card, "Legend", {0, -655}, {920, 130},
              "Bars: how often each face came up. Line: a fair die's average. Every fifth roll with all four "
              "tokens at home is a six; a third six in a row is rolled again.",
              30, col::InkSoft)
        ->Get<tw::UiText>()
        ->wrap = true;
    const float barW = 52, gap = 18, chartH = script->barHeight;
    for (int s = 0; s < 4; ++s) {
        DicePanelScript::SeatBlock& b = script->seats[size_t(s)];
        GameObject* block = kit::Card(card, "DiceSeat" + std::to_string(s), kBlockPos[s], {450, 590}, col::CardAlt, 32, false);
        b.root = block;
        kit::Image(block, "SeatStripe", {0, 276}, {410, 12}, tw::Art::RoundRect(16, 16, 6), col::Seat[s]);
        kit::Text(block, "SeatName", {0, 232}, {410, 60}, kSeatName[s], 44, col::Ink, true);
        b.txt_Summary = kit::Text(block, "Summary", {0, 160}, {420, 90}, "", 32, col::Ink)->Get<tw::UiText>();
        b.txt_Summary->wrap = true;
        b.txt_Rules = kit::Text(block, "Rules", {0, 80}, {420, 80}, "", 28, col::InkSoft)->Get<tw::UiText>();
        b.txt_Rules->wrap = true;
        GameObject* chart = block->AddChild("Chart");
        chart->localPosition = {0, -110, 0};
        const float x0 = -(6 * barW + 5 * gap) / 2 + barW / 2;
        for (int f = 0; f < 6; ++f) {
            const float x = x0 + float(f) * (barW + gap);
            kit::Image(chart, "Track" + std::to_string(f + 1), {x, 0}, {barW, chartH}, tw::Art::RoundRect(26, 60, 10),
                       Color(0, 0, 0, 0.06f));
            GameObject* bar = kit::Image(chart, "Bar" + std::to_string(f + 1), {x, 0}, {barW, chartH},
                                         tw::Art::RoundRect(26, 60, 10), col::Seat[s]);
            auto* im = bar->Get<tw::UiImage>();
            im->fill = tw::FillMode::Vertical;
            im->fillAmount = 0;
            b.bars[size_t(f)] = im;
            b.counts[size_t(f)] = kit::Text(chart, "Count" + std::to_string(f + 1), {x, chartH / 2 + 24}, {barW + gap, 40},
                                            "0", 28, col::Ink, true)
                                      ->Get<tw::UiText>();
            kit::Text(chart, "Face" + std::to_string(f + 1), {x, -chartH / 2 - 30}, {barW, 44}, std::to_string(f + 1), 34,
                      col::InkSoft, true);
        }
        b.expectedLine = kit::Image(chart, "Expected", {0, 0}, {6 * barW + 5 * gap + 20, 5}, tw::Art::White(), col::Ink);
        b.expectedLine->SetActive(false);
    }
    panel->localScale = {0, 0, 0};
}

}  // namespace

void BuildMatchCoach(tw::Scene& scene, GameObject* canvas, GameController* gc) {
    GameObject* diceBtn = kit::IconButton(canvas, "DiceStatsBtn", {0, -885}, 104, DiceIcon(), col::Secondary,
                                          [] {
                                              if (DicePanelScript::instance) DicePanelScript::instance->OnClickDiceButton();
                                          });
    (void)diceBtn;

    GameObject* coachObject = scene.Create("CoachScript");
    auto* coach = coachObject->Add<CoachScript>();
    CoachScript::instance = coach;
    // On the square boards the homes fill the corners: the pills stand in the free
    // middle of each row of homes, one above and one below the dice's place there.
    const bool square = gc && gc->board && gc->board->kind != tw::match::BoardKind::Ludo;
    const isto_layout::Layout view = square ? isto_layout::ForMatch(*gc->board) : isto_layout::Layout{};
    const float canvasPerUnit = square ? 972.f / gc->board->cameraSize : 0.f;
    const Vec2 pillSize = square ? Vec2{230, 56} : Vec2{260, 64};
    // One size for the four pills, so "Red 25%" does not stand out beside a
    // shrunk "Yellow 25%"; the text starts just after the dot and only the rare
    // longest ("Yellow 100%") still shrinks.
    const float chanceFont = square ? 26.f : 30.f;
    const float textLeft = -pillSize.x * 0.5f + 52, textRight = pillSize.x * 0.5f - 12;
    for (int s = 0; s < 4; ++s) {
        Vec2 pos = kPillPos[s];
        if (square) {
            const float rowY = view.dice[size_t(s)].y;
            const float shift = (s == 0 || s == 2) ? 0.52f : -0.52f;
            pos = {0, (rowY + shift) * canvasPerUnit};
        }
        GameObject* pill = kit::Image(canvas, "WinChance" + std::to_string(s), pos, pillSize,
                                      tw::Art::RoundRect(115, 32, 32), Color(0, 0, 0, 0.35f));
        pill->Get<tw::UiImage>()->raycastTarget = false;
        kit::Image(pill, "Dot", {-pillSize.x * 0.5f + 27, 0}, {30, 30}, tw::Art::Circle(64), col::Seat[s]);
        coach->txt_Chance[size_t(s)] =
            kit::Text(pill, "Chance", {(textLeft + textRight) * 0.5f, 0}, {textRight - textLeft, 54}, "...", chanceFont,
                      {1, 1, 1, 1}, true, tw::TextAlign::Left)
                ->Get<tw::UiText>();
        pill->SetActive(false);
        coach->G_ChancePill[size_t(s)] = pill;
    }
    // The hint is offered on the player's turn: on the square boards it takes the middle
    // of the bottom row of homes opposite the player's dice.
    const Vec2 hintPos = square ? Vec2{-view.dice[0].x * canvasPerUnit, view.dice[0].y * canvasPerUnit} : Vec2{0, -760};
    GameObject* hint = kit::IconButton(canvas, "HintBtn", hintPos, 104, BulbIcon(), col::Gold,
                                       [coach] { coach->OnClickHint(); });
    hint->SetActive(false);
    coach->Btn_Hint = hint;
    // The hint's words sit beside the button, over the free strip under the board.
    // On the square boards it fills the strip between the board and the bottom row of homes.
    float hintY = -760;
    if (square) {
        const float boardBottom = (view.boardCentre.y - isto_layout::kBoardWidthShare *
                                                             tw::match::VisibleHalfWidth(gc->board->cameraSize)) * canvasPerUnit;
        const float pillTop = (view.dice[0].y + 0.52f) * canvasPerUnit + pillSize.y * 0.5f;
        hintY = (boardBottom + pillTop) * 0.5f;
    }
    GameObject* hintText = square ? kit::Text(canvas, "HintText", {0, hintY}, {600, 44}, "", 32, col::Gold, true)
                                  : kit::Text(canvas, "HintText", {300, -760}, {440, 60}, "", 38, col::Gold, true);
    coach->txt_Hint = hintText->Get<tw::UiText>();

    const float ringSize = gc && gc->board ? gc->board->cellSize * 1.75f : 0.7f;
    GameObject* ring = scene.Create("HintRing");
    ring->size = {ringSize, ringSize};
    auto* sp = ring->Add<tw::Sprite>();
    sp->picture = tw::Art::Ring(128, 22);
    sp->color = col::Gold;
    sp->order = 9;
    ring->SetActive(false);
    coach->G_HintRing = ring;
    // The note of why a roll passed stands over the pills while it shows (the
    // top pills sit where it does): moved after them.
    if (GameObject* notes = canvas->Find("MatchNotes"); notes && notes->parent() == canvas) notes->SetParent(canvas, false);
    // Last, so the open panel covers the pills and buttons.
    BuildDicePanel(canvas);
}

}  // namespace sharedesign
