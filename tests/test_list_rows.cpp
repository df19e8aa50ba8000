// The rows of the two lists and the counts above them: their texts, which channels are
// listed and in which order, and the counts of wanted channels.

#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "report/ChannelOrder.h"
#include "report/ListRows.h"
#include "selection/Request.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace morilo::test {
namespace {

// The example catalogue: Alpha Net (101, 102, 201, 202) and Beta Cable (1101, 1201, 1301,
// shown as 101, 201, 301).
class ListRowsTest : public ::testing::Test {
protected:
    // Each test starts with a newly loaded catalogue and every service allowed, so it only has to
    // switch off what it wants excluded.
    ListRowsTest() : Calc(LoadCatalogue(ExampleCatalogueLines(), Log)), Request(*Calc) {
        Request.AllowAllServices();
    }

    // Takes catalogue numbers, not display numbers: Beta Cable's channel shown as 301 is wanted as
    // 1301. The lookup result is passed on unchecked, so the numbers must exist in the example
    // catalogue.
    void Want(std::initializer_list<int32_t> numbers) {
        for (const int32_t number : numbers) {
            Request.SetChannelWanted(Calc->FindChannelByNumber(number), true);
        }
    }

    std::vector<int32_t> ListedNumbers(int32_t sortColumn) const {
        std::vector<int32_t> numbers;
        for (const TChannelRow& row : ChannelRows(*Calc, Request, sortColumn)) {
            // The channel's own number is used because the displayed one is ambiguous: 101 and
            // 1101 are both shown as "101".
            numbers.push_back(row.Channel->Number);
        }
        return numbers;
    }

    // The order of these fields matters. Members are initialised in declaration order, and loading
    // Calc uses Log while Request is built from *Calc; destruction runs in reverse, so Request
    // goes before the catalogue it was built on.
    TRecordingLogger Log;
    std::unique_ptr<TMoriloCalc> Calc;
    TRequest Request;
};

TEST_F(ListRowsTest, ServiceRowsShowNameFeeWantedCountAndTheAllowedTick) {
    Want({101, 1301});
    Request.SetServiceWanted(Calc->GetService(1), false);
    const std::vector<TServiceRow> rows = ServiceRows(*Calc, Request);
    // Stops the test here if the size is wrong, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Service, Calc->GetService(0));
    EXPECT_EQ(rows[0].Name, "Alpha Net");
    EXPECT_EQ(rows[0].Fee, "¥390"); // the byte 0x5C of the Shift-JIS text
    EXPECT_EQ(rows[0].Count, "1/4");
    EXPECT_TRUE(rows[0].Checked);
    // A disallowed service still counts its wanted channels.
    EXPECT_EQ(rows[1].Name, "Beta Cable");
    EXPECT_EQ(rows[1].Count, "1/3");
    EXPECT_FALSE(rows[1].Checked);
}

TEST_F(ListRowsTest, ChannelRowsListTheAllowedServicesWithPriceOrPack) {
    Want({102});
    Request.SetServiceWanted(Calc->GetService(1), false);
    const std::vector<TChannelRow> rows = ChannelRows(*Calc, Request, ColumnNumber);
    ASSERT_EQ(rows.size(), 4u); // none of Beta Cable's
    EXPECT_EQ(rows[0].Channel->Number, 101);
    EXPECT_EQ(rows[0].Number, "101");
    EXPECT_EQ(rows[0].Service, "Alpha");
    EXPECT_EQ(rows[0].Genre, "News");
    EXPECT_EQ(rows[0].Name, "NewsOne");
    EXPECT_EQ(rows[0].Price, "パック"); // only packs carry it
    EXPECT_FALSE(rows[0].Checked);
    EXPECT_EQ(rows[1].Price, "¥500");
    EXPECT_TRUE(rows[1].Checked);

    Request.SetServiceWanted(Calc->GetService(1), true);
    // The row is copied out because the returned vector is gone after this statement. Index 1 is
    // the second channel displayed as 101, which comes ahead of 102 once Beta Cable is allowed
    // again.
    const TChannelRow linked = ChannelRows(*Calc, Request, ColumnNumber)[1];
    EXPECT_EQ(linked.Channel->Number, 1101);
    EXPECT_EQ(linked.Number, "101"); // the display number
    EXPECT_EQ(linked.Service, "Beta");
}

// The number column sorts by display number: 1101 (shown as 101) falls between 101 and 102, and
// 1301 (shown as 301) comes last. The service column instead keeps each service's channels
// together. A column outside the valid range is treated as the nearest valid one.
TEST_F(ListRowsTest, ChannelRowsComeInTheOrderOfTheColumn) {
    const struct {
        int32_t Column;
        std::vector<int32_t> Numbers;
    } cases[] = {
        {ColumnNumber, {101, 1101, 102, 201, 1201, 202, 1301}},
        {ColumnService, {101, 102, 201, 202, 1101, 1201, 1301}},
        {ColumnGenre, {1301, 202, 201, 1201, 101, 1101, 102}},
        {ColumnName, {1301, 202, 201, 1201, 101, 1101, 102}},
        {ColumnPrice, {101, 1101, 1301, 102, 202, 1201, 201}},
        {ChannelColumnCount + 3, {101, 1101, 1301, 102, 202, 1201, 201}}, // the last column's
        {-1, {101, 1101, 102, 201, 1201, 202, 1301}},                     // the first's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListedNumbers(c.Column), c.Numbers) << "column " << c.Column;
    }
}

TEST_F(ListRowsTest, CountsAreOfEachServiceAndOfTheAllowedOnes) {
    Want({101, 102, 1101});
    Request.SetServiceWanted(Calc->GetService(0), false);
    const TWantedCounts counts = CountWanted(*Calc, Request);
    // Counts per service, in service order, ignore whether the service is allowed: Alpha Net keeps
    // its 2.
    EXPECT_EQ(counts.ByService, (std::vector<int64_t>{2, 1}));
    // The totals cover allowed services only. With Alpha Net off, that leaves Beta Cable's 1
    // wanted channel out of its 3.
    EXPECT_EQ(counts.Wanted, 1);
    EXPECT_EQ(counts.Offered, 3);
    EXPECT_EQ(CountText(counts.Wanted, counts.Offered), "1/3");
}

} // namespace
} // namespace morilo::test
