// The autosave folders of the easy workspace, Map Splice and the Rescaler: the records, the
// copied sources beside them, and the summary of a folder.
#include "storage/map_folders/map_tool_autosave.h"

#include <filesystem>
#include <thread>

#include "map_folders_support.h"
#include "shell/common/json_text.h"
#include "storage/map_folders/sheet_tool_restore.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::mapfolders;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Tests that save more than once pass the same object again, so its bytes() is the same pointer in
// each save. A second call with equal text makes a different bytes object.
std::shared_ptr<MemoryMapSource> source(std::string name, std::string content, bool pdf = false,
                                        bool tiff = false, int page = 1) {
    return std::make_shared<MemoryMapSource>(std::move(name), std::move(content), pdf, tiff, page);
}

// Position, size, scale and rotation keep their defaults, which EasyWorkspaceRecordAndItsCopies
// expects to find as zeros in the record.
MapImageLayer layer(MapSourcePtr source, std::string name) {
    MapImageLayer out;
    out.source = std::move(source);
    out.name = std::move(name);
    return out;
}

// GoogleTest builds a new fixture object for each test, so no test sees the folders another one
// wrote.
class MapToolFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    // Only builds the path, for example "<home>/rescaler/autosave", and creates nothing; a test
    // that needs the folder to exist beforehand writes a file into it.
    std::string folderPath(const std::string& tool) const {
        return home.path() + "/" + tool + "/autosave";
    }
    TemporaryHome home;
};

}  // namespace

// A usable ending in the file name wins, in lower case. Otherwise the kind decides: "pdf" for a
// PDF, "tif" for a TIFF and "jpg" for the rest.
TEST(SourceExtensions, FollowTheFileNameThenTheKind) {
    struct Case {
        const char* name;
        bool pdf;
        bool tiff;
        const char* extension;
        const char* mediaType;
    };
    // "Plan.JPEG" keeps its longer spelling and gives "jpeg", not "jpg". "scan.tiff2x" has an
    // ending that is not taken over, so its TIFF flag gives "tif". The empty ending of "photo."
    // and the one with a space in "old map.jp g" are not used either, and with neither flag set
    // both become "jpg".
    const Case cases[] = {
        {"Plan.JPEG", false, false, "jpeg", "image/jpeg"},
        {"scan.tiff2x", false, true, "tif", "image/tiff"},
        {"mouza", true, false, "pdf", "application/pdf"},
        {"Map.PNG", false, false, "png", "image/png"},
        {"sheet.webp", false, false, "webp", "image/webp"},
        {"photo.", false, false, "jpg", "image/jpeg"},
        {"old map.jp g", false, false, "jpg", "image/jpeg"},
        {"khatian.pdf", true, false, "pdf", "application/pdf"},
    };
    for (const Case& c : cases) {
        const MemoryMapSource map(c.name, "x", c.pdf, c.tiff);
        EXPECT_EQ(sheetSourceExtension(map), c.extension) << c.name;
        EXPECT_EQ(sourceMediaType(map), c.mediaType) << c.name;
    }
    // The way back, from media type to extension, is what sheet projects need, since a
    // SheetSourceFile carries a media type and no file name. It gives one spelling per type, so a
    // JPEG sheet is stored as ".jpg" even where the easy workspace would store ".jpeg".
    const std::pair<const char*, const char*> mediaCases[] = {
        {"application/pdf", "pdf"}, {"image/tiff", "tif"}, {"image/png", "png"},
        {"image/webp", "webp"},     {"image/jpeg", "jpg"}, {"image/pjpeg", "jpg"},
    };
    for (const auto& [mediaType, extension] : mediaCases) {
        EXPECT_EQ(mediaTypeExtension(mediaType), extension) << mediaType;
    }
}

TEST(EasyAutosaveFolders, NameTheTabAndTheMode) {
    // The tab index counts from 0 while the folder name counts from 1, and the first tab adds
    // nothing: index 2 gives "-tab3". The map mode comes before the tab, as in
    // "autosave-gmap-tab3".
    const std::tuple<int, bool, const char*> cases[] = {
        {0, false, "/d/measure_easy/autosave"},
        {1, false, "/d/measure_easy/autosave-tab2"},
        {0, true, "/d/measure_easy/autosave-gmap"},
        {2, true, "/d/measure_easy/autosave-gmap-tab3"},
    };
    for (const auto& [tab, gmap, expected] : cases) {
        EXPECT_EQ(easyAutosaveFolder("/d", easyAutosaveSuffix(tab, gmap)), expected);
    }
}

