/*
 * Turns the run's options into the list of files to write, leaving out each option whose file name
 * is empty, and words the refusal for one such file.
 */
#include "job/output_targets.h"

#include "base/shown_text.h"

namespace groupstat {

std::vector<output_target> output_targets(const run_options& options)
{
    std::vector<output_target> targets;
    if (!options.svg_file.empty())
        targets.push_back({"--svg", "the picture", options.svg_file});
    if (!options.html_file.empty())
        targets.push_back({"--html", "the report", options.html_file});
    return targets;
}

std::string cannot_write(const output_target& target)
{
    return "cannot write " + target.what + " to '" + shown_text(target.file) + "'";
}

}  // namespace groupstat
