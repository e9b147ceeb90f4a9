// The QMK project bundle: what the writer packs, and every refusal of the reader, including the
// archives that lie about their sizes.
#include "storage/files/qmk_bundle.h"

#include <sys/mman.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "shell/common/json_text.h"
#include "shell/common/zip_reader.h"
#include "storage/files/qmk_bundle_tasks.h"
#include "storage/files/zip_writer.h"
#include "storage_test_support.h"
#include "zip_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using nlohmann::ordered_json;
using storage::QmkSourceFiles;

namespace {

using Bytes = std::vector<std::uint8_t>;

// 2026-03-01 08:15:30.123456 UTC
const auto kSavedAt =
    std::chrono::system_clock::time_point(std::chrono::microseconds(1772352930123456));

// Keys keep their written order in ordered_json, which the exact-text comparisons below rely on.
// The scale is given as 2.0 on purpose: it parses as a floating-point number, and the writer is
// expected to print it as 2.
ordered_json sampleDocument() {
    return ordered_json::parse(
        R"({"version":"qmk-measure-v1","projectName":"দাগ ১২","feetPerPixel":2.0,"plots":[{"name":"ক","points":[[1,2.5],[3,-4]]}],"settings":{"qmkProjectId":"0123456789abcdef0123456789abcdef"}})");
}

// Names come back in the order the reader lists the entries, duplicates included, so a test can
// compare both content and order in one step.
std::vector<std::string> entryNames(const Bytes& zip) {
    std::vector<std::string> names;
    const ZipReader reader(zip, 0xFFFF);
    for (const auto& entry : reader.entries()) names.push_back(entry.name);
    return names;
}

// Unpacks the first entry with this name and returns its raw bytes as text. An absent entry gives
// a marker instead of an exception, so the calling comparison fails and shows it while the rest of
// the test still runs.
std::string entryText(const Bytes& zip, const std::string& name) {
    const ZipReader reader(zip, 0xFFFF);
    for (const auto& entry : reader.entries()) {
        if (entry.name == name) {
            const Bytes bytes = reader.read(entry);
            return std::string(bytes.begin(), bytes.end());
        }
    }
    return "<missing>";
}

// Turns the outcome of a call into text, so that one table can hold successes and failures alike.
// Errors from the ZIP layer get a "zip: " prefix, which tells an archive fault from a refusal by
// the bundle code. An exception of another type passes through and fails the test.
template <class F>
std::string refusal(F&& action) {
    try {
        action();
    } catch (const storage::StorageFormatError& error) {
        return error.what();
    } catch (const ZipFormatError& error) {
        return std::string("zip: ") + error.what();
    }
    return "accepted";
}

TEST(QmkBundleWriter, PacksDocumentThenManifestWithExactText) {
    // The project name is padded with blanks and a line break, while the manifest below holds it
    // without them: the writer trims the name before storing it.
    const Bytes zip = storage::writeMeasureBundle(
        sampleDocument(), "0123456789abcdef0123456789abcdef", "  দাগ ১২ \n", {}, kSavedAt);
    EXPECT_EQ(entryNames(zip), (std::vector<std::string>{"document.json", "manifest.json"}));
    // Compared as text and not as parsed values, so a change in key order, spacing, number form or
    // escaping of the Bengali letters shows up here.
    EXPECT_EQ(
        entryText(zip, "document.json"),
        R"({"version":"qmk-measure-v1","projectName":"দাগ ১২","feetPerPixel":2,"plots":[{"name":"ক","points":[[1,2.5],[3,-4]]}],"settings":{"qmkProjectId":"0123456789abcdef0123456789abcdef"}})");
    // The saved time carries the full microseconds of kSavedAt: 1772352930123456 ends in 30.123456
    // seconds. With no sources, the list is still written, as an empty array.
    EXPECT_EQ(
        entryText(zip, "manifest.json"),
        R"({"format":"quillmark-project","schemaVersion":1,"projectId":"0123456789abcdef0123456789abcdef","toolSlug":"measure-primer","projectName":"দাগ ১২","savedAt":"2026-03-01T08:15:30.123456Z","documentPath":"document.json","sourcePaths":[]})");
    const ZipReader reader(zip, 0xFFFF);
    for (const auto& entry : reader.entries()) {
        EXPECT_EQ(entry.method, 8) << entry.name << " is stored with Deflate";
    }

    // Encoding the parsed values again must give the packed bytes back, so reading loses neither
    // key order nor number form.
    const storage::QmkBundle bundle = storage::readQmkBundleBytes(zip);
    EXPECT_EQ(encodeJsonText(bundle.document), entryText(zip, "document.json"));
    EXPECT_EQ(encodeJsonText(bundle.manifest), entryText(zip, "manifest.json"));
}

// An archive of several megabytes, written into the room reserved for it: entries around a
// mebibyte and an empty one, stored and deflated, read back as they went in, with the headers
// the library writes back over the start of each entry.
TEST(ZipWriter, AnArchiveOfSeveralMegabytesReadsBackWhole) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::vector<Bytes> contents;
    // The contents add up to 7 MiB less 54 bytes (-60 + 5 + 1). The first ends 60 bytes short of a
    // mebibyte, so what is written after it falls near that mark.
    for (const std::size_t size : {kMiB - 60, kMiB, 3 * kMiB + 5, std::size_t{0}, 2 * kMiB + 1}) {
        Bytes bytes(size);
        // Seeding from the size makes the bytes the same in every run and different between
        // entries, so swapped contents would be noticed. The lowest bit is set so that the empty
        // entry, too, has a seed other than zero.
        std::uint32_t state = static_cast<std::uint32_t>(size) | 1u;
        for (std::uint8_t& byte : bytes) {
            // A linear congruential step; unsigned arithmetic wraps at 32 bits by definition. The
            // byte is taken from the top of the state because the low bits of such a generator
            // repeat after very short cycles and would compress well.
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        contents.push_back(std::move(bytes));
    }
    std::vector<storage::ZipWriteEntry> entries;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        storage::ZipWriteEntry entry;
        entry.name = "part-" + std::to_string(i) + ".bin";
        entry.bytes = contents[i];
        // Odd positions are deflated: the entry of exactly one mebibyte (1) and the empty one (3).
        // Positions 0, 2 and 4 are stored.
        entry.deflate = i % 2 == 1;  // random bytes deflate to about their size
        entry.level = 1;
        entries.push_back(std::move(entry));
    }
    const Bytes zip = storage::packZipArchive(entries);
    // The contents alone are 54 bytes short of 7 MiB, so passing that mark needs the headers and
    // directory as well as all the contents.
    ASSERT_GT(zip.size(), 7 * kMiB);
    const ZipReader reader(zip, 0xFFFF);
    // This one must stop the test: the loop below indexes the reader's entries by the positions of
    // the contents.
    ASSERT_EQ(reader.entries().size(), contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const auto& entry = reader.entries()[i];
        EXPECT_EQ(entry.name, entries[i].name);
        // The empty entry at position 3 must still be marked as deflated; having no bytes does not
        // turn it into a stored one.
        EXPECT_EQ(entry.method, i % 2 == 1 ? 8 : 0) << entry.name;
        EXPECT_TRUE(reader.read(entry) == contents[i]) << entry.name;
    }
}

