/*
 * Turns taps on the menu and match buttons into a stored choice and, in the end, a scene load. A
 * game button records Ludo or Isto, a mode button sets the GameManager flags and the player count
 * and opens a board panel, and BoardSelectionScript fills in the rest. OnClickPlay then hands the
 * finished choice to MatchConfig and picks the scene from mode, board and game. The choice lives
 * in two places that must agree: tw::Prefs, which decides the scene, and the GameManager flags,
 * which decide how the panels look. The same class also serves the sound switches and the leave
 * and skip questions of a match.
 */
#include "menus/Button_Handler.h"

#include <string>

#include "services/DataStorage.h"
#include "services/GLOBALS.h"
#include "match/GameManager.h"
#include "match/SoundHandler.h"
#include "match/GameController.h"
#include "match/MatchConfig.h"
#include "match/TokenController.h"
#include "menus/BoardSelectionScript.h"
#include "menus/CustomScrollviewScript.h"
#include "online/ads/GoogleAdMobController.h"
#include "menus/MainMenu.h"
#include "menus/PanelAnim.h"
#include "online/net/CheckInternet.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "services/Services.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

Button_Handler* Button_Handler::instance = nullptr;

namespace {
constexpr const char* kMenuScene = "SignUpLoginScene";

BoardSelectionScript* BoardOf(tw::GameObject* p) { return p ? p->Get<BoardSelectionScript>() : nullptr; }

// Searches depth first, the object itself before its children, and returns the first hit in child
// order. A null start gives null, so callers may pass a panel that does not exist.
template <class T>
T* FindBelow(tw::GameObject* o) {
    if (!o) return nullptr;
    if (T* t = o->Get<T>()) return t;
    for (auto& c : o->children())
        if (T* t = FindBelow<T>(c.get())) return t;
    return nullptr;
}

MainMenu* Menu() { return MainMenu::Instance; }

void SetPicture(tw::GameObject* o, const tw::Picture& pic) {
    if (!o || !pic) return;
    if (auto* im = o->Get<tw::UiImage>()) im->picture = pic;
}

bool Reachable() { return tw::Engine::Get().device.reachability != tw::Reachability::None; }

// Writes all four flags together, so that choosing one mode also ends the one before it. Four
// times false means no mode, as when a match is left.
void SetPlayMode(bool local, bool computer, bool oneOnOne, bool fourPlayer) {
    if (!GameManager::Instance) return;
    GameManager& gm = *GameManager::Instance;
    gm.VsLocalMode = local;
    gm.VsComputer = computer;
    gm.GlobalOneOnOne = oneOnOne;
    gm.GlobalFourPlayer = fourPlayer;
}
}  // namespace

Button_Handler::~Button_Handler() {
    // A handler from another scene may have taken the pointer already; clearing it then would
    // leave the live scene without one.
    if (instance == this) instance = nullptr;
}

void Button_Handler::Awake() { instance = this; }

void Button_Handler::Start() {
    auto& engine = tw::Engine::Get();
    if (engine.activeSceneName() == kMenuScene) {
        // Looked up by name on the menu only, and a missing object or child leaves the pointer as
        // the scene set it.
        if (tw::GameObject* c = engine.Find("CoinBtn1vs1"); c && c->Child(0)) OneVsOneCoinText = c->Child(0)->Get<tw::UiText>();
        if (tw::GameObject* c = engine.Find("CoinBtn4vs4"); c && c->Child(0)) FourPlayerCoinText = c->Child(0)->Get<tw::UiText>();
        // Look only: the read-outs start with the balance; the global buttons refresh them.
        const std::string coins = std::to_string(DataStorage::GetCoins());
        if (OneVsOneCoinText) OneVsOneCoinText->text = coins;
        if (FourPlayerCoinText) FourPlayerCoinText->text = coins;
        ApplyStoredSound();
    }
    // Runs once per installation's stored settings: a missing key reads as 0, Isto becomes the
    // starting game, and the marker keeps later starts from overwriting the player's choice.
    if (tw::Prefs::GetInt("IsSetLudoFirstTime") == 0) {
        tw::Prefs::SetInt("ISTO", 1);
        tw::Prefs::SetInt("LUDO", 0);
        tw::Prefs::SetInt("IsSetLudoFirstTime", 1);
    }
}

