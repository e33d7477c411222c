#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <new>
#include <sys/resource.h>

#include "entry/program.h"

namespace {

// Under a limit on the address space (ulimit -v) each reading helper's own malloc arena
// would reserve 64 MB of it, whatever it holds: there every thread allocates from the one
// arena, so that the limit meets what a run holds, as it does with one thread.
void one_arena_under_a_limit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        (void)mallopt(M_ARENA_MAX, 1);
}

}  // namespace

// Even the streams' buffers are allocated: memory can run out before the program starts.
int main(int argc, char** argv)
try {
    one_arena_under_a_limit();
    std::ios::sync_with_stdio(false);
    return groupstat::program(argc, argv, std::cout, std::cerr);
} catch (const std::bad_alloc&) {
    (void)std::fputs("groupstat: out of memory\n", stderr);
    return 1;
}