TEST_F(MapToolFolderTest, EasyWorkspaceRecordAndItsCopies) {
    EasyStoredWorkspace model;
    // ordered_json keeps keys in the order they were inserted, so the comparison with the whole
    // record text below can hold.
    model.document = Json::parse(R"({"version":"qme-v2","projectName":"Plot","feetPerPixel":0.5})");
    MapImageLayer plan = layer(source("Plan.JPEG", "JPEG-BYTES"), "Plan");
    plan.x = 10;
    plan.y = 20.5;
    plan.drawWidth = 300;
    plan.drawHeight = 200;
    plan.fpp = 0.25;
    plan.rotationDeg = -90;
    model.layers = {plan, layer(source("mouza", "PDF-BYTES", true, false, 2), "Mouza")};
    model.geoOverlayKmz = bytesOf("KMZ-BYTES");

    ToolWorkFolder folder(folderPath("measure_easy"));
    // The last argument is the time of the save in milliseconds. It becomes "savedAt", and
    // "expiresAt" lies 864000000 ms, or ten days, after it.
    settle(writeEasyWorkspaceAutosave(folder, model, 1700000000000));

    // The text is compared byte for byte, so key order and number format count too: 10 is written
    // without a decimal point. The number in a copy's name is the map's place counted from 0, and
    // "mouza", which has no ending, becomes map1.pdf through its PDF flag.
    EXPECT_EQ(readWhole(folder.projectFile()),
              R"({"version":"qme-v2","projectName":"Plot","feetPerPixel":0.5,)"
              R"("savedAt":1700000000000,"expiresAt":1700864000000,"maps":[)"
              R"({"file":"sources/map0.jpeg","filename":"Plan.JPEG","name":"Plan","x":10,)"
              R"("y":20.5,"drawWidth":300,"drawHeight":200,"fpp":0.25,"rotationDeg":-90,)"
              R"("page":1,"isPdf":false},)"
              R"({"file":"sources/map1.pdf","filename":"mouza","name":"Mouza","x":0,"y":0,)"
              R"("drawWidth":0,"drawHeight":0,"fpp":0,"rotationDeg":0,"page":2,"isPdf":true}],)"
              R"("geoOverlayFile":"sources/geo-overlay.kmz"})");
    // The exact listing also shows that no temporary file stays behind after a save that worked.
    EXPECT_EQ(listFolder(folder.folder()), (std::vector<std::string>{"project.json", "sources"}));
    EXPECT_EQ(listFolder(folder.folder() + "/sources"),
              (std::vector<std::string>{"geo-overlay.kmz", "map0.jpeg", "map1.pdf"}));
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.jpeg")), "JPEG-BYTES");
    EXPECT_EQ(readWhole(folder.fileAt("sources/map1.pdf")), "PDF-BYTES");
    EXPECT_EQ(readWhole(folder.fileAt(kGeoOverlayFile)), "KMZ-BYTES");

    // Without the overlay the record leaves out its key and its copy goes; autosave keys that the
    // document carried are replaced and follow it.
    model.geoOverlayKmz.reset();
    // These two keys now stand in the document before "dpi", which is added last. The expected
    // order has "dpi" before "savedAt", so old autosave keys have to be taken out and appended
    // anew; assigning to them in place would leave them ahead of "dpi".
    model.document["savedAt"] = 5;
    model.document["maps"] = "old";
    model.document["dpi"] = 300;
    settle(writeEasyWorkspaceAutosave(folder, model, 1700000000001));
    const Json record = Json::parse(readWhole(folder.projectFile()));
    EXPECT_FALSE(record.contains("geoOverlayFile"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "projectName", "feetPerPixel", "dpi",
                                              "savedAt", "expiresAt", "maps"}));
    // Ties the constant to the record: the lifetime counts from the time of this save, not from
    // the "savedAt" of 5 that the document carried.
    EXPECT_EQ(record["expiresAt"].get<std::int64_t>() - record["savedAt"].get<std::int64_t>(),
              kEasyAutosaveLifetimeMs);
    EXPECT_EQ(listFolder(folder.folder() + "/sources"),
              (std::vector<std::string>{"map0.jpeg", "map1.pdf"}));
}

