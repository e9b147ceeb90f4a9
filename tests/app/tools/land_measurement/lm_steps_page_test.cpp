// The input and result pages of the land measurement screen, offscreen and by their keys:
// typing measurements with one undo step per field visit, the method and entry chips, curved
// sides, the calculation's issue and success, the result page in its five units, the part detail
// sheet and the ways back.
#include <gtest/gtest.h>

#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "framework/text_field.h"
#include "lm_screen_fixture.h"
#include "storage/files/storage_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/land_measurement/lm_curve_input.h"
#include "tools/land_measurement/lm_result_step.h"
#include "tools/land_measurement/lm_screen.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using framework::findByKey;
using quillmark::landmeasure::testing::glyphLikeness;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

// Wraps UTF-8 Bengali literals so they can be compared with widget texts, which are QString. Plain
// ASCII texts and keys mostly use QStringLiteral instead.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Types each character as a key press with its text (Bengali letters and the danda included).
void keyIn(QWidget* widget, const QString& text) {
    // Sends one press per QChar, which is a UTF-16 unit. Bengali letters, digits and the danda
    // each fit in one unit; a character above U+FFFF would arrive as two halves.
    for (const QChar c : text) {
        // The key code is Key_unknown, so the field under test has to take its input from the
        // event's text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers at once and leaves ownership with the caller, so the event can live
        // on the stack. It goes straight to the widget, whether or not that widget has focus.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The screen in a kit window with an app data folder in a temporary home, moved to the input
// step with the given outline.
struct Page {
    // Members are destroyed in reverse order, so the temporary home and the scripted native side
    // outlive the window that depends on them.
    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    std::unique_ptr<KitWindow> window;
    // The two raw pointers are borrowed: the state comes from the screen, and the screen sits in
    // the window. Neither may be used once the window has been reset.
    LandMeasureScreen* screen = nullptr;
    LandMeasureState* state = nullptr;

    // Builds the page in a fixed order: the folder reply, then the window and screen, then the
    // outline, then the input step. Curves are keyed by side index, side 0 running from corner 0
    // to corner 1.
    explicit Page(std::vector<LandPoint> points, std::map<int, LandCurve> curves = {}) {
        // Paired with the same call in the destructor, so a folder remembered from one test's
        // temporary home does not carry over to the next.
        storage::forgetAppDataFolder();
        // The reply has to be in place before the screen is created below, because startup may
        // already ask for the app folder.
        native.reply("quillmark/app_dir", "getFilesDir",
                     quillmark::testing::EncodableValue(home.path() + "/app"));
        window = std::make_unique<KitWindow>(QSize(480, 1400));
        screen = window->place(new LandMeasureScreen(), true);
        state = screen->pageState();
        // Startup must finish before the outline is put into the document. This is an EXPECT
        // because the fatal ASSERT macros return from the function and cannot be used in a
        // constructor, so after a timeout the test still runs on.
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp(); }));
        // The outline is written straight into the document, before goToInputStep, because the
        // input step is set up from the corners it finds there.
        state->document().points = std::move(points);
        state->document().curves = std::move(curves);
        state->goToInputStep();
        pumpTurns();
        // Qt gives a widget keyboard focus only while its window is active. The offscreen window
        // is therefore activated by hand, otherwise setFocus in type() would not start a field
        // visit.
        window->window->activateWindow();
        QApplication::setActiveWindow(window->window.get());
    }
    ~Page() {
        // The window goes first, while the home folder and the native replies still exist for
        // anything the screen does as it closes.
        window.reset();
        storage::forgetAppDataFolder();
    }

    // Gives the live document, not a copy. A test that changes it directly must call markChanged
    // and pump before it looks at the widgets, and such a change adds no undo step by itself.
    LandMeasureDocument& doc() { return state->document(); }
    // Gives null when no such widget is on the page. The tests rely on this to check that a part
    // of the page is absent.
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(window->window.get(), key);
    }
    // Field widgets are keyed by measurement key, so "side_0" is looked up as "lm-field-side_0".
    framework::TextField* field(const std::string& key) const {
        return find<framework::TextField>(QStringLiteral("lm-field-") +
                                          QString::fromStdString(key));
    }
    // Makes one field visit: focus, let the focus change settle, then type over the old text.
    // Focusing first matters because undo steps are counted per visit and not per keystroke.
    void type(const std::string& key, const QString& text) {
        framework::TextField* f = field(key);
        // A failed ASSERT leaves this helper only, so the calling test carries on with its next
        // line. The same holds for press().
        ASSERT_TRUE(f) << key;
        f->setFocus();
        pumpTurns();
        f->selectAll();  // the typed text replaces what the field shows
        keyIn(f, text);
        pumpTurns();
    }
    // Looks the widget up anew for each tap, so a page that rebuilt its widgets after the last
    // change is still handled correctly.
    void press(const QString& key) {
        QWidget* w = find(key);
        ASSERT_TRUE(w) << key.toStdString();
        tap(w);
        pumpTurns();
    }
    // A missing label and an empty one both give an empty string. Use find() where the difference
    // matters.
    QString text(const QString& key) const {
        auto* label = find<QLabel>(key);
        return label ? label->text() : QString();
    }
    // Tests compare this with a count they took earlier, so steps recorded while the page was
    // being set up do not matter.
    std::size_t undoSteps() const { return state->undoStack().size(); }
};

