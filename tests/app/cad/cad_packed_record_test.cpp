// The packed form of finished records: every value comes back with its kind, keys in order, and
// bytes that are not a packed record are refused.

#include "cad/cad_packed_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../support/large_dxf.h"
#include "cad/cad_packed_points.h"
#include "cad/dxf_reader.h"
#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::Json;

// Equal values of the same kinds throughout: 1 and 1.0 compare equal as numbers but are not the
// same value of the list, and the map order is part of the list.
void expectSame(const Json& a, const Json& b, const std::string& where = "") {
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        auto ai = a.items().begin();
        auto bi = b.items().begin();
        for (; ai != a.items().end(); ++ai, ++bi) {
            ASSERT_EQ(ai.key(), bi.key()) << where;
            expectSame(ai.value(), bi.value(), where + "/" + ai.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i) {
            expectSame(a[i], b[i], where + "/" + std::to_string(i));
        }
    } else if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        EXPECT_TRUE((std::isnan(x) && std::isnan(y)) ||
                    (x == y && std::signbit(x) == std::signbit(y)))
            << where << ": " << x << " and " << y;
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

TEST(CadPackedRecord, GivesEveryValueBackWithItsKind) {
    Json::object_t color;
    color.emplace("index", 256);
    color.emplace("rgb", "c2ff0000");
    Json record = Json::object();
    record["entity"] = "TEXT";
    record["handle"] = cadHandle(0x1F3);
    record["layer"] = cadHandleRef(0x10);
    record["color"] = Json(std::move(color));
    record["ins_pt"] = Json::array({500123.125, -0.0});
    record["height"] = 2.0;  // a real that prints like an integer
    record["generation"] = 0;
    record["flags"] = -7;
    record["big"] = std::numeric_limits<std::int64_t>::min();
    record["largest"] = std::numeric_limits<std::int64_t>::max();
    record["count"] = std::uint64_t{18446744073709551615u};
    record["tiny"] = 5e-324;
    record["not_a_number"] = std::nan("");
    record["text_value"] = "মৌজা \"12\" \n ½";
    record["empty"] = "";
    record["nothing"] = nullptr;
    record["yes"] = true;
    record["no"] = false;
    record["a key of our own that is long"] = Json::array({Json::array(), Json::object()});
    record["bytes"] = Json::binary({1, 2, 255}, 7);
    record["plain_bytes"] = Json::binary({});
    const Json cases[] = {record, Json(), Json(3), Json::array({1, 2.5, "x"}), Json::object()};
    for (const Json& c : cases) {
        SCOPED_TRACE(c.dump());
        const std::vector<std::uint8_t> packed = packCadRecord(c);
        expectSame(unpackCadRecord(packed), c);
    }
    // A text of the reader's sort takes far less packed than as a map.
    EXPECT_LT(packCadRecord(record).size(), 400u);
}

// Records packed one after another, large and small, and after one refused for nesting too
// deeply, each give back their own record and hold no room beyond their bytes.
TEST(CadPackedRecord, EachPackingHoldsItsOwnBytesAndNoMore) {
    Json deep = Json::array();
    for (int i = 0; i < 40; ++i) deep = Json::array({deep});
    Json large = Json::object();
    for (int i = 0; i < 300; ++i) large["key " + std::to_string(i)] = std::string(i, 'x');
    const Json records[] = {large, Json{{"entity", "TEXT"}, {"text_value", "AvK"}}, Json(3),
                            large, Json::object()};
    for (const Json& record : records) {
        SCOPED_TRACE(record.size());
        EXPECT_THROW(packCadRecord(deep), std::invalid_argument);
        const std::vector<std::uint8_t> packed = packCadRecord(record);
        EXPECT_EQ(packed.capacity(), packed.size());
        expectSame(unpackCadRecord(packed), record);
    }
}

// The records a walk over a run gives, and the refusal's message it stops at ("" for none).
template <typename Walk>
std::pair<std::vector<const void*>, std::string> walked(Walk&& walk) {
    std::vector<const void*> records;
    try {
        walk([&records](const auto& record) { records.push_back(&record); });
    } catch (const std::invalid_argument& refused) {
        return {records, refused.what()};
    }
    return {records, ""};
}

// A walk over every record of a run checks the run once and each record as the reader of one
// record at a place does: the same records, and the same refusal at the same record, for every
// cut of a run, a record of no kind of the run's, a text longer than its run, and no run at all.
TEST(CadPackedRecord, WalksOverRunsCheckEachRecordAsTheRecordReaderDoes) {
    Json pointsAndTexts = newCadPointTextRun(0);
    Json texts = newCadTextRun(0);
    CadPackedPoint point;
    point.kind = CadPackedHead::point;
    CadTextFields label;
    for (const char* name : {"1", "", "BOUNDARY-PILLAR-17", "\xE0\xA6\xAA"}) {
        point.handle = label.handle + 1;
        label.handle = point.handle + 1;
        appendCadPoint(pointsAndTexts, point);
        appendCadText(pointsAndTexts, label.packed(), name);
        appendCadText(texts, label.packed(), name);
    }
    std::vector<std::pair<std::string, Json>> runs;
    for (const Json* whole : {&pointsAndTexts, &texts}) {
        const std::size_t size = whole->get_binary().size();
        for (std::size_t n = 0; n <= size; ++n) {
            Json cut = *whole;
            cut.get_binary().resize(n);
            runs.emplace_back("cut at " + std::to_string(n), cut);
        }
        for (const std::size_t at : {std::size_t{0}, sizeof(CadPackedPoint)}) {
            Json odd = *whole;
            reinterpret_cast<CadPackedHead*>(odd.get_binary().data() + at)->kind =
                CadPackedHead::line;
            runs.emplace_back("a line at " + std::to_string(at), odd);
            Json longText = *whole;
            auto* head = reinterpret_cast<CadPackedHead*>(longText.get_binary().data() + at);
            if (head->kind == CadPackedHead::text) {
                static_cast<CadPackedText*>(head)->textBytes = 1u << 20;
                runs.emplace_back("a long text at " + std::to_string(at), longText);
            }
        }
    }
    runs.emplace_back("no run", Json::array({1, 2}));
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        const std::size_t size = run.is_binary() ? run.get_binary().size() : 0;
        const auto both = walked([&](auto&& take) {
            forEachCadPointOrText(run, [&](const CadPackedHead& record) { take(record); });
        });
        // The walk as it read each record before: the run checked, then each record read at its
        // place.
        const auto one = walked([&](auto&& take) {
            if (!isCadPointTextRun(run)) {
                throw std::invalid_argument("not a run of points and texts");
            }
            for (std::size_t at = 0; at < size;) {
                const CadPackedHead& record = cadPointOrTextAt(run, at);
                take(record);
                at += cadPointOrTextBytes(record);
            }
        });
        EXPECT_EQ(both, one);
        const auto textWalk = walked([&](auto&& take) {
            forEachCadText(run, [&](const CadPackedText& record) { take(record); });
        });
        const auto textAt = walked([&](auto&& take) {
            if (!isCadTextRun(run)) throw std::invalid_argument("not a run of packed texts");
            for (std::size_t at = 0; at < size;) {
                const CadPackedText& record = cadTextAt(run, at);
                take(record);
                at += record.bytes();
            }
        });
        EXPECT_EQ(textWalk, textAt);
    }
}

