/*
 * Checks how command-line arguments become paths for an instance that is already running, and when
 * a further instance may start beside it. Arguments go through a strict UTF-8 conversion and are
 * then packed as NUL-terminated UTF-16 paths, which splitForwardedBlock unpacks again for
 * comparison. The hand-over tests need no real window: Probe supplies the find, send and sleep
 * callbacks and counts their calls, so the retry limit is checked without waiting.
 */
#include "runner/single_instance_check.h"

#include <gtest/gtest.h>

#include "platform/single_instance.h"

using namespace quillmark::runner;
using quillmark::platform::splitForwardedBlock;

// The program name is dropped, and an argument that is not valid UTF-8 becomes an empty string
// instead of vanishing, so that later arguments keep their positions.
TEST(EngineArguments, StrictUtf8KeepsPlaces) {
    const char* argv[] = {"Quillmark", "--verbose", "plot.qmk", "bad\xff", "", "\xe0\xa6\xac"};
    EXPECT_EQ(engineArguments(6, argv),
              (std::vector<std::string>{"--verbose", "plot.qmk", "", "", "\xe0\xa6\xac"}));
    EXPECT_TRUE(engineArguments(1, argv).empty());
}

TEST(EngineArguments, LongArgumentsAreCutAt32767CodeUnits) {
    EXPECT_EQ(toUtf8(std::string(40000, 'a')), std::string(32767, 'a'));
    // A character outside the basic plane across the cut cannot be converted: empty.
    const std::string emoji = "\xf0\x9f\x98\x80";  // two UTF-16 code units
    // 32766 letters plus two units make 32768, so the cut would split the surrogate pair; with
    // 32765 letters the total is exactly 32767 and nothing is cut.
    EXPECT_EQ(toUtf8(std::string(32766, 'a') + emoji), "");
    EXPECT_EQ(toUtf8(std::string(32765, 'a') + emoji), std::string(32765, 'a') + emoji);
    // A lone surrogate encoded in UTF-8 is no valid text.
    EXPECT_EQ(toUtf8("\xed\xa0\x80"), "");
}

// Two dashes mark a switch, so "-x" is kept as a file name. Relative paths are joined to the
// working folder and dot segments resolved: "../up/b.json" from /home/u/work gives
// /home/u/up/b.json. Invalid UTF-8 is left out like an empty argument.
TEST(ForwardedPaths, SwitchesAndEmptyArgumentsAreLeftOut) {
    const std::vector<std::string> arguments{
        "plot.qmk",          "--flag",  "--",          "", "-x", "../up/b.json",
        "/abs/./c/../d.qmk", "bad\xff", "\xe0\xa6\xac"};
    const auto paths = splitForwardedBlock(forwardedArgumentPaths(arguments, "/home/u/work"));
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"/home/u/work/plot.qmk", u"/home/u/work/-x",
                                                  u"/home/u/up/b.json", u"/abs/d.qmk",
                                                  u"/home/u/work/\u09AC"}));
    EXPECT_TRUE(forwardedArgumentPaths({}, "/home/u").empty());
    EXPECT_TRUE(forwardedArgumentPaths({"--x", ""}, "/home/u").empty());
    // Exactly one NUL after each path.
    EXPECT_EQ(forwardedArgumentPaths({"a"}, "/"), (std::vector<uint8_t>{'/', 0, 'a', 0, 0, 0}));
}

TEST(EngineSwitches, PositiveNumberOfOneToFifteenCharacters) {
    struct Case {
        const char* value;
        bool further;
    };
    // A number at the start is enough: a blank or plus sign may precede it and other text may
    // follow.
    const Case cases[] = {
        {nullptr, false},
        {"", false},
        {"3", true},
        {"0", false},
        {"-1", false},
        {"word", false},
        {"7x", true},
        {"  2", true},
        {"+5", true},
        {"000000000000001", true},    // 15 characters
        {"0000000000000001", false},  // 16 characters
        // Characters, not bytes: a digit and seven Bengali letters are 8 characters (22 bytes).
        {"5\xe0\xa6\x95\xe0\xa6\x95\xe0\xa6\x95\xe0\xa6\x95\xe0\xa6\x95\xe0\xa6\x95"
         "\xe0\xa6\x95",
         true},
        // A character outside the basic plane counts as two: 15 characters, then 16.
        {"9000000000000\xf0\x9f\x98\x80", true},
        {"90000000000000\xf0\x9f\x98\x80", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engineSwitchesAllowFurtherInstance(c.value), c.further)
            << (c.value ? c.value : "(unset)");
    }
}

namespace {

struct Probe {
    // The counter is raised before the comparison, so the first attempt is 1 and 0 is never
    // matched.
    int foundOnAttempt = 0;  // 0: never
    int answer = 1;
    int attempts = 0;
    int sleeps = 0;
    std::vector<std::vector<uint8_t>> sent;

    // The callbacks capture this, so the Probe must outlive the HandOver.
    HandOver handOver() {
        HandOver h;
        h.instanceFound = [this] { return ++attempts == foundOnAttempt; };
        h.send = [this](const std::vector<uint8_t>& block) {
            sent.push_back(block);
            return answer;
        };
        h.sleep = [this] { ++sleeps; };
        return h;
    }
};

}  // namespace

TEST(HandOver, SendsOnceFoundAndExitsOnAnswerOne) {
    Probe probe;
    probe.foundOnAttempt = 3;
    const std::vector<uint8_t> block{'a', 0, 0, 0};
    EXPECT_TRUE(handOverToRunningInstance(block, probe.handOver()));
    // Attempts 1 and 2 fail and are each followed by a sleep; the third succeeds and sends at
    // once.
    EXPECT_EQ(probe.sleeps, 2);
    ASSERT_EQ(probe.sent.size(), 1u);
    EXPECT_EQ(probe.sent[0], block);
}

TEST(HandOver, RefusalStartsNormallyAtOnce) {
    for (int answer : {0, -1, 2}) {
        Probe probe;
        probe.foundOnAttempt = 1;
        probe.answer = answer;
        EXPECT_FALSE(handOverToRunningInstance({}, probe.handOver()));
        EXPECT_EQ(probe.attempts, 1) << "a window that refused is not tried again";
        EXPECT_EQ(probe.sent.size(), 1u);
    }
}

TEST(HandOver, GivesUpAfterAHundredAttempts) {
    Probe probe;
    EXPECT_FALSE(handOverToRunningInstance({}, probe.handOver()));
    EXPECT_EQ(probe.attempts, 100);
    // The last failed attempt is followed by a sleep as well, hence 100 and not 99.
    EXPECT_EQ(probe.sleeps, 100);
    EXPECT_TRUE(probe.sent.empty());
}
