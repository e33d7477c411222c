// The dialogue's frequency table: the one statistics record of a run and the class records
// it holds, and what its figures leave undefined. The dialogue fills it; outputs read it.
#pragma once

#include <cstdint>

#include "base/limits.h"
#include "stats/modal_class.h"

namespace groupstat {

using int16 = std::int16_t;
using int32 = std::int32_t;

inline constexpr int max_baze = limits::dialogue_classes;
inline constexpr int max_data = limits::dialogue_values;

struct baze_type {
    int16 data[max_data];  // distinct values filed here, in order of first appearance until sorted
    int16 freq[max_data];  // freq[j]: how many times data[j] was entered
    int16 ndata;
    int16 from;  // inclusive
    int16 to;    // inclusive
    int16 xi;
    int16 fi;
    int16 gi;
    float si;
};

struct tesu_type {
    baze_type baze[max_baze];
    int16 nbaze;
    int16 alldata;
    int16 smallest_data;
    int16 biggest_data;
    int32 sum;  // 32 bits: 32767 observations of 32767 still fit
    int32 r;    // 32 bits: the range of 16-bit values reaches 65535
    float xbar;
    float mod;
    float d;
    float s2;
    float s;
    float cu;
};

// Which of the dialogue's figures have a value, and the fault a plain run ends with.
struct dialogue_figures {
    bool si = true, xbar = true, d = true, s2 = true, s = true, cu = true, mod = true;
    const char* first_fault = nullptr;  // the fault report's kind; null when none
    modal_class mode;                   // the class Mo is placed in
};

// Observations that lay in no class: how many, and the first few values, for the note
// after the result.
struct unfiled_type {
    int count = 0;
    int16 first[limits::noted_values] = {};
};

}  // namespace groupstat
