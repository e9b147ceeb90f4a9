// The drawing model over read and hand-made object lists: which records are drawn at top level,
// who owns what, the reference rectangle and page placement, skipped kinds, and the stored form
// with the user's view edits.

#include "cad/cad_drawing_model.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad_point_list.h"
#include "cad/dxf_reader.h"
#include "cad_model_support.h"
#include "primer_measure/document/measure_document.h"
#include "tests/app/cad/dxf_test_support.h"

namespace quillmark::cad {
namespace {

using namespace test;

template <typename Records>
std::vector<std::string> keysOf(const Records& records) {
    std::vector<std::string> keys;
    for (const auto& r : records) keys.push_back(cadHandleKey(r->at("handle")));
    return keys;
}

template <typename Records>
std::vector<std::string> kindsOf(const Records& records) {
    std::vector<std::string> kinds;
    for (const auto& r : records) kinds.push_back(r->at("entity").template get<std::string>());
    return kinds;
}

TEST(CadHandleKey, TextKeyOfHandlesReferencesAndOtherValues) {
    struct Case {
        Json value;
        std::string key;
    } cases[] = {
        {handle(31), "31"}, {ref(0x2A), "42"}, {Json(nullptr), "0"},        {Json::array(), "[]"},
        {Json("1F"), "1F"}, {Json(7), "7"},    {Json::array({"AB"}), "AB"}, {Json(2.5), "2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(cadHandleKey(c.value), c.key) << c.value.dump();
}

// The index names the record each key named when it was a map from key texts: handles given out
// of order, twice (the last record wins), as texts of integers, as other texts and as null.
TEST(CadDrawingModel, HandleIndexNamesTheLastRecordOfEachKey) {
    std::vector<Json> records = {
        entity("LINE", 30),
        entity("LINE", 10),
        entity("LINE", 20),
        entity("LINE", 10),                                // 10 again: this one is named
        Json{{"entity", "LINE"}, {"handle", "42"}},        // an integer's text
        Json{{"entity", "LINE"}, {"handle", "1F"}},        // a text
        Json{{"entity", "LINE"}, {"handle", Json()}},      // null: "0", left out
        entity("LINE", 0),                                 // "0", left out
        Json{{"entity", "LINE"}, {"handle", {0, 1, 42}}},  // 42 again, as an integer
        Json{{"entity", "LINE"}, {"handle", "007"}},       // a text, not the integer 7
        Json{{"entity", "LINE"}},                          // no handle
        Json{{"entity", "LINE"}, {"handle", {0, 8, -5}}},
    };
    std::vector<CadRecordRef> pointers;
    for (const Json& r : records) pointers.emplace_back(&r);
    CadHandleIndex index;
    index.build(pointers);
    struct Case {
        std::string key;
        int record;  // -1: none
    } cases[] = {{"30", 0},  {"10", 3}, {"20", 2},  {"42", 8},  {"1F", 5}, {"0", -1},
                 {"007", 9}, {"7", -1}, {"-5", 11}, {"11", -1}, {"", -1},  {"+10", -1}};
    for (const Case& c : cases) {
        const Json* want = c.record < 0 ? nullptr : &records[std::size_t(c.record)];
        EXPECT_EQ(index.find(c.key), want) << c.key;
        EXPECT_EQ(index.count(c.key), want ? 1u : 0u) << c.key;
        if (want) {
            EXPECT_EQ(index.numberOf(c.key), std::size_t(c.record)) << c.key;
            EXPECT_EQ(index.at(c.key), want) << c.key;
        } else {
            EXPECT_THROW(index.at(c.key), std::out_of_range) << c.key;
        }
    }
    EXPECT_EQ(index.size(), 7u);
    // A reference finds what its key finds.
    for (const Json& value : {ref(10), ref(42), handle(20), Json("1F"), Json(nullptr), ref(99),
                              Json::array({0, 1, "007"})}) {
        EXPECT_EQ(index.findReferenced(value), index.find(cadHandleKey(value))) << value.dump();
    }
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find("30"), nullptr);
}

std::string hexText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Records whose handles all rise are their own index (searched in place); the answers are those
// of the index a list in any other order gets, with the same records in it.
TEST(CadDrawingModel, AHandleIndexOverRecordsInHandleOrderFindsWhatASortedOneFinds) {
    const std::vector<Json> rising = {entity("LINE", 3),
                                      entity("LINE", 10),
                                      Json{{"entity", "LINE"}, {"handle", "42"}},
                                      Json{{"entity", "LINE"}, {"handle", {0, 8, 50}}},
                                      entity("LINE", 51),
                                      entity("LINE", 900)};
    // The same records with one record lacking a handle between them: the index is sorted.
    std::vector<Json> withGap = rising;
    withGap.insert(withGap.begin() + 2, Json{{"entity", "LINE"}});
    std::vector<CadRecordRef> inOrder;
    for (const Json& r : rising) inOrder.emplace_back(&r);
    std::vector<CadRecordRef> gapped;
    for (const Json& r : withGap) gapped.emplace_back(&r);
    CadHandleIndex index;
    index.build(inOrder);
    CadHandleIndex sorted;
    sorted.build(gapped);
    EXPECT_EQ(index.size(), rising.size());
    EXPECT_EQ(sorted.size(), rising.size());
    struct Case {
        std::int64_t value;
        int record;  // -1: none
    } cases[] = {{3, 0},  {10, 1}, {42, 2},  {50, 3},  {51, 4},   {900, 5}, {0, -1},
                 {2, -1}, {4, -1}, {49, -1}, {52, -1}, {901, -1}, {-3, -1}};
    for (const Case& c : cases) {
        const std::string key = std::to_string(c.value);
        const Json* want = c.record < 0 ? nullptr : &rising[std::size_t(c.record)];
        EXPECT_EQ(index.find(key), want) << key;
        EXPECT_EQ(index.findValue(c.value), want) << key;
        EXPECT_EQ(index.findReferenced(ref(c.value)), want) << key;
        EXPECT_EQ(index.packedOfValue(c.value), nullptr) << key;
        if (want) {
            EXPECT_EQ(index.numberOf(key), std::size_t(c.record)) << key;
        }
        // The sorted index over the list with its gap names the same records.
        const Json* found = sorted.find(key);
        EXPECT_EQ(found ? found->dump() : "", want ? want->dump() : "") << key;
    }
    EXPECT_EQ(index.find("2A"), nullptr);
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.findValue(3), nullptr);
}

// A drawing numbered in its order but for a few records (its tables before the entities, a run
// of records out of turn, a handle given again, records with no handle or a text one) is
// searched in place: its index holds next to nothing a record, where a sorted one took 12 bytes
// each, and every key names the last record that has it, as a search of the list finds it.
TEST(CadDrawingModel, AHandleIndexOverMostlyRisingHandlesFindsTheLastRecordOfEachKey) {
    std::vector<Json> records = {entity("BLOCK_HEADER", 1), entity("LAYER", 3)};
    for (std::int64_t h = 2; h < 20'000; ++h) {
        if (h == 3) continue;
        records.push_back(entity("POINT", h));
        if (h == 500) {
            // A run of records out of turn, one giving the handle of a record before it again.
            for (const std::int64_t back : {40, 41, 42, 7}) records.push_back(entity("LINE", back));
        }
        if (h == 900) records.push_back(Json{{"entity", "LINE"}});
        if (h == 901) records.push_back(Json{{"entity", "LINE"}, {"handle", "1F"}});
        if (h == 902) records.push_back(entity("LINE", 0));
    }
    records.push_back(entity("LINE", 19'999));  // the last handle given again
    std::vector<CadRecordRef> refs;
    for (const Json& r : records) refs.emplace_back(&r);
    const auto inUse = [] {
        const struct mallinfo2 info = ::mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    CadHandleIndex index;
    const std::size_t before = inUse();
    index.build(refs);
    const std::size_t held = inUse() - before;
    EXPECT_LT(held, records.size() / 4) << held;
    // Each key against the last record of the list that has it.
    std::map<std::int64_t, const Json*> last;
    for (const Json& record : records) {
        const Json& h = record["handle"];
        if (h.is_array() && h.back() != 0) last[h.back().get<std::int64_t>()] = &record;
    }
    std::size_t keys = 0;
    for (std::int64_t value = -2; value <= 20'001; ++value) {
        const auto found = last.find(value);
        const Json* want = found == last.end() ? nullptr : found->second;
        keys += want ? 1 : 0;
        ASSERT_EQ(index.findValue(value), want) << value;
        ASSERT_EQ(index.find(std::to_string(value)), want) << value;
        if (want) {
            ASSERT_EQ(index.numberOf(std::to_string(value)), std::size_t(want - records.data()));
        }
    }
    const Json* text = index.find("1F");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ((*text)["handle"], "1F");
    EXPECT_EQ(index.size(), keys + 1);
}

// The snapping points are in the order of their x; points at the same x keep the order of their
// records, and a record's own points their order in it, as a stable sort leaves them.
TEST(CadDrawingModel, SnappingPointsAtTheSameXKeepTheirRecordsOrder) {
    struct Point {
        double x;
        double y;
        std::string handle;  // the record's, by value
    };
    std::vector<Point> made;  // in the order of the records and of their points
    Pairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
    int handle = 0x20;
    const auto point = [&](int x, int y) {
        pairs.insert(pairs.end(), {{0, "POINT"},
                                   {5, hexText(handle)},
                                   {8, "0"},
                                   {10, std::to_string(x)},
                                   {20, std::to_string(y)},
                                   {30, "0"}});
        made.push_back({double(x), double(y), std::to_string(handle++)});
    };
    const auto polyline = [&](const std::vector<std::pair<int, int>>& points) {
        pairs.insert(pairs.end(), {{0, "LWPOLYLINE"},
                                   {5, hexText(handle)},
                                   {8, "0"},
                                   {90, std::to_string(points.size())},
                                   {70, "0"}});
        for (const auto& [x, y] : points) {
            pairs.insert(pairs.end(), {{10, std::to_string(x)}, {20, std::to_string(y)}});
            made.push_back({double(x), double(y), std::to_string(handle)});
        }
        ++handle;
    };
    point(5, 9);
    // Many points of one record at a few places of x, their heights falling and rising.
    std::vector<std::pair<int, int>> zigzag;
    for (int k = 0; k < 60; ++k) zigzag.push_back({5 + k % 3, (k * 37) % 61});
    polyline(zigzag);
    point(1, 1);
    for (int k = 40; k > 0; --k) point(k % 7, k);
    polyline({{6, 3}, {5, 1}, {6, 2}, {5, 8}});
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    std::vector<Point> wants = made;
    std::stable_sort(wants.begin(), wants.end(),
                     [](const Point& l, const Point& r) { return l.x < r.x; });

    const CadDrawing model = buildCadDrawing(readDxf(asciiDxf(pairs)));
    const std::vector<CadPointRecord> points = model.snapPointsInOrder();
    ASSERT_EQ(model.pointIndex.size(), wants.size());
    for (std::size_t i = 0; i < wants.size(); ++i) {
        const CadPoint page = model.toPage({wants[i].x, wants[i].y});
        EXPECT_EQ(points[i].page(), page) << i;
        EXPECT_EQ(cadHandleKeyOf(model.recordOf(points[i])), wants[i].handle) << i;
    }
}

// The snapping points of drawings that reach each way of ordering them (few places, places of
// every kind of number, places crowded together by infinities or a far point, one long outline
// with many upright sides) are those of a stable sort of the points by x, NaN last, bit for bit.
TEST(CadDrawingModel, SnappingPointsOfLargeDrawingsAreInTheOrderOfAStableSort) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> places;  // the x values drawn from
        int records;
        int longest;                 // most points of one outline
        std::vector<double> strays;  // POINTs at these x after the records
    };
    std::vector<double> crowded;
    for (int k = 0; k < 60; ++k) crowded.push_back(100 + k * 0.37);
    std::vector<double> survey;
    for (int k = 0; k < 300; ++k) survey.push_back(500000 + k * 3.5);
    const Case cases[] = {
        {"few places", {1, 2, 3, 5, 8, 13, 21}, 900, 9, {}},
        {"signed zeros and tiny numbers", {-0.0, 0.0, 5e-324, -5e-324, -3, 4.5}, 900, 7, {}},
        {"not numbers among them", {nan, 1, -2, nan, 7.5, 0.0}, 900, 6, {}},
        {"places crowded by infinities", crowded, 700, 12, {inf, -inf}},
        {"survey places and a point at the origin", survey, 800, 10, {0.0}},
        {"one long outline with many upright sides", crowded, 1, 4000, {inf, -inf}},
    };
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    struct Want {
        CadPoint page;
        std::string handle;
    };
    // Whether the index holds exactly the points wanted, in their order.
    const auto sameAs = [&](const CadDrawing& model, const std::vector<CadPointRecord>& points,
                            const std::vector<Want>& wants) {
        if (points.size() != wants.size()) return false;
        for (std::size_t i = 0; i < wants.size(); ++i) {
            if (bits(points[i].x) != bits(wants[i].page.x) ||
                bits(points[i].y) != bits(wants[i].page.y) ||
                cadHandleKeyOf(model.recordOf(points[i])) != wants[i].handle) {
                return false;
            }
        }
        return true;
    };
    bool plantedFaultSeen = false;
    for (const Case& c : cases) {
        std::mt19937 random(7);
        const auto place = [&] { return c.places[random() % c.places.size()]; };
        Json objects = Json::array();
        std::int64_t h = 0x20;
        std::vector<std::pair<CadPoint, std::string>> made;  // model points, in reading order
        for (int r = 0; r < c.records; ++r, ++h) {
            const int points = c.records == 1 ? c.longest : 1 + int(random() % unsigned(c.longest));
            if (points == 1 && r % 2 == 0) {
                Json point = entity("POINT", h);
                const CadPoint at{place(), double(r)};
                point["point"] = pt(at.x, at.y);
                objects.push_back(point);
                made.push_back({at, std::to_string(h)});
                continue;
            }
            Json outline = entity("LWPOLYLINE", h);
            Json list = Json::array();
            for (int k = 0; k < points; ++k) {
                const CadPoint at{place(), double(int(random() % 1000))};
                list.push_back(pt(at.x, at.y));
                made.push_back({at, std::to_string(h)});
            }
            outline["points"] = list;
            objects.push_back(outline);
        }
        for (const double x : c.strays) {
            Json point = entity("POINT", h);
            point["point"] = pt(x, 1);
            objects.push_back(point);
            made.push_back({{x, 1}, std::to_string(h++)});
        }
        cad::CadViewEdits edits;
        edits.referenceBounds = CadRect{0, 0, 100, 100};
        const CadDrawing model = buildCadDrawing(listOf(objects), edits);
        std::vector<Want> wants;
        for (const auto& [at, key] : made) wants.push_back({model.toPage(at), key});
        std::stable_sort(wants.begin(), wants.end(), [](const Want& l, const Want& r) {
            return !std::isnan(l.page.x) && (std::isnan(r.page.x) || l.page.x < r.page.x);
        });
        EXPECT_TRUE(sameAs(model, model.snapPointsInOrder(), wants)) << c.name;
        // The check tells a swap of two points of one record at one place.
        std::vector<CadPointRecord> swapped = model.snapPointsInOrder();
        for (std::size_t i = 1; i < swapped.size(); ++i) {
            if (swapped[i].entity == swapped[i - 1].entity &&
                bits(swapped[i].x) == bits(swapped[i - 1].x) && swapped[i].y != swapped[i - 1].y) {
                std::swap(swapped[i], swapped[i - 1]);
                EXPECT_FALSE(sameAs(model, swapped, wants)) << c.name;
                plantedFaultSeen = true;
                break;
            }
        }
    }
    EXPECT_TRUE(plantedFaultSeen);
}

// The model an opening makes only to store a drawing gives what the full one gives: the same
// stored form, reference rectangle, model space and skipped kinds, for drawings read from files
// (packed records) and lists of maps (blocks, owners given by block headers, undrawn kinds, a
// header's extent).
TEST(CadDrawingModel, AModelMadeToStoreGivesWhatTheFullModelGives) {
    Json header = blockHeader(2, "*Model_Space");
    header["entities"] = Json::array({ref(10), ref(11), ref(12)});
    Json block = blockHeader(5, "MARK");
    Json hatch = entity("HATCH", 12);
    Json inBlock = owned(line(30, pt(0, 0), pt(1, 1)), 5);
    struct Case {
        const char* name;
        Json list;
    } cases[] = {
        {"twin ascii", readDxfDrawing(readFixture("twin_ascii.dxf")).toPackedObjectList()},
        {"closed and open",
         readDxfDrawing(readFixture("closed_and_open.dxf")).toPackedObjectList()},
        {"plots in feet", readDxfDrawing(readFixture("plots_feet.dxf")).toPackedObjectList()},
        {"nothing drawable",
         readDxfDrawing(readFixture("nothing_drawable.dxf")).toPackedObjectList()},
        {"blocks and owners", listOf(Json::array({header, block, line(10, pt(-4, 2), pt(9, 7)),
                                                  insertRecord(11, 5, pt(3, 3)), hatch, inBlock}))},
        {"a header's extent", listOf(Json::array({line(10, pt(0, 0), pt(5, 5))}),
                                     Json{{"EXTMIN", pt(-10, -10)}, {"EXTMAX", pt(20, 30)}})},
    };
    for (const Case& c : cases) {
        CadDrawing full = buildCadDrawing(Json(c.list), {}, CadSnapPoints::none);
        CadDrawing toStore = buildCadDrawingToStore(Json(c.list));
        EXPECT_EQ(toStore.source(), full.source()) << c.name;
        EXPECT_EQ(toStore.referenceBounds(), full.referenceBounds()) << c.name;
        EXPECT_EQ(toStore.skippedKinds, full.skippedKinds) << c.name;
        ASSERT_EQ(toStore.modelSpace.size(), full.modelSpace.size()) << c.name;
        for (std::size_t i = 0; i < full.modelSpace.size(); ++i) {
            EXPECT_EQ(cadHandleKeyOf(toStore.modelSpace[i]), cadHandleKeyOf(full.modelSpace[i]))
                << c.name << " " << i;
        }
        EXPECT_TRUE(toStore.blockEntities.empty() && toStore.pointIndex.empty()) << c.name;
        const Json expected = std::move(full).toJson();
        EXPECT_EQ(std::move(toStore).toJson().dump(), expected.dump()) << c.name;
    }
}

// A drawing whose kinds take turns lies in many runs of packed records: each record's map is
// found from its address through the model that reads it (its own map, with its handle), and
// once no model reads the runs, asking for one is refused.
TEST(CadDrawingModel, PackedRecordsOfManyRunsFindTheirMapsThroughTheirModel) {
    Pairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
    for (int i = 0; i < 400; ++i) {
        const std::string handle = hexText(0x30 + i);
        const std::string x = std::to_string(i % 37);
        switch (i % 4) {
            case 0:
                pairs.insert(
                    pairs.end(),
                    {{0, "LINE"}, {5, handle}, {8, "0"}, {10, x}, {20, "1"}, {11, "2"}, {21, x}});
                break;
            case 1:
                pairs.insert(pairs.end(),
                             {{0, "POINT"}, {5, handle}, {8, "0"}, {10, x}, {20, "3"}});
                break;
            case 2:
                pairs.insert(pairs.end(), {{0, "TEXT"},
                                           {5, handle},
                                           {8, "0"},
                                           {10, x},
                                           {20, "4"},
                                           {40, "2.5"},
                                           {1, "P-" + x}});
                break;
            default:
                pairs.insert(pairs.end(), {{0, "LWPOLYLINE"},
                                           {5, handle},
                                           {8, "0"},
                                           {90, "2"},
                                           {70, "0"},
                                           {10, x},
                                           {20, "0"},
                                           {10, "5"},
                                           {20, x}});
                break;
        }
    }
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    const std::vector<std::uint8_t> file = asciiDxf(pairs);
    const auto stored = std::make_shared<const Json>(
        buildCadDrawingToStore(readDxfDrawing(file).toPackedObjectList()).toJson());
    auto workspace = std::make_unique<CadDrawing>(cadDrawingOverStored(stored));
    ASSERT_EQ(workspace->modelSpace.size(), 400u);
    std::size_t asked = 0;
    for (const CadRecordRef& record : workspace->modelSpace) {
        if (!record.packedHead()) continue;
        ++asked;
        EXPECT_EQ(cadHandleKey(record->at("handle")), cadHandleKeyOf(record));
    }
    EXPECT_EQ(asked, 400u);
    EXPECT_EQ(workspace->packedMaps->made(), asked);
    // A second model over the same form reads the same runs; the first one's going leaves them
    // readable through it.
    CadDrawing second = cadDrawingOverStored(stored);
    const CadRecordRef held = workspace->modelSpace.back();
    workspace.reset();
    EXPECT_EQ(cadHandleKey(held->at("handle")), cadHandleKeyOf(held));
    const CadRecordRef orphan = second.modelSpace.front();
    {
        const CadDrawing gone = std::move(second);
        EXPECT_EQ(cadHandleKey(orphan->at("handle")), cadHandleKeyOf(orphan));
    }
    EXPECT_THROW((void)orphan.get(), std::logic_error);
}

TEST(ReadCadPoint, ListsOfAtLeastTwoEntriesOnly) {
    EXPECT_EQ(readCadPoint(Json::array({1.5, -2, 9})), (CadPoint{1.5, -2}));
    EXPECT_EQ(readCadPoint(Json::array({5})), (CadPoint{0, 0}));
    EXPECT_EQ(readCadPoint(Json(nullptr)), (CadPoint{0, 0}));
    EXPECT_EQ(readCadPoint(Json("1,2")), (CadPoint{0, 0}));
}

// The twins of one drawing, ASCII and binary, give the same model.
class ReadDrawingModel : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadDrawingModel, ModelSpaceBlocksExtentAndPagePlacement) {
    const Json list = readDxf(readFixture(GetParam()));
    const CadDrawing model = buildCadDrawing(list);