TEST(QmkBundleWriter, SourcesComeFirstInTheGivenOrder) {
    // Callers give names without the "sources/" folder, which the writer puts in front. A name may
    // hold a folder of its own, as "scans/a.tif" does.
    const QmkSourceFiles sources{{"map-2.png", Bytes{0x89, 'P', 'N', 'G'}},
                                 {"scans/a.tif", Bytes(3000, 7)}};
    const Bytes zip =
        storage::writeMeasureBundle(ordered_json::object(), "id", "p", sources, kSavedAt);
    EXPECT_EQ(entryNames(zip), (std::vector<std::string>{"sources/map-2.png", "sources/scans/a.tif",
                                                         "document.json", "manifest.json"}));
    const auto manifest = ordered_json::parse(entryText(zip, "manifest.json"));
    // The manifest lists the full entry paths in the order given, since the reader looks the
    // sources up by these paths.
    EXPECT_EQ(manifest["sourcePaths"].dump(), R"(["sources/map-2.png","sources/scans/a.tif"])");
    EXPECT_EQ(entryText(zip, "sources/scans/a.tif"), std::string(3000, '\7'));
    // The document here is an empty map and the project id is just "id"; the reader accepts both,
    // so neither a version key nor a 32-digit id is needed at this level.
    EXPECT_EQ(refusal([&] { storage::readQmkBundleBytes(zip); }), "accepted");
}

TEST(QmkBundleWriter, RefusesBadIdentityAndSourcesBeforePacking) {
    QmkSourceFiles tooMany;
    // The bound is inclusive, so this makes 1001 sources, one more than allowed. Dropping the last
    // one below leaves exactly 1000, the largest number accepted.
    for (int i = 0; i <= 1000; ++i) tooMany.push_back({"s" + std::to_string(i), Bytes{1}});
    QmkSourceFiles thousand(tooMany.begin(), tooMany.end() - 1);
    struct Case {
        const char* name;
        std::string projectName;
        QmkSourceFiles sources;
        std::string expected;
    };
    // The blank name is made of blanks, a tab and a line break, so nothing is left of it once
    // trimmed. The two limit cases differ by a single source, which pins the limit from both
    // sides.
    const Case cases[] = {
        {"blank name", " \t\n ", {}, "অবৈধ প্রজেক্ট পরিচয়"},
        {"unsafe source", "p", {{"../escape.png", Bytes{1}}}, "অবৈধ সোর্স ফাইলের নাম"},
        {"backslash source", "p", {{"a\\b.png", Bytes{1}}}, "অবৈধ সোর্স ফাইলের নাম"},
        {"1001 sources", "p", tooMany, "অতিরিক্ত সোর্স ফাইল"},
        {"1000 sources", "p", thousand, "accepted"},
    };
    for (const Case& c : cases) {
        // Accepted cases go through the same helper, so the 1000-source case proves that the limit
        // itself does not refuse.
        EXPECT_EQ(refusal([&] {
                      storage::writeMeasureBundle(ordered_json::object(), "id", c.projectName,
                                                  c.sources, kSavedAt);
                  }),
                  c.expected)
            << c.name;
    }
}

