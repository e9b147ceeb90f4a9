// Adding sheets from files: the file check, several files spread over the chosen sheet, the
// empty overlay sheets and new sheets, a failing file, the page question of a PDF and the new
// map dialog leading into a choice of several files.
#include "tools/map_splice/map_splice_adding.h"

#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>

#include "map_splice_tools_fixture.h"
#include "shell/common/bengali_text.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

storage::PickedFile named(const std::string& name) {
    storage::PickedFile file;
    file.name = name;
    return file;
}

TEST(MapSpliceAddingRules, FilesAreTakenByTheirLastExtensionInLowerCase) {
    const struct {
        const char* name;
        bool unsupported;
        const char* mime;
    } cases[] = {
        {"Scan.PDF", false, "application/pdf"},
        {"map.TIFF", false, "image/tiff"},
        {"map.tif", false, "image/tiff"},
        {"map.gif", false, "image/jpeg"},
        {"map.bmp", false, "image/jpeg"},
        {"a.b.webp", false, "image/webp"},
        {"photo.JPEG", false, "image/jpeg"},
        {"map", true, nullptr},
        {"map.tar.gz", true, nullptr},
        {"notes.txt", true, nullptr},
        {"pdf", true, nullptr},
        {"map.", true, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUnsupportedSheetFile(named(c.name)), c.unsupported) << c.name;
        if (c.mime) {
            EXPECT_EQ(sheetMimeType(c.name), c.mime) << c.name;
        }
    }
    // A PDF stays a PDF even when the native side reports TIFF content.
    EXPECT_EQ(sheetMimeType("scan.pdf", true), "application/pdf");
    EXPECT_EQ(sheetMimeType("scan.jpg", true), "image/tiff");
}

TEST(MapSpliceAddingRules, SheetsAreToldApartByWhetherTheyAreTheReference) {
    SpliceProject project = newSpliceProject();
    project.addSheet();
    const auto reference = isSheetOfGroup(true);
    const auto others = isSheetOfGroup(false);
    const struct {
        std::size_t index;
        bool isReference;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(reference(project.maps[c.index]), c.isReference);
        EXPECT_EQ(others(project.maps[c.index]), !c.isReference);
    }
}

TEST(MapSpliceAddingRules, AnInheritedMatchingOfAnOverlaySheetIsCleared) {
    SpliceProject project = newSpliceProject();
    project.matching.baseId = 1;
    project.matching.overlayId = 2;
    project.matching.basePoints = {{1, 1}, {2, 2}};
    project.matching.overlayPoints = {{3, 3}, {4, 4}};
    project.matching.fit = FitReport{};
    EXPECT_TRUE(resetProjectMatching(project));
    EXPECT_TRUE(project.matching.basePoints.empty());
    EXPECT_TRUE(project.matching.overlayPoints.empty());
    EXPECT_FALSE(project.matching.fit);
    EXPECT_EQ(project.matching.overlayId, 2);
    // Nothing left to clear, and a matching without an overlay sheet, stay as they are.
    EXPECT_FALSE(resetProjectMatching(project));
    SpliceProject plain = newSpliceProject();
    plain.matching.basePoints = {{1, 1}};
    EXPECT_FALSE(resetProjectMatching(plain));
    EXPECT_EQ(plain.matching.basePoints.size(), 1u);
}

class MapSpliceAddingTest : public MapSpliceToolsFixture {};