    EXPECT_EQ(kindsOf(model.modelSpace),
              (std::vector<std::string>{"LWPOLYLINE", "LWPOLYLINE", "LINE", "ARC", "CIRCLE", "TEXT",
                                        "MTEXT", "INSERT"}));
    // The block's circle is not drawn at top level but is listed under its block.
    const Json* insert = model.modelSpace.back();
    const std::vector<CadRecordRef>* members = model.blockMembers(*insert);
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(kindsOf(*members), (std::vector<std::string>{"CIRCLE"}));
    EXPECT_TRUE(model.skippedKinds.empty());

    // The header's extents are the "empty" defaults a new drawing carries, so the entities give
    // the rectangle: the circle at (-3, 4) of radius 1.5 on the left, the closed plot reaching
    // (10, 8) on the right and top, the plot's corner (0, 0) at the bottom.
    const CadRect& r = model.referenceBounds();
    EXPECT_DOUBLE_EQ(r.left, -4.5);
    EXPECT_DOUBLE_EQ(r.top, 0);
    EXPECT_DOUBLE_EQ(r.right, 10.001);
    EXPECT_DOUBLE_EQ(r.bottom, 8.001);
    const CadPoint origin = model.toPage({0, 0});
    EXPECT_DOUBLE_EQ(origin.x, 44.5);
    EXPECT_DOUBLE_EQ(origin.y, 48.001);

