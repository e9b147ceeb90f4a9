// The polygon check without channels: ring reading and its refusals, GEOS's verdicts (valid with
// area and perimeter, invalid with reason and place), the vertex limit and the reply value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/imaging/polygon_inspection_logic.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

using Points = std::vector<std::pair<double, double>>;

// Encodes the points exactly as given and never closes the ring, so each test decides whether the
// code under test sees an open or a closed one.
EncodableValue ring(const Points& points) {
    EncodableList list;
    for (const auto& [x, y] : points) list.push_back(EncodableList{x, y});
    return list;
}

// Builds the argument map. A null `holes` leaves the key out altogether, so a test that needs an
// explicit null under "holes" has to build its map by hand.
EncodableValue call(EncodableValue shell, EncodableValue holes = EncodableValue()) {
    EncodableMap map{{EncodableValue("shell"), std::move(shell)}};
    if (!holes.isNull()) map.emplace(EncodableValue("holes"), std::move(holes));
    return map;
}

// A missing key yields the text "<missing>" instead of null, so an isNull() check on the result
// fails when the reply lacks the key and passes when it really holds null.
EncodableValue at(const EncodableValue& reply, const char* key) {
    const EncodableValue* found = embedding::findStringKey(reply, key);
    return found ? *found : EncodableValue("<missing>");
}

// The message of the failure, or "" when the call succeeded.
std::string failureOf(const EncodableValue& arguments) {
    try {
        // The reply is dropped because the message is all that matters here. An exception that is
        // not a std::runtime_error passes through the handler below and fails the calling test.
        inspectPolygon(arguments);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Shared by most tests, both left open: the square has area 100 and perimeter 40, the hole area 4
// and perimeter 8. Expected numbers further down are built from these four.
const Points kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points kHole{{2, 2}, {4, 2}, {4, 4}, {2, 4}};

// Takes a copy, so the shared constants stay open. The list must not be empty, since front() needs
// a first point.
Points closed(Points points) {
    points.push_back(points.front());
    return points;
}

TEST(PolygonInspection, SquareOpenOrClosedIsValidWithAreaAndPerimeter) {
    // The repeated closing point adds an edge of length zero at most, so both spellings of the
    // square must give the very same reply.
    for (const Points& shell : {kSquare, closed(kSquare)}) {
        const EncodableValue reply = inspectPolygon(call(ring(shell)));
        EXPECT_EQ(reply, (EncodableValue(EncodableMap{{"valid", true},
                                                      {"area", 100.0},
                                                      {"perimeter", 40.0},
                                                      {"error", nullptr},
                                                      {"location", nullptr}})));
    }
}

TEST(PolygonInspection, SquareWithHoleCountsTheHoleInAreaAndPerimeter) {
    for (const Points& hole : {kHole, closed(kHole)}) {
        const EncodableValue reply = inspectPolygon(call(ring(kSquare), EncodableList{ring(hole)}));
        // 100 - 4 = 96 for the area and 40 + 8 = 48 for the perimeter, whether or not the caller
        // closed the hole.
        EXPECT_EQ(at(reply, "valid"), EncodableValue(true));
        EXPECT_EQ(at(reply, "area"), EncodableValue(96.0));
        EXPECT_EQ(at(reply, "perimeter"), EncodableValue(48.0));
    }
    // Two holes, the second one clockwise: orientation does not matter.
    const Points second{{6, 6}, {6, 8}, {8, 8}, {8, 6}};
    const EncodableValue reply =
        inspectPolygon(call(ring(kSquare), EncodableList{ring(kHole), ring(second)}));
    EXPECT_EQ(at(reply, "valid"), EncodableValue(true));
    // Each of the two holes takes 4 from the area and adds 8 to the perimeter: 100 - 4 - 4 = 92
    // and 40 + 8 + 8 = 56. A clockwise hole counted with the opposite sign would give 100 instead.
    EXPECT_EQ(at(reply, "area"), EncodableValue(92.0));
    EXPECT_EQ(at(reply, "perimeter"), EncodableValue(56.0));
}

TEST(PolygonInspection, BowTieIsInvalidAtItsCrossing) {
    const EncodableValue reply = inspectPolygon(call(ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}})));
    // Area and perimeter are null for an invalid polygon, not zero, and "location" is a nested map
    // holding the point where the two diagonals cross.
    EXPECT_EQ(reply,
              (EncodableValue(EncodableMap{{"valid", false},
                                           {"area", nullptr},
                                           {"perimeter", nullptr},
                                           {"error", "Self-intersection"},
                                           {"location", EncodableMap{{"x", 5.0}, {"y", 5.0}}}})));
}

