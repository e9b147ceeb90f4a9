// The pattern generator: the candidates it lays for plain and curved quadrilaterals, pentagons,
// frontage sides, grid choices and share counts, its errors, its ranking, and the placing of the
// pieces among the other sub-plots in subplot scope.

#include "freeform/partition/pattern_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>

#include "division_test_support.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "tests/app/freeform/partition/geos_reference.h"

namespace quillmark::freeform {
namespace {

using testing::countingIds;
using testing::piece;
using testing::plainGeometry;
using testing::rectangle;
using testing::regionOf;

// The tests compare these messages character for character, so a change of wording in the
// generator has to be made here as well. This one is expected when no start side can be settled
// and also when a start or frontage side index lies outside the plot (see StartSideErrors).
const std::string kNoStart = "বন্টন শুরুর বাহু বা reference line নির্বাচন করুন।";
// Expected for a null region and for a region whose corner list has fewer than three points.
const std::string kMissing = "নির্বাচিত প্লটটি এখন পাওয়া যাচ্ছে না। আবার সাবপ্লট নির্বাচন করুন।";
// Expected when no grid is laid at all, as with an empty share list, or with two shares when just
// the "multiple" kind is asked for.
const std::string kNoPattern = "এই আকৃতিতে নিরাপদ pattern তৈরি হয়নি। প্লট সংখ্যা/grid বদলান।";
const std::string kNoEqualFrontage =
    "নির্বাচিত বাহুতে সবাইকে সমান frontage দিয়ে প্রত্যেকের ভাগের ক্ষেত্রফল মেলানো যায়নি। অন্য "
    "বাহু বেছে নিন বা ভাগ বদলান।";
// A fixed time passed as the generator's clock. Candidate ids are built as "AUTO-<time>-<number>",
// so a constant here makes them predictable.
constexpr std::int64_t kNow = 1700000000123;

// Runs the generator with a new id counter on each call, so no test depends on the ids another one
// used. The boundary geometry is built from the corners; a curved outline reaches the generator
// through the region alone.
PatternResult generate(const PartitionRegion& region, const PartitionOptions& options,
                       const std::vector<SubPlot>& base = {}) {
    return generatePartitionPattern(countingIds(), plainGeometry(region.corners), &region, options,
                                    base, kNow);
}

// The labels in ranked order, best candidate first. Tests that don't care about rank pass the
// result through sorted().
std::vector<std::string> labels(const PatternResult& r) {
    std::vector<std::string> out;
    for (const PatternCandidate& c : r.patterns) out.push_back(c.label);
    return out;
}

// Takes the vector by value, so the caller's list keeps its order. It is used where candidates tie
// on score and their order among themselves is not part of the expectation.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The signed area changes sign with the direction in which the corners run; the absolute value
// makes pieces comparable whichever way they are wound.
double areaOf(const SubPlot& p) {
    return std::abs(signedPolygonArea(p.points));
}

// Every candidate gives every share one piece of its target area.
void expectExactAreas(const PatternResult& r, const std::vector<double>& targets) {
    // An empty candidate list passes this check without testing anything, so callers check the
    // number or the labels of the candidates separately. The ASSERT leaves just this helper when
    // it fails; the calling test goes on.
    for (const PatternCandidate& c : r.patterns) {
        ASSERT_EQ(c.pieces.size(), targets.size()) << c.label;
        std::vector<double> got;
        for (const SubPlot& p : c.pieces) got.push_back(areaOf(p));
        std::vector<double> want = targets;
        // Reversed and shifted candidates hold the same areas in another order, so both lists are
        // sorted before they are compared pair by pair.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-6) << c.label;
        }
    }
}

TEST(PatternGenerator, RectangleWithTwoEqualShares) {
    // The plot is 100 x 50 = 5,000 square feet, so two equal shares get 2,500 each.
    const PatternResult r = generate(regionOf(rectangle(100, 50)), PartitionOptions());
    EXPECT_EQ(r.error, "");
    // The count in the message is in Bengali digits: ১২ is 12, the size asserted below.
    EXPECT_EQ(r.message, "১২টি pattern তৈরি—canvas-এ preview দেখুন।");
    // The first 50 ft side became the start side.
    EXPECT_EQ(r.options.startSide, std::optional<int>(1));
    // An ASSERT, because the lines below read fixed positions up to 11 and would run past the end
    // of a shorter list.
    ASSERT_EQ(r.patterns.size(), 12u);
    expectExactAreas(r, {2500, 2500});

    // Made in this order: 8 balanced-direction, 2 balanced single-row, 2 double-row.
    const std::vector<std::string> made = {
        "সুষম দিক ১",       "সুষম দিক ১ • reverse",       "সুষম দিক ২",   "সুষম দিক ২ • reverse",
        "সুষম দিক ৩",       "সুষম দিক ৩ • reverse",       "সুষম দিক ৪",   "সুষম দিক ৪ • reverse",
        "সুষম Single grid", "সুষম Single grid • reverse", "Double grid", "Double grid • reverse"};
    // The list comes back ranked, but the number at the end of each id is the position in which
    // the candidate was made. Filing each label under that number recovers the making order: the
    // id ending in "-0" must belong to "সুষম দিক ১".
    std::vector<std::string> byId(12);
    for (const PatternCandidate& c : r.patterns) {
        const std::string prefix = "AUTO-" + std::to_string(kNow) + "-";
        // The prefix is asserted first because the next line cuts it off and parses the rest as a
        // number.
        ASSERT_EQ(c.id.rfind(prefix, 0), 0u) << c.id;
        byId[static_cast<std::size_t>(std::stoi(c.id.substr(prefix.size())))] = c.label;
    }
    EXPECT_EQ(byId, made);

    // Ranked: the square pieces (strips from a 50 ft side, and the single-row grid) first, then
    // the 100 x 25 strips, the double-row grids last with the lowest shape score.
    const std::vector<std::string> got = labels(r);
    // The first six candidates are compared as a group, since the order within the group isn't
    // fixed by this test. Cutting 100 x 50 at x = 50 gives the two 50 x 50 squares.
    EXPECT_EQ(sorted({got.begin(), got.begin() + 6}),
              sorted({"সুষম দিক ২", "সুষম দিক ২ • reverse", "সুষম দিক ৪", "সুষম দিক ৪ • reverse",
                      "সুষম Single grid", "সুষম Single grid • reverse"}));
    EXPECT_EQ(sorted({got.begin() + 6, got.begin() + 10}),
              sorted({"সুষম দিক ১", "সুষম দিক ১ • reverse", "সুষম দিক ৩", "সুষম দিক ৩ • reverse"}));
    EXPECT_EQ(sorted({got.begin() + 10, got.end()}),
              sorted({"Double grid", "Double grid • reverse"}));
    for (std::size_t i = 0; i < r.patterns.size(); ++i) {
        const PatternCandidate& c = r.patterns[i];
        // Ranks count from 1 while the list counts from 0. A lower score is better, so scores may
        // stay equal or rise down the list, but never fall.
        EXPECT_EQ(c.rank, static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_LE(r.patterns[i - 1].score, c.score);
        }
        // The ten balanced candidates (eight by direction, two single-row) fill positions 0 to 9,
        // ahead of the two double-row grids.
        EXPECT_EQ(c.balanced, i < 10) << c.label;
        EXPECT_EQ(c.scoreDetail.plotCount, 2);
        // Main scope: the pieces are the whole new list.
        EXPECT_EQ(c.subPlots.size(), 2u);
        EXPECT_EQ(c.subPlots[0].id, c.pieces[0].id);
    }
    EXPECT_EQ(r.patterns.front().scoreDetail.shapeScore, 100);
    EXPECT_EQ(r.patterns.back().scoreDetail.shapeScore, 55);
    // Position 9 is one of the 100 x 25 strip layouts. Its shape score is 100 just like that of
    // the squares, so the shape score alone does not explain why it ranks below them.
    EXPECT_EQ(r.patterns[9].scoreDetail.shapeScore, 100);
    // On a plain quadrilateral balanced and unbalanced layouts are thousands of points apart:
    // below -9,990 at the top, above 9,990 at the bottom. With a drawn reference line the scores
    // stay within 1,000 (see ReferenceLineSetsTheDirection).
    EXPECT_LT(r.patterns.front().score, -9990);
    EXPECT_GT(r.patterns.back().score, 9990);

    for (const PatternCandidate& c : r.patterns) {
        // Candidates are picked by label because their place within a tied group is not fixed. The
        // label counts sides from 1, so "দিক ২" is side index 1.
        if (c.label == "সুষম দিক ২") {
            EXPECT_EQ(c.startSide, std::optional<int>(1));
            EXPECT_EQ(c.gridKind, "single");
            EXPECT_EQ(c.rows, 1);
            // Side 1 runs from (100, 0) to (100, 50), which gives the unit direction (0, 1); the
            // plot lies to its left, so across is (-1, 0).
            EXPECT_EQ(c.alongDirection, (PlanePoint{0, 1}));
            EXPECT_EQ(c.acrossDirection, (PlanePoint{-1, 0}));
            EXPECT_EQ(c.pieces[0].ownerIndex, std::optional<std::int64_t>(0));
        } else if (c.label == "Double grid") {
            EXPECT_EQ(c.gridKind, "double");
            EXPECT_EQ(c.rows, 2);
            // A grid records no start side of its own, although its directions come from the side
            // the options settled on.
            EXPECT_FALSE(c.startSide);
            // Along the start side, across into the plot.
            EXPECT_EQ(c.alongDirection, (PlanePoint{0, 1}));
            EXPECT_EQ(c.acrossDirection, (PlanePoint{-1, 0}));
        } else if (c.label == "সুষম Single grid • reverse") {
            EXPECT_FALSE(c.startSide);
            // Reversing hands out the shares from the last to the first, so with two shares the
            // first piece belongs to share 1 instead of share 0.
            EXPECT_EQ(c.pieces[0].ownerIndex, std::optional<std::int64_t>(1));
        }
    }
}

// ---- Plots with bays: every share's land is one polygon inside the plot ----

const std::string kNoWholePieces =
    "এই আকৃতিতে প্রতিটি অংশ এক টুকরো ও boundary-এর ভেতরে রেখে কোনো pattern তৈরি হয়নি। শুরুর বাহু, "
    "reference line বা প্লট সংখ্যা বদলান।";

// A base with teeth rising from it (y up): `teeth` teeth of the given widths with gaps between
// them, 4 * teeth corners in all.
std::vector<PlanePoint> comb(const std::vector<double>& widths, const std::vector<double>& gaps,
                             double base, double height) {
    // `gaps` must hold one entry fewer than `widths`. For widths 60, 60, 60 and gaps 60, 60 the
    // total is 300, and the corners come to 2 for the bottom, 6 for the tooth tops and 4 for the
    // two gaps: 12.
    double total = 0;
    for (double w : widths) total += w;
    for (double g : gaps) total += g;
    std::vector<PlanePoint> points{{0, 0}, {total, 0}};
    // Back along the top from the right: each tooth's right side up and left side down.
    double x = total;
    // The index is tested before it is decremented, so the unsigned counter visits the last tooth
    // down to tooth 0 and stops without wrapping.
    for (std::size_t i = widths.size(); i-- > 0;) {
        points.push_back({x, base + height});
        x -= widths[i];
        points.push_back({x, base + height});
        // A gap follows every tooth but the leftmost. Without this test, tooth 0 would read gaps[i
        // - 1] before the start of the list, and the outline would gain two corners too many.
        if (i > 0) {
            points.push_back({x, base});
            x -= gaps[i - 1];
            points.push_back({x, base});
        }
    }
    return points;
}

// Every offered candidate, judged by GEOS: each piece a valid polygon (a piece in parts joined
// by zero-width strips is not), inside the plot, of its share's area.
void expectWholePiecesInside(const PatternResult& r, const std::vector<PlanePoint>& plot,
                             const std::string& name) {
    // GEOS is a separate geometry library, so the pieces are not judged by the code that cut them.
    // An empty candidate list passes here, which is why the callers count what was offered.
    geos_reference::Geos geos;
    for (const PatternCandidate& c : r.patterns) {
        for (const SubPlot& p : c.pieces) {
            EXPECT_TRUE(geos.isValidPolygon(p.points)) << name << " " << c.label << " " << p.label;
            EXPECT_TRUE(geos.liesWithin(plot, p.points, 0.01))
                << name << " " << c.label << " " << p.label;
            // The tolerance is one part in a million of the piece, about 0.014 square feet for one
            // of 14,400. A piece without a target falls back to -1, which no area can come near,
            // so it fails instead of slipping through.
            EXPECT_NEAR(areaOf(p), p.targetArea.value_or(-1), 1e-6 * areaOf(p))
                << name << " " << c.label;
        }
    }
}

TEST(PatternGenerator, CombPlotOffersOnlyWholePieces) {
    // A base of 300 x 60 ft with three teeth 60 ft wide and 140 ft tall: 12 corners, 43,200
    // square feet. Rows cut across the teeth leave each row above the base in three parts.
    const std::vector<PlanePoint> plot = comb({60, 60, 60}, {60, 60}, 60, 140);
    ASSERT_EQ(plot.size(), 12u);
    const PartitionRegion region = regionOf(plot);
    int offered = 0;
    for (int shares = 2; shares <= 8; ++shares) {
        // A choice of different kinds of side: the base (0), the full-height right edge (1), the
        // top of the right tooth (2), the right wall of the middle tooth (5) and the left edge
        // (11).
        for (const int side : {0, 1, 2, 5, 11}) {
            PartitionOptions o = PartitionOptions().withShareCount(shares);
            // An "edge" start gives no balanced-direction candidates, so the grids are what is
            // tested here.
            o.startKind = "edge";
            o.startSide = side;
            // With the name order free, the generator may also offer shifted share orders, which
            // puts more candidates before the GEOS checks.
            o.keepNameOrder = false;
            const PatternResult r = generate(region, o);
            const std::string name =
                std::to_string(shares) + " shares from side " + std::to_string(side);
            expectWholePiecesInside(r, plot, name);
            // Offering nothing is an accepted outcome for some share counts and sides, but only
            // together with this error. Land is 300 x 60 + 3 x 60 x 140 = 43,200 square feet, so
            // when something is offered, 4 shares must get 10,800 each.
            if (r.patterns.empty()) {
                EXPECT_EQ(r.error, kNoWholePieces) << name;
            } else {
                EXPECT_EQ(r.error, "") << name;
                expectExactAreas(
                    r, std::vector<double>(static_cast<std::size_t>(shares), 43200.0 / shares));
            }
            offered += static_cast<int>(r.patterns.size());
        }
    }
    // Guards against a generator that refuses every combination, which would pass all the checks
    // in the loop.
    EXPECT_GT(offered, 0);

    // Cut from the base in two rows only, the upper row is the three tooth tops: nothing whole
    // remains, and the panel is told so.
    PartitionOptions twoRows =
        PartitionOptions().withShareCount(2).withGridPriority(false, true, false);
    twoRows.startKind = "edge";
    twoRows.startSide = 0;
    // Each row needs 21,600 square feet. The base gives 18,000, and the teeth are 180 ft wide
    // together, so the cut lies 20 ft up them at y = 80. What is left above is three separate
    // blocks of 60 x 120.
    const PatternResult none = generate(region, twoRows);
    EXPECT_TRUE(none.patterns.empty());
    EXPECT_EQ(none.error, kNoWholePieces);

    // Strips across the base (one row, cut along it) keep each share's teeth on its own base.
    PartitionOptions strips =
        PartitionOptions().withShareCount(3).withGridPriority(true, false, false);
    strips.startKind = "edge";
    strips.startSide = 0;
    // Each strip needs 14,400 square feet. The first takes the left tooth column (60 x 200 =
    // 12,000) and 40 ft of the 60 ft deep base, so it ends at x = 100; by symmetry the other cut
    // is at x = 200. Both cuts fall in gaps, so no tooth is split.
    const PatternResult single = generate(region, strips);
    EXPECT_EQ(single.error, "");
    EXPECT_FALSE(single.patterns.empty());
    expectWholePiecesInside(single, plot, "single row");
}

// Random combs (2 to 4 teeth, fixed seed) divided into 2 to 6 equal shares from a random side:
// whatever is offered is whole and inside; when nothing is, the error says why.
TEST(PatternGenerator, RandomBayPlotsOfferOnlyWholePieces) {
    // The seed fixes the engine's numbers, but the standard leaves the algorithm of the
    // distributions to each library, so the plots can differ between toolchains. The checks
    // therefore hold for whatever plot is drawn, and no exact number of offers is expected.
    std::mt19937 random(9109);
    std::uniform_real_distribution<double> width(20, 90);
    std::uniform_real_distribution<double> tall(40, 200);
    std::uniform_int_distribution<int> teeth(2, 4);
    std::uniform_int_distribution<int> shareCount(2, 6);
    int offered = 0, refused = 0;
    for (int round = 0; round < 40; ++round) {
        const int t = teeth(random);
        std::vector<double> widths, gaps;
        for (int i = 0; i < t; ++i) widths.push_back(width(random));
        // Starts at 1 to draw one gap fewer than there are teeth, as comb() requires.
        for (int i = 1; i < t; ++i) gaps.push_back(width(random));
        // The base is a third of a draw from 40 to 200, so between about 13 and 67 ft deep, while
        // the teeth rise 40 to 200 ft above it.
        const std::vector<PlanePoint> plot = comb(widths, gaps, tall(random) / 3, tall(random));
        const int n = static_cast<int>(plot.size());
        PartitionOptions o = PartitionOptions().withShareCount(shareCount(random));
        o.startKind = "edge";
        // The remainder keeps the side within 0 to n - 1, so a refusal can't come from a side that
        // does not exist. It is taken unsigned because the engine's numbers are unsigned.
        o.startSide = static_cast<int>(random() % static_cast<unsigned>(n));
        o.keepNameOrder = round % 2 == 0;
        const PatternResult r = generate(regionOf(plot), o);
        expectWholePiecesInside(r, plot, "round " + std::to_string(round));
        if (r.patterns.empty()) {
            EXPECT_EQ(r.error, kNoWholePieces) << round;
            ++refused;
        } else {
            ++offered;
        }
    }
    EXPECT_GT(offered, 0);
    EXPECT_GT(refused + offered, 0);
}

// Four ways of having no usable side. A plain quadrilateral finds a start side by itself, as the
// first test shows; these plots don't, or are given an index that is out of range.
TEST(PatternGenerator, StartSideErrors) {
    // A quadrilateral with one side sampled along a curve, a pentagon: no automatic start side.
    const PartitionRegion curved =
        regionOf(rectangle(100, 50), {{0, 0}, {100, 0}, {100, 50}, {66, 54}, {33, 54}, {0, 50}});
    const PartitionRegion pentagon = regionOf({{0, 0}, {80, 0}, {100, 40}, {50, 70}, {0, 40}});
    PartitionOptions outside;
    // A rectangle has sides 0 to 3, so 4 is the first index past the end.
    outside.startSide = 4;
    PartitionOptions frontageOutside;
    // The start side is valid here, so the error can come only from the frontage side.
    frontageOutside.startSide = 0;
    frontageOutside.frontageSides = {7};
    struct Case {
        const char* name;
        PartitionRegion region;
        PartitionOptions options;
    };
    const Case cases[] = {
        {"curved quadrilateral", curved, PartitionOptions()},
        {"pentagon", pentagon, PartitionOptions()},
        {"side outside", regionOf(rectangle(100, 50)), outside},
        {"frontage side outside", regionOf(rectangle(100, 50)), frontageOutside},
    };
    for (const Case& c : cases) {
        const PatternResult r = generate(c.region, c.options);
        EXPECT_EQ(r.error, kNoStart) << c.name;
        EXPECT_TRUE(r.patterns.empty()) << c.name;
        // The success message must stay empty beside an error.
        EXPECT_EQ(r.message, "") << c.name;
    }
}

TEST(PatternGenerator, CurvedSideGivesGridsFromTheOutline) {
    const std::vector<PlanePoint> outline = {{0, 0},   {100, 0}, {100, 50},
                                             {66, 54}, {33, 54}, {0, 50}};
    const PartitionRegion curved = regionOf(rectangle(100, 50), outline);
    PartitionOptions o;
    // The side has to be given: a quadrilateral with a curved side doesn't get an automatic one.
    o.startSide = 0;
    const PatternResult r = generate(curved, o);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(sorted(labels(r)), sorted({"Single grid", "Single grid • reverse", "Double grid",
                                         "Double grid • reverse"}));
    // The targets come from the outline, not from the four corners. The curve adds 68 + 132 + 66 =
    // 266 square feet to the rectangle's 5,000, so each share gets 2,633; dividing by the corners
    // would leave that strip out.
    const double total = std::abs(signedPolygonArea(outline));
    expectExactAreas(r, {total / 2, total / 2});
    // The balanced layouts are made for plain quadrilaterals, so a sampled curve leaves the
    // ordinary grids alone.
    for (const PatternCandidate& c : r.patterns) EXPECT_FALSE(c.balanced) << c.label;
}

// How much of the straight side a -> b the piece's outline runs along.
double frontageOn(const SubPlot& piece, PlanePoint a, PlanePoint b) {
    // The ends a and b must differ, since the length is divided by. For a = (100, 50), b = (0, 50)
    // and a piece with the edge (100, 50) to (50, 50), the ends lie 0 and 50 ft along the side, so
    // the result is 50.
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const PlanePoint u{(b.x - a.x) / length, (b.y - a.y) / length};
    // `along` measures the distance from a in the direction of the side, `off` the distance from
    // its line. Together they tell whether an edge lies on the side and which stretch of it.
    const auto along = [&](PlanePoint p) { return (p.x - a.x) * u.x + (p.y - a.y) * u.y; };
    const auto off = [&](PlanePoint p) { return std::abs((p.x - a.x) * u.y - (p.y - a.y) * u.x); };
    double total = 0;
    const std::size_t n = piece.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint p = piece.points[i];
        const PlanePoint q = piece.points[(i + 1) % n];
        // Both ends must lie on the line; an edge that merely starts there, such as a cut going
        // into the plot, adds nothing.
        if (off(p) > 1e-6 || off(q) > 1e-6) continue;
        // The stretch is clipped to the side itself. An edge on the same line but beyond the ends
        // gives hi below lo, and the max with 0 below keeps it from reducing the total.
        const double lo = std::max(std::min(along(p), along(q)), 0.0);
        const double hi = std::min(std::max(along(p), along(q)), length);
        total += std::max(hi - lo, 0.0);
    }
    return total;
}