    EXPECT_EQ(model.layerNameOf(*model.modelSpace.front()), "PLOTS");
    EXPECT_EQ(model.layerNameOf(*model.modelSpace[2]), "0");
    const std::vector<CadPointRecord> points = model.snapPointsInOrder();
    ASSERT_FALSE(model.pointIndex.empty());
    for (std::size_t i = 1; i < model.pointIndex.size(); ++i) {
        EXPECT_LE(points[i - 1].x, points[i].x);
    }
    EXPECT_EQ(points.front().x, model.toPage({-3, 4}).x);  // the circle's centre
}

INSTANTIATE_TEST_SUITE_P(Twins, ReadDrawingModel,
                         ::testing::Values("twin_ascii.dxf", "twin_binary.dxf"));

TEST(CadDrawingModel, OwnersDecideWhatIsDrawnAtTopLevel) {
    const Json list = listOf(Json::array({
        blockHeader(1, "*Model_Space"),
        [] {
            Json b = blockHeader(2, "DOOR");
            b["entities"] = Json::array({ref(10, 4)});
            return b;
        }(),
        blockHeader(3, "*Paper_Space"), blockHeader(4, "$MODEL_SPACE"),
        line(10, pt(0, 0), pt(1, 1)),            // listed by DOOR
        owned(line(11, pt(0, 0), pt(1, 1)), 1),  // model space
        owned(line(12, pt(0, 0), pt(1, 1)), 3),  // paper space
        [] {
            Json l = owned(line(13, pt(0, 0), pt(1, 1)), 1);
            l["entmode"] = 1;
            return l;
        }(),
        line(14, pt(0, 0), pt(1, 1)),  // nobody lists it
        owned(entity("POLYLINE_2D", 15), 1), owned(entity("VERTEX_2D", 16), 15),
        owned(entity("SEQEND", 17), 15),
        owned(line(18, pt(0, 0), pt(1, 1)), 99),  // owner not in the list
        owned(line(19, pt(0, 0), pt(1, 1)), 4), owned(entity("INSERT", 20), 1),
        owned(entity("ATTRIB", 21), 20),
        Json{{"entity", "LINE"}, {"start", pt(0, 0)}},  // no handle at all
    }));
    const CadDrawing model = buildCadDrawing(list);

    std::vector<std::string> top;
    for (const Json* r : model.modelSpace) top.push_back(cadHandleKey(r->value("handle", Json())));
    EXPECT_EQ(top, (std::vector<std::string>{"11", "14", "15", "18", "19", "20", "0"}));
    EXPECT_EQ(keysOf(model.blockEntities.at("2")), (std::vector<std::string>{"10"}));
    EXPECT_EQ(keysOf(model.blockEntities.at("15")), (std::vector<std::string>{"16", "17"}));
    EXPECT_EQ(keysOf(model.blockEntities.at("20")), (std::vector<std::string>{"21"}));
    EXPECT_EQ(model.ownerOf.at("10"), "2");
    EXPECT_FALSE(model.handleIndex.count("0"));
    EXPECT_EQ(model.handleIndex.size(), 16u);
}

// The members of the space block that owns every record drawn at top level are its model space,
// held once: the block keeps no list of its own. A record drawn from elsewhere (another space
// block, no owner) or one owned by it but hidden in paper space gives the block its own list.
// Either way a reference to the block finds its members, and the other blocks theirs.
TEST(CadDrawingModel, TheModelSpaceBlocksMembersAreHeldOnce) {
    const auto paperOnly = [](Json record) {
        record["entmode"] = 1;
        return record;
    };
    const auto seg = [](std::int64_t h) { return line(h, pt(0, 0), pt(1, 1)); };
    struct Case {
        const char* name;
        std::vector<Json> entities;
        bool heldOnce;
        std::vector<std::string> modelSpace;
        std::vector<std::string> ofModelSpaceBlock;  // the members of block 1
        std::vector<std::string> ofBlock4;
        std::size_t ofNoBlock = 0;  // the records of no owner, filed under "0"
    } cases[] = {
        {"every record of block 1",
         {owned(seg(10), 1), owned(seg(11), 1), owned(seg(12), 1)},
         true,
         {"10", "11", "12"},
         {"10", "11", "12"},
         {}},
        {"one hidden in paper space",
         {owned(seg(10), 1), paperOnly(owned(seg(11), 1)), owned(seg(12), 1)},
         false,
         {"10", "12"},
         {"10", "11", "12"},
         {}},
        {"one of no owner",
         {owned(seg(10), 1), seg(11), owned(seg(12), 1)},
         false,
         {"10", "11", "12"},
         {"10", "12"},
         {},
         1},
        {"one of another space block",
         {owned(seg(10), 1), owned(seg(11), 4), owned(seg(12), 1)},
         false,
         {"10", "11", "12"},
         {"10", "12"},
         {"11"}},
        {"every record of the other space block",
         {owned(seg(10), 4), owned(seg(11), 4)},
         true,
         {"10", "11"},
         {},
         {"10", "11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json objects = Json::array({blockHeader(1, "*Model_Space"), blockHeader(4, "$MODEL_SPACE")});
        for (const Json& e : c.entities) objects.push_back(e);
        const CadDrawing model = buildCadDrawing(listOf(objects));
        EXPECT_EQ(keysOf(model.modelSpace), c.modelSpace);
        const auto membersOf = [&model](std::int64_t block) {
            const Json reference = {{"entity", "INSERT"}, {"block_header", ref(block, 2)}};
            const std::vector<CadRecordRef>* members = model.blockMembers(reference);
            return members ? keysOf(*members) : std::vector<std::string>{};
        };
        EXPECT_EQ(membersOf(1), c.ofModelSpaceBlock);
        EXPECT_EQ(membersOf(4), c.ofBlock4);
        // Held once: no block keeps a list of what the model space holds.
        std::size_t listed = 0;
        for (const auto& [key, members] : model.blockEntities) listed += members.size();
        EXPECT_EQ(listed, c.heldOnce ? 0u
                                     : c.ofModelSpaceBlock.size() + c.ofBlock4.size() + c.ofNoBlock);
    }
}

TEST(CadDrawingModel, EntityChainsOfBlockHeaders) {
    Json broken = blockHeader(2, "CHAIN");
    broken["first_entity"] = ref(20, 4);
    broken["last_entity"] = ref(23, 4);
    Json looping = blockHeader(5, "LOOP");
    looping["first_entity"] = ref(30, 4);
    looping["last_entity"] = ref(99, 4);
    auto chained = [](std::int64_t h, std::int64_t next) {
        Json l = line(h, pt(0, 0), pt(1, 1));
        l["next_entity"] = ref(next, 4);
        return l;
    };
    const Json list = listOf(Json::array({
        broken,
        looping,
        chained(20, 21),
        chained(21, 0),  // broken link: the chain goes on with the next record stored
        chained(22, 23),
        chained(23, 24),  // the last entity ends the chain
        line(24, pt(0, 0), pt(1, 1)),
        chained(30, 31),
        chained(31, 30),  // loops back
        line(32, pt(0, 0), pt(1, 1)),
    }));
    const CadDrawing model = buildCadDrawing(list);
    EXPECT_EQ(keysOf(model.blockEntities.at("2")),
              (std::vector<std::string>{"20", "21", "22", "23"}));
    EXPECT_EQ(keysOf(model.blockEntities.at("5")), (std::vector<std::string>{"30", "31"}));
    EXPECT_EQ(keysOf(model.modelSpace), (std::vector<std::string>{"24", "32"}));
}

TEST(CadDrawingModel, ReferenceRectangleFromHeaderOrEntities) {
    const double inf = std::numeric_limits<double>::infinity();
    const Json oneLine = Json::array({line(10, pt(0, 0), pt(10, 10))});
    const CadRect fromLine{0, 0, 10.001, 10.001};
    struct Case {
        const char* what;
        Json objects;
        Json header;
        CadRect expected;
    } cases[] = {
        {"no header", oneLine, nullptr, fromLine},
        {"usable header", oneLine, Json{{"EXTMIN", pt(0, 0)}, {"EXTMAX", pt(10, 5)}},
         CadRect{0, 0, 10, 5}},
        {"too wide", oneLine, Json{{"EXTMIN", pt(0, 0)}, {"EXTMAX", pt(1e12, 5)}}, fromLine},
        {"inverted", oneLine, Json{{"EXTMIN", pt(0, 0)}, {"EXTMAX", pt(-1, -1)}}, fromLine},
        {"zero height", oneLine, Json{{"EXTMIN", pt(0, 0)}, {"EXTMAX", pt(10, 0)}}, fromLine},
        {"infinite", oneLine, Json{{"EXTMIN", pt(-inf, 0)}, {"EXTMAX", pt(10, 5)}}, fromLine},
        {"not lists", oneLine, Json{{"EXTMIN", 0}, {"EXTMAX", pt(10, 5)}}, fromLine},
        {"header not a map", oneLine, Json::array({1}), fromLine},
        {"empty drawing", Json::array(), nullptr, CadRect{0, 0, 100, 100}},
        {"header only", Json::array(), Json{{"EXTMIN", pt(-2, -3)}, {"EXTMAX", pt(4, 5)}},
         CadRect{-2, -3, 4, 5}},
        {"circle", Json::array({[] {
             Json c = entity("CIRCLE", 10);
             c["center"] = pt(5, 5);
             c["radius"] = 2;
             return c;
         }()}),
         nullptr, CadRect{3, 3, 7.001, 7.001}},
        {"radius not a number", Json::array({[] {
             Json c = entity("CIRCLE", 10);
             c["center"] = pt(5, 5);
             c["radius"] = "2";
             return c;
         }()}),
         nullptr, CadRect{5, 5, 5.001, 5.001}},
        {"non-finite point skipped", Json::array({line(10, pt(1, 1), pt(inf, 2))}), nullptr,
         CadRect{1, 1, 1.001, 1.001}},
    };
    for (const auto& c : cases) {
        const CadDrawing model = buildCadDrawing(listOf(c.objects, c.header));
        const CadRect& r = model.referenceBounds();
        EXPECT_DOUBLE_EQ(r.left, c.expected.left) << c.what;
        EXPECT_DOUBLE_EQ(r.top, c.expected.top) << c.what;
        EXPECT_DOUBLE_EQ(r.right, c.expected.right) << c.what;
        EXPECT_DOUBLE_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

TEST(CadDrawingModel, GivenReferenceRectangleIsKept) {
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{-5, -5, 5, 5};
    const CadDrawing model =
        buildCadDrawing(listOf(Json::array({line(10, pt(0, 0), pt(10, 10))})), edits);
    EXPECT_EQ(model.referenceBounds(), (CadRect{-5, -5, 5, 5}));
    EXPECT_DOUBLE_EQ(model.toPage({0, 0}).x, 45);
    EXPECT_DOUBLE_EQ(model.toPage({0, 0}).y, 45);
}

TEST(CadDrawingModel, PointIndexInPageCoordinates) {
    const CadDrawing model = buildCadDrawing(listOf(Json::array({
        layer(5, "PLOTS"),
        [] {
            Json l = line(10, pt(0, 0), pt(10, 10));
            l["layer"] = ref(5);
            return l;
        }(),
    })));
    const std::vector<CadPointRecord> points = model.snapPointsInOrder();
    ASSERT_EQ(model.pointIndex.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].x, 40);
    EXPECT_DOUBLE_EQ(points[0].y, 50.001);
    EXPECT_DOUBLE_EQ(points[1].x, 50);
    EXPECT_DOUBLE_EQ(points[1].y, 40.001);
    const Json& owner = *model.recordOf(points[0]);
    EXPECT_EQ(cadHandleKey(owner.at("handle")), "10");
    EXPECT_EQ(model.layerNameOf(owner), "PLOTS");
    EXPECT_EQ(model.recordOf(points[1]).get(), &owner);

    const CadDrawing empty = buildCadDrawing(Json::object());
    EXPECT_TRUE(empty.pointIndex.empty());
    EXPECT_TRUE(empty.modelSpace.empty());
    EXPECT_TRUE(empty.skippedKinds.empty());
    EXPECT_EQ(empty.referenceBounds(), (CadRect{0, 0, 100, 100}));
}

TEST(CadDrawingModel, PointIndexSortsPointsThatAreNotNumbersLast) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    const CadDrawing model = buildCadDrawing(
        listOf(Json::array({line(10, pt(nan, 0), pt(5, 0)), line(11, pt(3, 0), pt(1, 0))})), edits);
    const std::vector<CadPointRecord> points = model.snapPointsInOrder();
    ASSERT_EQ(model.pointIndex.size(), 4u);
    EXPECT_DOUBLE_EQ(points[0].x, 41);
    EXPECT_DOUBLE_EQ(points[1].x, 43);
    EXPECT_DOUBLE_EQ(points[2].x, 45);
    EXPECT_TRUE(std::isnan(points[3].x));
}

TEST(CadDrawingModel, PointIndexKeepsReadingOrderAmongEqualPositions) {
    // Lines whose ends share few x values, some not numbers, or all numbers with zeros of both
    // signs (which are equal places): the index is in the order of a stable sort of the points
    // as read.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double odd : {nan, -0.0, 2.0}) {
        Json objects = Json::array();
        struct Expected {
            std::string handle;
            CadPoint model;
        };
        std::vector<Expected> expected;
        for (int i = 0; i < 200; ++i) {
            const double x1 = i % 7 == 0 ? odd : (i * 5) % 9;
            const double x2 = (i * 3) % 4;
            objects.push_back(line(10 + i, pt(x1, i), pt(x2, -i)));
            expected.push_back({std::to_string(10 + i), {x1, static_cast<double>(i)}});
            expected.push_back({std::to_string(10 + i), {x2, static_cast<double>(-i)}});
        }
        cad::CadViewEdits edits;
        edits.referenceBounds = CadRect{0, 0, 100, 100};
        const CadDrawing model = buildCadDrawing(listOf(objects), edits);
        std::stable_sort(expected.begin(), expected.end(), [](const auto& l, const auto& r) {
            if (std::isnan(l.model.x)) return false;
            return std::isnan(r.model.x) || l.model.x < r.model.x;
        });
        const std::vector<CadPointRecord> points = model.snapPointsInOrder();
        ASSERT_EQ(model.pointIndex.size(), expected.size()) << odd;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(cadHandleKey(model.recordOf(points[i])->at("handle")), expected[i].handle)
                << odd << " " << i;
            // Page y is 100 - y + margin (not a number either where x is not one).
            if (!std::isnan(expected[i].model.x)) {
                EXPECT_DOUBLE_EQ(points[i].y, 140 - expected[i].model.y) << odd << " " << i;
            }
        }
    }
}

TEST(CadDrawingModel, SkippedKindsCountedOnlyForUndrawnEntities) {
    Json objects = Json::array();
    std::int64_t h = 10;
    for (const char* kind : {"DIMENSION_LINEAR", "MINSERT", "VIEWPORT", "HATCH", "HATCH", "BLOCK",
                             "ENDBLK", "SEQEND", "VERTEX_2D", "VERTEX_3D", "LINE", "SOLID"}) {
        objects.push_back(entity(kind, h++));
    }
    const CadDrawing model = buildCadDrawing(listOf(objects));
    const std::map<std::string, int> expected{
        {"DIMENSION_LINEAR", 1}, {"HATCH", 2}, {"MINSERT", 1}, {"VIEWPORT", 1}};
    EXPECT_EQ(model.skippedKinds, expected);
}

TEST(CadDrawingModel, WrongKindsWhereListsAreNeededFailTheConstruction) {
    Json points = entity("LWPOLYLINE", 10);
    points["points"] = 5;
    Json entities = blockHeader(2, "B");
    entities["entities"] = "10";
    for (const Json& list : {Json{{"OBJECTS", Json::object()}}, listOf(Json::array({points})),
                             listOf(Json::array({entities}))}) {
        EXPECT_THROW(buildCadDrawing(list), std::invalid_argument) << list.dump();
    }
}

TEST(CadDrawingModel, RecordsAreCopiesAndNonMapsAreDropped) {
    const Json list = listOf(Json::array({line(10, pt(0, 0), pt(1, 1)), 5, "text", nullptr}));
    CadDrawing model = buildCadDrawing(list);
    ASSERT_EQ(model.edits.objects.size(), 1u);
    model.recordToEdit("10").at("end") = pt(7, 7);
    EXPECT_EQ(model.source()["OBJECTS"][0]["end"], pt(1, 1));
    EXPECT_EQ(model.edits.objects[0]["end"], pt(7, 7));
    // A moved model keeps its indexes pointing at its own records.
    CadDrawing moved = std::move(model);
    EXPECT_EQ(moved.handleIndex.at("10"), &moved.edits.objects[0]);
}

TEST(CadDrawingModel, AHandedOverListGivesItsRecordsToTheModel) {
    const Json list =
        listOf(Json::array({line(10, pt(0, 0), pt(1, 1)), 5, line(11, pt(2, 2), pt(3, 3))}),
               Json{{"INSUNITS", 6}});
    const CadDrawing copied = buildCadDrawing(list);
    Json handed = list;
    const CadDrawing taken = buildCadDrawing(std::move(handed));
    // The records are the model's now: the source keeps only the place of its list.
    EXPECT_EQ(taken.source()["OBJECTS"], Json::array());
    EXPECT_EQ(taken.source()["HEADER"], (Json{{"INSUNITS", 6}}));
    EXPECT_EQ(taken.edits.objects, copied.edits.objects);
    EXPECT_EQ(taken.handleIndex.at("11"), &taken.edits.objects[1]);
    EXPECT_EQ(taken.modelSpace.size(), 2u);
    // The stored form does not tell the two apart: it carries the model's records either way.
    const Json stored = taken.toJson();
    EXPECT_EQ(stored, copied.toJson());
    EXPECT_EQ(stored["source"]["OBJECTS"].size(), 2u);
    EXPECT_EQ(CadDrawing::fromJson(stored).toJson(), stored);
}

// A model that is done with gives its records to the stored form: the form is the one a copy
// gives, whatever the list (flat polyline points, records listed in the middle of the source or
// not at all, a model over a copied list), and the model keeps what is read of it afterwards.
TEST(CadDrawingModel, AModelDoneWithMovesItsRecordsIntoTheSameStoredForm) {
    Json polyline = entity("LWPOLYLINE", 12);
    polyline["points"] = Json::array({pt(0, 0), pt(4, 0), pt(4, 3)});
    Json middle = Json::object();
    middle["HEADER"] = Json{{"INSUNITS", 4}};
    middle["OBJECTS"] = Json::array({line(10, pt(0, 0), pt(2, 2))});
    middle["quillmarkDecodeWarnings"] = 2;
    struct Case {
        const char* name;
        Json list;
        bool copied;
    } cases[] = {
        {"read drawing", readDxf(readFixture("twin_ascii.dxf")), false},
        {"read drawing over a copy", readDxf(readFixture("closed_and_open.dxf")), true},
        {"nested points", listOf(Json::array({polyline, entity("HATCH", 13)})), false},
        {"records before other keys", middle, false},
        {"no records", Json{{"HEADER", Json{{"INSUNITS", 6}}}}, false},
        {"not a map", Json(5), false},
    };
    for (Case& c : cases) {
        cad::CadViewEdits edits;
        edits.deletedHandles = {"10"};
        const CadDrawing kept = buildCadDrawing(c.list, edits);
        const Json expected = kept.toJson();
        CadDrawing model =
            c.copied ? buildCadDrawing(c.list, edits) : buildCadDrawing(Json(c.list), edits);
        const Json sourceBefore = model.source();
        const CadRect bounds = model.referenceBounds();
        const auto skipped = model.skippedKinds;
        const std::size_t records = model.edits.objects.size();
        const Json stored = std::move(model).toJson();
        EXPECT_EQ(stored, expected) << c.name;
        EXPECT_EQ(stored.dump(), expected.dump()) << c.name;  // key order too
        EXPECT_EQ(model.source(), sourceBefore) << c.name;
        EXPECT_EQ(model.referenceBounds(), bounds) << c.name;
        EXPECT_EQ(model.skippedKinds, skipped) << c.name;
        EXPECT_EQ(model.edits.deletedHandles, edits.deletedHandles) << c.name;
        EXPECT_EQ(model.edits.objects, Json::array()) << c.name;
        EXPECT_TRUE(model.handleIndex.empty() && model.layerIndex.empty() &&
                    model.modelSpace.empty() && model.blockEntities.empty() &&
                    model.pointIndex.empty())
            << c.name;
        EXPECT_EQ(CadDrawing::fromJson(stored).toJson(), stored) << c.name;
        EXPECT_EQ(stored["source"]["OBJECTS"].size(), records) << c.name;
    }
}

TEST(CadDrawingModel, StoredFormRoundTripsRecordsAndEdits) {
    cad::CadViewEdits edits;
    edits.visibility = Json{{"HIDDEN", false}};
    edits.textOverrides = Json{{"10", "new"}};
    edits.textProperties = Json{{"10", Json{{"height", 5.0}}}};
    edits.layerColors = Json{{"0", "#112233"}};
    edits.entityColors = Json{{"10", "#445566"}};
    edits.geometryTransforms = Json{{"10", Json{{"s", 2.0}, {"tx", 1.0}, {"ty", -1.0}}}};
    edits.deletedHandles = {"11", "12"};
    edits.darkBackground = false;
    CadDrawing model = buildCadDrawing(
        listOf(Json::array({line(10, pt(0, 0), pt(10, 10)), line(11, pt(0, 0), pt(1, 1))}),
               Json{{"INSUNITS", 6}}),
        edits);
    // A geometry edit after construction: the stored rectangle keeps the page placement.
    model.recordToEdit("10").at("end") = pt(50, 50);
    model.selection.insert("10");
    model.revision = 3;

    const Json stored = model.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"source", "visibility", "textOverrides", "textProperties",
                                        "layerColors", "entityColors", "geometryTransforms",
                                        "referenceBounds", "deletedHandles", "darkBackground"}));
    EXPECT_EQ(stored["referenceBounds"], Json::array({0.0, 0.0, 10.001, 10.001}));
    EXPECT_EQ(stored["source"]["OBJECTS"][0]["end"], pt(50, 50));
    EXPECT_EQ(stored["source"]["HEADER"], (Json{{"INSUNITS", 6}}));

    const CadDrawing back = CadDrawing::fromJson(stored);
    EXPECT_EQ(back.edits.objects, model.edits.objects);
    EXPECT_EQ(back.referenceBounds(), model.referenceBounds());
    EXPECT_EQ(back.edits.visibility, edits.visibility);
    EXPECT_EQ(back.edits.textOverrides, edits.textOverrides);
    EXPECT_EQ(back.edits.textProperties, edits.textProperties);
    EXPECT_EQ(back.edits.layerColors, edits.layerColors);
    EXPECT_EQ(back.edits.entityColors, edits.entityColors);
    EXPECT_EQ(back.edits.geometryTransforms, edits.geometryTransforms);
    EXPECT_EQ(back.edits.deletedHandles, edits.deletedHandles);
    EXPECT_FALSE(back.darkBackground());
    EXPECT_TRUE(back.selection.empty());
    EXPECT_EQ(back.revision, 0);
    EXPECT_EQ(back.toJson(), stored);
}

