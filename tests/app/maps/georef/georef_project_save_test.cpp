// The tool screen's save, landing lists and reopening, through the real project folder: a save
// asks for a name once, stores the project and offers it as a download; a second save keeps the
// copy before it; a stored project opens again with its points; a cancelled name stores nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/keys.h"
#include "georef_projects_support.h"
#include "maps/georef/georef_screen.h"
#include "maps/georef/georef_tool_screen.h"
#include "maps/georef/map_image_pane.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
namespace fs = std::filesystem;

namespace {

// A real picture is needed because an import refuses a map whose preview cannot be decoded. Its 40
// by 30 pixels contain the points used below, such as (38, 28). Repeated calls must give the same
// bytes, since stored previews are compared with a fresh call.
ImageBytes smallPng() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ImageBytes(bytes.begin(), bytes.end());
}

// What one save handed to the download hook, kept so that a test can compare it with the file on
// disk and read it back as a project.
struct Offered {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::string mime;
};

// A tool screen whose questions and file pickers are answered from these fields. The hooks capture
// this and read the fields when they are called, so a test may change an answer after
// construction, but the fixture must not be moved or copied. The folder is declared first and is
// therefore removed last, after the window is gone.
struct SaveFixture {
    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    GeorefToolScreen* screen = nullptr;
    std::optional<std::string> nameAnswer = std::string("মৌজা ১২");
    std::vector<std::string> asked;  // the proposed names, one per question
    std::vector<Offered> offered;
    std::optional<std::vector<std::uint8_t>> pickedZip;
    std::optional<std::string> leaveAnswer;

    SaveFixture() {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(500, 600);
        // Each pick answers at once with the same file. Its name without the ending, "sheet-3", is
        // what the save later proposes as the project name.
        screen = new GeorefToolScreen(window.get(), [] {
            return framework::readyFuture(std::optional<PickedMapFile>(
                PickedMapFile{smallPng(), QStringLiteral("sheet-3.png")}));
        });
        screen->setGeometry(0, 0, 500, 600);
        window->show();
        // The screen is mounted before toolState() is first used to install the hooks, and the
        // hooks are in place before a test starts a project.
        screen->mount();
        // New projects take their first map from the computer.
        GeorefMapListHooks listHooks;
        listHooks.chooseMapSource = [] {
            return framework::readyFuture(std::optional<std::string>("device"));
        };
        screen->toolState()->setMapListHooks(std::move(listHooks));
        GeorefProjectSaveHooks hooks;
        // Recording the question as well as answering it lets a test prove that a named project is
        // not asked about again.
        hooks.askName = [this](std::string proposed) {
            asked.push_back(proposed);
            return framework::readyFuture(nameAnswer);
        };
        // Copied into the lambda by value, so the hook does not depend on this local after the
        // constructor ends.
        const std::string app = dir.path().toStdString();
        hooks.appDataFolder = [app] {
            return framework::readyFuture(std::optional<std::string>(app));
        };
        hooks.offerDownload = [this](std::vector<std::uint8_t> bytes, std::string name,
                                     std::string mime) {
            // The name is copied, not moved, because the answered path is still built from it on
            // the next line.
            offered.push_back({std::move(bytes), name, std::move(mime)});
            return framework::readyFuture(std::string("/downloads/") + name);
        };
        hooks.pickProjectZip = [this] { return framework::readyFuture(pickedZip); };
        hooks.askLeave = [this] { return framework::readyFuture(leaveAnswer); };
        state().setProjectSaveHooks(std::move(hooks));
        pumpTurns();
    }
    GeorefToolScreenState& state() { return *screen->toolState(); }
    // The place below the app data folder where the tests look for a project's files: key.zip for
    // the current copy, key.previous for the one before, and key.json for the list details.
    std::string folder() const { return dir.path().toStdString() + "/mouza-gmap-projects"; }