// In the easy workspace a copy is named after the map's place, not after the map. When the map at
// place 1 goes, the one at place 2 moves up and needs a copy under its new number.
TEST_F(MapToolFolderTest, RemovingAMapRenumbersTheNextAndDropsTheOldCopy) {
    auto a = source("a.png", "A");
    auto b = source("scan.tiff2x", "B", false, true);
    auto c = source("c.jpg", "C");
    EasyStoredWorkspace model;
    model.layers = {layer(a, "a"), layer(b, "b"), layer(c, "c")};
    ToolWorkFolder folder(folderPath("measure_easy"));
    settle(writeEasyWorkspaceAutosave(folder, model, 1));
    EXPECT_EQ(listFolder(folder.folder() + "/sources"),
              (std::vector<std::string>{"map0.png", "map1.tif", "map2.jpg"}));

    // An interrupted write left a temporary file; it is never cleaned up by the autosave.
    writeWhole(folder.fileAt("sources/map0.png.tmp"), "half");
    // A copy that is still the same object is not written again.
    writeWhole(folder.fileAt("sources/map0.png"), "untouched");
    // Map c moves from place 2 to place 1. The record on disk names map1.tif, not map1.jpg, so the
    // plain name is free and c's copy needs no "-1".
    model.layers.erase(model.layers.begin() + 1);
    settle(writeEasyWorkspaceAutosave(folder, model, 2));

    EXPECT_EQ(listFolder(folder.folder() + "/sources"),
              (std::vector<std::string>{"map0.png", "map0.png.tmp", "map1.jpg"}));
    // The source still holds "A", so a copy written again would have replaced this text.
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.png")), "untouched");
    EXPECT_EQ(readWhole(folder.fileAt("sources/map1.jpg")), "C");
    // The cache is keyed by place, as text. An entry left for place 2 would stand for a copy that
    // is no longer on disk.
    EXPECT_EQ(folder.sourceCache().count("2"), 0u);
    // Compares shared pointers, so the entry must hold the very bytes object of c, not just equal
    // content.
    EXPECT_EQ(folder.sourceCache().at("1"), c->bytes());
    const Json record = Json::parse(readWhole(folder.projectFile()));
    EXPECT_EQ(record["maps"][1]["file"], "sources/map1.jpg");
}

// The order inside a save matters: new copies first, then the record, and the removal of old
// copies last. If the record fails, the one on disk must still find every file it names.
TEST_F(MapToolFolderTest, OldCopiesStayUntilTheNewRecordIsWritten) {
    EasyStoredWorkspace model;
    model.layers = {layer(source("a.png", "A"), "a"), layer(source("b.jpg", "B"), "b")};
    ToolWorkFolder folder(folderPath("measure_easy"));
    settle(writeEasyWorkspaceAutosave(folder, model, 1));
    const std::string oldRecord = readWhole(folder.projectFile());

    // The new record cannot be written: its temporary file cannot be made.
    blockWritesOf(folder.projectFile() + ".tmp");
    model.layers = {layer(source("c.pdf", "C", true), "c")};
    // The new copy is a PDF and the old one at place 0 a PNG, so their names differ and writing
    // the new one cannot touch the old.
    auto failed = settle(writeEasyWorkspaceAutosave(folder, model, 2));
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(readWhole(folder.projectFile()), oldRecord);
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.png")), "A");
    EXPECT_EQ(readWhole(folder.fileAt("sources/map1.jpg")), "B");

    // Once the record can be written, the copies it no longer names go.
    unblockWritesOf(folder.projectFile() + ".tmp");
    // Saving the same model again is enough to recover; the failed save leaves nothing that has to
    // be reset by hand. Both map0.png and map1.jpg go, since the new record names only map0.pdf.
    settle(writeEasyWorkspaceAutosave(folder, model, 3));
    EXPECT_EQ(listFolder(folder.folder() + "/sources"), (std::vector<std::string>{"map0.pdf"}));
    EXPECT_EQ(Json::parse(readWhole(folder.projectFile()))["savedAt"], 3);
}

