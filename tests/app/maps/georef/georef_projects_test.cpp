// The project folder: save, list, open (with the fallback copy), delete; a failed write keeps the
// old files; keys that are not plain digits never reach a path; and the settings commit and
// naming that a save runs.
#include "maps/georef/georef_projects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "georef_projects_support.h"
#include "storage/saved_projects/georef_project_source.h"

using namespace quillmark::georef;
using georef_test::bytesOf;
using georef_test::readFile;
using georef_test::sampleMap;
using georef_test::writeFile;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Each test gets a temporary directory of its own, so keys such as "7" can be used again without
// one test seeing another's files. QTemporaryDir deletes the directory with all it holds when the
// fixture goes.
class GeorefProjectsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The project folder lies one level below "app data", which leaves a parent inside the
        // temporary directory where a key that climbs out with "../" would show up.
        folder_ = georefProjectsFolder(dir_.path().toStdString() + "/app data");
    }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

    QTemporaryDir dir_;
    std::string folder_;
};

// Maps are numbered from firstMap upwards: projectZip(3, 2) holds maps 3 and 4. Tests choose
// different first numbers so that the first preview tells which archive was opened.
std::vector<std::uint8_t> projectZip(int firstMap, int count) {
    std::vector<GeorefMapEntry> maps;
    for (int i = 0; i < count; ++i) maps.push_back(sampleMap(firstMap + i));
    return encodeGeorefCollection(maps);
}

// The projects as the tool's start panels list them.
std::vector<GeorefProjectListing> listed(const std::string& folder, bool drafts) {
    std::vector<GeorefProjectListing> out;
    for (const quillmark::SavedProjectItem& item :
         quillmark::readGeorefProjectIndexes(folder, drafts)) {
        // An item without a saved time gets 0, so the optional is not dereferenced when empty.
        out.push_back({item.identifier.toStdString(), item.name.toStdString(),
                       item.savedAt ? item.savedAt->toMSecsSinceEpoch() : 0});
    }
    return out;
}

void deleteProject(const std::string& folder, const std::string& key) {
    (void)quillmark::deleteGeorefProjectFiles(folder, QString::fromStdString(key));
}

// Names an archive by its content, which works even where the bytes are not compared. at(0) throws
// on an archive without maps instead of reading past the end.
std::string firstPreview(const std::vector<std::uint8_t>& zip) {
    const auto maps = readGeorefProjectZip(zip);
    return std::string(maps.at(0).preview.begin(), maps.at(0).preview.end());
}

}  // namespace

TEST_F(GeorefProjectsFolder, FolderIsMadeInsideTheAppDataFolder) {
    EXPECT_EQ(fs::path(folder_).filename(), "mouza-gmap-projects");
    EXPECT_TRUE(fs::is_directory(folder_));
    // Asking again when the folder already exists must give the same path.
    EXPECT_EQ(georefProjectsFolder(dir_.path().toStdString() + "/app data"), folder_);
}

TEST_F(GeorefProjectsFolder, SaveListOpenRoundTrip) {
    const auto a = projectZip(0, 2);
    const auto b = projectZip(5, 1);
    const auto c = projectZip(7, 3);
    // The last two arguments are the draft flag and the time of the save in milliseconds. The
    // times 1000, 3000 and 2000 do not follow the order of the calls, and the one finished project
    // lies between two drafts.
    storeGeorefProject(folder_, "1700000000000001", "পুরনো খসড়া", a, true, 1000);
    storeGeorefProject(folder_, "1700000000000002", "মৌজা ১২", b, false, 3000);
    storeGeorefProject(folder_, "1700000000000003", "নতুন খসড়া", c, true, 2000);

    // A first save has no earlier archive to set aside, so no .previous file may appear.
    EXPECT_FALSE(fs::exists(file("1700000000000001.previous")));
    const ordered_json index = ordered_json::parse(readFile(file("1700000000000002.json")));
    // ordered_json keeps keys in the order they were read, so comparing the dumped text checks the
    // order of the fields as well as their values.
    EXPECT_EQ(index.dump(), R"({"name":"মৌজা ১২","draft":false,"modified":3000})");

    const auto drafts = listed(folder_, true);
    ASSERT_EQ(drafts.size(), 2u);
    EXPECT_EQ(drafts[0].key, "1700000000000003");  // newest first
    EXPECT_EQ(drafts[0].name, "নতুন খসড়া");
    EXPECT_EQ(drafts[0].modified, 2000);
    EXPECT_EQ(drafts[1].key, "1700000000000001");
    const auto saved = listed(folder_, false);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].key, "1700000000000002");

    EXPECT_EQ(loadGeorefProjectBytes(folder_, "1700000000000003"), c);
    EXPECT_EQ(readGeorefProjectZip(loadGeorefProjectBytes(folder_, "1700000000000001")).size(), 2u);
}

