// Saved calculations: reading "saves.json", the date text, adding and removing entries without
// losing what the list does not show, and loading saved documents (also older ones).
#include "tools/tetrawise/screens/tw_saved_calcs.h"

#include <gtest/gtest.h>

#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_number_text.h"
#include "tools/tetrawise/solver/tw_work_files.h"

using namespace quillmark::tetrawise;

// Five elements go in and three come out. The one whose "data" is an array and the bare 3 are
// skipped without making the file unreadable. An id of 5.9 is cut to 5, a missing id reads as 0,
// and a null name becomes empty text, so the entry with null id and name is still listed.
TEST(TwSavedCalcsFile, ReadingRules) {
    const TwSavesFile file =
        parseTwSaves(std::string(R"([{"id": 5.9, "name": "a", "date": "d", "data": {}},)"
                                 R"( {"name": "no id", "data": {"sides": {}}},)"
                                 R"( {"id": 7, "name": "bad data", "data": [1]},)"
                                 R"( 3,)"
                                 R"( {"id": null, "name": null, "data": {}}])"));
    ASSERT_TRUE(file.readable);
    ASSERT_EQ(file.entries.size(), 3u);
    EXPECT_EQ(file.entries[0].id, 5);
    EXPECT_EQ(file.entries[1].id, 0);
    EXPECT_EQ(file.entries[1].name, "no id");
    EXPECT_EQ(file.entries[2].name, "");

    // No file at all counts as a readable, empty list, unlike the texts below, which exist but
    // cannot be read as a list.
    EXPECT_TRUE(parseTwSaves(std::nullopt).readable);
    EXPECT_TRUE(parseTwSaves(std::nullopt).entries.empty());
    // A single id that is text makes the whole file unreadable, whereas a missing or null id does
    // not. The expected flag is worked out from the input itself: the third text alone contains
    // "x" in quotes.
    for (const char* bad : {"{}", "not json", R"([{"id": "x", "data": {}}])"}) {
        const TwSavesFile broken = parseTwSaves(std::string(bad));
        EXPECT_FALSE(broken.readable) << bad;
        EXPECT_TRUE(broken.entries.empty()) << bad;
        // Only an id that is no number is told apart: saving and deleting then stop silently.
        EXPECT_EQ(broken.idNotANumber, std::string(bad).find("\"x\"") != std::string::npos) << bad;
    }
}

TEST(TwSavedCalcsFile, AddAndDeleteKeepUnlistedElements) {
    const TwSavesFile file =
        parseTwSaves(std::string(R"([{"name": "zero", "data": {}}, 3, {"id": 0, "data": {}}])"));
    TwSavedCalc entry;
    entry.id = 42;
    entry.name = "new";
    entry.date = "d";
    entry.data = TwJson::object();
    // The new entry goes after all three elements of the file, including the bare 3 that is not
    // listed, so it lands at index 3 and the size becomes 4.
    const TwJson added = twSavesWithEntry(file, entry);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[3].dump(), R"({"id":42,"name":"new","date":"d","data":{}})");
    // Deleting id 0 removes every entry with id 0 and keeps the element that is not listed.
    const TwJson removed = twSavesWithout(parseTwSaves(added.dump()), 0);
    EXPECT_EQ(removed.dump(), R"([3,{"id":42,"name":"new","date":"d","data":{}}])");
}

// std::tm counts months from 0 and years from 1900, so 2 and 125 stand for month 3 of 2025.
// Minutes and seconds are padded to two digits; day, month and hour are not. Hour 14 shows as 2
// PM, while hours 0 and 12 both show as 12, with AM and PM.
TEST(TwSavedCalcsFile, DateText) {
    std::tm afternoon{};
    afternoon.tm_mday = 5;
    afternoon.tm_mon = 2;
    afternoon.tm_year = 125;
    afternoon.tm_hour = 14;
    afternoon.tm_min = 7;
    afternoon.tm_sec = 9;
    EXPECT_EQ(formatTwSaveDate(afternoon), "৫/৩/২০২৫, ২:০৭:০৯ PM");
    std::tm midnight = afternoon;
    midnight.tm_hour = 0;
    EXPECT_EQ(formatTwSaveDate(midnight), "৫/৩/২০২৫, ১২:০৭:০৯ AM");
    std::tm noon = afternoon;
    noon.tm_hour = 12;
    EXPECT_EQ(formatTwSaveDate(noon), "৫/৩/২০২৫, ১২:০৭:০৯ PM");
}

