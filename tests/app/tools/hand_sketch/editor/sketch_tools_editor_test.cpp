// The editor's tool commands without a screen: the new plot step, the object menu (titles,
// entries, the line and side length editors, deletion with one undo entry), the value sheet's
// formats, the marking sheet, the mark sheet's live edit, the plot name sheet, auto dimensions
// and the point menu. Sheets are built into a plain widget and driven by their control keys.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "framework/keys.h"
#include "shell/kits/kit_controls.h"
#include "shell/seams/app_folders.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/editor/sketch_auto_dimensions.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_hatch_sheet.h"
#include "tools/hand_sketch/editor/sketch_marks_sheet.h"
#include "tools/hand_sketch/editor/sketch_tool_bar.h"

using quillmark::fixedFolder;
using quillmark::HandSketchStore;
namespace framework = quillmark::framework;
using namespace quillmark::sketch;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

using quillmark::sketch_testing::at;
using quillmark::sketch_testing::squarePlot;
using quillmark::sketch_testing::u;

// Corners given in order; a square drawn clockwise on screen (y down) unless reversed.
SketchPlot plotOf(std::vector<Vec2> corners, std::string name = "P") {
    std::vector<SketchVertex> points;
    // The order given here decides the side numbers and the winding of the plot, so it is kept as
    // it is.
    for (const auto& c : corners) points.push_back(SketchVertex::make(c.x, c.y));
    return SketchPlot::make(std::move(name), std::move(points));
}

// Makes a dimension point tied to a plot corner. The tie goes by the ids of plot and corner, not
// by their indexes, so it survives insertions and removals in either list; the coordinates are
// those of the corner at the time of the call.
SketchPoint cornerOf(const SketchPlot& plot, int corner) {
    SketchPoint p = at(plot.points[corner].x, plot.points[corner].y);
    p.ref = SketchVertexRef{"plot", plot.id, plot.points[corner].id};
    return p;
}

// One sheet shown by the editor: its title, its body (rebuilt on request) and its answer.
struct OpenSheet {
    std::string title;
    // Kept for as long as the sheet exists, because a rebuild calls it again to make a new body.
    SketchEditorHost::SheetBuilder builder;
    // Handed to the builder as the parent widget. It is never shown by itself, so the sheets need
    // no window.
    std::unique_ptr<QWidget> holder = std::make_unique<QWidget>();
    // The body built last. It changes with each rebuild, so a widget found before a rebuild must
    // be looked up again afterwards.
    QWidget* body = nullptr;
    // Completed with the sheet's result, or with an empty value when the sheet is closed without
    // one.
    framework::Promise<std::any> answer;
    bool closed = false;
};

// Plays the part of the screen for an editor without a window. The host callbacks record messages,
// commands and questions, and a requested sheet is built at once into a plain widget. A test then
// starts a command, works the sheet through press() or its fields, and waits for the command's
// future with finished().
struct Fixture {
    quillmark::testing::TemporaryHome home;
    std::vector<std::pair<std::string, bool>> toasts;
    std::vector<std::string> commands;
    std::vector<std::pair<std::string, std::string>> confirms;  // message, yes label
    // Given as the reply to each question at once, so a test has to set it before it starts the
    // command.
    bool confirmAnswer = true;
    // Sheets stay in the list after closing. Its length therefore counts the sheets opened so far,
    // and the last one is the one the helpers work on.
    std::vector<std::shared_ptr<OpenSheet>> sheets;
    std::unique_ptr<SketchEditor> editor;

    Fixture() {
        // Qt needs its application object before the first widget is made, and a Fixture may be
        // the first thing a test creates.
        quillmark::testing::ensureApp();
        SketchEditorHost host;
        host.mounted = [] { return true; };
        host.toast = [this](const std::string& m, bool e) { toasts.emplace_back(m, e); };
        host.command = [this](const std::string& c) { commands.push_back(c); };
        host.confirm = [this](const std::string& message, const std::string& yes) {
            confirms.emplace_back(message, yes);
            return framework::readyFuture(confirmAnswer);
        };
        host.sheet = [this](const std::string& title, SketchEditorHost::SheetBuilder builder) {
            auto sheet = std::make_shared<OpenSheet>();
            sheet->title = title;
            sheet->builder = std::move(builder);
            // Listed before it is built, so that sheet() already means this one if the builder
            // causes a look-up.
            sheets.push_back(sheet);
            build(sheet);
            return sheet->answer.future();
        };
        editor = std::make_unique<SketchEditor>(HandSketchStore(fixedFolder(home.path() + "/app")),
                                                std::move(host));
        // Puts the editor straight on its editor page, since no screen is there to lead it from
        // the start page.
        editor->page = "editor";
    }
    // The editor goes first and the queue is emptied after it, while the lists that the host
    // callbacks write to are still alive.
    ~Fixture() {
        editor.reset();
        pumpTurns();
    }
    // Serves both the first showing and later rebuilds. The builder receives the parent widget, a
    // callback that builds the sheet again and a callback that closes it with a value.
    void build(const std::shared_ptr<OpenSheet>& sheet) {
        if (sheet->body) {
            // Rebuilds come from the old body's own controls: it goes once they are done.
            sheet->body->hide();
            sheet->body->deleteLater();
        }
        // The callbacks end up in widgets that the sheet itself owns. A shared pointer in them
        // would close a circle and keep the sheet alive for good; with a weak one, a late call
        // simply does nothing.
        std::weak_ptr<OpenSheet> weak = sheet;
        sheet->body = sheet->builder(
            sheet->holder.get(),
            [this, weak] {
                if (auto s = weak.lock()) build(s);
            },
            [weak](std::any value) {
                if (auto s = weak.lock()) {
                    // The flag is set before the answer goes out, so whatever runs on completion
                    // already sees the sheet as closed.
                    s->closed = true;
                    s->answer.complete(std::move(value));
                }
            });
    }
    // Needs at least one opened sheet; back() on an empty list is undefined.
    OpenSheet& sheet() { return *sheets.back(); }
    template <class W = QWidget>
    W* find(const QString& key) {
        // Looks only into the current body. The previous one may still await deletion and holds
        // controls with the same keys.
        return sheets.empty() || !sheet().body ? nullptr
                                               : framework::findByKey<W>(sheet().body, key);
    }
    // Clicks and then pumps, so that a rebuild or a continuation caused by the click is done on
    // return. The failed assertion for a missing key leaves this helper only; the test itself goes
    // on.
    void press(const QString& key) {
        auto* button = find<QPushButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        pumpTurns();
    }
    // Closes the open sheet without an answer (its close button).
    void dismiss() {
        sheet().closed = true;
        sheet().answer.complete(std::any());
        pumpTurns();
    }
    template <class T>
    bool finished(const framework::Future<T>& future) {
        // Gives false when the future is still open at the end of the wait, which is why callers
        // assert on it.
        return pumpUntil([&] { return future.isCompleted(); });
    }
    // Collects the texts of the menu entries in the order of the child widgets, so comparing the
    // list checks the order as well as the set.
    std::vector<std::string> menuLabels() {
        std::vector<std::string> labels;
        for (auto* b : sheet().body->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QStringLiteral("hs-menu-")))
                labels.push_back(b->text().toStdString());
        return labels;
    }
    std::string lastToast() const { return toasts.empty() ? std::string() : toasts.back().first; }
};

}  // namespace