// One invalid polygon and the reason text expected for it. An empty `holes` is sent as an empty
// list, not left out of the call.
struct InvalidCase {
    const char* name;
    Points shell;
    std::vector<Points> holes;
    const char* reason;
};

TEST(PolygonInspection, InvalidPolygonsCarryGeosReasonAndAPlace) {
    // Each case breaks one rule. The second nested hole spans 3 to 5 inside a first one spanning 1
    // to 9; the crossing hole runs from x = 5 to x = 15 through the shell's edge at x = 10; the
    // self-touching ring visits (5,10) twice.
    const std::vector<InvalidCase> cases{
        {"hole outside shell",
         kSquare,
         {{{20, 20}, {22, 20}, {22, 22}, {20, 22}}},
         "Hole lies outside shell"},
        {"nested holes",
         kSquare,
         {{{1, 1}, {9, 1}, {9, 9}, {1, 9}}, {{3, 3}, {5, 3}, {5, 5}, {3, 5}}},
         "Holes are nested"},
        {"hole crossing the shell",
         kSquare,
         {{{5, 5}, {15, 5}, {15, 6}, {5, 6}}},
         "Self-intersection"},
        // A ring that touches itself to enclose a hole is not valid under OGC rules.
        {"self-touching ring",
         {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {7, 5}, {3, 5}, {5, 10}, {0, 10}},
         {},
         "Ring Self-intersection"},
        // Rings GEOS builds but whose distinct points are too few; the reason is reworded.
        {"three items closed by the caller",
         {{0, 0}, {1, 1}, {0, 0}},
         {},
         "Too few distinct points in geometry component"},
        {"one point repeated",
         {{3, 4}, {3, 4}, {3, 4}, {3, 4}},
         {},
         "Too few distinct points in geometry component"},
        {"closed hole of three items",
         kSquare,
         {{{2, 2}, {3, 3}, {2, 2}}},
         "Too few distinct points in geometry component"},
        {"ring doubling back", {{0, 0}, {1, 1}, {0, 0}, {1, 1}}, {}, "Self-intersection"},
    };
    for (const InvalidCase& c : cases) {
        // Names the case in the output of each failed check below, which would otherwise show the
        // same line for all of them.
        SCOPED_TRACE(c.name);
        EncodableList holes;
        for (const Points& hole : c.holes) holes.push_back(ring(hole));
        const EncodableValue reply = inspectPolygon(call(ring(c.shell), holes));
        EXPECT_EQ(at(reply, "valid"), EncodableValue(false));
        EXPECT_EQ(at(reply, "error"), EncodableValue(c.reason));
        EXPECT_TRUE(at(reply, "area").isNull());
        EXPECT_TRUE(at(reply, "perimeter").isNull());
        const EncodableValue location = at(reply, "location");
        // Stops the test if there is no map to look into. Which coordinates GEOS picks is left
        // open here, so the checks after this one ask for doubles and not for values; tests with a
        // predictable place compare it themselves.
        ASSERT_TRUE(location.is<EncodableMap>());
        EXPECT_TRUE(at(location, "x").is<double>());
        EXPECT_TRUE(at(location, "y").is<double>());
    }
}

TEST(PolygonInspection, CollinearShellIsInvalid) {
    // Three different points pass the vertex count, but on one line they enclose nothing. The
    // reason's wording is deliberately not pinned, just that there is one.
    const EncodableValue reply = inspectPolygon(call(ring({{0, 0}, {5, 0}, {10, 0}})));
    EXPECT_EQ(at(reply, "valid"), EncodableValue(false));
    EXPECT_TRUE(at(reply, "error").is<std::string>());
    EXPECT_TRUE(at(reply, "area").isNull());
}

TEST(PolygonInspection, HoleOutsideShellReportsAPointOfTheHole) {
    const EncodableValue reply = inspectPolygon(
        call(ring(kSquare), EncodableList{ring({{20, 20}, {22, 20}, {22, 22}, {20, 22}})}));
    const EncodableValue location = at(reply, "location");
    const double x = at(location, "x").as<double>();
    const double y = at(location, "y").as<double>();
    // Accepts the hole's whole bounding box, so the test does not depend on which of its points
    // GEOS reports.
    EXPECT_TRUE(x >= 20 && x <= 22 && y >= 20 && y <= 22) << x << ", " << y;
}

