// The map ZIP and the collection ZIP: written in the stated entry order, read back whole, and
// refused when the version, count, an entry or an entry name is wrong.
#include "maps/georef/georef_project_zip.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "georef_projects_support.h"
#include "shell/common/zip_reader.h"

using namespace quillmark::georef;
using georef_test::bytesOf;
using georef_test::sampleMap;
using nlohmann::ordered_json;

namespace {

// Names come in the order the archive lists them, which the order checks below rely on.
std::vector<std::string> entryNames(const std::vector<std::uint8_t>& zip) {
    quillmark::ZipReader reader(zip, 1000);
    std::vector<std::string> names;
    for (const auto& entry : reader.entries()) names.push_back(entry.name);
    return names;
}

// A ZIP with exactly the given entries, names unchecked, as another program might write it.
std::vector<std::uint8_t> rawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    // zip_close() gives up the archive's hold on the buffer. This extra reference keeps it alive
    // so the finished bytes can be read, and zip_source_free() at the end releases it.
    zip_source_keep(buffer);
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves ownership with the caller, and libzip reads the data when the
        // archive is closed. The strings in entries must therefore live until zip_close() returns.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // After the close the buffer source holds the complete archive, so its size is known and the
    // bytes can be read back in one go.
    zip_source_stat(buffer, &stat);
    zip_source_open(buffer);
    std::vector<std::uint8_t> bytes(stat.size);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

// Also used to put a whole ZIP inside another as an entry's content. A string built from a range
// keeps zero bytes, so nothing is cut off.
std::string entryText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A record with the accepted version, so a test using it fails for its other fault and not for
// this text.
const std::string kMapJson = R"({"version":1,"name":"a.png"})";

}  // namespace

TEST(GeorefProjectZip, CollectionListsEntriesInOrderAndReadsBackEveryMap) {
    // Three different shapes: map 0 brings a source, map 1 gets an overview and a KMZ, and map 2
    // has none of them. This shows that missing parts leave no entry and come back as missing.
    std::vector<GeorefMapEntry> maps = {sampleMap(0, true), sampleMap(1), sampleMap(2)};
    maps[1].overview = bytesOf("overview-png-1");
    maps[1].kmz = bytesOf("kmz-1");
    const std::vector<std::uint8_t> zip = encodeGeorefCollection(maps);

    EXPECT_EQ(entryNames(zip),
              (std::vector<std::string>{"maps/0.zip", "maps/1.zip", "overview/1.png", "ready/1.kmz",
                                        "maps/2.zip", "collection.json"}));
    quillmark::ZipReader reader(zip, 10);
    // collection.json is written last, so back() is that entry, and its count must equal the
    // number of maps.
    EXPECT_EQ(entryText(reader.read(reader.entries().back())), R"({"version":2,"count":3})");
    EXPECT_EQ(entryNames(encodeGeorefMapProject(maps[0])),
              (std::vector<std::string>{"project.json", "preview.png", "source.bin"}));
    // The overview and KMZ of map 1 belong to the collection and do not appear in its own ZIP.
    EXPECT_EQ(entryNames(encodeGeorefMapProject(maps[1])),
              (std::vector<std::string>{"project.json", "preview.png"}));

    const std::vector<GeorefMapEntry> back = readGeorefProjectZip(zip);
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].preview, maps[i].preview);
        EXPECT_EQ(back[i].source, maps[i].source);
        EXPECT_EQ(back[i].kmz, maps[i].kmz);
        EXPECT_EQ(back[i].overview, maps[i].overview);
        // The writer puts "version" first, before the record's own keys, and reading keeps it.
        ordered_json expected = ordered_json::object();
        expected["version"] = 1;
        for (const auto& [key, value] : maps[i].record.items()) expected[key] = value;
        EXPECT_EQ(back[i].record.dump(), expected.dump());
    }
}