// ---- new plot ----

TEST(SketchNewPlot, AsksOnlyForAnUnfinishedPlotAndAddsAnUndoEntryOnlyForDraftWork) {
    struct Case {
        const char* name;
        int draftCorners;
        bool pending;
        bool answer;
        bool asked;
        std::size_t undoEntries;
        bool started;
    };
    // A lone pending point is dropped without a question but still costs an undo entry, and two
    // draft corners bring the question. The last row has both, to show that after a no neither is
    // touched.
    const Case cases[] = {
        {"nothing drawn", 0, false, true, false, 0, true},
        {"pending first point", 0, true, true, false, 1, true},
        {"draft answered yes", 2, false, true, true, 1, true},
        {"draft answered no", 2, true, false, true, 0, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.confirmAnswer = c.answer;
        // Differs from the plot tool, so both a switch and a refusal can be seen in the tool
        // afterwards.
        f.editor->document.tool = "line";
        for (int i = 0; i < c.draftCorners; ++i) f.editor->document.draft.push_back(at(i * 10, 0));
        if (c.pending) f.editor->document.pending = at(5, 5);
        f.editor->selection = EditorSelection{"plot", 0, -1};
        // The future must complete in the refused case too; otherwise a caller waiting for the
        // step would hang.
        ASSERT_TRUE(f.finished(f.editor->startNewPlot())) << c.name;
        EXPECT_EQ(f.confirms.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            EXPECT_EQ(f.confirms[0].first, "অসম্পূর্ণ প্লটটি বাতিল করে নতুন প্লট শুরু করবেন?");
        }
        EXPECT_EQ(f.editor->undoStack.size(), c.undoEntries) << c.name;
        if (c.started) {
            EXPECT_EQ(f.editor->document.tool, "plot") << c.name;
            EXPECT_TRUE(f.editor->document.draft.empty()) << c.name;
            EXPECT_FALSE(f.editor->document.pending.has_value()) << c.name;
            EXPECT_FALSE(f.editor->selection.has_value()) << c.name;
            EXPECT_EQ(f.lastToast(), "নতুন প্লট: প্রথম পয়েন্ট দিন") << c.name;
        } else {
            EXPECT_EQ(f.editor->document.tool, "line") << c.name;
            EXPECT_EQ(f.editor->document.draft.size(), 2u) << c.name;
            EXPECT_TRUE(f.editor->document.pending.has_value()) << c.name;
            EXPECT_TRUE(f.toasts.empty()) << c.name;
        }
    }
}

TEST(SketchNewPlot, UndoBringsTheDroppedDraftBack) {
    Fixture f;
    for (int i = 0; i < 3; ++i) f.editor->document.draft.push_back(at(i * 10, i));
    // The draft is not empty, so the question is asked, and the fixture answers yes by default.
    ASSERT_TRUE(f.finished(f.editor->startNewPlot()));
    EXPECT_TRUE(f.editor->document.draft.empty());
    f.editor->undo();
    EXPECT_EQ(f.editor->document.draft.size(), 3u);
}

// ---- object menu ----

TEST(SketchObjectMenu, TitleAndEntriesFollowTheKindAndTheLock) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10));
    // The lock shows in the title while the delete entry stays on the menu: the refusal comes when
    // an entry is carried out, not when the menu is made.
    doc.plots[0].locked = true;
    doc.lines.push_back(
        SketchLine::make("L", {SketchVertex::make(0, 0), SketchVertex::make(5, 5)}));
    doc.marks.push_back(SketchMark::make("tree", 20, 1, 1));
    struct Case {
        const char* kind;
        const char* title;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"plot",
         "প্লট · Locked",
         {"রং / Style", "প্লটের নাম", "Move / Rotate / Copy", "পয়েন্ট এডিট", "প্লট দুই ভাগ",
          "বাহু Hide/Delete", "Auto Dimension", "হ্যাচ", "মাপ অনুযায়ী আঁকুন", "কোণার নাম", "মুছুন"}},
        {"line", "লাইন", {"রং / Style", "লেখা / মাপ এডিট", "Move / Rotate / Copy", "মুছুন"}},
        {"mark", "চিহ্ন", {"রং / Style", "লেখা / মাপ এডিট", "Move / Rotate / Copy", "মুছুন"}},
    };
    for (const auto& c : cases) {
        // The future stays open as long as the menu does, so it is kept and waited for after the
        // dismissal.
        auto shown = f.editor->openObjectMenu({c.kind, 0, -1});
        ASSERT_FALSE(f.sheets.empty());
        EXPECT_EQ(f.sheet().title, c.title);
        EXPECT_EQ(f.menuLabels(), c.labels) << c.kind;
        // The object is highlighted while the menu is open and stays selected after it.
        EXPECT_EQ(f.editor->selection, (EditorSelection{c.kind, 0, -1}));
        f.dismiss();
        ASSERT_TRUE(f.finished(shown));
        EXPECT_EQ(f.editor->selection, (EditorSelection{c.kind, 0, -1}));
    }
    // An index outside the list selects but shows no menu.
    const std::size_t before = f.sheets.size();
    ASSERT_TRUE(f.finished(f.editor->openObjectMenu({"mark", 4, -1})));
    EXPECT_EQ(f.sheets.size(), before);
    // These two kinds are not opened above, so their names are checked directly.
    EXPECT_EQ(sketchObjectKindName("dim"), "কর্ণ / Dimension");
    EXPECT_EQ(sketchObjectKindName("text"), "লেখা");
}

TEST(SketchObjectMenu, DeletingAPlotKeepsItsDimensionsAsFreePointsInOneUndoEntry) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10, "A"));
    doc.plots.push_back(squarePlot(30, 0, 10, "B"));
    // Moved to 12 before the dimension is made, so the place found after the deletion can be told
    // from the square's regular corner at 10.
    doc.plots[0].points[1].x = 12;  // the dimension follows the moved corner
    doc.dims.push_back(SketchDimension::make(
        "dimension", {cornerOf(doc.plots[0], 0), cornerOf(doc.plots[0], 1)}, "10'"));
    doc.dims.push_back(SketchDimension::make(
        "dimension", {cornerOf(doc.plots[1], 0), cornerOf(doc.plots[1], 1)}, "8'"));
    auto shown = f.editor->openObjectMenu({"plot", 0, -1});
    // The menu's answer leads on to the question, which the fixture confirms at once, so one press
    // carries the whole deletion through.
    f.press(u("hs-menu-মুছুন"));
    ASSERT_TRUE(f.finished(shown));
    ASSERT_EQ(f.confirms.size(), 1u);
    EXPECT_EQ(f.confirms[0],
              std::make_pair(std::string("নির্বাচিত বস্তুটি মুছবেন?"), std::string("মুছুন")));
    ASSERT_EQ(doc.plots.size(), 1u);
    // The second plot has moved up to index 0. Its dimension is tied by id, so the shift does not
    // disturb it.
    EXPECT_EQ(doc.plots[0].name, "B");
    ASSERT_EQ(doc.dims.size(), 2u);
    EXPECT_FALSE(doc.dims[0].points[0].ref.has_value());
    EXPECT_FALSE(doc.dims[0].points[1].ref.has_value());
    // With the tie gone, the point has to stand on its own coordinates, and these must hold the
    // corner's last place, 12.
    EXPECT_EQ(doc.resolvePoint(doc.dims[0].points[1]).x, 12);
    EXPECT_TRUE(doc.dims[1].points[0].ref.has_value());  // another plot's dimension stays anchored
    EXPECT_FALSE(f.editor->selection.has_value());
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
    // One step back has to return the plot and the ties of its dimensions together, because both
    // were changed under the same entry.
    f.editor->undo();
    ASSERT_EQ(doc.plots.size(), 2u);
    EXPECT_TRUE(doc.dims[0].points[0].ref.has_value());
}

