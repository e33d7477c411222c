/*
 * Answers read off the parsed options, which stay unchanged.
 */
#include "job/options.h"

#include "data/tables/state_words.h"

namespace groupstat {

bool many_tables(const run_options& options)
{
    // One field from two FILEs already counts as many.
    return options.fields.size() > 1 || !options.groups.empty() || options.count || options.files.size() > 1 ||
           options.partial || options.merge;
}

std::string input_label(const run_options& options)
{
    // Only a FILE's own name is quoted; a given --name wins even over a FILE.
    if (!options.name.empty() || options.files.empty() || options.files.front() == "-")
        return options.reading.input_name;
    return "'" + options.reading.input_name + "'";
}

std::vector<std::string> shaping_words(const run_options& options)
{
    // Picks the table_shaping overload, so this does not recurse.
    return shaping_words(table_shaping{options.plan, options.reading, options.fields, options.groups, options.count,
                                       options.own_classes});
}

}  // namespace groupstat
