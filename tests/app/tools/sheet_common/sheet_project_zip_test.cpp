// The project ZIP of the sheet tools: entry order and names, reading back, the limits and the
// refusals, and Map Splice opening a Rescaler project.
#include "tools/sheet_common/sheet_project_zip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sheet_fixtures.h"
#include "shell/common/zip_reader.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {
namespace {

using namespace testing_fixtures;
using Bytes = std::vector<std::uint8_t>;

// The span borrows the string's storage and owns nothing, so the text must outlive every use of
// the span.
std::span<const std::uint8_t> spanOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Packs the pairs in the order given, so a case also decides the order of the entries. A failed
// packing throws std::runtime_error, which formatErrorOf does not catch, so a broken helper cannot
// pass for a refusal by the reader.
Bytes zipOf(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<ZipEntryData> entries;
    // Binding by reference matters: the span has to point into the caller's list, since a copy
    // made for one turn of the loop would be gone before packing.
    for (const auto& [name, content] : files) entries.push_back({name, spanOf(content)});
    std::optional<Bytes> bytes = packZipEntries(entries);
    if (!bytes) throw std::runtime_error("test archive not built");
    return *bytes;
}

// Unpacks the first entry with that name. A missing name throws instead of returning an empty
// text, which could be mistaken for an empty entry.
std::string entryText(const Bytes& archive, const std::string& name) {
    const ZipReader reader(archive, 100);
    for (const ZipEntry& entry : reader.entries()) {
        if (entry.name == name) {
            const Bytes bytes = reader.read(entry);
            return std::string(bytes.begin(), bytes.end());
        }
    }
    throw std::runtime_error("no entry " + name);
}

// Turns the outcome of a call into one comparable string: the message of a SheetFormatError, or
// the fixed marker when nothing was thrown. An exception of an unrelated type passes through and
// fails the test.
template <class Fn>
std::string formatErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const SheetFormatError& error) {
        return error.what();
    }
    return "(no format error)";
}

TEST(SheetProjectZip, SourcesComeFirstInMapOrderThenTheDocument) {
    const SheetProject project = fullRescalerProject();  // sheet 1 a PDF, sheet 2 a PNG
    const Bytes archive = writeSheetProjectZip(project);
    const ZipReader reader(archive, 100);
    std::vector<std::string> names;
    for (const ZipEntry& entry : reader.entries()) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.method, 8) << entry.name;  // Deflate
    }
    // The name is built from the sheet's place and the type of its source: sheet 1 with a PDF
    // gives sources/map1.pdf, sheet 2 with a PNG gives sources/map2.png.
    EXPECT_EQ(names,
              (std::vector<std::string>{"sources/map1.pdf", "sources/map2.png", "project.json"}));
    EXPECT_EQ(entryText(archive, "sources/map1.pdf"), "%PDF-1.4 base sheet");
    // The check on the last key below needs a Json type that keeps insertion order. With sorted
    // keys "file" would stand before "filename" and could not be last.
    const Json doc = Json::parse(entryText(archive, "project.json"));
    EXPECT_EQ(doc["maps"][0]["source"]["file"], "sources/map1.pdf");
    EXPECT_EQ(doc["maps"][1]["source"]["file"], "sources/map2.png");
    // "file" is the last key of the source object.
    EXPECT_EQ(std::prev(doc["maps"][0]["source"].end()).key(), "file");
}

TEST(SheetProjectZip, RescalerProjectReadsBack) {
    const SheetProject project = fullRescalerProject();
    const SheetOpenResult opened = readProjectZip(writeSheetProjectZip(project));
    EXPECT_FALSE(opened.migrated);
    EXPECT_TRUE(opened.notes.empty());
    SheetProject expected = project;
    // The metrics of the fit do not come back from the archive, so they are cleared in the
    // expected copy before the texts are compared. The line dereferences fit, so the fixture must
    // contain one.
    expected.matching.fit->metrics.reset();
    EXPECT_EQ(opened.project.toJsonText(), expected.toJsonText());
    // Both sides are dereferenced, so the image contents are compared and not the pointers.
    EXPECT_EQ(*opened.project.maps[1].source->bytes(), *project.maps[1].source->bytes());
}

