// The prize-wheel panel: a dimming shade and a card with the coin read-out, the
// wheel of twelve sectors under a pointer at the top, the prize read-out, the spin
// button and the countdown to the next spin. Sector i is centred i x 30 degrees
// counterclockwise from the top, so the wheel resting at -30 x i shows sector i
// under the pointer; its label is the prize paid at that resting angle.
#include "scenes/WheelPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/DailyReward_.h"
#include "menus/FortuneWheelManager.h"
#include "menus/MainMenu.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/SceneKit.h"

namespace {

using tw::Color;
using tw::GameObject;
using tw::Picture;
namespace col = kit::color;

constexpr float kPi = 3.14159265f;
constexpr float kWheel = 700;       // canvas units
constexpr float kLabelRadius = 245;
constexpr int kWheelPx = 480, kShadowPx = 500;  // the face's picture and its shadow's
constexpr float kShadowDrop = 6;                // face pixels

// Three sector colours in turn, so neighbours always differ (12 is a multiple of 3).
constexpr Color kSectorFill[3] = {Color::Hex(0xff8a1f), Color::Hex(0x3d63ff), Color::Hex(0x22b36b)};

Picture SectorWheel() {
    return tw::Art::Get("wheelpanel:wheel", [] {
        const int n = kWheelPx;
        tw::Painter p(n, n);
        const float c = float(n) / 2, r = c - 4, inner = r - 16;
        p.FillCircle(c, c, r, col::Gold);
        // One pass over the pixels: sectors with soft light dividers.
        const auto img = p.image();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
                const float rad = std::sqrt(dx * dx + dy * dy);
                if (rad >= inner + 1) continue;
                float deg = std::atan2(-dx, -dy) * 180.f / kPi;  // counterclockwise from the top
                if (deg < 0) deg += 360;
                const float within = std::fmod(deg + 15.f, 30.f);
                const int sector = int((deg + 15.f) / 30.f) % 12;
                const float edge = std::min(within, 30.f - within) * kPi / 180.f * rad;
                const float white = std::clamp(2.2f - edge, 0.f, 0.9f);
                const float shade = 0.9f + 0.1f * std::clamp(rad / inner, 0.f, 1.f);
                const float cover = std::clamp(inner + 1 - rad, 0.f, 1.f);
                const Color f = kSectorFill[sector % 3];
                uint8_t* px = img->Pixel(x, y);
                auto mix = [&](float v, uint8_t under) {
                    const float lit = v * shade + (1 - v * shade) * white;
                    return uint8_t(std::lround((lit * cover + float(under) / 255.f * (1 - cover)) * 255));
                };
                px[0] = mix(f.r, px[0]), px[1] = mix(f.g, px[1]), px[2] = mix(f.b, px[2]), px[3] = 255;
            }
        // Studs on the rim between the sectors, and the hub.
        for (int i = 0; i < 12; ++i) {
            const float a = (float(i) * 30.f + 15.f) * kPi / 180.f;
            p.FillCircle(c - std::sin(a) * (r - 8), c - std::cos(a) * (r - 8), 6, Color(1, 1, 1, 0.95f));
        }
        p.FillCircle(c, c, 56, Color(1, 1, 1, 1));
        p.FillCircle(c, c, 40, col::Gold);
        p.FillStar(c, c, 26, 11, 5, Color(1, 1, 1, 1));
        return p.Done();
    });
}

// The wheel's shadow, a picture of its own that stays still while the face turns
// (baked into the face it turned with it, and its edge was cut by the face's square).
Picture WheelShadow() {
    return tw::Art::Get("wheelpanel:shadow", [] {
        tw::Painter p(kShadowPx, kShadowPx);
        const float c = float(kShadowPx) / 2;
        p.FillCircle(c, c, float(kWheelPx) / 2 - 4, Color(0, 0, 0, 0.3f), 8);
        return p.Done();
    });
}

Picture Pointer() {
    return tw::Art::Get("wheelpanel:pointer", [] {
        tw::Painter p(90, 110);
        p.FillPolygon({{8, 10}, {82, 10}, {45, 104}}, Color(0, 0, 0, 0.3f));
        p.FillPolygon({{6, 4}, {84, 4}, {45, 100}}, Color(1, 1, 1, 1));
        p.FillPolygon({{18, 12}, {72, 12}, {45, 82}}, col::Danger);
        p.FillCircle(45, 22, 9, Color(1, 1, 1, 1));
        return p.Done();
    });
}

