#include "entry/run.h"

#include <algorithm>
#include <ios>
#include <ostream>
#include <string>

#include "dialogue/arith.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "output/result_screen.h"
#include "output/table_export.h"
#include "entry/data_run.h"
#include "output/dialogue_rows.h"
#include "dialogue/insert.h"
#include "dialogue/notes.h"
#include "output/picture.h"
#include "dialogue/read_number.h"
#include "dialogue/record.h"
#include "output/dialogue_sheet.h"
#include "output/rows_screen.h"
#include "output/sheet_text.h"
#include "dialogue/class_columns.h"
#include "dialogue/dialogue_held.h"
#include "dialogue/dispersion.h"
#include "dialogue/mode.h"

namespace groupstat {

namespace {

int16 ask(token_reader& in, const std::string& prompt, const wanted& what)
{
    cputs(prompt);
    return read_number(in, prompt, what);
}

void enter_counts(token_reader& in)
{
    int refusals = 0;
    x.alldata = ask(in, "Enter number of data : ", {"the number of data"});
    // The record holds max_baze classes; a larger count is asked again.
    for (;;) {
        x.nbaze = ask(in, "Enter number of baze : ", {"the number of baze"});
        if (x.nbaze <= max_baze)
            break;
        const bool first = refusals++ == 0;
        if (refuse_number(format("%d baze are more than the %d this program holds", x.nbaze, max_baze)) && first)
            report("an input of observations alone wants --classes K or --width W");
    }
}

void enter_baze(token_reader& in)
{
    for (int16 i = 0; i < x.nbaze; ++i) {
        baze_type& b = x.baze[i];
        b.from = ask(in, format("Baze %d) Enter Start : ", i), {"the start of baze %d", i});
        b.to = ask(in, format("Baze %d) Enter End : ", i), {"the end of baze %d", i});
        b.ndata = 0;
        cputs("\n");
    }
}

void enter_data(token_reader& in)
{
    const std::string prompt = format("Enter %d Data : ", x.alldata);
    cputs(prompt);
    x.sum = 0;
    for (int k = 0; k < x.alldata; ++k)
        take_observation(k, read_number(in, prompt, {"observation %d of %d", k + 1, x.alldata}));
}

void enter_dialogue(token_reader& in)
{
    enter_counts(in);
    enter_baze(in);
    enter_data(in);
    report_skipped_more();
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

void show_result(screen_layout layout)
{
    end_dialogue();
    if (layout == screen_layout::rows)
        print_dialogue_rows();
    else
        print_result();
    show_screen();
    getch();
    leave_screen();
}

// The worked sheet, written whatever figures are undefined; the fault a plain run would
// have ended with is reported after it.
const char* write_sheet(const run_options& options)
{
    const dialogue_defined defined = compute_dialogue_held();
    console_fresh_line();
    end_dialogue();
    write_output(sheet_text(dialogue_sheet(defined, options.input_name), utf8_locale()));
    return defined.first_fault;
}

void export_table(table_format form)
{
    console_fresh_line();
    end_dialogue();
    write_output(table_text(form == table_format::tsv ? '\t' : ','));
}

}  // namespace

int run(const run_options& options, std::istream& input, std::ostream& out, std::ostream& err, terminals tty)
{
    reset_record();
    reset_skipped();
    console_open(out, err, tty);
    token_reader in(input);
    bool input_left = false;  // tokens after the dialogue's last observation
    const char* sheet_fault = nullptr;
    try {
        clrscr();
        if (options.data_mode) {
            const int status = data_run(options, input);
            output_flush();
            return status;
        }
        enter_dialogue(in);
        input_left = !tty.in && tokens_at_hand(in);
        if (options.output == table_format::sheet) {
            sheet_fault = write_sheet(options);
        } else {
            compute_columns();
            compute_summary();
            if (options.output == table_format::screen)
                show_result(options.layout);
            else
                export_table(options.output);
        }
        out.flush();
    } catch (const run_stopped& stop) {
        return stop.status;
    } catch (const std::ios_base::failure& failure) {
        report_skipped_more();
        report("cannot read " + options.input_name + ": " + failure.code().message());
        return 1;
    }
    if (!output_ok()) {
        report("could not write to standard output");
        return 1;
    }
    // At a fault no picture is drawn, as without the sheet.
    const bool drawn = options.svg_file.empty() || sheet_fault != nullptr ||
                       draw_dialogue_picture(options.svg_file, options.input_name);
    note_unfiled();
    if (input_left)
        report("input after the last observation was not read");
    if (options.output == table_format::screen && options.layout != screen_layout::rows) {
        std::vector<std::uint64_t> fi;
        fi.reserve(static_cast<std::size_t>(std::max<int>(x.nbaze, 0)));
        for (int i = 0; i < x.nbaze; ++i)
            fi.push_back(static_cast<std::uint64_t>(x.baze[i].fi));
        note_screen_losses(fi);
    }
    if (sheet_fault != nullptr) {
        report_fault(sheet_fault);
        return 3;
    }
    return drawn ? 0 : 1;
}

}  // namespace groupstat