TEST_F(MapSpliceAddingTest, SeveralFilesFillTheSheetThenEmptyOverlaysThenNewSheets) {
    SpliceWorkspace& s = openToolsScreen();
    // An empty overlay sheet of its own colour stands after sheet 2.
    s.updateProject([](SpliceProject& p) { p.addSheet(); });
    nextPicks = {fileNamed("a.png", 1), fileNamed("b.jpg", 2), fileNamed("c.png", 3),
                 fileNamed("d.png", 4), fileNamed("e.tif", 5)};
    auto done = s.uploadSheetFiles(1, true);
    confirmFirstScale();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(done.value());
    EXPECT_TRUE(askedSeveral);
    EXPECT_EQ(askedTypes, (std::vector<std::string>{"application/pdf", "image/*", "image/tiff"}));

    // a → the chosen sheet 1, b → empty sheet 2, c → empty sheet 3, d and e → new sheets.
    const auto& maps = s.project().maps;
    ASSERT_EQ(maps.size(), 5u);
    const char* files[] = {"a.png", "b.jpg", "c.png", "d.png", "e.tif"};
    for (std::size_t i = 0; i < maps.size(); ++i) {
        ASSERT_TRUE(maps[i].source) << i;
        EXPECT_EQ(maps[i].id, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(maps[i].source->filename, files[i]);
    }
    EXPECT_EQ(maps[3].name, "সিট " + bengaliIntegerText(4));
    EXPECT_EQ(maps[4].name, "সিট " + bengaliIntegerText(5));
    // Sheet 3 was added to two sheets of which one overlay: #10B981; then #8B5CF6, #06B6D4.
    EXPECT_EQ(maps[2].color, 0xFF10B981u);
    EXPECT_EQ(maps[3].color, 0xFF8B5CF6u);
    EXPECT_EQ(maps[4].color, 0xFF06B6D4u);
    EXPECT_EQ(maps[4].source->mime, "image/tiff");
    EXPECT_EQ(maps[4].dpi, 300);
    EXPECT_EQ(maps[4].dpiSource, RescDpiSource::defaulted);
    EXPECT_EQ(maps[3].surveyType, "auto");
    // The first loaded sheet is selected; five sheets are counted in a toast.
    EXPECT_EQ(s.project().selectedId, 1);
    EXPECT_TRUE(toastLabels().contains(QString::fromUtf8("৫টি সিট যোগ হয়েছে")));

    // The whole upload is one undo step.
    EXPECT_EQ(s.undoStack().size(), 1u);
    s.undo();
    pumpTurns();
    EXPECT_EQ(s.project().maps.size(), 3u);
    for (const auto& sheet : s.project().maps) EXPECT_FALSE(sheet.source) << sheet.id;
}

TEST_F(MapSpliceAddingTest, TwoOrMoreAddedSheetsAreCountedInAToast) {
    SpliceWorkspace& s = openToolsScreen();
    nextPicks = {fileNamed("a.png", 1), fileNamed("b.png", 2), fileNamed("c.png", 3)};
    auto done = s.uploadSheetFiles(2, true);
    confirmFirstScale();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(done.value());
    // a → the chosen sheet 2, b → new sheet 3 (the reference is never filled), c → new sheet 4.
    ASSERT_EQ(s.project().maps.size(), 4u);
    EXPECT_FALSE(s.project().maps[0].source);
    EXPECT_EQ(s.project().maps[1].source->filename, "a.png");
    EXPECT_EQ(s.project().maps[3].source->filename, "c.png");
    EXPECT_TRUE(toastLabels().contains(QString::fromUtf8("৩টি সিট যোগ হয়েছে")));
}

TEST_F(MapSpliceAddingTest, AddedSheetsAreCountedFromTwo) {
    SpliceWorkspace& s = openToolsScreen();
    // One file: its sheet shows for itself, no toast.
    nextPicks = {fileNamed("a.png", 1)};
    auto one = s.uploadSheetFiles(2, true);
    confirmFirstScale();
    ASSERT_TRUE(pumpUntil([&] { return one.isCompleted(); }));
    EXPECT_TRUE(one.value());
    pumpTurns(20);
    EXPECT_EQ(host->currentBar(), nullptr);
    // Two files: counted.
    s.updateProject([](SpliceProject& p) { p.addSheet(); });
    nextPicks = {fileNamed("b.png", 2), fileNamed("c.png", 3)};
    auto two = s.uploadSheetFiles(3, true);
    confirmFirstScale();
    ASSERT_TRUE(pumpUntil([&] { return two.isCompleted(); }));
    EXPECT_TRUE(two.value());
    EXPECT_TRUE(toastLabels().contains(QString::fromUtf8("২টি সিট যোগ হয়েছে")));
}

TEST_F(MapSpliceAddingTest, AFailingFileStopsTheRestAndKeepsWhatWasLoaded) {
    SpliceWorkspace& s = openToolsScreen();
    failingTags = {3};
    nextPicks = {fileNamed("a.png", 1), fileNamed("b.png", 2), fileNamed("bad.png", 3),
                 fileNamed("d.png", 4)};
    auto done = s.uploadSheetFiles(1, true);
    EXPECT_FALSE(dialogText("sheet-message-text").isEmpty());
    EXPECT_NE(dialogText("sheet-message-text"), QStringLiteral("(no dialog)"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(done.value());
    // No scale dialog follows, the fourth file was never opened.
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_EQ(opens.size(), 3u);
    const auto& maps = s.project().maps;
    EXPECT_EQ(maps[0].source->filename, "a.png");
    EXPECT_EQ(maps[1].source->filename, "b.png");
    // The sheet made for the failing file stays without a file; Undo goes back before the upload.
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_FALSE(maps[2].source);
    EXPECT_FALSE(s.busyMessage());
    s.undo();
    pumpTurns();
    EXPECT_EQ(s.project().maps.size(), 2u);
    EXPECT_FALSE(s.project().maps[0].source);
}

TEST_F(MapSpliceAddingTest, OneFileOfAnotherKindRefusesTheWholeChoice) {
    SpliceWorkspace& s = openToolsScreen();
    nextPicks = {fileNamed("a.png", 1), fileNamed("notes", 2)};
    auto done = s.uploadSheetFiles(1, true);
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("শুধুমাত্র PDF, ছবি (JPG/PNG/WEBP) অথবা TIFF ফাইল আপলোড করা যাবে।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(done.value());
    EXPECT_TRUE(opens.empty());
    EXPECT_TRUE(s.undoStack().empty());
    EXPECT_FALSE(s.project().maps[0].source);

    // A cancelled choice changes nothing either.
    nextPicks.clear();
    auto cancelled = s.uploadSheetFiles(1, true);
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_FALSE(cancelled.value());
    EXPECT_TRUE(s.undoStack().empty());
}

TEST_F(MapSpliceAddingTest, APdfOfSeveralPagesAsksWhichPages) {
    const struct {
        const char* answerKey;   // the dialog control pressed
        std::vector<int> pages;  // the pages of the sheets, from sheet 2 on
    } cases[] = {
        {"splice-pdf-pages-all", {1, 2, 3, 4, 5}},
        {"splice-pdf-page-3", {3}},
        {"splice-pdf-pages-cancel", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answerKey);
        SpliceWorkspace& s = openToolsScreen();
        pageCounts = {{7, 5}};
        opens.clear();
        nextPicks = {fileNamed("Atlas.PDF", 7)};
        auto done = s.uploadSheetFiles(2, true);
        EXPECT_EQ(dialogTitle(), QString::fromUtf8("PDF-এ ৫টি পাতা আছে"));
        // The busy overlay is lifted while the question is open.
        EXPECT_FALSE(s.busyMessage());
        // One button per page, no more.
        ASSERT_NE(waitForDialogControl<QPushButton>("splice-pdf-page-5"), nullptr);
        EXPECT_EQ(framework::findByKey<QPushButton>(dialogPage(), "splice-pdf-page-6"), nullptr);
        press(c.answerKey);
        confirmFirstScale();
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_TRUE(done.value());
        const auto& maps = s.project().maps;
        ASSERT_EQ(maps.size(), 1 + c.pages.size());
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            const SpliceSheetLayer& sheet = maps[i + 1];
            ASSERT_TRUE(sheet.source);
            EXPECT_EQ(sheet.source->page, c.pages[i]);
            EXPECT_EQ(sheet.name, "সিট " + bengaliIntegerText(sheet.id));
            EXPECT_EQ(sheet.dpi, 216);
            EXPECT_EQ(sheet.dpiSource, RescDpiSource::pdf);
        }
        // Every page was opened once, page 1 first.
        EXPECT_EQ(opens.front(), std::make_pair(7, 1));
        EXPECT_EQ(opens.size(), c.pages.back() == 1 ? 1u : (c.pages.size() == 1 ? 2u : 5u));
        EXPECT_EQ(s.undoStack().size(), 1u);
        closeScreen();
    }
}

TEST_F(MapSpliceAddingTest, TheSameFileAndPageIsOpenedOnce) {
    SpliceWorkspace& s = openToolsScreen();
    nextPicks = {fileNamed("a.png", 1), fileNamed("a-copy.png", 1)};
    auto done = s.uploadSheetFiles(1, true);
    confirmFirstScale();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(opens.size(), 1u);
    ASSERT_TRUE(s.project().maps[1].source);
    EXPECT_EQ(s.sourceOf(s.project().maps[0]), s.sourceOf(s.project().maps[1]));
}

TEST_F(MapSpliceAddingTest, ANewFileInAJoinedSheetTakesItsJointAway) {
    SpliceWorkspace& s = openToolsScreen();
    s.updateProject([](SpliceProject& p) {
        p.maps[1].joined = true;
        p.maps[1].locked = true;
        p.maps[1].rotation = 12;
        p.maps[1].affine = RescAffine{2, 0, 0, 2, 5, 5};
        SheetJoint joint;
        joint.sheetId = 2;
        p.joints[2] = joint;
    });
    nextPick = fileNamed("again.png", 9);
    auto done = s.uploadSheetFile(2);
    confirmFirstScale();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    const SpliceSheetLayer& sheet = s.project().maps[1];
    EXPECT_FALSE(sheet.joined);
    EXPECT_FALSE(sheet.locked);
    EXPECT_FALSE(sheet.affine);
    EXPECT_EQ(sheet.rotation, 0);
    EXPECT_FALSE(s.project().joints.contains(2));
    // A single-file choice never asks for several files.
    EXPECT_FALSE(askedSeveral);
}

TEST_F(MapSpliceAddingTest, TheNewMapDialogLeadsIntoAChoiceOfSeveralFiles) {
    SpliceWorkspace& s = openToolsScreen();
    nextPicks = {fileNamed("north.png", 1), fileNamed("south.png", 2)};
    auto done = s.addSheets();
    auto* naming = waitForDialogControl<QComboBox>("splice-new-map-naming");
    ASSERT_NE(naming, nullptr);
    naming->setCurrentIndex(1);
    auto* name = waitForDialogControl<QLineEdit>("splice-new-map-name");
    name->setText(QStringLiteral("  North  "));
    press("splice-new-map-create");
    confirmFirstScale();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(askedSeveral);
    const auto& maps = s.project().maps;
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[2].name, "North");
    EXPECT_EQ(maps[2].color, 0xFF10B981u);
    EXPECT_EQ(maps[2].source->filename, "north.png");
    // The second file fills the empty sheet 2 before a sheet is made.
    EXPECT_EQ(maps[1].source->filename, "south.png");
    // The dialog's sheet and the upload are two undo steps.
    EXPECT_EQ(s.undoStack().size(), 2u);
}

// The guide's step for the first side sheet asks for several files at once, as the new map
// dialog does: each further file becomes a sheet of its own.
TEST_F(MapSpliceAddingTest, TheGuidesAddSheetStepTakesSeveralFilesIntoTheEmptySideSheet) {
    SpliceWorkspace& s = openToolsScreen();
    load(1, "reference.png", 1);
    auto* step = framework::findByKey<QPushButton>(screen, "splice-step-action");
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->text(), QString::fromUtf8("সিট যোগ"));
    nextPicks = {fileNamed("east.png", 2), fileNamed("west.png", 3)};
    QTest::mouseClick(step, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] {
        return s.project().maps.size() == 3u && s.project().maps[2].source.has_value();
    }));
    EXPECT_TRUE(askedSeveral);
    const auto& maps = s.project().maps;
    ASSERT_TRUE(maps[1].source);
    EXPECT_EQ(maps[1].source->filename, "east.png");
    EXPECT_EQ(maps[2].source->filename, "west.png");
    EXPECT_EQ(maps[0].source->filename, "reference.png");
}

}  // namespace
}  // namespace quillmark::sheets
