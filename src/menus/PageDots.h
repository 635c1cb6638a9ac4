#pragma once
#include <vector>

#include "platform/Component.h"

namespace tw {
class UiImage;
}
class CustomScrollviewScript;

// Look only: the row of dots under a carousel, the current page's dot lit.
class PageDots : public tw::Component {
public:
    CustomScrollviewScript* carousel = nullptr;
    std::vector<tw::UiImage*> dots;
    void LateUpdate() override;
};