TEST(CadPackedRecord, RefusesBytesItDidNotMake) {
    const std::vector<std::uint8_t> whole = packCadRecord(
        Json{{"entity", "TEXT"}, {"text_value", "abc"}, {"ins_pt", Json::array({1.5, 2.5})}});
    std::vector<std::vector<std::uint8_t>> bad = {{}, {42}, {7, 0xFF}, {7, 0x80, 0x80}};
    // Every cut of a whole record, and a record with bytes after its end.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        bad.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    }
    bad.push_back(whole);
    bad.back().push_back(0);
    // A list that claims more entries than there are bytes, and one nested past the limit.
    bad.push_back({7, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    bad.push_back(std::vector<std::uint8_t>(200, 7));
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(unpackCadRecord(bad[i]), std::invalid_argument);
    }
}

// A packed map read in place: each entry's key and the bytes of its value, which are the value
// packed alone; every refused record, and a packed value that is not a map, gives no entries.
TEST(CadPackedRecord, AMapsEntriesAreReadInPlaceAsTheirValuesPackAlone) {
    Json record = Json::object();
    record["entity"] = "TEXT";
    record["handle"] = cadHandle(0x1F3);
    record["a key of our own"] = Json::array({Json::object({{"index", 7}}), -0.0, nullptr});
    record["count"] = std::uint64_t{1} << 40;
    record["bytes"] = Json::binary({1, 2, 255}, 7);
    record["text_value"] = "মৌজা 12";
    record["quillmarkLegacyFont"] = nullptr;
    const Json cases[] = {record, Json::object(), Json::object({{"", ""}})};
    for (const Json& c : cases) {
        SCOPED_TRACE(c.dump());
        const std::vector<std::uint8_t> packed = packCadRecord(c);
        const auto entries = cadPackedEntries(packed);
        ASSERT_TRUE(entries.has_value());
        ASSERT_EQ(entries->size(), c.size());
        std::size_t i = 0;
        for (const auto& [key, value] : c.items()) {
            SCOPED_TRACE(key);
            EXPECT_EQ((*entries)[i].key, key);
            const std::vector<std::uint8_t> alone = packCadRecord(value);
            EXPECT_TRUE(std::ranges::equal((*entries)[i].value, alone));
            EXPECT_EQ(isCadPackedNull((*entries)[i].value), value.is_null());
            const auto text = cadPackedTextOf((*entries)[i].value);
            EXPECT_EQ(text.has_value(), value.is_string());
            if (value.is_string()) {
                EXPECT_EQ(*text, value.get<std::string>());
            }
            ++i;
        }
    }
    const std::vector<std::uint8_t> whole = packCadRecord(record);
    std::vector<std::vector<std::uint8_t>> bad = {{}, {8, 0x80, 0x80}, packCadRecord(Json(3)),
                                                  packCadRecord(Json::array({"text", 1}))};
    for (std::size_t n = 0; n < whole.size(); ++n) {
        bad.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    }
    bad.push_back(whole);
    bad.back().push_back(0);
    std::vector<std::uint8_t> deep = {8, 1, 0};
    for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {7, 1});
    deep.push_back(0);
    bad.push_back(deep);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(cadPackedEntries(bad[i]).has_value());
    }
    // A text value cut short, or with bytes after it, holds no text.
    std::vector<std::uint8_t> text = packCadRecord(Json("abc"));
    text.pop_back();
    EXPECT_FALSE(cadPackedTextOf(text).has_value());
    text = packCadRecord(Json("abc"));
    text.push_back(0);
    EXPECT_FALSE(cadPackedTextOf(text).has_value());
}

