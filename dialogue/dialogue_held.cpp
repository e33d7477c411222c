#include "dialogue/dialogue_held.h"

#include "dialogue/arith.h"
#include "dialogue/record.h"
#include "dialogue/class_columns.h"
#include "dialogue/dispersion.h"
#include "dialogue/mode.h"

namespace groupstat {

namespace {

// Runs one computation; false after a fault, which is kept when it is the first.
template <class Compute>
bool held(dialogue_defined& defined, Compute compute)
{
    try {
        compute();
        return true;
    } catch (const held_fault& f) {
        if (defined.first_fault == nullptr)
            defined.first_fault = f.kind;
        return false;
    }
}

}  // namespace

dialogue_defined compute_dialogue_held()
{
    const held_faults hold;
    dialogue_defined defined;
    sort_data();
    for (int16 i = 0; i < x.nbaze; ++i) {
        compute_xi(i);
        compute_fi(i);
        compute_gi(i);
        // Each si divides by the same n: the first tells for all.
        if (!held(defined, [i] { compute_si(i); }))
            defined.si = false;
    }
    compute_r();
    defined.xbar = held(defined, compute_xbar);
    defined.d = defined.xbar && held(defined, compute_d);
    defined.s2 = held(defined, compute_s2);
    defined.s = defined.s2 && held(defined, compute_s);
    defined.cu = defined.s && defined.xbar && held(defined, compute_cu);
    defined.mod = held(defined, compute_mod);
    return defined;
}

}  // namespace groupstat
