#pragma once
#include <array>

#include "platform/Component.h"

namespace tw {
class GameObject;
}

// The 20 crown markers in their order: BlueCrown1..BlueCrown4, BlueCrown_Big, then the
// same for Red, Green and Yellow. Small crown k stands for the seat's token k - 1;
// the big crown stands for the seat and holds the three place badges as children.
class CrownScript : public tw::Component {
public:
    static CrownScript* Instance;

    std::array<tw::GameObject*, 20> crowns{};

    ~CrownScript() override;
    void Awake() override;

    tw::GameObject* SmallCrown(int seat, int k) const { return crowns[size_t(seat * 5 + k)]; }  // k 0..3
    tw::GameObject* BigCrown(int seat) const { return crowns[size_t(seat * 5 + 4)]; }
};
