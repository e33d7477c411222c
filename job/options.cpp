#include "job/options.h"

#include "data/tables/state_words.h"

namespace groupstat {

bool many_tables(const run_options& options)
{
    return options.fields.size() > 1 || !options.groups.empty() || options.count || options.files.size() > 1 ||
           options.partial || options.merge;
}

std::vector<std::string> shaping_words(const run_options& options)
{
    return shaping_words(table_shaping{options.plan, options.reading, options.fields, options.groups, options.count,
                                       options.own_classes});
}

}  // namespace groupstat