TEST(SketchObjectMenu, DeletionIsRefusedForALockedObjectAndStopsOnNo) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.marks.push_back(SketchMark::make("tree", 20, 1, 1));
    doc.marks[0].locked = true;
    // The menu's answer is passed in directly, which tests the carrying out without a sheet.
    ASSERT_TRUE(f.finished(f.editor->runObjectMenuAnswer({"mark", 0, -1}, "delete")));
    EXPECT_EQ(doc.marks.size(), 1u);
    // The lock is checked before the question, so the user is not asked about something that would
    // be refused anyway.
    EXPECT_TRUE(f.confirms.empty());
    ASSERT_EQ(f.toasts.size(), 1u);
    EXPECT_EQ(f.toasts[0], std::make_pair(std::string("Layer locked—আগে unlock করুন"), false));

    // Now unlocked, so the attempt gets as far as the question, and the no is what stops it.
    // Asking must not leave an undo entry behind.
    doc.marks[0].locked = false;
    f.confirmAnswer = false;
    ASSERT_TRUE(f.finished(f.editor->runObjectMenuAnswer({"mark", 0, -1}, "delete")));
    EXPECT_EQ(doc.marks.size(), 1u);
    EXPECT_TRUE(f.editor->undoStack.empty());
}

TEST(SketchObjectMenu, LineEditTakesTheFormattedTextAndClosingChangesNothing) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.lines.push_back(
        SketchLine::make("L", {SketchVertex::make(0, 0), SketchVertex::make(5, 5)}));
    doc.lines[0].text = "12 links";
    // The sheet picks its format from the text already stored: the word at the end of "12 links"
    // selects the link chip.
    auto run = f.editor->runObjectMenuAnswer({"line", 0, -1}, "edit");
    EXPECT_EQ(f.sheet().title, "মাপ / লেখা পরিবর্তন");
    EXPECT_TRUE(f.find<QPushButton>(u("hs-format-link"))->isChecked());
    f.dismiss();
    ASSERT_TRUE(f.finished(run));
    EXPECT_EQ(doc.lines[0].text, "12 links");
    EXPECT_TRUE(f.editor->undoStack.empty());

    run = f.editor->runObjectMenuAnswer({"line", 0, -1}, "edit");
    // The format is changed before the text is set, so the value typed next is read as metres.
    f.press(u("hs-format-meter"));
    f.find<QLineEdit>(u("hs-ask-field"))->setText(u("৩০"));
    f.press(u("hs-ask-save"));
    ASSERT_TRUE(f.finished(run));
    // The unit word is added after the typed number, and the Bengali digits stay as they were
    // typed.
    EXPECT_EQ(doc.lines[0].text, "৩০ মিটার");
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
}

TEST(SketchObjectMenu, ASideGoesStraightToItsLengthAndAnEmptyAnswerRemovesIt) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10));
    doc.plots[0].labels[2] = "৪৫′";
    // The last number is the side, here 2. A side has no menu of its own: the first sheet to open
    // is already the one for its length.
    auto run = f.editor->openObjectMenu({"side", 0, 2});
    ASSERT_EQ(f.sheets.size(), 1u);
    EXPECT_EQ(f.sheet().title, "বাহুর মাপ");
    EXPECT_TRUE(f.find<QPushButton>(u("hs-format-feet"))->isChecked());
    auto* field = f.find<QLineEdit>(u("hs-ask-field"));
    EXPECT_EQ(field->text(), u("৪৫′"));
    EXPECT_EQ(field->maxLength(), 160);
    // In the feet format two numbers parted by a blank are read as feet and inches, so "45 6"
    // becomes 45′-6″.
    field->setText(u("45 6"));
    emit field->returnPressed();  // Enter saves
    pumpTurns();
    ASSERT_TRUE(f.finished(run));
    EXPECT_EQ(doc.plots[0].labels.at(2), "45′-6″");

    run = f.editor->openObjectMenu({"side", 0, 2});
    // Blanks alone count as empty. The entry for the side is then erased and not stored as an
    // empty text, which the count below shows.
    f.find<QLineEdit>(u("hs-ask-field"))->setText(u("  "));
    f.press(u("hs-ask-save"));
    ASSERT_TRUE(f.finished(run));
    EXPECT_EQ(doc.plots[0].labels.count(2), 0u);
    // One entry for the changed length and one for its removal.
    EXPECT_EQ(f.editor->undoStack.size(), 2u);
}

TEST(SketchValueSheet, ChipsShowTheFormatAndItsHint) {
    Fixture f;
    // A bare "45" carries no sign of its format, so the document's unit decides which chip is
    // chosen.
    f.editor->document.unit = "meter";
    auto asked = f.editor->askValue("T", "45");
    EXPECT_TRUE(f.find<QPushButton>(u("hs-format-meter"))->isChecked());
    EXPECT_EQ(f.find<QLabel>(u("hs-format-hint"))->text(), u("শুধু মান লিখুন—“মিটার” যুক্ত হবে"));
    // Changing the chip builds the body again, so the chips, the field and the hint are looked up
    // anew afterwards.
    f.press(u("hs-format-custom"));
    EXPECT_TRUE(f.find<QPushButton>(u("hs-format-custom"))->isChecked());
    EXPECT_FALSE(f.find<QPushButton>(u("hs-format-meter"))->isChecked());
    EXPECT_EQ(f.find<QLineEdit>(u("hs-ask-field"))->text(), u("45"));  // kept over the rebuild
    EXPECT_EQ(f.find<QLineEdit>(u("hs-ask-field"))->placeholderText(), u("মাপ / লেখা"));
    f.press(u("hs-ask-save"));
    ASSERT_TRUE(f.finished(asked));
    // The custom format adds no unit, so the text comes back as it went in.
    EXPECT_EQ(asked.value(), std::optional<std::string>("45"));
}

// ---- marks and plot names ----