TEST(CadDrawingModel, AStoredDrawingsModelHoldsPlainPointsFlat) {
    Json plain = entity("LWPOLYLINE", 10);
    plain["points"] = Json::array({pt(0, 0), pt(4, 0), pt(4, 3)});
    Json withZ = entity("LWPOLYLINE", 11);
    withZ["points"] = Json::array({Json::array({0.0, 0.0, 1.0}), Json::array({1.0, 1.0, 1.0})});
    Json odd = entity("POLYLINE_2D", 12);
    odd["points"] = Json::array({pt(0, 0), "x", pt(1, 1)});
    const Json held = buildCadDrawing(listOf(Json::array({plain, withZ, odd}))).toJson();
    // Held flat, written nested as given.
    EXPECT_EQ(held["source"]["OBJECTS"][0]["points"], Json::array({0.0, 0.0, 4.0, 0.0, 4.0, 3.0}));
    const Json stored = writtenCadForm(held);
    ASSERT_EQ(stored["source"]["OBJECTS"][0]["points"], plain["points"]);
    EXPECT_EQ(stored["source"]["OBJECTS"][1]["points"], withZ["points"]);
    EXPECT_EQ(stored["source"]["OBJECTS"][2]["points"], odd["points"]);

    const CadDrawing model = CadDrawing::fromJson(stored);
    EXPECT_EQ(model.handleIndex.at("10")->at("points"),
              Json::array({0.0, 0.0, 4.0, 0.0, 4.0, 3.0}));
    // Only the nested form holds a z or an entry that is no point.
    EXPECT_EQ(model.handleIndex.at("11")->at("points"), withZ["points"]);
    EXPECT_EQ(model.handleIndex.at("12")->at("points"), odd["points"]);
    EXPECT_EQ(model.pointIndex.size(), 3u + 2u + 2u);
    EXPECT_EQ(model.toJson(), held);
}

