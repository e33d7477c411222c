/*
 * Holds two global objects, which reset_record zeroes together, byte by byte.
 */
#include "entry/record.h"

#include <cstring>

namespace groupstat {

tesu_type x;
int16 data_slot[65536];

void reset_record()
{
    std::memset(&x, 0, sizeof x);
    std::memset(data_slot, 0, sizeof data_slot);
}

}  // namespace groupstat
