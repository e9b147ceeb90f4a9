// Map loading on the easy screen with generated map files: a PNG and a one-page PDF land as map 1
// with the scale their kind gives, a second map lands beside map 1 and replaces an earlier
// second map, failures alert and change nothing, the source sheet and the cloud pick load too;
// the map manager counts, adds, renames and removes; the start card's offers; and work saved by
// the autosave comes back in a new screen with its maps, drawing and view.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/tools/easy_start_card.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "tests/app/easy_measure/easy_maps_fixture.h"

namespace quillmark::easy::testing_support {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

class EasyMapLoadingTest : public EasyMapsFixture {};

TEST_F(EasyMapLoadingTest, PngAndPdfBecomeMapOneWithTheirScale) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        double width;
        double height;
        int dpi;
        std::string dpiSource;
        std::string mapType;
    };
    std::vector<Case> cases{
        {"Kashipur.png", pngFixture(240, 160, 150), 240, 160, 150, "exif", "image"},
        {"Kashipur sheet.pdf", pdfFixture(2, 1.5), 432, 324, 216, "pdf", "pdf"},
    };
#ifndef QM_TEST_HAVE_QTPDF
    cases.pop_back();
#endif
    openMapScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawSquare();
        ASSERT_TRUE(load(file(c.name, c.bytes)));
        EasyWorkspaceModel& m = state->model();
        ASSERT_EQ(m.maps.size(), 1u);
        EXPECT_NEAR(m.maps[0].drawWidth, c.width, 0.5);
        EXPECT_NEAR(m.maps[0].drawHeight, c.height, 0.5);
        EXPECT_EQ(m.project.dpi, c.dpi);
        EXPECT_EQ(m.project.dpiSource, c.dpiSource);
        EXPECT_EQ(m.project.mapType, c.mapType);
        EXPECT_EQ(m.project.uploadedFileName,
                  "Kashipur" + std::string(c.mapType == "pdf" ? " sheet" : ""));
        // 16 inches to the mile at the settled resolution.
        EXPECT_NEAR(m.drawing().feetPerPixel, 5280.0 / (16 * c.dpi), 1e-9);
        EXPECT_TRUE(m.drawing().plots.empty());
        ASSERT_EQ(m.history.size(), 1);
        EXPECT_EQ(m.history.entries()[0].label, "নতুন ম্যাপ");
        EXPECT_FALSE(key("easy-start-card")->isVisible());
        EXPECT_TRUE(key("easy-tool-rail")->isVisible());
        EXPECT_FALSE(state->busyText());
    }
    // The view was fitted below the top band.
    EXPECT_GT(state->model().view.zoom, 0);
    EXPECT_EQ(files.of("openMapSource").size(), cases.size());
}

TEST_F(EasyMapLoadingTest, SecondMapLandsBesideAndTheLimitIsTwo) {
    openMapScreen();
    ASSERT_TRUE(load(file("one.png", pngFixture(300, 200, 300))));
    drawSquare();
    const int entries = state->model().history.size();
    ASSERT_TRUE(load(file("two.png", pngFixture(100, 80, 150)), 1));
    EasyWorkspaceModel& m = state->model();
    ASSERT_EQ(m.maps.size(), 2u);
    EXPECT_EQ(m.maps[1].name, "২ নং ম্যাপ");
    EXPECT_NEAR(m.maps[1].fpp, 2.2, 1e-9);
    EXPECT_NEAR(m.maps[1].drawWidth, 200, 1e-6);  // 100 pixels at twice the feet per pixel
    EXPECT_DOUBLE_EQ(m.maps[1].x, 370);
    EXPECT_EQ(m.project.uploadedFileName, "one");
    ASSERT_TRUE(load(file("three.png", pngFixture(50, 50, 300)), 1));
    EXPECT_EQ(m.maps.size(), 2u);
    EXPECT_NEAR(m.maps[1].drawWidth, 50, 1e-6);
    EXPECT_EQ(files.of("closeMapSource").size(), 1u);  // the replaced map 2
    EXPECT_EQ(m.drawing().plots.size(), 1u);
    EXPECT_EQ(m.history.size(), entries);
}