// Here old and new maps share an extension, so the plain name for a place may already be taken by
// the record on disk. The copy then gets "-1" before the extension, and a later change can go back
// to the plain name once no record names it.
TEST_F(MapToolFolderTest, AChangedMapNeverGoesOverAFileTheRecordOnDiskNames) {
    auto a = source("a.png", "A");
    auto b = source("b.png", "B");
    EasyStoredWorkspace model;
    model.layers = {layer(a, "a"), layer(b, "b")};
    ToolWorkFolder folder(folderPath("measure_easy"));
    settle(writeEasyWorkspaceAutosave(folder, model, 1));
    // Reads the record on disk and follows each "file" to its content, so a right name over the
    // wrong map shows up as well as a wrong name.
    const auto files = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        // The parsed record needs a name of its own: looping directly over ["maps"] of a temporary
        // would leave a reference into a destroyed object before C++23.
        const Json written = Json::parse(readWhole(folder.projectFile()));
        for (const auto& entry : written["maps"]) {
            const std::string file = entry["file"].get<std::string>();
            out.emplace_back(file, readWhole(folder.fileAt(file)));
        }
        return out;
    };
    using Files = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(files(), (Files{{"sources/map0.png", "A"}, {"sources/map1.png", "B"}}));

    // Swapped places: both copies go to new names; the old ones go once the record names those.
    model.layers = {layer(b, "b"), layer(a, "a")};
    settle(writeEasyWorkspaceAutosave(folder, model, 2));
    // Place 0 now shows b, but the first record still names map0.png for a. Writing b there would
    // show the wrong map if the save stopped before its record was written.
    EXPECT_EQ(files(), (Files{{"sources/map0-1.png", "B"}, {"sources/map1-1.png", "A"}}));
    EXPECT_EQ(listFolder(folder.folder() + "/sources"),
              (std::vector<std::string>{"map0-1.png", "map1-1.png"}));

    // A map replaced in its place while the record cannot be written: the record on disk keeps
    // its own files; the new copy waits under a name of its own and is not written twice.
    blockWritesOf(folder.projectFile() + ".tmp");
    auto c = source("c.png", "C");
    model.layers = {layer(c, "c"), layer(a, "a")};
    // The record on disk names map0-1.png, so the plain map0.png is free again and takes c. Map a
    // has not moved and keeps map1-1.png.
    EXPECT_TRUE(settle(writeEasyWorkspaceAutosave(folder, model, 3)).hasError());
    EXPECT_EQ(files(), (Files{{"sources/map0-1.png", "B"}, {"sources/map1-1.png", "A"}}));
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.png")), "C");
    unblockWritesOf(folder.projectFile() + ".tmp");
    // The changed text reveals a second write. The copy made by the failed save has to count as
    // written, so the next save only needs to name it in the record.
    writeWhole(folder.fileAt("sources/map0.png"), "C, not written again");
    settle(writeEasyWorkspaceAutosave(folder, model, 4));
    EXPECT_EQ(files(),
              (Files{{"sources/map0.png", "C, not written again"}, {"sources/map1-1.png", "A"}}));

    // The geo overlay's copy follows the same rule.
    model.geoOverlayKmz = bytesOf("KMZ-1");
    // No record names an overlay yet, so the first one takes the plain name. The second is a new
    // bytes object while the record names geo-overlay.kmz, so it goes to geo-overlay-1.kmz and the
    // plain file is removed afterwards.
    settle(writeEasyWorkspaceAutosave(folder, model, 5));
    model.geoOverlayKmz = bytesOf("KMZ-2");
    settle(writeEasyWorkspaceAutosave(folder, model, 6));
    const Json record = Json::parse(readWhole(folder.projectFile()));
    EXPECT_EQ(record["geoOverlayFile"], "sources/geo-overlay-1.kmz");
    EXPECT_EQ(readWhole(folder.fileAt("sources/geo-overlay-1.kmz")), "KMZ-2");
    EXPECT_FALSE(fs::exists(folder.fileAt(kGeoOverlayFile)));
}

