#pragma once
#include <string>

#include "online/share/ShareRequest.h"
#include "platform/Component.h"

namespace tw {
class GameObject;
class UiImage;
class UiText;
}  // namespace tw

// The share sheet on a desktop, drawn by the game: the text to share, the picture,
// a button that copies the text to the clipboard and one that opens the picture's
// folder. One per scene that can share; it takes the share service's requests while
// it lives.
class SharePanelScript : public tw::Component {
public:
    static SharePanelScript* instance;

    tw::GameObject* P_SharePanel = nullptr;
    tw::UiText* txt_Title = nullptr;
    tw::UiText* txt_ShareText = nullptr;
    tw::UiImage* img_Preview = nullptr;
    tw::GameObject* G_Preview = nullptr;      // hidden for text shares
    tw::GameObject* Btn_OpenFolder = nullptr; // hidden for text shares
    tw::UiText* txt_Status = nullptr;         // what the last button did

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Present(const tw::share::ShareRequest& request);
    void OnClickCopyText();
    void OnClickOpenFolder();
    void OnClickClose();

    const tw::share::ShareRequest& shown() const { return shown_; }
    bool IsOpen() const;

private:
    tw::share::ShareRequest shown_;
};