// Entries appended to a packed map in its bytes give what packing the map with them appended
// gives: keys of the table and of their own, values of any kind, and a count that takes one byte
// more once it passes 127.
TEST(CadPackedRecord, EntriesAppendedInPlaceAreThoseOfTheMapWithThemAppended) {
    Json many = Json::object();
    for (int i = 0; i < 127; ++i) many["k" + std::to_string(i)] = i;
    const Json maps[] = {Json::object(), Json{{"entity", "TEXT"}, {"text_value", "AvK"}}, many};
    const Json values[] = {Json("আক"), Json(nullptr), Json::array({1.5, "x"}), Json(-3)};
    for (const Json& map : maps) {
        for (const char* key : {"quillmarkUnicode", "style", ""}) {
            SCOPED_TRACE(std::to_string(map.size()) + " " + key);
            const std::vector<std::uint8_t> packed = packCadRecord(map);
            std::vector<std::vector<std::uint8_t>> alone;
            for (const Json& value : values) alone.push_back(packCadRecord(value));
            std::vector<CadPackedEntry> more;
            Json expected = map;
            auto& entries = static_cast<Json::object_t::Container&>(
                expected.get_ref<Json::object_t&>());
            // The key, then keys of their own after it.
            std::vector<std::string> names = {key};
            for (std::size_t i = 1; i < alone.size(); ++i) names.push_back(key + std::to_string(i));
            for (std::size_t i = 0; i < alone.size(); ++i) {
                more.push_back({names[i], alone[i]});
                entries.emplace_back(names[i], values[i]);
            }
            const std::vector<std::uint8_t> appended =
                cadPackedWithEntries(packed, map.size(), more);
            EXPECT_EQ(appended, packCadRecord(expected));
            EXPECT_EQ(appended.capacity(), appended.size());
        }
    }
}