// 220 x 198 is 43,560, the number of square feet in an acre. Typing the same lengths as
// measurements gives round figures on the result page.
std::vector<LandPoint> rectangle() {
    return {{0, 0}, {220, 0}, {220, 198}, {0, 198}};
}

std::vector<LandPoint> triangleOutline() {
    return {{0, 0}, {100, 0}, {50, 80}};
}

// A convex outline with five corners needs 5 - 3 = 2 diagonals to fall into triangles, and there
// is more than one way to choose them.
std::vector<LandPoint> pentagon() {
    return {{0, 0}, {100, 0}, {130, 80}, {50, 140}, {-30, 80}};
}

}  // namespace

TEST(LandInputPage, TypingStoresTheValueWithOneUndoStepPerFieldVisit) {
    Page page(rectangle());
    ASSERT_EQ(page.doc().phase, LandPhase::input);
    ASSERT_TRUE(page.find(QStringLiteral("lm-panel-input")));
    const std::size_t before = page.undoSteps();
    const int revision = page.state->revision();

    // The danda stands in for the decimal point and the Latin 5 becomes a Bengali digit: the field
    // shows ১২.৫, the document keeps that text, and the number stored beside it is 12.5.
    page.type("side_0", u("12।5"));
    EXPECT_EQ(page.field("side_0")->text(), u("১২.৫"));
    EXPECT_EQ(*page.doc().texts.find("side_0"), "১২.৫");
    EXPECT_EQ(*page.doc().inputs.find("side_0"), 12.5);
    // Four keystrokes in one visit add a single step, so one undo takes back the whole entry and
    // not just its last character.
    EXPECT_EQ(page.undoSteps(), before + 1);
    // A lower bound of four, one for each typed character; other changes during the visit may
    // raise the revision further.
    EXPECT_GE(page.state->revision(), revision + 4);  // every keystroke marks the change
    EXPECT_EQ(page.state->focusedKey(), "side_0");
    EXPECT_EQ(page.state->fieldController("side_0").value(), u("১২.৫"));

    page.type("side_1", QStringLiteral("1234567890"));
    // Moving to another field starts a new visit, so ten more digits add exactly one more step.
    EXPECT_EQ(page.undoSteps(), before + 2);
    EXPECT_EQ(*page.doc().inputs.find("side_1"), 1234567890.0);
    EXPECT_EQ(page.state->focusedKey(), "side_1");

    // A letter typed in the middle disappears and the cursor stays where it was.
    framework::TextField* f = page.field("side_1");
    f->setText(u("১২৩"));
    // With the cursor after the second digit, the x first makes ১২x৩ with the cursor at 3.
    // Removing it has to bring the cursor back to 2 and not send it to the end.
    f->setCursorPosition(2);
    keyIn(f, QStringLiteral("x"));
    pumpTurns();
    EXPECT_EQ(f->text(), u("১২৩"));
    EXPECT_EQ(f->cursorPosition(), 2);

    // Only letters: an empty field and no value.
    f->selectAll();
    keyIn(f, QStringLiteral("ab"));
    pumpTurns();
    EXPECT_EQ(f->text(), QString());
    // Clearing a field leaves its key in the inputs with an empty value. The lookup must succeed
    // before it is dereferenced, and the second check then reads the optional inside.
    ASSERT_TRUE(page.doc().inputs.find("side_1"));
    EXPECT_FALSE(*page.doc().inputs.find("side_1"));

    // Undo brings the fields back to the stored texts.
    page.state->stepHistory(true);
    pumpTurns();
    // The last step belongs to the visit to side_1, so undoing it returns to the state before that
    // visit: side_1 empty, side_0 still holding its earlier entry.
    EXPECT_EQ(page.field("side_1")->text(), QString());
    EXPECT_EQ(page.field("side_0")->text(), u("১২.৫"));
}