    // A new map opens on its image step.
    bool openImageStep() {
        state().startNewProject();
        // The phase changes first and the pane is looked up after further event turns, so a true
        // result means that both the phase and the pane are there.
        if (!pumpUntil([&] { return state().phase() == georef::Phase::local; })) return false;
        pumpTurns();
        return state().imageStepPane() != nullptr;
    }
    // A new map given `points` on its image step, then on to the satellite view.
    GeorefScreenState* openNewMap(const std::vector<PixelPoint>& points = {PixelPoint{1, 1},
                                                                           PixelPoint{20, 12}}) {
        // Answers null when a step is not reached in time, which callers must assert before using
        // the result. The default of two points matters to the import test: a stored map with two
        // points reopens on the satellite view, while one with a single point reopens on its image
        // step.
        if (!openImageStep()) return nullptr;
        for (const PixelPoint& p : points) state().addImageStepPoint(p);
        state().imageStepNext();
        if (!pumpUntil([&] { return state().phase() == georef::Phase::map; })) return nullptr;
        pumpTurns();
        return state().georefScreen()->georefState();
    }
    // Saves through the screen's own save and answers the message it showed.
    QString save(GeorefScreenState* georef, bool draft) {
        // Counted beforehand so that an older message is not taken for this save's answer. If the
        // save shows nothing new, the result is an empty string.
        const std::size_t before = georef->messages().size();
        georef->saveGeorefWorkspace(draft);
        // The wait ends as soon as saving() is false, so it needs the flag to be raised inside
        // saveGeorefWorkspace() itself and held until the message is out.
        pumpUntil([&] { return !georef->saving(); });
        return georef->messages().size() > before ? georef->messages().back() : QString();
    }
};

}  // namespace

TEST(GeorefProjectSave, SaveStoresOffersAndReopensTheProject) {
    SaveFixture f;
    GeorefScreenState* georef = f.openNewMap({PixelPoint{5, 6}, PixelPoint{30.5, 20}});
    ASSERT_NE(georef, nullptr);
    // The key names the files on disk and must survive both saves and the reopening, so it is
    // taken before the first save.
    const std::string key = f.state().project()->key;

    EXPECT_EQ(f.save(georef, false), QStringLiteral("প্রজেক্ট সেভ হয়েছে"));
    EXPECT_EQ(f.asked, std::vector<std::string>{"sheet-3"});
    ASSERT_EQ(f.offered.size(), 1u);
    EXPECT_EQ(f.offered[0].name, "MouzaGmap-" + key + ".zip");
    EXPECT_EQ(f.offered[0].mime, "application/zip");
    // The stored copy and the download must be the same bytes, not merely equal projects.
    EXPECT_EQ(georef_test::readFile(f.folder() + "/" + key + ".zip"), f.offered[0].bytes);
    const auto maps = readGeorefProjectZip(f.offered[0].bytes);
    ASSERT_EQ(maps.size(), 1u);
    // The typed name goes into "projectName", while "name" keeps the picked file's name, ending
    // included.
    EXPECT_EQ(maps[0].record["projectName"], "মৌজা ১২");
    EXPECT_EQ(maps[0].record["name"], "sheet-3.png");
    EXPECT_EQ(maps[0].record["draft"], false);
    // The JSON library compares whole and real numbers by value, so 5 here matches a coordinate
    // stored as 5.0.
    EXPECT_EQ(maps[0].record["local"], nlohmann::ordered_json::parse("[[5,6],[30.5,20]]"));
    EXPECT_EQ(maps[0].preview, smallPng());

    // The second save keeps the name and the copy before it, and is listed as a draft.
    georef->addImagePoint(PixelPoint{10, 10});
    EXPECT_EQ(f.save(georef, true), QStringLiteral("ড্রাফট সেভ হয়েছে"));
    EXPECT_EQ(f.asked.size(), 1u);
    // By now key.zip holds the second save, so the first save's bytes are taken from the recorded
    // download to check the copy that was set aside.
    EXPECT_EQ(georef_test::readFile(f.folder() + "/" + key + ".previous"), f.offered[0].bytes);
    // The lists are read again after the save has reported, hence the wait. Saving as a draft
    // moves the project: it was stored as saved before and must now be missing from that list.
    ASSERT_TRUE(pumpUntil([&] { return f.state().draftProjects().size() == 1; }));
    EXPECT_TRUE(f.state().savedProjects().empty());
    EXPECT_EQ(f.state().draftProjects()[0].name, "মৌজা ১২");

    // Back on the landing page the project is listed and opens again with its three points.
    f.state().resetToLanding();
    pumpTurns();
    // The draft panel lists it by name; the saved panel has nothing yet.
    QWidget* drafts = findByKey<QWidget>(f.screen, QStringLiteral("georef-draft-projects"));
    // The row key is built from the project name alone, so it does not tell the panels apart.
    // Searching below each panel does.
    QWidget* saved = findByKey<QWidget>(f.screen, QStringLiteral("georef-saved-projects"));
    ASSERT_NE(drafts, nullptr);
    ASSERT_NE(saved, nullptr);
    // Looked up afresh on each turn, since the row may not exist yet when the landing page
    // returns. It must also be visible before a mouse click is sent to it.
    QWidget* row = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        row = findByKey<QWidget>(drafts, QStringLiteral("saved-project-মৌজা ১২"));
        return row != nullptr && row->isVisible();
    }));
    EXPECT_EQ(findByKey<QWidget>(saved, QStringLiteral("saved-project-মৌজা ১২")), nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::map; }));
    pumpTurns();
    // Opening from the list keeps the key, so later saves go to the same files; an imported ZIP
    // gets a new key instead. The point added before the second save shows that the newest copy
    // was opened, not the previous one.
    EXPECT_EQ(f.state().project()->key, key);
    EXPECT_EQ(f.state().project()->name, "মৌজা ১২");
    EXPECT_EQ(f.state().georefScreen()->georefState()->imagePoints(),
              (std::vector<PixelPoint>{{5, 6}, {30.5, 20}, {10, 10}}));
}