// A reader giving `text` in pieces of `size` bytes (an empty piece between each), counting how
// many times it was opened.
storage::QmkTextPieces piecesOf(std::shared_ptr<const std::string> text, std::size_t size,
                                int* opened) {
    // Each call of the outer function opens a new reading from the start, with its own position.
    // The position sits behind a shared pointer because std::function may be copied, and copies of
    // one reading must advance together. The counter is held by plain pointer and must outlive the
    // reader.
    return [text, size, opened] {
        ++*opened;
        auto at = std::make_shared<std::size_t>(0);
        auto empty = std::make_shared<bool>(false);
        return std::function<bool(std::string&)>([text, size, at, empty](std::string& out) {
            if (*at >= text->size()) return false;
            // The flag flips on each call, so an empty piece comes before every real one. For "{}"
            // with a size of 1 the calls give nothing, "{", nothing, "}", and then false. A true
            // result with nothing appended is therefore not the end of the text.
            if ((*empty = !*empty)) return true;
            // The append stops at the end of the text, so the last piece may be shorter than the
            // size. The position may then step past the end, which the check at the top allows
            // for.
            out.append(*text, *at, size);
            *at += size;
            return true;
        });
    };
}

// A document handed over a piece at a time is packed as its whole text would be, however it is
// cut, and is read back as the same document.
TEST(QmkBundleWriter, APiecedDocumentIsPackedAsItsWholeText) {
    // Built by hand so that the text is long enough to be cut at many places. The comma goes
    // before each item but the first, which keeps the list valid JSON.
    std::string big = R"({"version":"qmk-measure-v1","items":[)";
    for (int i = 0; i < 2000; ++i) {
        big += (i ? "," : "") + std::string(R"({"name":"দাগ )") + std::to_string(i) +
               R"(","points":[[1,2.5],[3,-4]]})";
    }
    big += "]}";
    struct Case {
        const char* name;
        std::string text;
        std::size_t piece;
    };
    // A piece of one byte splits the Bengali letters, which take three bytes each in UTF-8, so a
    // piece need not hold whole characters. The piece of 1 << 20 bytes is larger than its text and
    // gives it in one go.
    const Case cases[] = {
        {"a byte a piece", encodeJsonText(sampleDocument()), 1},
        {"one piece", encodeJsonText(sampleDocument()), 1u << 20},
        {"many pieces of a big text", big, 7777},
        {"an empty map", "{}", 1},
    };
    for (const Case& c : cases) {
        int opened = 0;
        const Bytes zip = storage::writeMeasureBundlePieces(
            piecesOf(std::make_shared<const std::string>(c.text), c.piece, &opened),
            "0123456789abcdef0123456789abcdef", "দাগ ১২", {}, kSavedAt);
        // The same text packed in one call is the reference. Names and manifests are compared
        // after unpacking, so the two archives need not have the same compressed bytes.
        const Bytes whole = storage::writeMeasureBundleText(
            c.text, "0123456789abcdef0123456789abcdef", "দাগ ১২", {}, kSavedAt);
        EXPECT_GE(opened, 2) << c.name;  // counted, then packed
        EXPECT_EQ(entryNames(zip), entryNames(whole)) << c.name;
        EXPECT_EQ(entryText(zip, "document.json"), c.text) << c.name;
        EXPECT_EQ(entryText(zip, "manifest.json"), entryText(whole, "manifest.json")) << c.name;
        const ZipReader reader(zip, 0xFFFF);
        for (const auto& entry : reader.entries()) EXPECT_EQ(entry.method, 8) << entry.name;
        // Both sides pass through the same encoder, so this compares the parsed documents and does
        // not depend on how the input text spelled them.
        EXPECT_EQ(encodeJsonText(storage::readQmkBundleBytes(zip).document),
                  encodeJsonText(ordered_json::parse(c.text)))
            << c.name;
    }
}

