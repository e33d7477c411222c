// The JSON document of the data modes' tables: its layout and names, the keys escaped and
// made valid UTF-8, null for figures JSON has no number for, and that a parser reads it.
#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "output/data_json.h"

using namespace groupstat;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Two classes of 10-14 and 15-19 with 3 and 9 observations; no mode, an infinite cu.
data_table two_classes()
{
    data_table t;
    // The initialisers go by position: after two zeros come the class's count, the running count,
    // from, to, lower, upper, the midpoint and the share. The share is the count over n, 3 / 12 =
    // 0.25 and 9 / 12 = 0.75, so a change to one count means changing the running count, n and
    // both shares.
    t.classes = {{0, 0, 3, 3, 10, 14, 9.5, 14.5, 12, 0.25, {}}, {0, 0, 9, 12, 15, 19, 14.5, 19.5, 17, 0.75, {}}};
    t.n = 12;
    t.sum = 190;
    t.smallest = 10;
    t.biggest = 19;
    t.r = 10;
    // 190 / 12 has no finite decimal form, so the layout test can ask for 15.833333333333334, the
    // digits that give this double back.
    t.xbar = 190.0 / 12;
    t.mod = nan;
    t.median = 16;
    t.q1 = 14.5;
    t.q3 = 18;
    t.d = 2;
    t.s2 = 5.25;
    t.s = 2.5;
    // Infinite here while raw.cu is 0.25, so the layout test expects null for one and a number for
    // the other.
    t.cu = inf;
    t.xg = 15.75;
    t.raw.known = true;
    t.raw.median = 16;
    t.raw.q1 = 14.5;
    // Kept different from t.q3, as raw.d and raw.s2 are from t.d and t.s2, so that a raw figure
    // written from the grouped one would change the text.
    t.raw.q3 = 17.25;
    t.raw.d = 2.25;
    t.raw.s2 = 6;
    t.raw.s = 2.5;
    t.raw.cu = 0.25;
    // missing and bad get different nonzero counts, so swapping them would show; outside keeps its
    // default and is expected as 0.
    t.missing = 1;
    t.bad = 2;
    return t;
}

// The two classes as --width 5 makes them.
made_classes by_width() { return {.text = "--width 5", .count = 2, .width = "5", .unit = "1", .how = "width"}; }

// Names and keys pair by position, the first name with the first key, so both lists need the same
// length. They are taken by value because the parameterised tests pass lists from constant cases.
table_set one_table(std::vector<std::string> key_names, std::vector<std::string> keys)
{
    table_set s;
    s.key_names = std::move(key_names);
    s.tables.push_back({std::move(keys), two_classes(), by_width(), 0});
    return s;
}

TEST(TablesJson, OneLinePerClassAndTheFiguresOnTheTablesLast)
{
    // The whole text is compared, so the order of the names and the places of the line breaks
    // count too. The width, held as the text "5", comes out as a bare number, and the asked count
    // is null although two classes were made, because a width was asked for.
    EXPECT_EQ(
        tables_json(one_table({"field"}, {"price"})),
        "{\"tables\":[\n"
        "{\"keys\":{\"field\":\"price\"},\"classes_made\":{\"count\":2,\"width\":5,\"breaks\":null,\"unit\":1,\"closed\":\"left\","
        "\"asked\":{\"how\":\"width\",\"count\":null,\"rule\":null,\"rule_k\":null},\"capped\":false,"
        "\"text\":\"--width 5\"},\"classes\":[\n"
        "{\"baze\":0,\"from\":10,\"to\":14,\"lower\":9.5,\"upper\":14.5,\"xi\":12,\"fi\":3,\"gi\":3,\"si\":0.25},\n"
        "{\"baze\":1,\"from\":15,\"to\":19,\"lower\":14.5,\"upper\":19.5,\"xi\":17,\"fi\":9,\"gi\":12,\"si\":0.75}],\n"
        "\"figures\":{\"n\":12,\"sum\":190,\"smallest\":10,\"biggest\":19,\"r\":10,\"xbar\":15.833333333333334,"
        "\"mod\":null,\"median\":16,\"q1\":14.5,\"q3\":18,\"d\":2,\"s2\":5.25,\"s\":2.5,\"cu\":null,"
        "\"xg\":15.75,\"raw_median\":16,\"raw_q1\":14.5,\"raw_q3\":17.25,\"raw_d\":2.25,\"raw_s2\":6,"
        "\"raw_s\":2.5,\"raw_cu\":0.25},"
        "\"missing\":1,\"bad\":2,\"outside\":0}\n"
        "]}\n");
}

