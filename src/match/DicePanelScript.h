#pragma once
#include <array>
#include <string>

#include "match/DiceRecord.h"
#include "platform/Component.h"

namespace tw {
class GameObject;
class UiImage;
class UiText;
}  // namespace tw

// The dice panel of a match: per seat the count of each face, the sixes, the longest
// run without a six, which sixes the all-home rule gave and which rolls were re-rolls
// of a third six, and a bar chart of the faces against a fair die. It reads the
// match's own record of rolls each time it opens.
class DicePanelScript : public tw::Component {
public:
    static DicePanelScript* instance;

    tw::GameObject* P_DicePanel = nullptr;
    struct SeatBlock {
        tw::GameObject* root = nullptr;
        tw::UiText* txt_Summary = nullptr;  // rolls, sixes, longest run without a six
        tw::UiText* txt_Rules = nullptr;    // forced sixes and re-rolls, by roll number
        std::array<tw::UiImage*, 6> bars{};  // vertical fill by count
        std::array<tw::UiText*, 6> counts{};
        tw::GameObject* expectedLine = nullptr;  // the fair die's count per face
    };
    std::array<SeatBlock, 4> seats{};
    float barHeight = 200;  // canvas units of a full bar

    void Awake() override;
    void OnDestroy() override;

    void OnClickDiceButton();  // opens the panel with fresh figures
    void OnClickClose();
    void Refresh();
    bool IsOpen() const;

    static std::string SummaryText(const tw::match::SeatDiceStats& st);
    static std::string RulesText(const tw::match::SeatDiceStats& st);
};