// "project.json" begins with "version": 1 and then every key of the record in its order; a
// "version" of the record itself takes that first place.
TEST(GeorefProjectZip, TheMapRecordIsWrittenWithItsVersionFirst) {
    // record -> project.json text
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"name":"a.png","local":[],"labels":false})",
         R"({"version":1,"name":"a.png","local":[],"labels":false})"},
        {R"({"name":"a.png","version":1,"draft":true})",
         R"({"version":1,"name":"a.png","draft":true})"},
    };
    for (const auto& [record, written] : cases) {
        SCOPED_TRACE(record);
        GeorefMapEntry map = sampleMap(0);
        // Only the record is replaced. The sample's preview stays, so the map remains complete
        // enough to be written.
        map.record = ordered_json::parse(record);
        const std::vector<std::uint8_t> zip = encodeGeorefMapProject(map);
        quillmark::ZipReader reader(zip, 10);
        ASSERT_FALSE(reader.entries().empty());
        ASSERT_EQ(reader.entries().front().name, "project.json");
        EXPECT_EQ(entryText(reader.read(reader.entries().front())), written);
    }
}

TEST(GeorefProjectZip, MapZipOnItsOwnOpensAsOneMapProject) {
    GeorefMapEntry map = sampleMap(4, true);
    // Set so that its absence after reading shows that a map on its own does not carry the KMZ,
    // and that this is no error.
    map.kmz = bytesOf("not written into a map ZIP");
    const std::vector<GeorefMapEntry> back = readGeorefProjectZip(encodeGeorefMapProject(map));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].preview, map.preview);
    EXPECT_EQ(back[0].source, map.source);
    EXPECT_FALSE(back[0].kmz);
    EXPECT_FALSE(back[0].overview);
    EXPECT_EQ(back[0].record["name"], "sheet-4.png");
}

TEST(GeorefProjectZip, WriterRefusesNoMapsAndMoreThanTwenty) {
    // The limits are 1 to 20 maps. Zero and 21 lie just outside, and 20 must pass through both
    // writer and reader, so the two sides have to agree on the upper limit.
    EXPECT_THROW(encodeGeorefCollection({}), GeorefProjectFormatError);
    EXPECT_THROW(encodeGeorefCollection(std::vector<GeorefMapEntry>(21, sampleMap(0))),
                 GeorefProjectFormatError);
    EXPECT_EQ(
        readGeorefProjectZip(encodeGeorefCollection(std::vector<GeorefMapEntry>(20, sampleMap(0))))
            .size(),
        20u);
}