// Every candidate gives each piece its share's area and 1/count of each picked side, and the
// pieces are valid polygons inside the outline that share no land and make up all of it.
void expectEqualFrontage(const PatternResult& r, const std::vector<PlanePoint>& corners,
                         const std::vector<PlanePoint>& outline, const std::vector<int>& sides,
                         int count, const std::string& name) {
    // The checks work together: valid pieces inside the outline, no pair overlapping, and areas
    // that add up to the outline's mean that the pieces cover the plot exactly once. Unlike
    // expectWholePiecesInside, this helper fails on an empty candidate list.
    geos_reference::Geos geos;
    const double total = std::abs(signedPolygonArea(outline));
    const std::size_t n = corners.size();
    ASSERT_FALSE(r.patterns.empty()) << name;
    for (const PatternCandidate& candidate : r.patterns) {
        const std::string where = name + " / " + candidate.label;
        ASSERT_EQ(candidate.pieces.size(), static_cast<std::size_t>(count)) << where;
        double sum = 0;
        for (std::size_t i = 0; i < candidate.pieces.size(); ++i) {
            const SubPlot& p = candidate.pieces[i];
            EXPECT_NEAR(areaOf(p), *p.targetArea, 0.01) << where;
            sum += areaOf(p);
            EXPECT_TRUE(geos.isValidPolygon(p.points)) << where;
            EXPECT_TRUE(geos.liesWithin(outline, p.points, 1e-6)) << where;
            for (const int side : sides) {
                const PlanePoint a = corners[static_cast<std::size_t>(side)];
                // The remainder joins the last side back to corner 0.
                const PlanePoint b = corners[(static_cast<std::size_t>(side) + 1) % n];
                // The stretch is the same for each piece whatever its share: on a 120 ft side with
                // three shares it is 40 ft, even for a share of 20 %.
                EXPECT_NEAR(frontageOn(p, a, b), std::hypot(b.x - a.x, b.y - a.y) / count, 0.01)
                    << where << " piece " << i << " side " << side + 1;
            }
            // Starting at i + 1 compares each pair once and never a piece with itself.
            for (std::size_t j = i + 1; j < candidate.pieces.size(); ++j) {
                EXPECT_NEAR(geos.overlap(p.points, candidate.pieces[j].points), 0, 1e-6) << where;
            }
        }
        EXPECT_NEAR(sum, total, 0.01) << where;
    }
}

