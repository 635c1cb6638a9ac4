#pragma once

class MainMenu;

// The device's back key on the menu proper goes back one screen: the topmost open
// pop-up, then the names panel, a board panel, the mode screen, each closes by its
// own back operation. Only the main menu itself, with nothing in front, offers to
// quit (and a second press there takes the offer back).
namespace menu_back {

// Called every frame while the key is held (`held`) or when a press arrived since the
// last frame (`fresh`, so a tap shorter than a frame counts). Going back takes a fresh
// press, one screen per press; the quit offer follows the key while it is held, as
// it always has (a long press on the main menu opens it and closes it again).
enum class Step { Nothing, ClosedPanel, OpenedQuit, ClosedQuit };
Step Handle(MainMenu& menu, bool held, bool fresh);

}  // namespace menu_back
