/*
 * Runs short scripts of wallet calls against a record in memory and compares the gold owned, the
 * total a revive returns to, and the number of errors logged. Gold earned on a map raises only the
 * first total, while other earnings, spends and refunds act on both, and a revive sets the first
 * back to the second. Cases are plain table rows played by one parameterized test. A compile-time
 * check beside them fails the build if the record lets outside code write its gold.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include <ostream>
#include <vector>

#include "data/RoleDataContainer.h"
#include "data/Wallet.h"
#include "platform/engine/Log.h"

using platform::LogCapture;
using platform::LogLevel;

namespace {

// The record's gold has no writer but the wallet (and the save file's reader): a member that could
// be assigned or a saturating adder left public would let a screen change gold behind the revive.
// clang-format off
template <class Record>
concept GoldWritableFromOutside = requires(Record& r) { r.gold = 1; } ||
                                  requires(Record& r) { r.Gold = 1; } ||
                                  requires(Record& r) { r.AddGold(1); };
// clang-format on
static_assert(!GoldWritableFromOutside<RoleDataContainer>);

// Each value stands for one wallet call in the test's switch, so a new one needs a branch there.
enum class Op { Record, EarnOnMap, Earn, Spend, Refund, Revive };

// The defaults let rows leave out what a step does not use, as in {Op::Record}. The third value is
// read for Spend alone.
struct Step {
    Op op;
    int amount = 0;
    bool paid = true;  // what Spend answers
};

// Totals are those after the last step. Start 50, record, map 7, earn 1000, spend 300 gives 757
// owned and 750 for the revive; the revive then makes both 750.
struct WalletCase {
    const char* rule;
    int start;  // gold owned before the steps
    std::vector<Step> steps;
    int total;        // afterwards
    int reviveTotal;  // afterwards
    // A spend refused for lack of gold is an ordinary answer and logs nothing; negative amounts
    // and a revive without a recorded map do log.
    int errors = 0;   // error lines logged
};

// Lets GoogleTest print a failing case as its rule.
std::ostream& operator<<(std::ostream& os, const WalletCase& c) {
    return os << c.rule;
}

constexpr int kMax = RoleDataContainer::kMaxGold;

// clang-format off
const WalletCase kCases[] = {
    {"a plain revive takes back the failed map's earnings",
     50, {{Op::Record}, {Op::EarnOnMap, 7}, {Op::Revive}}, 50, 50},
    {"a video's gold and a purchase made since the record survive a plain revive",
     50, {{Op::Record}, {Op::EarnOnMap, 7}, {Op::Earn, 1000}, {Op::Spend, 300}, {Op::Revive}}, 750, 750},
    {"spending more than is owned is refused and takes nothing",
     50, {{Op::Record}, {Op::EarnOnMap, 5}, {Op::Spend, 56, false}}, 55, 50},
    {"spending exactly what is owned leaves nothing", 50, {{Op::Spend, 50}}, 0, 0},
    {"a spend of the map's earnings leaves the revive nothing to put back",
     10, {{Op::Record}, {Op::EarnOnMap, 30}, {Op::Spend, 35}, {Op::Revive}}, 0, 0},
    {"a refund gives back a spend to both totals",
     50, {{Op::Record}, {Op::Spend, 20}, {Op::Refund, 20}, {Op::EarnOnMap, 3}, {Op::Revive}}, 50, 50},
    {"recording a map keeps what was earned before it",
     50, {{Op::Record}, {Op::EarnOnMap, 5}, {Op::Record}, {Op::EarnOnMap, 2}, {Op::Revive}}, 55, 55},
    {"gold beyond the top is not counted in either total",
     kMax - 1, {{Op::Record}, {Op::Earn, 5}, {Op::EarnOnMap, 5}, {Op::Revive}}, kMax, kMax},
    {"a revive before any map was recorded takes nothing",
     50, {{Op::EarnOnMap, 5}, {Op::Revive}}, 55, 55, 1},
    {"negative amounts are refused",
     50, {{Op::Record}, {Op::Earn, -5}, {Op::EarnOnMap, -5}, {Op::Spend, -5, false}, {Op::Refund, -5}}, 50, 50, 4},
};
// clang-format on

class WalletSteps : public ::testing::TestWithParam<WalletCase> {};

TEST_P(WalletSteps, KeepTheTotalAndTheReviveTotal) {
    const WalletCase& c = GetParam();
    RoleDataContainer record;
    Wallet wallet(record);
    // The starting gold goes in through the wallet, before any map is recorded and before log
    // lines are counted.
    wallet.Earn(c.start);
    LogCapture log;
    for (const Step& s : c.steps) {
        switch (s.op) {
            case Op::Record:
                wallet.RecordReviveTotal();
                break;
            case Op::EarnOnMap:
                wallet.EarnOnMap(s.amount);
                break;
            case Op::Earn:
                wallet.Earn(s.amount);
                break;
            case Op::Spend:
                // The answer is checked at the step itself, as the final totals do not show which
                // spend was refused.
                EXPECT_EQ(wallet.Spend(s.amount), s.paid) << "spend " << s.amount;
                break;
            case Op::Refund:
                wallet.Refund(s.amount);
                break;
            case Op::Revive:
                wallet.RestoreReviveTotal();
                break;
        }
    }
    EXPECT_EQ(wallet.Total(), c.total);
    EXPECT_EQ(record.Gold(), c.total);  // the record holds what the wallet says
    EXPECT_EQ(wallet.ReviveTotal(), c.reviveTotal);
    EXPECT_EQ(log.Count(LogLevel::Error, "wallet:"), c.errors);
}

// The last argument generates the test names, which GoogleTest requires to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Wallet, WalletSteps, ::testing::ValuesIn(kCases), CaseName<WalletCase>);

}  // namespace