TEST(PatternGenerator, FrontageSidesLayOnlySingleRows) {
    PartitionOptions o;
    o.frontageSides = {2};
    // These grid kinds would normally lay two or more rows. A piece in a back row would not touch
    // the chosen side, so picking frontage sides overrules them, as the labels below show.
    o.gridPriority = {"double", "multiple"};
    const PatternResult r = generate(regionOf(rectangle(100, 50)), o);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(sorted(labels(r)), sorted({"Single grid", "Single grid • reverse"}));
    for (const PatternCandidate& c : r.patterns) {
        // Along the first frontage side (corner 2 to corner 3), across into the plot.
        EXPECT_EQ(c.alongDirection, (PlanePoint{-1, 0}));
        EXPECT_EQ(c.acrossDirection, (PlanePoint{0, -1}));
        // Each piece fronts the side: strips from corner 2 to corner 3 of 50 ft each.
        for (const SubPlot& p : c.pieces) {
            EXPECT_NEAR(areaOf(p), 2500, 1e-6);
            EXPECT_NEAR(frontageOn(p, {100, 50}, {0, 50}), 50, 0.01) << c.label;
        }
    }
}

TEST(PatternGenerator, EqualFrontageGivesEveryPieceItsStretchOfEachPickedSide) {
    struct Case {
        std::string name;
        std::vector<PlanePoint> corners;
        std::vector<int> sides;
        std::vector<std::string> percents;  // empty: equal shares of this many
        int count;
        std::vector<PlanePoint> outline = {};  // empty: the corners
    };
    // Two cases by number. The trapezoid's bases of 100 and 40 ft give each of four pieces 25 and
    // 10 ft, and (25 + 10) / 2 x 60 = 1,050 is a quarter of its 4,200. In the 50/30/20 rectangle
    // each piece has 40 ft in front, so straight cuts would need far widths of 80, 32 and 8 ft to
    // give 3,600, 2,160 and 1,440.
    const Case cases[] = {
        {"rectangle, 3 equal, side 1", rectangle(120, 60), {0}, {}, 3},
        {"pentagon, 3 equal, side 1", {{0, 0}, {90, 0}, {90, 50}, {45, 80}, {0, 50}}, {0}, {}, 3},
        {"L, 3 equal, its long base",
         {{0, 0}, {120, 0}, {120, 40}, {30, 40}, {30, 100}, {0, 100}},
         {0},
         {},
         3},
        {"rectangle, unequal shares", rectangle(120, 60), {0}, {"50", "30", "20"}, 3},
        {"rectangle, 5 equal, a short side", rectangle(120, 60), {1}, {}, 5},
        {"trapezoid, both bases", {{0, 0}, {100, 0}, {70, 60}, {30, 60}}, {0, 2}, {}, 4},
        {"parallelogram, its slanted sides",
         {{0, 0}, {100, 0}, {130, 50}, {30, 50}},
         {3, 1},
         {},
         3},
        {"curved far side",
         rectangle(100, 50),
         {0},
         {},
         3,
         {{0, 0}, {100, 0}, {100, 50}, {66, 54}, {33, 54}, {0, 50}}},
    };
    for (const Case& c : cases) {
        PartitionOptions o = PartitionOptions().withShareCount(c.count);
        if (!c.percents.empty()) {
            // Shares stay equal unless percentages are listed; then the mode is switched and the
            // values are filled in by share index.
            o.allocationMode = AutoAllocationMode::percent;
            for (std::size_t i = 0; i < c.percents.size(); ++i) {
                o = o.setShareField(static_cast<int>(i), "value", c.percents[i]);
            }
        }
        // The start side stays 0 even where other sides are picked for frontage, so the cases also
        // cover the two settings disagreeing.
        o.startSide = 0;
        o.frontageSides = c.sides;
        o.keepNameOrder = false;
        // The frontage is measured on the corners, but areas and containment are judged on the
        // outline, which differs from them in the curved case.
        const std::vector<PlanePoint> outline = c.outline.empty() ? c.corners : c.outline;
        const PatternResult r = generate(regionOf(c.corners, outline), o);
        ASSERT_EQ(r.error, "") << c.name;
        expectEqualFrontage(r, c.corners, outline, c.sides, c.count, c.name);
    }
}