// Scene changes in this class go through here, because the frame noted is what LoadRequested
// compares. A direct engine call would let a second tap in the same frame through.
void Button_Handler::LoadScene(const char* name) {
    loadFrame_ = tw::Engine::Get().clock.frameCount;
    tw::Engine::Get().LoadScene(name);
}

// A load asked for in frame 120 gives true for the rest of frame 120 and false from 121 on. The
// starting value -1 stands for no request yet.
bool Button_Handler::LoadRequested() const {
    // A load takes effect at the end of the frame that asked for it; a later frame
    // in this scene means it did not happen.
    return loadFrame_ >= 0 && loadFrame_ == tw::Engine::Get().clock.frameCount;
}

// ---- Game choice -----------------------------------------------------------------

void Button_Handler::OpenLudoModeScreen() {
    SoundHandler::PlayClick();
    // The flags steer the look of the board panels and the stored values steer
    // CheckGameModesScenes, so both are written here, with one game on and the other off.
    if (GameManager::Instance) {
        GameManager::Instance->LudoGameMode = true;
        GameManager::Instance->IstoGameMode = false;
    }
    tw::Prefs::SetInt("ISTO", 0);
    tw::Prefs::SetInt("LUDO", 1);
    // Ludo has one board; a 5x5 pick left from Isto would otherwise load an Isto board.
    tw::Prefs::SetInt("BOARD_SELECTED", 7);
    SetPicture(OneOnOneBtn, OneOnOneGlobalLudoImage);
    SetPicture(FourPlayerBtn, FourPlayerGlobalLudoImage);
    if (txt_GameTitle) txt_GameTitle->text = "Ludo";
    if (Menu()) panel::Show(Menu()->Root);
}

// Mirrors OpenLudoModeScreen but leaves BOARD_SELECTED alone, since Isto can be played on either
// board.
void Button_Handler::OpenIstoModeScreen() {
    SoundHandler::PlayClick();
    if (GameManager::Instance) {
        GameManager::Instance->IstoGameMode = true;
        GameManager::Instance->LudoGameMode = false;
    }
    tw::Prefs::SetInt("ISTO", 1);
    tw::Prefs::SetInt("LUDO", 0);
    SetPicture(OneOnOneBtn, OneOnOneGlobalIstoImage);
    SetPicture(FourPlayerBtn, FourPlayerGlobalIstoImage);
    if (txt_GameTitle) txt_GameTitle->text = "Isto";
    if (Menu()) panel::Show(Menu()->Root);
}

// Flips the stored game rather than setting a given one. With LUDO at 1, toIsto is true: ISTO
// becomes 1, LUDO becomes 0, the Isto button is locked as the current choice and the Ludo button
// is freed. Any other stored value switches to Ludo.
void Button_Handler::ChangeLudoMode() {
    const bool toIsto = tw::Prefs::GetInt("LUDO") == 1;
    if (GameManager::Instance) {
        GameManager::Instance->IstoGameMode = toIsto;
        GameManager::Instance->LudoGameMode = !toIsto;
    }
    tw::Prefs::SetInt("ISTO", toIsto ? 1 : 0);
    tw::Prefs::SetInt("LUDO", toIsto ? 0 : 1);
    if (ISTOBtn) ISTOBtn->interactable = !toIsto;
    if (LUDOBtn) LUDOBtn->interactable = toIsto;
}

// Works the other way round from ChangeLudoMode: it reads the stored game and brings flags and
// buttons into line, writing nothing back. With neither value at 1 all stays as it was; were both
// at 1, the later block would decide for Isto.
void Button_Handler::SetGameModes() {
    GameManager* gm = GameManager::Instance;
    if (tw::Prefs::GetInt("LUDO") == 1) {
        if (gm) gm->IstoGameMode = false, gm->LudoGameMode = true;
        if (ISTOBtn) ISTOBtn->interactable = true;
        if (LUDOBtn) LUDOBtn->interactable = false;
    }
    if (tw::Prefs::GetInt("ISTO") == 1) {
        if (gm) gm->LudoGameMode = false, gm->IstoGameMode = true;
        if (ISTOBtn) ISTOBtn->interactable = false;
        if (LUDOBtn) LUDOBtn->interactable = true;
    }
}