TEST(PolygonInspection, IntegerCoordinatesAreAccepted) {
    // The codec distinguishes 32-bit integers, 64-bit integers and doubles, and a caller's whole
    // numbers may arrive as integers. The mixed ring puts an integer x next to a double y, so each
    // coordinate has to be converted by its own type.
    EncodableList int32Ring;
    EncodableList int64Ring;
    EncodableList mixedRing;
    for (const auto& [x, y] : kSquare) {
        int32Ring.push_back(EncodableList{static_cast<int32_t>(x), static_cast<int32_t>(y)});
        int64Ring.push_back(EncodableList{static_cast<int64_t>(x), static_cast<int64_t>(y)});
        mixedRing.push_back(EncodableList{static_cast<int64_t>(x), y});
    }
    for (const EncodableList& shell : {int32Ring, int64Ring, mixedRing}) {
        const EncodableValue reply = inspectPolygon(call(shell));
        EXPECT_EQ(at(reply, "valid"), EncodableValue(true));
        EXPECT_EQ(at(reply, "area"), EncodableValue(100.0));
    }
}

TEST(PolygonInspection, ItemsBeyondXAndYAreIgnored) {
    EncodableList shell;
    // Two extra items per point, one of them text, must neither shift the coordinates nor be
    // refused: the area stays 100.
    for (const auto& [x, y] : kSquare) shell.push_back(EncodableList{x, y, 99.0, "z"});
    EXPECT_EQ(at(inspectPolygon(call(shell)), "area"), EncodableValue(100.0));
}

TEST(PolygonInspection, ReadRingClosesOnlyAnOpenRing) {
    // The result is one flat run of x, y, x, y. Three open points become four, eight numbers in
    // all, while the ring that already ends on its first point comes back unchanged.
    EXPECT_EQ(readPolygonRing(ring({{0, 0}, {1, 0}, {1, 1}})),
              (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(readPolygonRing(ring({{0, 0}, {1, 0}, {1, 1}, {0, 0}})),
              (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 0}));
    // Same x, different y: still open.
    EXPECT_EQ(readPolygonRing(ring({{0, 0}, {1, 0}, {1, 1}, {0, 2}})),
              (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 2, 0, 0}));
}

TEST(PolygonInspection, BadArgumentsFailWithTheirMessages) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        EncodableValue arguments;
        const char* message;
    };
    // The cases also fix which message wins. A missing or null shell is "Polygon shell required",
    // but a shell of the wrong type is "Polygon ring required", as is a bad entry among the holes.
    // Typed lists of doubles are refused both as a ring and as a point.
    const std::vector<Case> cases{
        {"no argument", EncodableValue(), "Polygon shell required"},
        {"not a map", EncodableList{ring(kSquare)}, "Polygon shell required"},
        {"no shell", EncodableMap{{"holes", EncodableList{}}}, "Polygon shell required"},
        {"null shell", EncodableMap{{"shell", nullptr}}, "Polygon shell required"},
        {"shell not a list", call("square"), "Polygon ring required"},
        {"shell as a typed list", call(std::vector<double>{0, 0, 1, 0, 1, 1}),
         "Polygon ring required"},
        {"hole not a list", call(ring(kSquare), EncodableList{ring(kHole), 7}),
         "Polygon ring required"},
        {"two points", call(ring({{0, 0}, {1, 1}})), "At least three vertices required"},
        {"empty ring", call(EncodableList{}), "At least three vertices required"},
        {"short hole", call(ring(kSquare), EncodableList{ring({{2, 2}, {3, 3}})}),
         "At least three vertices required"},
        {"point of one item", call(EncodableList{EncodableList{1.0}, ring(kSquare)}),
         "X/Y required"},
        // A bad point is reported before the ring's length.
        {"bad point in a short ring", call(EncodableList{EncodableList{1.0}}), "X/Y required"},
        {"point not a list", call(EncodableList{1.0, 2.0, 3.0}), "X/Y required"},
        {"point as a typed list",
         call(EncodableList{std::vector<double>{0, 0}, std::vector<double>{1, 0},
                            std::vector<double>{1, 1}}),
         "X/Y required"},
        {"text coordinate",
         call(EncodableList{EncodableList{"1", 2.0}, EncodableList{1.0, 0.0},
                            EncodableList{1.0, 1.0}}),
         "X/Y required"},
        {"bool coordinate",
         call(EncodableList{EncodableList{0.0, true}, EncodableList{1.0, 0.0},
                            EncodableList{1.0, 1.0}}),
         "X/Y required"},
        {"infinite x", call(ring({{0, 0}, {inf, 0}, {1, 1}})), "Finite coordinates required"},
        {"minus infinite y", call(ring({{0, 0}, {1, -inf}, {1, 1}})),
         "Finite coordinates required"},
        {"NaN", call(ring({{0, 0}, {1, 0}, {nan, 1}})), "Finite coordinates required"},
        {"NaN in a hole", call(ring(kSquare), EncodableList{ring({{2, 2}, {3, nan}, {3, 3}})}),
         "Finite coordinates required"},
    };
    for (const Case& c : cases) {
        // The failure text is a std::string, so this compares characters and not pointers. A call
        // that wrongly succeeds yields "" and fails as well.
        EXPECT_EQ(failureOf(c.arguments), c.message) << c.name;
    }
}