TEST(CadDrawingModel, StoredFormDefaultsAndRefusals) {
    const Json source = listOf(Json::array({line(10, pt(0, 0), pt(10, 10))}));
    const CadDrawing bare = CadDrawing::fromJson(Json{{"source", source}});
    EXPECT_TRUE(bare.darkBackground());
    EXPECT_TRUE(bare.edits.deletedHandles.empty());
    EXPECT_EQ(bare.referenceBounds(), (CadRect{0, 0, 10.001, 10.001}));

    const Json refused[] = {
        Json{{"visibility", Json::object()}},
        Json{{"source", "x"}},
        Json{{"source", source}, {"visibility", Json::array()}},
        Json{{"source", source}, {"geometryTransforms", Json{{"10", Json{{"s", "2"}}}}}},
        Json{{"source", source}, {"deletedHandles", Json::array({10})}},
    };
    for (const Json& stored : refused) {
        EXPECT_THROW(CadDrawing::fromJson(stored), primer::MeasureTypeError) << stored.dump();
    }
}

// The stored edits read as the drawing left them: the rectangle as left, top, width and height,
// a handle stored as a number under its text, a handle deleted twice once, and only the boolean
// false as a light background.
TEST(CadDrawingModel, ReadsTheStoredEditsOfADrawing) {
    const Json source = listOf(Json::array({line(10, pt(0, 0), pt(10, 10))}));
    Json stored{{"source", source},
                {"geometryTransforms", Json{{"10", Json{{"s", 2}, {"tx", 1}, {"ty", 0}}}}},
                {"referenceBounds", Json::array({10, 20, 100, 50})},
                {"deletedHandles", Json::array({"10", "10"})},
                {"darkBackground", "false"}};
    const CadDrawing model = CadDrawing::fromJson(stored);
    EXPECT_EQ(model.referenceBounds(), (CadRect{10, 20, 110, 70}));
    EXPECT_EQ(model.edits.deletedHandles, (std::vector<std::string>{"10"}));
    EXPECT_TRUE(model.darkBackground());
    const Json& transform = model.edits.geometryTransforms.at("10");
    EXPECT_TRUE(transform.at("s").is_number_float() && transform.at("tx").is_number_float());
    EXPECT_EQ(transform.at("s").get<double>(), 2.0);

    const Json written = model.toJson();
    EXPECT_EQ(written["referenceBounds"], Json::array({10.0, 20.0, 100.0, 50.0}));
    EXPECT_EQ(written["deletedHandles"], Json::array({"10"}));
    EXPECT_EQ(written["darkBackground"], true);

    const struct {
        Json stored;
        bool dark;
    } backgrounds[] = {{Json(), true}, {Json(false), false}, {Json(true), true}, {Json(0), true}};
    for (const auto& c : backgrounds) {
        stored["darkBackground"] = c.stored;
        EXPECT_EQ(CadDrawing::fromJson(stored).darkBackground(), c.dark) << c.stored.dump();
    }
}

