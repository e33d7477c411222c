#include "dialogue/insert.h"

#include "console/console.h"

namespace groupstat {

void insert(dialogue_run& run, int16 data)
{
    for (int i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        if (data < b.from || data > b.to)
            continue;
        value_slots& slots = run.data_slot;
        if (seen_before(slots, data)) {
            ++b.freq[place_of(slots, data) - 1];
            return;
        }
        b.data[b.ndata] = data;
        b.freq[b.ndata] = 1;
        ++b.ndata;
        if (!slots.place.empty())
            place_of(slots, data) = b.ndata;
        return;
    }
    unfiled_type& unfiled = run.unfiled;
    if (unfiled.count < static_cast<int>(limits::noted_values))
        unfiled.first[unfiled.count] = data;
    ++unfiled.count;
    // After observations ended by Ctrl-D mid-line, the message still starts a line.
    console_fresh_line(run.con);
    cprintf(run.con, "No Baze Found for %d\n", data);
}

// Marked hot, so it is laid with the other code every run executes: a run maps the
// program's code 64 KB at a time, and a lone function far off costs a whole 64 KB.
[[gnu::hot]] void take_observation(dialogue_run& run, int k, int16 data)
{
    if (k == 0) {
        x.smallest_data = data;
        x.biggest_data = data;
    } else {
        if (data > x.biggest_data)
            x.biggest_data = data;
        if (data < x.smallest_data)
            x.smallest_data = data;
    }
    insert(run, data);
    x.sum += data;
}

}  // namespace groupstat