TEST(GeorefProjectZip, RefusesBadCollectionsAndMaps) {
    const std::string mapZip = entryText(encodeGeorefMapProject(sampleMap(0)));
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        // Selects the error type as well as its text: a wrong version or count number is a format
        // error with a fixed message, while missing entries, broken JSON or a value of the wrong
        // type are read errors whose text is not checked.
        const char* formatMessage;  // null: a read error
    };
    // The wrong counts stand beside one good map, and 21 must be refused as a number, not because
    // maps are missing. A count of 2 is within range, so it fails later, when the second map is
    // not found.
    const Case cases[] = {
        {"count 0",
         {{"maps/0.zip", mapZip}, {"collection.json", R"({"version":2,"count":0})"}},
         kInvalidCollectionMessage},
        {"count 21",
         {{"maps/0.zip", mapZip}, {"collection.json", R"({"version":2,"count":21})"}},
         kInvalidCollectionMessage},
        {"version 1",
         {{"maps/0.zip", mapZip}, {"collection.json", R"({"version":1,"count":1})"}},
         kInvalidCollectionMessage},
        {"count as text",
         {{"maps/0.zip", mapZip}, {"collection.json", R"({"version":2,"count":"1"})"}},
         nullptr},
        {"count 2 with one map",
         {{"maps/0.zip", mapZip}, {"collection.json", R"({"version":2,"count":2})"}},
         nullptr},
        {"collection not JSON", {{"maps/0.zip", mapZip}, {"collection.json", "{oops"}}, nullptr},
        {"map version 2",
         {{"project.json", R"({"version":2,"name":"a.png"})"}, {"preview.png", "p"}},
         kMapVersionMismatchMessage},
        {"map without version",
         {{"project.json", R"({"name":"a.png"})"}, {"preview.png", "p"}},
         kMapVersionMismatchMessage},
        {"no preview", {{"project.json", kMapJson}}, nullptr},
        {"no project.json", {{"preview.png", "p"}}, nullptr},
        {"project.json not UTF-8",
         {{"project.json", "{\"name\":\"\xff\"}"}, {"preview.png", "p"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> zip = rawZip(c.entries);
        try {
            readGeorefProjectZip(zip);
            // Reached only if nothing was thrown. In the handlers below the type must match the
            // row too: a format error where none is expected fails, and so does a read error in a
            // row with a message.
            ADD_FAILURE() << "read without complaint";
        } catch (const GeorefProjectFormatError& e) {
            ASSERT_NE(c.formatMessage, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.formatMessage);
        } catch (const GeorefProjectReadError& e) {
            EXPECT_EQ(c.formatMessage, nullptr) << e.what();
        }
    }
}

TEST(GeorefProjectZip, RefusesArchivesWithUnsafeEntryNames) {
    const std::string mapZip = entryText(encodeGeorefMapProject(sampleMap(0)));
    const std::string collection = R"({"version":2,"count":1})";
    // Steps to a parent folder at the start and in the middle, an absolute path, a backslash, a
    // drive letter and a leading "./". The last one points to a harmless place and is refused all
    // the same.
    const char* badNames[] = {"../evil.txt", "/etc/evil", "maps/../../evil",
                              "maps\\0.zip", "C:/evil",   "./preview.png"};
    for (const char* bad : badNames) {
        SCOPED_TRACE(bad);
        // Beside otherwise good content, in both formats.
        EXPECT_THROW(readGeorefProjectZip(rawZip(
                         {{"maps/0.zip", mapZip}, {bad, "x"}, {"collection.json", collection}})),
                     GeorefProjectReadError);
        // The map reader is called directly here, since it has to refuse such names on its own and
        // not just as part of a collection.
        EXPECT_THROW(readGeorefMapZip(
                         rawZip({{"project.json", kMapJson}, {"preview.png", "p"}, {bad, "x"}})),
                     GeorefProjectReadError);
    }
    // Folder entries that other ZIP tools add are fine.
    EXPECT_EQ(readGeorefProjectZip(
                  rawZip({{"maps/", ""}, {"maps/0.zip", mapZip}, {"collection.json", collection}}))
                  .size(),
              1u);
}

TEST(GeorefProjectZip, RefusesWhatIsNoZipAtAll) {
    // Empty input, text that begins with the signature of a ZIP entry, and a long run of plain
    // bytes. The second shows that looking at the first four bytes is not enough to accept a file.
    for (const std::string& junk :
         {std::string(), std::string("PK\x03\x04 not really"), std::string(5000, 'x')}) {
        EXPECT_THROW(readGeorefProjectZip(bytesOf(junk)), GeorefProjectReadError);
    }
}

// A version is a number: another program that writes it as 2.0 or 1.0 writes the same version,
// and its project opens; 2.5 is another version.
TEST(GeorefProjectZip, VersionsWrittenAsRealNumbersAreTheSameVersions) {
    // JSON reads 1.0 as a real number, not an integer, so the version must be compared by value.
    // Both levels are covered: the map inside has 1.0 and the collection around it 2.0.
    const std::string mapZip = entryText(
        rawZip({{"project.json", R"({"version":1.0,"name":"a.png"})"}, {"preview.png", "p"}}));
    const std::vector<GeorefMapEntry> maps = readGeorefProjectZip(
        rawZip({{"maps/0.zip", mapZip}, {"collection.json", R"({"version":2.0,"count":1})"}}));
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].record.value("name", std::string()), "a.png");
    EXPECT_EQ(entryText(maps[0].preview), "p");

    // Converting to an integer before comparing would turn 2.5 into 2 and let it pass. The
    // fraction has to count, and the error must be the same as for another whole version.
    try {
        readGeorefProjectZip(
            rawZip({{"maps/0.zip", mapZip}, {"collection.json", R"({"version":2.5,"count":1})"}}));
        ADD_FAILURE() << "version 2.5 read";
    } catch (const GeorefProjectFormatError& e) {
        EXPECT_STREQ(e.what(), kInvalidCollectionMessage);
    }
    // The same trap for a single map: 1.5 cut to 1 would look like the accepted version.
    try {
        readGeorefMapZip(
            rawZip({{"project.json", R"({"version":1.5,"name":"a.png"})"}, {"preview.png", "p"}}));
        ADD_FAILURE() << "map version 1.5 read";
    } catch (const GeorefProjectFormatError& e) {
        EXPECT_STREQ(e.what(), kMapVersionMismatchMessage);
    }
}
