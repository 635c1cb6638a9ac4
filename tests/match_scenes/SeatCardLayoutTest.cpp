// In the global modes the square boards show each seat's card (picture, name,
// timer) under its home: the card covers neither a home pad nor a cell of the
// board, stays inside the drawn frame, and follows the camera on every screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match/BoardArt.h"
#include "support/HeadlessSession.h"

namespace {

using nlohmann::json;

// Starts a match on a given screen size, asks the running session for its camera and object
// positions, and checks the seat cards as plain rectangles. Homes and cells are reported in world
// units and cards in canvas units, so the camera answer is first turned into a factor that brings
// both into canvas units. Both spaces have their origin in the centre with y growing upwards,
// which is why a card below its home has the smaller y. The pads and cards are collected first,
// then tested against each other and against the cell centres.
struct Case {
    const char* board;
    const char* mode;
    int players, width, height;
};

struct Rect {
    double x0, y0, x1, y1;
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

constexpr const char* kHome[4] = {"BlueHome", "RedHome", "GreenHome", "YellowHome"};

class SeatCardLayout : public testing::TestWithParam<Case> {};

TEST_P(SeatCardLayout, CardsHangUnderTheirHomesAndCoverNothing) {
    const Case c = GetParam();
    testing_support::HeadlessSession s("", 7, c.width, c.height);
    s.Step(0.2);
    s.Send({{"cmd", "start_match"}, {"board", c.board}, {"players", c.players}, {"mode", c.mode}});
    s.Step(14);  // past the match-search screen
    const json cam = s.Send({{"cmd", "camera"}});
    const double size = cam["size"].get<double>();
    const double rectW = cam["rect"][2].get<double>(), rectH = cam["rect"][3].get<double>();
    // World units to canvas units (both centred; the canvas fits 1080x1920 into the screen).
    const double k = (rectH * c.height / (2 * size)) / std::min(c.width / 1080.0, c.height / 1920.0);
    // Half the drawn frame in canvas units. On 768x1024 the canvas scale is min(0.711, 0.533) =
    // 0.533, so a frame of full width reaches 720 units to each side; on 1080x1920 it reaches 540.
    const double frameHalfW = rectW * c.width / 2 / std::min(c.width / 1080.0, c.height / 1920.0);
    auto at = [&](const std::string& name) {
        const json o = s.Send({{"cmd", "find"}, {"name", name}});
        EXPECT_TRUE(o.value("ok", false)) << name;
        // The lambda's return type is deduced as a plain value, so the caller gets a copy that
        // outlives the local answer.
        return o["object"];
    };
    const double pad = boardart::kIstoHomePadSize * k * 0.5;

    std::vector<Rect> cards, pads;
    auto padOf = [&](int seat) {
        const json home = at(kHome[seat]);
        const double hx = home["position"][0].get<double>() * k, hy = home["position"][1].get<double>() * k;
        return Rect{hx - pad, hy - pad, hx + pad, hy + pad};
    };
    // Pads are taken for all four seats even with two players, because a card must not cover the
    // pad of an empty seat either.
    for (int seat = 0; seat < 4; ++seat) pads.push_back(padOf(seat));
    std::vector<int> seats = c.players == 2 ? std::vector<int>{0, 2} : std::vector<int>{0, 1, 2, 3};
    for (int seat : seats) {
        const json card = at("PlayerPanel" + std::to_string(seat));
        ASSERT_TRUE(card["active"].get<bool>()) << "seat " << seat;
        const double cx = card["position"][0].get<double>(), cy = card["position"][1].get<double>();
        // A card is 300 by 100 canvas units around its position, which needs no factor k, unlike
        // the homes and cells.
        cards.push_back({cx - 150, cy - 50, cx + 150, cy + 50});
        const Rect own = pads[size_t(seat)];
        SCOPED_TRACE("seat " + std::to_string(seat));
        EXPECT_NEAR(cx, (own.x0 + own.x1) / 2, 1.0) << "the card stands under its own home";
        EXPECT_LE(cards.back().y1, own.y0 + 1.0) << "the card starts below the pad";
        EXPECT_GE(cards.back().x0, -frameHalfW) << "inside the frame";
        EXPECT_LE(cards.back().x1, frameHalfW) << "inside the frame";
    }
    for (size_t i = 0; i < cards.size(); ++i) {
        // Stricter than the check above, which allows one unit of slack: a card reaching 0.5 into
        // its own pad passes there and fails here.
        for (size_t j = 0; j < pads.size(); ++j) EXPECT_FALSE(cards[i].Overlaps(pads[j])) << "card " << i << " on pad " << j;
        for (size_t j = i + 1; j < cards.size(); ++j) EXPECT_FALSE(cards[i].Overlaps(cards[j])) << i << " and " << j;
    }
    const int cellCount = std::string(c.board) == "isto5" ? 25 : 49;
    for (int id = 1; id <= cellCount; ++id) {
        const json cell = at("Cell" + std::to_string(id));
        const double x = cell["position"][0].get<double>() * k, y = cell["position"][1].get<double>() * k;
        for (const Rect& r : cards) EXPECT_FALSE(r.Contains(x, y)) << "a card covers cell " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SeatCardLayout,
                         testing::Values(Case{"isto5", "fourplayer", 4, 1080, 1920}, Case{"isto7", "fourplayer", 4, 1080, 1920},
                                         Case{"isto7", "oneonone", 2, 1080, 1920}, Case{"isto5", "oneonone", 2, 768, 1024},
                                         Case{"isto7", "fourplayer", 4, 1080, 2160}, Case{"isto5", "fourplayer", 4, 540, 972}),
                         [](const testing::TestParamInfo<Case>& i) {
                             // Gives names such as isto5_oneonone_768x1024. Names within a suite
                             // must be unique, so a new row that differs only in its player count
                             // would need that count added here.
                             return std::string(i.param.board) + "_" + i.param.mode + "_" + std::to_string(i.param.width) +
                                    "x" + std::to_string(i.param.height);
                         });

}  // namespace