// A pieced document past the limit is refused once counted, before anything is packed; a reader's
// failure comes out as it is, and a text that changes between its readings is no bundle.
TEST(QmkBundleWriter, APiecedDocumentIsRefusedOrFailsWithoutABundle) {
    int opened = 0;
    // A text a byte past the limit, given in pieces of a megabyte.
    const storage::QmkTextPieces tooBig = [&opened] {
        ++opened;
        auto given = std::make_shared<std::uint64_t>(0);
        return std::function<bool(std::string&)>([given](std::string& out) {
            // The end is reached only when one byte more than the limit has been given. Until then
            // the remainder below is at least 1, so the subtraction cannot wrap and the last piece
            // is cut to fit.
            if (*given > storage::kQmkMaxDocumentBytes) return false;
            const std::uint64_t piece =
                std::min<std::uint64_t>(1u << 20, storage::kQmkMaxDocumentBytes + 1 - *given);
            out.append(static_cast<std::size_t>(piece), 'a');
            *given += piece;
            return true;
        });
    };
    EXPECT_EQ(refusal([&] { storage::writeMeasureBundlePieces(tooBig, "id", "p", {}, kSavedAt); }),
              storage::qmkDocumentTooBigMessage());
    // One opening means the text was counted and never opened again for packing. The text is a run
    // of letters and no JSON, so the refusal rests on its length alone.
    EXPECT_EQ(opened, 1);
    opened = 0;
    // The pieced writer must refuse a blank name with the same message as the writer of whole
    // documents, and without opening the text even once, which the count of 0 below shows.
    EXPECT_EQ(refusal([&] {
                  storage::writeMeasureBundlePieces(
                      piecesOf(std::make_shared<const std::string>("{}"), 1, &opened), "id", " ",
                      {}, kSavedAt);
              }),
              refusal([&] {
                  storage::writeMeasureBundle(ordered_json::object(), "id", " ", {}, kSavedAt);
              }));
    EXPECT_EQ(opened, 0);

    // The second reading (into the archive) fails: the reader's own error.
    int readings = 0;
    const storage::QmkTextPieces failing = [&readings] {
        // Fixed when a reading is opened: the first opening is the count, later ones are packing.
        // Both use the same function, so the opening number is the only way to tell them apart.
        const bool packing = ++readings > 1;
        auto given = std::make_shared<int>(0);
        return std::function<bool(std::string&)>([packing, given](std::string& out) {
            if (++*given > 3) return false;
            // The count gets "[1", ",2" and "]" and ends normally. Packing fails at its second
            // piece, when "[1" has already been handed over, so the error arrives in the middle of
            // an entry.
            if (packing && *given == 2) throw std::runtime_error("the drawing went away");
            out += *given == 1 ? "[1" : *given == 2 ? ",2" : "]";
            return true;
        });
    };
    try {
        storage::writeMeasureBundlePieces(failing, "id", "p", {}, kSavedAt);
        // Reached only when the call returns normally; without it a missing exception would let
        // the test pass.
        ADD_FAILURE() << "a failed reading gave a bundle";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "the drawing went away");
    }

    // A text longer or shorter when packed than when counted.
    for (const int change : {-1, 1}) {
        // The counter is shared with the reader above and must start again for each change. Left
        // above 0, the first opening would already give the altered length, both readings would
        // agree and no mismatch would arise.
        readings = 0;
        const storage::QmkTextPieces changing = [&readings, change] {
            // The count sees 100 bytes and packing sees 99 or 101, so a check that catches only a
            // longer or only a shorter text would fail one of the two rounds.
            const std::string text = ++readings > 1
                                         ? std::string(static_cast<std::size_t>(100 + change), ' ')
                                         : std::string(100, ' ');
            auto done = std::make_shared<bool>(false);
            return std::function<bool(std::string&)>([text, done](std::string& out) {
                if (*done) return false;
                *done = true;
                out += text;
                return true;
            });
        };
        EXPECT_THROW(storage::writeMeasureBundlePieces(changing, "id", "p", {}, kSavedAt),
                     std::runtime_error)
            << change;
    }
}

// The fewest bytes a document's text can take: never more than the writer writes (exact when no
// text needs an escape or a replacement), and counted no further than the stop asks.
TEST(QmkDocumentSize, TheBoundNeverPassesTheTextAndStopsWhereAsked) {
    struct Case {
        const char* name;
        ordered_json value;
        // Set where the bound must equal the written length. Where it is false, only the upper
        // limit is checked.
        bool exact;
    };
    // The number cases sit at the edges of their types: 18446744073709551615 does not fit a signed
    // 64-bit integer, and the lowest signed one has no positive counterpart, so its digits cannot
    // be counted by negating it. NaN and the infinities have no JSON number form at all.
    const Case cases[] = {
        {"sample document", sampleDocument(), false},
        {"plain values",
         ordered_json::parse(R"({"a":null,"b":true,"c":false,"d":-1234,"e":18446744073709551615,)"
                             R"("f":[],"g":{},"h":[0.1,-2.5e-7,1e21,3.0,-0.0],"i":"ascii"})"),
         true},
        {"lowest integer", ordered_json(std::numeric_limits<std::int64_t>::min()), true},
        {"not finite", ordered_json::array({std::nan(""), HUGE_VAL, -HUGE_VAL}), true},
        {"escapes", ordered_json("a\"b\\c\n\u0001"), false},
        {"not UTF-8", ordered_json(std::string("\xff\xfe\xc3x\xe0\x80")), false},
        {"bengali", ordered_json("দাগ নং ১২"), false},
        {"bytes", ordered_json::binary({0, 7, 255}), true},
        {"nested", ordered_json::parse(R"([[[1,[2,{"k":[3]}]]],{"":""}])"), true},
    };
    for (const Case& c : cases) {
        const std::uint64_t text = encodeJsonText(c.value).size();
        // The stop is far above the length of these texts, so the whole value is counted.
        const std::uint64_t bound = storage::jsonTextBytesAtLeast(c.value, UINT64_MAX / 2);
        EXPECT_LE(bound, text) << c.name;
        if (c.exact) {
            EXPECT_EQ(bound, text) << c.name;
        }
        // A bound of 0 would satisfy the comparison above for every value, so it is ruled out
        // separately.
        EXPECT_GT(bound, 0u) << c.name;
    }

    // A list of a million records is counted past the stop and no further than one record more.
    ordered_json records = ordered_json::array();
    const ordered_json record = ordered_json::parse(R"({"entity":"POINT","point":[12.5,-3.25]})");
    // The record's text is 39 bytes long. With a stop at 1000, the count must therefore land
    // between 1001 and 1078, although the whole list takes 40 million bytes.
    const std::uint64_t each = encodeJsonText(record).size();
    for (int i = 0; i < 1'000'000; ++i) records.push_back(record);
    const std::uint64_t stopped = storage::jsonTextBytesAtLeast(records, 1000);
    EXPECT_GT(stopped, 1000u);
    // Two record lengths leave room for the record that crosses the stop and for the separators.
    EXPECT_LE(stopped, 1000u + 2 * each);
    // With the stop out of reach the count must be exact: a million records of 39 bytes, 999,999
    // commas and two brackets make 40,000,001.
    EXPECT_EQ(storage::jsonTextBytesAtLeast(records, UINT64_MAX / 2),
              encodeJsonText(records).size());
}

