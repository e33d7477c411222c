// How a table's classes were made: the prose people read, and the same in fields a script
// reads without parsing it (the JSON's "classes_made").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace groupstat {

struct made_classes {
    // As the options that made them: "--width 5", "9 classes of width 2; 11 asked",
    // "--breaks 0,10,25".
    std::string text{};
    std::size_t count = 0;              // the classes made
    std::string width{};                // their width, exact decimal text; empty where widths differ or past a double
    std::vector<std::string> breaks{};  // as decimal texts, where --breaks made the classes
    std::string unit = "1";             // the unit of measurement: "1", "0.1", ...
    // What was asked: "width", "count", "rule" or "breaks"; the K of --classes K; the
    // rule's name and the K it gave, at most what any output takes.
    std::string how{};
    int asked_count = 0;
    std::string rule{};
    int rule_k = 0;
    bool capped = false;  // the rule gave more classes than the output takes
    // Which end of each class lies on a multiple of the width: "left" (the lower limit, as
    // by default and between breaks) or "right" (the upper, --closed right).
    std::string closed = "left";
};

}  // namespace groupstat