TEST_F(GeorefProjectsFolder, SecondSaveKeepsPreviousAndOpeningFallsBackToIt) {
    const std::string key = "42";
    const auto first = projectZip(0, 1);
    // The second archive starts at map 3 and the first at map 0, so their first previews differ
    // and show which copy was opened.
    const auto second = projectZip(3, 2);
    storeGeorefProject(folder_, key, "p", first, true, 1);
    storeGeorefProject(folder_, key, "p", second, false, 2);
    EXPECT_EQ(readFile(file("42.previous")), first);
    EXPECT_EQ(readFile(file("42.zip")), second);

    // Damaged in the middle, cut short, or gone: the copy before the last save opens instead.
    const std::vector<std::vector<std::uint8_t>> damages = {
        [&] {
            auto bytes = second;
            // XOR with a nonzero value is sure to change each byte it touches. For 900 bytes that
            // is positions 300 to 449, with the start and the end of the file left as they were.
            for (std::size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i) bytes[i] ^= 0x5A;
            return bytes;
        }(),
        std::vector<std::uint8_t>(second.begin(), second.begin() + second.size() / 2),
        {}};
    // Only 42.zip changes from turn to turn. The .previous copy has to serve all three, so opening
    // must not use it up or alter it.
    for (const auto& damaged : damages) {
        // The empty entry stands for the missing file: it removes 42.zip instead of writing one of
        // zero bytes.
        if (damaged.empty()) {
            fs::remove(file("42.zip"));
        } else {
            writeFile(file("42.zip"), damaged);
        }
        EXPECT_EQ(firstPreview(loadGeorefProjectBytes(folder_, key)), firstPreview(first));
    }

    // The last turn left 42.zip removed, so spoiling .previous takes away the only copy that could
    // still be opened. Opening must then throw and not return the broken bytes.
    writeFile(file("42.previous"), bytesOf("not a zip"));
    EXPECT_ANY_THROW(loadGeorefProjectBytes(folder_, key));
    EXPECT_ANY_THROW(loadGeorefProjectBytes(folder_, "43"));  // never stored
}

TEST_F(GeorefProjectsFolder, SavingOverDamagedFileKeepsTheGoodPreviousCopy) {
    const auto first = projectZip(0, 1);
    const auto second = projectZip(1, 1);
    const auto third = projectZip(2, 1);
    storeGeorefProject(folder_, "7", "p", first, true, 1);
    storeGeorefProject(folder_, "7", "p", second, true, 2);
    // Damaging the current file between saves is the point here. A save normally turns the current
    // archive into .previous, which would now replace the readable first copy with the damaged
    // bytes.
    writeFile(file("7.zip"), bytesOf("damaged"));
    storeGeorefProject(folder_, "7", "p", third, true, 3);
    EXPECT_EQ(readFile(file("7.previous")), first);
    EXPECT_EQ(readFile(file("7.zip")), third);
}

// The files of `name` kept aside, their bytes.
std::vector<std::string> keptAside(const std::string& folder, const std::string& name) {
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // rfind with position 0 matches only at the start of the name, so this is a prefix test:
        // "7.zip.damaged-" plus anything passes, while "7.zip" itself does not.
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) != 0) continue;
        const auto bytes = readFile(entry.path().string());
        kept.emplace_back(bytes.begin(), bytes.end());
    }
    return kept;
}