TEST(SketchMarksPanel, ChoosingAKindArmsTheMarkTool) {
    Fixture f;
    auto shown = f.editor->openMarksPanel();
    EXPECT_EQ(f.sheet().title, "মার্কিং");
    // Goes through the names the editor itself uses, so a kind added there must also get its tile.
    // The key is made from pointer and length and does not rely on a terminating zero.
    for (const auto& [kind, name] : sketchMarkNames())
        EXPECT_NE(f.find(u("hs-mark-") + QString::fromUtf8(kind.data(), kind.size())), nullptr);
    // The tile arms the tool and ends the panel in one press; the mark itself is placed by a later
    // tap on the canvas, which the message asks for.
    f.press(u("hs-mark-tubewell"));
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(f.editor->markKind, "tubewell");
    EXPECT_EQ(f.editor->document.tool, "mark");
    EXPECT_EQ(f.lastToast(), "যেখানে নলকূপ বসাবেন সেখানে ট্যাপ করুন");
}

TEST(SketchMarksPanel, CornerNamingAppliesToTheTargetPlotOnly) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10, "A"));
    doc.plots.push_back(squarePlot(30, 0, 10, "B"));
    // Two visible plots and nothing selected: no target.
    auto shown = f.editor->openMarksPanel();
    EXPECT_EQ(f.find(u("hs-corner-number")), nullptr);
    EXPECT_EQ(f.find(u("hs-marks-name")), nullptr);
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    // One of them hidden: the other one is the target.
    doc.plots[0].visible = false;
    shown = f.editor->openMarksPanel();
    // Applied at once while the panel stays open, so the style can be read from the plot without
    // any accept button.
    f.press(u("hs-corner-letter"));
    EXPECT_EQ(doc.plots[1].cornerStyle, "letter");
    EXPECT_EQ(doc.plots[0].cornerStyle, "none");
    EXPECT_TRUE(f.find<QPushButton>(u("hs-corner-letter"))->isChecked());  // rebuilt, still open
    EXPECT_FALSE(f.sheet().closed);
    // The scale bar switch is its own undo step.
    f.press(u("hs-marks-scalebar"));
    EXPECT_FALSE(doc.showScaleBar);
    // The corner style and the scale bar make one entry each, so the user can take them back
    // separately.
    EXPECT_EQ(f.editor->undoStack.size(), 2u);
    f.press(u("hs-marks-name"));
    ASSERT_TRUE(f.sheets.size() >= 2u);
    // The name sheet is now the last in the list, so dismiss() below closes that one and not the
    // marking panel.
    EXPECT_EQ(f.sheet().title, "প্লটের নাম");
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
}

TEST(SketchMarkSheet, SlidersShowTheOnScreenSizeAndTheRotationModulo360) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.zoom = 2;
    doc.marks.push_back(SketchMark::make("khuti", 20, 5, 5));
    // More than a full turn on purpose: the sheet shows 370 as 10, and the undo at the end must
    // bring back 370 and not the shown value.
    doc.marks[0].rotation = 370;
    auto edit = f.editor->editMark(0);
    EXPECT_EQ(f.sheet().title, "সীমানা খুঁটি");
    auto* size = f.find(u("hs-mark-size"));
    auto* rotation = f.find(u("hs-mark-rotation"));
    ASSERT_TRUE(size && rotation);
    // The second label in the row holds the value. At zoom 2 a stored size of 20 is 40 on the
    // screen.
    EXPECT_EQ(size->findChildren<QLabel*>()[1]->text(), u("৪০"));
    EXPECT_EQ(rotation->findChildren<QLabel*>()[1]->text(), u("১০°"));
    EXPECT_EQ(rotation->findChild<QSlider*>()->value(), 10);
    // The slider's position 0 stands for 12 on the screen, so 48 means 60, and dividing by the
    // zoom of 2 stores 30.
    size->findChild<QSlider*>()->setValue(60 - 12);
    EXPECT_DOUBLE_EQ(doc.marks[0].size, 30);
    EXPECT_EQ(size->findChildren<QLabel*>()[1]->text(), u("৬০"));
    rotation->findChild<QSlider*>()->setValue(45);
    EXPECT_EQ(doc.marks[0].rotation, 45);
    // The label is stored without the blanks around it, and like the sliders it reaches the mark
    // while the sheet is open.
    f.find<QLineEdit>(u("hs-mark-label"))->setText(u("  খুঁটি ১ "));
    EXPECT_EQ(doc.marks[0].label, "খুঁটি ১");
    f.press(u("hs-mark-ok"));
    ASSERT_TRUE(f.finished(edit));
    // Size, rotation and label were all changed live, yet accepting the sheet adds one entry for
    // them together.
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    f.editor->undo();
    EXPECT_EQ(doc.marks[0].size, 20);
    EXPECT_EQ(doc.marks[0].rotation, 370);
    EXPECT_EQ(doc.marks[0].label, "");
    // A negative angle is brought up into the range of one turn: -30 and 360 make 330.
    EXPECT_EQ(markShownRotation(-30), 330);
    EXPECT_DOUBLE_EQ(markSizeFromScreen(60, 2), 30);
}

TEST(SketchMarkSheet, ClosingWithoutApplyPutsTheMarkBackExactly) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.marks.push_back(SketchMark::make("tree", 20, 5, 5));
    doc.marks[0].label = "আম";
    doc.marks[0].locked = true;  // no lock check of its own
    // A full copy, so the comparison at the end covers each field the mark's equality looks at and
    // not just those changed here.
    const SketchMark before = doc.marks[0];
    auto edit = f.editor->editMark(0);
    f.find<QLineEdit>(u("hs-mark-label"))->setText(u("জাম"));
    f.press(u("hs-color-রং-#dc2626"));
    f.find(u("hs-mark-size"))->findChild<QSlider*>()->setValue(80);
    f.find(u("hs-mark-rotation"))->findChild<QSlider*>()->setValue(90);
    // Shows that the edits did reach the mark, without which the restoring below would prove
    // nothing.
    EXPECT_NE(doc.marks[0], before);
    f.dismiss();
    ASSERT_TRUE(f.finished(edit));
    EXPECT_EQ(doc.marks[0], before);
    EXPECT_TRUE(f.editor->undoStack.empty());
}

TEST(SketchPlotNameSheet, SavesNameDagAndShowsTheName) {
    struct Case {
        const char* name;
        const char* dag;
        const char* storedName;
        const char* storedDag;
    };
    const Case cases[] = {
        {" উত্তর ভিটা ", " ১২৩ ", "উত্তর ভিটা", "১২৩"},
        {"   ", "৪৫", "P", "৪৫"},  // an empty name keeps the old one
        {"Q", "", "Q", ""},        // an empty dag clears it
    };
    for (const auto& c : cases) {
        Fixture f;
        auto& doc = f.editor->document;
        doc.plots.push_back(squarePlot(0, 0, 10, "P"));
        doc.plots[0].dag = "৯";
        // Starts as false although the switch is expected to be on: opening the sheet proposes to
        // show the name, and saving stores that.
        doc.plots[0].showName = false;
        auto edit = f.editor->editPlotName(0);
        EXPECT_EQ(f.find<QLineEdit>(u("hs-plot-name"))->maxLength(), 60);
        EXPECT_EQ(f.find<QLineEdit>(u("hs-plot-dag"))->maxLength(), 30);
        EXPECT_TRUE(
            f.find(u("hs-plot-show-name"))->findChild<quillmark::kit::ToggleSwitch*>()->isOn());
        f.find<QLineEdit>(u("hs-plot-name"))->setText(u(c.name));
        f.find<QLineEdit>(u("hs-plot-dag"))->setText(u(c.dag));
        f.press(u("hs-plot-name-ok"));
        ASSERT_TRUE(f.finished(edit));
        // Names and numbers are trimmed before they are stored. They differ when nothing is left:
        // the old name stays, since a plot keeps a name, while the number is cleared.
        EXPECT_EQ(doc.plots[0].name, c.storedName) << c.name;
        EXPECT_EQ(doc.plots[0].dag, c.storedDag) << c.name;
        EXPECT_TRUE(doc.plots[0].showName);
        EXPECT_EQ(f.editor->undoStack.size(), 1u);
    }
}

