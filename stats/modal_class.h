// Which class is modal, decided in one place for every convention and every output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/powers_of_ten.h"

namespace groupstat {

// The modal class and the frequencies beside it: d1 = f - before, d2 = f - after.
struct modal_class {
    std::size_t index = 0;
    std::int64_t f = 0;
    std::int64_t before = 0;  // the class before it, 0 for the first
    std::int64_t after = 0;   // the class after it, 0 for the last
    bool by_density = false;  // of classes of unequal widths: chosen by fi / width
};

// The modal class's frequency and its neighbours' (0 beyond the ends, and with no classes).
template <class Count>
modal_class with_neighbours(modal_class m, std::span<const Count> fi)
{
    if (fi.empty())
        return m;
    m.f = static_cast<std::int64_t>(fi[m.index]);
    m.before = m.index == 0 ? 0 : static_cast<std::int64_t>(fi[m.index - 1]);
    m.after = m.index + 1 == fi.size() ? 0 : static_cast<std::int64_t>(fi[m.index + 1]);
    return m;
}

// The first class of the largest frequency: only a strictly greater one takes over, so
// the lowest index wins a tie. With no classes, class 0 of frequency 0.
template <class Count>
modal_class choose_modal_class(std::span<const Count> fi)
{
    modal_class m;
    for (std::size_t i = 1; i < fi.size(); ++i)
        if (fi[m.index] < fi[i])
            m.index = i;
    return with_neighbours(m, fi);
}

// Classes of unequal widths: the first of the largest frequency density fi / width (a
// strictly greater one takes over), compared exactly where 128 bits hold the products.
inline modal_class choose_modal_class_by_density(std::span<const std::uint64_t> fi, std::span<const long double> width)
{
    const auto denser = [&](std::size_t a, std::size_t b) {  // whether b is denser than a
        if (width[a] < 0x1p62L && width[b] < 0x1p62L)
            return static_cast<uint128>(fi[a]) * static_cast<uint128>(width[b]) <
                   static_cast<uint128>(fi[b]) * static_cast<uint128>(width[a]);
        return static_cast<long double>(fi[a]) * width[b] < static_cast<long double>(fi[b]) * width[a];
    };
    modal_class m;
    m.by_density = true;
    for (std::size_t i = 1; i < fi.size(); ++i)
        if (denser(m.index, i))
            m.index = i;
    return with_neighbours(m, fi);
}

}  // namespace groupstat
