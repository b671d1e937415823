// What the counters' part of the opening tells of each file it read, and the
// first step that failed, against real files in a folder of their own.
#include "game/game_error.h"
#include "game/open_and_save.h"
#include "support/fake_fields.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vokarin {
namespace {

using Failure = CountersRead::Failure;

// A case names just the members that differ from these defaults. Designated initialisers must
// follow the declaration order, so moving a member here means reordering the cases below.
struct ReadCase {
    const char* name;
    std::optional<std::string> bankFile{};   // unset: no "data.dm"
    std::optional<std::string> spreadFile{}; // unset: no "via.pb"
    std::optional<std::string> bankLine{};
    std::optional<std::int32_t> spreadLoaded{};
    Failure failure = Failure::none;
    std::int32_t spread = 0; // the counter the machine then plays with
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. It makes a failing case print its name.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// An exception_ptr can be looked into only by rethrowing it. It must not be null, since rethrowing
// null is undefined; anything other than a GameError passes on to the caller.
std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const GameError& e) {
        return e.message();
    }
}

class CounterReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CounterReading, TellsWhatEachFileHeldAndTheFirstStepThatFailed) {
    const ReadCase& c = GetParam();
    const support::TempDir dir;
    // An unset text creates no file at all, which is a different case from an empty file.
    if (c.bankFile) {
        dir.write("data.dm", *c.bankFile);
    }
    if (c.spreadFile) {
        dir.write("via.pb", *c.spreadFile);
    }
    MachineState machine;
    support::FakeFields fields;
    const auto read = readCounters(machine, fields, CounterFiles::in(dir.path()));
    EXPECT_EQ(read.bankLine, c.bankLine);
    EXPECT_EQ(read.spreadLoaded, c.spreadLoaded);
    EXPECT_EQ(read.failure, c.failure);
    // The error pointer and the failure kind must agree: an error is held exactly when some step
    // failed.
    EXPECT_EQ(read.error != nullptr, c.failure != Failure::none);
    EXPECT_EQ(machine.spread, c.spread);

    // restoreCounters throws that first step's error, having read the same.
    MachineState again;
    // A second machine and second fields, so nothing left by the first read can make the checks on
    // restoreCounters pass.
    support::FakeFields otherFields;
    if (c.failure == Failure::none) {
        EXPECT_EQ(restoreCounters(again, otherFields, CounterFiles::in(dir.path())).spreadLoaded,
                  c.spreadLoaded);
        return;
    }
    // Caught by hand rather than with EXPECT_THROW, because the message has to be compared with
    // the one readCounters kept.
    try {
        restoreCounters(again, otherFields, CounterFiles::in(dir.path()));
        ADD_FAILURE() << "restoreCounters did not throw";
    } catch (const GameError& e) {
        EXPECT_EQ(e.message(), messageOf(read.error));
    }
    // The counter is set even when the call throws: takings of "12abc" beside a counter of "9"
    // must still leave 9 here.
    EXPECT_EQ(again.spread, c.spread);
}

// Line feeds are not part of the expected line, so "100\n" gives "100". A counter file of "0"
// shows why two values are kept: spreadLoaded is 0, as read, while the machine plays with
// freshSpread.
INSTANTIATE_TEST_SUITE_P(
    Cases, CounterReading,
    ::testing::Values(
        ReadCase{.name = "BothFilesHoldIntegers",
                 .bankFile = "100\n",
                 .spreadFile = "7\n",
                 .bankLine = "100",
                 .spreadLoaded = 7,
                 .spread = 7},
        ReadCase{.name = "ACounterOfZeroIsReadAndPlayedFresh",
                 .bankFile = "5",
                 .spreadFile = "0",
                 .bankLine = "5",
                 .spreadLoaded = 0,
                 .spread = freshSpread},
        ReadCase{.name = "NoFileAtAll", .failure = Failure::bankUnreadable, .spread = freshSpread},
        ReadCase{.name = "TakingsNotAnIntegerAndTheCounterStillRead",
                 .bankFile = "12abc\n",
                 .spreadFile = "9",
                 .bankLine = "12abc",
                 .spreadLoaded = 9,
                 .failure = Failure::bankNotAnInteger,
                 .spread = 9},
        ReadCase{.name = "CounterNotAnInteger",
                 .bankFile = "5",
                 .spreadFile = "x",
                 .bankLine = "5",
                 .failure = Failure::spreadUnreadable,
                 .spread = freshSpread},
        ReadCase{.name = "BothFailingTellsTheTakingsFirst",
                 .spreadFile = "x",
                 .failure = Failure::bankUnreadable,
                 .spread = freshSpread}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vokarin