TEST(SheetProjectZip, SpliceProjectReadsBackAndIsNoRescalerProject) {
    SpliceProject project;
    SpliceSheetLayer sheet(SheetLayer{}, true);
    sheet.id = 1;
    sheet.group = RescGroup::base;
    sheet.source = pngSource("sheet one");
    project.maps = {sheet};
    project.snap = false;
    const Bytes archive = writeSheetProjectZip(project);
    const SpliceOpenResult opened = openSheetProjectZip(archive);
    EXPECT_FALSE(opened.migrated);
    EXPECT_TRUE(opened.notes.empty());
    EXPECT_EQ(opened.project.toJsonText(), project.toJsonText());
    // The archive just opened as a splice project is refused by the Rescaler reader, with a
    // message that names the wrong project kind instead of the one for invalid data.
    EXPECT_EQ(formatErrorOf([&] { (void)readProjectZip(archive); }), "এটি রিস্কেলার প্রজেক্ট নয়");
}

// The archive is a function, so its bytes are built inside the test body and an exception from a
// builder fails that case alone. The name becomes part of the test name, so it must be unique and
// made of letters, digits or underscores.
struct ArchiveCase {
    const char* name;
    std::function<Bytes()> archive;
    std::string message;
};

class ZipRefused : public testing::TestWithParam<ArchiveCase> {};

// Both readers get the same bytes and must give the same message. Where an archive breaks several
// rules, the expected message fixes which check runs first.
TEST_P(ZipRefused, WithTheMessageOfTheFirstFailedCheck) {
    const Bytes archive = GetParam().archive();
    EXPECT_EQ(formatErrorOf([&] { (void)readProjectZip(archive); }), GetParam().message);
    EXPECT_EQ(formatErrorOf([&] { (void)openSheetProjectZip(archive); }), GetParam().message);
}

// One sheet whose source names the entry sources/map1.png. Other cases edit this text by searching
// for that name; if it changes here, find returns npos and replace throws std::out_of_range.
const std::string kMinimalDoc =
    R"({"format":"quillmark-rescaler","schemaVersion":1,"maps":[{"id":1,"scale":1,)"
    R"("source":{"filename":"a.png","width":4,"height":4,"file":"sources/map1.png"}}]})";

