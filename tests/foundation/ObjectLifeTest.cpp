// What watches an object or a component (delayed calls, tweens, presses) sees it end
// when it is destroyed, whether it was first watched before or only after.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Caller : tw::Component {};

struct Fixture {
    tw::Engine engine{true};
    tw::GameObject* object = nullptr;
    Fixture() {
        tw::SceneRegistry::Register("T_ObjectLife", [](tw::Scene& s) { s.Create("Watched")->Add<Caller>(); });
        engine.LoadSceneNow("T_ObjectLife");
        object = engine.Find("Watched");
    }
};

TEST(ObjectLife, ALifeAskedForBeforeOrAfterTheObjectEndsIsOverOnceItEnds) {
    for (const bool askFirst : {true, false}) {
        SCOPED_TRACE(askFirst ? "asked before" : "asked after");
        Fixture f;
        std::weak_ptr<int> before;
        if (askFirst) before = tw::ObjectLife(f.object);
        EXPECT_EQ(askFirst, !before.expired());
        f.object->Destroy();
        EXPECT_TRUE(before.expired());
        EXPECT_TRUE(tw::ObjectLife(f.object).expired());
    }
}

TEST(ObjectLife, CallsOfAComponentDestroyedBeforeTheirTimeNeverRunAndLaterOnesAreRefused) {
    Fixture f;
    auto* c = f.object->Get<Caller>();
    int ran = 0;
    c->Invoke("First", 0.1, [&ran] { ++ran; });
    f.engine.Frame(kFrame);
    f.object->Destroy();
    c->Invoke("AfterTheEnd", 0, [&ran] { ++ran; });  // still in memory until the frame ends
    for (int i = 0; i < 20; ++i) f.engine.Frame(kFrame);
    EXPECT_EQ(ran, 0);
}

TEST(ObjectLife, AKilledTweenLeavesTheListAtTheNextAdvanceEvenWhenNoneEnded) {
    Fixture f;
    f.engine.tweens.Scale(f.object, {2, 2, 2}, 1.0);
    ASSERT_EQ(f.engine.tweens.Count(), 1u);
    f.engine.tweens.Kill(f.object);
    f.engine.Frame(kFrame);
    EXPECT_EQ(f.engine.tweens.Count(), 0u);
    EXPECT_FALSE(f.engine.tweens.IsTweening(f.object));
}

}  // namespace
