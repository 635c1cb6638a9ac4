/*
 * Draws the sharing icons and builds the share panel, the result card's share button and two rows
 * of the settings card. Pictures go through the art cache under "shareicon:" keys.
 * BuildShareObjects creates the ShareImage and Share_Script objects that the buttons look up when
 * pressed, so a scene with these buttons needs that call too; BuildMatchShare makes it itself.
 * Buttons whose feature is off are still created, but inactive.
 */
#include "scenes/ShareDesign.h"

#include <string>

#include "menus/ShareImage.h"
#include "menus/SharePanelScript.h"
#include "menus/Share_Script.h"
#include "match/SoundHandler.h"
#include "opponents/ChancesSettings.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/SceneKit.h"

namespace sharedesign {
namespace {

using tw::Color;
using tw::GameObject;
using tw::Picture;
namespace col = kit::color;

constexpr Color W{1, 1, 1, 1};

// The key identifies the cached picture, so two drawings must not share one. The draw argument is
// a plain function pointer, which is why the icon lambdas capture nothing.
Picture Icon(const std::string& key, void (*draw)(tw::Painter&)) {
    return tw::Art::Get("shareicon:" + key, [draw] {
        tw::Painter p(128, 128);
        draw(p);
        return p.Done();
    });
}

}  // namespace

Picture ShareIcon() {
    return Icon("share", [](tw::Painter& p) {
        p.Line(40, 64, 90, 34, 9, W);
        p.Line(40, 64, 90, 94, 9, W);
        p.FillCircle(38, 64, 19, W);
        p.FillCircle(92, 32, 19, W);
        p.FillCircle(92, 96, 19, W);
    });
}

Picture MailIcon() {
    return Icon("mail", [](tw::Painter& p) {
        p.StrokeRoundRect(14, 30, 100, 70, 10, 9, W);
        p.Line(20, 38, 64, 72, 9, W);
        p.Line(108, 38, 64, 72, 9, W);
    });
}

Picture GiftIcon() {
    return Icon("gift", [](tw::Painter& p) {
        p.FillRoundRect(18, 52, 92, 22, 6, W);
        p.FillRoundRect(26, 78, 76, 40, 6, W);
        p.FillRoundRect(58, 48, 12, 72, 2, Color(0, 0, 0, 0));
        p.StrokeCircle(50, 38, 13, 8, W);
        p.StrokeCircle(78, 38, 13, 8, W);
    });
}

Picture DiceIcon() {
    // A bar chart with a die's pips on it: the dice's figures.
    return Icon("dice", [](tw::Painter& p) {
        p.FillRoundRect(14, 70, 24, 44, 6, W);
        p.FillRoundRect(46, 40, 24, 74, 6, W);
        p.FillRoundRect(78, 56, 24, 58, 6, W);
        p.FillRoundRect(84, 10, 34, 34, 8, W);
        p.FillCircle(93, 19, 4, Color(0.24f, 0.39f, 1, 1));
        p.FillCircle(109, 35, 4, Color(0.24f, 0.39f, 1, 1));
    });
}

Picture BulbIcon() {
    return Icon("bulb", [](tw::Painter& p) {
        p.FillCircle(64, 52, 36, W);
        p.FillRoundRect(46, 80, 36, 22, 6, W);
        p.FillRoundRect(50, 106, 28, 10, 5, W);
    });
}

Picture AppIcon() {
    return tw::Art::Get("shareicon:app", [] {
        tw::Painter p(512, 512);
        p.GradientRoundRect(0, 0, 512, 512, 110, Color::Hex(0x3d63ff), Color::Hex(0x1b2350));
        // Four seat tokens round a centre, the board game's own emblem.
        const float cx[4] = {176, 336, 336, 176}, cy[4] = {176, 176, 336, 336};
        // The white disc of radius 74 goes down first and the seat colour of radius 58 over it,
        // leaving a white rim of 16 pixels.
        for (int i = 0; i < 4; ++i) {
            p.FillCircle(cx[i], cy[i], 74, W);
            p.FillCircle(cx[i], cy[i], 58, col::Seat[i]);
        }
        p.FillStar(256, 262, 70, 30, 5, col::Gold);
        return p.Done();
    });
}

// Call it after the scene's other canvas parts, since later children are drawn on top. The button
// lambdas hold a raw pointer to the script, which sits on the same panel as the buttons.
void BuildShareObjects(tw::Scene& scene, GameObject* canvas) {
    scene.Create("ShareImage")->Add<ShareImage>()->iconShare = AppIcon();
    scene.Create("Share_Script")->Add<Share_Script>();

    GameObject* panel = canvas->AddChild("P_SharePanel");
    panel->size = {1080, 1920};
    auto* script = panel->Add<SharePanelScript>();
    script->P_SharePanel = panel;
    kit::Shade(panel);
    GameObject* card = kit::Card(panel, "Card", {0, 0}, {900, 1240});
    script->txt_Title = kit::Text(card, "Title", {0, 530}, {700, 96}, "Share", 66, col::Ink, true)->Get<tw::UiText>();
    kit::IconButton(card, "CloseSharePanel", {380, 530}, 96, kit::icon::Close(), col::Neutral,
                    [script] { script->OnClickClose(); })
        ->Find("Icon")
        ->Get<tw::UiImage>()
        ->color = col::Ink;
    GameObject* preview = kit::Image(card, "Preview", {0, 240}, {400, 400}, nullptr);
    script->G_Preview = preview;
    script->img_Preview = preview->Get<tw::UiImage>();
    GameObject* text = kit::Text(card, "ShareText", {0, -130}, {780, 300}, "", 38, col::InkSoft);
    text->Get<tw::UiText>()->wrap = true;
    script->txt_ShareText = text->Get<tw::UiText>();
    script->txt_Status = kit::Text(card, "Status", {0, -320}, {780, 60}, "", 40, col::Secondary, true)->Get<tw::UiText>();
    kit::Button(card, "CopyShareText", {-200, -470}, {360, 130}, "Copy text", kit::ButtonStyle::Primary,
                [script] { script->OnClickCopyText(); }, 48);
    script->Btn_OpenFolder = kit::Button(card, "OpenShareFolder", {200, -470}, {360, 130}, "Open folder",
                                         kit::ButtonStyle::Secondary, [script] { script->OnClickOpenFolder(); }, 48);
    // Closed here means scale 0: the panel object stays active but takes up no room on the screen.
    panel->localScale = {0, 0, 0};
}

// The share objects are built before the card is looked up, so they exist even when there is no
// result panel or it has no "Card" child; only the button is left out then.
void BuildMatchShare(tw::Scene& scene, GameObject* canvas, GameObject* resultPanel) {
    BuildShareObjects(scene, canvas);
    GameObject* card = resultPanel ? resultPanel->Find("Card") : nullptr;
    if (!card) return;
    // The button's centre is 80 units in from the card's top right corner. At 104 wide it keeps 28
    // units to both edges.
    GameObject* b = kit::IconButton(card, "ShareScreenshotBtn", {card->size.x / 2 - 80, card->size.y / 2 - 80}, 104,
                                    ShareIcon(), col::Secondary, [] {
                                        if (!ShareImage::instance) return;
                                        SoundHandler::PlayClick();
                                        ShareImage::instance->ShareScreenshotBtn();
                                    });
    b->SetActive(ShareImage::CanInvite());
}

void BuildSettingsShareRow(GameObject* card, float y) {
    kit::Text(card, "ShareRowLabel", {0, y + 110}, {740, 60}, "Share & feedback", 44, col::Ink, true);
    struct Entry {
        const char* name;
        const char* caption;
        Picture pic;
        Color disc;
        bool shown;
        void (*op)();
    };
    const Entry entries[] = {
        {"ShareIconBtn", "Invite", ShareIcon(), col::Secondary, ShareImage::CanInvite(),
         [] { if (ShareImage::instance) { SoundHandler::PlayClick(); ShareImage::instance->ShareIconBtn(); } }},
        {"ReferralShareBtn", "Refer", GiftIcon(), col::Success, ShareImage::CanInvite(),
         [] {
             // The object is found by the name BuildShareObjects gave it, so the two strings must
             // stay equal. If the object or its script is absent, the press does nothing, not even
             // the click sound.
             if (tw::GameObject* o = tw::Engine::Get().Find("Share_Script"))
                 if (auto* s = o->Get<Share_Script>()) {
                     SoundHandler::PlayClick();
                     s->OnAndroidTextSharingClick_UP_Share();
                 }
         }},
        {"RateAppBtn", "Rate", kit::icon::Star(), col::Gold, ShareImage::CanRate(),
         [] { if (ShareImage::instance) { SoundHandler::PlayClick(); ShareImage::instance->RateAppBtn(); } }},
        {"Btn_SendEmail", "Feedback", MailIcon(), col::Primary, ShareImage::CanFeedback(),
         [] { if (ShareImage::instance) { SoundHandler::PlayClick(); ShareImage::instance->Btn_SendEmail(); } }},
    };
    // Shown buttons share the row evenly.
    int shown = 0;
    for (const Entry& e : entries) shown += e.shown;
    if (shown == 0) kit::Text(card, "ShareRowOff", {0, y}, {740, 60}, "Not set up on this device", 38, col::InkSoft);
    const float step = 180;
    // Centres the row on x = 0. Three shown buttons start at -180 and stand at -180, 0 and 180;
    // four start at -270 and end at 270.
    float x = -step * float(shown - 1) / 2;
    for (const Entry& e : entries) {
        void (*op)() = e.op;
        GameObject* b = kit::IconButton(card, e.name, {x, y}, 124, e.pic, e.disc, [op] { op(); });
        kit::Text(b, "Caption", {0, -92}, {180, 50}, e.caption, 36, col::InkSoft, true);
        // A hidden button does not advance x, so the next shown one takes its place and the row
        // has no gap.
        if (!e.shown) {
            b->SetActive(false);
            continue;
        }
        x += step;
    }
}

void BuildSettingsChancesRow(GameObject* card, float y) {
    kit::Text(card, "WinChancesLabel", {-130, y}, {460, 70}, "Win chances", 50, col::Ink, true, tw::TextAlign::Left);
    GameObject* btn = nullptr;
    // The state text is created after this button, so the handler finds it by name at press time.
    // Toggle must run before SwitchText is read, or the label would show the previous setting.
    btn = kit::IconButton(card, "Btn_WinChances", {200, y}, 124, BulbIcon(), col::Secondary, [] {
        SoundHandler::PlayClick();
        ChancesSettings::Toggle();
        if (tw::GameObject* o = tw::Engine::Get().Find("Btn_WinChances"))
            if (tw::GameObject* s = o->Find("State")) s->Get<tw::UiText>()->text = ChancesSettings::SwitchText();
    });
    kit::Text(btn, "State", {130, 0}, {110, 56}, ChancesSettings::SwitchText(), 44, col::InkSoft, true,
              tw::TextAlign::Left);
}

}  // namespace sharedesign
