#pragma once
#include <functional>
#include <string>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

namespace tw {
class GameObject;
class Scene;
}  // namespace tw

// Building blocks for scene designs, so every screen shares one look: rounded
// cards with soft shadows, strong seat colours and legible type at phone size.
// UI positions and sizes are in canvas units (1080x1920 portrait, y up, origin at
// the parent's centre).
namespace kit {

namespace color {
inline constexpr tw::Color Backdrop = tw::Color::Hex(0x1b2350);
inline constexpr tw::Color BackdropLow = tw::Color::Hex(0x0e1330);
inline constexpr tw::Color Card = tw::Color::Hex(0xffffff);
inline constexpr tw::Color CardAlt = tw::Color::Hex(0xf2f4fb);
inline constexpr tw::Color Ink = tw::Color::Hex(0x1f2544);
inline constexpr tw::Color InkSoft = tw::Color::Hex(0x5b6285);
inline constexpr tw::Color Primary = tw::Color::Hex(0xff8a1f);
inline constexpr tw::Color Secondary = tw::Color::Hex(0x3d63ff);
inline constexpr tw::Color Success = tw::Color::Hex(0x22b36b);
inline constexpr tw::Color Danger = tw::Color::Hex(0xe5484d);
inline constexpr tw::Color Neutral = tw::Color::Hex(0xe6e9f4);
inline constexpr tw::Color Gold = tw::Color::Hex(0xffc83d);
inline constexpr tw::Color Shade = tw::Color(0.03f, 0.05f, 0.12f, 0.72f);
// Seat colours: 0 Blue, 1 Red, 2 Green, 3 Yellow.
inline constexpr tw::Color Seat[4] = {tw::Color::Hex(0x2f80ed), tw::Color::Hex(0xeb4d4b), tw::Color::Hex(0x27ae60),
                                      tw::Color::Hex(0xf2c12e)};
}  // namespace color

enum class ButtonStyle { Primary, Secondary, Success, Danger, Neutral, Ghost };

tw::GameObject* Canvas(tw::Scene& scene, const std::string& name = "Canvas", int sortOrder = 0);
// The scene's main camera (orthographic size = half the visible height in world units).
tw::GameObject* Camera(tw::Scene& scene, float orthographicSize, tw::Color background);
// The long-lived mode flags, sound and cloud score objects (a later copy does nothing).
void AddLongLived(tw::Scene& scene);

// A full-screen gradient behind everything on a canvas.
tw::GameObject* Backdrop(tw::GameObject* canvas, tw::Color top = color::Backdrop, tw::Color bottom = color::BackdropLow);
// A rounded card.
tw::GameObject* Card(tw::GameObject* parent, const std::string& name, tw::Vec2 pos, tw::Vec2 size,
                     tw::Color c = color::Card, int radius = 48, bool shadow = true);
// A full-screen dimming layer that also blocks touches to what is behind it.
tw::GameObject* Shade(tw::GameObject* parent, const std::string& name = "Shade");
tw::GameObject* Image(tw::GameObject* parent, const std::string& name, tw::Vec2 pos, tw::Vec2 size, tw::Picture pic,
                      tw::Color c = {1, 1, 1, 1}, bool raycast = false);
tw::GameObject* Text(tw::GameObject* parent, const std::string& name, tw::Vec2 pos, tw::Vec2 size,
                     const std::string& text, float fontSize, tw::Color c = color::Ink, bool bold = false,
                     tw::TextAlign align = tw::TextAlign::Center);
// A button with a label child named "Text".
tw::GameObject* Button(tw::GameObject* parent, const std::string& name, tw::Vec2 pos, tw::Vec2 size,
                       const std::string& label, ButtonStyle style, std::function<void()> onClick,
                       float fontSize = 52);
// A round icon button (a picture on a disc).
tw::GameObject* IconButton(tw::GameObject* parent, const std::string& name, tw::Vec2 pos, float diameter,
                           tw::Picture icon, tw::Color disc, std::function<void()> onClick);
// A one-line text field with a placeholder.
tw::GameObject* Input(tw::GameObject* parent, const std::string& name, tw::Vec2 pos, tw::Vec2 size,
                      const std::string& placeholder, bool password = false);

tw::Color StyleColor(ButtonStyle s);

// Icon pictures drawn at start-up (white on transparent, tinted by colour).
namespace icon {
tw::Picture SoundOn();
tw::Picture SoundOff();
tw::Picture MusicOn();
tw::Picture MusicOff();
tw::Picture Home();
tw::Picture Back();
tw::Picture Close();
tw::Picture Settings();
tw::Picture Coin();      // full colour
tw::Picture Lock();
tw::Picture Info();
tw::Picture Arrow(bool right);
tw::Picture Spinner();
tw::Picture Crown();     // full colour
tw::Picture Star();
tw::Picture Check();
tw::Picture Person();
}  // namespace icon

}  // namespace kit