// Random convex plots (fixed seed) of 3 to 7 corners, 2 to 6 shares, equal frontage on a
// random side: equal shares always keep the promise; shares of random sizes keep it or are
// refused (a small share cannot hold a fixed stretch of a side where the plot runs deep).
TEST(PatternGenerator, EqualFrontageOnRandomConvexPlots) {
    // The shapes come from a fixed seed. Even rounds use equal shares and must succeed; odd rounds
    // use uneven percentages and may be refused, but only with the frontage error.
    std::mt19937 random(50);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> cornerCount(3, 7);
    std::uniform_int_distribution<int> shareCount(2, 6);
    int unequalOffered = 0, refused = 0;
    for (int round = 0; round < 40; ++round) {
        // Corners at sorted random angles on an ellipse.
        const int n = cornerCount(random);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i) angles.push_back(unit(random) * 2 * M_PI);
        // Sorting the angles makes the corners run once round the ellipse, and points on an
        // ellipse taken in that order form a convex polygon.
        std::sort(angles.begin(), angles.end());
        const double rx = 30 + 70 * unit(random), ry = 30 + 70 * unit(random);
        std::vector<PlanePoint> corners;
        for (const double a : angles) corners.push_back({rx * std::cos(a), ry * std::sin(a)});
        // Angles drawn close together can give a sliver; plots under 100 square feet are skipped,
        // and the round counts as neither offered nor refused.
        if (std::abs(signedPolygonArea(corners)) < 100) continue;
        const int count = shareCount(random);
        const bool equal = round % 2 == 0;
        PartitionOptions o = PartitionOptions().withShareCount(count);
        if (!equal) o.allocationMode = AutoAllocationMode::percent;
        double left = 100;
        for (int i = 0; !equal && i + 1 < count; ++i) {
            // Each share is 0.5 to 1.5 times an even split of what is left. With two shares still
            // to fill it takes at most three quarters of the rest, so something always remains for
            // the last one.
            const double share =
                std::round((left / (count - i)) * (0.5 + unit(random)) * 1000) / 1000;
            o = o.setShareField(i, "value", std::to_string(share));
            left -= share;
        }
        // The last share takes the remainder, so the percentages add up to 100 and the refusals
        // can't be caused by too much being allocated.
        if (!equal) o = o.setShareField(count - 1, "value", std::to_string(left));
        o.startSide = 0;
        o.frontageSides = {static_cast<int>(random() % static_cast<unsigned>(n))};
        // The period of four crosses this setting with the even/odd one: rounds 0 and 1 keep the
        // name order, rounds 2 and 3 free it, so equal and unequal shares both meet both settings.
        o.keepNameOrder = round % 4 < 2;
        const PatternResult r = generate(regionOf(corners), o);
        const std::string name = "round " + std::to_string(round);
        // An error in an equal-share round doesn't enter this branch and fails the ASSERT below.
        if (!equal && !r.error.empty()) {
            EXPECT_EQ(r.error, kNoEqualFrontage) << name;
            EXPECT_TRUE(r.patterns.empty()) << name;
            ++refused;
            continue;
        }
        ASSERT_EQ(r.error, "") << name;
        expectEqualFrontage(r, corners, corners, o.frontageSides, count, name);
        if (!equal) ++unequalOffered;
    }
    // Makes sure that uneven shares were really laid at least once, and not refused in all the odd
    // rounds.
    EXPECT_GT(unequalOffered, 0);
    std::printf("equal frontage with unequal shares: %d offered, %d refused\n", unequalOffered,
                refused);
}