TEST(TablesJson, TablesSplitByACommaAndNoneIsAnEmptyArray)
{
    table_set s = one_table({"file"}, {"a.txt"});
    // The second table is a default one without classes or figures, which shows the class array
    // opening and closing with nothing between.
    s.tables.push_back({{"b.txt"}, data_table{}, {.text = "1 class of width 1; 1 asked", .how = "count"}, 0});
    const std::string text = tables_json(s);
    // The text sought runs from the end of the first table into the keys of the second, so it pins
    // both the comma and the line break between them.
    EXPECT_NE(text.find("\"outside\":0},\n{\"keys\":{\"file\":\"b.txt\"},"), std::string::npos) << text;
    EXPECT_NE(text.find("\"classes\":[\n],\n\"figures\":{\"n\":0,"), std::string::npos) << text;
    EXPECT_EQ(tables_json(table_set{}), "{\"tables\":[\n]}\n");
}

struct keys_case {
    const char* name;
    std::vector<std::string> key_names;
    std::vector<std::string> keys;
    std::string expected;  // the value of "keys"
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it, a
// failure would show the struct as raw bytes.
void PrintTo(const keys_case& c, std::ostream* os) { *os << c.name; }

class KeysJson : public testing::TestWithParam<keys_case> {};

TEST_P(KeysJson, MapsEachKeyColumnToItsKeyEscaped)
{
    const keys_case& c = GetParam();
    const std::string text = tables_json(one_table(c.key_names, c.keys));
    // The text sought starts at the "keys" name and ends at the next member's name, so an extra
    // key or a stray character after the object fails the test.
    EXPECT_NE(text.find("{\"keys\":" + c.expected + ",\"classes_made\":"), std::string::npos) << text;
}

// The character that stands for a byte that is not UTF-8: U+10FE00 + the byte.
std::string byte_character(unsigned char byte)
{
    // Code points this high take four bytes in UTF-8: three bits of the code, then three groups of
    // six. Byte 0xFF gives U+10FEFF, written F4 8F BB BF.
    const char32_t code = 0x10FE00 + byte;
    return {static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
}

// A malformed sequence is replaced byte by byte, not as a whole: E2 82 before "z" gives two
// characters and the "z" stays. The name generator passed last has to give unique names of
// letters, digits and underscores, since GoogleTest accepts no spaces in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysJson,
    testing::Values(
        keys_case{"in order", {"field", "region"}, {"price", "north"}, R"({"field":"price","region":"north"})"},
        keys_case{"one table has none", {}, {}, "{}"},
        keys_case{"quote and backslash", {"field"}, {R"(say "a\b")"}, R"({"field":"say \"a\\b\""})"},
        keys_case{"control characters", {"field"}, {"a\nb\tc\rd\x1f\x01"}, R"({"field":"a\nb\tc\rd\u001f\u0001"})"},
        keys_case{"a name escaped too", {"re\"gion"}, {"x"}, R"({"re\"gion":"x"})"},
        keys_case{"valid UTF-8 kept",
                  {"field"},
                  {"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80"},
                  "{\"field\":\"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80\"}"},
        keys_case{"invalid byte", {"field"}, {"a\xFFz"}, "{\"field\":\"a" + byte_character(0xFF) + "z\"}"},
        keys_case{"another invalid byte", {"field"}, {"a\xFEz"}, "{\"field\":\"a" + byte_character(0xFE) + "z\"}"},
        keys_case{"U+FFFD itself kept", {"field"}, {"a\xEF\xBF\xBDz"}, "{\"field\":\"a\xEF\xBF\xBDz\"}"},
        keys_case{"cut short at the end",
                  {"field"},
                  {"a\xE2\x82"},
                  "{\"field\":\"a" + byte_character(0xE2) + byte_character(0x82) + "\"}"},
        keys_case{"cut short by ASCII",
                  {"field"},
                  {"\xE2\x82z"},
                  "{\"field\":\"" + byte_character(0xE2) + byte_character(0x82) + "z\"}"},
        keys_case{
            "overlong", {"field"}, {"\xC0\xAF"}, "{\"field\":\"" + byte_character(0xC0) + byte_character(0xAF) + "\"}"},
        keys_case{"surrogate",
                  {"field"},
                  {"\xED\xA0\x80"},
                  "{\"field\":\"" + byte_character(0xED) + byte_character(0xA0) + byte_character(0x80) + "\"}"},
        keys_case{"past U+10FFFF",
                  {"field"},
                  {"\xF4\x90\x80\x80"},
                  "{\"field\":\"" + byte_character(0xF4) + byte_character(0x90) + byte_character(0x80) +
                      byte_character(0x80) + "\"}"},
        // A character of the range that stands for bytes, held by the key itself, is written
        // byte by byte, so it cannot be taken for the byte it would stand for.
        keys_case{"first of the byte range",
                  {"field"},
                  {"\xF4\x8F\xBA\x80"},
                  "{\"field\":\"" + byte_character(0xF4) + byte_character(0x8F) + byte_character(0xBA) +
                      byte_character(0x80) + "\"}"},
        keys_case{"last of the byte range",
                  {"field"},
                  {"\xF4\x8F\xBB\xBF"},
                  "{\"field\":\"" + byte_character(0xF4) + byte_character(0x8F) + byte_character(0xBB) +
                      byte_character(0xBF) + "\"}"},
        keys_case{"just outside the byte range", {"field"}, {"\xF4\x8F\xBC\x80"}, "{\"field\":\"\xF4\x8F\xBC\x80\"}"},
        keys_case{"U+10FFFF kept", {"field"}, {"\xF4\x8F\xBF\xBF"}, "{\"field\":\"\xF4\x8F\xBF\xBF\"}"}),
    case_name{});