TEST_F(GeorefProjectsFolder, ADamagedProjectFileSavedOverLiesAsideWhole) {
    // Each archive is made once: an entry's time is written into it, so two makings a second
    // apart differ.
    const auto good = projectZip(0, 2);
    const auto first = projectZip(3, 1);
    const auto last = projectZip(2, 1);
    const std::string goodText(good.begin(), good.end());
    // Three kinds of damage: text that was never an archive, a real archive cut to half its
    // length, and 300 zero bytes. The trace shows the length, since zero bytes would not print
    // usefully.
    for (const std::string& damaged :
         {std::string("damaged"), goodText.substr(0, goodText.size() / 2),
          std::string(300, '\0')}) {
        SCOPED_TRACE(damaged.size());
        // Clearing the folder also removes the copy kept aside in the turn before, so the check
        // below can expect exactly one.
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
        // Two saves are needed before the damage: they leave the first archive in .previous and
        // the good one in 7.zip. The third save must then set the damaged file aside whole and
        // leave .previous alone.
        storeGeorefProject(folder_, "7", "p", first, true, 1);
        storeGeorefProject(folder_, "7", "p", good, true, 2);
        writeFile(file("7.zip"), bytesOf(damaged));
        storeGeorefProject(folder_, "7", "p", last, true, 3);
        EXPECT_EQ(keptAside(folder_, "7.zip"), std::vector<std::string>{damaged});
        EXPECT_EQ(readFile(file("7.previous")), first);
        EXPECT_EQ(readFile(file("7.zip")), last);
    }
}

// An index cut anywhere, or of values of other types, still lists its project, with its name
// whenever the name was whole; the index's bytes lie aside, and the next save does not write
// over them.
TEST_F(GeorefProjectsFolder, AProjectWhoseIndexIsDamagedIsStillListed) {
    storeGeorefProject(folder_, "7", "নকশা ৭", projectZip(0, 1), false, 1000);
    const auto written = readFile(file("7.json"));
    const std::string whole(written.begin(), written.end());
    // Counts the bytes up to and including the quote that closes the name. In compact text the
    // name starts at byte 9 and takes 16 bytes in UTF-8, so the quote is byte 25 and nameEnd is
    // 26: a cut of 25 loses the name, a cut of 26 keeps it.
    const std::size_t nameEnd = whole.find("\"", whole.find("নকশা")) + 1;
    struct Case {
        std::string bytes;
        bool named;
    };
    std::vector<Case> cases;
    // A cut of 0 gives an empty file. The largest cut stops just before the closing brace, so no
    // case is a complete index.
    for (std::size_t cut = 0; cut <= whole.rfind('}'); ++cut) {
        // The name is whole once its closing quote is in.
        cases.push_back({whole.substr(0, cut), cut >= nameEnd});
    }
    // Besides the cuts: zero bytes of the same length, a name that is a number and so cannot be
    // used, and a time that is text, which must not cost the project its name.
    cases.push_back({std::string(whole.size(), '\0'), false});
    cases.push_back({R"({"name":7,"draft":false,"modified":1000})", false});
    cases.push_back({R"({"name":"নকশা ৭","draft":false,"modified":"1000"})", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (const auto& entry : fs::directory_iterator(folder_)) {
            // The prefix covers 7.json and the copies kept aside from it, so each case starts
            // afresh. 7.zip stays, as the archive is what still makes this a project to list.
            if (entry.path().filename().string().rfind("7.json", 0) == 0) fs::remove(entry.path());
        }
        writeFile(file("7.json"), bytesOf(c.bytes));
        const auto saved = listed(folder_, false);
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].key, "7");
        // When no name can be recovered the key stands in for it, so the entry can still be told
        // apart and opened.
        EXPECT_EQ(saved[0].name, c.named ? "নকশা ৭" : "7");
        // The damaged index must also not turn the finished project into a draft, even where the
        // cut took the flag away.
        EXPECT_TRUE(listed(folder_, true).empty());
        storeGeorefProject(folder_, "7", "নকশা ৭", projectZip(0, 1), false, 2000);
        const auto kept = keptAside(folder_, "7.json");
        // Looks for the damaged bytes among the copies kept aside and leaves open how many there
        // are. Directory order is unspecified, so a position would mean nothing.
        EXPECT_NE(std::find(kept.begin(), kept.end(), c.bytes), kept.end());
    }
}

