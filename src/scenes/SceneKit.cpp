/*
 * Builds the shared pieces of a scene's interface as objects with components attached, and draws
 * the pictures they show in code. Most builders make a child through Place, add an image, text or
 * input component, and return the object so the caller can nest more under it. Pictures are
 * requested from tw::Art under a string key with a drawing function that runs when the picture is
 * first needed, so a key must identify everything that changes the drawing. Widgets such as Button
 * and Input are composed from the simpler Text and Image builders.
 */
#include "scenes/SceneKit.h"

#include <cmath>

#include "match/GameManager.h"
#include "match/SoundHandler.h"
#include "online/cloud/PlayerScores_SendToFirebase.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Contrast.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiInput.h"
#include "platform/UiText.h"

namespace kit {

using tw::Color;
using tw::GameObject;
using tw::Picture;
using tw::Vec2;

namespace {
// A new child at a position with a rectangle: where every builder starts.
GameObject* Place(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = parent->AddChild(name);
    o->localPosition = {pos.x, pos.y, 0};
    o->size = size;
    return o;
}
}  // namespace

// The switch has no default, so a compiler can warn when a new ButtonStyle is left out. The return
// after it covers a value outside the enum, which gets the Primary colour.
tw::Color StyleColor(ButtonStyle s) {
    switch (s) {
        case ButtonStyle::Primary: return color::Primary;
        case ButtonStyle::Secondary: return color::Secondary;
        case ButtonStyle::Success: return color::Success;
        case ButtonStyle::Danger: return color::Danger;
        case ButtonStyle::Neutral: return color::Neutral;
        case ButtonStyle::Ghost: return Color(1, 1, 1, 0.14f);
    }
    return color::Primary;
}

GameObject* Canvas(tw::Scene& scene, const std::string& name, int sortOrder) {
    GameObject* c = scene.Create(name);
    c->Add<tw::Canvas>()->sortOrder = sortOrder;
    // The same 1080x1920 space in which callers give positions and sizes, with the origin in the
    // centre, so x runs from -540 to 540 and y from -960 to 960.
    c->size = {1080, 1920};
    return c;
}

GameObject* Camera(tw::Scene& scene, float orthographicSize, tw::Color background) {
    GameObject* o = scene.Create("Main Camera");
    auto* cam = o->Add<tw::Camera>();
    cam->orthographicSize = orthographicSize;
    cam->background = background;
    // Takes over as the scene's main camera, so calling this twice on one scene leaves the second
    // camera in that role.
    scene.mainCamera = cam;
    return o;
}

void AddLongLived(tw::Scene& scene) {
    scene.Create("GameManager")->Add<GameManager>();
    scene.Create("SoundHandler")->Add<SoundHandler>();
    scene.Create("PlayerScores_SendToFirebase")->Add<PlayerScores_SendToFirebase>();
}

namespace {
// The colour changes only from top to bottom, so a strip 8 wide is enough and is stretched to the
// width of whatever shows it.
Picture Gradient(Color top, Color bottom) {
    char key[96];
    // Three decimals keep neighbouring 8-bit shades apart, since one step is about 0.004: 27/255
    // prints as 0.106 and 28/255 as 0.110. With components from 0 to 1 the key is 40 characters,
    // well inside the buffer.
    std::snprintf(key, sizeof key, "grad:%.3f,%.3f,%.3f:%.3f,%.3f,%.3f", top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
    return tw::Art::Get(key, [=] {
        tw::Painter p(8, 256);
        p.GradientRoundRect(0, 0, 8, 256, 0, top, bottom);
        return p.Done();
    });
}
}  // namespace

GameObject* Backdrop(GameObject* canvas, Color top, Color bottom) {
    GameObject* o = canvas->AddChild("Backdrop");
    // Against 1080x1920 this leaves 260 spare units on the left and right and 540 above and below.
    o->size = {1600, 3000};  // bleeds past the reference screen on any ratio
    auto* im = o->Add<tw::UiImage>();
    im->picture = Gradient(top, bottom);
    // The backdrop covers the whole canvas, so it must not count as a touch target.
    im->raycastTarget = false;
    return o;
}

// The returned object is the card face itself; the optional shadow hangs under it as a child and
// moves with it. Children added by the caller are positioned from the card's centre.
GameObject* Card(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color c, int radius, bool shadow) {
    GameObject* o = Place(parent, name, pos, size);
    if (shadow) {
        // The shadow is its own picture behind the card so the card keeps its exact rectangle.
        GameObject* sh = o->AddChild("Shadow");
        // A child would otherwise be drawn over its parent, and the shadow would cover the card.
        sh->drawBeforeParent = true;
        // Canvas y points up, so -14 drops the shadow below the card.
        sh->localPosition = {0, -14, 0};
        sh->size = {size.x + 40, size.y + 40};
        auto* si = sh->Add<tw::UiImage>();
        // Only the radius is in the key, so cards of different sizes with the same radius share
        // one shadow picture, and each stretches it to its own rectangle.
        si->picture = tw::Art::Get("cardshadow:" + std::to_string(radius), [radius] {
            tw::Painter p(256, 256);
            p.FillRoundRect(20, 20, 216, 216, float(radius) * 0.5f, {0, 0, 0, 0.28f}, 14);
            return p.Done();
        });
        si->raycastTarget = false;
    }
    auto* im = o->Add<tw::UiImage>();
    // The picture is made at half the card's size and scaled up, with the radius halved to match:
    // a 600x400 card with radius 48 uses a 300x200 picture with radius 24. The lower bounds of 8
    // and 2 keep a very small card from asking for an empty picture or a square corner.
    im->picture = tw::Art::RoundRect(int(std::max(8.f, size.x / 2)), int(std::max(8.f, size.y / 2)), std::max(2, radius / 2));
    im->color = c;
    return o;
}

GameObject* Shade(GameObject* parent, const std::string& name) {
    GameObject* o = parent->AddChild(name);
    o->size = {1600, 3000};
    auto* im = o->Add<tw::UiImage>();
    im->picture = tw::Art::White();
    im->color = color::Shade;
    // This is what stops touches from reaching the screen behind, so it has to stay on even though
    // the layer is only a tint.
    im->raycastTarget = true;
    return o;
}

GameObject* Image(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Picture pic, Color c, bool raycast) {
    GameObject* o = Place(parent, name, pos, size);
    auto* im = o->Add<tw::UiImage>();
    // A null picture falls back to plain white, which turns the image into a solid block of colour
    // c.
    im->picture = pic ? pic : tw::Art::White();
    im->color = c;
    im->raycastTarget = raycast;
    return o;
}

GameObject* Text(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text,
                 float fontSize, Color c, bool bold, tw::TextAlign align) {
    GameObject* o = Place(parent, name, pos, size);
    auto* t = o->Add<tw::UiText>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    t->bold = bold;
    t->align = align;
    return o;
}

// Three layers make up the button: the lip behind, the face on the returned object, and the label
// on top. Face and lip use the same half-size picture, so they line up exactly apart from the
// lip's offset.
GameObject* Button(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& label,
                   ButtonStyle style, std::function<void()> onClick, float fontSize) {
    GameObject* o = Place(parent, name, pos, size);
    // Half the height gives fully rounded ends, capped at 44: a button 60 high gets 30, one 120
    // high gets 44.
    const int radius = int(std::min(size.y * 0.5f, 44.f));
    // A darker lip under the face gives the button depth.
    GameObject* lip = o->AddChild("Lip");
    lip->drawBeforeParent = true;
    lip->localPosition = {0, -8, 0};
    lip->size = size;
    auto* li = lip->Add<tw::UiImage>();
    li->picture = tw::Art::RoundRect(int(size.x / 2), int(size.y / 2), radius / 2);
    // The face is kept dark or light enough for its label to read at 4.5:1.
    const Color base = style == ButtonStyle::Ghost ? StyleColor(style) : tw::contrast::LegibleSurface(StyleColor(style));
    // The lip is the face colour at 72 percent brightness with the same alpha. A Ghost face is
    // see-through and would show the lip behind it, so there the lip is fully transparent.
    li->color = style == ButtonStyle::Ghost ? Color(0, 0, 0, 0) : Color(base.r * 0.72f, base.g * 0.72f, base.b * 0.72f, base.a);
    li->raycastTarget = false;
    auto* im = o->Add<tw::UiImage>();
    im->picture = tw::Art::RoundRect(int(size.x / 2), int(size.y / 2), radius / 2);
    im->color = base;
    auto* b = o->Add<tw::UiButton>();
    // An empty callback adds no listener, so a caller may pass nullptr and attach one later
    // through the UiButton.
    if (onClick) b->AddListener(std::move(onClick));
    // The ink is chosen against the adjusted face colour, not the raw style colour. Ghost skips
    // both contrast steps because its real background is whatever lies behind it, and uses white.
    const Color ink = style == ButtonStyle::Ghost ? Color(1, 1, 1, 1) : tw::contrast::InkOn(base);
    Text(o, "Text", {0, 2}, {size.x - 36, size.y - 12}, label, fontSize, ink, true);
    return o;
}

GameObject* IconButton(GameObject* parent, const std::string& name, Vec2 pos, float d, Picture ic, Color disc,
                       std::function<void()> onClick) {
    GameObject* o = Place(parent, name, pos, {d, d});
    auto* im = o->Add<tw::UiImage>();
    im->picture = tw::Art::Circle(128);
    im->color = disc;
    auto* b = o->Add<tw::UiButton>();
    if (onClick) b->AddListener(std::move(onClick));
    // The icon fills 58 percent of the disc, so a disc of 100 holds a 58-unit icon. It is tinted
    // white, which leaves full-colour pictures unchanged, and Image's default keeps it from being
    // a touch target, so touches belong to the disc.
    Image(o, "Icon", {0, 0}, {d * 0.58f, d * 0.58f}, ic, {1, 1, 1, 1});
    return o;
}

GameObject* Input(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& placeholder,
                  bool password) {
    GameObject* o = Place(parent, name, pos, size);
    auto* im = o->Add<tw::UiImage>();
    im->picture = tw::Art::RoundRect(int(size.x / 2), int(size.y / 2), 18);
    im->color = color::CardAlt;
    // The label starts out showing the placeholder and must exist before the input component is
    // wired to it below.
    GameObject* label = Text(o, "Text", {0, 0}, {size.x - 56, size.y - 10}, placeholder, 46, color::Ink, false,
                             tw::TextAlign::Left);
    auto* in = o->Add<tw::UiInput>();
    in->placeholder = placeholder;
    in->password = password;
    // The input refers to the text component of the child label, so that child has to stay for as
    // long as the field is used.
    in->textLabel = label->Get<tw::UiText>();
    in->characterLimit = 200;
    return o;
}

// ---------------------------------------------------------------- icons

namespace icon {

namespace {
constexpr Color W{1, 1, 1, 1};
// The prefix keeps icon keys apart from the gradient and shadow keys. Two icons given the same key
// would end up sharing one drawing.
Picture Make(const std::string& key, const std::function<void(tw::Painter&)>& draw) {
    // Drawn on first use, so the drawing is kept by value.
    return tw::Art::Get("icon:" + key, [draw] {
        tw::Painter p(128, 128);
        draw(p);
        return p.Done();
    });
}
void Speaker(tw::Painter& p) {
    p.FillPolygon({{18, 48}, {42, 48}, {72, 22}, {72, 106}, {42, 80}, {18, 80}}, W);
}
}  // namespace

Picture SoundOn() {
    return Make("soundon", [](tw::Painter& p) {
        Speaker(p);
        p.Line(88, 44, 96, 64, 8, W);
        p.Line(96, 64, 88, 84, 8, W);
        p.Line(102, 30, 116, 64, 8, W);
        p.Line(116, 64, 102, 98, 8, W);
    });
}
Picture SoundOff() {
    return Make("soundoff", [](tw::Painter& p) {
        Speaker(p);
        p.Line(86, 46, 116, 82, 9, W);
        p.Line(116, 46, 86, 82, 9, W);
    });
}
Picture MusicOn() {
    return Make("musicon", [](tw::Painter& p) {
        p.FillCircle(40, 94, 16, W);
        p.FillCircle(92, 82, 16, W);
        p.Line(54, 94, 54, 28, 8, W);
        p.Line(106, 82, 106, 18, 8, W);
        p.FillPolygon({{50, 24}, {110, 12}, {110, 32}, {50, 44}}, W);
    });
}
Picture MusicOff() {
    // The note repeats the shapes of MusicOn, so a change to one has to be made in the other for
    // the toggle to keep its outline.
    return Make("musicoff", [](tw::Painter& p) {
        p.FillCircle(40, 94, 16, W);
        p.FillCircle(92, 82, 16, W);
        p.Line(54, 94, 54, 28, 8, W);
        p.Line(106, 82, 106, 18, 8, W);
        p.FillPolygon({{50, 24}, {110, 12}, {110, 32}, {50, 44}}, W);
        p.Line(14, 14, 116, 116, 10, {1, 1, 1, 1});
    });
}
Picture Home() {
    return Make("home", [](tw::Painter& p) {
        // One outline including the doorway, the notch from x 52 to 76, which therefore stays
        // transparent. Here y grows downward, unlike canvas units: the roof peak is at 14 and the
        // floor at 112.
        p.FillPolygon({{64, 14}, {118, 62}, {104, 62}, {104, 112}, {76, 112}, {76, 82}, {52, 82}, {52, 112}, {24, 112},
                       {24, 62}, {10, 62}},
                      W);
    });
}
Picture Back() {
    return Make("back", [](tw::Painter& p) {
        p.Line(80, 22, 38, 64, 14, W);
        p.Line(38, 64, 80, 106, 14, W);
    });
}
Picture Close() {
    return Make("close", [](tw::Painter& p) {
        p.Line(30, 30, 98, 98, 14, W);
        p.Line(98, 30, 30, 98, 14, W);
    });
}
Picture Settings() {
    return Make("settings", [](tw::Painter& p) {
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * 3.14159265f / 4.f;
            // Eight teeth 45 degrees apart. Each starts at radius 30, inside the hub of radius 38
            // drawn next, so no gap shows between them.
            p.Line(64 + std::cos(a) * 30, 64 + std::sin(a) * 30, 64 + std::cos(a) * 54, 64 + std::sin(a) * 54, 18, W);
        }
        p.FillCircle(64, 64, 38, W);
        p.FillCircle(64, 64, 16, {0, 0, 0, 0}, 1);
        // punch the hole
        auto img = p.image();
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Distances are measured from the pixel's centre, hence the half.
                const float dx = float(x) + 0.5f - 64, dy = float(y) + 0.5f - 64;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Alpha is scaled to zero up to radius 16 and rises to its full value at 17, which
                // smooths the rim: at 16.5 an alpha of 255 becomes 127. This has to happen inside
                // the drawing function, before Make finishes the picture.
                if (d < 17) img->Pixel(x, y)[3] = uint8_t(std::clamp(d - 16.f, 0.f, 1.f) * float(img->Pixel(x, y)[3]));
            }
    });
}
Picture Coin() {
    return Make("coin", [](tw::Painter& p) {
        p.FillCircle(64, 66, 56, Color::Hex(0xc98a00));
        // The bright face sits 4 higher than the darker disc beneath, leaving a crescent of rim
        // along the bottom.
        p.FillCircle(64, 62, 56, Color::Hex(0xffc83d));
        p.StrokeCircle(64, 62, 42, 6, Color::Hex(0xffe28a));
        p.FillStar(64, 62, 26, 11, 5, Color::Hex(0xe09a00));
    });
}
Picture Lock() {
    return Make("lock", [](tw::Painter& p) {
        p.StrokeRoundRect(36, 14, 56, 70, 28, 14, W);
        p.FillRoundRect(20, 56, 88, 62, 14, W);
        p.FillCircle(64, 82, 9, {0.2f, 0.2f, 0.25f, 1});
        p.Line(64, 84, 64, 100, 7, {0.2f, 0.2f, 0.25f, 1});
    });
}
Picture Info() {
    return Make("info", [](tw::Painter& p) {
        p.FillCircle(64, 30, 11, W);
        p.FillRoundRect(54, 50, 20, 62, 8, W);
    });
}
Picture Arrow(bool right) {
    // Each direction needs its own key. The left arrow mirrors the right one about x 64: 46
    // becomes 82 and 88 becomes 40.
    return Make(right ? "arrowr" : "arrowl", [right](tw::Painter& p) {
        if (right) {
            p.Line(46, 22, 88, 64, 16, W);
            p.Line(88, 64, 46, 106, 16, W);
        } else {
            p.Line(82, 22, 40, 64, 16, W);
            p.Line(40, 64, 82, 106, 16, W);
        }
    });
}
Picture Spinner() {
    return Make("spinner", [](tw::Painter& p) {
        for (int i = 0; i < 12; ++i) {
            const float a = float(i) * 3.14159265f / 6.f;
            // Twelve spokes 30 degrees apart fade from 0.15 for the first to 1 for the last, so
            // the picture already looks like a trailing sweep and only needs rotating.
            const float alpha = 0.15f + 0.85f * float(i) / 11.f;
            p.Line(64 + std::cos(a) * 30, 64 + std::sin(a) * 30, 64 + std::cos(a) * 56, 64 + std::sin(a) * 56, 12,
                   {1, 1, 1, alpha});
        }
    });
}
Picture Crown() {
    return Make("crown", [](tw::Painter& p) {
        const Color gold = Color::Hex(0xffc83d), dark = Color::Hex(0xd48f00);
        // The dark shape goes first and the slightly smaller gold one over it, leaving a thin
        // outline. The band and balls come last to cover the joins.
        p.FillPolygon({{12, 100}, {18, 36}, {44, 66}, {64, 22}, {84, 66}, {110, 36}, {116, 100}}, dark);
        p.FillPolygon({{14, 96}, {20, 40}, {44, 70}, {64, 28}, {84, 70}, {108, 40}, {114, 96}}, gold);
        p.FillRoundRect(12, 96, 104, 18, 6, dark);
        p.FillCircle(18, 36, 9, gold);
        p.FillCircle(64, 22, 9, gold);
        p.FillCircle(110, 36, 9, gold);
        p.FillCircle(64, 76, 8, Color::Hex(0xeb4d4b));
    });
}
Picture Star() {
    return Make("star", [](tw::Painter& p) { p.FillStar(64, 68, 58, 24, 5, W); });
}
Picture Check() {
    return Make("check", [](tw::Painter& p) {
        p.Line(24, 66, 54, 96, 16, W);
        p.Line(54, 96, 106, 36, 16, W);
    });
}
Picture Person() {
    return Make("person", [](tw::Painter& p) {
        p.FillCircle(64, 40, 26, W);
        p.FillRoundRect(18, 74, 92, 60, 40, W);
    });
}

}  // namespace icon

}  // namespace kit