// The reader packs its finished texts (or holds them compactly); what it hands out as the object
// list is what the maps were, each value of the same kind. A text whose layer or owner the file
// does not hold waits for its handles to be fixed and stays a map.
TEST(CadPackedRecord, TheReaderHoldsFinishedTextsPackedAndGivesThemBackAsMaps) {
    // Twenty entities of a survey's mix: three of them texts ("P-12" to "P-14").
    const std::string file = testing::largeDxfText(20, testing::LargeDxfShape::ac1018Mix);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                              file.size());
    DxfDrawing held = readDxfDrawing(bytes);
    // Plain texts are held as compact entities, any other finished one packed: none stays a map.
    std::size_t packed = 0;
    for (const Json& record : held.records) packed += record.is_binary() ? 1 : 0;
    for (const DxfCompactEntity& entity : held.compact) {
        packed += entity.kind == DxfCompactEntity::text ? 1 : 0;
    }
    EXPECT_EQ(packed, 3u);
    const Json list = std::move(held).toObjectList();
    std::vector<std::string> texts;
    for (const Json& record : list["OBJECTS"]) {
        ASSERT_TRUE(record.is_object());
        if (record.value("entity", "") != "TEXT") continue;
        texts.push_back(record["text_value"].get<std::string>());
        expectSame(record["height"], Json(2.5));
        expectSame(record["generation"], Json(0));
        expectSame(record["ownerhandle"], cadHandleRef(0x1F, 4));
        EXPECT_EQ(record["layer"], cadHandleRef(0x10));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"P-12", "P-13", "P-14"}));

    const auto loose = test::asciiDxf({{0, "SECTION"},
                                       {2, "ENTITIES"},
                                       {0, "TEXT"},
                                       {8, "PLOTS"},
                                       {10, "1"},
                                       {20, "2"},
                                       {1, "P-1"},
                                       {0, "ENDSEC"},
                                       {0, "EOF"}});
    DxfDrawing unlisted = readDxfDrawing(loose);
    for (const Json& record : unlisted.records) EXPECT_TRUE(record.is_object());
    EXPECT_EQ(std::move(unlisted).toObjectList(), readDxf(loose));
}

// The value with its integers signed, as the reader writes them (parsing gives the unsigned kind
// to those that are not negative).
Json signedIntegers(Json value) {
    if (value.is_number_unsigned()) return Json(value.get<std::int64_t>());
    if (value.is_structured()) {
        for (Json& inner : value) inner = signedIntegers(std::move(inner));
    }
    return value;
}

// An ATTRIB's map as the reader makes it, with the keys of a legacy font's text when `legacy`.
Json readerAttrib(int legacy) {
    Json map = signedIntegers(Json::parse(R"({"entity":"ATTRIB","handle":[0,1,164],"ownerhandle":[4,1,162,162],
        "entmode":2,"layer":[5,1,39,39],"color":{"index":256},"ins_pt":[11.5,-20.25],
        "elevation":0.0,"alignment_pt":[12.0,-20.0],"height":0.8,"rotation":0.5,
        "width_factor":1.0,"oblique_angle":0.0,"generation":0,"horiz_alignment":1,
        "vert_alignment":0,"tag":"NO","flags":8,"field_length":3,"text_value":"Avwg",
        "style":[5,1,138,138]})"));
    const char* values[] = {"sutonnymj.ttf", "আমি", "sutonnymj.ttf"};
    for (int i = 0; i < legacy; ++i) map[kCadLegacyTextKeys[i]] = values[i];
    return map;
}