TEST_F(EasyMapLoadingTest, FailedOpeningAlertsAndChangesNothing) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {{"broken.pdf", "PDF লোড করতে সমস্যা হয়েছে!"},
                          {"broken.TIFF", "TIFF ফাইল লোড করতে সমস্যা হয়েছে!"},
                          {"broken.jpg", "ছবি লোড করতে সমস্যা হয়েছে!"}};
    openMapScreen();
    ASSERT_TRUE(load(file("good.png", pngFixture(80, 60, 300))));
    drawSquare();
    failOpen = true;
    for (const auto& c : cases) {
        auto done = loadMapFile(*state, file(c.name, {1, 2, 3}));
        EXPECT_EQ(textOf("easy-error-text"), QString::fromUtf8(c.message));
        EXPECT_FALSE(done.isCompleted());  // waits for the alert
        tap("easy-error-ok");
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_FALSE(done.value());
        EXPECT_EQ(state->model().maps.size(), 1u);
        EXPECT_EQ(state->model().drawing().plots.size(), 1u);
    }
}

TEST_F(EasyMapLoadingTest, SourceSheetAndCloudPick) {
    openMapScreen();
    nextPick = file("device.png", pngFixture(64, 48, 300));
    auto chosen = chooseMapSource(*state, 0);
    tap("easy-map-device");
    closeScalePanel();
    ASSERT_TRUE(pumpUntil([&] { return chosen.isCompleted(); }));
    EXPECT_EQ(pickedTypes, (std::vector<std::string>{"application/pdf", "image/*", "image/tiff"}));
    ASSERT_EQ(state->model().maps.size(), 1u);
    EXPECT_EQ(state->model().project.uploadedFileName, "device");

    // Dismissed choices change nothing.
    nextPick.reset();
    auto none = loadMapFromDevice(*state, 0);
    ASSERT_TRUE(pumpUntil([&] { return none.isCompleted(); }));
    EXPECT_EQ(state->model().project.uploadedFileName, "device");

    // A cloud map: downloaded bytes load under the archive entry's name.
    const auto bytes = pngFixture(90, 70, 300);
    nextCloud =
        EasyCloudMapPick{"Archive mouza.png", [bytes] { return framework::readyFuture(bytes); }};
    auto cloud = chooseMapSource(*state, 1);
    tap("easy-map-cloud");
    closeScalePanel();
    ASSERT_TRUE(pumpUntil([&] { return cloud.isCompleted(); }));
    EXPECT_EQ(state->model().maps.size(), 2u);

    // A failed download and an empty one give their messages.
    struct Failure {
        std::function<framework::Future<std::vector<std::uint8_t>>()> download;
        const char* message;
    };
    const Failure failures[] = {
        {[] {
             return framework::Future<std::vector<std::uint8_t>>::failed(
                 std::make_exception_ptr(std::runtime_error("offline")));
         },
         "ম্যাপ ডাউনলোড করা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।"},
        {[] { return framework::readyFuture(std::vector<std::uint8_t>{}); },
         "ম্যাপ ডাউনলোড করা যায়নি।"},
    };
    for (const auto& f : failures) {
        nextCloud = EasyCloudMapPick{"x.png", f.download};
        auto failed = loadMapFromCloud(*state, 0);
        EXPECT_EQ(textOf("easy-error-text"), QString::fromUtf8(f.message));
        tap("easy-error-ok");
        ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
        EXPECT_EQ(state->model().maps.size(), 2u);
    }
}

