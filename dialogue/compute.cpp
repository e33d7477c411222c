#include "dialogue/compute.h"

#include "dialogue/arith.h"
#include "dialogue/class_columns.h"
#include "dialogue/dispersion.h"
#include "dialogue/mode.h"
#include "dialogue/record.h"

namespace groupstat {

namespace {

struct computing {
    dialogue_run& run;
    fault_handling faults;
    dialogue_figures figures;

    // Runs one computation; false after a held fault, which is kept when it is the first.
    template <class Compute>
    bool step(Compute compute)
    {
        if (faults == fault_handling::end_run) {
            compute();
            return true;
        }
        try {
            compute();
            return true;
        } catch (const arith_fault& f) {
            if (figures.first_fault == nullptr)
                figures.first_fault = f.kind;
            return false;
        }
    }

    // Where the square root's domain errors go: nowhere once a held fault has ended what a
    // plain run would have computed.
    console* domain_errors() { return figures.first_fault == nullptr ? &run.con : nullptr; }
};

void compute_columns(computing& c)
{
    sort_data(c.run.data_slot);
    for (int16 i = 0; i < x.nbaze; ++i) {
        compute_xi(i);
        compute_fi(i);
        compute_gi(i);
        // Each si divides by the same n: the first tells for all.
        if (!c.step([i] { compute_si(i); }))
            c.figures.si = false;
    }
}

}  // namespace

dialogue_figures compute_dialogue(dialogue_run& run, fault_handling faults)
{
    computing c{run, faults, {}};
    dialogue_figures& f = c.figures;
    compute_columns(c);
    compute_r();
    f.xbar = c.step(compute_xbar);
    f.d = f.xbar && c.step(compute_d);
    f.s2 = c.step([&c] { compute_s2(c.domain_errors()); });
    f.s = f.s2 && c.step([&c] { compute_s(c.domain_errors()); });
    f.cu = f.s && f.xbar && c.step(compute_cu);
    f.mod = c.step([&f] { f.mode = compute_mod(); });
    return f;
}

}  // namespace groupstat
