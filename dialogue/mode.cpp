#include "dialogue/mode.h"

#include "dialogue/arith.h"
#include "dialogue/record.h"

namespace groupstat {

void compute_mod()
{
    // Only a strictly greater frequency takes over, so the lowest index wins a tie.
    int16 modbaze = 0;
    for (int16 i = 1; i < x.nbaze; ++i)
        if (x.baze[modbaze].fi < x.baze[i].fi)
            modbaze = i;

    // With no classes, class 1 is read as the neighbour: it is all-zero, like class 0.
    int16 ghabl = modbaze == 0 ? 0 : x.baze[modbaze - 1].fi;
    int16 bad = modbaze == x.nbaze - 1 ? 0 : x.baze[modbaze + 1].fi;

    const baze_type& m = x.baze[modbaze];
    int32 d1 = m.fi - ghabl;
    int32 d2 = m.fi - bad;
    int32 l = m.from;
    int32 c = int32{m.to} - m.from + 1;
    x.mod = static_cast<float>(divide(d1, d1 + d2) * c + l);
}

}  // namespace groupstat
