/*
 * Files values into classes through `insert` and checks the outcome in the shared record `x` and
 * on the console's screen model. Each test first calls `classes`, which clears the record, opens
 * the console and lays down the bounds; values inserted afterwards either land in a class's
 * distinct values and counts or leave a message on the screen.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <utility>
#include <vector>

#include "class_lists.h"
#include "console/console.h"
#include "dialogue/insert.h"
#include "dialogue/record.h"

using namespace groupstat;

namespace {

class Insert : public testing::Test {
protected:
    std::ostringstream out;
    std::ostringstream err;
    // Declared before `run`, which is built from it: members are initialised in declaration order.
    console con;
    dialogue_run run{con};

    void classes(std::initializer_list<std::pair<int16, int16>> bounds)
    {
        // `x` outlives each test, so without this the classes would be appended after those of the
        // previous test.
        reset_record();
        console_open(con, out, err, {});
        for (auto [from, to] : bounds) {
            // Classes are numbered in the order listed, so `class_values(0)` refers to the first
            // pair.
            baze_type& b = x.baze[x.nbaze++];
            b.from = from;
            b.to = to;
        }
    }
};

using values_t = std::vector<int16>;

TEST_F(Insert, OverlapGoesToTheLowerClassOnly)
{
    classes({{0, 9}, {5, 14}});
    insert(run, 7);
    EXPECT_EQ(class_values(0), values_t{7});
    EXPECT_EQ(x.baze[1].ndata, 0);
}

TEST_F(Insert, BothEndsBelongToTheClass)
{
    classes({{0, 9}, {10, 19}});
    for (int16 v : {0, 9, 10, 19})
        insert(run, v);
    EXPECT_EQ(class_values(0), (values_t{0, 9}));
    EXPECT_EQ(class_values(1), (values_t{10, 19}));
    // An empty first row shows that no value was reported as unplaced.
    EXPECT_EQ(screen_row(con.screen, 1), "");
}

TEST_F(Insert, RepeatedValuesAreCountedInOrderOfFirstAppearance)
{
    classes({{0, 9}});
    for (int16 v : {4, 6, 4, 4})
        insert(run, v);
    EXPECT_EQ(class_values(0), (values_t{4, 6}));
    // Counts run parallel to the values: 4 came three times and 6 once, giving 3 and 1.
    EXPECT_EQ(class_counts(0), (values_t{3, 1}));
}

TEST_F(Insert, ValueOutsideEveryClassIsReportedOnALineOfItsOwnAndFiledNowhere)
{
    classes({{0, 9}, {10, 19}, {30, 20}});
    insert(run, 50);
    insert(run, 25);  // only the reversed class 30-20 spans it, and that class holds nothing
    EXPECT_EQ(x.baze[0].ndata + x.baze[1].ndata + x.baze[2].ndata, 0);
    EXPECT_EQ(screen_row(con.screen, 1), "No Baze Found for 50");
    EXPECT_EQ(screen_row(con.screen, 2), "No Baze Found for 25");
    EXPECT_EQ(con.screen.row, 3);
    EXPECT_EQ(out.str(), "");  // composed on the screen model, not printed, when not a terminal
}

TEST_F(Insert, NoClassesMeansEveryValueIsReported)
{
    classes({});
    insert(run, -32768);
    EXPECT_EQ(screen_row(con.screen, 1), "No Baze Found for -32768");
}

TEST_F(Insert, AClassTakesEveryDistinctValueOfTheWholeRange)
{
    classes({{-32768, 32767}});
    // The most a run can enter: 32767 observations, all but one distinct.
    for (int k = 0; k < 32766; ++k)
        insert(run, static_cast<int16>(32767 - 2 * k));
    insert(run, 32767);
    const baze_type& b = x.baze[0];
    ASSERT_EQ(b.ndata, 32766);
    // The loop enters odd values downwards, ending at 32767 - 2 * 32765 = -32763; the repeated
    // 32767 raises the first count to 2 without adding an entry.
    EXPECT_EQ(b.data[b.ndata - 1], -32763);
    EXPECT_EQ(b.freq[0], 2);
}

}  // namespace
