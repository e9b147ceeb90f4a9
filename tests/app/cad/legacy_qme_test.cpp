// Older measuring projects, as JSON text or zipped, become current project maps; everything else
// is refused with its message.
#include "cad/legacy_qme.h"

#include <set>

#include "shell/common/json_text.h"
#include "storage/core/project_id.h"
#include "storage/files/qmk_bundle_tasks.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/storage/files/zip_fixture.h"

namespace quillmark::cad {
namespace {

using testing::buildZip;
using testing::ensureCoreApp;
using testing::errorText;
using testing::failedWith;
using testing::FixtureEntry;
using testing::settle;

using Bytes = std::vector<std::uint8_t>;

// Copies the text byte for byte, so a literal holding a broken UTF-8 sequence reaches the importer
// unchanged.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Folds success and refusal into one string, so a single table column can hold either outcome.
// Only a StorageFormatError becomes its message; another exception type escapes and fails the
// test. The fixed id source makes the converted text predictable.
std::string convertedOrRefusal(const Bytes& bytes) {
    try {
        return encodeJsonText(cad::importLegacyQmeBytes(
            bytes, [] { return std::string("feedfacefeedfacefeedfacefeedface"); }));
    } catch (const storage::StorageFormatError& error) {
        return error.what();
    }
}

// The server and key members, nativeProjectUri and the old qmkProjectId are here to be dropped by
// the conversion, and 1.0 is here to be rewritten as 1.
const char* kOld =
    R"({"serverId":12,"version":"qme-v2","projectName":"পুরনো","qmkProjectId":"old","plots":[{"a":1.0}],"projectKey":"k","nativeProjectUri":"file:///x","serverProjectId":"s","feetPerPixel":0.5})";
// Compared as text, so member order counts: version is replaced where it stood, while
// nativeLegacyFormat and the new qmkProjectId come at the end, although the old id stood before
// plots.
const char* kConverted =
    R"({"version":"qmk-measure-v1","projectName":"পুরনো","plots":[{"a":1}],"feetPerPixel":0.5,"nativeLegacyFormat":"qme-v2","qmkProjectId":"feedfacefeedfacefeedfacefeedface"})";

TEST(LegacyQme, ConvertsJsonTextAndZippedProjects) {
    EXPECT_EQ(convertedOrRefusal(bytesOf(kOld)), kConverted);
    // A folder entry does not count as a second file, and the extension is matched whatever its
    // case.
    EXPECT_EQ(convertedOrRefusal(buildZip({{"images/", "", false}, {"Project.QME", kOld}})),
              kConverted);
    EXPECT_EQ(convertedOrRefusal(buildZip({{"a.qme", kOld, false}})), kConverted);
}

TEST(LegacyQme, RefusesEachFaultWithItsMessage) {
    const std::string kOneFile = "ZIP-এ একটি Primer Measure QME ফাইল থাকতে হবে";
    const std::string kNotQme = "Primer Measure QME প্রজেক্ট নয়";
    std::vector<FixtureEntry> crowded;
    // Folders are ignored when looking for the one project file, yet they count towards the entry
    // limit: 64 of them and the project make 65 entries, which is refused.
    for (int i = 0; i < 64; ++i) crowded.push_back({"f" + std::to_string(i) + "/", ""});
    crowded.push_back({"a.qme", kOld});
    // Far beyond the limit is still too many files, not a damaged archive.
    std::vector<FixtureEntry> thronged;
    // 201 entries must give the same message as 65.
    for (int i = 0; i < 200; ++i) thronged.push_back({"f" + std::to_string(i) + "/", ""});
    thronged.push_back({"a.qme", kOld});
    struct Case {
        // Names the row in a failure, since all rows share one assertion.
        const char* name;
        Bytes input;
        // Either the refusal message or the whole converted JSON.
        std::string expected;
    };
    // A declared size of 10 is below the real one and counts as damage, while 200,000,000 is
    // refused as too big, and so is an empty entry. The six bytes starting with PK are taken for
    // an archive, not for text. A JSON object with an old version but no usable drawing gets its
    // own message, and the last three rows show that savedLines, mapLayersData or imageDataUrl
    // alone is enough to convert.
    const Case table[] = {
        {"two project entries", buildZip({{"a.qme", kOld}, {"b.qme", kOld}}), kOneFile},
        {"another file beside it", buildZip({{"map.png", "png"}, {"a.qme", kOld}}), kOneFile},
        {"too many entries", buildZip(crowded), "পুরনো প্রজেক্টে অতিরিক্ত ফাইল"},
        {"far too many entries", buildZip(thronged), "পুরনো প্রজেক্টে অতিরিক্ত ফাইল"},
        {"no project entry", buildZip({{"a.json", kOld}}), kOneFile},
        {"an empty entry", buildZip({{"a.qme", "", false}}), "পুরনো প্রজেক্ট অতিরিক্ত বড়"},
        {"damaged checksum", buildZip({{"a.qme", kOld, true, std::nullopt, 99u}}),
         "পুরনো ZIP ফাইল ক্ষতিগ্রস্ত"},
        {"entry larger than declared", buildZip({{"a.qme", kOld, true, 10u}}),
         "পুরনো ZIP ফাইল ক্ষতিগ্রস্ত"},
        {"declared above the limit, refused before inflating",
         buildZip({{"a.qme", kOld, true, 200'000'000u}}), "পুরনো প্রজেক্ট অতিরিক্ত বড়"},
        {"cut-off ZIP", Bytes{'P', 'K', 3, 4, 1, 2}, "পুরনো ZIP ফাইল ক্ষতিগ্রস্ত"},
        {"JSON list", bytesOf("[]"), kNotQme},
        {"current version", bytesOf(R"({"version":"qmk-measure-v1","plots":[]})"), kNotQme},
        {"no version", bytesOf(R"({"plots":[]})"), kNotQme},
        {"plots not a list", bytesOf(R"({"version":"qme","plots":{}})"), "পুরনো প্রজেক্টে নকশা নেই"},
        {"image as number", bytesOf(R"({"version":"qme-v1","imageDataUrl":1})"),
         "পুরনো প্রজেক্টে নকশা নেই"},
        {"only lines", bytesOf(R"({"version":"qme","savedLines":[]})"),
         R"({"version":"qmk-measure-v1","savedLines":[],"nativeLegacyFormat":"qme","qmkProjectId":"feedfacefeedfacefeedfacefeedface"})"},
        {"only map layers", bytesOf(R"({"version":"qme-v1","mapLayersData":[]})"),
         R"({"version":"qmk-measure-v1","mapLayersData":[],"nativeLegacyFormat":"qme-v1","qmkProjectId":"feedfacefeedfacefeedfacefeedface"})"},
        {"only an image", bytesOf(R"({"imageDataUrl":"data:,","version":"qme"})"),
         R"({"imageDataUrl":"data:,","version":"qmk-measure-v1","nativeLegacyFormat":"qme","qmkProjectId":"feedfacefeedfacefeedfacefeedface"})"},
    };
    for (const Case& c : table) EXPECT_EQ(convertedOrRefusal(c.input), c.expected) << c.name;
    // Text that is not JSON or not UTF-8 is refused with the reader's own format error.
    for (const Bytes& bad :
         {bytesOf("qme-v2 plots"),
          bytesOf("{\"version\":\"qme\",\"plots\":[],\"n\":\"\xed\xa0\x80\"}"),
         // A byte-order mark decodes to a character ahead of the text, which is then no JSON.
         bytesOf(std::string("\xef\xbb\xbf") + kOld)}) {
        // Only the error type is checked, as the wording belongs to the reader. The bytes ED A0 80
        // would encode a surrogate, which UTF-8 forbids.
        EXPECT_THROW(importLegacyQmeBytes(bad), storage::StorageFormatError);
    }
}

TEST(LegacyQme, NewProjectIdsAreFreshLowercaseHex) {
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        const std::string id = storage::newProjectId();
        // Length comes first because an empty id would pass the character check below.
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    // A set keeps one copy of equal ids, so 50 members mean that no two were the same.
    EXPECT_EQ(ids.size(), 50u);
}

TEST(LegacyQme, ConvertsOnAWorkerWithANewId) {
    ensureCoreApp();
    auto converted = settle(storage::importLegacyQme(bytesOf(kOld)));
    // Stops the test here on a failure, because value() is read next.
    ASSERT_FALSE(converted.hasError()) << errorText(converted);
    const std::string id = converted.value()["qmkProjectId"].get<std::string>();
    EXPECT_EQ(id.size(), 32u);
    // The id is new on each run, so the test can only check its length and that the project's own
    // id was not kept.
    EXPECT_NE(id, "old");
    auto refused = settle(storage::importLegacyQme(bytesOf("[]")));
    // The refusal arrives as an error inside the settled result, not as an exception at the call.
    EXPECT_TRUE(failedWith<storage::StorageFormatError>(refused));
}

}  // namespace
}  // namespace quillmark::cad
