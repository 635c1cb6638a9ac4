// The engine's timeline: frame order, delayed calls, routines, tweens, scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiInput.h"
#include "platform/Canvas.h"

namespace {

// Runs small scenes on an engine whose time is advanced by hand in steps of 1/60 s, so results
// depend on frame counts and not on the wall clock. A test registers a scene builder under a name
// of its own, creates an Engine, loads the scene, and moves on with Frame or Steps while callbacks
// write to local lists and counters. LoadSceneNow makes the objects available at once; after
// LoadScene the tests run a frame before they look at the new scene.
constexpr double kFrame = 1.0 / 60.0;

// The hooks write through out without a null check, so the scene builder must set it before any of
// them runs.
struct Recorder : tw::Component {
    std::vector<std::string>* out = nullptr;
    void Start() override { out->push_back("start"); }
    void Update() override { out->push_back("update"); }
    void LateUpdate() override { out->push_back("late"); }
};

// Advances frames/60 seconds: 31 frames are about 0.517 s, just past half a second.
void Steps(tw::Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
}

TEST(Engine, FrameOrderRunsUpdateRoutinesCallsTweensThenLate) {
    std::vector<std::string> seen;
    tw::SceneRegistry::Register("T_Order", [&](tw::Scene& s) {
        auto* o = s.Create("A");
        auto* r = o->Add<Recorder>();
        r->out = &seen;
    });
    tw::Engine e(true);
    e.LoadSceneNow("T_Order");
    auto* comp = e.Find("A")->Get<Recorder>();
    // A delay of 0 and, below, a tween of length 0 are both due in the next frame, so a single
    // frame shows the whole order.
    comp->Invoke("call", 0, [&] { seen.push_back("call"); });
    e.tweens.Scale(e.Find("A"), {2, 2, 2}, 0).OnComplete([&] { seen.push_back("tween"); });
    e.Frame(kFrame);
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "update", "call", "tween", "late"}));
}

TEST(Engine, DelayedCallsRunAtTheirTimeEarliestFirstTiesInRequestOrder) {
    std::vector<std::string> seen;
    tw::SceneRegistry::Register("T_Calls", [](tw::Scene& s) { s.Create("A")->Add<tw::Component>(); });
    tw::Engine e(true);
    e.LoadSceneNow("T_Calls");
    auto* c = e.Find("A")->Get<tw::Component>();
    // Requested as b, a, c to separate the two rules: a runs first because it is due earlier, and
    // b precedes c, due at the same time, because it was asked for first.
    c->Invoke("b", 0.5, [&] { seen.push_back("b@" + std::to_string(e.clock.frameCount)); });
    c->Invoke("a", 0.21, [&] { seen.push_back("a@" + std::to_string(e.clock.frameCount)); });
    c->Invoke("c", 0.5, [&] { seen.push_back("c@" + std::to_string(e.clock.frameCount)); });
    // One frame more than the last call needs; the exact list also shows that no call runs twice.
    Steps(e, 31);
    // 0.21 s falls in frame 13; 30 frames of 1/60 s reach 0.5 s exactly.
    EXPECT_EQ(seen, (std::vector<std::string>{"a@13", "b@30", "c@30"}));
}

TEST(Engine, ScaleTweenHasEndedBeforeACallJustAfterIt) {
    tw::SceneRegistry::Register("T_Settle", [](tw::Scene& s) { s.Create("Token")->Add<tw::Component>(); });
    tw::Engine e(true);
    e.LoadSceneNow("T_Settle");
    auto* tok = e.Find("Token");
    tok->localScale = {0.3f, 0.3f, 0.3f};
    float seen = 0;
    e.tweens.Scale(tok, {0.4f, 0.4f, 0.4f}, 0.2, tw::Ease::Linear);
    // The tween lasts 12 frames and this call is due in frame 13. Calls run before tweens within a
    // frame, so the target must already have been set in frame 12.
    tok->Get<tw::Component>()->Invoke("read", 0.21, [&] { seen = tok->localScale.x; });
    Steps(e, 20);
    EXPECT_EQ(seen, 0.4f);  // exactly the target, not nearly
}

