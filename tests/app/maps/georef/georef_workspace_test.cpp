// The georeferencing workspace around the export: the refine card's hint started
// by the screen (at most three times, counted in the desk preferences), the landing page's
// layout, and map pictures decoded off the UI thread where a late answer never replaces a map
// opened after it.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "kmz_test_support.h"
#include "maps/georef/georef_landing_page.h"
#include "maps/georef/georef_refine_panel.h"
#include "maps/georef/georef_screen.h"
#include "maps/georef/georef_tool_screen.h"
#include "maps/georef/map_image_pane.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "storage/saved_projects/start_panel.h"
#include "storage/workfolders/desk_prefs.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using namespace kmztest;
using nlohmann::ordered_json;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// The resolver keeps its own copy of the path and answers with a future that is already complete,
// so it still works after the caller's string has gone.
FolderResolver folderAt(const QString& path) {
    return
        [path] { return framework::readyFuture(std::optional<std::string>(path.toStdString())); };
}

// The frame's corners land on the control points: drawRect starts at (20, 20) and adds 200 and
// 120, giving (220, 20) and (220, 140), which HintFixture passes as imagePoints. Keep the two
// together when changing either.
QImage scan() {
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(20, 20, 200, 120);
    return image;
}

// A placed map on a screen whose hint counter lives in `prefs`.
struct HintFixture {
    // Owns the screen through Qt's parent link, so `screen` is a plain pointer that must not be
    // deleted. As the first member it is destroyed last, after the media host built on it.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    GeorefScreen* screen = nullptr;

    // `prefs` is handed to the screen by address, so it has to outlive the fixture. A test that
    // builds several fixtures on one DeskPrefs sees the counter carry over from screen to screen.
    explicit HintFixture(workfolders::DeskPrefs& prefs) {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(600, 700);
        // Animations on: the hint opens the body for a moment.
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(600, 700), 1.0, false});
        GeorefScreenArgs args;
        args.mapBytes = pngOf(scan());
        args.imageWidth = 240;
        args.imageHeight = 160;
        args.mapImage = scan();
        // Image points and "geo" places pair up by index, and the scale is the same in both
        // directions: 200 pixels across cover 0.004 degrees of longitude and 120 pixels down cover
        // 0.0024 degrees of latitude, so 0.00002 degrees a pixel. Latitude falls as y grows.
        args.imagePoints = {{20, 20}, {220, 20}, {220, 140}};
        args.layerRecord =
            ordered_json{{"geo", {{23.802, 90.400}, {23.802, 90.404}, {23.7996, 90.404}}}};
        args.hintPrefs = &prefs;
        screen = new GeorefScreen(std::move(args), window.get());
        screen->setGeometry(0, 0, 600, 700);
        window->show();
        screen->mount();
        // A constructor cannot use gtest's ASSERT macros, so a worker that does not get ready is
        // recorded as a failure and the test body still runs.
        EXPECT_TRUE(pumpUntil([this] { return screen->georefState()->workerReady(); }));
    }
    RefineSettingsPanel* panel() {
        return dynamic_cast<RefineSettingsPanel*>(
            findByKey<QWidget>(screen, QStringLiteral("mouza-refine-panel")));
    }
};