TEST(GeorefProjectSave, NoNameStoresNothingAndReportsFailure) {
    // A dismissed dialog and a name of blanks, which the dialog answers as an empty string, have
    // to end the same way. A new fixture for each gives an empty folder and fresh counters.
    const std::optional<std::string> answers[] = {std::nullopt, std::string()};
    for (const auto& answer : answers) {
        SaveFixture f;
        f.nameAnswer = answer;
        GeorefScreenState* georef = f.openNewMap();
        ASSERT_NE(georef, nullptr);
        EXPECT_EQ(f.save(georef, true), QStringLiteral("প্রজেক্ট সেভ করা যায়নি"));
        EXPECT_EQ(f.asked.size(), 1u);
        EXPECT_TRUE(f.offered.empty());
        // The project in memory stays unnamed, so a cancelled question leaves no half-finished
        // name behind.
        EXPECT_TRUE(f.state().project()->name.empty());
        EXPECT_FALSE(fs::exists(f.folder() + "/" + f.state().project()->key + ".zip"));
    }
}

TEST(GeorefProjectSave, UnreadableStoredProjectStaysOnTheLanding) {
    SaveFixture f;
    // Nothing has been saved here, so the folder has to be made by hand. The name and draft flag
    // come from the small JSON file beside the ZIP, which is why a project with a damaged ZIP is
    // still listed and fails when it is opened.
    fs::create_directories(f.folder());
    georef_test::writeFile(f.folder() + "/77.zip", georef_test::bytesOf("damaged"));
    georef_test::writeFile(f.folder() + "/77.json",
                           georef_test::bytesOf(R"({"name":"x","draft":false,"modified":1})"));
    f.state().refreshProjectLists();
    ASSERT_TRUE(pumpUntil([&] { return f.state().savedProjects().size() == 1; }));
    f.state().openStoredProject(f.state().savedProjects()[0]);
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::landing; }));
    // A failed opening must leave neither a map screen nor a project behind, or the landing page
    // would stand over a half-loaded one.
    EXPECT_EQ(f.state().georefScreen(), nullptr);
    EXPECT_EQ(f.state().project(), nullptr);
}

TEST(GeorefProjectSave, ImportedZipOpensAsNewProject) {
    GeorefMapEntry first;
    first.preview = smallPng();
    // The JSON library turns a brace list into an object only if each element is a pair starting
    // with a string. The record therefore becomes an object, while number pairs become arrays: the
    // second map's points below are [[3,4],[5,6]].
    first.record = {{"name", "a.png"}, {"local", {{1, 2}}}, {"projectName", "পুরনো"}};
    GeorefMapEntry second = first;
    second.record["local"] = {{3, 4}, {5, 6}};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> zip;
        std::size_t maps;
    };
    // Both formats go through the same button. In the collection the second map has two points, so
    // landing on the image step shows that the first map decides which step opens.
    const Case cases[] = {
        {"collection", encodeGeorefCollection({first, second}), 2},
        {"single map ZIP", encodeGeorefMapProject(first), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture f;
        f.pickedZip = c.zip;
        findByKey<QPushButton>(f.screen, QStringLiteral("georef-load-project"))->click();
        // Its first map has one point: it opens on its image step with that point.
        ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::local; }));
        pumpTurns();
        const GeorefProject* project = f.state().project();
        // The whole collection is taken into the project although one map is shown.
        EXPECT_EQ(project->maps.size(), c.maps);
        EXPECT_EQ(project->name, "পুরনো");
        EXPECT_TRUE(isValidGeorefProjectKey(project->key));
        EXPECT_EQ(f.state().imageStepPoints(), (std::vector<PixelPoint>{{1, 2}}));
        ASSERT_NE(f.state().imageStepPane(), nullptr);
        // The state and the picture pane each hold the points, and both must have received the
        // loaded one.
        EXPECT_EQ(f.state().imageStepPane()->points(), (std::vector<PixelPoint>{{1, 2}}));
        EXPECT_TRUE(f.state().messages().empty());
    }
}