// A block of bytes counts as the list of its values is written, for every value and for lists
// of every length up to a few hundred.
TEST(QmkBundleWriter, AByteListCountsAsItsTextIsWritten) {
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 3; ++round) {
        for (int value = 0; value < 256; ++value) {
            // Checked before the next byte is added, so the first round sees the empty list and
            // the last one a list of 767 values.
            const std::uint64_t text = encodeJsonText(ordered_json::binary(bytes)).size();
            EXPECT_EQ(storage::byteListTextBytes(bytes), text) << bytes.size();
            EXPECT_EQ(storage::jsonTextBytesAtLeast(ordered_json::binary(bytes), UINT64_MAX / 2),
                      text)
                << bytes.size();
            // Since 37 is odd, multiplying by it modulo 256 gives each byte value once per round,
            // in mixed order: 0, 37, 74, 111 and so on. The round's offset shifts the order, so
            // the same value stands at other places.
            bytes.push_back(static_cast<std::uint8_t>((value * 37 + round * 101) % 256));
        }
    }
}

// Long blocks count as their text is written too: lists of many thousands of values, around the
// lengths at which the count adds up what it has summed so far, of values that all take three
// digits, two or one, and of values mixed.
TEST(QmkBundleWriter, ALongByteListCountsAsItsTextIsWritten) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. The value
        // depends only on its position, so a failing case can be repeated exactly.
        std::uint8_t (*value)(std::size_t i);
    };
    // The constant lists sit on both sides of each change in digit count: 9 and 10, 99 and 100.
    // For 300000 values, all 255 takes 1,200,001 bytes of text and all 9 takes 600,001, brackets
    // and commas included.
    const Case cases[] = {
        {"all 255", [](std::size_t) -> std::uint8_t { return 255; }},
        {"all 100", [](std::size_t) -> std::uint8_t { return 100; }},
        {"all 99", [](std::size_t) -> std::uint8_t { return 99; }},
        {"all 10", [](std::size_t) -> std::uint8_t { return 10; }},
        {"all 9", [](std::size_t) -> std::uint8_t { return 9; }},
        {"all 0", [](std::size_t) -> std::uint8_t { return 0; }},
        {"mixed", [](std::size_t i) { return static_cast<std::uint8_t>((i * 97 + i / 7) % 256); }},
        {"high then low",
         [](std::size_t i) -> std::uint8_t { return i % 2048 < 1016 ? 200 : 5; }},
    };
    // Lengths come in neighbours around 1016 and its double 2032, so an error at a step shows as a
    // difference of one value. Each is well above 3, which the tail taken below needs to keep its
    // length from wrapping.
    const std::size_t lengths[] = {1015, 1016, 1017, 1023, 1024, 2031, 2032, 2033,
                                   4096, 8191, 65536 + 3, 300000};
    for (const Case& c : cases) {
        for (const std::size_t length : lengths) {
            std::vector<std::uint8_t> bytes(length);
            for (std::size_t i = 0; i < length; ++i) bytes[i] = c.value(i);
            const std::uint64_t text = encodeJsonText(ordered_json::binary(bytes)).size();
            EXPECT_EQ(storage::byteListTextBytes(bytes), text) << c.name << ", " << length;
            // Counted from a place that is not a multiple of eight.
            const std::span<const std::uint8_t> tail(bytes.data() + 3, length - 3);
            // The tail is copied into a vector of its own for the reference text, while the count
            // works on the view into the middle of the buffer.
            const std::uint64_t tailText = encodeJsonText(ordered_json::binary(
                                               std::vector<std::uint8_t>(tail.begin(), tail.end())))
                                               .size();
            EXPECT_EQ(storage::byteListTextBytes(tail), tailText) << c.name << ", " << length;
        }
    }
}

TEST(QmkBundleWriter, SavedAtIsUtcWithMicrosecondsOnlyWhenPresent) {
    using std::chrono::microseconds;
    using Time = std::chrono::system_clock::time_point;
    // The fraction has six digits when the microseconds do not make whole milliseconds, and three
    // otherwise: .123456 here, .120 for 120000 microseconds and .000 for none.
    EXPECT_EQ(storage::bundleTimeText(Time(microseconds(1772352930123456))),
              "2026-03-01T08:15:30.123456Z");
    EXPECT_EQ(storage::bundleTimeText(Time(microseconds(1772352930120000))),
              "2026-03-01T08:15:30.120Z");
    EXPECT_EQ(storage::bundleTimeText(Time(microseconds(0))), "1970-01-01T00:00:00.000Z");
    // One microsecond past midnight needs all six digits with their leading zeros. The date is 29
    // February 2000, a leap day in a century year.
    EXPECT_EQ(storage::bundleTimeText(Time(microseconds(951782400000001))),
              "2000-02-29T00:00:00.000001Z");
}

