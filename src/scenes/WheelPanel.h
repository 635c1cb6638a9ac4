#pragma once

class MainMenu;
namespace tw {
class GameObject;
}

// The menu's prize-wheel panel (spinPanel) with its wheel behaviours, built on the
// menu's canvas.
void BuildSpinPanel(tw::GameObject* canvas, MainMenu* menu);