TEST(GeorefProjectSave, ImportedProjectSavesUnderItsOwnKey) {
    SaveFixture f;
    GeorefScreenState* georef = f.openNewMap();
    ASSERT_NE(georef, nullptr);
    ASSERT_EQ(f.save(georef, false), QStringLiteral("প্রজেক্ট সেভ হয়েছে"));
    const std::string storedKey = f.state().project()->key;
    // Kept as bytes, because the same data serves as the file to import and later as proof that
    // the original was not written to.
    const auto stored = georef_test::readFile(f.folder() + "/" + storedKey + ".zip");
    f.state().resetToLanding();
    pumpTurns();

    f.pickedZip = stored;
    f.state().importProjectZip();
    // The default two points are enough for the imported map to open on the satellite view without
    // passing the image step.
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::map; }));
    pumpTurns();
    ASSERT_NE(f.state().project()->key, storedKey);
    georef = f.state().georefScreen()->georefState();
    georef->addImagePoint(PixelPoint{7, 8});
    ASSERT_EQ(f.save(georef, false), QStringLiteral("প্রজেক্ট সেভ হয়েছে"));
    EXPECT_EQ(f.asked.size(), 1u);  // the imported project kept its name
    // Had the save used the old key, this file would differ and a copy of the one before it would
    // exist. Checking both covers a save that happened to write equal bytes.
    EXPECT_EQ(georef_test::readFile(f.folder() + "/" + storedKey + ".zip"), stored);
    EXPECT_FALSE(fs::exists(f.folder() + "/" + storedKey + ".previous"));
    EXPECT_TRUE(fs::exists(f.folder() + "/" + f.state().project()->key + ".zip"));
}

TEST(GeorefProjectSave, CancelledOrWrongZipLeavesTheLanding) {
    SaveFixture f;
    // No value stands for a file picker closed without a choice, which must pass silently, unlike
    // a wrong file.
    f.pickedZip.reset();
    f.state().importProjectZip();
    ASSERT_TRUE(pumpUntil([&] { return f.state().phase() == georef::Phase::landing; }));
    EXPECT_TRUE(f.state().messages().empty());

    // Not a ZIP of ours, and a map ZIP whose picture cannot be decoded.
    const std::vector<std::uint8_t> wrong[] = {georef_test::bytesOf("a KMZ is no project"),
                                               encodeGeorefMapProject(GeorefMapEntry{})};
    for (const auto& zip : wrong) {
        // Both wrong files give the same text, so the second message is recognised by the count
        // going up by one, not by its words.
        const std::size_t shown = f.state().messages().size();
        f.pickedZip = zip;
        f.state().importProjectZip();
        ASSERT_TRUE(pumpUntil([&] { return f.state().messages().size() == shown + 1; }));
        pumpTurns();
        EXPECT_EQ(f.state().phase(), georef::Phase::landing);
        EXPECT_EQ(f.state().messages().back(), QString::fromUtf8(kNotProjectZipMessage));
        EXPECT_EQ(f.state().project(), nullptr);
        f.pickedZip.reset();
    }
}

