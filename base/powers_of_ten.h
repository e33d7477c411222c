// The one table of powers of ten, in each type the program computes with.
#pragma once

#include <cstdint>

namespace groupstat {

// 128-bit integers, which GCC and clang provide as an extension.
__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

// 10^0 to 10^18: every power of ten that 64 bits hold.
inline constexpr std::int64_t powers_of_ten64[] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000};

// 10^0 to 10^22: every power of ten a double holds exactly.
inline constexpr double powers_of_ten_double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^k as a long double: exact up to 10^27, which its 64-bit significand holds.
constexpr long double power_of_ten(int k)
{
    long double p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// 10^k in 128 bits, for k up to 38.
constexpr int128 power_of_ten128(int k)
{
    int128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

}  // namespace groupstat
