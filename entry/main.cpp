#include <cstdio>
#include <iostream>
#include <new>

#include "entry/program.h"

// Even the streams' buffers are allocated: memory can run out before the program starts.
int main(int argc, char** argv)
try {
    std::ios::sync_with_stdio(false);
    return groupstat::program(argc, argv, std::cout, std::cerr);
} catch (const std::bad_alloc&) {
    (void)std::fputs("groupstat: out of memory\n", stderr);
    return 1;
}