TEST(TwSavedCalcsRestore, OlderDocumentGetsInputsFromItsLengths) {
    TwSolver solver;
    setTwSideInput(solver, "N", "33");
    const TwJson data = TwJson::parse(
        R"({"sides": {"N": 120.91666666666667, "S": 120.91666666666667, "E": 60, "W": 60},
            "diagMethod": "brahmagupta", "currentStep": 3})");
    ASSERT_TRUE(restoreTwSavedData(solver, data));
    const TwWorkState& s = solver.state;
    // The document has lengths but no typed texts, so the text is rebuilt as feet.inches: 0.91666…
    // ft x 12 = 11 in, giving 120.11 in Bengali digits. It also replaces the "33" typed before
    // loading.
    EXPECT_EQ(s.inputs.at("N"), "১২০.১১");
    EXPECT_EQ(s.inputs.at("E"), "৬০");
    EXPECT_EQ(s.inputs.at("parts"), "2");
    EXPECT_TRUE(s.partitions.empty());
    EXPECT_EQ(s.diagView, "none");
    EXPECT_FALSE(s.showAngle);
    EXPECT_TRUE(s.showLabels);
    EXPECT_TRUE(s.divisionDirectionTouched);
    EXPECT_TRUE(s.geometryReady);
    EXPECT_EQ(s.currentStep, 3);

    // A step the loaded data cannot reach opens step 1.
    const TwJson unready =
        TwJson::parse(R"({"sides": {"N": 10, "S": 10, "E": 10, "W": 35}, "currentStep": 4})");
    // N, S and E add up to 30 ft, less than the 35 ft of W, so these sides cannot close into a
    // figure. Loading still succeeds; just the step falls back from 4 to 1.
    ASSERT_TRUE(restoreTwSavedData(solver, unready));
    EXPECT_EQ(solver.state.currentStep, 1);
    EXPECT_EQ(solver.state.diagView, "X");
}

// Data without measured diagonals gets them from the solved diagonal of the chosen letter; a
// choice that is neither X nor Y names no diagonal, so both stay 0.
TEST(TwSavedCalcsRestore, MeasuredDiagonalsComeFromTheChosenLetterOnly) {
    // Each document carries both diagX and diagY, so an expected 0 means that the choice or the
    // method ruled the value out, not that it was absent. The last row shows that a valid letter
    // is not enough under "brahmagupta".
    const struct {
        const char* choice;
        const char* method;
        double x;
        double y;
    } cases[] = {{"X", "diag", 111.9, 0},
                 {"Y", "diag", 0, 111.9},
                 {"Z", "diag", 0, 0},
                 {"Y", "brahmagupta", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.method);
        TwSolver solver;
        TwJson data = TwJson::parse(
            R"({"sides": {"N": 100, "S": 100, "E": 50, "W": 50}, "diagX": 111.9, "diagY": 111.9})");
        data["diagChoice"] = c.choice;
        data["diagMethod"] = c.method;
        ASSERT_TRUE(restoreTwSavedData(solver, data));
        ASSERT_TRUE(solver.state.measuredDiagonals.has_value());
        EXPECT_DOUBLE_EQ(solver.state.measuredDiagonals->x, c.x);
        EXPECT_DOUBLE_EQ(solver.state.measuredDiagonals->y, c.y);
    }
}

TEST(TwSavedCalcsRestore, RejectsDataWithoutSidesOrWithAnUnknownMethod) {
    TwSolver solver;
    setTwSideInput(solver, "N", "33");
    // The whole work state is compared as text, so a rejected document may not change any part
    // that the text covers, such as the "33" typed for N. Messages are cleared in each round
    // because exactly one is expected per rejection.
    const std::string before = twWorkStateText(solver.state);
    for (const char* bad : {R"({"diagMethod": "diag"})", R"({"sides": [1], "diagMethod": "diag"})",
                            R"({"sides": {}, "diagMethod": "guess"})"}) {
        solver.messages.clear();
        EXPECT_FALSE(restoreTwSavedData(solver, TwJson::parse(bad))) << bad;
        EXPECT_EQ(solver.messages, std::vector<std::string>{kTwBadSavedDataMessage}) << bad;
        EXPECT_EQ(twWorkStateText(solver.state), before) << bad;
    }
}
