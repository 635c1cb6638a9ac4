/*
 * Shows share requests in a panel inside the app. Awake registers Present with the share service,
 * Update polls that service every frame, and OnDestroy withdraws the registration. Present keeps a
 * copy of the request, and the copy and folder buttons work from it later.
 */
#include "menus/SharePanelScript.h"

#include <filesystem>

#include "match/SoundHandler.h"
#include "menus/PanelAnim.h"
#include "online/share/ShareService.h"
#include "platform/GameObject.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

using tw::share::ShareService;

SharePanelScript* SharePanelScript::instance = nullptr;

void SharePanelScript::Awake() {
    instance = this;
    // The callback holds a bare pointer to this object, so it must be withdrawn before the object
    // goes away.
    ShareService::Current().SetPresenter([this](const tw::share::ShareRequest& r) { Present(r); });
}

void SharePanelScript::Update() { ShareService::Current().Poll(); }

void SharePanelScript::OnDestroy() {
    // If a newer panel has taken over, its presenter must stay, so only the current instance
    // clears it.
    if (instance == this) {
        instance = nullptr;
        ShareService::Current().ClearPresenter();
    }
}

// The null test is needed because ScaleIs is false for a missing panel, which would otherwise read
// as open.
bool SharePanelScript::IsOpen() const { return P_SharePanel && !panel::ScaleIs(P_SharePanel, 0); }

void SharePanelScript::Present(const tw::share::ShareRequest& request) {
    shown_ = request;
    const bool withFile = !request.filePath.empty();
    if (txt_Title) txt_Title->text = request.chooserTitle.empty() ? "Share" : request.chooserTitle;
    if (txt_ShareText) {
        std::string t;
        if (!request.subject.empty()) t = request.subject + "\n\n";
        txt_ShareText->text = t + request.text;
    }
    if (img_Preview) img_Preview->picture = request.preview;
    // A file without a readable preview hides the picture but keeps the folder button.
    if (G_Preview) G_Preview->SetActive(withFile && request.preview != nullptr);
    if (Btn_OpenFolder) Btn_OpenFolder->SetActive(withFile);
    // Clears the result left by a button press on an earlier request.
    if (txt_Status) txt_Status->text = "";
    panel::Show(P_SharePanel);
}

void SharePanelScript::OnClickCopyText() {
    SoundHandler::PlayClick();
    std::string text = shown_.text;
    if (!shown_.subject.empty()) text = shown_.subject + "\n" + text;
    const bool ok = ShareService::Current().CopyText(text);
    if (txt_Status) txt_Status->text = ok ? "Copied to the clipboard" : "The clipboard is not available";
}

void SharePanelScript::OnClickOpenFolder() {
    SoundHandler::PlayClick();
    if (shown_.filePath.empty()) return;
    // Opens the directory that holds the file: "/a/b/screenshot.png" gives "/a/b".
    const std::string folder = std::filesystem::path(shown_.filePath).parent_path().string();
    const bool ok = ShareService::Current().OpenFolder(folder);
    if (txt_Status) txt_Status->text = ok ? "Opening the folder" : "No file manager found";
}

void SharePanelScript::OnClickClose() {
    SoundHandler::PlayClick();
    panel::Hide(P_SharePanel);
}