TEST_F(EasyMapLoadingTest, MapManagerCountsAddsRenamesAndRemoves) {
    openMapScreen();
    auto dialog = openMapManager(*state);
    EXPECT_EQ(textOf("easy-map-count"), QStringLiteral("ক্যানভাসে বর্তমানে ০টি ম্যাপ আছে"));
    // Slot 2's "+" acts only once slot 1 is filled.
    tap("easy-map-add-2");
    EXPECT_NE(waitForKey("easy-map-manager"), nullptr);
    nextPick = file("first.png", pngFixture(60, 40, 300));
    tap("easy-map-add-1");
    tap("easy-map-device");
    closeScalePanel();
    ASSERT_TRUE(pumpUntil([&] { return dialog.isCompleted(); }));
    ASSERT_EQ(state->model().maps.size(), 1u);

    dialog = openMapManager(*state);
    EXPECT_EQ(textOf("easy-map-count"), QStringLiteral("ক্যানভাসে বর্তমানে ১টি ম্যাপ আছে"));
    EXPECT_EQ(textOf("easy-map-scale-1"), QStringLiteral("স্কেল: 1.10000 ফিট/পিক্সেল"));
    nextPick = file("second.png", pngFixture(30, 20, 300));
    tap("easy-map-add-2");
    tap("easy-map-device");
    closeScalePanel();
    ASSERT_TRUE(pumpUntil([&] { return dialog.isCompleted(); }));
    ASSERT_EQ(state->model().maps.size(), 2u);
    state->model().maps[1].fpp = 0;

    dialog = openMapManager(*state);
    EXPECT_EQ(textOf("easy-map-scale-2"), QStringLiteral("স্কেল সেট করা হয়নি"));
    tap("easy-map-rename-1");
    auto* field = waitForKey<QLineEdit>("easy-prompt-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("১ নং ম্যাপ"));
    field->setText(QStringLiteral("  কাশিপুর  "));
    tap("easy-prompt-ok");
    EXPECT_EQ(textOf("easy-map-name-1"), QStringLiteral("কাশিপুর"));
    EXPECT_EQ(state->model().maps[0].name, "কাশিপুর");

    tap("easy-map-delete-2");
    EXPECT_EQ(textOf("easy-confirm-text"), QStringLiteral("২ নং ম্যাপটি ক্যানভাস থেকে ডিলিট করবেন?"));
    tap("easy-confirm-no");
    EXPECT_EQ(state->model().maps.size(), 2u);
    tap("easy-map-delete-2");
    tap("easy-confirm-yes");
    EXPECT_EQ(state->model().maps.size(), 1u);
    EXPECT_EQ(state->hintText(), QStringLiteral("✓ ২ নং ম্যাপ ডিলিট হয়েছে"));

    drawSquare();
    tap("easy-map-delete-1");
    EXPECT_EQ(
        textOf("easy-confirm-text"),
        QStringLiteral("একমাত্র ম্যাপটি ডিলিট করলে ক্যানভাসের সব drawing-ও মুছে যাবে। চালিয়ে যাবেন?"));
    tap("easy-confirm-yes");
    ASSERT_TRUE(pumpUntil([&] { return dialog.isCompleted(); }));
    EXPECT_TRUE(state->model().maps.empty());
    EXPECT_TRUE(state->model().drawing().isEmpty());
}

// For each line of a grabbed text, the row with the most light ink (the headline that joins the
// Bengali letters of the line, at the same height in every line).
std::vector<int> inkHeadlines(QWidget* text) {
    // As the window shows it: light ink on the dialog's dark card.
    QWidget* window = text->window();
    const QImage seen = window->grab(QRect(text->mapTo(window, QPoint(0, 0)), text->size()))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    std::vector<int> headlines;
    int best = 0;
    int bestRow = -1;
    for (int y = 0; y <= seen.height(); ++y) {
        int ink = 0;
        for (int x = 0; y < seen.height() && x < seen.width(); ++x) {
            ink += qGray(seen.pixel(x, y)) > 160 ? 1 : 0;
        }
        if (ink > 0 && ink > best) {
            best = ink;
            bestRow = y;
        }
        if (ink == 0 && bestRow >= 0) {
            headlines.push_back(bestRow);
            best = 0;
            bestRow = -1;
        }
    }
    return headlines;
}

// The question of the yes/no dialog and the title of the text prompt wrap with a line height of
// one and a half times their 14-pixel text: each line takes 21 pixels.
TEST_F(EasyMapLoadingTest, ConfirmAndPromptTextsKeepALineHeightOfOneAndAHalf) {
    resizeTo(420, 700);
    openMapScreen();
    const QString question = QStringLiteral(
        "১ নং ম্যাপ ডিলিট করে ২ নং ম্যাপকে প্রধান ম্যাপ করবেন? ১ নং ম্যাপের উপর থাকা drawing আর "
        "দেখা যাবে না।");
    struct Case {
        const char* text;
        const char* cancel;
    };
    for (const Case& c : {Case{"easy-confirm-text", "easy-confirm-no"},
                          Case{"easy-prompt-title", "easy-prompt-cancel"}}) {
        SCOPED_TRACE(c.text);
        auto closed = std::string(c.text) == "easy-confirm-text"
                          ? confirmYesNo(state->screen(), question).then([](bool) {})
                          : promptText(state->screen(), question, QStringLiteral("x"))
                                .then([](const std::optional<QString>&) {});
        QWidget* text = waitForKey(c.text);
        ASSERT_NE(text, nullptr);
        pumpTurns();
        const std::vector<int> lines = inkHeadlines(text);
        ASSERT_GE(lines.size(), 2u);
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i] - lines[i - 1], 21);
        EXPECT_EQ(text->height(), 21 * static_cast<int>(lines.size()));
        // The text reads as the question it was given.
        auto* label = qobject_cast<QLabel*>(text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), question);
        tap(c.cancel);
        ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    }
}

