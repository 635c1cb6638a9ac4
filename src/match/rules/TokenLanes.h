#pragma once
#include <bit>
#include <cstdint>

#include "match/rules/MatchState.h"

// A seat's four tokens as the four bytes of one 32-bit word (token i in byte i), so a
// test of all four is a few word operations instead of four loads and branches: the
// rules and the computer's strategies ask such tests on every roll. The positions are
// stored one up (0 at home .. Winning_Position finished), which keeps every byte below
// 0x80 and leaves each byte's top bit for the tests' answers: a flag word holds 0x80 in
// the byte of each token the test holds for.
namespace tw::match::lanes {

inline constexpr uint32_t kOnes = 0x01010101u;
inline constexpr uint32_t kHigh = 0x80808080u;
inline constexpr uint32_t kLow = 0x7F7F7F7Fu;
static_assert(kMaxPath + 6 < 0x80, "positions and landings fit a byte below its top bit");

constexpr uint32_t Splat(int c) { return uint32_t(c) * kOnes; }

// Flags of the bytes of x equal to c (x's bytes and c in 0..0x7F).
constexpr uint32_t Eq(uint32_t x, int c) { return ~((x ^ Splat(c)) + kLow) & kHigh; }
// Flags of the bytes of x above c (x's bytes and c in 0..0x7F).
constexpr uint32_t Gt(uint32_t x, int c) { return (x + Splat(0x7F - c)) & kHigh; }
// Every byte's flag when `all` holds, none otherwise.
constexpr uint32_t If(bool all) { return (uint32_t(0) - uint32_t(all)) & kHigh; }
// The lowest token whose flag is set, -1 for none.
TW_FLOW_INLINE constexpr int First(uint32_t flags) { return flags ? std::countr_zero(flags) >> 3 : -1; }
// The whole byte of each flagged token.
constexpr uint32_t Bytes(uint32_t flags) { return (flags >> 7) * 0xFFu; }
constexpr bool Has(uint32_t flags, int i) { return flags >> (8 * i + 7) & 1u; }
constexpr int Byte(uint32_t x, int i) { return int(x >> (8 * i) & 0xFFu); }
// The flag byte of token i when `on` holds.
constexpr uint32_t FlagOf(int i, bool on) { return uint32_t(on) << (8 * i + 7); }

// The positions of a seat's tokens, one up.
TW_FLOW_INLINE uint32_t Positions(const MatchState& s, int seat) {
    if (s.seats.movesOnlyByFlow) return s.summary.q[size_t(seat)];
    const auto& tokens = s.TokenList[size_t(seat)];
    uint32_t raw = 0;
    TW_UNROLL
    for (int i = 0; i < kTokensPerSeat; ++i) raw |= uint32_t(uint8_t(tokens[size_t(i)].TokenPositionValue)) << (8 * i);
    // One up in each byte without carries between them: a token at home (0xFF) gives 0.
    return ((raw & kLow) + kOnes) ^ (raw & kHigh);
}

// The seat's tokens' TokenCellNo (each below 0x80).
TW_FLOW_INLINE uint32_t CellNumbers(const MatchState& s, int seat) {
    static_assert(kMaxCells + 6 < 0x80);
    const auto& tokens = s.TokenList[size_t(seat)];
    uint32_t m = 0;
    TW_UNROLL
    for (int i = 0; i < kTokensPerSeat; ++i) m |= uint32_t(tokens[size_t(i)].TokenCellNo) << (8 * i);
    return m;
}

// Flags of the seat's selectable tokens.
TW_FLOW_INLINE uint32_t Selectable(const MatchState& s, int seat) {
    const auto& tokens = s.TokenList[size_t(seat)];
    uint32_t m = 0;
    TW_UNROLL
    for (int i = 0; i < kTokensPerSeat; ++i) m |= FlagOf(i, tokens[size_t(i)].b_Selectable);
    return m;
}

}  // namespace tw::match::lanes
