#include <cstdio>
#include <iostream>
#include <string_view>
#include <unistd.h>

#include "entry/run.h"

namespace {

const char usage[] =
    "usage: groupstat\n"
    "Asks for the number of data, the number of baze (classes), each baze's start and end,\n"
    "then the data, and shows the frequency table with R, Xbar, Mo, D, S2, S and CU.\n"
    "With standard output not a terminal, the finished screen is printed as 25 lines.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        if (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        std::fprintf(stderr, "groupstat: takes no arguments (try 'groupstat --help')\n");
        return 2;
    }
    std::ios::sync_with_stdio(false);
    return groupstat::run(std::cin, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
}