struct real_case {
    const char* name;
    double value;
    const char* expected;
};

void PrintTo(const real_case& c, std::ostream* os) { *os << c.name; }

class RealJson : public testing::TestWithParam<real_case> {};

TEST_P(RealJson, IsAJsonNumberOrNull)
{
    const real_case& c = GetParam();
    table_set s = one_table({}, {});
    // Only r changes; the names around it in the text sought bound the number on both sides, so 12
    // cannot pass for 12.5.
    s.tables[0].table.r = c.value;
    const std::string text = tables_json(s);
    EXPECT_NE(text.find(std::string(",\"r\":") + c.expected + ",\"xbar\":"), std::string::npos) << text;
}

// Both signs of NaN and infinity give null, and negative zero loses its sign. 0.0005 stays in
// plain digits though 5e-04 is shorter, so length alone does not choose the form. JSON allows the
// plus sign and the leading zero in an exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealJson,
    testing::Values(real_case{"not a number", nan, "null"}, real_case{"negative not a number", -nan, "null"},
                    real_case{"infinite", inf, "null"}, real_case{"negative infinite", -inf, "null"},
                    real_case{"negative zero", -0.0, "0"}, real_case{"whole", 12, "12"},
                    real_case{"small in plain digits", 0.0005, "0.0005"},
                    real_case{"large with an exponent", 1e20, "1e+20"},
                    real_case{"tiny with an exponent", -1.5e-8, "-1.5e-08"}, real_case{"the least", 5e-324, "5e-324"}),
    case_name{});