TEST_F(MapToolFolderTest, AFolderSavedWithPlainNamesStillReadsAndIsNeverWrittenOver) {
    // A folder as earlier versions left it: copies under "sources/map<key>.<ext>" only.
    const std::string dir = folderPath("mapsplice");
    writeWhole(dir + "/project.json",
               R"({"format":"quillmark-mapsplice","schemaVersion":1,"maps":[)"
               R"({"id":1,"name":"A","source":{"file":"sources/map1.png"}},)"
               R"({"id":2,"name":"B","source":{"file":"sources/map2.jpg"}}],"annotations":[]})");
    writeWhole(dir + "/sources/map1.png", "PNG-1");
    writeWhole(dir + "/sources/map2.jpg", "JPG-2");
    auto read = settle(readSheetToolFolder(dir));
    ASSERT_TRUE(read.value());
    EXPECT_TRUE(read.value()->missing.empty());
    // Compares contents, not pointers, since the reader makes its own bytes objects.
    EXPECT_EQ(*read.value()->sources.at(1).bytes, *bytesOf("PNG-1"));
    EXPECT_EQ(*read.value()->sources.at(2).bytes, *bytesOf("JPG-2"));

    // The first save of a new session: even a named copy that went missing keeps its name for
    // the record that names it.
    fs::remove(dir + "/sources/map2.jpg");
    SheetToolProject project;
    project.document = Json::parse(
        R"({"format":"quillmark-mapsplice","schemaVersion":1,"maps":[)"
        R"({"id":1,"name":"A","source":{}},{"id":2,"name":"B2","source":{}}],"annotations":[]})");
    project.sheets = {{1, SheetSourceFile{bytesOf("PNG-1"), "image/png"}},
                      {2, SheetSourceFile{bytesOf("NEW-2"), "image/jpeg"}}};
    // This object has not saved anything yet, so it cannot know that map1.png already holds the
    // same content as sheet 1. The sheet is copied again, under a name the old record does not
    // use.
    ToolWorkFolder folder(dir);
    settle(writeSpliceAutosave(folder, project));
    const Json record = Json::parse(readWhole(folder.projectFile()));
    EXPECT_EQ(record["maps"][0]["source"]["file"], "sources/map1-1.png");
    // Free names are judged by the record, not by the files present. Reusing the absent map2.jpg
    // would make the old record show the new map under "B" if the save stopped halfway.
    EXPECT_EQ(record["maps"][1]["source"]["file"], "sources/map2-1.jpg");
    EXPECT_EQ(listFolder(dir + "/sources"), (std::vector<std::string>{"map1-1.png", "map2-1.jpg"}));
    auto again = settle(readSheetToolFolder(dir));
    ASSERT_TRUE(again.value());
    EXPECT_EQ(*again.value()->sources.at(2).bytes, *bytesOf("NEW-2"));
    // The record holds no media type; it comes back from the ".jpg" ending of the copy.
    EXPECT_EQ(again.value()->sources.at(2).mediaType, "image/jpeg");
}

// Copies of sheets are named after the sheet's id, not its place, so removing one renumbers
// nothing. A copy is made only when the sheet has bytes and its "source" in the document is an
// object that can take the "file" key.
TEST_F(MapToolFolderTest, SheetProjectsGainTheFileOfEverySheetWithASource) {
    SheetToolProject project;
    project.document = Json::parse(
        R"({"format":"quillmark-mapsplice","schemaVersion":1,"maps":[)"
        R"({"id":3,"name":"A","source":{"name":"a.pdf","file":"stale"}},)"
        R"({"id":7,"source":null},{"id":9,"source":{"name":"w"}},{"id":11,"source":{}}],)"
        R"("annotations":[],"joints":[]})");
    // Sheet 3 has an outdated "file" that is replaced where it stands. Sheet 7 has bytes but a
    // null source, so it gets neither key nor copy. Sheet 9 gains the key at the end of its
    // source, and sheet 11 has no bytes and stays as it was.
    project.sheets = {{3, SheetSourceFile{bytesOf("PDF"), "application/pdf"}},
                      {7, SheetSourceFile{bytesOf("PNG"), "image/png"}},
                      {9, SheetSourceFile{bytesOf("JPG"), "image/jpeg"}},
                      {11, std::nullopt}};
    ToolWorkFolder folder(folderPath("mapsplice"));
    settle(writeSpliceAutosave(folder, project));

    EXPECT_EQ(readWhole(folder.projectFile()),
              R"({"format":"quillmark-mapsplice","schemaVersion":1,"maps":[)"
              R"({"id":3,"name":"A","source":{"name":"a.pdf","file":"sources/map3.pdf"}},)"
              R"({"id":7,"source":null},)"
              R"({"id":9,"source":{"name":"w","file":"sources/map9.jpg"}},{"id":11,"source":{}}],)"
              R"("annotations":[],"joints":[]})");
    EXPECT_EQ(listFolder(folder.folder() + "/sources"),
              (std::vector<std::string>{"map3.pdf", "map9.jpg"}));
    EXPECT_EQ(readWhole(folder.fileAt("sources/map9.jpg")), "JPG");
    // The project itself is not changed by the save.
    EXPECT_EQ(project.document["maps"][0]["source"]["file"], "stale");

    // A sheet removed from the project loses its copy and its cache entry.
    project.document["maps"].erase(0);
    // The document and the list of sheets are separate, so a removed sheet has to be taken out of
    // both.
    project.sheets.erase(project.sheets.begin());
    // The Rescaler's save continues in a folder and cache filled by Map Splice's save, so both
    // must use the same names and cache keys. Sheet 9 still has the same bytes object and keeps
    // map9.jpg.
    settle(writeRescalerAutosave(folder, project));
    EXPECT_EQ(listFolder(folder.folder() + "/sources"), (std::vector<std::string>{"map9.jpg"}));
    EXPECT_EQ(folder.sourceCache().count("3"), 0u);
}