TEST(GeorefProjectSave, LeavingTheMapOffersADraftSave) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
        std::optional<std::string> name;
        bool leaves;
        bool stores;
    };
    // Leaving and storing are separate outcomes: "leave" goes without a file, and a save without a
    // name fails and therefore stays, so the user's point is not lost.
    const Case cases[] = {
        {"stay", std::nullopt, std::string("p"), false, false},
        {"leave without saving", std::string("leave"), std::string("p"), true, false},
        {"save a draft", std::string("save"), std::string("p"), true, true},
        {"save but no name", std::string("save"), std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture f;
        f.leaveAnswer = c.answer;
        f.nameAnswer = c.name;
        // Left from a new map's image step with one point placed.
        ASSERT_TRUE(f.openImageStep());
        f.state().addImageStepPoint(PixelPoint{3, 4});
        const std::string key = f.state().project()->key;
        const std::size_t shown = f.state().messages().size();
        f.state().leaveMap();
        const georef::Phase expected = c.leaves ? georef::Phase::landing : georef::Phase::local;
        // True for the last row only: an answer was given, yet the map is not left. In the first
        // row there is no answer and so no save that could fail.
        const bool failedSave = !c.leaves && c.answer;
        // When the map is not left, the expected phase is the one it already has, so the phase
        // alone would end the wait at once. A failed save is awaited by its message, and a stored
        // draft by its entry in the list.
        ASSERT_TRUE(pumpUntil([&] {
            return f.state().phase() == expected &&
                   (!failedSave || f.state().messages().size() > shown) &&
                   (!c.stores || !f.state().draftProjects().empty());
        }));
        pumpTurns();
        EXPECT_EQ(f.state().phase(), expected);
        EXPECT_EQ(fs::exists(f.folder() + "/" + key + ".zip"), c.stores);
        // The project stays in memory either way.
        ASSERT_NE(f.state().project(), nullptr);
        EXPECT_EQ(f.state().project()->key, key);
        if (c.stores) {
            const auto drafts = f.state().draftProjects();
            ASSERT_EQ(drafts.size(), 1u);
            EXPECT_EQ(drafts[0].key, key);
            // Read back from disk, so the point placed on the image step is proved to be in the
            // stored file and not just in memory.
            EXPECT_EQ(readGeorefProjectZip(georef_test::readFile(f.folder() + "/" + key + ".zip"))
                          .at(0)
                          .record["local"],
                      nlohmann::ordered_json::parse("[[3,4]]"));
        }
        if (!c.leaves && c.answer) {
            EXPECT_EQ(f.state().messages().back(), QStringLiteral("প্রজেক্ট সেভ করা যায়নি"));
            EXPECT_EQ(f.state().imageStepPoints(), (std::vector<PixelPoint>{{3, 4}}));
        }
    }
}

TEST(GeorefProjectSave, BuiltOverlayIsKeptUntilThePlacementChanges) {
    SaveFixture f;
    GeorefScreenState* georef =
        f.openNewMap({PixelPoint{2, 2}, PixelPoint{38, 2}, PixelPoint{38, 28}});
    ASSERT_NE(georef, nullptr);
    // The taps pair with the image points in order: (2, 2) goes to the first position, (38, 2) to
    // the one further east, and (38, 28) to the one south of that.
    for (const maps::GeoPosition p :
         {maps::GeoPosition{23.802, 90.400}, maps::GeoPosition{23.802, 90.404},
          maps::GeoPosition{23.7996, 90.404}}) {
        georef->onSatelliteMapTap(p);
    }
    // The overlay is built after the last tap and takes a while, so this wait has a longer limit
    // than the others.
    ASSERT_TRUE(pumpUntil([&] { return georef->isOverlayCurrent(); }, 20000));
    // A reference, so the checks after the rebuild read the live entry. It holds as long as no map
    // is added to or removed from the project.
    const GeorefMapEntry& map = f.state().project()->maps[0];
    ASSERT_TRUE(map.overview.has_value());
    EXPECT_EQ(*map.overview, georef->cleanedOverlay()->png);
    const maps::GeoBounds& b = georef->cleanedOverlay()->bounds;
    // The order in the record is north, south, east, west, which a reader of these four bare
    // numbers has to know.
    EXPECT_EQ(map.record["bounds"],
              nlohmann::ordered_json({b.northEast.latitude, b.southWest.latitude,
                                      b.northEast.longitude, b.southWest.longitude}));

    // A save with the same placement keeps the overview in the ZIP.
    ASSERT_EQ(f.save(georef, true), QStringLiteral("ড্রাফট সেভ হয়েছে"));
    const auto kept = readGeorefProjectZip(f.offered.back().bytes);
    EXPECT_EQ(kept.at(0).overview, map.overview);
    EXPECT_TRUE(kept.at(0).record.contains("bounds"));

    // A moved point rebuilds the overlay, and the map keeps the new one with its bounds.
    const std::vector<std::uint8_t> before = *map.overview;
    georef->moveImagePoint(0, PixelPoint{4, 4});
    // The overlay must count as outdated as soon as the point moves. Otherwise the next wait would
    // end at once on the old picture.
    ASSERT_FALSE(georef->isOverlayCurrent());
    ASSERT_TRUE(pumpUntil([&] { return georef->isOverlayCurrent(); }, 20000));
    ASSERT_TRUE(map.overview.has_value());
    EXPECT_EQ(*map.overview, georef->cleanedOverlay()->png);
    // Without this the test would also pass if the old picture had been kept on both sides.
    EXPECT_NE(*map.overview, before);
    EXPECT_EQ(map.record["local"][0], nlohmann::ordered_json({4, 4}));
    EXPECT_EQ(map.record["bounds"][0], georef->cleanedOverlay()->bounds.northEast.latitude);
}
