// The window keeps its last picture and redraws only where the new frame differs:
// after each kind of change the kept picture must match a picture drawn whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MatchSession.h"
#include "support/CaseName.h"
#include "platform/SdlRenderer.h"
#include "platform/Sprite.h"

namespace {

using match_test::MatchSession;

// Draws a running match into an offscreen renderer that keeps its picture, applies one change,
// draws again and compares the result with a second renderer that starts with no picture. The kept
// renderer's frame counters are read after its first draw, so later checks are differences from
// that point. The match itself does not advance between the last two draws, so both renderers show
// the same state. The table at the end supplies the changes and says whether a partial or a whole
// redraw is due.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Frame Read(tw::SdlRenderer& r) {
    Frame f;
    f.rgba = r.ReadPixels(&f.w, &f.h);
    return f;
}

// Pixels whose channels differ by more than a rounding step.
long long Differing(const Frame& a, const Frame& b) {
    // A size mismatch gives -1, which fails both the equal-to-zero and the greater-than-zero check
    // in the test.
    if (a.w != b.w || a.h != b.h) return -1;
    long long n = 0;
    // Four bytes make a pixel, and the fourth, alpha, is not compared. Channel values 100 and 102
    // match, 100 and 103 differ; the break counts a pixel once however many channels are off.
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > 2) {
                ++n;
                break;
            }
    return n;
}

struct Change {
    const char* what;
    std::function<void(MatchSession&)> apply;
    bool whole;  // the whole picture is drawn again (a new size, a panel over the whole screen)
};

class RetainedFrame : public ::testing::TestWithParam<Change> {};

TEST_P(RetainedFrame, KeptPictureRedrawnWhereItChanged) {
    const Change& change = GetParam();
    MatchSession m("ludo", 4, "local");
    m.Step(1.0);
    tw::Engine& e = m.engine();
    auto kept = tw::SdlRenderer::CreateOffscreen(e.device.screenWidth, e.device.screenHeight);
    ASSERT_TRUE(kept);
    e.Draw(*kept);
    const Frame before = Read(*kept);

    // Nothing changed: nothing is drawn.
    const long long partial0 = kept->stats().partialFrames, whole0 = kept->stats().wholeFrames;
    e.Draw(*kept);
    EXPECT_EQ(kept->stats().partialFrames, partial0);
    EXPECT_EQ(kept->stats().wholeFrames, whole0);
    EXPECT_EQ(kept->stats().lastRedrawnShare, 0);

    change.apply(m);
    // Runs for every change, also those that leave the screen size alone: there the call must not
    // discard the kept picture, or the next draw would count as a whole frame.
    kept->ResizeOffscreen(e.device.screenWidth, e.device.screenHeight);
    e.Draw(*kept);
    const Frame after = Read(*kept);
    if (change.whole) {
        EXPECT_EQ(kept->stats().wholeFrames, whole0 + 1);
    } else {
        EXPECT_EQ(kept->stats().partialFrames, partial0 + 1) << change.what;
        // A frame counted as partial could still repaint nearly everything, so the redrawn share
        // is bounded as well.
        EXPECT_LT(kept->stats().lastRedrawnShare, 0.6) << change.what;
    }
    EXPECT_GT(kept->stats().lastRedrawnShare, 0) << change.what;

    auto fresh = tw::SdlRenderer::CreateOffscreen(e.device.screenWidth, e.device.screenHeight);
    ASSERT_TRUE(fresh);
    e.Draw(*fresh);
    const Frame whole = Read(*fresh);
    // Two empty pictures of equal size would compare as equal, so pixels must exist before the
    // comparison means anything.
    ASSERT_FALSE(after.rgba.empty());
    EXPECT_EQ(Differing(after, whole), 0) << change.what << ": the kept picture differs from one drawn whole";
    // When the widths differ Differing returns -1, which would fail here, so a resize skips this
    // check.
    if (before.w == after.w) EXPECT_GT(Differing(before, after), 0) << change.what << ": the change did not show";
}

tw::GameObject* FirstToken(MatchSession& m) {
    const auto state = m.M();
    return m.engine().Find(state["tokens"][0]["name"].get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RetainedFrame,
    ::testing::Values(
        Change{"panel opened",
               [](MatchSession& m) {
                   m.Tap("OnClickHome_Name_EditPanel");
                   m.Step(0.5);
               },
               true},
        Change{"token moved",
               [](MatchSession& m) {
                   const std::string name = m.M()["tokens"][0]["name"].get<std::string>();
                   m.Place({{name, 3}});
               },
               false},
        Change{"token turned",
               [](MatchSession& m) { FirstToken(m)->localRotation.z += 30; },
               false},
        Change{"colour changed",
               [](MatchSession& m) {
                   tw::GameObject* dice = m.engine().Find("G_Dice");
                   // A failed ASSERT returns from this lambda only, before the null pointer is
                   // used; the test body then carries on.
                   ASSERT_TRUE(dice && dice->Get<tw::Sprite>());
                   dice->Get<tw::Sprite>()->color = tw::Color::Hex(0xff2020);
               },
               false},
        Change{"turn marker pulsed",
               [](MatchSession& m) {
                   // A frame with a clear middle grows and fades: only its band is drawn again.
                   tw::GameObject* blink = m.engine().Find("blue_Blink");
                   ASSERT_TRUE(blink && blink->Get<tw::Sprite>());
                   blink->SetActive(true);
                   blink->localScale = blink->localScale * 1.03f;
                   blink->Get<tw::Sprite>()->color.a = 0.45f;
               },
               false},
        Change{"screen resized", [](MatchSession& m) { m.Send({{"cmd", "screen"}, {"width", 720}, {"height", 1280}}); },
               true}),
    [](const ::testing::TestParamInfo<Change>& info) { return tw::test::CaseName(info.param.what); });

}  // namespace