// A summary needs at least one map whose "source" is an object, or at least one annotation. An
// empty source object counts; a text source, a map without a source and an entry that is not an
// object do not, so the sixth case gives 2. A "maps" or "annotations" of the wrong type means no
// summary at all, even beside a valid map.
TEST_F(MapToolFolderTest, SummaryCountsMapsWithASourceAndAnnotations) {
    const std::string dir = folderPath("rescaler");
    const std::string file = dir + "/project.json";
    // Content of "project.json" (none: missing) and the map count of the summary (-1: none).
    const std::pair<std::optional<std::string>, int> cases[] = {
        {std::nullopt, -1},
        {"not json", -1},
        {"[1]", -1},
        {"{}", -1},
        {R"({"maps":[{"id":1},{"id":2,"source":"a.pdf"}],"annotations":[]})", -1},
        {R"({"maps":[{"source":{}},{"id":2},{"source":{"n":1}},3]})", 2},
        {R"({"annotations":[{"text":"x"}]})", 0},
        {R"({"maps":{"source":{}}})", -1},
        {R"({"maps":[{"source":{}}],"annotations":5})", -1},
    };
    for (const auto& [content, count] : cases) {
        // Clears the record of the previous case, which a case without content would otherwise
        // read.
        fs::remove_all(dir);
        if (content) writeWhole(file, *content);
        auto summary = settle(readToolProjectSummary(dir));
        // A missing or unusable record is an empty value, not an error, so the caller can treat it
        // as nothing saved.
        ASSERT_FALSE(summary.hasError());
        EXPECT_EQ(summary.value() ? summary.value()->mapCount : -1, count)
            << content.value_or("<missing>");
        if (summary.value()) {
            const auto age = std::chrono::system_clock::now() - summary.value()->modified;
            // The absolute value allows for a file time slightly ahead of the system clock.
            EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(1));
        }
    }
}

TEST_F(MapToolFolderTest, ASavedSheetFolderReadsBackWithItsCopies) {
    SheetToolProject project;
    project.document =
        Json::parse(R"({"format":"quillmark-rescaler","schemaVersion":1,"maps":[)"
                    R"({"id":1,"name":"উত্তর শিট","source":{}},{"id":2,"source":{"name":"b.tif"}},)"
                    R"({"id":5,"name":"gone","source":{}}],"annotations":[{"t":1}]})");
    project.sheets = {{1, SheetSourceFile{bytesOf("PDF-1"), "application/pdf"}},
                      {2, SheetSourceFile{bytesOf("TIF-2"), "image/tiff"}},
                      {5, SheetSourceFile{bytesOf("PNG-5"), "image/png"}}};
    ToolWorkFolder folder(folderPath("rescaler"));
    settle(writeRescalerAutosave(folder, project));
    // Removed after the save, so the record still names a copy that is gone.
    fs::remove(folder.fileAt("sources/map5.png"));

    auto read = settle(readSheetToolFolder(folder.folder()));
    ASSERT_TRUE(read.value());
    const RestoredSheetFolder& restored = *read.value();
    // The document comes back exactly as saved, with its "file" keys and with sheet 5, although
    // that sheet has no source to restore.
    EXPECT_EQ(encodeJsonText(restored.document), readWhole(folder.projectFile()));
    ASSERT_EQ(restored.sources.size(), 2u);
    EXPECT_EQ(*restored.sources.at(1).bytes, *bytesOf("PDF-1"));
    EXPECT_EQ(restored.sources.at(1).mediaType, "application/pdf");
    EXPECT_EQ(restored.sources.at(2).mediaType, "image/tiff");
    // One lost copy does not fail the whole read; it adds a line for the user that starts with the
    // sheet's name. The text says that the original file was not found and should be uploaded
    // again.
    EXPECT_EQ(restored.missing,
              (std::vector<std::string>{"gone: মূল ফাইল পাওয়া যায়নি, আবার আপলোড করুন।"}));
}

