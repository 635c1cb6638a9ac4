#pragma once
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Image.h"

namespace tw {
class GameObject;
}

// The dice view on G_Dice: forwards a touch to GameController.OnDiceClick and plays
// the roll animation "DiceAnim", a short tumble through the faces. DiceImageOn runs
// at its start and OnAnimationComplete at its end, which shows the rolled face on
// Demo_Dice.
class DiceAnimationScript : public tw::Component {
public:
    static DiceAnimationScript* Instance;

    std::array<tw::Picture, 6> diceImageList;  // face k at index k - 1
    bool b_Can_Position_Change = false;        // the dice and turn marker must move to the seat to move
    tw::GameObject* Demo_Dice = nullptr;       // shows the resting face
    tw::GameObject* pad = nullptr;             // the dice's pad, tinted with the seat's colour (look only)

    static constexpr double kRollSeconds = 0.4;

    // The tumble and the pad's tint are all its Update does; the roll's end is a delayed call.
    DiceAnimationScript() { looksOnly = true; }

    ~DiceAnimationScript() override;
    void Awake() override;
    void Update() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown() override;

    // Starts an animation state; only "DiceAnim" exists.
    void Play(const std::string& state);
    bool IsRolling() const { return rolling_; }

    void DiceImageOn();
    void OnAnimationComplete();
    // A blank face when the turn reaches another seat, until that seat rolls, so the
    // last seat's number is not read as the new seat's. After a six the seat keeps
    // its face for the roll again.
    void ShowNeutralFace(int seat);

private:
    bool rolling_ = false;
    float t_ = 0;
    int shownFace_ = 0;
    int neutralFor_ = -1;  // the seat the blank face was last shown for
    tw::Picture blankFace_;
};
