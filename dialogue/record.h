// The one statistics record of a run and the class records it holds.
#pragma once

#include <cstdint>

namespace groupstat {

using int16 = std::int16_t;
using int32 = std::int32_t;

inline constexpr int max_baze = 20;
// A class never holds more distinct values than there are observations, and n fits in 16 bits.
inline constexpr int max_data = 32767;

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

extern tesu_type x;

// Position + 1 of each value in its class's data list, 0 while unseen. A value is filed
// only in the first class that contains it, so one table serves every class.
extern int16 data_slot[65536];

// Observations that lay in no class: how many, and the first few values, for the note
// after the result.
inline constexpr int unfiled_kept = 10;
struct unfiled_type {
    int count;
    int16 first[unfiled_kept];
};
extern unfiled_type unfiled;

// Puts the record and its index back as at process start. Only what the last run filled
// is cleared: a run touches a small part of the 2.6 MB record.
void reset_record();

}  // namespace groupstat
