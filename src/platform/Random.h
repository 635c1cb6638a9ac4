#pragma once
#include <cstdint>

namespace tw {

// Seeded uniform random source (xoshiro256**). Small and fast enough for the
// simulator's inner loop; every draw in the game goes through one instance so a
// seed reproduces a whole run.
class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

    void Seed(uint64_t seed) {
        uint64_t x = seed;
        for (auto& s : state_) {
            x += 0x9E3779B97F4A7C15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }

    uint64_t Next() {
        const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
        // Lemire's multiply-shift; the bias for spans this small is far below 2^-32.
        const uint64_t r = (Next() >> 32) * span >> 32;
        return minInclusive + int(r);
    }

    // Uniform float in [0, 1).
    float Value01() { return float(Next() >> 40) * (1.0f / 16777216.0f); }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t state_[4];
};

}  // namespace tw