TEST(Engine, LaterTweenOnTheSamePropertyWins) {
    tw::SceneRegistry::Register("T_Two", [](tw::Scene& s) { s.Create("Token"); });
    tw::Engine e(true);
    e.LoadSceneNow("T_Two");
    auto* tok = e.Find("Token");
    tok->localScale = {0.3f, 0.3f, 0.3f};
    e.tweens.Scale(tok, {0.4f, 0.4f, 0.4f}, 0.2);
    // The second target equals the starting scale, so the outcome tells the two apart: had the
    // first tween written last, the scale would be 0.4. Fifteen frames are 0.25 s, past the end of
    // both.
    e.tweens.Scale(tok, {0.3f, 0.3f, 0.3f}, 0.2);
    Steps(e, 15);
    EXPECT_EQ(tok->localScale.x, 0.3f);
}

// A routine without an end: each co_await hands control back for 0.05 s, and only something
// outside, such as hiding the object or loading another scene, can stop it.
struct Counter : tw::Component {
    int ticks = 0;
    tw::Routine Count() {
        for (;;) {
            co_await tw::WaitForSeconds(0.05);
            ++ticks;
        }
    }
    void Start() override { StartCoroutine(Count()); }
};

TEST(Engine, HidingAnObjectStopsItsRoutines) {
    tw::SceneRegistry::Register("T_Hide", [](tw::Scene& s) { s.Create("Bar")->Add<Counter>(); });
    tw::Engine e(true);
    e.LoadSceneNow("T_Hide");
    Steps(e, 31);  // half a second
    auto* bar = e.Find("Bar");
    const int before = bar->Get<Counter>()->ticks;
    // About 0.517 s hold ten waits of 0.05 s; asking for nine leaves room for a wait that ends a
    // frame late.
    EXPECT_GE(before, 9);
    bar->SetActive(false);
    Steps(e, 60);
    EXPECT_EQ(bar->Get<Counter>()->ticks, before);
    // Zero shows that the routine is gone and not merely paused; an unchanged tick count alone
    // would fit both.
    EXPECT_EQ(e.scheduler.RunningRoutines(), 0u);
}

TEST(Engine, SceneLoadCancelsCallsTweensAndRoutinesOfTheOldScene) {
    int fired = 0;
    tw::SceneRegistry::Register("T_Old", [](tw::Scene& s) { s.Create("A")->Add<Counter>(); });
    tw::SceneRegistry::Register("T_New", [](tw::Scene& s) { s.Create("B"); });
    tw::Engine e(true);
    e.LoadSceneNow("T_Old");
    // Lets the old scene run for a frame first, so that Counter's routine is under way and there
    // is something to cancel.
    e.Frame(kFrame);
    e.Find("A")->Get<Counter>()->Invoke("late", 1.0, [&] { ++fired; });
    e.tweens.Scale(e.Find("A"), {3, 3, 3}, 1.0).OnComplete([&] { ++fired; });
    e.LoadScene("T_New");
    e.Frame(kFrame);
    EXPECT_EQ(e.activeSceneName(), "T_New");
    // Two seconds, twice the delay of the call and the tween, so either would have fired had it
    // outlived its scene.
    Steps(e, 120);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(e.scheduler.RunningRoutines(), 0u);
    EXPECT_EQ(e.tweens.Count(), 0u);
}

// The first instance to wake claims the static pointer and is kept across loads. Later ones return
// early, stay ordinary scene objects and leave the pointer alone. The destructor clears it only
// for the owner, so the end of a duplicate cannot wipe out the first.
struct LongLived : tw::Component {
    static LongLived* Instance;
    int value = 0;
    void Awake() override {
        if (Instance) return;
        Instance = this;
        tw::Engine::Get().DontDestroyOnLoad(gameObject());
    }
    ~LongLived() override { if (Instance == this) Instance = nullptr; }
};
LongLived* LongLived::Instance = nullptr;

TEST(Engine, LongLivedObjectSurvivesReloadsAndTheFirstInstanceWins) {
    tw::SceneRegistry::Register("T_Keep", [](tw::Scene& s) { s.Create("Keeper")->Add<LongLived>(); });
    {
        tw::Engine e(true);
        e.LoadSceneNow("T_Keep");
        LongLived* first = LongLived::Instance;
        ASSERT_NE(first, nullptr);
        // Marks the first instance: a fresh one would carry 0, so 7 after two reloads proves that
        // the same object is still there.
        first->value = 7;
        e.LoadScene("T_Keep");
        e.Frame(kFrame);
        e.LoadScene("T_Keep");
        e.Frame(kFrame);
        EXPECT_EQ(LongLived::Instance, first);
        EXPECT_EQ(LongLived::Instance->value, 7);
        EXPECT_TRUE(first->gameObject()->persistent());
    }
    // The engine went out of scope with the block above and took the kept object with it, whose
    // destructor reset the pointer. Without that, the next engine's first instance would find it
    // taken.
    EXPECT_EQ(LongLived::Instance, nullptr);
}