TEST_F(GeorefProjectsFolder, FailedWriteLeavesOldFilesIntact) {
    const auto first = projectZip(0, 1);
    storeGeorefProject(folder_, "9", "old name", first, false, 1);
    const auto indexBefore = readFile(file("9.json"));
    // The temporary file cannot be made: a folder sits where it would go.
    fs::create_directory(file("9.zip.tmp"));
    // The failing save differs from the stored one in name, content, draft flag and time, so any
    // part of it that reached the disk would show in the checks below.
    EXPECT_ANY_THROW(storeGeorefProject(folder_, "9", "new name", projectZip(4, 2), true, 2));
    EXPECT_EQ(readFile(file("9.zip")), first);
    EXPECT_EQ(readFile(file("9.json")), indexBefore);
    EXPECT_EQ(loadGeorefProjectBytes(folder_, "9"), first);
    // Being listed among the finished projects shows that the draft flag of the failed save did
    // not take hold either.
    ASSERT_EQ(listed(folder_, false).size(), 1u);
    EXPECT_EQ(listed(folder_, false)[0].name, "old name");
}

TEST_F(GeorefProjectsFolder, KeysOtherThanDigitsNeverReachAPath) {
    const auto zip = projectZip(0, 1);
    // These cover an empty key, letters, path separators, an extension, a space, a sign, digits
    // outside ASCII and a run of 21 digits, which is all digits but too long.
    const char* badKeys[] = {"",
                             "12a",
                             "../12",
                             "1/2",
                             "12.zip",
                             " 12",
                             "-1",
                             "１２",  // full-width digits
                             "123456789012345678901"};
    for (const char* key : badKeys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(isValidGeorefProjectKey(key));
        try {
            storeGeorefProject(folder_, key, "p", zip, true, 1);
            // Reached only if the save did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "stored";
        } catch (const GeorefProjectFormatError& e) {
            EXPECT_STREQ(e.what(), "Invalid project");
        }
        EXPECT_THROW(loadGeorefProjectBytes(folder_, key), GeorefProjectFormatError);
        // The start panel deletes by any key of digits only, too long or not.
        const std::string text(key);
        // Lets only keys that are empty or hold a character other than 0 to 9 through to the
        // delete check, so the key of 21 digits is left out. Deleting reports a bad key with an
        // exception type of its own.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
            EXPECT_THROW(deleteProject(folder_, key), quillmark::InvalidGeorefProject);
        }
    }
    EXPECT_TRUE(fs::is_empty(folder_));
    // This is where the key "../12" would have landed, one level above the project folder. The
    // emptiness check before it cannot see that place.
    EXPECT_FALSE(fs::exists(dir_.path().toStdString() + "/app data/12.zip"));
}

TEST_F(GeorefProjectsFolder, NamesFilesCannotHoldStayInTheIndexOnly) {
    // Holds a slash, a colon, quotes, wildcards, a backslash and trailing dots, which would split
    // the path or be refused on some systems if the name were used for a file.
    const std::string name = "দাগ/১২: \"নকশা\" <a|b> *?\\ ..";
    storeGeorefProject(folder_, "5", name, projectZip(0, 1), false, 10);
    const auto saved = listed(folder_, false);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, name);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        files.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before comparing. The exact list
    // also shows that no temporary file stays behind after a save.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"5.json", "5.zip"}));
    EXPECT_EQ(georefProjectDownloadName("5"), "MouzaGmap-5.zip");
}

TEST_F(GeorefProjectsFolder, ListingSkipsWhatIsNoIndexOfOurs) {
    storeGeorefProject(folder_, "1", "good", projectZip(0, 1), true, 5);
    // Keys 2, 3, 4 and 6 have an index but no archive. That is why the broken text of key 2 is
    // skipped here, while a damaged index beside its archive is still listed.
    writeFile(file("2.json"), bytesOf("{broken"));
    writeFile(file("3.json"), bytesOf(R"({"name":"no flag","modified":1})"));
    writeFile(file("4.json"), bytesOf(R"({"name":"no time","draft":true})"));
    // An index is a few dozen bytes; a file far larger is not read.
    writeFile(file("6.json"), bytesOf(R"({"name":"huge","draft":true,"modified":7,"pad":")" +
                                      std::string(70 * 1024, 'x') + "\"}"));
    const auto drafts = listed(folder_, true);
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].key, "1");
    // Without a draft flag an index counts as a finished project.
    const auto saved = listed(folder_, false);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].key, "3");
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listed(folder_ + "/missing", true).empty());
}

