// Which components a frame visits, and in what order, as objects are added,
// destroyed, shown, hidden and moved, also from inside the frame's own hooks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string>* g_seen = nullptr;

// Writes "start:NAME", "update:NAME" and "late:NAME" as its hooks run.
struct Recorder : tw::Component {
    std::string label;
    std::function<void()> onUpdate;  // runs inside this component's Update
    void Start() override { g_seen->push_back("start:" + label); }
    void Update() override {
        g_seen->push_back("update:" + label);
        if (onUpdate) {
            auto fn = std::move(onUpdate);
            onUpdate = nullptr;
            fn();
        }
    }
    void LateUpdate() override { g_seen->push_back("late:" + label); }
};

// Only a Start of its own.
struct StartOnly : tw::Component {
    std::string label;
    void Start() override { g_seen->push_back("start:" + label); }
};

// Only an Update of its own.
struct UpdateOnly : tw::Component {
    std::string label;
    void Update() override { g_seen->push_back("update:" + label); }
};

// A above B above... : A, B, C at the top, D under C.
struct Fixture {
    std::vector<std::string> seen;
    tw::Engine engine{true};
    Fixture() {
        g_seen = &seen;
        tw::SceneRegistry::Register("T_FrameHooks", [](tw::Scene& s) {
            for (const char* n : {"A", "B", "C"}) s.Create(n)->Add<Recorder>()->label = n;
            s.root()->Find("C")->AddChild("D")->Add<Recorder>()->label = "D";
        });
        engine.LoadSceneNow("T_FrameHooks");
        engine.Frame(kFrame);  // every Start
        seen.clear();
    }
    ~Fixture() { g_seen = nullptr; }
    tw::GameObject* O(const char* name) { return engine.Find(name); }
    // One frame; what it visited.
    std::vector<std::string> Frame() {
        seen.clear();
        engine.Frame(kFrame);
        return seen;
    }
};

using Lines = std::vector<std::string>;