void Button_Handler::GameModeScreenBackBtn() {
    SoundHandler::PlayClick();
    if (Menu()) panel::Hide(Menu()->Root);
    if (GoogleAdMobController::instance) GoogleAdMobController::instance->ShowInterstitialAd();
}

// ---- Mode buttons ----------------------------------------------------------------

void Button_Handler::OnClickLocalMode() {
    SoundHandler::PlayClick();
    MainMenu* m = Menu();
    if (m) {
        panel::Show(m->P_BoardSelection);
        panel::Hide(m->Root);
    }
    // Flags and player count must be in place before InitializeButtons below, which reads both to
    // choose pictures and markers.
    SetPlayMode(true, false, false, false);
    tw::Prefs::SetInt("PLAYERS_SELECTED", 4);
    if (m)
        if (auto* b = BoardOf(m->P_BoardSelection)) b->InitializeButtons();
}

void Button_Handler::OnClickVsComputer() {
    SoundHandler::PlayClick();
    MainMenu* m = Menu();
    if (m) {
        panel::Show(m->P_CompBoardSelection);
        panel::Hide(m->Root);
    }
    SetPlayMode(false, true, false, false);
    // Opening this panel starts from two players, whatever was picked elsewhere. The stored board
    // size is not reset and carries over from the last panel used.
    tw::Prefs::SetInt("PLAYERS_SELECTED", 2);
    if (m)
        if (auto* b = BoardOf(m->P_CompBoardSelection)) b->InitializeButtons();
}

void Button_Handler::OpenGlobalPanel(bool fourPlayer) {
    // Checked before anything else, so that without a connection the menu, the mode flags and the
    // stored count stay as they were and only the notice appears.
    if (!Reachable()) {
        CheckInternet::InternetPopUpActive(true);
        return;
    }
    SoundHandler::PlayClick();
    MainMenu* m = Menu();
    tw::GameObject* p = m ? (fourPlayer ? m->P_FourPlayerGlobalBoardSelection : m->P_OneOnOneGlobalBoardSelection) : nullptr;
    const std::string coins = std::to_string(DataStorage::GetCoins());
    if (OneVsOneCoinText) OneVsOneCoinText->text = coins;
    if (FourPlayerCoinText) FourPlayerCoinText->text = coins;
    // Put back to its start before the panel is shown, so the player does not see it jump.
    if (auto* carousel = FindBelow<CustomScrollviewScript>(p)) carousel->ResetScrollView();
    if (m) {
        panel::Show(p);
        panel::Hide(m->Root);
    }
    if (GameManager* gm = GameManager::Instance) {
        // Has to come before ShowWinFor and InitializeButtons, since the prizes depend on which
        // global mode is on.
        gm->GlobalOneOnOne = !fourPlayer;
        gm->GlobalFourPlayer = fourPlayer;
        gm->VsLocalMode = false;
    }
    tw::Prefs::SetInt("PLAYERS_SELECTED", fourPlayer ? 4 : 2);
    if (auto* b = BoardOf(p)) {
        // Marks the first bet for show and writes its prize. GLOBALS::betAmount is not set here,
        // so nothing counts as chosen until a bet button is pressed.
        b->BetButtonPressEffect(b->bet1);
        b->ShowWinFor(b->firstBetAmount);
        b->InitializeButtons();
        if (fourPlayer) b->Random_1vs4_PlayerOnline();
        else b->Random_1vs1_PlayerOnline();
    }
}

void Button_Handler::OnClickOneOnOneGlobal() { OpenGlobalPanel(false); }
void Button_Handler::OnClickFourPlayerGlobal() { OpenGlobalPanel(true); }

// ---- Starting the match ----------------------------------------------------------

