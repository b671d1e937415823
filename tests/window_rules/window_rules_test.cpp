// The rules both windows share, driven without a window: the spin-key guard
// by the key events and times a window feeds it, and the handler wrapper by
// the failures a handler throws.

#include "window/common/handler.h"
#include "window/common/spin_key_rule.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace vokarin::window_rules {
namespace {

using namespace std::chrono_literals;
using Stamp = SpinKeyGuard::Stamp;

// One thing a window tells the guard, at a time in milliseconds from the
// start.
struct Event {
    // A plain press and a marked auto-repeat are separate kinds, because the guard is told which
    // of the two it is getting.
    enum class What { focusToExit, pressOnSpin, pressOnExit, repeatOnExit, release } what;
    // Ignored for focusToExit, whose rows name a key only to fill the place.
    SpinKey key;
    int atMs;
    // Used only for presses and repeats on Exit; a press on Spin is passed on as made with Spin
    // enabled.
    bool spinEnabled = false;
};

// The input clock's start: a round hour, and just before the 32-bit clock
// wraps (X and Windows stamps wrap about every 49 days).
constexpr Stamp starts[] = {3'600'000, 0xFFFF'FF00};

// The two lists differ in length, as focus changes and releases add no entry to refused. A row
// with a focus change, a press, a release and a press has four events and two answers.
struct KeyCase {
    const char* name;
    std::vector<Event> events;
    // For each press or repeat in order: whether it is refused.
    std::vector<bool> refused;
};

using W = Event::What;
constexpr auto space = SpinKey::space;
constexpr auto enter = SpinKey::enter;

// What the guard says to each press of row, on an input clock from start.
std::vector<bool> refusals(const KeyCase& row, Stamp start) {
    // One guard sees the whole row, since its answers depend on earlier events. A new one for each
    // call keeps rows and starts apart.
    SpinKeyGuard guard;
    std::vector<bool> refused;
    for (const Event& event : row.events) {
        // From the second start the sum wraps: an event at 400 ms gets the stamp 144, as only 256
        // ms are left before zero. The guard must therefore work with differences between stamps,
        // not compare them directly.
        const Stamp at = start + static_cast<Stamp>(event.atMs);
        switch (event.what) {
        case W::focusToExit:
            guard.focusCameToExit(at);
            break;
        case W::pressOnSpin:
            // Presses on Spin are never refused, but the guard has to hear of them: a key that
            // went down here and is still down when the focus reaches Exit must be refused there
            // until it is released.
            refused.push_back(guard.refusesPress(event.key, false, false, true, at));
            break;
        case W::pressOnExit:
        case W::repeatOnExit:
            // With Spin still enabled a press on Exit is taken at once, even 10 ms after the focus
            // came. The quiet time matters only when Spin is disabled.
            refused.push_back(guard.refusesPress(event.key, event.what == W::repeatOnExit, true,
                                                 event.spinEnabled, at));
            break;
        // A release does not at once make the next press a new one. When the press follows at the
        // same stamp, or 1 ms later as with 706 and 707, it counts as a repeat of the held key.
        case W::release:
            guard.released(event.key, false, at);
            break;
        }
    }
    return refused;
}

class SpinKeyGuardTest : public ::testing::TestWithParam<KeyCase> {};

// Both starts must give the same answers, so a row that passes from the first and fails from the
// second points to the wrap of the clock.
TEST_P(SpinKeyGuardTest, RefusesOnlyThePressesThatWereMeantForSpin) {
    for (const Stamp start : starts) {
        SCOPED_TRACE(start);
        EXPECT_EQ(refusals(GetParam(), start), GetParam().refused);
    }
}

// The quiet time is about half a second: a press 499 ms after the focus came is refused. A refused
// press starts it again, counted from the press and not from its release: 1701 is taken, being 501
// ms after the press at 1200 though only 481 ms after the release at 1220. Time alone does not
// free a held key: a marked repeat is refused even at 5000, and a key down since Spin is refused
// at 2000, then taken at 3000 after its release at 2010.
INSTANTIATE_TEST_SUITE_P(
    Presses, SpinKeyGuardTest,
    ::testing::Values(KeyCase{"SpinTakesEveryPress",
                              {{W::pressOnSpin, enter, 0}, {W::pressOnSpin, enter, 10}},
                              {false, false}},
                      KeyCase{"ExitWhileSpinWorksTakesEveryPress",
                              {{W::focusToExit, space, 0}, {W::pressOnExit, space, 10, true}},
                              {false}},
                      KeyCase{"DeliberatePressAfterTheQuietTime",
                              {{W::focusToExit, space, 0},
                               {W::pressOnExit, space, 499},
                               {W::release, space, 520},
                               {W::pressOnExit, space, 1020}},
                              {true, false}},
                      KeyCase{"HammeringRestartsTheQuietTime",
                              {{W::focusToExit, space, 0},
                               {W::pressOnExit, space, 400},
                               {W::release, space, 420},
                               {W::pressOnExit, space, 800},
                               {W::release, space, 820},
                               {W::pressOnExit, space, 1200},
                               {W::release, space, 1220},
                               {W::pressOnExit, space, 1701}},
                              {true, true, true, false}},
                      KeyCase{"KeyDownWhenTheFocusCameIsRefusedUntilReleased",
                              {{W::pressOnSpin, enter, 0},
                               {W::focusToExit, enter, 5},
                               {W::pressOnExit, enter, 2000},
                               {W::release, enter, 2010},
                               {W::pressOnExit, enter, 3000}},
                              {false, true, false}},
                      KeyCase{"AutoRepeatIsNeverTakenEvenOfAKeyFirstPressedOnExit",
                              {{W::focusToExit, enter, 0},
                               {W::pressOnExit, enter, 100},
                               {W::repeatOnExit, enter, 700},
                               {W::repeatOnExit, enter, 1300},
                               {W::repeatOnExit, enter, 5000}},
                              {true, true, true, true}},
                      // X sends each repeat as a release and a press of one
                      // time, which a toolkit may report as real.
                      KeyCase{"UnmarkedRepeatOfAKeyFirstPressedOnExitIsARepeat",
                              {{W::focusToExit, enter, 0},
                               {W::pressOnExit, enter, 6},
                               {W::release, enter, 666},
                               {W::pressOnExit, enter, 666},
                               {W::release, enter, 706},
                               {W::pressOnExit, enter, 707},
                               {W::release, enter, 2500},
                               {W::pressOnExit, enter, 4000}},
                              {true, true, true, false}},
                      KeyCase{"UnmarkedRepeatKeepsAKeyDownFromBeforeTheFocus",
                              {{W::pressOnSpin, enter, 0},
                               {W::focusToExit, enter, 5},
                               {W::release, enter, 1000},
                               {W::pressOnExit, enter, 1000},
                               {W::pressOnExit, enter, 2000},
                               {W::release, enter, 2010},
                               {W::pressOnExit, enter, 3000}},
                              {false, true, true, false}},
                      KeyCase{"AnotherKeyHeldFromSpinDoesNotHoldThisOne",
                              {{W::pressOnSpin, space, 0},
                               {W::focusToExit, space, 5},
                               {W::pressOnExit, enter, 1000}},
                              {false, false}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(HandlerRule, EachFailureIsShownOnceAndTheNextHandlerRuns) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*fail)();
        // A std::string with its own length, since a C string would end at the NUL and lose the
        // rest of the message.
        std::string shown;
    };
    // The text shown is the exception's own message, except for std::bad_alloc, which gets a fixed
    // wording. The row with the NUL expects all five characters to arrive, where reading up to the
    // NUL would give two.
    const Case cases[] = {
        {"a game failure", [] { throw GameError("File not found"); }, "File not found"},
        {"a game failure quoting a NUL", [] { throw GameError(std::string("'a\0b'", 5)); },
         std::string("'a\0b'", 5)},
        {"running out of memory", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"another failure of the library", [] { throw std::length_error("basic_string"); },
         "basic_string"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> shown;
        // Copies the message, because the view may point into the exception, which is gone once
        // runHandler() has returned.
        const auto show = [&shown](std::string_view message) { shown.emplace_back(message); };
        runHandler(row.fail, show);
        // Comparing the whole list checks the text and also that it was shown exactly once.
        EXPECT_EQ(shown, std::vector<std::string>{row.shown});
        bool ran = false;
        // Uses the same show as the failing call, so a message shown by mistake would raise the
        // count above 1.
        runHandler([&ran] { ran = true; }, show);
        EXPECT_TRUE(ran);
        EXPECT_EQ(shown.size(), 1U) << "a handler that ends well shows nothing";
    }
}

} // namespace
} // namespace vokarin::window_rules