TEST(BundlePaths, SafePathsAndToolSlugs) {
    // Empty parts are refused wherever they stand: at the start, in the middle or at the end. So
    // are "." and ".." parts, backslashes and colons. The string with a zero byte is built with
    // its length, because a plain literal would end at that byte and test only "a".
    const std::pair<std::string, bool> paths[] = {
        {"sources/map.png", true},
        {"document.json", true},
        {"a/b/c", true},
        {"", false},
        {"/abs", false},
        {"sources/../x", false},
        {"sources/./x", false},
        {"sources//x", false},
        {"sources/", false},
        {"a\\b", false},
        {"C:x", false},
        {"..", false},
        {".", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [path, safe] : paths) EXPECT_EQ(storage::isSafeBundlePath(path), safe) << path;

    // The longest slug accepted has 80 characters, one letter plus 79; one more is refused. The
    // first character must be a lower-case letter, while digits and hyphens may follow.
    const std::pair<std::string, bool> slugs[] = {
        {"measure-primer", true},
        {"a", true},
        {"a" + std::string(79, 'b'), true},
        {"a" + std::string(80, 'b'), false},
        {"1tool", false},
        {"Measure", false},
        {"measure_primer", false},
        {"", false},
        {"-a", false},
        {"a-1", true},
    };
    for (const auto& [slug, valid] : slugs)
        EXPECT_EQ(storage::isValidToolSlug(slug), valid) << slug;
}

// The entries of a sound bundle, as text; cases change one thing each.
const char* kManifest =
    R"({"format":"quillmark-project","schemaVersion":1,"projectId":"p1","toolSlug":"measure-primer","projectName":"x","savedAt":"2026-01-01T00:00:00.000Z","documentPath":"document.json","sourcePaths":[]})";
const char* kDocument = R"({"version":"qmk-measure-v1"})";

// An empty value removes the key; anything else is parsed as JSON, so a text value needs its own
// quotes. For the schema version, "1.0" gives a number and "\"1\"" gives a text.
std::string manifestWith(const std::string& key, const std::string& valueJson) {
    auto manifest = ordered_json::parse(kManifest);
    if (valueJson.empty()) {
        manifest.erase(key);
    } else {
        manifest[key] = ordered_json::parse(valueJson);
    }
    return manifest.dump();
}

TEST(QmkBundleReader, RefusesEachFaultWithItsMessage) {
    using E = FixtureEntry;
    // Blanks are inserted right after the opening brace, where JSON ignores them, so the manifest
    // stays valid and only its size differs: 65537 bytes here and 65536, exactly 64 KiB, below.
    const std::string bigManifest =
        std::string(kManifest).insert(1, std::string(65537 - std::string(kManifest).size(), ' '));
    const std::string fullManifest =
        std::string(kManifest).insert(1, std::string(65536 - std::string(kManifest).size(), ' '));
    std::vector<E> tooMany{{"manifest.json", kManifest}, {"document.json", kDocument}};
    // With the manifest and the document this makes 1003 entries. The list without its last entry
    // has 1002: room for 1000 sources and the two JSON files.
    for (int i = 0; i < 1001; ++i) tooMany.push_back({"sources/" + std::to_string(i), "x"});
    std::vector<E> mostAllowed(tooMany.begin(), tooMany.end() - 1);

    struct Case {
        const char* name;
        std::vector<E> entries;
        std::string expected;
    };
    // After name and content, a fixture entry may set whether it is deflated, the size it declares
    // and its checksum. Two entries declaring 300,000,000 bytes total 600,000,000, above the
    // 536,870,912 allowed, though each holds four bytes. Names and running total are checked entry
    // by entry, so the earlier fault decides the message. Several cases hold only a manifest: its
    // faults must be reported before the document is looked for. The "sources/" folder entry is
    // accepted, although the path check refuses that name.
    const Case cases[] = {
        {"sound bundle", {{"document.json", kDocument}, {"manifest.json", kManifest}}, "accepted"},
        {"stored entries and a folder entry",
         {{"sources/", "", false},
          {"manifest.json", kManifest, false},
          {"document.json", kDocument, false}},
         "accepted"},
        {"manifest of exactly 64 KiB",
         {{"manifest.json", fullManifest}, {"document.json", kDocument}},
         "accepted"},
        {"1002 entries", mostAllowed, "accepted"},
        {"1003 entries", tooMany, "অতিরিক্ত প্রজেক্ট ফাইল"},
        {"two documents",
         {{"document.json", kDocument}, {"document.json", kDocument}, {"manifest.json", kManifest}},
         "অবৈধ বা একাধিক একই ফাইল"},
        {"dot-dot entry",
         {{"../evil.json", "x"}, {"manifest.json", kManifest}},
         "অবৈধ বা একাধিক একই ফাইল"},
        {"absolute entry",
         {{"/etc/x", "x"}, {"manifest.json", kManifest}},
         "অবৈধ বা একাধিক একই ফাইল"},
        {"backslash entry",
         {{"sources\\x", "x"}, {"manifest.json", kManifest}},
         "অবৈধ বা একাধিক একই ফাইল"},
        {"declared sizes above 512 MiB are refused before inflating",
         {{"sources/a", "tiny", true, 300'000'000u},
          {"sources/b", "tiny", true, 300'000'000u},
          {"manifest.json", kManifest}},
         "প্রজেক্ট অতিরিক্ত বড়"},
        {"the entry that passes 512 MiB comes before an unsafe name",
         {{"sources/a", "tiny", true, 300'000'000u},
          {"sources/b", "tiny", true, 300'000'000u},
          {"../evil.json", "x"},
          {"manifest.json", kManifest}},
         "প্রজেক্ট অতিরিক্ত বড়"},
        {"an unsafe name comes before the entry that passes 512 MiB",
         {{"sources/a", "tiny", true, 300'000'000u},
          {"../evil.json", "x"},
          {"sources/b", "tiny", true, 300'000'000u},
          {"manifest.json", kManifest}},
         "অবৈধ বা একাধিক একই ফাইল"},
        {"no manifest", {{"document.json", kDocument}}, "প্রজেক্ট ডেটা পাওয়া যায়নি বা অতিরিক্ত বড়"},
        {"manifest above 64 KiB",
         {{"manifest.json", bigManifest}, {"document.json", kDocument}},
         "প্রজেক্ট ডেটা পাওয়া যায়নি বা অতিরিক্ত বড়"},
        {"manifest not UTF-8", {{"manifest.json", "{\"a\":\"\xff\"}"}}, "অবৈধ প্রজেক্ট ডেটা"},
        {"manifest with overlong UTF-8",
         {{"manifest.json", "{\"a\":\"\xc0\xaf\"}"}},
         "অবৈধ প্রজেক্ট ডেটা"},
        {"manifest with byte-order mark",
         {{"manifest.json", std::string("\xEF\xBB\xBF") + kManifest}},
         "অবৈধ প্রজেক্ট ডেটা"},
        {"manifest a list", {{"manifest.json", "[1]"}}, "অবৈধ প্রজেক্ট ডেটা"},
        {"manifest not JSON", {{"manifest.json", "{format:1}"}}, "অবৈধ প্রজেক্ট ডেটা"},
        {"other format",
         {{"manifest.json", manifestWith("format", "\"quillmark-mapsplice\"")}},
         "এই প্রজেক্ট সংস্করণ সমর্থিত নয়"},
        {"schema 2",
         {{"manifest.json", manifestWith("schemaVersion", "2")}},
         "এই প্রজেক্ট সংস্করণ সমর্থিত নয়"},
        {"schema as text",
         {{"manifest.json", manifestWith("schemaVersion", "\"1\"")}},
         "এই প্রজেক্ট সংস্করণ সমর্থিত নয়"},
        {"schema 1.0",
         {{"manifest.json", manifestWith("schemaVersion", "1.0")}, {"document.json", kDocument}},
         "accepted"},
        {"capital slug",
         {{"manifest.json", manifestWith("toolSlug", "\"Measure\"")}},
         "অবৈধ প্রজেক্ট পরিচয়"},
        {"no project name",
         {{"manifest.json", manifestWith("projectName", "")}},
         "অবৈধ প্রজেক্ট পরিচয়"},
        {"numeric project id",
         {{"manifest.json", manifestWith("projectId", "12")}},
         "অবৈধ প্রজেক্ট পরিচয়"},
        {"other document path",
         {{"manifest.json", manifestWith("documentPath", "\"doc.json\"")}},
         "অবৈধ প্রজেক্ট পরিচয়"},
        {"no source list",
         {{"manifest.json", manifestWith("sourcePaths", "")}},
         "অবৈধ সোর্স তালিকা"},
        {"source list an object",
         {{"manifest.json", manifestWith("sourcePaths", "{}")}},
         "অবৈধ সোর্স তালিকা"},
        {"source outside sources/",
         {{"manifest.json", manifestWith("sourcePaths", R"(["maps/a"])")}, {"maps/a", "x"}},
         "অবৈধ সোর্স তালিকা"},
        {"unsafe source path",
         {{"manifest.json", manifestWith("sourcePaths", R"(["sources/../a"])")}},
         "অবৈধ সোর্স তালিকা"},
        {"source listed twice",
         {{"manifest.json", manifestWith("sourcePaths", R"(["sources/a","sources/a"])")},
          {"sources/a", "x"}},
         "অবৈধ সোর্স তালিকা"},
        {"source not a text",
         {{"manifest.json", manifestWith("sourcePaths", "[1]")}},
         "অবৈধ সোর্স তালিকা"},
        {"listed source missing",
         {{"manifest.json", manifestWith("sourcePaths", R"(["sources/a"])")}},
         "মূল সোর্স পাওয়া যায়নি"},
        {"listed source present",
         {{"manifest.json", manifestWith("sourcePaths", R"(["sources/a"])")},
          {"sources/a", "x"},
          {"document.json", kDocument}},
         "accepted"},
        {"no document", {{"manifest.json", kManifest}}, "প্রজেক্ট ডেটা পাওয়া যায়নি বা অতিরিক্ত বড়"},
        {"document a list",
         {{"manifest.json", kManifest}, {"document.json", "[]"}},
         "অবৈধ প্রজেক্ট ডেটা"},
        {"damaged checksum",
         {{"manifest.json", kManifest}, {"document.json", kDocument, true, std::nullopt, 1234u}},
         "zip: ZIP archive is damaged: CRC-32 mismatch in document.json"},
        {"entry larger than declared",
         {{"manifest.json", kManifest}, {"document.json", kDocument, true, 5u}},
         "zip: ZIP entry unpacks to more than its declared size"},
        {"entry smaller than declared",
         {{"manifest.json", kManifest}, {"document.json", kDocument, true, 5000u}},
         "zip: ZIP entry unpacks to fewer bytes than declared"},
    };
    for (const Case& c : cases) {
        const Bytes zip = buildZip(c.entries);
        // The whole message is compared, since several faults share one error type and only the
        // text tells which check refused.
        EXPECT_EQ(refusal([&] { storage::readQmkBundleBytes(zip); }), c.expected) << c.name;
    }
}

TEST(QmkBundleReader, RefusesWhatIsNoZipBeforeReadingIt) {
    // The first four bytes decide whether the input counts as a ZIP at all. Three bytes of the
    // signature are too few, while a full signature followed by zeros passes this check and fails
    // later, at the missing end record.
    const std::pair<Bytes, std::string> inputs[] = {
        {Bytes{'P', 'K', 3}, "QMK প্রজেক্ট ফাইল নয়"},
        {Bytes{}, "QMK প্রজেক্ট ফাইল নয়"},
        {Bytes{'{', '"', 'a', '"', '}'}, "QMK প্রজেক্ট ফাইল নয়"},
        {Bytes{'P', 'K', 3, 4, 0, 0, 0}, "zip: ZIP archive is damaged: no end record"},
    };
    for (const auto& [bytes, expected] : inputs) {
        // The capture gives the structured binding a name of its own as a reference, so the bytes
        // are not copied.
        EXPECT_EQ(refusal([&bytes = bytes] { storage::readQmkBundleBytes(bytes); }), expected);
    }
    Bytes sound = buildZip({{"document.json", kDocument}, {"manifest.json", kManifest}});
    // An end record without a comment takes 22 bytes, so cutting 30 removes it and the end of the
    // directory before it.
    sound.resize(sound.size() - 30);  // the end record cut off
    EXPECT_EQ(refusal([&] { storage::readQmkBundleBytes(sound); }),
              "zip: ZIP archive is damaged: no end record");

    // A file above 128 MiB is refused on its size alone: none of its pages is ever touched.
    const std::size_t huge = 134'217'729;
    // The size is 128 MiB plus one byte. An anonymous mapping reserves only addresses until a page
    // is touched, so the test needs no such amount of memory.
    void* pages = ::mmap(nullptr, huge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    const std::span<const std::uint8_t> bigInput(static_cast<const std::uint8_t*>(pages), huge);
    // The mapping would read as zeros, which have no ZIP signature, so this message also shows
    // that the size is checked before the first bytes. A failed expectation does not leave the
    // test, so the mapping is still released below.
    EXPECT_EQ(refusal([&] { storage::readQmkBundleBytes(bigInput); }), "প্রজেক্ট ফাইল অতিরিক্ত বড়");
    ::munmap(pages, huge);
}

TEST(QmkBundleTasks, RunOnAWorkerAndCarryRefusalsBack) {
    ensureCoreApp();
    auto encoded = settle(storage::encodeQmkBundle(sampleDocument(), "ab", "নকশা"));
    // Stops the test on failure, because the next line takes the value out of the result.
    ASSERT_FALSE(encoded.hasError()) << errorText(encoded);
    auto read = settle(storage::readQmkBundle(encoded.value()));
    ASSERT_FALSE(read.hasError()) << errorText(read);
    // The scale leaves as 2.0, is written as 2 and comes back as an integer. The comparison still
    // holds because the JSON library compares integers and floating-point numbers by value.
    EXPECT_EQ(read.value().document, sampleDocument());
    EXPECT_EQ(read.value().manifest["projectName"], "নকশা");
    EXPECT_EQ(read.value().manifest["projectId"], "ab");

    auto blank = settle(storage::encodeQmkBundle(sampleDocument(), "ab", "  "));
    // The type is checked as well as the text: a refusal thrown on the worker must arrive as the
    // same error class, not as a general failure with its message.
    EXPECT_TRUE(failedWith<storage::StorageFormatError>(blank));
    EXPECT_EQ(errorText(blank), "অবৈধ প্রজেক্ট পরিচয়");
    auto notQmk = settle(storage::readQmkBundle(Bytes{'P', 'K', 1}));
    EXPECT_EQ(errorText(notQmk), "QMK প্রজেক্ট ফাইল নয়");
}

}  // namespace
