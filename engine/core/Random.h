#pragma once

#include <cstdint>

namespace eng {

// The one process-wide random source (xorshift128).
class Random {
  public:
    static void Seed(uint32_t seed);
    // Integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
    // When set, every Seed call uses this value mixed with the given seed, so runs repeat (--seed).
    static void SetFixedSeed(bool enabled, uint32_t seed);

  private:
    static uint32_t Next();
};

}  // namespace eng