TEST_F(GeorefProjectsFolder, DeleteRemovesAllThreeFiles) {
    storeGeorefProject(folder_, "8", "p", projectZip(0, 1), true, 1);
    // The second save is what creates 8.previous, so that there are three files to delete.
    storeGeorefProject(folder_, "8", "p", projectZip(1, 1), true, 2);
    // Key 80 begins with 8, so deleting by a bare name prefix would take its files too.
    storeGeorefProject(folder_, "80", "other", projectZip(2, 1), true, 3);
    ASSERT_TRUE(fs::exists(file("8.previous")));
    deleteProject(folder_, "8");
    for (const char* name : {"8.zip", "8.json", "8.previous"}) EXPECT_FALSE(fs::exists(file(name)));
    EXPECT_TRUE(fs::exists(file("80.zip")));
    EXPECT_NO_THROW(deleteProject(folder_, "8"));  // nothing left to delete
}

TEST(GeorefProjectCommit, PlacementChangesDropExportsOtherChangesKeepThem) {
    struct Case {
        const char* what;
        ordered_json layer;
        bool keepsExports;
    };
    // The sample record already has local, geo and color but no clear, opacity or transparent. A
    // layer that repeats the stored geo changes nothing and keeps the exports, while a setting the
    // record lacked counts as a change.
    const Case cases[] = {
        {"same placement", {{"geo", {{23.81, 90.41}, {23.82, 90.42}}}, {"labels", false}}, true},
        {"labels only", {{"labels", false}}, true},
        {"draft only", {{"draft", true}}, true},
        {"geo moved", {{"geo", {{23.81, 90.41}, {23.83, 90.42}}}}, false},
        {"local moved", {{"local", {{10.5, 20}}}}, false},
        {"colour", {{"color", 0x112233}}, false},
        {"clear newly set", {{"clear", 50}}, false},
        {"opacity newly set", {{"opacity", 1}}, false},
        {"transparent newly set", {{"transparent", true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new map, as the call may drop the exports and writes into the
        // record.
        GeorefMapEntry map = sampleMap(0);
        map.kmz = bytesOf("kmz");
        map.overview = bytesOf("png");
        map.record["bounds"] = {1, 2, 3, 4};
        recordLayerSettings(map, c.layer, "sheet-3.tif", true);
        EXPECT_EQ(map.kmz.has_value(), c.keepsExports);
        EXPECT_EQ(map.overview.has_value(), c.keepsExports);
        EXPECT_EQ(map.record.contains("bounds"), c.keepsExports);
        // The name changes from sheet-0.png in every case, including those that keep their
        // exports, so a new file name alone must not drop them.
        EXPECT_EQ(map.record["name"], "sheet-3.tif");
        EXPECT_EQ(map.record["sourceTiff"], true);
        // Each setting of the layer must end up in the record, whether or not the exports were
        // dropped.
        for (const auto& [key, value] : c.layer.items()) EXPECT_EQ(map.record[key], value) << key;
    }
}

TEST(GeorefProjectCommit, ProposedNameDropsOnlyTheLastExtension) {
    // The cut is made at the last dot: "a.b.png" gives "a.b". In ".hidden" that dot is the first
    // character, so nothing is left and the proposed name is empty.
    const std::pair<const char*, const char*> cases[] = {{"sheet-3.tif", "sheet-3"},
                                                         {"a.b.png", "a.b"},
                                                         {"noext", "noext"},
                                                         {".hidden", ""},
                                                         {"মৌজা.jpg", "মৌজা"}};
    for (const auto& [name, proposed] : cases) EXPECT_EQ(proposedGeorefProjectName(name), proposed);

    GeorefProject project{"1", "দাগ", {sampleMap(0), sampleMap(1)}};
    // Copies the project's name into the record of each map, so that every map carries it.
    nameGeorefProjectMaps(project);
    for (const auto& map : project.maps) EXPECT_EQ(map.record["projectName"], "দাগ");
}
