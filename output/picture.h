// The picture of the run's table, from either convention, written to --svg's file.
#pragma once

#include <optional>
#include <string>

#include "base/outcome.h"
#include "output/svg_chart.h"
#include "stats/data_table.h"
#include "stats/dialogue_table.h"

namespace groupstat {

// The dialogue's table, its bars from start - 0.5 to end + 0.5, with the mean and the
// modal class where `figures` has them. Classes that overlap or are not in increasing
// order cannot be drawn. The error says why no picture was written.
std::optional<run_error> draw_dialogue_picture(const tesu_type& x, const dialogue_figures& figures,
                                               const std::string& path, const std::string& input_name);

// The same without the figures' flags: neither the mean nor the modal class is marked.
std::optional<run_error> draw_dialogue_picture(const tesu_type& x, const std::string& path,
                                               const std::string& input_name);

// A data table, with its mean, modal class and quartiles. The title names the column
// read: `field_name` when it was named, else field `field` when above 0; and `classes`,
// how the classes were made, when given.
std::optional<run_error> draw_data_picture(const data_table& t, const std::string& path, const std::string& input_name,
                                           const std::string& field_name = "", int field = 0,
                                           const std::string& classes = "");

// The box strip of a data table: the observations' own box plot where their quartiles are
// known, else the grouped quartiles' box, marked as grouped; none where they are undefined.
std::optional<chart_box> box_of(const data_table& t);

// The same pictures as SVG text, for a document that holds them.
outcome<std::string> dialogue_picture_svg(const tesu_type& x, const dialogue_figures& figures,
                                          const std::string& input_name);
outcome<std::string> data_picture_svg(const data_table& t, const std::string& input_name,
                                      const std::string& field_name = "", int field = 0,
                                      const std::string& classes = "");

// Why a data table's classes cannot be drawn, or nothing: boundaries that doubles do not
// keep apart (2^53 and 2^53 + 1 by a width of 1), or classes wider than a double holds.
std::optional<std::string> data_undrawable(const data_table& t);

}  // namespace groupstat