struct made_case {
    const char* name;
    made_classes made;
    std::string expected;  // the value of "classes_made"
};

void PrintTo(const made_case& c, std::ostream* os) { *os << c.name; }

class ClassesMadeJson : public testing::TestWithParam<made_case> {};

TEST_P(ClassesMadeJson, GivesEachFieldANumberOrNull)
{
    const made_case& c = GetParam();
    table_set s = one_table({}, {});
    // The table keeps its two classes whatever the case says, so an expected count of 9 or 501
    // must come from classes_made and not from counting the classes.
    s.tables[0].classes_made = c.made;
    const std::string text = tables_json(s);
    EXPECT_NE(text.find("\"classes_made\":" + c.expected + ",\"classes\":[\n"), std::string::npos) << text;
}

// The count made and the count asked stay apart, 9 against 11 in the first case. Width, unit and
// breaks are held as text but expected without quotes, and what a case leaves unset is expected as
// null, or false for capped. Every case expects "left" for closed, which none of them sets.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassesMadeJson,
    testing::Values(
        made_case{
            "a count asked",
            {.text = "9 classes of width 2; 11 asked",
             .count = 9,
             .width = "2",
             .unit = "1",
             .how = "count",
             .asked_count = 11},
            R"({"count":9,"width":2,"breaks":null,"unit":1,"closed":"left","asked":{"how":"count","count":11,"rule":null,)"
            R"("rule_k":null},"capped":false,"text":"9 classes of width 2; 11 asked"})"},
        made_case{
            "a rule capped",
            {.text = "501 classes of width 0.002; fd asked 1000",
             .count = 501,
             .width = "0.002",
             .unit = "0.001",
             .how = "rule",
             .rule = "fd",
             .rule_k = 1000,
             .capped = true},
            R"({"count":501,"width":0.002,"breaks":null,"unit":0.001,"closed":"left","asked":{"how":"rule","count":null,)"
            R"("rule":"fd","rule_k":1000},"capped":true,"text":"501 classes of width 0.002; fd asked 1000"})"},
        made_case{
            "breaks of unequal widths",
            {.text = "--breaks -1.5,10,25", .count = 2, .breaks = {"-1.5", "10", "25"}, .unit = "0.1", .how = "breaks"},
            R"({"count":2,"width":null,"breaks":[-1.5,10,25],"unit":0.1,"closed":"left","asked":{"how":"breaks","count":null,)"
            R"("rule":null,"rule_k":null},"capped":false,"text":"--breaks -1.5,10,25"})"}),
    case_name{});

// The keys mix a quote, a backslash, control characters and bytes that are not UTF-8, so one parse
// tries the escaping and the replacing together. It needs python3 on the path.
TEST(TablesJson, APythonParserReadsItAsStrictUtf8)
{
    table_set s = one_table({"field", "region"}, {"pr\"i\\ce\n", "no\x1frth\xFF\xC3"});
    s.tables.push_back({{"\xE2\x82\xAC", "(missing)"}, data_table{}, {.text = "--breaks 1,2", .how = "breaks"}, 0});
    const std::string path = testing::TempDir() + "data_json_test.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Python opens the file. Binary mode keeps the bytes as written.
    std::ofstream(path, std::ios::binary) << tables_json(s);
    // Python's json accepts NaN and Infinity by default; parse_constant is called for them and
    // exits with a message, which gives a nonzero status. Opening as utf-8 raises an error on a
    // malformed byte.
    const std::string check =
        "python3 -c 'import json,sys; d = json.load(open(sys.argv[1], encoding=\"utf-8\"), "
        "parse_constant=lambda c: sys.exit(\"not JSON: \" + c)); "
        "assert len(d[\"tables\"]) == 2' " +
        path;
    EXPECT_EQ(std::system(check.c_str()), 0);
    std::remove(path.c_str());
}

}  // namespace
