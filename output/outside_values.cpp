/*
 * Lists the noted values, each after a blank; with four noted out of nine outside, the dots follow
 * the second.
 */
#include "output/outside_values.h"

#include "base/format.h"

namespace groupstat {

std::string outside_values_text(const data_table& t)
{
    const bool more = t.outside > t.outside_noted.size();
    std::string text;
    for (std::size_t k = 0; k < t.outside_noted.size(); ++k) {
        if (more && k == t.outside_noted.size() / 2)
            text += " ...";
        text += ' ' + double_text(t.outside_noted[k]);
    }
    return text;
}

}  // namespace groupstat