TEST(SketchPlotNameSheet, LockedPlotIsRefusedAndClosingChangesNothing) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10, "P"));
    doc.plots[0].locked = true;
    // The future completes at once although no sheet opens, so a caller does not wait for an
    // answer that cannot come.
    ASSERT_TRUE(f.finished(f.editor->editPlotName(0)));
    EXPECT_TRUE(f.sheets.empty());
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    doc.plots[0].locked = false;
    auto edit = f.editor->editPlotName(0);
    f.find<QLineEdit>(u("hs-plot-name"))->setText(u("X"));
    // The switch was on when the sheet opened, so this turns it off and builds the body again. The
    // typed name has to be carried over into the new field.
    f.press(u("hs-plot-show-name"));
    EXPECT_FALSE(
        f.find(u("hs-plot-show-name"))->findChild<quillmark::kit::ToggleSwitch*>()->isOn());
    EXPECT_EQ(f.find<QLineEdit>(u("hs-plot-name"))->text(), u("X"));  // kept over the rebuild
    f.dismiss();
    ASSERT_TRUE(f.finished(edit));
    // Unlike the mark sheet, whose edits are live, the typed name waits for the accept button, so
    // closing has nothing to undo.
    EXPECT_EQ(doc.plots[0].name, "P");
    EXPECT_TRUE(f.editor->undoStack.empty());
}

// ---- auto dimensions ----

namespace {

// Where a dimension's line passes the middle of its side: the middle moved by the offset along
// the normal (-dy, dx).
Vec2 dimensionLineMiddle(const SketchDocument& doc, const SketchDimension& dim) {
    // For the side (0, 0) to (40, 0) with offset 5, dx is 40, dy is 0 and the length 40, so the
    // middle (20, 0) moves to (20, 5), down the screen. The two ends must differ, because the
    // length is a divisor.
    const Vec2 a = doc.resolvePoint(dim.points[0]);
    const Vec2 b = doc.resolvePoint(dim.points[1]);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    return {(a.x + b.x) / 2 - dy / len * dim.offset, (a.y + b.y) / 2 + dx / len * dim.offset};
}

}  // namespace

TEST(SketchAutoDimension, PlacesEveryLineOutsideOrInsideWhicheverWayThePlotWasDrawn) {
    // The two lists describe the same 40 by 20 rectangle in opposite directions. The normal of a
    // side turns round with the direction, so the sign of the offset has to follow the winding.
    const std::vector<Vec2> clockwise = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    const std::vector<Vec2> counter = {{0, 0}, {0, 20}, {40, 20}, {40, 0}};
    EXPECT_EQ(polygonWinding(clockwise), 1);
    EXPECT_EQ(polygonWinding(counter), -1);
    for (const auto* corners : {&clockwise, &counter}) {
        for (const char* placement : {"outside", "inside"}) {
            SketchDocument doc;
            doc.plots.push_back(plotOf(*corners));
            AutoDimensionState state;
            // The generator works from the saved list and not from the document's current one, so
            // it has to be filled in before the call.
            state.savedDims = doc.dims;
            state.placement = placement;
            // Less than 10, half the shorter extent. A larger distance could carry an inside line
            // through the opposite side, and the test of its middle would fail.
            state.distance = 5;
            generateAutoDimensions(doc, state);
            ASSERT_EQ(state.count, 4);
            ASSERT_EQ(doc.dims.size(), 4u);
            for (const auto& dim : doc.dims) {
                // For the top side of the clockwise rectangle the middle is (20, -5) when outside
                // and (20, 5) when inside.
                const bool inside =
                    pointInSketchPolygon(dimensionLineMiddle(doc, dim), doc.plots[0].corners());
                EXPECT_EQ(inside, std::string(placement) == "inside") << placement;
                EXPECT_TRUE(dim.scaleWithZoom);
                ASSERT_TRUE(dim.sourceEdge.has_value());
                EXPECT_EQ(dim.sourceEdge->owner, doc.plots[0].id);
                // The dimension remembers the corner its side starts from and is anchored to that
                // same corner, which lets a later run find the side again.
                EXPECT_EQ(dim.points[0].ref->vertex, dim.sourceEdge->start);
            }
            EXPECT_EQ(doc.dims[0].name, "Dimension ১");
            EXPECT_EQ(doc.dims[3].name, "Dimension ৪");
        }
    }
}

TEST(SketchAutoDimension, RegeneratingKeepsTypedValuesAndRebuildsOnlyTheTargets) {
    SketchDocument doc;
    doc.plots.push_back(squarePlot(0, 0, 10, "A"));
    doc.plots.push_back(squarePlot(30, 0, 10, "B"));
    // Leaves the first plot three sides to measure, so with the four of the second the total is 7,
    // and 8 with the diagonal.
    doc.plots[0].hiddenEdges.insert(3);
    doc.dims.push_back(SketchDimension::make("diagonal", {at(0, 0), at(10, 10)}, "১৪'"));
    AutoDimensionState all;
    all.savedDims = doc.dims;
    generateAutoDimensions(doc, all);
    ASSERT_EQ(all.count, 7);  // the hidden side gets none
    ASSERT_EQ(doc.dims.size(), 8u);
    EXPECT_EQ(doc.dims[0].kind, "diagonal");  // drawn by hand, kept first
    // The user types a value and restyles one line, then runs it again at a new distance.
    doc.dims[1].text = "৪৫′-৬″";
    doc.dims[1].color = "#dc2626";
    const std::string typedId = doc.dims[1].id, typedName = doc.dims[1].name;
    // The order is the diagonal at 0, the first plot's three at 1 to 3 and the second plot's four
    // from 4, so index 5 belongs to the second plot.
    const std::string otherPlotDimId = doc.dims[5].id;
    const double otherPlotOffset = doc.dims[5].offset;
    AutoDimensionState selected;
    selected.plot = 0;
    // Limits the run to the plot at the index set above; the other plot's dimensions must come
    // through unchanged.
    selected.scope = "selected";
    selected.savedDims = doc.dims;
    selected.distance = 60;
    generateAutoDimensions(doc, selected);
    EXPECT_EQ(selected.count, 3);
    // Three dimensions were replaced by three, so the total stays at 8. A run that merely added
    // would give 11.
    ASSERT_EQ(doc.dims.size(), 8u);
    const SketchDimension* kept = nullptr;
    // Searched by id, because the new run may put the dimension at another place in the list.
    for (const auto& d : doc.dims)
        if (d.id == typedId) kept = &d;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->text, "৪৫′-৬″");
    EXPECT_EQ(kept->name, typedName);
    EXPECT_EQ(kept->color, "#dc2626");
    // The sign tells on which side of the edge the line lies, so only the size is compared with
    // the distance.
    EXPECT_EQ(std::abs(kept->offset), 60);
    // The other plot's lines are untouched.
    const SketchDimension* other = nullptr;
    for (const auto& d : doc.dims)
        if (d.id == otherPlotDimId) other = &d;
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->offset, otherPlotOffset);

    // A corner put into a side: that side's old dimension goes, two new ones come.
    doc.plots[0].points.insert(doc.plots[0].points.begin() + 1, SketchVertex::make(5, 0));
    // The new corner (5, 0) splits side 0, from (0, 0) to (10, 0), in two and pushes the later
    // sides up by one, so the hidden side 3 is now side 4.
    doc.plots[0].hiddenEdges = {4};
    AutoDimensionState again;
    again.plot = 0;
    again.scope = "selected";
    again.savedDims = doc.dims;
    generateAutoDimensions(doc, again);
    // Five sides less the hidden one. The typed value belonged to the undivided side, which no
    // longer exists between two neighbouring corners, so it is not carried to either half.
    EXPECT_EQ(again.count, 4);
    bool typedStill = false;
    for (const auto& d : doc.dims) typedStill = typedStill || d.id == typedId;
    EXPECT_FALSE(typedStill);
}