// An MTEXT's map as the reader makes it, with the keys of a legacy font's text when `legacy`.
Json readerMtext(int legacy) {
    Json map = signedIntegers(Json::parse(R"({"entity":"MTEXT","handle":[0,1,160],
        "ownerhandle":[4,1,23,23],"entmode":2,"layer":[5,1,140,140],"color":{"index":3},
        "ins_pt":[501498.1891891892,2500894.6756756757,0.5],"x_axis_dir":[0.6,0.8,0.0],
        "rotation":0.9272952180016122,"text_height":1.6,"rect_width":12.5,"attachment":5,
        "flow_dir":1,"linespace_style":2,"linespace_factor":1.25,"text":"emZevwo\\P`vM 7",
        "style":[5,1,138,138]})"));
    const char* values[] = {"sutonnymj.ttf", "বসতবাড়ি\\Pদাগ ৭", "sutonnymj.ttf"};
    for (int i = 0; i < legacy; ++i) map[kCadLegacyTextKeys[i]] = values[i];
    return map;
}

// An ATTRIB or MTEXT joins a run of texts (after a TEXT) only when its packed record gives its map
// back exactly, every key, kind and value in order; any other map leaves the run as it was.
TEST(CadPackedRecord, AnAttributeOrMtextJoinsARunOfTextsOnlyWhenItReadsBackExactly) {
    struct Case {
        const char* what;
        Json map;
        bool packs;
    };
    const auto changed = [](Json map, const char* key, Json value) {
        map[key] = std::move(value);
        return map;
    };
    const auto without = [](Json map, const char* key) {
        map.erase(key);
        return map;
    };
    Json textFirst = Json::object();
    const Json plain = readerAttrib(0);
    for (const auto& [key, value] : plain.items()) {
        if (key == "tag") textFirst["text_value"] = "Avwg";
        if (key != "text_value") textFirst[key] = value;
    }
    const std::vector<Case> cases = {
        {"as the reader makes it", readerAttrib(0), true},
        {"marked with a legacy font", readerAttrib(1), true},
        {"converted from a legacy font", readerAttrib(3), true},
        {"an empty tag and text", changed(changed(readerAttrib(0), "tag", ""), "text_value", ""),
         true},
        {"without an alignment point or style",
         without(without(readerAttrib(0), "alignment_pt"), "style"), true},
        {"flags as a real", changed(readerAttrib(0), "flags", 8.0), false},
        {"flags of the unsigned kind", changed(readerAttrib(0), "flags", 8u), false},
        {"a field length as text", changed(readerAttrib(0), "field_length", "3"), false},
        {"a tag that is no text", changed(readerAttrib(0), "tag", std::int64_t{5}), false},
        {"without a tag", without(readerAttrib(0), "tag"), false},
        {"a key of its own", changed(readerAttrib(0), "lock_position", std::int64_t{1}), false},
        {"its text before its tag", textFirst, false},
        {"a true colour", changed(readerAttrib(0), "color", Json{{"index", std::int64_t{256}}, {"rgb", "c2ff0000"}}),
         false},
        {"an owner beyond a packed handle",
         changed(readerAttrib(0), "ownerhandle",
                 Json::array({std::int64_t{4}, std::int64_t{1}, std::int64_t{1} << 40,
                              std::int64_t{1} << 40})),
         false},
        {"an ATTRIB as a TEXT", changed(readerAttrib(0), "entity", "TEXT"), false},
        {"an MTEXT as the reader makes it", readerMtext(0), true},
        {"an MTEXT marked with a legacy font", readerMtext(1), true},
        {"an MTEXT converted from a legacy font", readerMtext(3), true},
        {"an MTEXT with a rectangle's height",
         [&] {
             Json map = Json::object();
             const Json plainMtext = readerMtext(0);
             for (const auto& [key, value] : plainMtext.items()) {
                 map[key] = value;
                 if (key == "rect_width") map["rect_height"] = 4.0;
             }
             return map;
         }(),
         true},
        {"an MTEXT without a style", without(readerMtext(0), "style"), true},
        {"an MTEXT's insertion point without its z",
         changed(readerMtext(0), "ins_pt", Json::array({1.0, 2.0})), false},
        {"an MTEXT's attachment as a real", changed(readerMtext(0), "attachment", 5.0), false},
        {"an MTEXT with a key of its own", changed(readerMtext(0), "bg_fill", std::int64_t{1}),
         false},
        {"an MTEXT's text that is no text", changed(readerMtext(0), "text", std::int64_t{7}),
         false},
    };
    // Each judged by its map, by its map and the bytes it was unpacked from, and from its bytes
    // alone, alike.
    enum Judged { byMap, byBytes, fromBytes };
    for (const Judged judged : {byMap, byBytes, fromBytes}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(judged == byMap ? "by its map" : judged == byBytes ? "by its bytes" : "from its bytes");
            Json run = newCadTextRun(0);
            Json text = readerAttrib(1);
            text["entity"] = "TEXT";
            for (const char* key : {"tag", "flags", "field_length"}) text.erase(key);
            const auto bytesOf = [judged](const Json& map) {
                return judged == byBytes ? packCadRecord(map) : std::vector<std::uint8_t>();
            };
            ASSERT_TRUE(judged == fromBytes
                            ? appendCadLetteringOfPacked(packCadRecord(text), run)
                            : appendCadLegacyTextOf(text, run, bytesOf(text)))
                << c.what;
            const auto before = run.get_binary();
            const bool mtext = c.map.value("entity", "") == "MTEXT";
            EXPECT_EQ(judged == fromBytes ? appendCadLetteringOfPacked(packCadRecord(c.map), run)
                      : mtext             ? appendCadMtextOf(c.map, run, bytesOf(c.map))
                                          : appendCadAttribOf(c.map, run, bytesOf(c.map)),
                      c.packs)
                << c.what;
            if (!c.packs) {
                EXPECT_EQ(run.get_binary(), before) << c.what;
                continue;
            }
            std::vector<Json> maps;
            forEachCadRunMap(run, [&maps](Json map) { maps.push_back(std::move(map)); });
            ASSERT_EQ(maps.size(), 2u) << c.what;
            expectSame(maps[0], text, c.what);
            expectSame(maps[1], c.map, c.what);
            std::vector<std::string> kinds;
            forEachCadText(run, [&kinds](const CadPackedText& packed) {
                kinds.push_back(cadPackedKind(packed));
            });
            EXPECT_EQ(kinds, (std::vector<std::string>{"TEXT", mtext ? "MTEXT" : "ATTRIB"}))
                << c.what;
        }
    }
}