TEST(PolygonInspection, HolesThatAreNotAListAreIgnored) {
    for (const EncodableValue& holes :
         {EncodableValue("none"), EncodableValue(3), EncodableValue(EncodableMap{{"a", 1}})}) {
        const EncodableValue reply = inspectPolygon(call(ring(kSquare), holes));
        // The full 100 shows that nothing was cut out. The leniency covers the value of "holes"
        // itself; a non-list entry inside a proper list is an error, as the bad-argument cases
        // show.
        EXPECT_EQ(at(reply, "area"), EncodableValue(100.0));
    }
    // A null "holes" is the same as none.
    const EncodableValue reply =
        inspectPolygon(EncodableMap{{"shell", ring(kSquare)}, {"holes", nullptr}});
    EXPECT_EQ(at(reply, "area"), EncodableValue(100.0));
}

TEST(PolygonInspection, TooFewDistinctPointsArePlacedAtTheRepeatedPoint) {
    const EncodableValue reply = inspectPolygon(call(ring({{3, 4}, {3, 4}, {3, 4}})));
    // All three points coincide, so the first equals the last and the ring counts as closed; the
    // only place left to report is (3,4).
    EXPECT_EQ(at(reply, "location"), (EncodableValue(EncodableMap{{"x", 3.0}, {"y", 4.0}})));
}