// The central directory record of `name` with its declared size replaced.
Bytes withDeclaredSize(Bytes archive, const std::string& name, std::uint32_t size) {
    // A central record has 46 fixed bytes followed by the entry name, so the bound keeps the whole
    // fixed part inside the archive.
    for (std::size_t i = 0; i + 46 < archive.size(); ++i) {
        if (std::memcmp(&archive[i], "PK\x01\x02", 4) != 0) continue;
        // The name length is stored low byte first at offset 28. For sources/map1.png the bytes
        // are 16 and 0, which gives 16.
        const std::size_t nameLength = archive[i + 28] | (archive[i + 29] << 8);
        if (std::string(archive.begin() + static_cast<long>(i) + 46,
                        archive.begin() + static_cast<long>(i + 46 + nameLength)) != name) {
            continue;
        }
        // Writes the uncompressed size at offset 24, low byte first: 4000 is 0x0FA0 and becomes A0
        // 0F 00 00. The local record and the packed data keep their real values.
        for (int k = 0; k < 4; ++k)
            archive[i + 24 + k] = static_cast<std::uint8_t>(size >> (8 * k));
        return archive;
    }
    // Throwing here keeps a mistyped name from handing an unchanged archive to the test.
    throw std::runtime_error("no central record");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipRefused,
    testing::Values(
        ArchiveCase{"threeBytes",
                    [] {
                        // The first two letters are right, but three bytes are too few for an
                        // archive.
                        return Bytes{'P', 'K', 3};
                    },
                    "প্রজেক্ট ZIP ফাইল নয়"},
        ArchiveCase{"notPk",
                    [] {
                        return Bytes{'Z', 'K', 3, 4, 5};
                    },
                    "প্রজেক্ট ZIP ফাইল নয়"},
        ArchiveCase{"pkButGarbage", [] { return Bytes{'P', 'K', 9, 9, 9, 9, 9, 9}; },
                    "প্রজেক্ট ZIP ফাইল নয়"},
        ArchiveCase{"noProjectJson",
                    [] {
                        return zipOf({{"sources/map1.png", "x"}});
                    },
                    "project.json পাওয়া যায়নি"},
        ArchiveCase{"projectJsonIsAList",
                    [] {
                        // This is valid JSON, but the top level is a list where an object is
                        // needed.
                        return zipOf({{"project.json", "[1,2]"}});
                    },
                    "অবৈধ প্রজেক্ট ডেটা"},
        ArchiveCase{"projectJsonNotJson",
                    [] {
                        return zipOf({{"project.json", "{\"a\":"}});
                    },
                    "অবৈধ প্রজেক্ট ডেটা"},
        ArchiveCase{"projectJsonNotUtf8",
                    [] {
                        // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it. The
                        // JSON around it is well formed, so only the encoding is wrong.
                        return zipOf({{"project.json", "{\"name\":\"\xC3\x28\"}"}});
                    },
                    "অবৈধ প্রজেক্ট ডেটা"},
        ArchiveCase{"escapingEntryName",
                    [] {
                        // The document also names a source that is not in this archive. The
                        // expected message is the one for invalid data and not the one for a
                        // missing source, so entry names are checked before sources are looked up.
                        return zipOf({{"../evil.sh", "x"}, {"project.json", kMinimalDoc}});
                    },
                    "অবৈধ প্রজেক্ট ডেটা"},
        ArchiveCase{"absoluteEntryName",
                    [] {
                        return zipOf({{"/etc/cron.d/x", "x"}, {"project.json", kMinimalDoc}});
                    },
                    "অবৈধ প্রজেক্ট ডেটা"},
        ArchiveCase{"backslashEntryName",
                    [] {
                        return zipOf({{"..\\x", "x"}, {"project.json", kMinimalDoc}});
                    },
                    "অবৈধ প্রজেক্ট ডেটা"},
        ArchiveCase{"entryDeclaredAboveLimit",
                    [] {
                        // The declared size is 1,073,741,825 bytes, one more than 1 GiB, while the
                        // entry holds a single byte. The refusal therefore rests on the declared
                        // number.
                        return withDeclaredSize(
                            zipOf({{"sources/map1.png", "x"}, {"project.json", kMinimalDoc}}),
                            "sources/map1.png", 0x40000001u);
                    },
                    "প্রজেক্ট ফাইল অতিরিক্ত বড়"},
        ArchiveCase{"entryDeclaredLargerThanItIs",
                    [] {
                        // 4000 passes the size limit, but the entry unpacks to one byte, and that
                        // mismatch counts as invalid data.
                        return withDeclaredSize(
                            zipOf({{"sources/map1.png", "x"}, {"project.json", kMinimalDoc}}),
                            "sources/map1.png", 4000);
                    },
                    "অবৈধ প্রজেক্ট ডেটা"},
        ArchiveCase{"sourceEntryMissing",
                    [] {
                        return zipOf({{"project.json", kMinimalDoc}});
                    },
                    "ম্যাপের মূল ফাইল প্রজেক্টে নেই"},
        ArchiveCase{"sourceFileNameLeavesTheArchive",
                    [] {
                        std::string doc = kMinimalDoc;
                        // 16 is the length of sources/map1.png. The real entry stays in the
                        // archive, so the refusal comes from the name in the document, and it
                        // reads the same as for a missing entry.
                        doc.replace(doc.find("sources/map1.png"), 16, "../../etc/passwd");
                        return zipOf({{"sources/map1.png", "x"}, {"project.json", doc}});
                    },
                    "ম্যাপের মূল ফাইল প্রজেক্টে নেই"},
        ArchiveCase{"sourceAlteredAfterSaving",
                    [] {
                        const SheetProject p = fullRescalerProject();
                        const Bytes saved = writeSheetProjectZip(p);
                        // One letter differs and the length stays the same, so a size comparison
                        // could not notice it. Packing again gives the entry a ZIP checksum that
                        // fits the altered bytes, which leaves the checksum kept in project.json
                        // to disagree.
                        return zipOf({{"sources/map1.pdf", "%PDF-1.4 base sheeT"},
                                      {"sources/map2.png", "PNG overlay bytes"},
                                      {"project.json", entryText(saved, "project.json")}});
                    },
                    "ম্যাপের মূল ফাইল নষ্ট হয়েছে (CRC মিলছে না)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetProjectZip, SizeLimitIsCheckedBeforeDecoding) {
    Bytes huge(kSheetZipMaxBytes + 1, 0);
    // With the two letters in place the start looks like a ZIP, so the second call gets past that
    // check and reaches the decoder.
    huge[0] = 'P';
    huge[1] = 'K';
    EXPECT_EQ(formatErrorOf([&] { (void)readProjectZip(huge); }), "প্রজেক্ট ফাইল অতিরিক্ত বড়");
    // At exactly the limit the bytes are decoded (and found to be no archive).
    huge.pop_back();
    EXPECT_EQ(formatErrorOf([&] { (void)readProjectZip(huge); }), "প্রজেক্ট ZIP ফাইল নয়");
}

TEST(SheetProjectZip, LaterEntryOfTheSameNameWinsAndFoldersAreIgnored) {
    const std::string first = R"({"format":"quillmark-rescaler","schemaVersion":1,"name":"old"})";
    const std::string second = R"({"format":"quillmark-rescaler","schemaVersion":1,"name":"new"})";
    // libzip keeps one entry per name, so the first entry is written under a stand-in name of
    // the same length and renamed in its local and central records.
    Bytes archive = zipOf({{"sources/", ""}, {"project.jsoX", first}, {"project.json", second}});
    const std::string standIn = "project.jsoX";
    // Both names have 12 characters, so changing the last one moves no offset and no length field.
    for (std::size_t i = 0; i + standIn.size() <= archive.size(); ++i) {
        if (std::memcmp(&archive[i], standIn.data(), standIn.size()) == 0) {
            archive[i + standIn.size() - 1] = 'n';
        }
    }
    const ZipReader reader(archive, 10);
    // These assertions confirm that the patched archive really lists the folder and two equal
    // names. Without them the last check could pass on an archive with only one document.
    ASSERT_EQ(reader.entries().size(), 3u);
    ASSERT_EQ(reader.entries()[1].name, "project.json");
    ASSERT_EQ(reader.entries()[2].name, "project.json");
    EXPECT_EQ(readProjectZip(archive).project.name, "new");
}

TEST(SheetProjectZip, FileKeyOfAnotherTypeIsATypeError) {
    std::string doc = kMinimalDoc;
    // 18 is the 16 characters of the name plus its two quotes, so the key ends up with the bare
    // number 7.
    doc.replace(doc.find("\"sources/map1.png\""), 18, "7");
    EXPECT_THROW((void)readProjectZip(zipOf({{"project.json", doc}})), SheetTypeError);
}

// ----- Map Splice opening a Rescaler project -----

SheetLayer plainSheet(std::int64_t id, RescGroup group) {
    SheetLayer s;
    s.id = id;
    s.group = group;
    // The id goes into the image text, so sheets with different ids have different source bytes.
    s.source = pngSource("sheet " + std::to_string(id));
    return s;
}

TEST(SpliceFromRescaler, BaseBecomesReferenceAndMatchingBecomesAJoint) {
    SheetProject rescaler;
    // The base is placed second and is also the selected sheet, so the checks below can tell a
    // kept order from a changed selection.
    rescaler.maps = {plainSheet(2, RescGroup::overlay), plainSheet(5, RescGroup::base)};
    rescaler.selectedId = 5;
    rescaler.bound = true;
    rescaler.projectId = "0123456789abcdef0123456789abcdef";
    rescaler.matching.baseId = 5;
    rescaler.matching.overlayId = 2;
    rescaler.matching.basePoints = {{1, 1}, {50, 60}};
    rescaler.matching.overlayPoints = {{2, 2}, {49, 61}};
    rescaler.matching.targetOffsets = {{0, 1}};
    rescaler.matching.mode = RescAlignMode::rigid;
    const SpliceOpenResult opened = openSheetProjectZip(writeSheetProjectZip(rescaler));

    EXPECT_FALSE(opened.migrated);
    EXPECT_EQ(opened.notes, std::vector<std::string>{texts::kRescalerOpenedAsSpliceNote});
    const SpliceProject& p = opened.project;
    ASSERT_EQ(p.maps.size(), 2u);
    EXPECT_EQ(p.maps[0].id, 2);
    EXPECT_EQ(p.maps[0].group, RescGroup::overlay);
    EXPECT_EQ(p.maps[1].id, 5);
    EXPECT_EQ(p.maps[1].group, RescGroup::base);
    // The selection is not carried over: sheet 5 was selected, and sheet 2, the first in the list,
    // is selected afterwards. The binding and the project id are dropped as well.
    EXPECT_EQ(p.selectedId, std::optional<std::int64_t>(2));
    EXPECT_FALSE(p.bound);
    EXPECT_FALSE(p.projectId);
    EXPECT_EQ(p.name, "Quillmark_Map_Splice_V2_Project");
    // A joint is stored under the id of the sheet being joined, here overlay 2. Each of its
    // reference points carries the id of the sheet it lies on, here base 5.
    ASSERT_EQ(p.joints.count(2), 1u);
    const SheetJoint& joint = p.joints.at(2);
    ASSERT_EQ(joint.reference.size(), 2u);
    EXPECT_EQ(joint.reference[1].sheet, 5);
    EXPECT_EQ(joint.reference[1].point, (SheetPoint{50, 60}));
    EXPECT_EQ(joint.target, rescaler.matching.overlayPoints);
    EXPECT_EQ(joint.offsets, rescaler.matching.targetOffsets);
    EXPECT_EQ(joint.mode, RescAlignMode::rigid);
    EXPECT_FALSE(joint.referenceChoice);
    EXPECT_TRUE(p.maps[0].joined);
    EXPECT_FALSE(p.maps[1].joined);
    // The point pairs now live in the joint, so the open matching no longer names an overlay.
    EXPECT_FALSE(p.matching.overlayId);
}

TEST(SpliceFromRescaler, NoBaseMakesTheLowestIdTheReferenceAndOnePointIsNoJoint) {
    SheetProject rescaler;
    rescaler.name = "আমার প্রজেক্ট";
    rescaler.maps = {plainSheet(9, RescGroup::overlay), plainSheet(3, RescGroup::overlay)};
    rescaler.matching.baseId = 3;
    rescaler.matching.overlayId = 9;
    rescaler.matching.basePoints = {{1, 1}};
    rescaler.matching.overlayPoints = {{2, 2}};
    // Converts directly, without an archive in between. A null second argument is accepted.
    const SpliceProject p = SpliceProject::fromSheetProject(rescaler, nullptr);
    // The sheets went in as 9 and 3 and come out ordered by id. Sheet 3 was an overlay and is made
    // the base because no sheet had that group.
    EXPECT_EQ(p.maps[0].id, 3);
    EXPECT_EQ(p.maps[0].group, RescGroup::base);
    EXPECT_EQ(p.maps[1].group, RescGroup::overlay);
    EXPECT_TRUE(p.joints.empty());
    EXPECT_FALSE(p.maps[1].joined);
    EXPECT_EQ(p.name, "আমার প্রজেক্ট");
}

}  // namespace
}  // namespace quillmark::sheets
