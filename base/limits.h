// Every limit a user can meet, named once, each with why it is what it is. Any room may
// include this header; the number is never written again where the limit is met.
#pragma once

#include <cstddef>
#include <cstdint>

namespace groupstat::limits {

// The screen of the classic console, which every terminal must offer.
inline constexpr int screen_cols = 80;
inline constexpr int screen_rows = 25;

// A figure on the data modes' screens and pictures of more significant digits than this
// is shown with read_shown_digits: past eight digits a reader counts them rather than
// reads them, and seven keep a figure within 0.00005% of its value.
inline constexpr int read_digits = 8;
inline constexpr int read_shown_digits = 7;

// The dialogue's record holds this many classes (the classic program's 20).
inline constexpr int dialogue_classes = 20;
// A class never holds more distinct values than there are observations, and the
// dialogue's n is a 16-bit number.
inline constexpr int dialogue_values = 32767;

// Classes the data modes make at most: beyond this a table is no longer read by a person,
// and the export of a thousand classes is still small.
inline constexpr int data_classes = 1000;
// The rows screen has a row for each class in 25 lines, with the heading and summary.
inline constexpr int rows_classes = 20;
// The data modes' columns screen and the class rules on a screen: what fits 25 rows.
inline constexpr int screen_classes = 20;
// The columns screen lists an observation per row in rows 2 to 20.
inline constexpr int listed_rows = 19;
// Columns of ten on an 80-column screen, with the labels in the first.
inline constexpr int screen_columns_classes = 8;
// Of each class, the largest values kept for the screen's list.
inline constexpr int listed_values = 20;
inline constexpr std::size_t picture_panels = 24;  // a picture's panels: six rows of four, still read at a glance

// Messages for skipped or refused input: one each up to this many, then one count, so a
// file of garbage cannot flood the terminal.
inline constexpr int skip_messages = 20;
// Groups a helper's block of records may make: past it a block is read by one reader, and
// so is the rest of the input, as so many groups gain nothing from helpers but memory.
inline constexpr std::size_t block_groups = 1024;
// Tables of a run of many whose notes are written, then one count of the others.
inline constexpr std::size_t noted_tables = 20;
// Values of a kind kept to be named in a note (outside the breaks, in no class).
inline constexpr std::size_t noted_values = 10;
// A token or field shown in a message is cut to this many characters.
inline constexpr std::size_t shown_token = 40;
// Of a FILE's first line, the bytes kept to tell, should no line hold a field, which
// delimiter the lines seem to use: far more than a line's first fields take.
inline constexpr std::size_t sampled_line = 4096;

// --digits at most: 17 significant digits give back every double.
inline constexpr int export_digits = 17;

// The field number --field takes at most: far beyond any real file's columns.
inline constexpr int field_number = 1000000;
// The fields --field and --group-by may name in all: each value field is a table of its
// own in every group, so far more would only run the memory out.
inline constexpr std::size_t named_fields = 10000;
// The observations a table may count with --count's weights: n, every fi and gi stay
// exact in 64 bits with room to spare.
inline constexpr std::uint64_t weighted_total = std::uint64_t{1} << 62;

// The input is read this much at a time: large reads, within the cache.
inline constexpr std::size_t read_block = std::size_t{1} << 20;
// Of a record read as fields, the most bytes held: the fields read must end within them.
inline constexpr std::size_t held_line = std::size_t{1} << 23;
// What a helper thread counts at a time, and what one line hand-out gives at most.
inline constexpr std::size_t parallel_block = std::size_t{256} * 1024;
// What a helper reads of a regular file at a time once the reading is split by keys: each
// block's records are held until every part has gathered them, about 4 bytes of them a
// byte of the block.
inline constexpr std::size_t split_block = std::size_t{64} * 1024;
// What a helper reads of a regular file at a time, straight from the file; threads + 1 of
// them are held. On 15 cores 1, 2 and 4 MB read within noise of each other (16 MB and
// 256 KB slower), and 2 MB keeps a run within about 40 MB.
inline constexpr std::size_t file_block = std::size_t{2} << 20;
// Helper threads at most: a regular file read by blocks went faster up to the 15 cores
// measured; past that the reading thread's merges may come to hold the helpers back.
inline constexpr unsigned reading_threads = 16;
// GROUPSTAT_THREADS may ask for up to this many, to try more than the default.
inline constexpr long threads_asked = 64;

}  // namespace groupstat::limits