TEST_F(EasyMapLoadingTest, StartCardOffersAndSavedWorkComesBack) {
    // A first screen loads a map, draws, turns the view and closes; its closing save is written
    // to the autosave folder of the tab.
    {
        ASSERT_NO_FATAL_FAILURE(openScreenSavingToTheTab());
        // Nothing saved yet: the card offers no restore, only the two map tiles.
        EXPECT_EQ(key("easy-start-restore"), nullptr);
        EXPECT_NE(key("easy-start-device"), nullptr);
        EXPECT_NE(key("easy-start-cloud"), nullptr);
        nextPick = file("saved.png", pngFixture(120, 90, 300));
        tapOnScreen("easy-start-device");
        closeScalePanel();
        ASSERT_TRUE(pumpUntil([&] { return state->model().maps.size() == 1; }));
        pumpTurns();
        drawSquare(20);
        state->model().maps[0].name = "কাশিপুর";
        closeAndAwaitSave(true);
    }
    // A new screen of the same tab offers the work.
    openMapScreen();
    ASSERT_TRUE(pumpUntil([&] { return key("easy-start-restore") != nullptr; }));
    EXPECT_TRUE(state->restoreCandidate().has_value());
    auto restored = restoreAutosave(*state);
    ASSERT_TRUE(pumpUntil([&] { return restored.isCompleted(); }));
    pumpTurns();
    const EasyWorkspaceModel& m = state->model();
    ASSERT_EQ(m.maps.size(), 1u);
    EXPECT_EQ(m.maps[0].name, "কাশিপুর");
    EXPECT_DOUBLE_EQ(m.maps[0].drawWidth, 120);
    ASSERT_EQ(m.drawing().plots.size(), 1u);
    EXPECT_EQ(m.drawing().plots[0].points[0], (EasyPoint{20, 0}));
    EXPECT_NEAR(m.drawing().feetPerPixel, 1.1, 1e-9);
    ASSERT_EQ(m.history.size(), 1);
    EXPECT_EQ(m.history.entries()[0].label, "প্রজেক্ট লোড");
    EXPECT_EQ(m.toolMode, toolmode::kPan);
    EXPECT_GT(m.view.zoom, 0);  // fitted
    EXPECT_EQ(state->hintText(), QStringLiteral("✓ আগের কাজ পুনরুদ্ধার হয়েছে"));
    EXPECT_FALSE(state->restoreCandidate().has_value());
}

TEST_F(EasyMapLoadingTest, DismissingTheRestoreRowDeletesTheSavedWork) {
    // Saved work of this tab, written by a screen that loaded a map.
    {
        ASSERT_NO_FATAL_FAILURE(openScreenSavingToTheTab());
        ASSERT_TRUE(load(file("saved.png", pngFixture(50, 40, 300))));
        closeAndAwaitSave();
    }
    openMapScreen();
    ASSERT_TRUE(pumpUntil([&] { return key("easy-start-restore") != nullptr; }));
    auto deleting = deleteAutosave(*state);
    EXPECT_EQ(textOf("easy-confirm-text"),
              QStringLiteral("এই ডিভাইসের শেষ কাজের অটো-সেভ মুছে ফেলবেন?"));
    tap("easy-confirm-yes");
    ASSERT_TRUE(pumpUntil([&] { return deleting.isCompleted(); }));
    pumpTurns();
    EXPECT_FALSE(state->restoreCandidate().has_value());
    EXPECT_EQ(key("easy-start-restore"), nullptr);
    // A third screen finds nothing to offer.
    delete screen;
    screen = nullptr;
    pumpTurns(4);
    openMapScreen();
    EXPECT_FALSE(state->restoreCandidate().has_value());
}

