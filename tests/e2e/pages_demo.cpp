// Three made-up pages shown with show_pages on the real terminal, for the terminal test of
// paging (terminal_pages.sh) until the program itself makes many tables.
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/pages.h"

using namespace groupstat;

namespace {

const char* const regions[] = {"north", "south", "west"};

void draw_page(console& con, std::size_t i)
{
    clrscr(con);
    cputs(con, "table of " + std::string(regions[i]) + " begins");
    gotoxy(con, 1, 25);
    cputs(con, "table of " + std::string(regions[i]) + " ends");
}

}  // namespace

// usage: pages_demo [FILE]: FILE is written once page 1 is shown, before the keys are read;
// not at all if before_keys comes before the page is drawn.
int main(int argc, char** argv)
{
    console con;
    console_open(con, std::cout, std::cerr, {isatty(0) == 1, isatty(1) == 1, isatty(2) == 1});
    bool drawn = false;
    show_pages(
        con, std::size(regions),
        [&drawn](console& c, std::size_t i) {
            draw_page(c, i);
            drawn = true;
        },
        [](std::size_t i) { return "field=price region=" + std::string(regions[i]); },
        [argc, argv, &drawn] {
            if (argc > 1 && drawn)
                std::ofstream(argv[1]) << "written before the keys\n";
        });
    return output_ok(con) ? 0 : 1;
}
