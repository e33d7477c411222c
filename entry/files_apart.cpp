/*
 * Decides from names and file identities whether a run's inputs and outputs can go together, and
 * answers with the text of the first conflict found, or with nothing. One check compares the
 * inputs with each other; the other holds each target against the inputs, the streams and the
 * earlier targets. Neither opens or changes a file.
 */
#include "entry/files_apart.h"

#include <map>
#include <set>
#include <utility>

#include "base/shown_text.h"
#include "io/output_file.h"

namespace groupstat {

namespace {

std::string input_name(const std::string& file)
{
    return file == "-" ? "standard input" : "'" + shown_text(file) + "'";
}

// Whether `named` is the file an input or a stream is.
bool is(const file_identity& named, const open_file& open) { return open.identity && same_file(named, *open.identity); }

}  // namespace

std::optional<std::string> input_twice(const std::vector<open_file>& inputs)
{
    // Names catch the same argument twice, even for a device or for an input without an identity;
    // device and inode catch one file under two names, such as a and a link b to it.
    std::set<std::string> names;
    std::map<std::pair<dev_t, ino_t>, const open_file*> files;
    for (const open_file& input : inputs) {
        if (!names.insert(input.name).second)
            return input_name(input.name) + " is given twice";
        if (!input.identity || is_character_device(*input.identity))
            continue;
        // Keeps the first input seen for each file, so the message can name both. The pointers
        // stay valid because the list is not changed meanwhile.
        const auto [at, first] = files.try_emplace({input.identity->device, input.identity->inode}, &input);
        if (!first)
            return input_name(at->second->name) + " and " + input_name(input.name) + " are the same file";
    }
    return std::nullopt;
}

std::optional<std::string> target_clash(const std::vector<output_target>& targets, const std::vector<open_file>& inputs,
                                        const std::vector<open_file>& streams)
{
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const output_target& t = targets[k];
        // A target without an identity can be neither an input nor a stream, so it is only
        // compared with the other targets.
        if (const std::optional<file_identity> named = identity_of(t.file)) {
            for (const open_file& input : inputs)
                if (is(*named, input) && !is_character_device(*named))
                    return cannot_write(t) + ": it is the input";
            for (const open_file& stream : streams)
                if (is(*named, stream) && keeps_contents(*named))
                    return cannot_write(t) + ": it is " + stream.name;
        }
        // Looking only at earlier targets tests each pair once and puts the blame on the later
        // one.
        for (std::size_t j = 0; j < k; ++j)
            if (writes_one_file(t.file, targets[j].file))
                return cannot_write(t) + ": it is " + targets[j].what + "'s file";
    }
    return std::nullopt;
}

}  // namespace groupstat