// The workspace builds its start card from its own state: the restore row only while saved work
// is offered, above the saved projects, then the map, point-file and project tiles.
TEST_F(EasyMapLoadingTest, TheWorkspaceBuildsItsStartCardFromItsState) {
    auto tilesOf = [](QWidget* card) {
        std::vector<QString> keys;
        for (const char* k : {"easy-start-restore", "easy-saved-projects", "easy-start-device",
                              "easy-start-cloud", "easy-start-survey", "easy-start-import"}) {
            if (framework::findByKey<QWidget>(card, QString::fromLatin1(k))) {
                keys.push_back(QString::fromLatin1(k));
            }
        }
        return keys;
    };
    const std::vector<QString> tiles{"easy-saved-projects", "easy-start-device",
                                     "easy-start-cloud", "easy-start-survey",
                                     "easy-start-import"};
    {
        ASSERT_NO_FATAL_FAILURE(openScreenSavingToTheTab());
        QWidget holder;
        EasyStartCard* card = state->buildStartCard(&holder);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->parentWidget(), &holder);
        EXPECT_EQ(tilesOf(card), tiles);
        ASSERT_TRUE(load(file("saved.png", pngFixture(50, 40, 300))));
        closeAndAwaitSave();
    }
    openMapScreen();
    ASSERT_TRUE(pumpUntil([&] { return key("easy-start-restore") != nullptr; }));
    QWidget holder;
    EasyStartCard* card = state->buildStartCard(&holder);
    std::vector<QString> offered{"easy-start-restore"};
    offered.insert(offered.end(), tiles.begin(), tiles.end());
    EXPECT_EQ(tilesOf(card), offered);
    // The card the screen shows is one of these.
    EXPECT_EQ(tilesOf(state->startCard()), offered);
}

TEST_F(EasyMapLoadingTest, ScalePanelAfterLoadingSetsInchesPerMileAndDpi) {
    openMapScreen();
    auto done = loadMapFile(*state, file("scan.png", pngFixture(200, 100, 240)));
    ASSERT_NE(waitForKey("easy-scale-panel"), nullptr);
    auto* dpi = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-dpi-choice"));
    ASSERT_NE(dpi, nullptr);
    // 240 is no preset: an extra first entry with the file's own wording.
    EXPECT_EQ(dpi->itemText(0), QStringLiteral("240 DPI (EXIF শনাক্ত)"));
    EXPECT_EQ(dpi->shownValue(), QStringLiteral("240"));
    EXPECT_TRUE(dpi->isEnabled());
    EXPECT_EQ(textOf("easy-dpi-chip"), QStringLiteral("ছবির জন্য"));
    EXPECT_EQ(textOf("easy-dpi-source-chip"), QStringLiteral("✓ স্বয়ংক্রিয়"));
    auto* scale = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-scale-choice"));
    EXPECT_EQ(scale->count(), 4);  // 16 is a preset
    EXPECT_EQ(scale->shownValue(), QStringLiteral("16"));
    scale->choose(1);  // 32 inches to the mile
    EXPECT_NEAR(state->model().drawing().feetPerPixel, 5280.0 / (16 * 240), 1e-12);
    tap("easy-scale-save");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_NEAR(state->model().drawing().feetPerPixel, 5280.0 / (32 * 240), 1e-12);
    EXPECT_EQ(state->model().project.inchPerMile, 32);
    EXPECT_EQ(state->hintText(),
              QStringLiteral("প্রথমবার: জুম করে মৌজা নকশার উপর একটি চতুর্ভুজ প্লট আঁকুন।"));

    // "Scale Set" opens it again; a scale found elsewhere shows as its own first entry.
    state->model().project.inchPerMile = 48;
    tapOnScreen("easy-toolbar-scale");
    scale = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-scale-choice"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->itemText(0), QStringLiteral("৪৮ ইঞ্চি = ১ মাইল (PDF থেকে শনাক্ত)"));
    tap("easy-scale-cancel");
    EXPECT_NEAR(state->model().drawing().feetPerPixel, 5280.0 / (32 * 240), 1e-12);
}

