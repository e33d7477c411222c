#include "entry/run.h"

#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/result_screen.h"
#include "entry/insert.h"
#include "entry/read_number.h"
#include "entry/record.h"
#include "stats/class_columns.h"
#include "stats/dispersion.h"
#include "stats/mode.h"

namespace groupstat {

namespace {

int16 ask(std::istream& in, const std::string& prompt, const std::string& what)
{
    cputs(prompt);
    return read_number(in, prompt, what);
}

void enter_counts(std::istream& in)
{
    x.alldata = ask(in, "Enter number of data : ", "the number of data");
    // The record holds max_baze classes; a larger count is asked again.
    for (;;) {
        x.nbaze = ask(in, "Enter number of baze : ", "the number of baze");
        if (x.nbaze <= max_baze)
            break;
        report(format("%d baze are more than the %d this program holds", x.nbaze, max_baze));
    }
}

void enter_baze(std::istream& in)
{
    for (int16 i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        b.from = ask(in, format("Baze %d) Enter Start : ", i), format("the start of baze %d", i));
        b.to = ask(in, format("Baze %d) Enter End : ", i), format("the end of baze %d", i));
        b.ndata = 0;
        cputs("\n");
    }
}

void enter_data(std::istream& in)
{
    const std::string prompt = format("Enter %d Data : ", x.alldata);
    cputs(prompt);
    x.sum = 0;
    for (int k = 0; k < x.alldata; ++k) {
        int16 data = read_number(in, prompt, format("observation %d of %d", k + 1, x.alldata));
        if (k == 0) {
            x.smallest_data = data;
            x.biggest_data = data;
        } else {
            if (data > x.biggest_data)
                x.biggest_data = data;
            if (data < x.smallest_data)
                x.smallest_data = data;
        }
        insert(data);
        x.sum += data;
    }
}

void compute_columns()
{
    sort_data();
    for (int16 i = 0; i < x.nbaze; ++i) {
        compute_xi(i);
        compute_fi(i);
        compute_gi(i);
        compute_si(i);
    }
}

void compute_summary()
{
    compute_r();
    compute_xbar();
    compute_d();
    compute_s2();
    compute_s();
    compute_cu();
    compute_mod();
}

}  // namespace

int run(std::istream& in, std::ostream& out, std::ostream& err, bool terminal)
{
    reset_record();
    console_open(out, err, terminal);
    try {
        clrscr();
        enter_counts(in);
        enter_baze(in);
        enter_data(in);
        compute_columns();
        compute_summary();
        end_dialogue();
        print_result();
        show_screen();
        getch();
        leave_screen();
    } catch (const run_stopped& stop) {
        return stop.status;
    }
    if (!output_ok()) {
        report("could not write to standard output");
        return 1;
    }
    return 0;
}

}  // namespace groupstat
