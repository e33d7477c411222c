/*
 * Runs take_in_order on strings, lending each to `out` as a view that `out` must not keep.
 */
#include "output/ordered_pieces.h"

namespace groupstat {

void write_in_order(std::size_t count, unsigned threads, const std::function<std::string(std::size_t)>& piece,
                    const std::function<void(std::string_view)>& out)
{
    take_in_order<std::string>(count, threads, piece, [&out](std::string& text) { out(text); });
}

}  // namespace groupstat