// From its bytes alone, a record joins a run only as its map would, and gives the same run: a TEXT
// only when marked with a legacy font, no record of another kind, and never one that is no packed
// map.
TEST(CadPackedRecord, FromItsBytesARecordJoinsARunOnlyAsItsMapWould) {
    Json legacyText = readerAttrib(1);
    legacyText["entity"] = "TEXT";
    for (const char* key : {"tag", "flags", "field_length"}) legacyText.erase(key);
    Json plainText = legacyText;
    plainText.erase("quillmarkLegacyFont");
    Json line = readerAttrib(0);
    line["entity"] = "LINE";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Json map;  // what the map's route is given; null for none
    };
    std::vector<std::uint8_t> cut = packCadRecord(legacyText);
    cut.pop_back();
    const std::vector<Case> cases = {
        {"a TEXT marked with a legacy font", packCadRecord(legacyText), legacyText},
        {"a converted ATTRIB", packCadRecord(readerAttrib(3)), readerAttrib(3)},
        {"a TEXT of no legacy font", packCadRecord(plainText), Json()},
        {"a LINE", packCadRecord(line), Json()},
        {"a list", packCadRecord(Json::array({"TEXT"})), Json()},
        {"bytes cut short", cut, Json()},
    };
    for (const Case& c : cases) {
        Json fromBytes = newCadTextRun(0);
        Json fromMap = newCadTextRun(0);
        const bool joined = appendCadLetteringOfPacked(c.bytes, fromBytes);
        const std::string kind = c.map.is_object() ? c.map.value("entity", "") : "";
        const bool mapJoined = c.map.is_object() &&
                               (kind == "ATTRIB" ? appendCadAttribOf(c.map, fromMap)
                                                 : appendCadLegacyTextOf(c.map, fromMap));
        EXPECT_EQ(joined, mapJoined) << c.what;
        EXPECT_EQ(fromBytes.get_binary(), fromMap.get_binary()) << c.what;
    }
    // Nor does it join what is no run of texts.
    Json points = newCadPointTextRun(0);
    EXPECT_FALSE(appendCadLetteringOfPacked(packCadRecord(legacyText), points));
}