TEST(PatternGenerator, EqualFrontageThatCannotBeKeptIsRefused) {
    const std::string noFrontage = kNoEqualFrontage;
    struct Case {
        std::string name;
        std::vector<PlanePoint> corners;
        std::vector<int> sides;
        int count;
        std::string error;
    };
    // In the first case the halfway points are (60, 0) and (120, 30). The corner between them is a
    // triangle of 900 square feet, which leaves 6,300 of the 7,200 for the other piece, against a
    // target of 3,600. In the L each share is 2,800; the last piece starts at (80, 0), and a
    // straight cut to the inner corner gives it just (40 + 60) / 2 x 40 = 2,000.
    const Case cases[] = {
        // Halving both sides at a corner leaves one piece 6,300 sq ft.
        {"two sides at a corner", rectangle(120, 60), {0, 1}, 2, noFrontage},
        // The last piece's cut would have to pass outside the inner corner (60, 40).
        {"L with its arm at the far end",
         {{0, 0}, {120, 0}, {120, 40}, {60, 40}, {60, 100}, {0, 100}},
         {0},
         3,
         noFrontage},
        {"three sides",
         rectangle(120, 60),
         {0, 1, 2},
         3,
         "সমান frontage একসাথে দুইটির বেশি বাহুতে দেওয়া যায় না। একটি বা দুইটি বাহু বেছে নিন।"},
    };
    for (const Case& c : cases) {
        PartitionOptions o = PartitionOptions().withShareCount(c.count);
        o.startSide = 0;
        o.frontageSides = c.sides;
        const PatternResult r = generate(regionOf(c.corners), o);
        // More than two sides has a message of its own, so the user learns that the number of
        // sides is the trouble and not the shares.
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_TRUE(r.patterns.empty()) << c.name;
    }
}