// A missing entry and one that is not an integer both read as 0, which lets the first turn compare
// against preferences that hold no count yet.
int storedPeeks(workfolders::DeskPrefs& prefs) {
    const auto& values = prefs.values();
    const auto it = values.find(workfolders::kRefineSettingsPeeksKey);
    return it != values.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

// Four screens in turn share one set of preferences, each standing for a new visit. The first
// three start the hint and raise the stored count to 1, 2 and 3; the fourth finds 3 and has to
// stay still.
TEST(GeorefRefineHint, StartsOnceTheCardIsShownAtMostThreeTimesInAll) {
    QTemporaryDir home;
    workfolders::DeskPrefs prefs(folderAt(home.path()));
    for (int shown = 1; shown <= 4; ++shown) {
        SCOPED_TRACE(shown);
        HintFixture f(prefs);
        ASSERT_NE(f.panel(), nullptr);
        // The match step shows no card and asks for no hint.
        pumpTurns(8);
        // Reads 0, 1, 2 and 3 over the four turns. Had the match step counted a hint, the first
        // turn would already read 1 here.
        EXPECT_EQ(storedPeeks(prefs), std::min(shown - 1, 3));
        EXPECT_FALSE(f.panel()->peeking());
        f.screen->georefState()->switchGeorefTab(2);
        ASSERT_TRUE(
            pumpUntil([&] { return f.screen->georefState()->step() == GeorefMode::style; }, 20000));
        // On the fourth turn no hint is expected, so this wait runs to its full limit before
        // giving false. A shorter limit would save time there but could miss a late hint in the
        // first three turns.
        const bool peeked = pumpUntil([&] { return f.panel()->peeking(); }, 1500);
        EXPECT_EQ(peeked, shown <= 3);
        EXPECT_EQ(storedPeeks(prefs), std::min(shown, 3));
        // Leaving the refine step and coming back asks for no second hint on this screen.
        if (peeked) {
            // The first hint must be over before the step is left, or the later wait for a second
            // one could catch the tail of the first and fail.
            ASSERT_TRUE(pumpUntil([&] { return !f.panel()->peeking(); }, 4000));
            f.screen->georefState()->switchGeorefTab(1);
            f.screen->georefState()->switchGeorefTab(2);
            pumpTurns(8);
            EXPECT_FALSE(pumpUntil([&] { return f.panel()->peeking(); }, 700));
            EXPECT_EQ(storedPeeks(prefs), std::min(shown, 3));
        }
    }
}

namespace {

// The message a saved-projects panel shows where it has no project, or nothing.
QString panelMessage(QWidget* panel) {
    // isVisibleTo asks whether the text would show with the panel itself shown, so the result
    // depends on the panel's own choice of message and not on the window's state. The first
    // visible text wins.
    for (auto* text :
         panel->findChildren<KitText*>(QStringLiteral("saved-projects-message-text"))) {
        if (text->isVisibleTo(panel)) return text->text();
    }
    return QString();
}

}  // namespace

TEST(GeorefLandingLayout, HeaderSectionsAndCardsInTheirOrder) {
    ensureApp();
    QWidget window;
    window.resize(500, 800);
    int newProjects = 0;
    int loads = 0;
    int backs = 0;
    std::vector<std::string> opened;
    GeorefLandingActions actions;
    actions.back = [&] { ++backs; };
    actions.newProject = [&] { ++newProjects; };
    actions.load = [&] { ++loads; };
    actions.open = [&](const GeorefProjectListing& p) { opened.push_back(p.key); };
    // The projects come from a folder of index files, as the tool saves them.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString();
    actions.projectsFolder = [path] { return framework::readyFuture(path); };
    auto* page = new GeorefLandingPage(std::move(actions), &window);
    page->setGeometry(0, 0, 500, 800);
    window.show();
    pumpTurns();

    EXPECT_EQ(page->objectName(), QStringLiteral("georef-landing"));
    EXPECT_EQ(page->header()->title(), QStringLiteral("গুগল ম্যাপে মৌজা ম্যাপ"));
    EXPECT_EQ(page->header()->backButton()->toolTip(), QStringLiteral("ফিরে যান"));
    QTest::mouseClick(page->header()->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);

    std::vector<QString> order;
    for (QWidget* row : page->rows()) order.push_back(row->objectName());
    EXPECT_EQ(order, (std::vector<QString>{"georef-draft-projects", "georef-saved-projects",
                                           "georef-new-project", "georef-load-project"}));
    struct Section {
        const char* key;
        const char* title;
        int height;
    };
    // Each list is a saved-projects panel with its title, list height and empty text.
    for (const Section& s : {Section{"georef-draft-projects", "ড্রাফট প্রজেক্ট", 160},
                             Section{"georef-saved-projects", "সংরক্ষিত প্রজেক্ট", 180}}) {
        auto* panel = dynamic_cast<StartPanel*>(findByKey<QWidget>(page, QString::fromUtf8(s.key)));
        ASSERT_NE(panel, nullptr) << s.key;
        EXPECT_EQ(panel->config().title, QString::fromUtf8(s.title));
        EXPECT_EQ(panel->config().listHeight, s.height);
        // The state pointer can still be null and the project list is an optional, so the wait
        // tells "not read yet" from "read and empty". Checking the message sooner could meet a
        // panel still without its answer.
        ASSERT_TRUE(pumpUntil(
            [&] { return panel->panelState() && panel->panelState()->projects().has_value(); }));
        EXPECT_EQ(panelMessage(panel),
                  QStringLiteral("এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।"))
            << s.key;
    }

    auto* fresh = dynamic_cast<ProjectActionCard*>(findByKey<QWidget>(page, "georef-new-project"));
    auto* load = dynamic_cast<ProjectActionCard*>(findByKey<QWidget>(page, "georef-load-project"));
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(fresh->title(), QStringLiteral("নতুন প্রজেক্ট তৈরি"));
    EXPECT_EQ(fresh->subtitle(), QStringLiteral("ডিভাইস বা ক্লাউড থেকে মৌজা ম্যাপ নিন"));
    EXPECT_EQ(fresh->colour(), QColor(0x63, 0x66, 0xF1));
    EXPECT_EQ(fresh->icon(), ProjectActionCard::Icon::risingChart);
    EXPECT_EQ(load->title(), QStringLiteral("প্রজেক্ট লোড"));
    EXPECT_EQ(load->subtitle(),
              QStringLiteral("সেভ করা প্রজেক্ট ZIP খুলুন · তৈরি KMZ খুলুন Google Earth-এ"));
    EXPECT_EQ(load->colour(), QColor(0x1D, 0x9E, 0x75));
    EXPECT_EQ(load->icon(), ProjectActionCard::Icon::uploadFile);
    // The whole card reacts to a tap, also near its right edge.
    QTest::mouseClick(fresh, Qt::LeftButton, {}, QPoint(fresh->width() - 6, fresh->height() / 2));
    QTest::mouseClick(load, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(newProjects, 1);
    EXPECT_EQ(loads, 1);

    // Saved projects show after a reload, each in its own list, and open with a tap.
    const auto index = [&](const char* key, const char* text) {
        // The file's base name becomes the project's key, so "33.json" is listed as "33". The file
        // closes as the lambda ends, which writes the text out before reloadProjects reads the
        // folder. A failed ASSERT here leaves the lambda and not the test.
        QFile file(folder.filePath(QString::fromUtf8(key) + ".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The draft has the highest "modified" value, yet it must not lead the saved list. Among the
    // saved ones 2 beats 1, so "33" comes before "22".
    index("11", R"({"name":"খসড়া","draft":true,"modified":3})");
    index("22", R"({"name":"মৌজা ১২","draft":false,"modified":1})");
    index("33", R"({"name":"মৌজা ১৩","draft":false,"modified":2})");
    page->reloadProjects();
    ASSERT_TRUE(pumpUntil([&] { return page->projects(false).size() == 2; }));
    ASSERT_EQ(page->projects(true).size(), 1u);
    EXPECT_EQ(page->projects(false)[0].key, "33");  // newest first
    pumpTurns();
    for (const char* name : {"saved-project-মৌজা ১৩", "saved-project-খসড়া"}) {
        QWidget* row = findByKey<QWidget>(page, QString::fromUtf8(name));
        ASSERT_NE(row, nullptr) << name;
        ASSERT_TRUE(row->isVisible()) << name;
        QTest::mouseClick(row, Qt::LeftButton);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"33", "11"}));
    EXPECT_EQ(findByKey<QWidget>(page->draftPanel(), "saved-project-মৌজা ১২"), nullptr);
}

// A list's reading goes on past its first answer; when the page has gone by then, the folder is
// no longer asked for (the page's actions went with it).
TEST(GeorefLandingLayout, AListReadAfterThePageWentAsksNoFolder) {
    ensureApp();
    QWidget window;
    window.resize(500, 800);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString();
    // Shared with the action, which the page takes along when it is deleted; the test's own
    // reference keeps the number readable afterwards.
    auto asked = std::make_shared<int>(0);
    GeorefLandingActions actions;
    actions.projectsFolder = [path, asked] {
        ++*asked;
        return framework::readyFuture(path);
    };
    auto* page = new GeorefLandingPage(std::move(actions), &window);
    window.show();
    // Both lists have asked whether a folder is needed; their answers wait for the event loop.
    delete page;
    // Answers still queued are delivered in these turns, so a continuation that reached for the
    // deleted page would run here. The count of 0 also shows that the folder was not asked for
    // while the page lived.
    pumpTurns(6);
    EXPECT_EQ(*asked, 0);
}

TEST(GeorefMapPictures, ALateAnswerNeverReplacesANewerMap) {
    ensureApp();
    QWidget window;
    window.resize(500, 600);
    // The sizes differ so that a decode request can later be traced to its map: 30 by 20 is
    // first.png, 40 by 30 is second.png.
    std::deque<PickedMapFile> files{{pngOf(QImage(30, 20, QImage::Format_RGB32)), "first.png"},
                                    {pngOf(QImage(40, 30, QImage::Format_RGB32)), "second.png"}};
    auto* screen = new GeorefToolScreen(&window, [&] {
        if (files.empty()) return framework::readyFuture(std::optional<PickedMapFile>());
        PickedMapFile next = files.front();
        files.pop_front();
        return framework::readyFuture(std::optional<PickedMapFile>(next));
    });
    screen->setGeometry(0, 0, 500, 600);
    window.show();
    screen->mount();
    GeorefToolScreenState& state = *screen->toolState();
    // The list hook reads this variable when it is called, so the test steers the next choice by
    // assigning it beforehand. While it is empty the hook answers with no choice.
    std::optional<std::string> listAnswer;
    GeorefMapListHooks hooks;
    hooks.chooseFromMapList = [&](std::vector<GeorefMapRow>) {
        return framework::readyFuture(listAnswer);
    };
    hooks.chooseMapSource = [] {
        return framework::readyFuture(std::optional<std::string>("device"));
    };
    state.setMapListHooks(std::move(hooks));
    state.startNewProject();
    // A new map opens on its image step.
    ASSERT_TRUE(pumpUntil([&] { return state.phase() == georef::Phase::local; }));
    listAnswer = "add";
    state.showMapList();
    ASSERT_TRUE(pumpUntil([&] { return state.project()->maps.size() == 2 && !state.adding(); }));
    ASSERT_EQ(state.mapName(), QStringLiteral("second.png"));
    // Taken once both maps are in place. Later checks count map changes from here: one after the
    // two openMap calls, a second after the refused file.
    const int generation = state.mapGeneration();

    // The pictures answer when the test says so, the older request last.
    std::vector<std::pair<QSize, framework::Promise<QImage>>> pending;
    state.setPreviewDecoder([&](ImageBytes bytes) {
        const QImage image = imageOf(bytes);
        pending.emplace_back(image.size(), framework::Promise<QImage>());
        return pending.back().second.future();
    });
    // second.png is already open, so this asks for its picture again, and the next line overtakes
    // it before an answer has come. pending[0] therefore belongs to map 1 and pending[1] to map 0.
    state.openMap(1);
    state.openMap(0);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].first, QSize(40, 30));
    EXPECT_EQ(pending[1].first, QSize(30, 20));
    pending[1].second.complete(QImage(30, 20, QImage::Format_RGB32));
    ASSERT_TRUE(pumpUntil([&] { return state.currentMapIndex() == 0u; }));
    EXPECT_EQ(state.mapName(), QStringLiteral("first.png"));
    MapImagePane* shown = state.imageStepPane();
    ASSERT_NE(shown, nullptr);
    pending[0].second.complete(QImage(40, 30, QImage::Format_RGB32));
    // Gives the late 40 by 30 answer time to take effect. If it were applied, the index would go
    // to 1, the name to second.png and the generation up once more; the unchanged pane pointer
    // shows that the pane was not rebuilt either.
    pumpTurns(8);
    EXPECT_EQ(state.currentMapIndex(), 0u);
    EXPECT_EQ(state.mapName(), QStringLiteral("first.png"));
    EXPECT_EQ(state.imageStepPane(), shown);
    EXPECT_EQ(state.mapGeneration(), generation + 1);

    // A picked file that is no picture is refused from its header, before any decoding; the map
    // worked on then opens again from its own picture.
    std::vector<std::size_t> decoded;
    state.setPreviewDecoder([&](ImageBytes bytes) {
        decoded.push_back(bytes.size());
        return decodePreviewImage(std::move(bytes));
    });
    files.push_back({ImageBytes{1, 2, 3}, QStringLiteral("broken.png")});
    state.showMapList();
    ASSERT_TRUE(pumpUntil([&] { return files.empty() && !state.adding(); }));
    ASSERT_TRUE(pumpUntil([&] { return state.mapGeneration() == generation + 2; }));
    ASSERT_EQ(decoded.size(), 1u);
    // Compares sizes to see whose bytes were decoded. The broken file is 3 bytes long, so one
    // entry that matches the first map's preview means the broken one did not reach the decoder.
    EXPECT_EQ(decoded[0], state.project()->maps[0].preview.size());
    EXPECT_EQ(state.messages().back(), QString::fromUtf8(kMapUnopenableMessage));
    EXPECT_EQ(state.project()->maps.size(), 2u);
    EXPECT_EQ(state.phase(), georef::Phase::local);
    EXPECT_EQ(state.mapName(), QStringLiteral("first.png"));
}

TEST(GeorefMapPictures, RemovingAMapWhoseNeighbourCannotBeShownRemovesOnlyIt) {
    ensureApp();
    QWidget window;
    window.resize(500, 600);
    std::deque<PickedMapFile> files;
    // startNewProject takes the first file and the loop further down adds two, so the project
    // holds map0, map1 and map2 in that order.
    for (int i = 0; i < 3; ++i) {
        files.push_back(
            {pngOf(QImage(20 + i, 20, QImage::Format_RGB32)), QStringLiteral("map%1.png").arg(i)});
    }
    auto* screen = new GeorefToolScreen(&window, [&] {
        if (files.empty()) return framework::readyFuture(std::optional<PickedMapFile>());
        PickedMapFile next = files.front();
        files.pop_front();
        return framework::readyFuture(std::optional<PickedMapFile>(next));
    });
    window.show();
    screen->mount();
    GeorefToolScreenState& state = *screen->toolState();
    std::optional<std::string> listAnswer = std::string("add");
    GeorefMapListHooks hooks;
    hooks.chooseFromMapList = [&](std::vector<GeorefMapRow>) {
        return framework::readyFuture(listAnswer);
    };
    hooks.chooseMapSource = [] {
        return framework::readyFuture(std::optional<std::string>("device"));
    };
    hooks.confirmRemoveMap = [] { return framework::readyFuture(true); };
    state.setMapListHooks(std::move(hooks));
    state.startNewProject();
    ASSERT_TRUE(pumpUntil([&] { return state.phase() == georef::Phase::local; }));
    for (int i = 0; i < 2; ++i) {
        state.showMapList();
        ASSERT_TRUE(pumpUntil(
            [&] { return state.project()->maps.size() == std::size_t(i + 2) && !state.adding(); }));
    }
    // The map that would open next does not decode.
    state.setPreviewDecoder([](ImageBytes) { return framework::readyFuture(QImage()); });
    // The count is taken before the removal so that the wait below ends on a new message and not
    // on one shown earlier.
    const std::size_t shown = state.messages().size();
    listAnswer = "delete-0";
    state.showMapList();
    ASSERT_TRUE(pumpUntil([&] { return state.messages().size() > shown; }));
    // The message may come before the work is finished; the extra turns would let a second removal
    // show. Two maps left, map1 and map2 in order, mean that only map0 went.
    pumpTurns(8);
    EXPECT_EQ(state.messages().back(), QString::fromUtf8(kMapUnopenableMessage));
    ASSERT_EQ(state.project()->maps.size(), 2u);
    EXPECT_EQ(state.project()->maps[0].record["name"], "map1.png");
    EXPECT_EQ(state.project()->maps[1].record["name"], "map2.png");
}

// The device's file dialog offers pictures first, then PDFs and TIFFs.
TEST(GeorefWorkspaceFiles, TheMapPickerAsksForPicturesThenPdfsThenTiffs) {
    ensureApp();
    quillmark::testing::ScriptedNative native;
    // An empty list stands for a dialog closed without a choice, and the picker must report that
    // as an answer without a value, not as an error.
    native.reply("quillmark/file_chooser", "pickFiles",
                 embedding::EncodableValue(embedding::EncodableList{}));
    auto picked = quillmark::testing::settle(pickMapImageFile(nullptr));
    ASSERT_FALSE(picked.hasError());
    EXPECT_FALSE(picked.value().has_value()) << "nothing picked";
    ASSERT_EQ(native.count("pickFiles"), 1);
    const auto& args = native.calls.front().arguments.as<embedding::EncodableMap>();
    const auto& types =
        args.at(embedding::EncodableValue("mimeTypes")).as<embedding::EncodableList>();
    std::vector<std::string> names;
    for (const auto& type : types) names.push_back(type.as<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"image/*", "application/pdf", "image/tiff"}));
}