// The extra first entries and the PDF note follow the panel's chosen values: once a preset is
// chosen the list holds the presets only, and the map keeps its scale until Save.
TEST_F(EasyMapLoadingTest, TheScalePanelsListsFollowTheChosenValues) {
    openMapScreen();
    EasyWorkspaceModel& m = state->model();
    m.project.inchPerMile = 48;
    m.project.dpi = 240;
    m.project.dpiSource = "exif";
    m.project.mapType = "image";
    openMapScalePanel(*state, 0);
    auto* scale = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-scale-choice"));
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(scale->count(), 5);
    EXPECT_EQ(scale->shownValue(), QStringLiteral("48"));
    scale->choose(2);  // the preset 32
    pumpTurns();
    scale = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-scale-choice"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->count(), 4);
    EXPECT_EQ(scale->itemText(0), QStringLiteral("১৬ ইঞ্চি = ১ মাইল (৩৩০ ফিট/ইঞ্চি)"));
    EXPECT_EQ(scale->shownValue(), QStringLiteral("32"));
    auto* dpi = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-dpi-choice"));
    ASSERT_NE(dpi, nullptr);
    ASSERT_EQ(dpi->count(), 8);
    dpi->choose(5);  // 300 DPI
    pumpTurns();
    dpi = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-dpi-choice"));
    ASSERT_NE(dpi, nullptr);
    EXPECT_EQ(dpi->count(), 7);
    EXPECT_EQ(dpi->shownValue(), QStringLiteral("300"));
    EXPECT_EQ(textOf("easy-dpi-source-chip"), QStringLiteral("✓ স্বয়ংক্রিয়"));
    EXPECT_EQ(m.project.inchPerMile, 48) << "nothing reaches the model before Save";
    tap("easy-scale-save");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_EQ(m.project.inchPerMile, 32);

    // Over a PDF the note names the scale found while that scale is the chosen one.
    m.project.inchPerMile = 48;
    m.project.mapType = "pdf";
    openMapScalePanel(*state, 0);
    ASSERT_NE(waitForKey("easy-scale-pdf-note"), nullptr);
    EXPECT_EQ(textOf("easy-scale-pdf-note"), QStringLiteral("PDF স্কেল শনাক্ত: ৪৮″ = ১ মাইল"));
    scale = static_cast<PanelDropdown*>(waitForKey<QComboBox>("easy-scale-choice"));
    ASSERT_NE(scale, nullptr);
    scale->choose(1);  // the preset 16
    pumpTurns();
    ASSERT_NE(waitForKey("easy-scale-choice"), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(topPage(), "easy-scale-pdf-note"), nullptr);
    tap("easy-scale-cancel");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_EQ(m.project.inchPerMile, 48);
}

TEST_F(EasyMapLoadingTest, ScaleChoiceTexts) {
    EXPECT_EQ(plainNumberText(32.5), QStringLiteral("32.5"));
    EXPECT_EQ(plainNumberText(32.0), QStringLiteral("32"));
    EXPECT_EQ(mapScaleChoices(32.0).size(), 4u);
    EXPECT_EQ(mapScaleChoices(32.5).front().second,
              QStringLiteral("৩২.৫ ইঞ্চি = ১ মাইল (PDF থেকে শনাক্ত)"));
    EXPECT_EQ(mapDpiChoices(300, "exif").size(), 7u);
    EXPECT_EQ(mapDpiChoices(333, "heuristic").front().second, QStringLiteral("333 DPI (অনুমানিত)"));
}

// The two slots stand 10 apart in a window wider than 520 and 7 apart in a narrower one, from
// the first time the manager is built (before its dialog has a window of its own).
TEST_F(EasyMapLoadingTest, MapManagerSlotsStandCloserInANarrowWindow) {
    struct Case {
        int windowWidth;
        int gap;
    };
    for (const Case c : {Case{480, 7}, Case{900, 10}}) {
        resizeTo(c.windowWidth, height);
        openMapScreen();
        auto dialog = openMapManager(*state);
        QWidget* slot = waitForKey("easy-map-slot-1");
        ASSERT_NE(slot, nullptr);
        QWidget* second = waitForKey("easy-map-slot-2");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->x() - (slot->x() + slot->width()), c.gap) << c.windowWidth;
        QTest::keyClick(topPage(), Qt::Key_Escape);
        EXPECT_TRUE(pumpUntil([&] { return dialog.isCompleted(); })) << c.windowWidth;
        delete screen;
        screen = nullptr;
    }
}

}  // namespace
}  // namespace quillmark::easy::testing_support