TEST(PatternGenerator, ReferenceLineSetsTheDirection) {
    PartitionOptions o;
    // A drawn line gives the direction of the cuts, while the start side still decides from which
    // edge they are counted.
    o.startKind = "line";
    o.startSide = 3;
    o.referenceLine = std::vector<PlanePoint>{{10, 10}, {20, 20}};
    const PatternResult r = generate(regionOf(rectangle(100, 50)), o);
    EXPECT_EQ(r.error, "");
    // No balanced strips along a drawn line, and the four-sided rule is off.
    EXPECT_EQ(sorted(labels(r)), sorted({"Single grid", "Single grid • reverse", "Double grid",
                                         "Double grid • reverse"}));
    // The line runs 10 ft right and 10 ft up, so its unit direction has both parts equal to the
    // square root of 0.5.
    const double h = std::sqrt(0.5);
    for (const PatternCandidate& c : r.patterns) {
        EXPECT_FALSE(c.balanced) << c.label;
        EXPECT_NEAR(c.alongDirection.x, h, 1e-15);
        EXPECT_NEAR(c.alongDirection.y, h, 1e-15);
        // Across points from side 3 (x = 0) into the plot.
        EXPECT_NEAR(c.acrossDirection.x, h, 1e-15);
        EXPECT_NEAR(c.acrossDirection.y, -h, 1e-15);
        // Shows that the large bonus or penalty of the four-sided rule was not added.
        EXPECT_LT(std::abs(c.score), 1000) << c.label;
    }
    expectExactAreas(r, {2500, 2500});
    // The start side given is kept.
    EXPECT_EQ(r.options.startSide, std::optional<int>(3));
}

TEST(PatternGenerator, GridRowsFollowTheShareCount) {
    struct Case {
        int shares;
        std::vector<std::string> kinds;
        std::vector<std::string> labels;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {2, {"double", "multiple"}, {"Double grid", "Double grid • reverse"}, {2, 2}},
        {2, {"multiple"}, {}, {}},
        {9,
         {"multiple"},
         {"3-row grid", "3-row grid • reverse", "4-row grid", "4-row grid • reverse"},
         {3, 3, 4, 4}},
        {3, {"double"}, {"Double grid", "Double grid • reverse"}, {2, 2}},
    };
    for (const Case& c : cases) {
        PartitionOptions o = PartitionOptions().withShareCount(c.shares);
        o.gridPriority = c.kinds;
        o.gridPriorityChosen = true;
        o.startKind = "edge";  // no balanced-direction candidates
        o.startSide = 0;
        const PatternResult r = generate(regionOf(rectangle(90, 90)), o);
        // An empty label list marks a case that must fail; there are no candidates to look at
        // afterwards.
        if (c.labels.empty()) {
            EXPECT_EQ(r.error, kNoPattern) << c.shares;
            continue;
        }
        EXPECT_EQ(r.error, "") << c.shares;
        // Equal scores keep the order of making.
        std::vector<int> rows;
        for (const PatternCandidate& p : r.patterns) rows.push_back(p.rows);
        EXPECT_EQ(sorted(labels(r)), sorted(c.labels)) << c.shares;
        // The ranking may mix three-row and four-row grids, so the row counts are sorted before
        // the comparison.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows) << c.shares;
        // The plot is 90 x 90 = 8,100 square feet, so nine shares get 900 each and three get
        // 2,700.
        expectExactAreas(
            r, std::vector<double>(static_cast<std::size_t>(c.shares), 8100.0 / c.shares));
    }
}

TEST(PatternGenerator, ShiftsAndTheCandidateCaps) {
    PartitionOptions o = PartitionOptions().withShareCount(3);
    // Freeing the name order lets the generator rotate the shares, which multiplies the candidates
    // until they run into the limits.
    o.keepNameOrder = false;
    const PatternResult r = generate(regionOf(rectangle(120, 60)), o);
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.patterns.size(), 20u);
    // Finding the text at position 0 means the label begins with it. "সুষম Single grid" begins
    // differently, so the balanced single rows are not counted.
    const auto balancedDirection =
        std::count_if(r.patterns.begin(), r.patterns.end(),
                      [](const PatternCandidate& c) { return c.label.rfind("সুষম দিক", 0) == 0; });
    EXPECT_EQ(balancedDirection, 16);
    const std::vector<std::string> all = labels(r);
    const std::set<std::string> set(all.begin(), all.end());
    // No label occurs twice among the 20, so each candidate can be told apart by its label.
    EXPECT_EQ(set.size(), 20u);
    EXPECT_TRUE(set.count("সুষম দিক ১ • shift 1"));
    // Six per side (two orders, three shifts): the cap of 16 stops within side 3.
    EXPECT_TRUE(set.count("সুষম দিক ২ • reverse • shift 2"));
    // Sides 1 and 2 use 12 of the 16 places. Side 3 gets the remaining four: its three shifts in
    // plain order and then the unshifted reverse, which is why the next label is missing.
    EXPECT_TRUE(set.count("সুষম দিক ৩ • reverse"));
    EXPECT_FALSE(set.count("সুষম দিক ৩ • reverse • shift 1"));
    EXPECT_FALSE(set.count("সুষম দিক ৪"));
    // The other four of the 20 places go to candidates outside the direction group, so the smaller
    // limit leaves room for the balanced single rows.
    EXPECT_TRUE(set.count("সুষম Single grid • shift 2"));
    for (const PatternCandidate& c : r.patterns) {
        if (c.label == "সুষম দিক ১ • shift 1") {
            // Shares 1, 2, 0 in that order.
            EXPECT_EQ(c.pieces[0].ownerIndex, std::optional<std::int64_t>(1));
            EXPECT_EQ(c.pieces[2].ownerIndex, std::optional<std::int64_t>(0));
        }
    }
    expectExactAreas(r, {2400, 2400, 2400});
}

TEST(PatternGenerator, SpecialShareGoesFirstInGrids) {
    PartitionOptions o = PartitionOptions().withShareCount(3);
    o.specialShapeEnabled = true;
    o.specialShareIndex = 2;
    o.gridPriority = {"double"};
    o.gridPriorityChosen = true;
    o.startKind = "edge";
    o.startSide = 0;
    const PatternResult r = generate(regionOf(rectangle(90, 90)), o);
    ASSERT_EQ(r.error, "");
    for (const PatternCandidate& c : r.patterns) {
        // The special share leads in the plain order. The reversed candidate turns the whole order
        // round, so there the same share has the last piece.
        const SubPlot& first = c.label == "Double grid" ? c.pieces.front() : c.pieces.back();
        EXPECT_EQ(first.ownerIndex, std::optional<std::int64_t>(2)) << c.label;
    }
}