tw::UiText* TextOf(GameObject* o) { return o ? o->Get<tw::UiText>() : nullptr; }

}  // namespace

void BuildSpinPanel(GameObject* canvas, MainMenu* m) {
    GameObject* panel = canvas->AddChild("spinPanel");
    panel->size = {1080, 1920};
    panel->localScale = {0, 0, 0};
    m->spinPanel = panel;
    kit::Shade(panel);
    const tw::Vec2 cardSize{920, 1420};
    GameObject* card = kit::Card(panel, "Card", {0, 0}, cardSize);
    card->Get<tw::UiImage>()->picture = tw::Art::RoundRect(230, 355, 12);  // a quarter-size face for a large card
    kit::Text(card, "Title", {0, 615}, {700, 96}, "Prize wheel", 66, col::Ink, true);
    kit::IconButton(card, "CloseSpinPanel", {380, 615}, 96, kit::icon::Close(), col::Neutral, [m] { m->CloseSpinPanel(); })
        ->Find("Icon")
        ->Get<tw::UiImage>()
        ->color = col::Ink;

    // The coin read-out of the panel.
    GameObject* pill = kit::Card(card, "CurrentCoins", {0, 505}, {320, 76}, col::CardAlt, 38, false);
    kit::Image(pill, "Coin", {-122, 0}, {62, 62}, kit::icon::Coin());
    GameObject* coins = kit::Text(pill, "CurrentCoinsText", {34, 0}, {220, 64}, "0", 44, col::Ink, true, tw::TextAlign::Left);

    // The wheel and its labels; the labels turn with it.
    const float unit = kWheel / float(kWheelPx);
    kit::Image(card, "CircleShadow", {0, 40 - kShadowDrop * unit}, {float(kShadowPx) * unit, float(kShadowPx) * unit},
               WheelShadow())
        ->Get<tw::UiImage>()
        ->raycastTarget = false;
    GameObject* wheel = kit::Image(card, "Circle", {0, 40}, {kWheel, kWheel}, SectorWheel());
    m->spinWheel = wheel;
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 30.f * kPi / 180.f;
        const int prize = FortuneWheelManager::PrizeForRestingAngle(-30 * i);
        GameObject* t = kit::Text(wheel, "Prize" + std::to_string(i + 1), {-std::sin(a) * kLabelRadius, std::cos(a) * kLabelRadius},
                                  {170, 60}, std::to_string(prize), prize >= 700 ? 50 : 44, Color(1, 1, 1, 1), true);
        t->localRotation.z = float(i) * 30.f;
    }
    kit::Image(card, "Pointer", {0, 40 + kWheel / 2 - 6}, {78, 96}, Pointer());

    // The prize, shown for a moment over the hub.
    GameObject* delta = kit::Image(card, "CoinsDeltaText", {0, 40}, {300, 110}, tw::Art::RoundRect(150, 55, 26), col::Success);
    auto* deltaText = delta->Add<tw::UiText>();
    deltaText->fontSize = 72;
    deltaText->bold = true;
    deltaText->color = Color(1, 1, 1, 1);
    delta->SetActive(false);

    GameObject* message =
        kit::Text(card, "spinMessageText", {0, -375}, {820, 60}, "One spin every 6 hours, after a short video", 38, col::InkSoft);
    m->spinMessageText = TextOf(message);

    auto* fw = canvas->AddChild("FortuneWheelManager")->Add<FortuneWheelManager>();
    auto* daily = canvas->AddChild("DailyReward_")->Add<DailyReward_>();
    (void)daily;
    GameObject* spin = kit::Button(card, "dailyRewardBtn", {0, -485}, {540, 130}, "Watch & spin", kit::ButtonStyle::Primary,
                                   [fw] { fw->TurnWheel(); }, 54);
    GameObject* countdown = kit::Text(card, "dailyRewardText", {0, -610}, {760, 110}, "Ready..", 40, col::Ink, true);
    TextOf(countdown)->wrap = true;

    fw->Circle = wheel;
    fw->CurrentCoinsText = TextOf(coins);
    fw->CoinsDeltaText = deltaText;
    fw->dailyRewardText = TextOf(countdown);
    fw->dailyRewardBtn = spin->Get<tw::UiButton>();
    fw->TurnButton = fw->dailyRewardBtn;
    // A spin adds exactly its prize to the wallet.
    fw->TurnCost = 0;
    fw->CurrentCoinsAmount = 0;
}
