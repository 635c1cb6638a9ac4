#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Image.h"

namespace tw {
class GameObject;
class UiButton;
class UiText;
}  // namespace tw

// One per scene (menu and match scenes): the game and mode buttons of the menu, the
// play operations that load a match scene, the sound buttons and the in-match
// leave/skip buttons. Scene designs set the references they have; every operation
// tolerates the ones a scene lacks (a match scene has no LUDOBtn, the menu has no
// Quit_Panel).
class Button_Handler : public tw::Component {
public:
    static Button_Handler* instance;

    // ---- Scene references --------------------------------------------------------
    tw::GameObject* Quit_Panel = nullptr;  // leave-match confirmation (match scenes)
    tw::GameObject* Skip_Panel = nullptr;  // "Skip your turn?" of the global modes (match scenes)
    tw::Picture img_SoundOn;               // pictures of the effects button
    tw::Picture img_SoundOff;
    tw::Picture img_MusicOn;               // pictures of the music button (fall back to the sound ones)
    tw::Picture img_MusicOff;
    // Sound buttons: the picture goes on the button's "Icon" child (or the button's own image).
    tw::GameObject* Btn_Sound = nullptr;
    tw::GameObject* Btn_BGSound = nullptr;
    tw::UiButton* LUDOBtn = nullptr;  // game buttons: the chosen game's button is not interactable
    tw::UiButton* ISTOBtn = nullptr;
    tw::GameObject* OneOnOneBtn = nullptr;  // its picture depends on the game
    tw::Picture OneOnOneGlobalLudoImage;
    tw::Picture OneOnOneGlobalIstoImage;
    tw::Picture twoPlayerLudoImage;
    tw::Picture threePowerLudoImage;
    tw::Picture twoPlayerIstoImage;
    tw::Picture threePowerIstoImage;
    // Look only: the four-seat pictures per game, so a screen never mixes Ludo's
    // pawns with Isto's discs (the board panels' 4-player button, the four-player card).
    tw::Picture fourPlayerLudoImage;
    tw::Picture fourPlayerIstoImage;
    tw::GameObject* FourPlayerBtn = nullptr;
    tw::Picture FourPlayerGlobalLudoImage;
    tw::Picture FourPlayerGlobalIstoImage;
    tw::UiText* OneVsOneCoinText = nullptr;  // found by name at menu start ("CoinBtn1vs1"'s first child)
    tw::UiText* FourPlayerCoinText = nullptr;
    tw::UiText* txt_GameTitle = nullptr;  // look only: the mode screen's title names the chosen game

    ~Button_Handler() override;
    void Awake() override;
    void Start() override;
    // In a match, the back key opens the leave confirmation, or closes it again.
    void Update() override;

    // ---- Game choice ---------------------------------------------------------------
    void OpenLudoModeScreen();
    void OpenIstoModeScreen();
    void ChangeLudoMode();
    void SetGameModes();
    void GameModeScreenBackBtn();

    // ---- Mode buttons --------------------------------------------------------------
    void OnClickLocalMode();
    void OnClickVsComputer();
    void OnClickOneOnOneGlobal();
    void OnClickFourPlayerGlobal();

    // ---- Starting the match --------------------------------------------------------
    void OnClickPlay();
    void MultiplayerGameStart();
    void CheckGameModesScenes();

    // ---- Sound ---------------------------------------------------------------------
    void OnClickBGSound();
    void OnClickSound();
    void OnClickSound_InGame();
    void ButtonSoundPlay();

    // ---- Menu settings panel -----------------------------------------------------
    void SettingBtn();
    void CloseSettingPanel();

    // ---- Match scene ---------------------------------------------------------------
    void OnClickHome_Name_EditPanel();
    void OnClickHome_No();
    void OnClickHome_Yes();
    void OnClickHome();
    // Skip passes the turn of the seat to move before it rolls; the global modes ask first.
    void SkipBtn();
    void OnClickSkip_Yes();
    void OnClickSkip_No();

    // True in the frame that asked for a scene load (loads run at the end of the
    // frame): a second play or bet tap delivered in that frame is ignored.
    bool LoadRequested() const;

private:
    void LoadScene(const char* name);
    void OpenGlobalPanel(bool fourPlayer);
    void ApplyStoredSound();
    void SetSoundPicture(tw::GameObject* btn, bool on, bool music);
    long long loadFrame_ = -1;
};