TEST(PatternGenerator, AllocationAndRegionErrors) {
    PartitionOptions over = PartitionOptions().withShareCount(3);
    over.allocationMode = AutoAllocationMode::percent;
    // 60 + 50 = 110 %, already above the whole before the third, blank share is looked at.
    over = over.setShareField(0, "value", "60").setShareField(1, "value", "50");
    const PatternResult r = generate(regionOf(rectangle(100, 50)), over);
    EXPECT_EQ(r.error, "মোট জমির চেয়ে বেশি বরাদ্দ হয়েছে।");
    EXPECT_TRUE(r.patterns.empty());

    // A null region is what the caller passes when the selected plot can no longer be found, and
    // it must be reported rather than read.
    const PatternResult none = generatePartitionPattern(countingIds(), BoundaryGeometry{}, nullptr,
                                                        PartitionOptions(), {}, kNow);
    EXPECT_EQ(none.error, kMissing);
    // A region of two points: the allocation is looked at first (no area, no shares).
    const PatternResult flat = generate(regionOf({{0, 0}, {10, 0}}), PartitionOptions());
    EXPECT_EQ(flat.error, "অবশিষ্ট জমি নেই—ফাঁকা ভাগের জন্য পরিমাণ রাখা যাচ্ছে না।");
    PartitionOptions amount;
    amount.allocationMode = AutoAllocationMode::amount;
    amount = amount.setShareField(0, "value", "-1");
    // Options without shares lay nothing.
    PartitionOptions noShares;
    noShares.shares.clear();
    EXPECT_EQ(generate(regionOf(rectangle(100, 50)), noShares).error, kNoPattern);
    // The outline keeps three points and an area of 50 square feet, while the corner list is cut
    // to two. There is land to allocate, so this gets past the error seen for the flat region and
    // the missing corners are what is reported.
    PartitionRegion thin = regionOf({{0, 0}, {10, 0}, {10, 10}});
    thin.corners = {{0, 0}, {10, 0}};
    EXPECT_EQ(generate(thin, amount).error, kMissing);
}

// Four plots whose positions the tests below rely on: a plain plot, a road at index 1, a plot that
// is itself a child of "SP_ROOT" at index 2, and one without a label of its own set here at index
// 3.
std::vector<SubPlot> dividedBase() {
    SubPlot a = piece(rectangle(50, 50), "SP_A");
    a.label = "প্লট ক";
    SubPlot road = piece(rectangle(100, 4, 0, 50), "RD_1");
    road.isRoad = true;
    SubPlot b = piece(rectangle(50, 50, 50), "SP_B");
    b.label = "প্লট খ";
    b.parentPlotId = "SP_ROOT";
    b.partitionGeneration = 1;
    SubPlot c = piece(rectangle(50, 50, 0, 54), "SP_C");
    return {a, road, b, c};
}

TEST(PatternGenerator, SubplotScopeKeepsTheOtherPlots) {
    const std::vector<SubPlot> base = dividedBase();
    // Divides "SP_B", at index 2, in two. The same entry supplies the options, the region and the
    // place where the pieces go.
    PartitionOptions o = defaultPartitionOptions(kScopeSubplot, &base[2], 2, AreaUnit::decimal);
    const PatternResult r = generate(regionOf(base[2].points), o, base);
    ASSERT_EQ(r.error, "");
    ASSERT_FALSE(r.patterns.empty());
    for (const PatternCandidate& c : r.patterns) {
        // Four plots minus the divided one plus its two pieces. The pieces take positions 2 and 3,
        // and the plot that followed moves from 3 to 4.
        ASSERT_EQ(c.subPlots.size(), 5u) << c.label;
        EXPECT_EQ(c.subPlots[0].id, "SP_A");
        EXPECT_EQ(c.subPlots[1].id, "RD_1");
        EXPECT_TRUE(c.subPlots[1].isRoad);
        EXPECT_EQ(c.subPlots[4].id, "SP_C");
        EXPECT_FALSE(c.subPlots[0].parentPlotId);
        for (int j = 0; j < 2; ++j) {
            const SubPlot& p = c.subPlots[static_cast<std::size_t>(2 + j)];
            EXPECT_EQ(p.id, c.pieces[static_cast<std::size_t>(j)].id);
            EXPECT_EQ(p.parentPlotId, std::optional<std::string>("SP_B"));
            // "SP_B" has a parent but no root id set here, so its parent serves as the root. The
            // generation goes from its 1 to 2.
            EXPECT_EQ(p.rootPlotId, std::optional<std::string>("SP_ROOT"));
            EXPECT_EQ(p.partitionGeneration, std::optional<std::int64_t>(2));
            EXPECT_EQ(p.partitionChildIndex, std::optional<std::int64_t>(j));
            EXPECT_EQ(p.partitionParentLabel, std::optional<std::string>("প্লট খ"));
            EXPECT_NEAR(areaOf(p), 1250, 1e-6);
        }
    }
}