TEST(LandInputPage, MethodChipsSwitchTheStrategy) {
    Page page(rectangle());
    for (const char* key : {"lm-method-diagonal", "lm-method-angle", "lm-method-unknown",
                            "lm-method-brahmagupta", "lm-method-average"})
        EXPECT_TRUE(page.find(QString::fromLatin1(key))) << key;
    // Diagonal is the method a new document starts with. It brings the choice of diagonal entry,
    // while the angle cycler belongs to the angle method.
    EXPECT_TRUE(page.find<LandOptionChip>(QStringLiteral("lm-method-diagonal"))->selected());
    EXPECT_EQ(page.text(QStringLiteral("lm-method-explanation")),
              u("প্রয়োজনীয় কর্ণ মেপে বাস্তব আকৃতি তৈরি হবে।"));
    EXPECT_TRUE(page.find(QStringLiteral("lm-entry-manual")));
    EXPECT_FALSE(page.find(QStringLiteral("lm-angle-cycle")));

    const std::size_t before = page.undoSteps();
    page.press(QStringLiteral("lm-method-angle"));
    EXPECT_EQ(page.doc().strategy, LandStrategy::angle);
    EXPECT_EQ(page.undoSteps(), before + 1);
    EXPECT_TRUE(page.find<LandOptionChip>(QStringLiteral("lm-method-angle"))->selected());
    EXPECT_TRUE(page.find(QStringLiteral("lm-angle-cycle")));
    EXPECT_FALSE(page.find(QStringLiteral("lm-entry-manual")));
    const auto pattern = page.doc().currentAnglePattern();
    // Guards the pattern[0] lookups below, which would be undefined on an empty pattern.
    ASSERT_FALSE(pattern.empty());
    auto* angleField = page.field(angleKey(pattern[0]));
    ASSERT_TRUE(angleField);
    // Angle labels get 150 pixels while side labels keep 104, so the label width depends on the
    // kind of measurement.
    EXPECT_EQ(page.find<QLabel>(QStringLiteral("lm-field-label-") +
                                QString::fromStdString(angleKey(pattern[0])))
                  ->width(),
              150);
    EXPECT_EQ(page.find<QLabel>(QStringLiteral("lm-field-label-side_0"))->width(), 104);

    // The cycler steps with two chevron icon buttons, not text signs.
    ASSERT_GT(page.doc().anglePatterns.size(), 1u);
    // Each suffix completes the cycler's key, giving "lm-angle-cycle-prev" and
    // "lm-angle-cycle-next". The likeness check compares what the button shows with the named
    // glyph, so swapped or blank icons are noticed.
    for (const auto& [suffix, glyph] : {std::pair{"-prev", "chevron_left"},
                                        std::pair{"-next", "chevron_right"}}) {
        auto* button = page.find<QToolButton>(QStringLiteral("lm-angle-cycle") +
                                              QString::fromLatin1(suffix));
        ASSERT_NE(button, nullptr) << suffix;
        EXPECT_TRUE(button->isEnabled()) << suffix;
        EXPECT_TRUE(button->text().isEmpty()) << suffix;
        EXPECT_GT(glyphLikeness(button, glyph, 22), 0.5) << suffix;
    }

    // A single pattern leaves nothing to cycle through.
    page.doc().anglePatterns.resize(1);
    // The index has to go back to 0 together with the shortened list, since an index above 0 would
    // point past its only entry.
    page.doc().anglePatternIndex = 0;
    // The list was changed behind the page's back, so the page has to be told before its buttons
    // and label can follow.
    page.state->markChanged();
    pumpTurns();
    EXPECT_FALSE(page.find(QStringLiteral("lm-angle-cycle-prev"))->isEnabled());
    EXPECT_FALSE(page.find(QStringLiteral("lm-angle-cycle-next"))->isEnabled());
    EXPECT_EQ(page.text(QStringLiteral("lm-angle-cycle-label")), u("কোণের প্যাটার্ন ১/১"));

    // The four-cornered formula's help opens without an undo step and closes with a new method.
    page.press(QStringLiteral("lm-method-average"));
    EXPECT_EQ(page.text(QStringLiteral("lm-method-explanation")),
              u("শুধু চার বাহুর মাপ দিন; ফলটি আনুমানিক।"));
    // Taken after the method switch, which is an undoable edit itself, so the later comparison
    // covers the help button alone.
    const std::size_t withAverage = page.undoSteps();
    // The help is a 32 question-mark icon button; the entry chips lead with the design and the
    // category icons.
    auto* help = page.find<QToolButton>(QStringLiteral("lm-quad-help"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->text().isEmpty());
    EXPECT_EQ(help->size(), QSize(32, 32));
    EXPECT_GT(glyphLikeness(help, "question_mark", 20), 0.5);
    auto* manualChip = page.find<LandOptionChip>(QStringLiteral("lm-entry-manual"));
    auto* patternChip = page.find<LandOptionChip>(QStringLiteral("lm-entry-pattern"));
    ASSERT_TRUE(manualChip && patternChip && manualChip->iconLabel() && patternChip->iconLabel());
    EXPECT_GT(glyphLikeness(manualChip->iconLabel(), "design_services", 18), 0.5);
    EXPECT_GT(glyphLikeness(patternChip->iconLabel(), "category", 18), 0.5);
    // Two icons may both score above one half against the same glyph. Comparing each chip with the
    // other chip's glyph as well catches icons that were exchanged.
    EXPECT_GT(glyphLikeness(manualChip->iconLabel(), "design_services", 18),
              glyphLikeness(manualChip->iconLabel(), "category", 18));
    EXPECT_GT(glyphLikeness(patternChip->iconLabel(), "category", 18),
              glyphLikeness(patternChip->iconLabel(), "design_services", 18));
    page.press(QStringLiteral("lm-quad-help"));
    EXPECT_TRUE(page.doc().methodHelpOpen);
    // Opening the help changes a flag in the document but is not an edit the user would want to
    // undo.
    EXPECT_EQ(page.undoSteps(), withAverage);
    EXPECT_TRUE(page.find(QStringLiteral("lm-quad-help-text")));
    page.press(QStringLiteral("lm-method-angle"));
    EXPECT_FALSE(page.doc().methodHelpOpen);
    EXPECT_FALSE(page.find(QStringLiteral("lm-quad-help-text")));
}

TEST(LandInputPage, ATriangleOffersThreeMethodsAndNoEntryChoice) {
    // A triangle has no diagonals, so there is nothing to enter by hand or by pattern, and the two
    // formulas for four-cornered parts have nothing to work on.
    Page page(triangleOutline());
    EXPECT_TRUE(page.find(QStringLiteral("lm-method-unknown")));
    EXPECT_FALSE(page.find(QStringLiteral("lm-method-brahmagupta")));
    EXPECT_FALSE(page.find(QStringLiteral("lm-method-average")));
    EXPECT_FALSE(page.find(QStringLiteral("lm-entry-manual")));
    EXPECT_FALSE(page.find(QStringLiteral("lm-entry-pattern")));
}

TEST(LandInputPage, DiagonalEntryCards) {
    Page page(pentagon());
    // Several cards can be on the page at once under the same object name, so all their titles are
    // collected and the checks ask whether one is among them.
    auto titles = [&page] {
        QStringList found;
        for (auto* label :
             page.window->window->findChildren<QLabel*>(QStringLiteral("lm-info-title")))
            found << label->text();
        return found;
    };
    EXPECT_TRUE(titles().contains(u("কর্ণ দেওয়ার পদ্ধতি নির্বাচন করুন।")));

    page.press(QStringLiteral("lm-entry-manual"));
    EXPECT_EQ(page.doc().entry, LandDiagonalEntry::manual);
    EXPECT_EQ(page.state->statusMessage(), "প্রথম point, তারপর বিপরীত point স্পর্শ করে কর্ণ দিন।");
    // The card counts what is still to be picked: five corners need two diagonals and none has
    // been chosen yet.
    EXPECT_TRUE(titles().contains(u("Point-to-point / Point-to-Edge · বাকি ২টি")));
    // Adds a diagonal without going through the canvas. applyEdit carries the change to the page,
    // and refresh() updates what the document derives from the picked ids.
    const auto pick = [&page](const char* key) {
        page.state->applyEdit([key](LandMeasureDocument& d) {
            d.manualIds.push_back(key);
            d.refresh();
            return std::optional<std::string>();
        });
        pumpTurns();
    };
    // One diagonal splits a triangle from a quadrilateral: a formula can take it from here.
    pick("diag_0_2");
    // diag_0_2 cuts off triangle ABC and leaves the quadrilateral ACDE, which a four-sided formula
    // can calculate without another diagonal.
    EXPECT_TRUE(titles().contains(u("Formula section প্রস্তুত")));
    EXPECT_TRUE(page.find(QStringLiteral("lm-use-brahmagupta")));
    ASSERT_TRUE(page.field("diag_0_2"));
    pick("diag_0_3");
    // diag_0_3 divides ACDE into ACD and ADE. With three triangles and no quadrilateral left, the
    // formula chips have to go.
    EXPECT_TRUE(titles().contains(u("কর্ণ ব্যবস্থা সম্পূর্ণ")));
    EXPECT_FALSE(page.find(QStringLiteral("lm-use-average")));
    // Gives the last diagonal a measurement, so that the undo below has a stored value to remove
    // along with the line.
    page.type("diag_0_3", QStringLiteral("150"));

    // The undo tool is the undo icon, 36 square, not a text sign.
    auto* undo = page.find<QToolButton>(QStringLiteral("lm-manual-undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->text().isEmpty());
    EXPECT_FALSE(undo->icon().isNull());
    EXPECT_EQ(undo->size(), QSize(36, 36));
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo"));
    page.press(QStringLiteral("lm-manual-undo"));
    // This button takes back the most recently picked diagonal together with its measurement and
    // its field. The earlier diagonal stays.
    EXPECT_EQ(page.doc().manualIds, std::vector<std::string>{"diag_0_2"});
    EXPECT_FALSE(page.doc().inputs.contains("diag_0_3"));
    EXPECT_EQ(page.state->statusMessage(), "শেষ manual কর্ণটি Undo হয়েছে।");
    EXPECT_FALSE(page.field("diag_0_3"));

    // The formula chip takes the picked diagonals into the formula method.
    page.press(QStringLiteral("lm-use-average"));
    EXPECT_EQ(page.doc().strategy, LandStrategy::average);
    EXPECT_TRUE(page.find<LandOptionChip>(QStringLiteral("lm-method-average"))->selected());
    EXPECT_TRUE(titles().contains(u("১ চতুর্ভুজ + ১ ত্রিভুজ প্রস্তুত")));
    page.press(QStringLiteral("lm-method-diagonal"));

    // The pattern cycler wraps from the last option to the first.
    page.press(QStringLiteral("lm-entry-pattern"));
    ASSERT_GT(page.doc().triangulations.size(), 1u);
    // Starts from the last valid index, so one step forward must give 0 and not size().
    page.doc().triangulationIndex = static_cast<int>(page.doc().triangulations.size()) - 1;
    page.state->markChanged();
    pumpTurns();
    page.press(QStringLiteral("lm-pattern-cycle-next"));
    EXPECT_EQ(page.doc().triangulationIndex, 0);
    // The label counts from one, so index 0 reads ১. The total is taken from the document so the
    // test does not fix how many patterns there are.
    EXPECT_EQ(page.text(QStringLiteral("lm-pattern-cycle-label")),
              QString::fromStdString(
                  "কর্ণের প্যাটার্ন (১/" +
                  toBengaliDigits(static_cast<int>(page.doc().triangulations.size())) + ")"));
}

TEST(LandInputPage, CurvedSidePanels) {
    // Both sides have a curve entry, but side 2 has a sagitta of 0 and so counts as straight.
    // Having an entry is not enough to get a panel and a height field.
    Page page(rectangle(), {{1, LandCurve{12, 0.5, false}}, {2, LandCurve{0, 0.5, false}}});
    EXPECT_TRUE(page.find(QStringLiteral("lm-curve-parabolic-1")));
    EXPECT_TRUE(page.field("curve_1"));
    EXPECT_FALSE(page.find(QStringLiteral("lm-curve-parabolic-2")));  // drawn straight
    EXPECT_FALSE(page.field("curve_2"));
    EXPECT_TRUE(page.find<LandOptionChip>(QStringLiteral("lm-curve-parabolic-1"))->selected());

    // The refresh opened the help of the first bent side.
    ASSERT_TRUE(page.doc().curveHelpSides.contains(1));
    // The argument false selects the parabolic text, matching isArc on side 1.
    EXPECT_EQ(page.text(QStringLiteral("lm-curve-help-text-1")),
              QString::fromStdString(curveHelpText(false)));

    const std::size_t before = page.undoSteps();
    page.press(QStringLiteral("lm-curve-arc-1"));
    EXPECT_TRUE(page.doc().curves.at(1).isArc);
    EXPECT_EQ(page.undoSteps(), before + 1);
    EXPECT_TRUE(page.text(QStringLiteral("lm-curve-help-text-1")).startsWith(u("বৃত্তাংশ: ")));
    // Choosing the kind that is already set still records a step, so the count goes up although
    // the curve stays the same.
    page.press(QStringLiteral("lm-curve-arc-1"));  // already chosen: still one step
    EXPECT_EQ(page.undoSteps(), before + 2);

    // The help tile: the formula icon, its text, and a chevron pointing up while it is open.
    auto* formula = page.find<QLabel>(QStringLiteral("lm-curve-help-icon-1"));
    ASSERT_NE(formula, nullptr);
    EXPECT_GT(glyphLikeness(formula, "functions", 18), 0.5);
    EXPECT_EQ(page.text(QStringLiteral("lm-curve-help-label-1")), u("সূত্র ও মাপ নেওয়ার নিয়ম"));
    // The direction is read from a property on the widget, not judged from its picture.
    EXPECT_TRUE(
        page.find(QStringLiteral("lm-curve-help-chevron-1"))->property("pointsUp").toBool());
    page.press(QStringLiteral("lm-curve-help-1"));
    EXPECT_FALSE(page.doc().curveHelpSides.contains(1));
    EXPECT_FALSE(page.find(QStringLiteral("lm-curve-help-text-1")));
    // Still the two steps from the arc chip: folding the help away is not undoable.
    EXPECT_EQ(page.undoSteps(), before + 2);
    EXPECT_FALSE(
        page.find(QStringLiteral("lm-curve-help-chevron-1"))->property("pointsUp").toBool());
}

TEST(LandInputPage, AFailedCalculationShowsItsIssueAndLeavesNoUndoStep) {
    Page page(rectangle());
    page.press(QStringLiteral("lm-method-brahmagupta"));
    page.press(QStringLiteral("lm-entry-pattern"));
    // Only one of the four sides is filled in, which makes the calculation stop with the request
    // to fill every box.
    page.type("side_0", QStringLiteral("220"));
    const std::size_t before = page.undoSteps();
    const auto redo = page.state->redoStack();
    page.press(QStringLiteral("lm-calculate"));
    EXPECT_EQ(page.doc().phase, LandPhase::input);
    // A calculation that stops must not leave an undo step behind, or the next undo would appear
    // to do nothing.
    EXPECT_EQ(page.undoSteps(), before);
    ASSERT_TRUE(page.find(QStringLiteral("lm-error")));
    EXPECT_EQ(page.text(QStringLiteral("lm-error-message")), u("দয়া করে সবগুলো বক্স পূরণ করুন।"));
    // The busy state has to end on failure too, otherwise the button would stay disabled and the
    // user could not try again.
    EXPECT_FALSE(page.state->calculating());
    EXPECT_TRUE(page.find<QPushButton>(QStringLiteral("lm-calculate"))->isEnabled());

    page.press(QStringLiteral("lm-edit-shape"));
    // Going back to the shape clears the issue and counts as one edit, but the typed measurements
    // stay for the next attempt.
    EXPECT_EQ(page.doc().phase, LandPhase::drawing);
    EXPECT_FALSE(page.doc().exactView);
    EXPECT_FALSE(page.state->issue());
    EXPECT_EQ(page.undoSteps(), before + 1);
    EXPECT_EQ(*page.doc().inputs.find("side_0"), 220.0);
}

TEST(LandInputPage, ATriangleThatCannotCloseShowsItsLines) {
    Page page(triangleOutline());
    page.type("side_0", QStringLiteral("10"));
    page.type("side_1", QStringLiteral("10"));
    page.type("side_2", QStringLiteral("30"));
    page.press(QStringLiteral("lm-calculate"));
    // Sides of 10, 10 and 30 cannot meet, since 10 + 10 is less than 30. Both levels are asserted
    // because the next line dereferences them.
    ASSERT_TRUE(page.state->issue());
    ASSERT_TRUE(page.state->issue()->geometryIssue);
    // A reference into the state's current issue, so it must not be used after the next
    // calculation, which clears that issue.
    const LandGeometryIssue& geometry = *page.state->issue()->geometryIssue;
    EXPECT_EQ(page.text(QStringLiteral("lm-error-title")),
              QString::fromStdString(geometry.title()));
    EXPECT_EQ(page.text(QStringLiteral("lm-error-solution")),
              QString::fromStdString("সম্ভাব্য সমাধান: " + geometry.solution()));
    // A geometry issue brings its own title and solution lines and takes the place of the plain
    // message.
    EXPECT_FALSE(page.find(QStringLiteral("lm-error-message")));
    // The issue's title leads with the warning icon, a picture and no text sign.
    auto* warning = page.find<QLabel>(QStringLiteral("lm-error-icon"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->text().isEmpty());
    EXPECT_GT(glyphLikeness(warning, "warning", 18), 0.5);
    // Typing keeps the issue in view until the next calculation.
    page.type("side_2", QStringLiteral("5"));
    EXPECT_TRUE(page.find(QStringLiteral("lm-error")));
    page.press(QStringLiteral("lm-calculate"));
    // With 5 in place of 30 the triangle closes, as 10 + 5 is more than 10, and the old issue
    // disappears.
    EXPECT_FALSE(page.state->issue());
    EXPECT_EQ(page.doc().phase, LandPhase::result);
    // The phase is already set when the press returns, but the result panel may need more event
    // turns to appear, so the test waits for it.
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-panel-result")) != nullptr; }));
    // Each "✓ " line of a step card is shown behind a green check picture, without the sign.
    {
        auto checked =
            page.window->window->findChildren<QLabel*>(QStringLiteral("lm-step-checked"));
        auto ticks = page.window->window->findChildren<QLabel*>(QStringLiteral("lm-step-check"));
        // Without this the loop below would pass on an empty list and prove nothing.
        ASSERT_FALSE(checked.isEmpty());
        EXPECT_EQ(ticks.size(), checked.size());
        for (auto* line : checked) EXPECT_FALSE(line->text().startsWith(u("✓")));
        EXPECT_GT(glyphLikeness(ticks.front(), "check", 16), 0.5);
    }
}

TEST(LandResultPage, ASuccessfulCalculationShowsTheAreaInFiveUnits) {
    Page page(rectangle());
    page.press(QStringLiteral("lm-method-brahmagupta"));
    page.press(QStringLiteral("lm-entry-pattern"));
    // For these sides the half perimeter is 418, so Brahmagupta's formula takes the root of 198 x
    // 220 x 198 x 220, which is exactly 43,560.
    page.type("side_0", QStringLiteral("220"));
    page.type("side_1", QStringLiteral("198"));
    page.type("side_2", QStringLiteral("220"));
    page.type("side_3", QStringLiteral("198"));
    // Zoom and pan are moved off their defaults so that the reset to 1 and (0, 0) on the result
    // step can be seen.
    page.state->setZoom(2.5);
    page.state->setPan(QPointF(30, -12));
    const std::size_t before = page.undoSteps();
    page.press(QStringLiteral("lm-calculate"));

    ASSERT_EQ(page.doc().phase, LandPhase::result);
    EXPECT_EQ(page.undoSteps(), before + 1);
    EXPECT_TRUE(page.doc().exactView);
    EXPECT_EQ(page.state->zoom(), 1.0);
    EXPECT_EQ(page.state->pan(), QPointF(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-panel-result")) != nullptr; }));
    // One area in five units: 43,560 square feet is 100 decimals of 435.6, 60.5 katha of 720,
    // 3.025 bigha of 14,400 and 1 acre. Bigha is shown with three decimals, the others with two.
    EXPECT_EQ(page.text(QStringLiteral("lm-total-sqft")), u("৪৩,৫৬০.০০"));
    EXPECT_EQ(page.text(QStringLiteral("lm-unit-decimal")), u("১০০.০০"));
    EXPECT_EQ(page.text(QStringLiteral("lm-unit-katha")), u("৬০.৫০"));
    EXPECT_EQ(page.text(QStringLiteral("lm-unit-bigha")), u("৩.০২৫"));
    EXPECT_EQ(page.text(QStringLiteral("lm-unit-acre")), u("১.০০"));
    EXPECT_EQ(page.text(QStringLiteral("lm-given-0")), u("বাহু A  ২২০.০০ ফুট"));
    EXPECT_TRUE(page.find(QStringLiteral("lm-step-total")));

    // The colour button only goes with the real figure.
    EXPECT_TRUE(page.find(QStringLiteral("lm-toggle-color")));
    page.press(QStringLiteral("lm-toggle-view"));
    EXPECT_FALSE(page.doc().exactView);
    EXPECT_FALSE(page.find(QStringLiteral("lm-toggle-color")));
    // The button names the view it would switch to, so it offers the real figure while the drawn
    // one is showing.
    EXPECT_EQ(page.find<QPushButton>(QStringLiteral("lm-toggle-view"))->text(),
              u("বাস্তব চিত্র দেখুন"));

    // A part card opens its detail on the real, coloured figure until the sheet is closed.
    page.doc().showColors = false;
    // Both flags are off at this point, the real figure through the toggle and the colours by
    // hand, so the checks below show that opening a part turns each of them on.
    page.press(QStringLiteral("lm-step-quad-0"));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-detail-close")) != nullptr; }));
    EXPECT_TRUE(page.doc().exactView);
    EXPECT_TRUE(page.doc().showColors);
    EXPECT_EQ(page.state->selectedPart(), (LandSelectedPart{"quad", 0}));
    EXPECT_TRUE(page.find(QStringLiteral("lm-detail-diagram")));
    page.press(QStringLiteral("lm-detail-close"));
    // The selection is cleared when the sheet has finished closing, which can take some event
    // turns after the tap.
    ASSERT_TRUE(pumpUntil([&] { return !page.state->selectedPart().has_value(); }));

    // A part that is not in the result opens nothing.
    auto missing = page.state->openPartDetail("triangle", 7);
    // The result has one quadrilateral and no triangle 7. The returned handle is already complete,
    // so a caller waiting on it is not left hanging.
    EXPECT_TRUE(missing.isCompleted());
    EXPECT_FALSE(page.state->selectedPart());

    page.press(QStringLiteral("lm-back-inputs"));
    EXPECT_EQ(page.doc().phase, LandPhase::input);
    EXPECT_TRUE(page.doc().result);
    // Two steps since the baseline: one for the calculation and one for going back. Switching the
    // view and opening the detail added none.
    EXPECT_EQ(page.undoSteps(), before + 2);
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-calculate")) != nullptr; }));
}

// The triangle's sides typed in (100, 94 and 94 feet) and calculated, on to the result step.
static void calculateTriangle(Page& page) {
    page.type("side_0", QStringLiteral("100"));
    page.type("side_1", QStringLiteral("94"));
    page.type("side_2", QStringLiteral("94"));
    page.press(QStringLiteral("lm-calculate"));
    // This failure ends only the helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // their own test as well.
    ASSERT_EQ(page.doc().phase, LandPhase::result);
}

// A text step is a paragraph of 15-pixel type whose lines stand 1.5 times the type size apart.
TEST(LandResultPage, ATextStepIsAParagraphWithLinesOneAndAHalfTypeSizesApart) {
    Page page(triangleOutline());
    ASSERT_NO_FATAL_FAILURE(calculateTriangle(page));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-step-text")) != nullptr; }));
    auto* paragraph = page.find<QLabel>(QStringLiteral("lm-step-text"));
    ASSERT_TRUE(paragraph);
    EXPECT_TRUE(paragraph->text().contains(u("জমিটিকে ১ টি ত্রিভুজে ভাগ করা হয়েছে।")))
        << paragraph->text().toStdString();
    EXPECT_TRUE(paragraph->wordWrap());
    // One line on a wide card, several on a narrow one: each line takes 22.5 pixels.
    const int one = paragraph->heightForWidth(2000);
    // 15 x 1.5 = 22.5, but label heights are whole pixels, hence the tolerance.
    EXPECT_NEAR(one, 22.5, 1.5);
    const int narrow = paragraph->heightForWidth(90);
    const double lines = std::round(narrow / 22.5);
    // Makes sure the text really wrapped, since a single line would say nothing about the distance
    // between lines.
    EXPECT_GE(lines, 2);
    EXPECT_NEAR(narrow, lines * 22.5, 2.0);
    // Saves a picture for looking at when QM_SHOT_DIR names a folder. It has no effect on whether
    // the test passes.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        paragraph->parentWidget()->grab().save(dir + "/lm-steps-card.png");
}

// The four unit cards stand in two columns, 8 apart, each 2.1 times as wide as it is high at
// the screen's own text size.
TEST(LandResultPage, TheUnitCardsAreTwoPointOneTimesAsWideAsHigh) {
    Page page(triangleOutline());
    ASSERT_NO_FATAL_FAILURE(calculateTriangle(page));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("lm-unit-acre")) != nullptr; }));
    // Lets the layout settle before positions and sizes are read.
    pumpTurns();
    std::vector<QRect> cards;
    // The order of the keys is the order on screen: decimal and katha form the upper row, bigha
    // and acre the lower one. The checks by index below depend on it.
    for (const char* key : {"lm-unit-decimal", "lm-unit-katha", "lm-unit-bigha", "lm-unit-acre"}) {
        QWidget* value = page.find(QString::fromLatin1(key));
        ASSERT_TRUE(value) << key;
        QWidget* card = value->parentWidget();
        // Positions are mapped to the window so that cards can be compared whatever their parent
        // widgets are.
        const QRect box(card->mapTo(page.window->window.get(), QPoint(0, 0)), card->size());
        EXPECT_NEAR(box.width() / static_cast<double>(box.height()), 2.1, 0.05)
            << key << " " << box.width() << " x " << box.height();
        cards.push_back(box);
    }
    EXPECT_EQ(cards[0].top(), cards[1].top());
    // QRect::right() is left + width - 1, so the gap needs one more subtracted. A card from 0 with
    // width 100 has right 99; with the next card at 108 that gives 108 - 99 - 1 = 8. bottom()
    // works the same way.
    EXPECT_EQ(cards[1].left() - cards[0].right() - 1, 8);
    EXPECT_EQ(cards[2].top() - cards[0].bottom() - 1, 8);
    EXPECT_EQ(cards[2].left(), cards[0].left());
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        page.find(QStringLiteral("lm-results"))->grab().save(dir + "/lm-results.png");
}

TEST(LandResultChips, UsedLengthsBecomeChips) {
    LandMeasureDocument d;
    d.points = {{0, 0}, {100, 0}, {100, 80}, {0, 80}};
    d.startInput();
    d.curves[1] = LandCurve{6, 0.5, false};  // bent with a measured height: the chord
    d.curves[2] = LandCurve{4, 0.5, false};  // bent but its height is 0: an ordinary side
    d.inputs.set(curveKey(1), 3.0);
    d.inputs.set(curveKey(2), 0.0);
    // Covers the special cases: side_2 has to be rounded to 100.46, and side_3 with length 0 must
    // produce no chip.
    d.usedSides = {{"side_0", 100}, {"side_1", 80}, {"side_2", 100.456}, {"side_3", 0}};
    d.setDiagonalEntry(LandDiagonalEntry::pattern);
    // The diagonal is asked from the document, so the test does not depend on which of the two the
    // pattern chose.
    const auto diagonals = d.diagonalsToMeasure();
    ASSERT_EQ(diagonals.size(), 1u);
    d.usedDiagonals = {{diagonals[0].key, 128.06}};

    std::vector<std::string> texts;
    for (const auto& chip : givenMeasurementChips(d)) texts.push_back(chip.text());
    const std::string diagonalName =
        "কর্ণ (" + cornerLetter(diagonals[0].from) + cornerLetter(diagonals[0].to) + ")  ১২৮.০৬ ফুট";
    // Sides come first, then diagonals. Side 1 is named as the chord BC because its curve height
    // is 3, while side 2 with height 0 keeps its ordinary name although it has a curve entry.
    EXPECT_EQ(texts, (std::vector<std::string>{"বাহু A  ১০০.০০ ফুট", "সোজা জ্যা BC  ৮০.০০ ফুট",
                                               "বাহু C  ১০০.৪৬ ফুট", diagonalName}));
}