// A model over a stored form that the editor shares reads the records where they stand and
// sees the drawing exactly as a model over its own copy of the form does.
TEST(CadDrawingModel, AModelOverASharedStoredFormReadsItInPlace) {
    cad::CadViewEdits edits;
    edits.visibility = Json{{"PLOTS", false}};
    edits.deletedHandles = {"10"};
    struct Case {
        const char* name;
        Json stored;
    } cases[] = {
        {"read drawing", buildCadDrawing(readDxf(readFixture("twin_ascii.dxf"))).toJson()},
        {"with edits",
         buildCadDrawing(readDxf(readFixture("closed_and_open.dxf")), edits).toJson()},
        {"hand-made with non-maps",
         Json{{"source",
               listOf(Json::array({line(10, pt(0, 0), pt(1, 1)), 5, blockHeader(2, "*Model_Space"),
                                   owned(line(11, pt(2, 2), pt(3, 3)), 2)}))}}},
        {"no records", Json{{"source", Json::object()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto form = std::make_shared<const Json>(c.stored);
        const CadDrawing copied = CadDrawing::fromJson(*form);
        CadDrawing shared = cadDrawingOverStored(form);
        // A form without records has nothing to share.
        const bool hasRecords = form->at("source").contains("OBJECTS");
        EXPECT_EQ(shared.sharedForm, hasRecords ? form : nullptr);

        // The records are the form's own.
        std::vector<const Json*> inForm;
        if (hasRecords) {
            for (const Json& record : form->at("source").at("OBJECTS")) {
                if (record.is_object()) inForm.push_back(&record);
            }
        }
        std::vector<const Json*> read;
        for (const CadRecordRef& record : shared.records) read.push_back(record.mapRecord());
        EXPECT_EQ(read, inForm);
        EXPECT_TRUE(shared.edits.objects.empty());
        ASSERT_EQ(shared.records.size(), copied.records.size());
        for (std::size_t i = 0; i < shared.records.size(); ++i) {
            EXPECT_EQ(flatCadRecord(*shared.records[i]), *copied.records[i]) << i;
        }

        // What the readers see is the same.
        EXPECT_EQ(keysOf(shared.modelSpace), keysOf(copied.modelSpace));
        EXPECT_EQ(shared.referenceBounds(), copied.referenceBounds());
        EXPECT_EQ(shared.skippedKinds, copied.skippedKinds);
        EXPECT_EQ(shared.edits.deletedHandles, copied.edits.deletedHandles);
        EXPECT_EQ(shared.edits.visibility, copied.edits.visibility);
        EXPECT_EQ(shared.source(), copied.source());
        ASSERT_EQ(shared.blockEntities.size(), copied.blockEntities.size());
        for (const auto& [owner, members] : copied.blockEntities) {
            ASSERT_TRUE(shared.blockEntities.count(owner)) << owner;
            EXPECT_EQ(keysOf(shared.blockEntities.at(owner)), keysOf(members)) << owner;
        }
        const std::vector<CadPointRecord> sharedPoints = shared.snapPointsInOrder();
        const std::vector<CadPointRecord> copiedPoints = copied.snapPointsInOrder();
        ASSERT_EQ(shared.pointIndex.size(), copied.pointIndex.size());
        for (std::size_t i = 0; i < shared.pointIndex.size(); ++i) {
            EXPECT_EQ(sharedPoints[i].page(), copiedPoints[i].page()) << i;
            EXPECT_EQ(sharedPoints[i].entity, copiedPoints[i].entity) << i;
        }
        const Json written = copied.toJson();
        EXPECT_EQ(shared.toJson(), written);

        // The form is never changed through the model, not even when the model is done with.
        const auto keyOf = [](const Json* r) { return cadHandleKey(r->value("handle", Json())); };
        const auto handled =
            std::find_if(shared.records.begin(), shared.records.end(),
                         [&](const Json* r) { return shared.handleIndex.count(keyOf(r)) != 0; });
        if (handled != shared.records.end()) {
            EXPECT_THROW(shared.recordToEdit(keyOf(*handled)), std::out_of_range);
        }
        EXPECT_EQ(std::move(shared).toJson(), written);
        EXPECT_EQ(*form, c.stored);
    }
}

TEST(CadDrawingModel, ASharedStoredFormIsRefusedAsACopiedOneIs) {
    const Json source = listOf(Json::array({line(10, pt(0, 0), pt(10, 10))}));
    const Json typeErrors[] = {
        Json{{"source", source}, {"visibility", Json::array()}},
        Json{{"source", source}, {"deletedHandles", Json::array({10})}},
    };
    for (const Json& stored : typeErrors) {
        EXPECT_THROW(cadDrawingOverStored(std::make_shared<const Json>(stored)),
                     primer::MeasureTypeError)
            << stored.dump();
    }
    Json notAList = Json{{"source", Json{{"OBJECTS", "x"}}}};
    EXPECT_THROW(CadDrawing::fromJson(notAList), std::invalid_argument);
    EXPECT_THROW(cadDrawingOverStored(std::make_shared<const Json>(notAList)),
                 std::invalid_argument);
    Json badPoints = entity("LWPOLYLINE", 10);
    badPoints["points"] = "x";
    const Json badRecord = Json{{"source", listOf(Json::array({badPoints}))}};
    EXPECT_THROW(CadDrawing::fromJson(badRecord), std::invalid_argument);
    EXPECT_THROW(cadDrawingOverStored(std::make_shared<const Json>(badRecord)),
                 std::invalid_argument);
    // No form at all is an empty drawing.
    EXPECT_TRUE(cadDrawingOverStored(nullptr).modelSpace.empty());
}

}  // namespace
}  // namespace quillmark::cad
