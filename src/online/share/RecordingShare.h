#pragma once
#include <string>
#include <vector>

#include "online/share/ShareService.h"

namespace tw::share {

// Keeps what it was asked to do instead of reaching outside apps (tests). The share
// request still goes to the presenter when one is set.
class RecordingShare : public ShareService {
public:
    std::vector<ShareRequest> shared;
    std::vector<std::string> opened;   // links and folders, in order
    std::vector<std::string> copied;
    bool clipboardWorks = true;

    void Share(const ShareRequest& request) override;
    bool OpenUrl(const std::string& url) override;
    bool OpenFolder(const std::string& path) override;
    bool CopyText(const std::string& text) override;
};

}  // namespace tw::share