TEST(FrameHooks, ChangesMadeDuringAFrameTakeEffectFromTheNextOne) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> inAsUpdate;  // runs inside A's Update
        Lines sameFrame, nextFrame;
    };
    const Lines all = {"update:A", "update:B", "update:C", "update:D", "late:A", "late:B", "late:C", "late:D"};
    const Case cases[] = {
        {"nothing changes", [](Fixture&) {}, all, all},
        {"a later object is hidden: skipped at once",
         [](Fixture& f) { f.O("C")->SetActive(false); },
         {"update:A", "update:B", "late:A", "late:B"},
         {"update:A", "update:B", "late:A", "late:B"}},
        {"a later object is destroyed: skipped at once",
         [](Fixture& f) { f.O("B")->Destroy(); },
         {"update:A", "update:C", "update:D", "late:A", "late:C", "late:D"},
         {"update:A", "update:C", "update:D", "late:A", "late:C", "late:D"}},
        {"a component is added: starts and runs from the next frame",
         [](Fixture& f) { f.O("B")->Add<Recorder>()->label = "B2"; },
         all,
         {"start:B2", "update:A", "update:B", "update:B2", "update:C", "update:D", "late:A", "late:B", "late:B2",
          "late:C", "late:D"}},
        {"an object is added below another",
         [](Fixture& f) { f.O("A")->AddChild("E")->Add<Recorder>()->label = "E"; },
         all,
         {"start:E", "update:A", "update:E", "update:B", "update:C", "update:D", "late:A", "late:E", "late:B",
          "late:C", "late:D"}},
        {"an object moves: its new place counts from the next frame",
         [](Fixture& f) { f.O("B")->SetParent(f.O("D")); },
         all,
         {"update:A", "update:C", "update:D", "update:B", "late:A", "late:C", "late:D", "late:B"}},
        {"an object moves under a hidden one",
         [](Fixture& f) {
             f.O("C")->SetActive(false);
             f.O("B")->SetParent(f.O("D"));
         },
         {"update:A", "late:A"},
         {"update:A", "late:A"}},
        {"a hidden object is shown again in the same frame",
         [](Fixture& f) {
             f.O("C")->SetActive(false);
             f.O("C")->SetActive(true);
         },
         all, all},
        {"a child is added under an object that is then hidden",
         [](Fixture& f) {
             f.O("D")->AddChild("F")->Add<Recorder>()->label = "F";
             f.O("D")->SetActive(false);
         },
         {"update:A", "update:B", "update:C", "late:A", "late:B", "late:C"},
         {"update:A", "update:B", "update:C", "late:A", "late:B", "late:C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.O("A")->Get<Recorder>()->onUpdate = [&] { c.inAsUpdate(f); };
        EXPECT_EQ(f.Frame(), c.sameFrame);
        EXPECT_EQ(f.Frame(), c.nextFrame);
    }
}

// A hidden object shown during a frame: a component that already ran skips the rest
// of that frame, then runs as before; one that never ran starts on the next frame.
TEST(FrameHooks, ShownObjectsJoinOnTheNextFrame) {
    Fixture f;
    f.O("C")->SetActive(false);
    EXPECT_EQ(f.Frame(), (Lines{"update:A", "update:B", "late:A", "late:B"}));
    auto* late = f.O("D")->AddChild("G");
    late->SetActive(false);
    late->Add<Recorder>()->label = "G";
    f.O("A")->Get<Recorder>()->onUpdate = [&] {
        f.O("C")->SetActive(true);
        late->SetActive(true);
    };
    EXPECT_EQ(f.Frame(), (Lines{"update:A", "update:B", "late:A", "late:B"}));
    EXPECT_EQ(f.Frame(), (Lines{"start:G", "update:A", "update:B", "update:C", "update:D", "update:G", "late:A",
                                "late:B", "late:C", "late:D", "late:G"}));
}

// Components are visited only for the hooks they have: one with only a Start runs
// it once (when its object is shown and it is enabled), one with only an Update gets
// no LateUpdate, and neither changes what the others see.
TEST(FrameHooks, ComponentsAreVisitedOnlyForTheirOwnHooks) {
    Fixture f;
    auto* hidden = f.O("B")->AddChild("H");
    hidden->SetActive(false);
    auto* once = hidden->Add<StartOnly>();
    once->label = "once";
    auto* off = f.O("A")->Add<StartOnly>();
    off->label = "off";
    off->enabled = false;
    f.O("A")->Add<UpdateOnly>()->label = "upd";
    const Lines plain = {"update:A", "update:upd", "update:B", "update:C", "update:D",
                         "late:A",   "late:B",     "late:C",   "late:D"};
    EXPECT_EQ(f.Frame(), plain);
    hidden->SetActive(true);
    Lines withOnce = plain;
    withOnce.insert(withOnce.begin(), "start:once");
    EXPECT_EQ(f.Frame(), withOnce);
    EXPECT_EQ(f.Frame(), plain);
    off->enabled = true;
    Lines withOff = plain;
    withOff.insert(withOff.begin(), "start:off");
    EXPECT_EQ(f.Frame(), withOff);
    // Moving and hiding objects that hold them brings no second Start.
    hidden->SetParent(f.O("D"));
    hidden->SetActive(false);
    hidden->SetActive(true);
    f.O("A")->SetParent(f.O("C"));
    EXPECT_EQ(f.Frame(), (Lines{"update:B", "update:C", "update:D", "update:A", "update:upd", "late:B", "late:C",
                                "late:D", "late:A"}));
}

// Activity is kept on every object; each change of activity, parent or destruction
// reaches every object below.
TEST(FrameHooks, ActivityInTheHierarchyFollowsEveryChange) {
    Fixture f;
    tw::GameObject* a = f.O("A");
    tw::GameObject* c = f.O("C");
    tw::GameObject* d = f.O("D");
    tw::GameObject* e = d->AddChild("E");
    auto state = [&] {
        return std::map<std::string, bool>{{"C", c->activeInHierarchy()}, {"D", d->activeInHierarchy()},
                                           {"E", e->activeInHierarchy()}, {"A", a->activeInHierarchy()}};
    };
    using State = std::map<std::string, bool>;
    EXPECT_EQ(state(), (State{{"A", true}, {"C", true}, {"D", true}, {"E", true}}));
    c->SetActive(false);
    EXPECT_EQ(state(), (State{{"A", true}, {"C", false}, {"D", false}, {"E", false}}));
    d->SetActive(false);  // hidden itself, under a hidden parent
    c->SetActive(true);
    EXPECT_EQ(state(), (State{{"A", true}, {"C", true}, {"D", false}, {"E", false}}));
    e->SetParent(a);  // out from under the hidden one
    EXPECT_EQ(state(), (State{{"A", true}, {"C", true}, {"D", false}, {"E", true}}));
    a->SetActive(false);
    e->SetParent(d);  // from one hidden parent to another
    EXPECT_EQ(state(), (State{{"A", false}, {"C", true}, {"D", false}, {"E", false}}));
    d->SetActive(true);
    EXPECT_EQ(state(), (State{{"A", false}, {"C", true}, {"D", true}, {"E", true}}));
    c->Destroy();
    EXPECT_EQ(state(), (State{{"A", false}, {"C", false}, {"D", false}, {"E", false}}));
    d->SetActive(false);
    d->SetActive(true);  // a destroyed branch never comes back
    EXPECT_EQ(state(), (State{{"A", false}, {"C", false}, {"D", false}, {"E", false}}));
}

struct Base : tw::Component {};
struct Derived : Base {};
struct Other : tw::Component {};

// A lookup by type finds the first component of that type or derived from it, also
// after components were added since an earlier lookup of the same type.
TEST(FrameHooks, LookupsByTypeFollowAddedComponents) {
    tw::GameObject o("o");
    EXPECT_EQ(o.Get<Base>(), nullptr);
    EXPECT_EQ(o.Get<Derived>(), nullptr);
    auto* other = o.Add<Other>();
    EXPECT_EQ(o.Get<Base>(), nullptr);
    EXPECT_EQ(o.Get<Other>(), other);
    auto* derived = o.Add<Derived>();
    EXPECT_EQ(o.Get<Base>(), derived);
    EXPECT_EQ(o.Get<Derived>(), derived);
    o.Add<Base>();
    EXPECT_EQ(o.Get<Base>(), derived);  // still the first
    EXPECT_EQ(o.Get<tw::Component>(), other);
    EXPECT_EQ(o.Get<Other>(), other);
}

}  // namespace