TEST_F(MapToolFolderTest, ACopyOutsideTheSourcesFolderIsNeverRead) {
    const std::string dir = folderPath("mapsplice");
    writeWhole(home.path() + "/secret.png", "not a map");
    // The first path starts with "sources/", but its three steps up lead out through the autosave
    // and tool folders to the file in the home folder. The second is absolute. A check of the
    // first path part alone would accept the former.
    writeWhole(dir + "/project.json",
               R"({"maps":[{"id":1,"name":"A","source":{"file":"sources/../../../secret.png"}},)"
               R"({"id":2,"name":"B","source":{"file":"/etc/hostname"}}]})");
    auto read = settle(readSheetToolFolder(dir));
    ASSERT_TRUE(read.value());
    EXPECT_TRUE(read.value()->sources.empty());
    // A refused path is handled like a lost copy: the read succeeds and the sheet is listed as
    // missing.
    EXPECT_EQ(read.value()->missing.size(), 2u);
}

// A record whose reading fails is read again after a pause, up to eleven times in all: it is
// restored when the eleventh read succeeds, and given up after eleven failures.
TEST_F(MapToolFolderTest, AFailingReadOfTheRecordIsTriedElevenTimes) {
    const std::string dir = folderPath("rescaler");
    const std::string record = R"({"maps":[],"annotations":[]})";
    writeWhole(dir + "/project.json", record);
    // With 10 failures the eleventh read returns the record. With 11 that read fails too and no
    // twelfth follows, so the count is 11 both times.
    for (const auto& [failures, restored] : {std::pair{10, true}, std::pair{11, false}}) {
        SCOPED_TRACE(failures);
        int reads = 0;
        SheetRestoreTiming timing;
        timing.pause = std::chrono::milliseconds(1);
        // Stands in for reading the file; an empty optional means the read failed. The counter is
        // captured by reference, so the read must be settled before this pass of the loop ends.
        timing.readRecord = [&reads, failures, record](const std::string&) {
            return ++reads <= failures ? std::optional<std::string>() : record;
        };
        auto read = settle(readSheetToolFolder(dir, timing));
        EXPECT_EQ(read.value().has_value(), restored);
        EXPECT_EQ(reads, 11);
    }
}

TEST_F(MapToolFolderTest, ReadingWaitsForARecordThatIsBeingWritten) {
    const std::string dir = folderPath("mapsplice");
    SheetRestoreTiming quick;
    // Three waits of 1 ms keep the cases that end without a record short.
    quick.pause = std::chrono::milliseconds(1);
    quick.waitsForRecord = 3;
    EXPECT_FALSE(settle(readSheetToolFolder(dir, quick)).value());

    writeWhole(dir + "/project.json.tmp", "{");
    // A temporary file alone is never taken for the record; after its waits the reader gives up
    // with an empty value.
    EXPECT_FALSE(settle(readSheetToolFolder(dir, quick)).value());

    // The record appears while the reader waits for it.
    SheetRestoreTiming patient;
    patient.pause = std::chrono::milliseconds(50);
    patient.waitsForRecord = 100;
    // The call returns while the reader is still waiting, which lets this thread write the record
    // in the meantime.
    auto reading = readSheetToolFolder(dir, patient);
    // Spans about two pauses of 50 ms, so the reader has already looked in vain, and stays far
    // below its limit of 100 waits, about 5 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    writeWhole(dir + "/project.json", R"({"maps":[],"annotations":[]})");
    settle(reading);
    ASSERT_TRUE(reading.value());
    EXPECT_EQ(reading.value()->document.dump(), R"({"maps":[],"annotations":[]})");

    // Valid JSON is not enough: a record that is an array instead of an object restores nothing.
    writeWhole(dir + "/project.json", "[]");
    EXPECT_FALSE(settle(readSheetToolFolder(dir, quick)).value());
}