TEST(Engine, TapGoesToTheTopmostTargetAndHiddenOrCoveredButtonsGetNothing) {
    int under = 0, over = 0;
    // Both buttons have the same size and no position of their own, so they cover each other; Over
    // is added later and lies on top.
    tw::SceneRegistry::Register("T_Hit", [&](tw::Scene& s) {
        auto* cv = s.Create("Canvas");
        cv->Add<tw::Canvas>();
        auto* a = cv->AddChild("Under");
        a->size = {400, 200};
        a->Add<tw::UiImage>();
        a->Add<tw::UiButton>()->AddListener([&] { ++under; });
        auto* b = cv->AddChild("Over");
        b->size = {400, 200};
        b->Add<tw::UiImage>();
        b->Add<tw::UiButton>()->AddListener([&] { ++over; });
    });
    tw::Engine e(true);
    e.device.screenWidth = 1080;
    e.device.screenHeight = 1920;
    e.LoadSceneNow("T_Hit");
    // Press and release are queued at the same point and handled in one frame, which must count as
    // a full click.
    auto tap = [&](tw::Vec2 p) {
        e.input.Queue({tw::PointerEvent::Type::Down, p, 0});
        e.input.Queue({tw::PointerEvent::Type::Up, p, 0});
        e.Frame(kFrame);
    };
    // The centre of the 1080 x 1920 screen, where the two buttons overlap.
    tap({540, 960});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    e.Find("Over")->localScale = {0, 0, 0};  // a closed panel takes no touches
    tap({540, 960});
    EXPECT_EQ(under, 1);
    // Over is still scaled to nothing, so with Under inactive too the tap finds no button and both
    // counts stay at 1.
    e.Find("Under")->SetActive(false);
    tap({540, 960});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

}  // namespace

namespace {

// Keys reach the fields in the order they were pressed within one frame: text
// after a tab goes to the next field, an erase takes the character just before it,
// and enter is raised by the field that has the focus by then.
TEST(Engine, KeysOfOneFrameReachTheFocusedFieldsInTheOrderPressed) {
    tw::SceneRegistry::Register("T_Keys", [](tw::Scene& s) {
        tw::GameObject* form = s.Create("Form");
        for (const char* name : {"First", "Second"}) form->AddChild(name)->Add<tw::UiInput>();
    });
    tw::Engine e(true);
    e.LoadScene("T_Keys");
    e.Frame(kFrame);
    auto* first = e.Find("First")->Get<tw::UiInput>();
    auto* second = e.Find("Second")->Get<tw::UiInput>();
    int sentBy[2] = {0, 0};
    first->onSubmit.push_back([&] { ++sentBy[0]; });
    second->onSubmit.push_back([&] { ++sentBy[1]; });
    // Gives the first field the focus, without which the queued text would have nowhere to go.
    first->OnPointerClick();
    // Traced through the queue, the first field goes from "ab" to "a" to "ac"; after the tab the
    // second goes from "xy" to "x" and raises the submit. Handling all text before the erases, or
    // the tab out of turn, would give other strings.
    e.input.QueueText("ab");
    e.input.QueueBackspace();
    e.input.QueueText("c");
    e.input.QueueTab();
    e.input.QueueText("xy");
    e.input.QueueBackspace();
    e.input.QueueSubmit();
    e.input.QueueText("lost");  // nothing has the focus after enter
    EXPECT_TRUE(e.input.HasQueued());
    e.Frame(kFrame);
    EXPECT_EQ(first->text, "ac");
    EXPECT_EQ(second->text, "x");
    // The first field had already lost the focus to the tab when enter was handled, so only the
    // second one's handler runs.
    EXPECT_EQ(sentBy[0], 0);
    EXPECT_EQ(sentBy[1], 1);
    EXPECT_EQ(tw::UiInput::Focused(), nullptr);
    EXPECT_FALSE(e.input.HasQueued());
}

}  // namespace