TEST(SketchAutoDimension, SheetPreviewsAndKeepsTheResultWithOneUndoEntry) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10, "A"));
    doc.plots.push_back(squarePlot(30, 0, 10, "B"));
    // A selected plot makes the sheet start with that plot alone, hence four lines and not eight.
    f.editor->selection = EditorSelection{"plot", 1, -1};
    auto shown = f.editor->autoDimension();
    EXPECT_EQ(f.sheet().title, "Auto Dimension");
    EXPECT_EQ(doc.dims.size(), 4u);  // preview of the selected plot
    EXPECT_EQ(f.find<QLabel>(u("hs-autodim-summary"))->text(),
              u("৪টি Dimension line · বাইরের পাশে"));
    // The eye before the count is an icon, not a sign in the text.
    ASSERT_NE(f.find<QLabel>(u("hs-autodim-summary-icon")), nullptr);
    EXPECT_FALSE(f.find<QLabel>(u("hs-autodim-summary-icon"))->pixmap().isNull());
    // Widening the scope replaces the preview and does not add to it: 8 lines for two squares, not
    // 12.
    f.press(u("hs-opt-all"));
    EXPECT_EQ(doc.dims.size(), 8u);
    f.press(u("hs-autodim-inside"));
    EXPECT_TRUE(f.find<QPushButton>(u("hs-autodim-inside"))->isChecked());
    EXPECT_EQ(f.find<QLabel>(u("hs-autodim-summary"))->text(),
              u("৮টি Dimension line · ভিতরের পাশে"));
    // The slider's position 0 stands for a distance of 18, so position 72 means 90.
    f.find(u("hs-autodim-distance"))->findChild<QSlider*>()->setValue(90 - 18);
    EXPECT_EQ(std::abs(doc.dims[0].offset), 90);
    f.press(u("hs-autodim-ok"));
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(doc.dims.size(), 8u);
    EXPECT_EQ(f.editor->selection, (EditorSelection{"plot", 1, -1}));
    EXPECT_EQ(f.lastToast(), "৮টি Auto Dimension তৈরি হয়েছে");
    // The preview was made anew several times while the sheet was open, but the undo entry leads
    // back to the state before it opened, with no dimensions at all.
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    f.editor->undo();
    EXPECT_TRUE(doc.dims.empty());
}

// The placement cards change in place: a tap on the other card starts both from the look they
// had and glides them to their new ones (pale green with a dark border for the current one,
// white for the other), instead of the sheet being built again with the new looks at once.
TEST(SketchAutoDimension, PlacementCardsGlideToTheirNewLooks) {
    Fixture f;
    f.editor->document.plots.push_back(squarePlot(0, 0, 10, "A"));
    auto shown = f.editor->autoDimension();
    QWidget* body = f.sheet().body;
    ASSERT_NE(body, nullptr);
    // The cards need a size and a layout before their pixels can be read, so this test gives the
    // body a size and shows it, unlike the others here.
    body->resize(420, 640);
    body->show();
    pumpTurns();
    auto* inside = f.find<QPushButton>(u("hs-autodim-inside"));
    auto* outside = f.find<QPushButton>(u("hs-autodim-outside"));
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    const QColor paleGreen(0xE7, 0xF2, 0xEE);
    const QColor white(Qt::white);
    // A point of the card's own ground, clear of its border and of its texts.
    const auto ground = [](QPushButton* card) {
        // Five pixels in from the right edge at half height. The picture is taken anew at each
        // call, so repeated calls can follow the change of colour.
        return card->grab().toImage().pixelColor(card->width() - 5, card->height() / 2);
    };
    // Allows a difference of 2 in each channel, for the rounding that blending and drawing bring.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(ground(outside), paleGreen)) << ground(outside).name().toStdString();
    EXPECT_TRUE(near(ground(inside), white)) << ground(inside).name().toStdString();

    ASSERT_FALSE(f.editor->document.dims.empty());
    const double offsetBefore = f.editor->document.dims[0].offset;
    // No turns are pumped after this click, unlike in press(), so the first look at the cards
    // comes before the change of colour has had time to run.
    QTest::mouseClick(inside, Qt::LeftButton, {}, inside->rect().center());
    // The same cards, still in their old looks the moment the tap is taken.
    EXPECT_EQ(f.find<QPushButton>(u("hs-autodim-inside")), inside);
    EXPECT_TRUE(inside->isChecked());
    EXPECT_FALSE(outside->isChecked());
    EXPECT_TRUE(near(ground(inside), white)) << ground(inside).name().toStdString();
    EXPECT_TRUE(near(ground(outside), paleGreen)) << ground(outside).name().toStdString();
    EXPECT_EQ(f.find<QLabel>(u("hs-autodim-summary"))->text(), u("৪টি Dimension line · ভিতরের পাশে"));
    // A change in steps needs the event loop, so the end colour is waited for; the checked state
    // and the summary above had changed at once.
    ASSERT_TRUE(pumpUntil([&] { return near(ground(inside), paleGreen); }))
        << ground(inside).name().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return near(ground(outside), white); }))
        << ground(outside).name().toStdString();
    // The preview follows the placement: the lines moved to the other side of the sides.
    EXPECT_LT(f.editor->document.dims[0].offset * offsetBefore, 0);
    f.press(u("hs-autodim-cancel"));
    ASSERT_TRUE(f.finished(shown));
}

