/*
 * Interpolates the grouped mode into x.mod from the fi column, which must be filled beforehand,
 * and returns the modal class it used.
 */
#include "dialogue/mode.h"

#include <span>

#include "dialogue/arith.h"
#include "dialogue/record.h"

namespace groupstat {

modal_class compute_mod()
{
    // With no classes, class 0 is modal and its neighbours count 0: both are all-zero.
    const auto classes = static_cast<std::size_t>(std::max<int>(x.nbaze, 0));
    int16 fi[max_baze];
    for (std::size_t i = 0; i < classes; ++i)
        fi[i] = x.baze[i].fi;
    const modal_class m = choose_modal_class(std::span<const int16>(fi, classes));
    const auto modbaze = static_cast<int16>(m.index);
    const auto ghabl = static_cast<int16>(m.before);
    const auto bad = static_cast<int16>(m.after);

    const baze_type& b = x.baze[modbaze];
    int32 d1 = b.fi - ghabl;
    int32 d2 = b.fi - bad;
    int32 l = b.from;
    int32 c = int32{b.to} - b.from + 1;
    // For a class 10 to 19 with fi 8 and neighbours 5 and 3, this gives 3 / 8 * 10 + 10 = 13.75.
    // If d1 + d2 is 0, divide throws and x.mod keeps its earlier value.
    x.mod = static_cast<float>(divide(d1, d1 + d2) * c + l);
    return m;
}

}  // namespace groupstat