TEST(PatternGenerator, MergePiecesIntoPlots) {
    const std::vector<SubPlot> base = dividedBase();
    // The pieces are not cut from the target and don't fit it; merging is tested for order and
    // family details, not for geometry.
    const std::vector<SubPlot> pieces = {piece(rectangle(1, 1), "N1"),
                                         piece(rectangle(1, 1), "N2")};
    PartitionOptions sub;
    sub.scope = kScopeSubplot;

    // Main scope: the pieces alone.
    auto main = mergePiecesIntoPlots(pieces, PartitionOptions(), base, countingIds());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->size(), 2u);

    struct Case {
        const char* name;
        std::optional<std::string> id;
        std::optional<int> index;
        std::string label;
        bool placed;
        std::size_t at;
        std::string parent;
        std::string root;
        std::string parentLabel;
    };
    // In the second case the saved id matches nothing, so index 0 is used, and the parent details
    // come from the plot found there: its own label wins over the old one in the options. A road
    // can't be the target, whether it is named by index or by id.
    const Case cases[] = {
        // Found by id wherever it is now; the index is only the fallback.
        {"by id", "SP_C", 0, "", true, 3, "SP_C", "SP_C", ""},
        {"id gone, by index", "SP_X", 0, "পুরনো", true, 0, "SP_A", "SP_A", "প্লট ক"},
        {"road at the index", std::nullopt, 1, "", false, 0, "", "", ""},
        {"index outside", std::nullopt, 4, "", false, 0, "", "", ""},
        {"no target", std::nullopt, std::nullopt, "", false, 0, "", "", ""},
        {"road id", "RD_1", std::nullopt, "", false, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        PartitionOptions o = sub;
        o.targetPlotId = c.id;
        o.targetIndex = c.index;
        o.targetPlotLabel = c.label;
        auto merged = mergePiecesIntoPlots(pieces, o, base, countingIds());
        ASSERT_EQ(merged.has_value(), c.placed) << c.name;
        // Without a valid target the merge returns nothing, and there is no list to inspect.
        if (!merged) continue;
        ASSERT_EQ(merged->size(), 5u) << c.name;
        const SubPlot& first = (*merged)[c.at];
        EXPECT_EQ(first.id, "N1") << c.name;
        EXPECT_EQ((*merged)[c.at + 1].id, "N2") << c.name;
        EXPECT_EQ(first.parentPlotId, std::optional<std::string>(c.parent)) << c.name;
        EXPECT_EQ(first.rootPlotId, std::optional<std::string>(c.root)) << c.name;
        // These targets carry no generation, so they count as 0 and their pieces as 1.
        EXPECT_EQ(first.partitionGeneration, std::optional<std::int64_t>(1)) << c.name;
        EXPECT_EQ(first.partitionParentLabel, std::optional<std::string>(c.parentLabel)) << c.name;
    }

    // A target without an id takes the options' id, else a fresh "PLOT" id; without a label
    // the options' label.
    std::vector<SubPlot> anonymous = base;
    // Index 3 now has neither an id nor a label nor a generation, so each of these must come from
    // somewhere else. It does have a root, which must be kept in place of the parent's id.
    anonymous[3].id.clear();
    anonymous[3].rootPlotId = "ROOT_0";
    PartitionOptions o = sub;
    o.targetIndex = 3;
    o.targetPlotLabel = "প্লট গ";
    // The plot itself has no generation, so the options' 4 is used and the pieces become
    // generation 5.
    o.targetGeneration = 4;
    auto fresh = mergePiecesIntoPlots(pieces, o, anonymous, countingIds());
    ASSERT_TRUE(fresh);
    EXPECT_EQ((*fresh)[3].parentPlotId, std::optional<std::string>("PLOT_1"));
    EXPECT_EQ((*fresh)[3].rootPlotId, std::optional<std::string>("ROOT_0"));
    EXPECT_EQ((*fresh)[4].partitionGeneration, std::optional<std::int64_t>(5));
    EXPECT_EQ((*fresh)[4].partitionChildIndex, std::optional<std::int64_t>(1));
    EXPECT_EQ((*fresh)[4].partitionParentLabel, std::optional<std::string>("প্লট গ"));
    // The id names no plot, so the target is still found by index 3; but it now serves as the
    // parent id, ahead of a generated one.
    o.targetPlotId = "GONE";
    auto named = mergePiecesIntoPlots(pieces, o, anonymous, countingIds());
    ASSERT_TRUE(named);
    EXPECT_EQ((*named)[3].parentPlotId, std::optional<std::string>("GONE"));
}

TEST(PatternGenerator, HelpersRegionAreaAndUnitDirection) {
    // These corners run clockwise (y up), so the area must come out positive whichever way a
    // region is wound.
    EXPECT_DOUBLE_EQ(regionArea(regionOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}})), 100);
    // The step is (3, 4) with length 5, which gives (0.6, 0.8). For two equal points there is no
    // direction, and (0, 0) is returned instead of a division by zero.
    EXPECT_EQ(unitDirection({1, 1}, {4, 5}), (PlanePoint{0.6, 0.8}));
    EXPECT_EQ(unitDirection({2, 2}, {2, 2}), (PlanePoint{0, 0}));
}

// Plots with a thin arm whose corners a cut passes a hair's breadth from, divided in percent and
// equal shares from each side: no offered piece holds a corner twice, folds back on itself or
// keeps a stub of a side under a hundredth of a foot between a corner of the land and a cut.
TEST(PatternGenerator, NoPieceKeepsARepeatedCornerOrAStubOfASide) {
    struct Case {
        const char* name;
        std::vector<PlanePoint> plot;
        std::vector<const char*> percents;  // empty: equal shares
        int shares;
    };
    const std::vector<PlanePoint> zigzag{{106.621, 80.578}, {-3.725, 185.921}, {-7.734, 181.721},
                                         {98.413, 80.388},  {34.863, 13.82},   {39.063, 9.811}};
    const std::vector<PlanePoint> ell{{0, 0}, {90, 0}, {90, 30}, {35, 30}, {35, 80}, {0, 80}};
    const Case cases[] = {
        {"zigzag in 5 of 20 %", zigzag, {"20", "20", "20", "20", "20"}, 5},
        {"zigzag in 3 equal", zigzag, {}, 3},
        {"zigzag in 4 percent", zigzag, {"10", "40", "25", "25"}, 4},
        {"L in 6 equal", ell, {}, 6},
    };
    int offered = 0;
    for (const Case& c : cases) {
        // Counted as int because the start side in the options is an int; each side of the plot
        // serves as the start once.
        for (int side = 0; side < static_cast<int>(c.plot.size()); ++side) {
            PartitionOptions o = PartitionOptions().withShareCount(c.shares);
            if (!c.percents.empty()) {
                o.allocationMode = AutoAllocationMode::percent;
                for (int i = 0; i < c.shares; ++i) o = o.setShareField(i, "value", c.percents[i]);
            }
            o.startKind = "edge";
            o.startSide = side;
            const PatternResult r = generate(regionOf(c.plot), o);
            const std::string name = std::string(c.name) + " from side " + std::to_string(side);
            for (const PatternCandidate& candidate : r.patterns) {
                ++offered;
                for (const SubPlot& p : candidate.pieces) {
                    EXPECT_TRUE(idleCorners(p.points).empty()) << name << " " << candidate.label;
                    for (std::size_t i = 0; i < p.points.size(); ++i) {
                        const PlanePoint a = p.points[i];
                        const PlanePoint b = p.points[(i + 1) % p.points.size()];
                        // Tells whether a point is a corner of the original land, within 1e-9 ft,
                        // as opposed to one made by a cut.
                        const auto corner = [&c](PlanePoint q) {
                            return std::any_of(c.plot.begin(), c.plot.end(), [q](PlanePoint k) {
                                return std::hypot(k.x - q.x, k.y - q.y) <= 1e-9;
                            });
                        };
                        // A short side passes only when both its ends are corners of the land,
                        // because then the land itself has that side. A side of 0.005 ft between a
                        // land corner and a cut point fails.
                        EXPECT_TRUE(std::hypot(a.x - b.x, a.y - b.y) >= 0.01 ||
                                    (corner(a) && corner(b)))
                            << name << " " << candidate.label << ": side " << i << " of "
                            << std::hypot(a.x - b.x, a.y - b.y) << " ft";
                    }
                }
            }
        }
    }
    // The checks sit inside the candidate loop, so without at least one offer nothing would have
    // been tested.
    EXPECT_GT(offered, 0);
}

}  // namespace
}  // namespace quillmark::freeform
