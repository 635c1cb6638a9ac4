/*
 * Drives the winner check by finishing seats in a chosen order and compares names, places, match
 * end and coins with tables. FinishSeat puts a seat's four tokens on the final cell and runs
 * CheckWinner, which updates the MatchState and returns a WinnerResult for that finish alone. The
 * order of these calls therefore is the finishing order, and totals over a match are added up by
 * the test. The MatchContext supplies board, mode, names and bet. The naming and reward functions
 * are also tested directly, without playing out a match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/MatchFixtures.h"

using namespace tw::match;
using namespace tw::match::fixtures;

namespace {

// The flags are positional: computer, local, one-on-one, four-player. The one-on-one and
// four-player modes set the computer flag as well, so code that tested that flag first would take
// them for a plain computer match.
constexpr ModeFlags kComputer{true, false, false, false};
constexpr ModeFlags kLocal{false, true, false, false};
constexpr ModeFlags kOneOnOne{true, false, true, false};
constexpr ModeFlags kFourPlayer{true, false, false, true};

// WinnerListNames is read only up to WinnerList.count; entries past that belong to no finisher and
// are cut off before comparing.
std::vector<std::string> Listed(const MatchState& s, const MatchContext& ctx) {
    const auto names = WinnerListNames(s, ctx);
    return std::vector<std::string>(names.begin(), names.begin() + s.WinnerList.count);
}

}  // namespace

TEST(Crowns, SmallCrownsMarkFinishedTokensUntilTheSeatHasWon) {
    // On this board 24 is the final cell, and bit i of a seat's mask stands for token i. Seat 0
    // has tokens 0 and 2 there, giving 0b0101; seat 2 has only token 3 there, giving 0b1000.
    MatchState s = Make(BoardKind::Isto5, 4, 0, 3, {{{24, 3, 24, H}, {24, 24, 24, 24}, {H, H, H, 24}, {H, H, H, H}}});
    // Make places tokens but sets no win flag. With it set, seat 1 gets mask 0 although all four
    // of its tokens are on the final cell.
    s.b_PlayerWin[1] = true;
    EXPECT_EQ(CheckCrown(s), (std::array<uint8_t, 4>{0b0101, 0, 0b1000, 0}));
}

// Local is looked at first, then one-on-one or four-player, and computer last. With no flag set
// there is no name at all, which is an empty optional and not an empty string.
TEST(Names, WinnerListNameByFirstModeFlag) {
    const SeatNames n = Names();
    struct Case {
        ModeFlags mode;
        std::array<const char*, 4> expected;  // nullptr: no name appended
    };
    const Case cases[] = {
        {kLocal, {"Ann", "Bo", "Cy", "Di"}},
        {kOneOnOne, {"Global", "BotOne", "BotTwo", "BotThree"}},
        {kFourPlayer, {"Global", "BotOne", "BotTwo", "BotThree"}},
        {kComputer, {"Stored", "Computer1", "Computer2", "Computer3"}},
        {{false, true, true, false}, {"Ann", "Bo", "Cy", "Di"}},  // local comes first
        {{}, {nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Case& c : cases)
        for (int seat = 0; seat < 4; ++seat) {
            const auto got = WinnerListName(c.mode, n, seat);
            if (c.expected[size_t(seat)] == nullptr)
                EXPECT_FALSE(got.has_value());
            else
                EXPECT_EQ(got.value_or("?"), c.expected[size_t(seat)]) << seat;
        }
}

// The row for the seat that did not finish follows other rules than the winner list. Seat 0 in
// one-on-one is "Stored" here but "Global" in the list, and against the computer seat 2 is
// "Computer1" with two players but "Computer2" with three.
TEST(Names, UnfinishedRowNameDependsOnSeatCount) {
    const SeatNames n = Names();
    struct Case {
        ModeFlags mode;
        int players, seat;
        const char* expected;
    };
    const Case cases[] = {
        {kLocal, 2, 2, "Cy"},
        {kOneOnOne, 2, 0, "Stored"},
        {kOneOnOne, 2, 2, "BotTwo"},
        {kFourPlayer, 4, 0, "Global"},
        {kFourPlayer, 4, 3, "BotThree"},
        {kComputer, 4, 0, "Stored"},
        {kComputer, 2, 0, "Stored"},
        {kComputer, 2, 2, "Computer1"},
        {kComputer, 3, 2, "Computer2"},
        {kComputer, 4, 1, "Computer1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnfinishedRowName(c.mode, n, c.players, c.seat).value_or("?"), c.expected)
            << c.players << " seat " << c.seat;
    EXPECT_FALSE(UnfinishedRowName({}, n, 4, 0).has_value());
}

// A match of n players ends at finish n - 1: one finish for two players, three for four. A
// two-player match uses seats 0 and 2.
TEST(Finishing, MatchEndsWhenAllSeatsButOneHaveFinished) {
    struct Case {
        int players;
        std::vector<int> order;  // seats finishing, the last one ends the match
        std::vector<std::string> listed;
        std::string row3;
    };
    const Case cases[] = {
        {2, {0}, {"Stored"}, "Computer1"},
        {2, {2}, {"Computer2"}, "Stored"},
        {3, {1, 0}, {"Computer1", "Stored"}, "Computer2"},
        {4, {3, 1, 0}, {"Computer3", "Computer1", "Stored"}, "Computer2"},
    };
    const SeatNames names = Names();
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Isto7, c.players, 0, 3);
        MatchContext ctx{&kIsto7Board, kComputer, &names, 0};
        // Declared outside the loop so that the result of the last finish, which carries the end
        // of the match, can be checked afterwards.
        WinnerResult r;
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_FALSE(s.b_GameOver) << c.players;
            r = FinishSeat(s, ctx, c.order[i]);
            EXPECT_TRUE(s.b_PlayerWin[size_t(c.order[i])]);
            // Must stop the test on failure, because the next line reads the first finished seat.
            ASSERT_EQ(r.finishedCount, 1);
            EXPECT_EQ(r.finishedSeats[0], c.order[i]);
            EXPECT_EQ(r.gameOver.ended, i + 1 == c.order.size());
        }
        EXPECT_TRUE(s.b_GameOver);
        EXPECT_EQ(Listed(s, ctx), c.listed);
        // Rows from 0 on hold the finishers in order. The seat left over goes to row 3 whatever
        // the player count, so a two-player match fills rows 0 and 3.
        for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(r.gameOver.rows[i], c.listed[i]);
        EXPECT_EQ(r.gameOver.rows[3], c.row3);
        // Two-player and three-player matches share one label.
        EXPECT_STREQ(r.gameOver.debugLabel, c.players == 4 ? "winnercount4play" : "winnercount3play");
        EXPECT_FALSE(r.gameOver.header.winLoseCalled) << "no header against the computer";
        EXPECT_EQ(r.CoinsAdded(), 0);
        s.b_CanRollDice = true;  // as the move's completion leaves it
        EXPECT_EQ(CheckMatchInvariants(s, kIsto7Board), "");
    }
}

TEST(Finishing, OrderPlacesBadgesAndAnotherFinishLaterDoesNotEndTwice) {
    const SeatNames names = Names();
    MatchState s = Make(BoardKind::Ludo, 4, 0, 3);
    MatchContext ctx{&kLudoBoard, kComputer, &names, 0};
    FinishSeat(s, ctx, 2);
    const WinnerResult second = FinishSeat(s, ctx, 0);
    // Badges are indexed by seat and hold the place counted from 0, with -1 for a seat still
    // playing. Seat 2 finished first and seat 0 second, hence 1 at index 0 and 0 at index 2.
    EXPECT_EQ(second.gameOver.badge, (std::array<int8_t, 4>{1, -1, 0, -1}));
    EXPECT_EQ(second.rewardRan, true);
    const WinnerResult third = FinishSeat(s, ctx, 1);
    EXPECT_TRUE(third.gameOver.ended);
    EXPECT_EQ(third.gameOver.badge, (std::array<int8_t, 4>{1, 2, 0, -1}));
    // The third finish has already ended this match. The fourth seat still joins the list, but the
    // end is not reported again.
    const WinnerResult late = FinishSeat(s, ctx, 3);
    EXPECT_FALSE(late.gameOver.ended);
    EXPECT_EQ(s.WinnerList.count, 4);
    // A seat already counted is not counted again.
    const WinnerResult again = CheckWinner(s, ctx);
    EXPECT_EQ(again.finishedCount, 0);
    EXPECT_EQ(s.WinnerList.count, 4);
    s.b_CanRollDice = true;
    EXPECT_EQ(CheckMatchInvariants(s, kLudoBoard), "");
}

// One finish would end a two-player match in any of the modes above. Here the win flag is set, yet
// without a name nothing enters the winner list and the game goes on.
TEST(Finishing, NoModeFlagMeansNoNameAndNoEnd) {
    const SeatNames names = Names();
    MatchState s = Make(BoardKind::Isto5, 2, 0, 3);
    MatchContext ctx{&kIsto5Board, {}, &names, 0};
    FinishSeat(s, ctx, 2);
    EXPECT_TRUE(s.b_PlayerWin[2]);
    EXPECT_EQ(s.WinnerList.count, 0);
    EXPECT_FALSE(s.b_GameOver);
}

// One-on-one pays twice the bet; in four-player, first place pays three times, second place gives
// the bet back and third pays nothing. The win bonus is a further twice the bet.
TEST(Payout, RewardTables) {
    struct Row {
        int bet, oneOnOne, first, second;
    };
    const Row rows[] = {
        {100, 200, 300, 100},   {250, 500, 750, 250},  {500, 1000, 1500, 500}, {1000, 2000, 3000, 1000},
        {2500, 5000, 7500, 2500}, {300, 600, 900, 300}, {0, 0, 0, 0},           {10000, 20000, 30000, 10000},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(OneOnOneReward(r.bet), r.oneOnOne) << r.bet;
        EXPECT_EQ(FourPlayerReward(r.bet, 0), r.first) << r.bet;
        EXPECT_EQ(FourPlayerReward(r.bet, 1), r.second) << r.bet;
        EXPECT_EQ(FourPlayerReward(r.bet, 2), 0) << r.bet;
        EXPECT_EQ(WinLoseGame(true, r.bet), 2 * r.bet);
        EXPECT_EQ(WinLoseGame(false, r.bet), 0);
    }
}

// Bets outside the table are paid by its multiples, held within the wallet's
// range instead of wrapping.
TEST(Payout, AmountsForHugeOrNegativeBetsStayWithinTheWalletRange) {
    constexpr int kTop = 2147483647;
    struct Row {
        int bet, oneOnOne, first, second, winBonus;
    };
    // Doubling 1073741824 gives 2147483648, one above the top, so it is held at kTop. For
    // 715827883 the double still fits, but three times it is 2147483649 and is held. Negative bets
    // pay 0.
    const Row rows[] = {
        {kTop, kTop, kTop, kTop, kTop},
        {1073741824, kTop, kTop, 1073741824, kTop},
        {715827883, 1431655766, kTop, 715827883, 1431655766},
        {-100, 0, 0, 0, 0},
        {-2147483647 - 1, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bet);
        EXPECT_EQ(OneOnOneReward(r.bet), r.oneOnOne);
        EXPECT_EQ(FourPlayerReward(r.bet, 0), r.first);
        EXPECT_EQ(FourPlayerReward(r.bet, 1), r.second);
        EXPECT_EQ(WinLoseGame(true, r.bet), r.winBonus);
        EXPECT_EQ(WinLoseGame(false, r.bet), 0);
    }
}

// Whole finishing orders in each mode: coins at seat 0's finish, at the end, and the
// header the player sees.
TEST(Payout, WhatAMatchPaysSeatZero) {
    struct Case {
        const char* name;
        ModeFlags mode;
        int players, bet;
        std::vector<int> order;
        int atSeat0Finish;  // -1: seat 0 does not finish
        int total;
        bool headerWin;
        int interstitials;
    };
    const Case cases[] = {
        {"one-on-one won", kOneOnOne, 2, 250, {0}, 1000, 1000, true, 2},
        {"one-on-one lost", kOneOnOne, 2, 250, {2}, -1, 0, false, 1},
        {"four-player first", kFourPlayer, 4, 100, {0, 1, 2}, 300, 500, true, 2},
        {"four-player second", kFourPlayer, 4, 100, {1, 0, 2}, 100, 300, true, 2},
        {"four-player third", kFourPlayer, 4, 100, {1, 2, 0}, 0, 0, false, 2},
        {"four-player not finishing", kFourPlayer, 4, 100, {1, 2, 3}, -1, 0, false, 1},
        {"off-table bet, one-on-one", kOneOnOne, 2, 300, {0}, 1200, 1200, true, 2},
        {"off-table bet, four-player first", kFourPlayer, 4, 40, {0, 3, 1}, 120, 200, true, 2},
        {"against the computer", kComputer, 4, 100, {0, 1, 2}, 0, 0, false, 0},
        {"local", kLocal, 2, 100, {0}, 0, 0, false, 0},
    };
    SeatNames names = Names();
    names.botName = {"BotOne", "BotTwo", "BotThree"};
    for (const Case& c : cases) {
        MatchState s = Make(BoardKind::Ludo, c.players, 0, 3);
        MatchContext ctx{&kLudoBoard, c.mode, &names, c.bet};
        // The -1 stays when seat 0 is not in the order, matching the table's marker.
        int total = 0, atFinish = -1, interstitials = 0;
        WinnerResult last;
        for (int seat : c.order) {
            last = FinishSeat(s, ctx, seat);
            total += last.CoinsAdded();
            if (seat == 0) {
                EXPECT_TRUE(last.rewardRan);
                // Place 4 stands for "not in the list": the reward runs before the seat is added.
                EXPECT_EQ(last.reward.header.place, 4) << "seat 0 is not yet listed during its reward";
                atFinish = last.CoinsAdded();
            }
            // Counts header calls, where a bool adds 0 or 1. A seat 0 finish that also ends the
            // match adds two in one pass, one from the reward and one from the end.
            interstitials += last.rewardRan && last.reward.header.winLoseCalled;
            interstitials += last.gameOver.header.winLoseCalled;
        }
        EXPECT_TRUE(last.gameOver.ended) << c.name;
        EXPECT_EQ(atFinish, c.atSeat0Finish) << c.name;
        EXPECT_EQ(total, c.total) << c.name;
        EXPECT_EQ(last.gameOver.header.win, c.headerWin) << c.name;
        EXPECT_EQ(interstitials, c.interstitials) << c.name;
    }
}

// The header finds the player by name, not by seat, so a bot with the same name can shift the
// place. Seat 1 carries the duplicate name here.
TEST(Payout, HeaderPlaceFollowsTheLastMatchingName) {
    SeatNames names = Names();
    names.botName[0] = names.userName;  // a bot drawn under the player's own name
    MatchState s = Make(BoardKind::Ludo, 4, 0, 3);
    MatchContext ctx{&kLudoBoard, kFourPlayer, &names, 100};
    FinishSeat(s, ctx, 2);
    FinishSeat(s, ctx, 0);
    // The list is BotTwo, Global, so the player is at place 1, counted from 0.
    EXPECT_EQ(CheckAndSetWinnerPanelHeaderStatus(s, ctx).place, 1);
    FinishSeat(s, ctx, 1);
    const HeaderStatus h = CheckAndSetWinnerPanelHeaderStatus(s, ctx);
    // Seat 1 adds a second "Global" at place 2. The later match counts, and place 2 is no longer a
    // win.
    EXPECT_EQ(h.place, 2);
    EXPECT_FALSE(h.win);
}