void Button_Handler::OnClickPlay() {
    if (LoadRequested()) return;  // a second tap in the frame that already asked for the match
    SoundHandler::PlayClick();
    // The stored choice is complete now; the match scene takes it as one record.
    MatchConfig::Hand(MatchConfig::FromStoredChoice());
    const GameManager& gm = GameManager::Flags();
    if (gm.GlobalOneOnOne || gm.GlobalFourPlayer) MultiplayerGameStart();
    const int board = tw::Prefs::GetInt("BOARD_SELECTED");
    // Local play has a scene of its own on the 5x5 board, while the 7x7 board is settled by the
    // stored game for every mode. A board value other than 5 or 7 loads nothing.
    if (gm.VsLocalMode) {
        if (board == 7) CheckGameModesScenes();
        else if (board == 5) LoadScene("GameScene5");
    } else if (gm.VsComputer) {
        if (board == 7) CheckGameModesScenes();
        else if (board == 5) LoadScene("VsComputer5");
    }
}

// The global modes use the same scenes as play against the computer. Board 7 goes by the stored
// game, and board 5 goes to "VsComputer5" directly, because only Isto offers that size.
void Button_Handler::MultiplayerGameStart() {
    const int board = tw::Prefs::GetInt("BOARD_SELECTED");
    if (board == 7) CheckGameModesScenes();
    else if (board == 5) LoadScene("VsComputer5");
}

// Two separate tests, so they count on exactly one of LUDO and ISTO being 1. Code that writes one
// key must write the other with it, or this asks for two loads or for none.
void Button_Handler::CheckGameModesScenes() {
    if (tw::Prefs::GetInt("LUDO") == 1) LoadScene("VsComputerLudo");
    if (tw::Prefs::GetInt("ISTO") == 1) LoadScene("VsComputer7");
}

// ---- Sound -----------------------------------------------------------------------

void Button_Handler::SetSoundPicture(tw::GameObject* btn, bool on, bool music) {
    if (!btn) return;
    // The music button uses its own picture when there is one and the sound picture otherwise:
    // switched off without img_MusicOff, it shows img_SoundOff.
    tw::Picture pic = on ? (music && img_MusicOn ? img_MusicOn : img_SoundOn)
                         : (music && img_MusicOff ? img_MusicOff : img_SoundOff);
    tw::GameObject* holder = btn->Find("Icon");
    // Without an "Icon" child the picture goes on the button itself. The grey tint below is then
    // skipped, as it would colour the picture and not a disc behind it.
    SetPicture(holder ? holder : btn, pic);
    // A switch that is off looks off: its disc turns grey (the picture sits on a child).
    if (holder)
        if (auto* disc = btn->Get<tw::UiImage>()) disc->color = on ? tw::Color::Hex(0x3d63ff) : tw::Color::Hex(0x8a91a8);
    if (tw::GameObject* state = btn->Find("State"))
        if (auto* t = state->Get<tw::UiText>()) t->text = on ? "On" : "Off";
}

// The stored values are inverted: 1 means switched off, and anything else, a missing key included,
// means on. Music and effects are handled apart, and the pictures are set even when there is no
// SoundHandler.
void Button_Handler::ApplyStoredSound() {
    SoundHandler* sh = SoundHandler::Instance;
    if (tw::Prefs::GetInt("BG_SOUND") == 1) {
        if (sh) sh->BG_Sound.Pause();
        SetSoundPicture(Btn_BGSound, false, true);
        if (sh) sh->MuteBG();
    } else {
        // Music that already plays carries on: it starts once, at launch.
        if (sh && !sh->BG_Sound.IsPlaying()) sh->BG_Sound.Play();
        SetSoundPicture(Btn_BGSound, true, true);
        if (sh) sh->UnMuteBG();
    }
    if (tw::Prefs::GetInt("SOUND") == 1) {
        if (sh) sh->Button_Sound.Stop();
        SetSoundPicture(Btn_Sound, false, false);
        if (sh) sh->MuteAll();
    } else {
        SetSoundPicture(Btn_Sound, true, false);
        if (sh) sh->UnMuteAll();
    }
}

// Acts on the stored value, so 1 (off) leads to switching on. This class reads BG_SOUND but does
// not write it. The confirming click is played only when the music comes on.
void Button_Handler::OnClickBGSound() {
    SoundHandler* sh = SoundHandler::Instance;
    if (tw::Prefs::GetInt("BG_SOUND") == 1) {
        if (sh) sh->Button_Sound.Play();
        SetSoundPicture(Btn_BGSound, true, true);
        if (sh) sh->UnMuteBG();
    } else {
        SetSoundPicture(Btn_BGSound, false, true);
        if (sh) sh->MuteBG();
    }
}

