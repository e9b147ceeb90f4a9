// The outputs and projects on the tool's screen (offscreen window): the start page's project
// cards, the editor's Print/Save step and menu entries, and a file leaving through the real
// sheet.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>

#include "framework/navigator.h"
#include "outputs_test_support.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/hand_sketch/editor/hand_sketch_screen.h"

using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using namespace hsout;

namespace {

// A HandSketchScreen in a 480 x 900 window, with its store in a temporary home. The home is
// declared first and so is destroyed last, after everything that may still use its folder.
struct OutputsScreenPage {
    quillmark::testing::TemporaryHome home;
    std::unique_ptr<KitWindow> window;
    // Not owned here: it comes from the screen and must not be used once the window is gone.
    HandSketchState* state = nullptr;
    std::vector<std::string> saved;

    OutputsScreenPage() {
        window = std::make_unique<KitWindow>(QSize(480, 900));
        auto* screen = window->place(
            new HandSketchScreen(
                nullptr, quillmark::HandSketchStore(quillmark::fixedFolder(home.path() + "/app"))),
            true);
        state = screen->sketchState();
        // Replaces the real save step: only the name is kept, and the finished future lets the
        // editor go on at once without a file dialog.
        state->setSaveFile([this](std::vector<std::uint8_t>, std::string name, std::string) {
            saved.push_back(name);
            return framework::readyFuture();
        });
        pumpTurns();
    }
    ~OutputsScreenPage() {
        // The window goes first, and the turns after it run the work its end leaves queued, while
        // the home and the saved list that the hook writes to still exist.
        window.reset();
        pumpTurns();
    }
    // Gives null when no widget has the key, so tests can poll it until a sheet has been built.
    template <class W = QWidget>
    W* find(const char* key) const {
        return framework::findByKey<W>(window->window.get(), QString::fromUtf8(key));
    }
    SketchEditor& editor() { return state->editor(); }
};

}  // namespace

TEST(HandSketchOutputsScreen, StartPageOpensTheProjectList) {
    OutputsScreenPage page;
    ASSERT_NE(page.find("hs-start-projects"), nullptr);
    ASSERT_NE(page.find("hs-start-open"), nullptr);
    tap(page.find("hs-start-projects"));
    // The temporary home holds no projects, so the list shows its empty state. The sheet takes
    // some event loop turns to appear, hence the polling.
    ASSERT_TRUE(pumpUntil([&] { return page.find("hs-projects-empty") != nullptr; }));
    EXPECT_TRUE(page.editor().sheetOpen);
    EXPECT_NE(page.find("hs-projects-name"), nullptr);
}

TEST(HandSketchOutputsScreen, PrintSaveStepSavesTheChosenFileUnderTheTypedName) {
    OutputsScreenPage page;
    SketchDocument doc;
    doc.plots.push_back(measuredTriangle());
    page.editor().openDocument(std::move(doc));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().page == "editor"; }));
    pumpTurns();
    // Menu entries are actions and not widgets of the window, so they are looked up by object name
    // in the menu itself.
    for (const char* key : {"hs-header-projects", "hs-header-export"})
        EXPECT_NE(page.state->headerMenu()->findChild<QAction*>(key), nullptr) << key;
    tap(page.find("hs-step-export"));
    ASSERT_TRUE(pumpUntil([&] { return page.find("hs-export-name") != nullptr; }));
    // The name must be typed before an output is tapped, because that tap closes the sheet and
    // takes the name as it then stands.
    page.find<QLineEdit>("hs-export-name")->setText("খসড়া");
    tap(page.find("hs-export-dxf"));
    ASSERT_TRUE(pumpUntil([&] { return !page.saved.empty(); }));
    // One typed name serves twice: with the extension added it names the file, and without it
    // becomes the project's title.
    EXPECT_EQ(page.saved[0], "খসড়া.dxf");
    EXPECT_EQ(page.editor().document.project.title, "খসড়া");
    EXPECT_FALSE(page.editor().sheetOpen);
}

TEST(HandSketchOutputsScreen, TheNoteFieldKeepsItsLabelAboveTwoLinesOfText) {
    OutputsScreenPage page;
    SketchDocument doc;
    doc.plots.push_back(measuredTriangle());
    doc.report.note = "সীমানা খুঁটি পুনরায় যাচাই";
    page.editor().openDocument(std::move(doc));
    ASSERT_TRUE(pumpUntil([&] { return page.editor().page == "editor"; }));
    pumpTurns();
    tap(page.find("hs-step-export"));
    // A filled note opens the details; its field shows the label "নোট" over the text, as the
    // other report fields show theirs, not only as a hint that typing hides.
    ASSERT_TRUE(pumpUntil([&] { return page.find("hs-report-note") != nullptr; }));
    // Extra turns let the layout settle, since the checks below read real positions and heights.
    pumpTurns(4);
    auto* note = page.find<QPlainTextEdit>("hs-report-note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->toPlainText(), QString::fromUtf8("সীমানা খুঁটি পুনরায় যাচাই"));
    auto* box = page.find("hs-report-note-box");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isAncestorOf(note));
    const QLabel* label = nullptr;
    for (const QLabel* l : box->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8("নোট") && l->isVisible()) label = l;
    ASSERT_NE(label, nullptr);
    // Each geometry is relative to the widget's own parent, so this compares the two as siblings
    // inside the box.
    EXPECT_LE(label->geometry().bottom(), note->geometry().top());
    // Room for two lines of the note.
    EXPECT_GE(note->viewport()->height(), 2 * note->fontMetrics().lineSpacing());
    // Saves a picture of the window only when QM_SHOT_DIR is set; the result of the test does not
    // depend on it.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        box->window()->grab().save(dir + "/hand-sketch-report-note.png");
}
