// Symbols, pay tables, line paths and the scene data files of both slot machines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "slots/SlotData.h"
#include "slots/SlotLine.h"
#include "slots/SlotSymbol.h"

namespace q {
namespace {

// Validate turns the _pays text into the pays table and minChains that the tests read, so a symbol
// built by hand needs that call before any pay lookup. A failed check is recorded but the symbol
// is still returned.
Symbol Make(const std::string& name, const std::string& pays, MatchType mt = MatchType::Normal) {
    Symbol s;
    s.name = name;
    s._pays = pays;
    s.matchType = mt;
    EXPECT_TRUE(s.Validate());
    return s;
}

// Entry n of the table is the pay for a chain of n, so a chain of 3 reads the third entry, 5.
// minChains is the first length with a non-zero pay, here 3. Spaces after the commas are accepted.
TEST(SlotSymbolTest, PayTablesAndShortestChain) {
    Symbol s = Make("A", "0, 0, 5, 20, 100");
    EXPECT_EQ(s.minChains, 3);
    EXPECT_EQ(s.GetPayAmount(3), 5);
    EXPECT_EQ(s.GetPayAmount(5), 100);
    EXPECT_EQ(s.GetPayAmount(6), 100);  // past the table: its last entry
    EXPECT_EQ(s.GetPayAmount(2), 0);
    EXPECT_EQ(s.GetMaxPay(), 100);

    // A trailing comma adds no fourth entry, and a table without a paying length gives minChains
    // -1.
    Symbol zeros = Make("Z", "0,0,0,");
    EXPECT_EQ(zeros.pays, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(zeros.minChains, -1);

    Symbol empty = Make("E", "");
    EXPECT_EQ(empty.GetMaxPay(), 0);
    EXPECT_EQ(empty.GetPayAmount(3), 0);

    // Built without Make, which expects Validate to succeed. A non-number, a gap between commas
    // and a value beyond int32_t must each be refused.
    Symbol bad;
    bad._pays = "1,x,3";
    EXPECT_FALSE(bad.Validate());
    bad._pays = "1,,3";
    EXPECT_FALSE(bad.Validate());
    bad._pays = "99999999999";
    EXPECT_FALSE(bad.Validate());
}

// Steps are row changes from one reel to the next, and the mode decides what follows when they run
// out. From row 0 with the single step 1, Stay holds row 1, PingPong turns back to 0, and Continue
// goes on to row 4.
TEST(SlotLineTest, PathsWithEveryLoopMode) {
    struct Case {
        int row;
        std::vector<int32_t> steps;
        LoopMode mode;
        std::vector<int32_t> visible;
    };
    const Case cases[] = {
        {0, {1, 1, -1, -1}, LoopMode::Stay, {0, 1, 2, 1, 0}},
        {0, {1}, LoopMode::PingPong, {0, 1, 0, 1, 0}},
        {1, {0}, LoopMode::Stay, {1, 1, 1, 1, 1}},
        {0, {1}, LoopMode::Stay, {0, 1, 1, 1, 1}},
        {0, {1}, LoopMode::Continue, {0, 1, 2, 3, 4}},
        {0, {1, -1}, LoopMode::Loop, {0, 1, 0, 1, 0}},
        {2, {1}, LoopMode::Stay, {2, 3, 3, 3, 3}},  // leaves the screen at the second reel
    };
    for (const auto& c : cases) {
        // The final argument, 2, shifts every row of the returned path, so it is subtracted before
        // comparing with the visible rows.
        auto p = BuildLinePath(c.row, c.steps, c.mode, 5, 2);
        ASSERT_EQ(p.size(), 5u);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p[i] - 2, c.visible[i]) << "row " << c.row << " reel " << i;
    }
}

TEST(SlotSymbolTest, SwapsChainAndFillEmptyPlaces) {
    Symbol A = Make("A", "0,0,5"), B = Make("B", "0,0,5"), C = Make("C", "0,0,5"), D = Make("D", "0,0,5");
    SymbolMap map;
    map.symbols = {{&A, &B, &D}, {&A}};
    // Swaps run in order, each on the result of the one before: A becomes B, then B becomes C, so
    // both end as C. Reels shorter than 3 places are then filled with D. The maps hold pointers,
    // so the comparison is by symbol identity.
    SymbolMap out = ApplySwaps(map, {{&A, &B}, {&B, &C}}, &D, 3);
    EXPECT_EQ(out.symbols[0], (std::vector<const Symbol*>{&C, &C, &D}));
    EXPECT_EQ(out.symbols[1], (std::vector<const Symbol*>{&C, &D, &D}));
}

TEST(SlotDataTest, ShippedMachinesLoad) {
    for (const char* file : {"/data/slots1.json", "/data/slots2.json"}) {
        SlotData d;
        std::string error;
        ASSERT_TRUE(SlotData::Load(std::string(QUINTARO_SOURCE_DIR) + "/assets" + file, d, error)) << error;
        EXPECT_EQ(d.machine.strips.size(), 5u);
        EXPECT_GE(d.machine.lines.size(), 9u);
        EXPECT_EQ(d.bonus.reels, 3);
    }
}

TEST(SlotDataTest, BadFilesNameTheField) {
    const std::string good =
        R"({"title":"T","bets":[1,2],"machine":{"reels":1,"rows":1,"symbolsPerReel":2,
        "symbols":[{"name":"A","sprite":"a","pays":"5"}],"defaultSymbol":"A","strips":[["A"]],
        "lines":[{"row":0}]},"bonus":{"reels":1,"rows":1,"symbolsPerReel":2,
        "symbols":[{"name":"A","sprite":"a","pays":"5"}],"defaultSymbol":"A","strips":[["A"]],
        "lines":[{"row":0}]}})";
    SlotData d;
    std::string error;
    // The unchanged text must parse first, so that each failure below comes from its one replaced
    // fragment.
    ASSERT_TRUE(SlotData::Parse(good, "x.json", d, error)) << error;
    struct Case {
        std::string from, to, field;
    };
    // Only the first match is replaced, which for strips and lines is the one in machine, not
    // bonus. The multi-line fragment must keep the same line break and indentation as the good
    // text, or it is not found.
    const Case cases[] = {
        {R"("bets":[1,2])", R"("bets":[0])", "field bets[0]"},
        {R"("pays":"5"}],"defaultSymbol":"A","strips":[["A"]],
        "lines":[{"row":0}]},"bonus")",
         R"("pays":"5,q"}],"defaultSymbol":"A","strips":[["A"]],
        "lines":[{"row":0}]},"bonus")",
         "field machine.symbols[0].pays"},
        {R"("strips":[["A"]])", R"("strips":[["B"]])", "field machine.strips[0][0]"},
        {R"("lines":[{"row":0}]})", R"("lines":[{"row":3}]})", "field machine.lines[0].row"},
        {R"("title":"T")", R"("title":7)", "field title"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        SlotData out;
        // Cleared so that a message left by the previous case cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(SlotData::Parse(text, "x.json", out, error));
        EXPECT_NE(error.find("x.json: " + c.field), std::string::npos) << error;
    }
    EXPECT_FALSE(SlotData::Parse("{", "x.json", d, error));
    EXPECT_FALSE(SlotData::Load("/nonexistent/slots.json", d, error));
    EXPECT_NE(error.find("/nonexistent/slots.json"), std::string::npos);
}

}  // namespace
}  // namespace q
