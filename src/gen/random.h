// SPDX-License-Identifier: MIT
// A small pseudo-random generator of our own (xoshiro256**, seeded through
// splitmix64) with its own ways of drawing numbers and shuffling. The
// standard library's engines are portable but its distributions and
// std::shuffle differ between libraries; a puzzle must follow from its seed
// alone, on any machine.
#pragma once

#include <cstddef>
#include <cstdint>

class GenRandom {
public:
    explicit GenRandom(uint64_t seed)
    {
        for (uint64_t& word : s_)
            word = splitMix(seed);
    }

    // The seed of the index-th stream derived from seed: puzzles and attempts
    // each get their own stream, whatever order they are worked in.
    static uint64_t derive(uint64_t seed, uint64_t index)
    {
        uint64_t x = seed ^ (0x9e3779b97f4a7c15ULL * (index + 1));
        splitMix(x);
        return splitMix(x);
    }

    uint64_t next()
    {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // A number in 0 .. bound-1 (bound >= 1), without the bias of a plain
    // remainder: draws that fall in the incomplete last run are redrawn.
    uint32_t below(uint32_t bound)
    {
        const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        uint64_t x;
        do
            x = next();
        while (x >= limit);
        return static_cast<uint32_t>(x % bound);
    }

    // Fisher-Yates, from the back.
    template <typename T>
    void shuffle(T* items, size_t count)
    {
        for (size_t i = count; i > 1; --i) {
            const size_t j = below(static_cast<uint32_t>(i));
            T tmp = items[i - 1];
            items[i - 1] = items[j];
            items[j] = tmp;
        }
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static uint64_t splitMix(uint64_t& x)
    {
        uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    uint64_t s_[4];
};