void Button_Handler::OnClickSound() {
    SoundHandler* sh = SoundHandler::Instance;
    if (tw::Prefs::GetInt("SOUND") == 1) {
        SetSoundPicture(Btn_Sound, true, false);
        // Unmuted first, so the click that confirms the switch is heard.
        if (sh) sh->UnMuteAll();
        if (sh) sh->Button_Sound.Play();
    } else {
        // Switching off plays no click, as the player has just asked for silence.
        SetSoundPicture(Btn_Sound, false, false);
        if (sh) sh->MuteAll();
    }
}

void Button_Handler::OnClickSound_InGame() { OnClickSound(); }

void Button_Handler::ButtonSoundPlay() { SoundHandler::PlayClick(); }

// ---- Menu settings panel ---------------------------------------------------------

void Button_Handler::SettingBtn() {
    SoundHandler::PlayClick();
    if (Menu()) panel::Show(Menu()->P_SettingPanel);
}

void Button_Handler::CloseSettingPanel() {
    SoundHandler::PlayClick();
    if (Menu()) panel::Hide(Menu()->P_SettingPanel);
}

// ---- Match scene -----------------------------------------------------------------

void Button_Handler::OnClickHome_Name_EditPanel() { panel::Show(Quit_Panel); }

void Button_Handler::Update() {
    // A press, not a hold: the key must be let go before it acts again.
    const bool pressed = tw::Engine::Get().input.GetBackKeyDown();
    if (!pressed || !Quit_Panel || tw::Engine::Get().activeSceneName() == kMenuScene) return;
    // The panel's scale serves as its state: 0 is closed, 1 is open. While it is still growing or
    // shrinking neither test matches and the press is dropped, so the animation is not reversed
    // halfway.
    const tw::Vec3 s = Quit_Panel->localScale;
    if (tw::NearlyEqual(s, {0, 0, 0})) OnClickHome_Name_EditPanel();
    else if (tw::NearlyEqual(s, {1, 1, 1})) OnClickHome_No();
}

void Button_Handler::OnClickHome_No() { panel::Hide(Quit_Panel); }

void Button_Handler::OnClickHome_Yes() {
    // Without this, a second tap in the same frame would ask for the advert and the menu again.
    if (LoadRequested()) return;
    SoundHandler::PlayClick();
    if (GoogleAdMobController* ads = GoogleAdMobController::instance) {
        ads->DestroyBannerAd();
        ads->ShowInterstitialAd();
    }
    // Clears the mode before the menu comes up, so that no board panel there takes the finished
    // match for a current choice.
    SetPlayMode(false, false, false, false);
    LoadScene(kMenuScene);
}

// The bare way back: no click, no advert, and the mode flags stay as they are, unlike
// OnClickHome_Yes.
void Button_Handler::OnClickHome() { LoadScene(kMenuScene); }

void Button_Handler::SkipBtn() {
    SoundHandler::PlayClick();
    GameController* gc = GameController::Instance;
    // Asked before any panel opens, so the question does not appear when the turn cannot be
    // passed.
    if (!gc || !gc->CanSkip()) return;
    const tw::match::ModeFlags mode = gc->Mode();
    // The global modes ask first, and the turn passes only in OnClickSkip_Yes. A scene without
    // Skip_Panel falls through and skips at once.
    if ((mode.GlobalOneOnOne || mode.GlobalFourPlayer) && Skip_Panel) {
        panel::Show(Skip_Panel);
        return;
    }
    // The pass goes through the match's own hand-over, like any other turn pass.
    gc->SkipTurn();
}

void Button_Handler::OnClickSkip_Yes() {
    SoundHandler::PlayClick();
    panel::Hide(Skip_Panel);
    // Still the player's turn, not rolled yet: the match checks again.
    if (GameController* gc = GameController::Instance) gc->SkipTurn();
}

// Leaves the turn untouched. A later press starts again at SkipBtn with a new CanSkip check.
void Button_Handler::OnClickSkip_No() {
    SoundHandler::PlayClick();
    panel::Hide(Skip_Panel);
}