TEST(SketchAutoDimension, CancellingRestoresTheDimensionsExactly) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10, "A"));
    // Made with the default settings directly on the document, so the sheet opens over dimensions
    // that already exist.
    AutoDimensionState first;
    generateAutoDimensions(doc, first);
    doc.dims[2].text = "২০'";
    // The written form is compared, so all stored fields of the dimensions and their order must
    // come back, the typed text included.
    const Json before = doc.toJson()["dims"];
    auto shown = f.editor->autoDimension();
    f.find(u("hs-autodim-distance"))->findChild<QSlider*>()->setValue(0);
    // Makes sure that the preview really altered the dimensions before the cancelling is judged.
    EXPECT_NE(doc.toJson()["dims"], before);
    f.press(u("hs-autodim-cancel"));
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(doc.toJson()["dims"], before);
    EXPECT_TRUE(f.editor->undoStack.empty());
    // Nothing was selected before, and the plot the sheet worked on must not remain selected after
    // it.
    EXPECT_FALSE(f.editor->selection.has_value());
}

TEST(SketchAutoDimension, RefusesWithoutPlotsAndWithNothingToMake) {
    Fixture f;
    ASSERT_TRUE(f.finished(f.editor->autoDimension()));
    EXPECT_TRUE(f.sheets.empty());
    EXPECT_EQ(f.lastToast(), "Auto Dimension দেওয়ার জন্য আগে plot আঁকুন");
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10));
    // There is a plot, so the sheet opens, but with all four sides hidden there is nothing to
    // measure.
    doc.plots[0].hiddenEdges = {0, 1, 2, 3};
    auto shown = f.editor->autoDimension();
    f.press(u("hs-autodim-ok"));
    EXPECT_EQ(f.lastToast(), "Dimension তৈরি করা যায়নি");
    // The refusal keeps the sheet open, so the user can choose another scope instead of starting
    // again.
    EXPECT_FALSE(f.sheet().closed);
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    EXPECT_TRUE(f.editor->undoStack.empty());
}

// ---- point menu ----

TEST(SketchPointMenu, AnAnswerBecomesThePointModeAndClosingKeepsIt) {
    Fixture f;
    // Choosing the tool sends the host a command and opens no sheet by itself. The fixture merely
    // records it, so the menu is opened by hand below.
    f.editor->setTool("points");
    EXPECT_EQ(f.commands.back(), "openPointMenu");
    struct Case {
        const char* tile;
        const char* mode;
    };
    const Case cases[] = {
        {"পয়েন্ট যোগ করুন", "add"}, {"পয়েন্ট মুছুন", "delete"}, {"পয়েন্ট সরান", "move"}};
    for (const auto& c : cases) {
        auto shown = f.editor->openPointMenu();
        EXPECT_EQ(f.sheet().title, "পয়েন্ট নিয়ন্ত্রণ");
        f.press(u("hs-menu-") + u(c.tile));
        ASSERT_TRUE(f.finished(shown));
        EXPECT_EQ(f.editor->pointMode, c.mode);
    }
    // The loop ended with "move", so another mode is set to show that closing keeps what was there
    // and falls back to no default.
    f.editor->pointMode = "add";
    auto shown = f.editor->openPointMenu();
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(f.editor->pointMode, "add");
    EXPECT_EQ(f.editor->document.tool, "points");
}

// ---- hatch presets ----

TEST(SketchHatchSheet, PresetSetsHatchAndFillAndUndoPutsThemBack) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10));
    doc.plots[0].fill = "#ffffff";
    // The hatch exists in the document from this moment on, because the sheet works on the plot
    // itself and not on a copy shown beside it.
    auto edit = f.editor->editPlotHatch(0);
    EXPECT_EQ(f.sheet().title, "প্লট হ্যাচ");
    ASSERT_TRUE(doc.plots[0].hatch.has_value());  // shown live from the start
    EXPECT_EQ(doc.plots[0].hatch->color, "#ef4444");
    // A preset sets the style, colour, spacing, angle and label in one go and also the plot's
    // fill, which lies outside the hatch.
    f.press(u("hs-hatch-preset-pukur"));
    EXPECT_TRUE(f.find<QPushButton>(u("hs-hatch-preset-pukur"))->isChecked());
    EXPECT_EQ(f.find<QLineEdit>(u("hs-hatch-label"))->text(), u("পুকুর / ডোবা"));
    f.press(u("hs-hatch-ok"));
    ASSERT_TRUE(f.finished(edit));
    // Refers into the plot, so it is read before the undo, which takes the hatch away.
    const SketchHatch& hatch = *doc.plots[0].hatch;
    EXPECT_EQ(hatch.style, "diagonal");
    EXPECT_EQ(hatch.color, "#1d4ed8");
    EXPECT_EQ(hatch.spacing, 9);
    EXPECT_EQ(hatch.angle, 0);
    EXPECT_EQ(hatch.label, "পুকুর / ডোবা");
    EXPECT_EQ(hatch.preset, "pukur");
    EXPECT_EQ(doc.plots[0].fill, std::optional<std::string>("#dbeafe99"));
    EXPECT_EQ(f.editor->selection, (EditorSelection{"plot", 0, -1}));
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    // The fill has to come back along with the hatch, since the preset changed both.
    f.editor->undo();
    EXPECT_FALSE(doc.plots[0].hatch.has_value());
    EXPECT_EQ(doc.plots[0].fill, std::optional<std::string>("#ffffff"));
}

TEST(SketchHatchSheet, NoHatchAfterAPresetKeepsTheFillAndCancellingRestores) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10));
    auto edit = f.editor->editPlotHatch(0);
    f.press(u("hs-hatch-preset-dhani"));
    // While the sheet is open the hatch object stays, with the none style in it; it is removed
    // from the plot when the sheet is accepted.
    f.press(u("hs-opt-none"));
    EXPECT_EQ(doc.plots[0].hatch->preset, "dhani");  // a change by hand keeps the preset key
    f.press(u("hs-hatch-ok"));
    ASSERT_TRUE(f.finished(edit));
    EXPECT_FALSE(doc.plots[0].hatch.has_value());
    // The fill set by the preset is a property of the plot and stays when the hatch is left out.
    EXPECT_EQ(doc.plots[0].fill, std::optional<std::string>("#dcfce773"));

    // A plot drawn in a colour that is no six-digit hex gets the slate hatch; cancelling puts
    // everything back without an undo entry.
    doc.plots[0].color = "rgba(1, 2, 3, 0.5)";
    // The first half of the test has already left an entry, so the count is compared with this one
    // and not with zero.
    const std::size_t undoBefore = f.editor->undoStack.size();
    edit = f.editor->editPlotHatch(0);
    EXPECT_EQ(doc.plots[0].hatch->color, "#475569");
    // The slider's position 0 stands for a spacing of 5, so position 25 means 30.
    f.find(u("hs-hatch-spacing"))->findChild<QSlider*>()->setValue(30 - 5);
    EXPECT_EQ(doc.plots[0].hatch->spacing, 30);
    f.dismiss();
    ASSERT_TRUE(f.finished(edit));
    EXPECT_FALSE(doc.plots[0].hatch.has_value());
    EXPECT_EQ(doc.plots[0].fill, std::optional<std::string>("#dcfce773"));
    EXPECT_EQ(f.editor->undoStack.size(), undoBefore);
}