// The bytes a packed text's map packs to, written without the map, are those packing the map
// gives, for texts of every kind and shape a packed text takes.
TEST(CadPackedRecord, APackedTextsMapIsPackedWithoutBeingMade) {
    struct Case {
        const char* what;
        CadTextFields fields;
        std::string text;
        std::vector<std::string> legacy;
    };
    CadTextFields reader;
    reader.handle = 0x2A1;
    reader.owner = 0x1F;
    reader.layer = 0x10;
    reader.colorIndex = 256;
    reader.x = 500123.25;
    reader.y = -0.0;
    reader.elevation = 1e-300;
    reader.withAlignment = true;
    reader.alignX = 3.5;
    reader.alignY = 4.5;
    reader.height = 2.5;
    reader.rotation = 0.25;
    reader.widthFactor = 0.9;
    reader.oblique = -0.1;
    reader.generation = 2;
    reader.horizAlignment = -1;
    reader.vertAlignment = 3;
    reader.withStyle = true;
    reader.style = 0x11;
    const auto with = [&reader](auto change) {
        CadTextFields fields = reader;
        change(fields);
        return fields;
    };
    const auto kind = [&with](CadPackedHead::Kind k) {
        return with([k](CadTextFields& f) {
            f.kind = k;
            f.tag = "NO";
            f.attribFlags = 8;
            f.fieldLength = -3;
            f.linespaceFactor = 1.25;
            f.rectHeight = 7.5;
        });
    };
    const std::vector<std::string> converted = {"sutonnymj.ttf", "আক", "sutonnymj.ttf"};
    const std::vector<Case> cases = {
        {"a TEXT", reader, "Rampur", {}},
        {"a TEXT marked with a legacy font", reader, "AvK", {"sutonnymj.ttf"}},
        {"a converted TEXT", reader, "AvK", converted},
        {"a TEXT with more values than legacy keys", reader, "AvK",
         {"a", "b", "c", "d"}},
        {"a TEXT without alignment or style",
         with([](CadTextFields& f) { f.withAlignment = f.withStyle = false; }), "", {}},
        {"a TEXT of handles of no bytes and of eight",
         with([](CadTextFields& f) {
             f.handle = std::int64_t{1} << 62;
             f.owner = 0;
             f.layer = -5;
             f.style = 0x100;
             f.colorIndex = -7;
             f.entmode = 127;
         }),
         "মৌজা \"12\"", {}},
        {"a plain TEXT", with([](CadTextFields& f) { f.flag = kCadPlainMapFlag; }), "12", {}},
        {"a plain TEXT marked with a legacy font",
         with([](CadTextFields& f) { f.flag = kCadPlainMapFlag; }), "AvK", {"bijoy"}},
        {"an ATTRIB", kind(CadPackedHead::attrib), "17", {}},
        {"a converted ATTRIB", kind(CadPackedHead::attrib), "17", converted},
        {"an ATTRIB flagged plain", with([&](CadTextFields& f) {
             f = kind(CadPackedHead::attrib);
             f.flag = kCadPlainMapFlag;
         }),
         "17", {}},
        {"an MTEXT", kind(CadPackedHead::mtext), "AvK\\P`vM", {}},
        {"a converted MTEXT without a rectangle's height or style", with([&](CadTextFields& f) {
             f = kind(CadPackedHead::mtext);
             f.withAlignment = f.withStyle = false;
         }),
         "AvK", converted},
        {"an MTEXT flagged plain", with([&](CadTextFields& f) {
             f = kind(CadPackedHead::mtext);
             f.flag = kCadPlainMapFlag;
         }),
         "AvK", {"bijoy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text as a run holds it, its own and legacy keys' bytes after it.
        std::vector<std::uint8_t> own;
        const auto put = [&own](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            own.insert(own.end(), bytes, bytes + size);
        };
        if (c.fields.kind == CadPackedHead::attrib) {
            const auto size = static_cast<std::uint32_t>(c.fields.tag.size());
            put(&c.fields.attribFlags, 8);
            put(&c.fields.fieldLength, 8);
            put(&size, 4);
            put(c.fields.tag.data(), size);
        } else if (c.fields.kind == CadPackedHead::mtext) {
            put(&c.fields.linespaceFactor, 8);
            put(&c.fields.rectHeight, 8);
        }
        for (const std::string& value : c.legacy) {
            const auto size = static_cast<std::uint32_t>(value.size());
            put(&size, 4);
            put(value.data(), size);
        }
        CadPackedText record = c.fields.packed();
        record.textBytes = static_cast<std::uint32_t>(c.text.size());
        record.legacyBytes = static_cast<std::uint16_t>(own.size());
        std::vector<std::uint8_t> held(record.bytes(), 0);
        std::memcpy(held.data(), &record, sizeof record);
        std::memcpy(held.data() + sizeof record, c.text.data(), c.text.size());
        if (!own.empty()) std::memcpy(held.data() + sizeof record + c.text.size(), own.data(), own.size());
        const auto& text = *reinterpret_cast<const CadPackedText*>(held.data());
        const Json map = cadTextMap(text);
        EXPECT_EQ(packedCadTextMap(text), packCadRecord(map)) << map.dump();
    }
}

// The room of a record's map: how many keys it holds before it would grow.
std::size_t roomOf(const Json& map) {
    return static_cast<const Json::object_t::Container&>(map.get_ref<const Json::object_t&>())
        .capacity();
}

// The map a packed text gives back is its map, and its legacy keys take no more room than they
// need: the editor holds such maps of a drawing lettered in a legacy font, tens of thousands.
TEST(CadPackedRecord, APackedTextsMapHoldsRoomForItsKeysAndNoMore) {
    const auto asText = [](Json map) {
        map["entity"] = "TEXT";
        for (const char* key : {"tag", "flags", "field_length"}) map.erase(key);
        return map;
    };
    const auto without = [](Json map, const char* key) {
        map.erase(key);
        return map;
    };
    struct Case {
        const char* what;
        Json map;
    };
    const std::vector<Case> cases = {
        {"a TEXT marked with a legacy font", asText(readerAttrib(1))},
        {"a TEXT with two legacy keys", asText(readerAttrib(2))},
        {"a TEXT converted from a legacy font", asText(readerAttrib(3))},
        {"a converted TEXT without an alignment point or style",
         without(without(asText(readerAttrib(3)), "alignment_pt"), "style")},
        {"an ATTRIB as the reader makes it", readerAttrib(0)},
        {"an ATTRIB converted from a legacy font", readerAttrib(3)},
        {"an MTEXT as the reader makes it", readerMtext(0)},
        {"an MTEXT marked with a legacy font", readerMtext(1)},
        {"an MTEXT converted from a legacy font", readerMtext(3)},
        {"an MTEXT marked with a legacy font, without a style",
         without(readerMtext(1), "style")},
    };
    for (const Case& c : cases) {
        Json run = newCadTextRun(0);
        const std::string kind = c.map.value("entity", "");
        const bool packed = kind == "MTEXT"    ? appendCadMtextOf(c.map, run)
                            : kind == "ATTRIB" ? appendCadAttribOf(c.map, run)
                                               : appendCadLegacyTextOf(c.map, run);
        ASSERT_TRUE(packed) << c.what;
        std::size_t texts = 0;
        forEachCadText(run, [&](const CadPackedText& text) {
            ++texts;
            const Json map = cadTextMap(text);
            expectSame(map, c.map, c.what);
            // Its room is that of the same text's map without the legacy keys, or just enough
            // for them where that is too little.
            const Json plain = cadTextMap(CadTextFields(text), text.text());
            std::size_t legacyKeys = 0;
            for (const char* key : kCadLegacyTextKeys) legacyKeys += c.map.contains(key) ? 1 : 0;
            ASSERT_EQ(plain.size() + legacyKeys, map.size()) << c.what;
            EXPECT_EQ(roomOf(map), std::max(roomOf(plain), map.size())) << c.what;
        });
        EXPECT_EQ(texts, 1u) << c.what;
    }
}

}  // namespace
}  // namespace quillmark::cad