TEST(PolygonInspection, GeosRefusalOfARingFailsWithGeosOwnMessage) {
    // Rings read from a call are always closed; an open one handed over directly is refused by
    // GEOS, and the failure carries GEOS's words, for the shell as for a hole.
    const std::vector<double> closedSquare{0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    // Starts at (2,2) and ends at (4,4), so it is not closed.
    const std::vector<double> open{2, 2, 4, 2, 4, 4};
    // The open ring comes as the shell, as the first hole, and as the second hole after a good
    // one, so the refusal is met at different stages of building the polygon.
    for (const auto& [shell, holes] :
         {std::pair{open, std::vector<std::vector<double>>{}},
          std::pair{closedSquare, std::vector<std::vector<double>>{open}},
          std::pair{closedSquare,
                    std::vector<std::vector<double>>{{2, 2, 4, 2, 4, 4, 2, 2}, open}}}) {
        try {
            inspectPolygonRings(shell, holes);
            ADD_FAILURE() << "an open ring was accepted";
        } catch (const std::runtime_error& error) {
            // Looks for a phrase and not the full text, because the rest of the wording belongs to
            // GEOS.
            EXPECT_NE(std::string(error.what()).find("closed linestring"), std::string::npos)
                << error.what();
        }
    }
}

// The closed circle of `items` ring items (the last one repeating the first).
EncodableList circle(std::size_t items, double radius) {
    EncodableList list;
    list.reserve(items);
    // `items` must be at least 2: one distinct point for front() to return, plus its repeat.
    const std::size_t distinct = items - 1;
    for (std::size_t i = 0; i < distinct; ++i) {
        const double angle =
            2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(distinct);
        list.push_back(EncodableList{radius * std::cos(angle), radius * std::sin(angle)});
    }
    // The first item is copied instead of computed at a full turn, where the sine comes out as a
    // tiny non-zero number and the ring would not close exactly.
    list.push_back(list.front());
    return list;
}

TEST(PolygonInspection, VertexLimitCountsItemsAsSentBeforeReading) {
    // 100,000 items including the caller's closing point are accepted.
    const EncodableValue reply = inspectPolygon(call(circle(maxPolygonVertices, 1000)));
    EXPECT_EQ(at(reply, "valid"), EncodableValue(true));
    // The area of the circle is pi times 1000 squared. The inscribed polygon with 99,999 corners
    // falls short of that by about 0.002, well within the tolerance of 1.
    EXPECT_NEAR(at(reply, "area").as<double>(), std::numbers::pi * 1e6, 1.0);

    // One more, with a broken item at the end: the limit answers before any point is read.
    EncodableList tooMany = circle(maxPolygonVertices, 1000);
    // This makes 100,001 items. If points were read first, the text item would give "X/Y required"
    // instead of the limit's message.
    tooMany.push_back("not a point");
    EXPECT_EQ(failureOf(call(tooMany)), "Too many polygon vertices");

    // Shell and holes count together; entries of "holes" that are not lists count nothing.
    EncodableList shell = ring(kSquare).as<EncodableList>();
    // The shell's 4 items leave room for 99,996, which brings the total exactly to the limit.
    EncodableList bigHole = circle(maxPolygonVertices - shell.size(), 1);
    // The entry 5 adds nothing to the count, so the limit does not answer, but the call still
    // fails because 5 is not a ring. Hence the check for a different message and not for success.
    EXPECT_NE(failureOf(call(shell, EncodableList{bigHole, 5})), "Too many polygon vertices");
    bigHole.push_back(EncodableList{0.0, 0.0});
    // One more item makes 100,001 across both rings, although neither ring is over the limit
    // alone.
    EXPECT_EQ(failureOf(call(shell, EncodableList{bigHole})), "Too many polygon vertices");
}

TEST(PolygonInspection, RingVertexCountCountsListItemsOnly) {
    EXPECT_EQ(ringVertexCount(ring(kSquare)), 4u);
    // Items count whether or not they are usable points, which lets the limit be checked without
    // reading them.
    EXPECT_EQ(ringVertexCount(EncodableList{1, "x", nullptr}), 3u);
    EXPECT_EQ(ringVertexCount(EncodableValue("abc")), 0u);
    // A typed list counts zero even though it holds four numbers; the ring reader refuses it
    // later.
    EXPECT_EQ(ringVertexCount(EncodableValue(std::vector<double>{1, 2, 3, 4})), 0u);
    EXPECT_EQ(ringVertexCount(EncodableValue()), 0u);
}

TEST(PolygonInspection, ValidityReasonNormalisation) {
    // Rewording needs an exact match of the whole text. A trailing full stop or a small first
    // letter is enough to leave the reason as it was, and an empty reason stays empty.
    EXPECT_EQ(normaliseValidityReason("Too few points in geometry component"),
              "Too few distinct points in geometry component");
    for (const char* kept : {"Self-intersection", "Too few points in geometry component.",
                             "too few points in geometry component", ""}) {
        EXPECT_EQ(normaliseValidityReason(kept), kept);
    }
}

TEST(PolygonInspection, ChecksOnManyThreadsKeepTheirOwnAnswers) {
    // Every check has its own GEOS context, so checks running at once on many threads each get
    // their own answer.
    const EncodableValue bowTie = call(ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    const EncodableValue degenerate = call(ring({{0, 0}, {1, 1}, {0, 0}}));
    const EncodableValue refused = call(ring({{0, 0}, {1, 1}}));
    const EncodableValue square = call(ring(kSquare), EncodableList{ring(kHole)});
    // One counter per thread, so no two threads write to the same element and no lock is needed.
    std::vector<int> faults(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < faults.size(); ++t) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs. The rest is captured by reference and outlives the threads, which are joined
        // before the test ends.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Adding the thread index staggers the work: on its first pass thread 0 takes the
                // bow tie, thread 1 the refused call, thread 2 the degenerate ring and thread 3
                // the square. Over 200 passes each thread runs each call 50 times.
                switch ((i + static_cast<int>(t)) % 4) {
                    case 0:
                        if (at(inspectPolygon(bowTie), "error") !=
                            EncodableValue("Self-intersection")) {
                            ++faults[t];
                        }
                        break;
                    case 1:
                        if (failureOf(refused) != "At least three vertices required") {
                            ++faults[t];
                        }
                        break;
                    case 2:
                        if (at(inspectPolygon(degenerate), "error") !=
                            EncodableValue("Too few distinct points in geometry component")) {
                            ++faults[t];
                        }
                        break;
                    default:
                        if (at(inspectPolygon(square), "area") != EncodableValue(96.0)) {
                            ++faults[t];
                        }
                }
            }
        });
    }
    // Joining comes before the counters are read, so all writes to them are finished and visible.
    // Destroying a thread that was never joined would also end the program.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < faults.size(); ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace quillmark