TEST(SketchHatchSheet, LockedPlotIsRefusedAndAStoredWideSpacingShowsItsRealValue) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 10));
    doc.plots[0].locked = true;
    ASSERT_TRUE(f.finished(f.editor->editPlotHatch(0)));
    EXPECT_TRUE(f.sheets.empty());
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    doc.plots[0].locked = false;
    SketchHatch wide;
    // More than the slider can show. The knob then rests at its end while the label gives the real
    // value, and opening the sheet must not cut the stored value down.
    wide.spacing = 40;
    wide.color = "#ABCDEF";
    doc.plots[0].hatch = wide;
    auto edit = f.editor->editPlotHatch(0);
    auto* spacing = f.find(u("hs-hatch-spacing"));
    EXPECT_EQ(spacing->findChildren<QLabel*>()[1]->text(), u("৪০"));
    EXPECT_EQ(spacing->findChild<QSlider*>()->value(), spacing->findChild<QSlider*>()->maximum());
    EXPECT_EQ(doc.plots[0].hatch->spacing, 40);
    // The stored colour has capital letters and the key small ones, so the match between them does
    // not depend on case.
    EXPECT_TRUE(f.find<QPushButton>(u("hs-color-রং-#abcdef"))->isChecked());
    f.dismiss();
    ASSERT_TRUE(f.finished(edit));
    EXPECT_EQ(doc.plots[0].hatch, wide);
    // Exactly six hex digits are taken over, with their letters as they are. Eight digits, which
    // include an alpha part, fall back to the slate colour.
    EXPECT_EQ(hatchDefaultColor("#12AB3c"), "#12AB3c");
    EXPECT_EQ(hatchDefaultColor("#12ab3c80"), "#475569");
}

TEST(SketchToolCommands, HatchAndSideTapsOpenTheirSheetsOrSayWhereToTap) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.plots.push_back(squarePlot(0, 0, 100));
    // The tap commands take their place from the editor's cursor point, so setting it stands in
    // for a pointer. This one is far from the square, which ends at 100.
    f.editor->cursorPoint = Vec2{300, 300};
    // True means that the command was recognised, even though the tap hit nothing and brought only
    // a hint.
    EXPECT_TRUE(f.editor->handleToolsCommand("tap:hatch"));
    EXPECT_EQ(f.lastToast(), "প্লটের ভেতরে ট্যাপ করুন");
    EXPECT_TRUE(f.editor->handleToolsCommand("tap:side"));
    EXPECT_EQ(f.lastToast(), "বাহু বা তার লেখায় ট্যাপ করুন");
    EXPECT_TRUE(f.sheets.empty());
    f.editor->cursorPoint = Vec2{50, 50};
    f.editor->handleToolsCommand("tap:hatch");
    ASSERT_EQ(f.sheets.size(), 1u);
    EXPECT_EQ(f.sheet().title, "প্লট হ্যাচ");
    f.dismiss();
    // Side 1 runs from (100, 0) to (100, 100), so this point lies on it and the length is stored
    // under key 1.
    f.editor->cursorPoint = Vec2{100, 52};  // on the right side
    f.editor->handleToolsCommand("tap:side");
    ASSERT_EQ(f.sheets.size(), 2u);
    EXPECT_EQ(f.sheet().title, "বাহুর মাপ");
    f.find<QLineEdit>(u("hs-ask-field"))->setText(u("12"));
    // Here the format changes after the number was typed, so the text has to survive the rebuild
    // for the saved value to become "12 লিংক".
    f.press(u("hs-format-link"));
    f.press(u("hs-ask-save"));
    pumpTurns();
    EXPECT_EQ(doc.plots[0].labels.at(1), "12 লিংক");
    // False leaves a tap with another tool to someone else; the hatch and side commands above gave
    // true.
    EXPECT_FALSE(f.editor->handleToolsCommand("tap:text"));
}

// ---- tool bar model ----

TEST(SketchToolButtons, HighlightAndWarningFollowTheEditorState) {
    struct Case {
        const char* name;
        std::function<void(SketchEditor&)> set;
        std::vector<std::string> active;
    };
    // Button ids and tool names are not always the same: the tool "mark" lights "marks" and
    // "underlay" lights "photo". The comparison button follows compareIndex and not the tool, so
    // in the last row two are lit.
    const Case cases[] = {
        {"select", [](SketchEditor& e) { e.document.tool = "select"; }, {"select"}},
        {"split", [](SketchEditor& e) { e.document.tool = "split"; }, {"split"}},
        {"mark", [](SketchEditor& e) { e.document.tool = "mark"; }, {"marks"}},
        {"photo", [](SketchEditor& e) { e.document.tool = "underlay"; }, {"photo"}},
        {"compare",
         [](SketchEditor& e) {
             e.document.tool = "hatch";
             e.compareIndex = 0;
         },
         {"hatch", "compare"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        c.set(*f.editor);
        std::vector<std::string> active;
        bool dividerSeen = false;
        // The list is made from the editor's state at the time of the call, so it is asked for
        // after the state has been set.
        for (const auto& b : sketchToolButtons(*f.editor)) {
            if (b.active) active.push_back(b.id);
            // The warning look belongs to these two buttons and does not depend on the state, so
            // it is checked in all rows.
            EXPECT_EQ(b.warning, b.id == "split" || b.id == "edge") << b.id;
            if (b.group == 1) dividerSeen = true;
            // Every button of the second group stands after all of the first.
            if (dividerSeen) {
                EXPECT_EQ(b.group, 1) << b.id;
            }
        }
        EXPECT_EQ(active, c.active) << c.name;
        EXPECT_TRUE(dividerSeen);
    }
    // Every button that sets a tool makes it current.
    Fixture f;
    for (const auto& b : sketchToolButtons(*f.editor)) {
        // Leaves the buttons whose id is also the name of the tool they set, so one comparison
        // serves for all four.
        if (b.id != "select" && b.id != "pan" && b.id != "line" && b.id != "side") continue;
        b.action();
        EXPECT_EQ(f.editor->document.tool, b.id);
    }
}

TEST(SketchMarkSheet, ASizeAboveTheSliderKeepsItsValueUntilTheSliderMoves) {
    Fixture f;
    auto& doc = f.editor->document;
    doc.zoom = 2;
    doc.marks.push_back(SketchMark::make("north", 100, 5, 5));
    // At zoom 2 the stored 100 is 200 on the screen, beyond the slider's end. The label must show
    // 200, not the value of the knob's position.
    auto edit = f.editor->editMark(0);
    auto* size = f.find(u("hs-mark-size"));
    EXPECT_EQ(size->findChildren<QLabel*>()[1]->text(), u("২০০"));
    EXPECT_EQ(size->findChild<QSlider*>()->value(), size->findChild<QSlider*>()->maximum());
    EXPECT_EQ(doc.marks[0].size, 100);
    // Accepting without moving the slider must not write the knob's position back, or the mark
    // would shrink merely by being opened.
    f.press(u("hs-mark-ok"));
    ASSERT_TRUE(f.finished(edit));
    EXPECT_EQ(doc.marks[0].size, 100);
}
