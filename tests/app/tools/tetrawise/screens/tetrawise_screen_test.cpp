// The quadrilateral tool's page on an offscreen window: its starting state, typing the sides
// with undo merging, the method and area steps, the step bar and the view chips, canvas gestures
// and taps into the measurement dialog, the reset, the restore of earlier work, the autosave at
// close and the registry slug.
#include "tools/tetrawise/screens/tetrawise_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <tuple>

#include "framework/app_lifecycle.h"
#include "framework/dialogs.h"
#include "framework/navigator.h"
#include "framework/text_field.h"
#include "shell/panels/tool_buttons.h"
#include "shell/registry/tool_registry.h"
#include "storage/files/storage_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/tetrawise/screens/tw_text_support.h"
#include "tools/tetrawise/screens/install_tetrawise.h"
#include "tools/tetrawise/screens/tw_number_field.h"
#include "tools/tetrawise/screens/tw_saved_calcs.h"
#include "tools/tetrawise/screens/tw_settings_backup.h"
#include "tools/tetrawise/screens/tw_step_card.h"
#include "tools/tetrawise/solver/tw_method_diagrams.h"
#include "tools/tetrawise/solver/tw_number_text.h"
#include "tools/tetrawise/solver/tw_work_files.h"

using namespace quillmark;
using namespace quillmark::tetrawise;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using quillmark::testing::u;
namespace fs = std::filesystem;

namespace {

// The page inside a kit window, with an app data folder in a temporary home.
struct Page {
    // Members are destroyed in reverse order, so the temporary home and the scripted native side
    // are declared ahead of the window: the page may still write files or have native calls open
    // while it is being closed.
    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    std::string appData;
    std::unique_ptr<KitWindow> window;
    // Both pointers borrow from the widget tree that the window owns. Once window.reset() has run
    // they dangle, so a test that closes its page early must copy out what it still needs
    // beforehand.
    TwPage* screen = nullptr;
    TwPageState* state = nullptr;

    // With withFolder false the native side refuses the folder, so workFolder() stays empty and
    // the page keeps its work in memory only. With true the constructor waits until the folder is
    // known. prepare receives the path of the work folder but not a created folder: a callback
    // that wants files there has to create the directories itself.
    explicit Page(bool withFolder = true,
                  const std::function<void(const std::string&)>& prepare = {}) {
        // The app data folder is remembered outside the page, so whatever an earlier test left is
        // dropped before this page asks for it. The destructor does the same for the next test.
        storage::forgetAppDataFolder();
        appData = home.path() + "/app";
        // Files have to be in place before the page is built, because it reads earlier work and
        // settings once it has learned its folder.
        if (prepare) prepare(twWorkFolder(appData));
        if (withFolder) {
            // The reply is scripted before the window exists, since the page asks for the folder
            // as it starts. A script added later could come after the question.
            native.reply("quillmark/app_dir", "getFilesDir",
                         quillmark::testing::EncodableValue(appData));
        } else {
            native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no folder");
        }
        // The window is tall so that the stacked cards have room, and 480 wide. Tests about
        // wrapping and scrolling rely on that width or set their own.
        window = std::make_unique<KitWindow>(QSize(480, 1400));
        screen = window->place(new TwPage(), true);
        state = screen->pageState();
        if (withFolder) {
            // EXPECT rather than ASSERT: a fatal assertion returns from its function, which
            // GoogleTest does not allow in a constructor. A page that never gets its folder is
            // reported here and the test still runs on.
            EXPECT_TRUE(pumpUntil([&] { return state->workFolder().has_value(); }));
        }
        pumpTurns();
    }
    ~Page() {
        // The page closes first, because closing may still write a pending autosave into the
        // folder that is forgotten on the next line.
        window.reset();
        storage::forgetAppDataFolder();
    }

    // The search starts at the window and not at the page, so dialogs opened above the page are
    // found as well. The result is null when nothing has the key, and many tests use exactly that
    // to wait for a dialog to appear or to go.
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(window->window.get(), key);
    }
    // Takes the short key of an input, so "N" finds the widget "tw-input-N". The same short keys
    // are used by the page state's inputField().
    framework::TextField* field(const char* key) const {
        return find<framework::TextField>(QStringLiteral("tw-input-") + QString::fromLatin1(key));
    }
    // Sends real key presses to the focused field, one per character, so the digit filter, the
    // stored input and the undo merging all take part. The text is added at the caret: a field
    // that already has content needs selectAll() first if it is to be replaced.
    void type(const char* key, const QString& text) {
        framework::TextField* f = field(key);
        // A fatal assertion leaves only this helper, not the test that called it. Tests that
        // cannot go on without the typed text wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(f) << key;
        f->setFocus();
        QTest::keyClicks(f, text);
        pumpTurns();
    }
    // Taps the widget whether or not it looks dimmed, which lets tests check what a refused button
    // says. As in type(), a missing widget ends the helper but not the calling test.
    void clickKey(const QString& key) {
        QWidget* w = find(key);
        ASSERT_TRUE(w) << key.toStdString();
        tap(w);
    }
    // A missing label gives an empty string instead of a crash, so comparing with real text fails
    // cleanly when the label is not there. Comparing with an empty string would not tell a missing
    // label from an empty one.
    QString text(const QString& key) const {
        auto* l = find<QLabel>(key);
        return l ? l->text() : QString();
    }
    // Built from appData alone, so it also works after the window has been closed.
    std::string autosavePath() const { return twWorkFolder(appData) + "/autosave.json"; }
    // A 100 x 50 rectangle with its X diagonal, typed in one run.
    void typeRectangle() {
        // All values go in through a single edit on the solver, past the text fields; the fields
        // then show the stored inputs. In the feet.inches notation of the side fields 111.9 means
        // 111 ft 9 in, or 111.75 ft, close to the true diagonal √(100² + 50²) ≈ 111.80 ft.
        state->applyTwEdit([](TwSolver& s) {
            for (const auto& [side, t] :
                 {std::pair{"N", "100"}, {"S", "100"}, {"E", "50"}, {"W", "50"}}) {
                setTwSideInput(s, side, t);
            }
            setTwDiagonalInput(s, "111.9");
        });
        pumpTurns();
    }
};

}  // namespace

// Runs without a folder, so nothing can be restored and what is seen is the page's own defaults.
TEST(TetrawiseScreen, StartsFromItsInitialState) {
    Page page(false);
    TwPageState& s = *page.state;
    EXPECT_FALSE(s.workFolder());
    EXPECT_DOUBLE_EQ(s.solver().zoom, 1.0);
    EXPECT_DOUBLE_EQ(s.solver().panX, 0);
    EXPECT_DOUBLE_EQ(s.solver().panY, 0);
    // The work is compared as its saved text, which covers the whole stored state in one
    // comparison with a newly built solver.
    EXPECT_EQ(twWorkStateText(s.solver().state), twWorkStateText(TwSolver().state));
    EXPECT_EQ(s.solver().settings, TwDisplaySettings());
    // Comparing with TwDisplaySettings() alone would still pass if a default were changed, so
    // three defaults are also pinned by value. Other tests build on two of them: the arc size of
    // 40 and the line colour that belongs to the first swatch.
    EXPECT_EQ(s.solver().settings.areaUnit1, "shatak");
    EXPECT_EQ(s.solver().settings.arcSize, 40);
    EXPECT_EQ(s.solver().settings.lineCol, "#1e293b");
    EXPECT_TRUE(s.history().undoStack().empty());
    EXPECT_TRUE(s.history().redoStack().empty());
    EXPECT_FALSE(s.history().lastMergeKey());
    EXPECT_FALSE(s.showCoordinates());
    EXPECT_FALSE(s.showFormulaHelp());
    EXPECT_FALSE(s.showDivisionDetails());
    EXPECT_FALSE(s.busyLabel());
    EXPECT_DOUBLE_EQ(s.zoomAtGestureStart(), 1.0);
    // Walks the page's own list of inputs, so a newly added key must come with a field that exists
    // and starts empty. The count after the loop makes such an addition a deliberate change.
    for (const std::string& key : TwPageState::inputKeys()) {
        ASSERT_TRUE(s.inputField(key)) << key;
        EXPECT_TRUE(s.inputField(key)->value().isEmpty()) << key;
    }
    EXPECT_EQ(TwPageState::inputKeys().size(), 9u);
    EXPECT_TRUE(page.find(QStringLiteral("tw-sides-card")));
    EXPECT_TRUE(page.find(QStringLiteral("tw-canvas")));
    EXPECT_TRUE(page.find(QStringLiteral("tw-inheritance-card")));
    // The coordinates card is built together with the page and only hidden, so it is found here
    // although it does not show. That is why visibility is checked and not existence.
    EXPECT_FALSE(page.find(QStringLiteral("tw-coords-card"))->isVisible());
    EXPECT_EQ(page.text(QStringLiteral("tw-flow-status")), u("আরও ৪টি বাহুর মাপ দিন"));
    EXPECT_FALSE(page.find<ToolIconButton>(QStringLiteral("tw-undo"))->property("active").toBool());
}

// A state without a page has no canvas to measure and answers with 360 by 320. Once a page is laid
// out the answer must be the real widget's size, because label positions and taps are reckoned in
// it.
TEST(TetrawiseScreen, CanvasSizeFollowsItsLayout) {
    const TwPageState unmounted;
    EXPECT_EQ(unmounted.canvasSize(), QSizeF(360, 320));
    EXPECT_EQ(unmounted.revision(), 0);
    EXPECT_FALSE(unmounted.autosavePending());
    Page page(false);
    auto* canvas = page.find(QStringLiteral("tw-canvas"));
    ASSERT_TRUE(canvas);
    EXPECT_EQ(page.state->canvasSize(), QSizeF(canvas->size()));
    EXPECT_EQ(canvas->height(), 320);
}

// Typing "120.11" is six key presses, yet it must leave one undo step, since edits of the same
// field in one run are merged. The Latin digits typed appear as Bengali ones.
TEST(TetrawiseScreen, TypingASideIsOneUndoStepAndShowsItsLength) {
    Page page(false);
    page.type("N", QStringLiteral("120.11"));
    EXPECT_EQ(page.field("N")->text(), u("১২০.১১"));
    // The part after the point is inches, not a decimal fraction: 120.11 is 120 ft 11 in, that is
    // 120 + 11/12 ≈ 120.917 ft. The tolerance only allows for floating-point rounding.
    EXPECT_NEAR(page.state->solver().state.side("N"), 120 + 11.0 / 12, 1e-9);
    EXPECT_EQ(page.text(QStringLiteral("tw-side-length-N")), u("১২০'১১\""));
    EXPECT_EQ(page.state->history().undoStack().size(), 1u);
    EXPECT_EQ(page.text(QStringLiteral("tw-sides-progress")), u("বাহু সম্পন্ন ১/৪"));
    // One side of four is 25 %. The other progress test sees 75 % with three sides.
    EXPECT_EQ(page.text(QStringLiteral("tw-sides-percent")), u("২৫%"));

    // Another field at once is a second step.
    page.type("S", QStringLiteral("9"));
    // The second field starts its own step even though no time has passed, because merging depends
    // on which field is edited.
    EXPECT_EQ(page.state->history().undoStack().size(), 2u);

    // The two steps come back in reverse order: the first undo empties S and leaves N alone, the
    // second takes away the whole of "120.11" and not just its last digit.
    page.clickKey(QStringLiteral("tw-undo"));
    EXPECT_EQ(page.field("S")->text(), QString());
    EXPECT_EQ(page.field("N")->text(), u("১২০.১১"));
    page.clickKey(QStringLiteral("tw-undo"));
    EXPECT_EQ(page.field("N")->text(), QString());
    EXPECT_DOUBLE_EQ(page.state->solver().state.side("N"), 0);
    // Both undone steps wait on the redo stack. The single redo that follows brings back N, the
    // older edit, and leaves S waiting.
    EXPECT_EQ(page.state->history().redoStack().size(), 2u);
    page.clickKey(QStringLiteral("tw-redo"));
    EXPECT_EQ(page.field("N")->text(), u("১২০.১১"));
    // Undo with nothing to undo changes nothing.
    page.clickKey(QStringLiteral("tw-undo"));
    // The redo left one step to undo and the click before this one used it, so this click meets an
    // empty undo stack.
    page.clickKey(QStringLiteral("tw-undo"));
    EXPECT_TRUE(page.state->history().undoStack().empty());
}

// The field being typed in is named by its edit's merge key ("in-" and the field's key): that
// field keeps the user's own text while every other field shows the stored inputs again. A bare
// field key names no field.
TEST(TetrawiseScreen, ResyncSkipsTheFieldNamedByTheMergeKey) {
    Page page(false);
    // The stored inputs are 12 and 34. The loop below puts other values into the fields only, so
    // the text seen after a sync tells whether a field was rewritten from the solver or left
    // alone.
    page.state->applyTwEdit([](TwSolver& s) {
        setTwSideInput(s, "N", "12");
        setTwSideInput(s, "S", "34");
    });
    pumpTurns();
    ASSERT_EQ(page.field("N")->text(), u("১২"));
    const struct {
        std::optional<std::string> skip;
        // northKept says whether N should keep the foreign 99. Only the full merge key "in-N"
        // protects it; the bare "N" must behave like no key at all.
        bool northKept;
    } cases[] = {{std::string("in-N"), true}, {std::string("N"), false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        // setValue changes the field without touching the solver. It also leaves the digits as
        // given, which is why a kept N is expected as Latin "99" while a rewritten one shows
        // Bengali digits.
        page.state->inputField("N")->setValue(QStringLiteral("99"));
        page.state->inputField("S")->setValue(QStringLiteral("77"));
        page.state->syncTwInputFields(c.skip);
        pumpTurns();
        const std::string name = c.skip.value_or("none");
        EXPECT_EQ(page.field("N")->text(), c.northKept ? QStringLiteral("99") : u("১২")) << name;
        // S is never the field named, so 77 must give way to the stored 34 in all three cases.
        EXPECT_EQ(page.field("S")->text(), u("৩৪")) << name;
    }
}

// The page's own toast goes to the message host above the page, as one plain toast line.
TEST(TetrawiseScreen, ThePageToastShowsOverThePage) {
    Page page(false);
    page.state->showTwPageToast(u("আগে ভাগ সম্পূর্ণ করুন"));
    // The message is looked up inside the host's current bar and not in the whole window, which
    // proves that it went through the message host and was not drawn by the page itself.
    QWidget* bar = page.window->host->currentBar();
    ASSERT_NE(bar, nullptr);
    auto* text = findByKey<QLabel>(bar, QStringLiteral("message-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u("আগে ভাগ সম্পূর্ণ করুন"));
}

// Three of four sides are given, the last state in which the next step must still be refused.
TEST(TetrawiseScreen, NextWithMissingSidesShowsTheCountAndRecordsNothing) {
    Page page(false);
    page.type("N", QStringLiteral("100"));
    page.type("S", QStringLiteral("100"));
    page.type("E", QStringLiteral("50"));
    // Remembered after the typing, so the comparison below isolates the refused click. A refusal
    // that recorded an undo step would give the user an undo that appears to do nothing.
    const auto steps = page.state->history().undoStack().size();
    // The button is dimmed through a property and stays clickable, because the click is what
    // brings up the message with the number of missing sides.
    EXPECT_TRUE(page.find(QStringLiteral("tw-next-method"))->property("dimmed").toBool());
    page.clickKey(QStringLiteral("tw-next-method"));
    EXPECT_EQ(page.window->messageText(), u("আরও ১টি বাহুর মান দিন।"));
    EXPECT_EQ(page.state->history().undoStack().size(), steps);
    EXPECT_EQ(page.state->solver().state.currentStep, 1);
    EXPECT_EQ(page.text(QStringLiteral("tw-sides-percent")), u("৭৫%"));

    page.type("W", QStringLiteral("50"));
    EXPECT_FALSE(page.find(QStringLiteral("tw-next-method"))->property("dimmed").toBool());
    page.clickKey(QStringLiteral("tw-next-method"));
    EXPECT_EQ(page.state->solver().state.currentStep, 2);
    EXPECT_TRUE(page.find(QStringLiteral("tw-method-card")));
    EXPECT_TRUE(page.find(QStringLiteral("tw-method-recommended")));
}

// Follows one rectangle from the method step through a refused and a completed area step to the
// division, so the later checks depend on the choices made earlier in the test.
TEST(TetrawiseScreen, MethodStepToAreaTiles) {
    Page page(false);
    page.typeRectangle();
    page.state->applyTwEdit([](TwSolver& s) { goToTwStep(s, 2); });
    pumpTurns();
    ASSERT_TRUE(page.find(QStringLiteral("tw-input-diag")));
    EXPECT_EQ(page.field("diag")->text(), u("১১১.৯"));
    EXPECT_EQ(page.text(QStringLiteral("tw-readiness-title")), u("X কর্ণ প্রস্তুত"));
    ASSERT_TRUE(page.find(QStringLiteral("tw-readiness-icon")));
    EXPECT_EQ(page.find(QStringLiteral("tw-readiness-icon"))->property("iconName").toString(),
              QStringLiteral("check_circle"));

    // Choosing Y: the diagonal field empties and the readiness asks for it.
    page.clickKey(QStringLiteral("tw-diag-choice-Y"));
    // The stored 111.9 was measured along X and must not be taken for Y, so the field has to show
    // empty as soon as the other diagonal is chosen.
    EXPECT_EQ(page.field("diag")->text(), QString());
    EXPECT_EQ(page.state->solver().state.diagView, "Y");
    EXPECT_TRUE(page.find(QStringLiteral("tw-next-area"))->property("dimmed").toBool());
    page.clickKey(QStringLiteral("tw-next-area"));
    EXPECT_EQ(page.window->messageText(), u("Y কর্ণের সঠিক মাপ দিন"));
    EXPECT_EQ(page.find(QStringLiteral("tw-readiness-icon"))->property("iconName").toString(),
              QStringLiteral("info"));

    // Brahmagupta's formula needs the four sides and no diagonal. The area button that was refused
    // a moment ago for want of Y therefore works after this choice, with the diagonal field still
    // empty.
    page.clickKey(QStringLiteral("tw-method-brahmagupta"));
    EXPECT_EQ(page.state->solver().state.diagMethod, "brahmagupta");
    EXPECT_TRUE(page.find(QStringLiteral("tw-formula-box")));
    EXPECT_FALSE(page.find(QStringLiteral("tw-formula-text")));
    const auto steps = page.state->history().undoStack().size();
    // Opening the formula is a matter of view and not of the work, so the undo stack must have the
    // same size afterwards.
    page.clickKey(QStringLiteral("tw-formula-link"));
    EXPECT_TRUE(page.find(QStringLiteral("tw-formula-text")));
    EXPECT_EQ(page.state->history().undoStack().size(), steps);

    page.clickKey(QStringLiteral("tw-next-area"));
    ASSERT_EQ(page.state->solver().state.currentStep, 3);
    // One shatak is 435.6 sq ft. For 100 by 50 ft the half perimeter is 150, the area √(50 · 50 ·
    // 100 · 100) = 5,000 sq ft, and the tile shows 5,000 / 435.6 ≈ 11.478 in Bengali digits with
    // three decimals.
    EXPECT_EQ(
        page.text(QStringLiteral("tw-tile-shatak")),
        QString::fromStdString(formatBengaliFixed(3, page.state->solver().state.areaSqft / 435.6)));
    // The note is read from its "plain" property, so the check does not depend on how the label
    // formats what it shows.
    EXPECT_TRUE(page.find<QLabel>(QStringLiteral("tw-area-note"))
                    ->property("plain")
                    .toString()
                    .startsWith(u("ব্রহ্মগুপ্ত: বৃত্তীয় আকৃতি")));
    EXPECT_EQ(page.text(QStringLiteral("tw-area-badge")),
              u("মোট: ") + QString::fromStdString(twAreaBadgeText(page.state->solver())));

    // Going on to the division starts it with two parts, so the step is never entered with an
    // undivided plot here.
    page.clickKey(QStringLiteral("tw-area-divide"));
    EXPECT_EQ(page.state->solver().state.currentStep, 4);
    EXPECT_EQ(page.state->solver().state.partitions.size(), 2u);
}

// The unit tiles are tinted in their colour from 8 % at the top to 3 % at the bottom, and a value
// too long for its tile is drawn smaller on one line instead of being cut.
TEST(TetrawiseScreen, AreaTilesAreTintedAndTheirValuesFitOneLine) {
    Page page(false);
    // A plot of 3,000 by 2,000 ft: its area in square feet has 10 digits.
    page.state->applyTwEdit([](TwSolver& s) {
        // 3605.7 is 3,605 ft 7 in, about 3605.58 ft, against a true diagonal of √(3000² + 2000²) ≈
        // 3605.55 ft. The shape is therefore valid and its area very near 6,000,000 sq ft.
        for (const auto& [side, t] :
             {std::pair{"N", "3000"}, {"S", "3000"}, {"E", "2000"}, {"W", "2000"}}) {
            setTwSideInput(s, side, t);
        }
        setTwDiagonalInput(s, "3605.7");
        goToTwStep(s, 2);
    });
    pumpTurns();
    page.clickKey(QStringLiteral("tw-next-area"));
    // If the step was refused, the page's message is printed with the failure, since it names the
    // reason.
    ASSERT_EQ(page.state->solver().state.currentStep, 3)
        << page.window->messageText().toStdString();
    for (const char* key : {"shatak", "acre", "sqft"}) {
        SCOPED_TRACE(key);
        auto* box = page.find(QStringLiteral("tw-tile-box-") + QString::fromLatin1(key));
        auto* value = page.find<QLabel>(QStringLiteral("tw-tile-") + QString::fromLatin1(key));
        ASSERT_TRUE(box && value);
        const QImage picture = box->grab().toImage();
        // The samples are taken on the vertical middle line, a few pixels inside the top and
        // bottom edges, so that the tile's outline is not measured in place of its fill.
        const QColor top = picture.pixelColor(picture.width() / 2, 3);
        const QColor bottom = picture.pixelColor(picture.width() / 2, picture.height() - 4);
        // Tinted, and more at the top than at the bottom.
        EXPECT_LT(top.lightness(), 255);
        // A lower lightness means more colour over white, and 255 would be pure white. The three
        // comparisons together demand a tint at both ends that fades downwards.
        EXPECT_LT(top.lightness(), bottom.lightness());
        EXPECT_LT(bottom.lightness(), 255);
        // Grabbing paints the label, so the fitted size read next belongs to a value that has been
        // drawn. The short acre value further down is grabbed for the same reason.
        const QImage text = value->grab().toImage();
        EXPECT_TRUE(value->property("fittedPixelSize").isValid());
        const int fitted = value->property("fittedPixelSize").toInt();
        EXPECT_LE(fitted, 19);
        // Measures the text anew in the label's own font at the fitted size. The property alone
        // could claim a size at which the text still runs over the edge.
        EXPECT_LE(QFontMetrics([&] {
                      QFont f = value->font();
                      f.setPixelSize(fitted);
                      return f;
                  }())
                      .horizontalAdvance(value->text()),
                  value->contentsRect().width());
        EXPECT_FALSE(text.isNull());
    }
    auto* sqft = page.find<QLabel>(QStringLiteral("tw-tile-sqft"));
    EXPECT_EQ(sqft->text(),
              QString::fromStdString(formatBengaliFixed(3, page.state->solver().state.areaSqft)));
    // Seven digits before the point, the point itself and three decimals make 11 characters. This
    // guards the next check, which would mean nothing if the value were short enough for 19 px.
    EXPECT_GE(sqft->text().size(), 11);
    EXPECT_LT(sqft->property("fittedPixelSize").toInt(), 19) << "ten digits do not fit at 19 px";
    // A short value keeps the full size.
    page.state->applyTwEdit([](TwSolver& s) {
        // A plot of 10 by 10 ft is 100 sq ft, about 0.0023 acre, which takes only a few
        // characters. The page stays on the area step, so this also shows that a tile grows back
        // to 19 px after a long value.
        for (const auto& [side, t] :
             {std::pair{"N", "10"}, {"S", "10"}, {"E", "10"}, {"W", "10"}}) {
            setTwSideInput(s, side, t);
        }
        setTwDiagonalInput(s, "14.2");
    });
    pumpTurns();
    auto* acre = page.find<QLabel>(QStringLiteral("tw-tile-acre"));
    acre->grab();
    EXPECT_EQ(acre->property("fittedPixelSize").toInt(), 19);
}

// The same two inputs change their meaning with the corner, so labels, caption and diagram must
// all follow it.
TEST(TetrawiseScreen, TieLineCaptionsFollowTheCorner) {
    Page page(false);
    page.typeRectangle();
    page.state->applyTwEdit([](TwSolver& s) {
        goToTwStep(s, 2);
        setTwDiagMethod(s, "tieLine");
    });
    pumpTurns();
    // Corner C lies between the south and east sides: a is measured along S and b along E. The
    // diagonal facing that corner is BD, which the page calls Y.
    page.clickKey(QStringLiteral("tw-tie-corner-C"));
    EXPECT_EQ(page.text(QStringLiteral("tw-tie-label-tlA")), u("a — দক্ষিণ (S)"));
    EXPECT_EQ(page.text(QStringLiteral("tw-tie-label-tlB")), u("b — পূর্ব (E)"));
    EXPECT_EQ(page.text(QStringLiteral("tw-tie-caption")),
              u("কোণ C: দক্ষিণ (S) ও পূর্ব (E) — কর্ণ Y (BD)"));
    page.type("tlA", QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(page.state->solver().state.tieLine.a, 30);
    EXPECT_EQ(page.text(QStringLiteral("tw-tie-length-tlA")), u("৩০'"));
    // The corner diagram stands in the grey box above the caption, 24 : 11, drawn for corner C.
    auto* diagram =
        dynamic_cast<TwTieLineCornerDiagram*>(page.find(QStringLiteral("tw-tie-diagram")));
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->corner(), "C");
    EXPECT_TRUE(diagram->isVisible());
    // 11/24 is about 0.458. The tolerance of 0.02 absorbs the rounding of width and height to
    // whole pixels.
    EXPECT_NEAR(double(diagram->height()) / diagram->width(), 11.0 / 24, 0.02);
    // geometry() and y() are both relative to the parent widget, so this comparison holds only as
    // long as the diagram and the caption share one parent.
    EXPECT_LT(diagram->geometry().bottom(), page.find(QStringLiteral("tw-tie-caption"))->y());
    const QImage drawn = diagram->grab().toImage();
    int inked = 0;
    // Every second pixel in both directions is enough to tell a drawing from a blank. Pixels that
    // were not painted stay transparent and are not counted.
    for (int y = 0; y < drawn.height(); y += 2) {
        for (int x = 0; x < drawn.width(); x += 2) inked += qAlpha(drawn.pixel(x, y)) > 0;
    }
    EXPECT_GT(inked, 20) << "the diagram is painted";
    // No method card is marked while the tie-line is chosen.
    for (const char* method : {"diag", "angle", "brahmagupta", "average"})
        EXPECT_FALSE(page.find(QStringLiteral("tw-method-") + QString::fromLatin1(method))
                         ->property("selected")
                         .toBool());
}

// The way back to the measured diagonal, from the angle and from the tie-line, is a centred
// 13-point semibold blue text button, drawn as it is laid out on the page.
TEST(TetrawiseScreen, TheBackToDiagonalButtonsAreThirteenPointSemiboldBlue) {
    Page page(false);
    page.typeRectangle();
    for (const char* method : {"angle", "tieLine"}) {
        const std::string m = method;
        // The method name is captured by value as a std::string, so the edit does not depend on
        // the loop's pointer.
        page.state->applyTwEdit([m](TwSolver& s) {
            goToTwStep(s, 2);
            setTwDiagMethod(s, m);
        });
        pumpTurns();
        auto* back = page.find<QPushButton>(QStringLiteral("tw-back-to-diag"));
        ASSERT_NE(back, nullptr) << method;
        ASSERT_TRUE(back->isVisible()) << method;
        // QFontInfo reports the font really in use after matching, not just the one asked for, so
        // a size lost on the way to the screen is noticed.
        const QFontInfo shown(back->font());
        EXPECT_EQ(shown.pixelSize(), 13) << method;
        EXPECT_EQ(back->font().weight(), QFont::DemiBold) << method;
        // The painted text is blue and stands in the middle of the button.
        const QImage drawn = back->grab().toImage();
        // left and right start out crossed, so that the first blue pixel sets both. If no pixel is
        // blue, the count check stops the test before the middle is worked out.
        int left = drawn.width(), right = -1, blue = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // The limits are loose enough to take in the softened edge pixels of the letters
                // and still leave out grey and black text.
                if (c.blue() > 150 && c.red() < 120 && c.green() < 160) {
                    ++blue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GT(blue, 20) << method;
        // Compares the middle of the painted text with the middle of the button. Four pixels are
        // allowed because letters do not fill their advance widths evenly.
        EXPECT_NEAR((left + right) / 2.0, drawn.width() / 2.0, 4) << method;
        // Pressed, it leads back to the diagonal.
        page.clickKey(QStringLiteral("tw-back-to-diag"));
        EXPECT_EQ(page.state->solver().state.diagMethod, "diag") << method;
    }
}

// Each method card carries its symbol; the chosen one is light blue with a light blue border
// and a blue symbol, the others white and grey; the tie-line button has its amber building.
TEST(TetrawiseScreen, MethodCardsShowTheirSymbolsAndTheChosenOne) {
    Page page(false);
    page.typeRectangle();
    page.state->applyTwEdit([](TwSolver& s) { goToTwStep(s, 2); });
    pumpTurns();
    for (const char* method : {"diag", "angle", "brahmagupta", "average"}) {
        SCOPED_TRACE(method);
        const QString key = QString::fromLatin1(method);
        QWidget* card = page.find(QStringLiteral("tw-method-") + key);
        QWidget* symbol = page.find(QStringLiteral("tw-method-icon-") + key);
        ASSERT_TRUE(card && symbol);
        EXPECT_TRUE(card->isAncestorOf(symbol));
        // The measured diagonal is the method a new solver starts with, so its card is the marked
        // one without a click.
        const bool chosen = key == "diag";
        EXPECT_EQ(card->property("selected").toBool(), chosen);
        // Blue on the chosen card, the grey of the card's subtitle on the others.
        EXPECT_EQ(symbol->property("colour").toString() == QStringLiteral("#2563eb"), chosen);
        const QImage picture = card->grab().toImage();
        // Five pixels above the lower edge, at half the width, the card shows its plain fill.
        const QColor inside = picture.pixelColor(picture.width() / 2, picture.height() - 5);
        EXPECT_EQ(inside, chosen ? QColor(0xEF, 0xF6, 0xFF) : QColor(Qt::white));
        // The border, a pixel in from the left at mid-height.
        const QColor edge = picture.pixelColor(1, picture.height() / 2);
        if (chosen)
            EXPECT_GT(edge.blue() - edge.red(), 60) << edge.name().toStdString();
        else
            EXPECT_LT(std::abs(edge.blue() - edge.red()), 30) << edge.name().toStdString();
    }
    auto* tie = page.find<ToolSecondaryButton>(QStringLiteral("tw-to-tieline"));
    ASSERT_NE(tie, nullptr);
    const QImage button = tie->grab().toImage();
    bool amber = false;
    // Only the left quarter is searched, so the test also fixes the symbol's place at the start of
    // the button. The scan stops at the first amber pixel.
    for (int y = 0; y < button.height() && !amber; ++y) {
        for (int x = 0; x < button.width() / 4 && !amber; ++x) {
            const QColor c = button.pixelColor(x, y);
            amber = c.red() > 180 && c.green() > 90 && c.green() < 150 && c.blue() < 60;
        }
    }
    EXPECT_TRUE(amber) << "the building is drawn in amber at the button's start";
}

TEST(TetrawiseScreen, StepBarLooksAndRefusals) {
    Page page(false);
    page.typeRectangle();
    // Step 3 is reachable because four sides and the diagonal are in place. Without them the move
    // would be refused, as the second half of the test shows.
    page.state->applyTwEdit([](TwSolver& s) { goToTwStep(s, 3); });
    pumpTurns();
    auto look = [&](int step) {
        return page.find(QStringLiteral("tw-step-chip-%1").arg(step))->property("look").toString();
    };
    EXPECT_EQ(look(1), QStringLiteral("done"));
    EXPECT_EQ(look(2), QStringLiteral("done"));
    EXPECT_EQ(look(3), QStringLiteral("current"));
    EXPECT_EQ(look(4), QStringLiteral("open"));
    // Moving on through the chip turns step 3 from current to done. Step 5 is still open, as it
    // has not been reached.
    page.clickKey(QStringLiteral("tw-step-chip-4"));
    EXPECT_EQ(look(3), QStringLiteral("done"));
    EXPECT_EQ(look(5), QStringLiteral("open"));

    // A chip that cannot be reached is dimmed; tapping it refuses without an undo step.
    Page fresh(false);
    // This page is new and has no sides, so step 3 is out of reach. The dimming is a property of
    // its own next to the look, because an open step may or may not be reachable.
    EXPECT_TRUE(fresh.find(QStringLiteral("tw-step-chip-3"))->property("dimmed").toBool());
    fresh.clickKey(QStringLiteral("tw-step-chip-3"));
    EXPECT_EQ(fresh.window->messageText(), u("আগে চার বাহুর মাপ সম্পূর্ণ করুন"));
    EXPECT_EQ(fresh.state->solver().state.currentStep, 1);
    EXPECT_TRUE(fresh.state->history().undoStack().empty());
}

// The diagonal shown is one value, "X", "Y" or "none", so choosing Y replaces X and tapping the
// chosen chip clears it. The angle is a separate flag and leaves the diagonal alone.
TEST(TetrawiseScreen, ViewChipsAreUndoStepsAndOneDiagonalAtATime) {
    Page page(false);
    TwPageState& s = *page.state;
    EXPECT_EQ(s.solver().state.diagView, "X");
    page.clickKey(QStringLiteral("tw-view-X"));
    EXPECT_EQ(s.solver().state.diagView, "none");
    page.clickKey(QStringLiteral("tw-view-X"));
    EXPECT_EQ(s.solver().state.diagView, "X");
    page.clickKey(QStringLiteral("tw-view-Y"));
    EXPECT_EQ(s.solver().state.diagView, "Y");
    page.clickKey(QStringLiteral("tw-view-angle"));
    EXPECT_TRUE(s.solver().state.showAngle);
    // Four taps, four steps: X off, X on, Y and the angle. Repeated taps on the same chip are not
    // merged the way typing in one field is.
    EXPECT_EQ(s.history().undoStack().size(), 4u);
    page.clickKey(QStringLiteral("tw-undo"));
    EXPECT_FALSE(s.solver().state.showAngle);
}

TEST(TetrawiseScreen, GesturesClampZoomAndAreNotUndoSteps) {
    Page page(false);
    TwPageState& s = *page.state;
    // scaleStart() remembers the zoom, and the factor of an update is applied to that remembered
    // value. From 1 a factor of 50 would give 50 and is held at 20; from 20 a factor of 0.001
    // would give 0.02 and is held at 0.3.
    s.scaleStart();
    s.scaleUpdate(2, QPointF(), 50);
    EXPECT_DOUBLE_EQ(s.solver().zoom, 20);
    s.scaleStart();
    s.scaleUpdate(2, QPointF(), 0.001);
    EXPECT_DOUBLE_EQ(s.solver().zoom, 0.3);
    s.scaleStart();
    // With a factor of 1 only the offset counts. It is added to the pan as it stands, not scaled
    // by the zoom of 0.3 in force here.
    s.scaleUpdate(1, QPointF(12, -5), 1);
    EXPECT_DOUBLE_EQ(s.solver().panX, 12);
    EXPECT_DOUBLE_EQ(s.solver().panY, -5);
    // A drag on the canvas pans as well.
    auto* canvas = page.find(QStringLiteral("tw-canvas"));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // The move is built by hand so that it reports the left button as held down, which is what
    // makes it a drag. It goes 30 to the right, so the pan grows from 12 to 42, and the release at
    // the same point adds nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 100), canvas->mapToGlobal(QPointF(130, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(130, 100));
    EXPECT_DOUBLE_EQ(s.solver().panX, 42);
    // Fitting puts zoom and pan back to their starting values, whatever the gestures before it
    // did.
    page.clickKey(QStringLiteral("tw-fit"));
    EXPECT_DOUBLE_EQ(s.solver().zoom, 1);
    EXPECT_DOUBLE_EQ(s.solver().panX, 0);
    EXPECT_DOUBLE_EQ(s.solver().panY, 0);
    EXPECT_TRUE(s.history().undoStack().empty());
    // The page's own switches are not undo steps either.
    s.runTwMenuAction("coords");
    pumpTurns();
    EXPECT_TRUE(page.find(QStringLiteral("tw-coords-card"))->isVisible());
    // Corner A is the origin of the coordinates shown, so the text begins with it whatever sides
    // are given.
    EXPECT_TRUE(
        page.text(QStringLiteral("tw-coords-text")).startsWith(QStringLiteral("A: (0.00, 0.00)")));
    EXPECT_TRUE(s.history().undoStack().empty());
}

TEST(TetrawiseScreen, EveryNumberOfTheSidesAndMethodStepsIsTheOneNumberField) {
    Page page(false);
    for (const char* key : {"N", "S", "E", "W"}) {
        // The cast is the point of the check: a plain text field under the same key would be found
        // just as well but would lack the number field's look and filter.
        auto* field = dynamic_cast<TwNumberField*>(page.field(key));
        ASSERT_NE(field, nullptr) << key;
        EXPECT_FALSE(field->large());
        EXPECT_GE(field->height(), TwNumberField::kHeight);
        EXPECT_EQ(field->suffixLabel(), nullptr) << "no unit: the text has the whole box";
        EXPECT_EQ(field->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // Empty: the hint, in its smaller size; typed: the digits, through the one filter.
        EXPECT_EQ(field->placeholderText(), u("০.০"));
        EXPECT_EQ(field->font().pixelSize(), 15);
    }
    ASSERT_NO_FATAL_FAILURE(page.type("N", QStringLiteral("12.5")));
    EXPECT_EQ(page.field("N")->text(), u("১২.৫"));
    // The font grows from 15 for the hint to 16 and semibold as soon as there are digits, so the
    // size has to follow the content and not be set once.
    EXPECT_EQ(page.field("N")->font().pixelSize(), 16);
    EXPECT_EQ(page.field("N")->font().weight(), QFont::DemiBold);
    // Screen and state hold the same text in both directions: here typing reaches the state's
    // field value, and below a value set there reaches the screen.
    EXPECT_EQ(page.state->inputField("N")->value(), u("১২.৫"));
    // A change of the screen's text shows in the field.
    page.state->inputField("N")->setValue(u("৩০"));
    pumpTurns();
    EXPECT_EQ(page.field("N")->text(), u("৩০"));
}

// A line edit draws its caret in the text colour; the number field's blinks in its accent.
TEST(TetrawiseScreen, TheNumberFieldsCaretIsDrawnInItsAccent) {
    Page page(false);
    QWidget* field = page.field("N");
    ASSERT_TRUE(field);
    // A field can have the keyboard focus only in an active window, and without the focus no caret
    // is drawn. The wait further down covers platforms that grant activation later.
    field->window()->activateWindow();
    ASSERT_NO_FATAL_FAILURE(page.type("N", QStringLiteral("12")));
    ASSERT_TRUE(pumpUntil([&] { return field->hasFocus(); }));
    // A move of the caret shows it at once, whichever half of its blink it was in.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_End);
    // The rectangle comes in widget coordinates while the grabbed image is in device pixels, so
    // the point is multiplied by the pixel ratio before it is looked up.
    const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    ASSERT_TRUE(field->rect().contains(caret.center()));
    const QImage shot = field->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    const QColor indigo(0x4F, 0x46, 0xE5);
    const QColor seen = shot.pixelColor(caret.center() * ratio);
    EXPECT_EQ(seen.name(), indigo.name()) << "the caret, at the end of the digits";
}

// An empty field shows its hint while it has the focus too: the hint goes only when typing
// begins (a centred line edit on its own would hide it as soon as it is focused).
TEST(TetrawiseScreen, AnEmptyFocusedNumberFieldStillShowsItsHint) {
    Page page(false);
    QWidget* field = page.field("N");
    ASSERT_TRUE(field);
    field->window()->activateWindow();
    // The field receives the focus and nothing else, so a hint tied to the focus instead of the
    // text would be gone at this point.
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return field->hasFocus(); }));
    ASSERT_TRUE(static_cast<QLineEdit*>(field)->text().isEmpty());
    // Ink to the right of the caret, away from the frame: the hint's right half while the field
    // is empty, nothing once a digit stands before the caret.
    const auto inkRightOfCaret = [field] {
        // The caret splits the centred hint, so ink to its right can come only from the hint. The
        // scan starts 3 points beyond the caret and leaves out 4 points at the border, so neither
        // of those is counted.
        const QImage shot = field->grab().toImage();
        const double ratio = shot.devicePixelRatio();
        const int caret = static_cast<int>(
            field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() * ratio);
        const QColor fill(0xE9, 0xEB, 0xE8);
        const int border = static_cast<int>(4 * ratio);
        int ink = 0;
        for (int y = border; y < shot.height() - border; ++y) {
            for (int x = caret + static_cast<int>(3 * ratio); x < shot.width() - border; ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The differences of the three channels from the field's fill are added up, and
                // more than 40 counts as ink. Slight variations of the background stay below that.
                if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                        std::abs(c.blue() - fill.blue()) >
                    40) {
                    ++ink;
                }
            }
        }
        return ink;
    };
    EXPECT_GT(inkRightOfCaret(), 10) << "the hint, centred in the focused empty field";
    ASSERT_NO_FATAL_FAILURE(page.type("N", QStringLiteral("1")));
    ASSERT_TRUE(field->hasFocus());
    // The caret now stands behind the digit, so the digit lies to its left. Whatever is still seen
    // on the right would be left over from the hint.
    EXPECT_EQ(inkRightOfCaret(), 0) << "typing replaces the hint";
}

TEST(TetrawiseScreen, TappingASideCaptionEditsItThroughTheDialog) {
    Page page(false);
    page.typeRectangle();
    TwPageState& s = *page.state;
    // The boxes are in canvas coordinates, so a box's centre can be handed straight to
    // tapCanvas(). The first one belongs to the north side, which the dialog's title confirms.
    const auto boxes = s.labelBoxes();
    ASSERT_FALSE(boxes.empty());
    ASSERT_EQ(boxes[0].target.side, "N");
    s.tapCanvas(boxes[0].centre);
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-measure-field")) != nullptr; }));
    EXPECT_EQ(page.text(QStringLiteral("tw-measure-title")), u("মূল জমির উত্তর বাহু"));
    auto* field = page.find<framework::TextField>(QStringLiteral("tw-measure-field"));
    // The dialog opens with the stored input of the side, so the user corrects the present value
    // and does not start from nothing.
    EXPECT_EQ(field->text(), u("১০০"));
    // The dialog's value is the large number field, focused at once, with its unit inside.
    auto* numberField = dynamic_cast<TwNumberField*>(field);
    ASSERT_NE(numberField, nullptr);
    EXPECT_TRUE(numberField->large());
    EXPECT_GE(field->height(), TwNumberField::kLargeHeight);
    EXPECT_EQ(field->font().pixelSize(), 20);
    // Asks the window for its focus widget and not the field for hasFocus(), which would also need
    // the window to be active.
    EXPECT_TRUE(pumpUntil([&] { return field->window()->focusWidget() == field; }));
    ASSERT_NE(numberField->suffixLabel(), nullptr);
    EXPECT_EQ(numberField->suffixLabel()->text(), u("ফুট.ইঞ্চি"));
    EXPECT_GT(numberField->suffixLabel()->x(), field->width() / 2);
    // The field already holds ১০০, so it is selected to let the typing replace it. In feet.inches
    // 101.6 is 101 ft 6 in, the 101.5 checked below.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("101.6"));
    EXPECT_EQ(field->text(), u("১০১.৬"));
    const auto steps = s.history().undoStack().size();
    page.clickKey(QStringLiteral("tw-measure-apply"));
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-measure-field")) == nullptr; }));
    EXPECT_NEAR(s.solver().state.side("N"), 101.5, 1e-12);
    // However many keys were pressed in the dialog, applying is one undo step, and the field on
    // the page shows the new text along with the solver.
    EXPECT_EQ(s.history().undoStack().size(), steps + 1);
    EXPECT_EQ(page.window->messageText(), u("বাহুর মাপ আপডেট হয়েছে!"));
    EXPECT_EQ(page.field("N")->text(), u("১০১.৬"));

    // A value that cannot be read keeps the dialog open and says why.
    s.tapCanvas(s.labelBoxes()[0].centre);
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-measure-field")) != nullptr; }));
    // The field is looked up again because the first dialog and its widgets are gone, and the old
    // pointer must not be used.
    field = page.find<framework::TextField>(QStringLiteral("tw-measure-field"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("abc"));
    page.clickKey(QStringLiteral("tw-measure-apply"));
    EXPECT_TRUE(page.find(QStringLiteral("tw-measure-field")));
    EXPECT_EQ(page.window->messageText(), u("সঠিক ধনাত্মক মাপ দিন।"));
    // The refused value leaves the undo stack as it was after the first apply.
    EXPECT_EQ(s.history().undoStack().size(), steps + 1);
    page.clickKey(QStringLiteral("tw-measure-cancel"));
    EXPECT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-measure-field")) == nullptr; }));
}

TEST(TetrawiseScreen, LockChipsOfAPartAreaExcludeEachOther) {
    Page page(false);
    page.typeRectangle();
    TwPageState& s = *page.state;
    // Step 4 creates the parts, and without them the target below, the area of part 0, would name
    // nothing.
    s.applyTwEdit([](TwSolver& solver) { goToTwStep(solver, 4); });
    pumpTurns();
    s.openTwMeasurementEditor(TwLabelTarget{"area", 0, "", "", ""});
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-lock-first")) != nullptr; }));
    auto marked = [&](const char* key) {
        return page.find(QString::fromLatin1(key))->property("marked").toBool();
    };
    // The first and the opposite lock cannot both hold, so choosing one releases the other. The
    // area lock is independent and leaves the opposite lock marked.
    page.clickKey(QStringLiteral("tw-lock-first"));
    EXPECT_TRUE(marked("tw-lock-first"));
    page.clickKey(QStringLiteral("tw-lock-opposite"));
    EXPECT_FALSE(marked("tw-lock-first"));
    EXPECT_TRUE(marked("tw-lock-opposite"));
    page.clickKey(QStringLiteral("tw-lock-area"));
    EXPECT_TRUE(marked("tw-lock-area"));
    EXPECT_TRUE(marked("tw-lock-opposite"));
    page.clickKey(QStringLiteral("tw-measure-cancel"));
}

namespace {

// The tool's own dialog frame, in a window 400 wide: 14 from its edges, corners of 18, opening
// in 100 ms.
void expectTheToolsDialogFrame(QWidget* surface, QWidget* top) {
    // A null surface ends only this helper, so its callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_NE(surface, nullptr);
    // The position is mapped into the window, because the surface's own coordinates are relative
    // to its parent. At 400 wide the frame must start at 14 and measure 400 − 28 = 372.
    const QRect frame(surface->mapTo(top, QPoint(0, 0)), surface->size());
    EXPECT_EQ(frame.left(), 14);
    EXPECT_EQ(frame.width(), 400 - 2 * 14);
    // The radius and the duration are read from the route, which must be the topmost one. The
    // helper therefore has to be called while the dialog is open and nothing lies over it.
    auto* route = dynamic_cast<framework::DialogRoute*>(
        framework::Navigator::maybeOf(surface)->currentRoute());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->contentCornerRadius(), 18);
    EXPECT_EQ(route->transitionDuration(), std::chrono::milliseconds(100));
}

}  // namespace

// The measurement dialog opens in the tool's own frame: 14 points from the window edges, corners
// of 18, opening in 100 ms; its two buttons share their row in equal halves 10 points apart.
TEST(TetrawiseScreen, TheMeasurementDialogKeepsTheToolsFrameAndEqualButtons) {
    Page page(false);
    page.typeRectangle();
    QWidget* top = page.window->window.get();
    // Window and host are both resized, as the host is given its geometry explicitly in these
    // tests.
    top->resize(400, 1400);
    page.window->host->setGeometry(0, 0, 400, 1400);
    pumpTurns();
    QWidget* canvas = page.find(QStringLiteral("tw-canvas"));
    ASSERT_NE(canvas, nullptr);
    // The label boxes come from drawing the canvas. A repaint after the resize makes sure that
    // their centres fit the new size before one of them is clicked.
    canvas->repaint();
    const auto boxes = page.state->labelBoxes();
    ASSERT_FALSE(boxes.empty());
    ASSERT_EQ(boxes[0].target.kind, "mainEdge");
    // A real mouse click on the widget, so the way from the press through the canvas to the editor
    // is covered, which a direct tapCanvas() call would skip.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, boxes[0].centre.toPoint());
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-measure-apply")) != nullptr; }));
    // The dialog is found as soon as it is built, while it may still be opening. More turns let it
    // settle before positions are measured.
    pumpTurns(30);
    QWidget* surface = page.find(QStringLiteral("light-dialog"));
    ASSERT_NO_FATAL_FAILURE(expectTheToolsDialogFrame(surface, top));

    QWidget* cancel = page.find(QStringLiteral("tw-measure-cancel"));
    QWidget* apply = page.find(QStringLiteral("tw-measure-apply"));
    ASSERT_TRUE(cancel && apply);
    // One pixel of difference is allowed, because an odd width cannot be split into two equal
    // whole numbers.
    EXPECT_LE(std::abs(cancel->width() - apply->width()), 1)
        << cancel->width() << " " << apply->width();
    EXPECT_EQ(apply->mapTo(top, QPoint(0, 0)).x() -
                  (cancel->mapTo(top, QPoint(0, 0)).x() + cancel->width()),
              10);
    // With QM_SHOT_DIR set, a picture is saved for looking at. Without it nothing is written, and
    // the result of the test is the same either way.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        top->grab().save(dir + "/tetrawise-measure-dialog.png");
    page.clickKey(QStringLiteral("tw-measure-cancel"));
}

// The tool's dialogs show their round corners of 18: the white of the dialog stops short of the
// surface's corner pixels, while the middle of its top edge is white. Each dialog is opened from
// its own control and looked at as painted in the window.
TEST(TetrawiseScreen, TheToolsDialogsShowTheirRoundCorners) {
    // open says how the dialog is reached, ready is the widget that shows it is there, and close
    // is the one that ends it. "canvas" and "saves" are not widget keys and get branches of their
    // own below.
    const struct {
        const char* open;
        const char* ready;
        const char* close;
    } cases[] = {{"canvas", "tw-measure-apply", "tw-measure-cancel"},
                 {"tw-view-settings", "tw-settings-close", "tw-settings-close"},
                 {"saves", "tw-saves-close", "tw-saves-close"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        Page page(false);
        page.typeRectangle();
        QWidget* top = page.window->window.get();
        if (std::string(c.open) == "canvas") {
            QWidget* canvas = page.find(QStringLiteral("tw-canvas"));
            ASSERT_NE(canvas, nullptr);
            canvas->repaint();
            const auto boxes = page.state->labelBoxes();
            ASSERT_FALSE(boxes.empty());
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, boxes[0].centre.toPoint());
        } else if (std::string(c.open) == "saves") {
            page.state->runTwMenuAction("saves");
        } else {
            page.clickKey(QString::fromLatin1(c.open));
        }
        ASSERT_TRUE(pumpUntil([&] { return page.find(QString::fromLatin1(c.ready)) != nullptr; }));
        pumpTurns(30);
        QWidget* surface = page.find(QStringLiteral("light-dialog"));
        ASSERT_NE(surface, nullptr);
        // The whole window is grabbed and not the surface, because a round corner shows what lies
        // behind the dialog, and only the window's picture contains that.
        const QImage shot = top->grab().toImage();
        const QPoint origin = surface->mapTo(top, QPoint(0, 0));
        // The last pixel inside is at start + size − 1.
        const int right = origin.x() + surface->width() - 1;
        const int bottom = origin.y() + surface->height() - 1;
        const QColor white(Qt::white);
        // Each sample lies one pixel inside a corner. With a radius of 18 that is about 23 from
        // the centre of the arc, outside the rounded shape, so white there would mean a square
        // corner.
        for (const QPoint corner :
             {QPoint(origin.x() + 1, origin.y() + 1), QPoint(right - 1, origin.y() + 1),
              QPoint(origin.x() + 1, bottom - 1), QPoint(right - 1, bottom - 1)}) {
            EXPECT_NE(shot.pixelColor(corner), white) << corner.x() << "," << corner.y();
        }
        EXPECT_EQ(shot.pixelColor(origin.x() + surface->width() / 2, origin.y() + 2), white);
        page.clickKey(QString::fromLatin1(c.close));
        EXPECT_TRUE(pumpUntil([&] { return page.find(QString::fromLatin1(c.ready)) == nullptr; }));
    }
}

// The settings and saved-calculations dialogs open in the same frame of the tool, each from its
// own control of the page.
TEST(TetrawiseScreen, TheSettingsAndSavesDialogsKeepTheToolsFrame) {
    const struct {
        const char* open;
        const char* dialog;
        const char* close;
    } cases[] = {{"tw-view-settings", "tw-settings-dialog", "tw-settings-close"},
                 {"saves", "tw-saves-dialog", "tw-saves-close"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        Page page(false);
        QWidget* top = page.window->window.get();
        top->resize(400, 1400);
        page.window->host->setGeometry(0, 0, 400, 1400);
        pumpTurns();
        // "tw-view-settings" is a chip on the page and is clicked. "saves" matches no widget, so
        // it goes through the menu action of that name.
        if (page.find(QString::fromLatin1(c.open)))
            page.clickKey(QString::fromLatin1(c.open));
        else
            page.state->runTwMenuAction(c.open);
        ASSERT_TRUE(pumpUntil([&] { return page.find(QString::fromLatin1(c.dialog)) != nullptr; }));
        pumpTurns(30);
        ASSERT_NO_FATAL_FAILURE(
            expectTheToolsDialogFrame(page.find(QStringLiteral("light-dialog")), top));
        page.clickKey(QString::fromLatin1(c.close));
        EXPECT_TRUE(pumpUntil([&] { return page.find(QString::fromLatin1(c.dialog)) == nullptr; }));
    }
}

// In a short window the measurement dialog stays inside it and scrolls, so that its apply button
// is reached.
TEST(TetrawiseScreen, TheMeasurementDialogScrollsInAShortWindow) {
    Page page(false);
    page.typeRectangle();
    TwPageState& s = *page.state;
    s.applyTwEdit([](TwSolver& solver) { goToTwStep(solver, 4); });
    pumpTurns();
    QWidget* top = page.window->window.get();
    // 300 points are too few for the whole editor, so the dialog has to limit its height and
    // scroll inside.
    top->resize(480, 300);
    page.window->host->setGeometry(0, 0, 480, 300);
    pumpTurns();
    s.openTwMeasurementEditor(TwLabelTarget{"area", 0, "", "", ""});
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-measure-apply")) != nullptr; }));
    pumpTurns(20);
    QWidget* dialog = page.find(QStringLiteral("tw-measure-dialog"));
    QWidget* apply = page.find(QStringLiteral("tw-measure-apply"));
    ASSERT_TRUE(dialog && apply);
    const QRect inWindow(dialog->mapTo(top, QPoint(0, 0)), dialog->size());
    EXPECT_LE(inWindow.bottom(), top->height()) << inWindow.bottom();
    QScrollArea* scroll = nullptr;
    // Walks up from the button and stops at the dialog, so that a scroll area further out cannot
    // be mistaken for the dialog's own.
    for (QWidget* w = apply->parentWidget(); w && w != dialog && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(scroll, nullptr) << "the dialog does not scroll";
    scroll->ensureWidgetVisible(apply);
    pumpTurns();
    // Mapping to the dialog, not to the scrolled content, tells whether the button really ended up
    // in the visible frame.
    const QRect button(apply->mapTo(dialog, QPoint(0, 0)), apply->size());
    EXPECT_TRUE(dialog->rect().contains(button));
    page.clickKey(QStringLiteral("tw-measure-cancel"));
}

// The canvas card's view chips stand in a strip 44 points high that scrolls sideways: in a narrow
// window every chip keeps its own width and the strip scrolls to the ones beyond the edge.
TEST(TetrawiseScreen, TheViewChipsScrollSidewaysInANarrowWindow) {
    Page page(false);
    QWidget* top = page.window->window.get();
    top->resize(300, 1400);
    page.window->host->setGeometry(0, 0, 300, 1400);
    pumpTurns(10);
    QWidget* settings = page.find(QStringLiteral("tw-view-settings"));
    ASSERT_NE(settings, nullptr);
    QScrollArea* strip = nullptr;
    // Climbs from the last chip to the nearest scroll area. The name checked next makes sure that
    // it is the strip and not the scrolling body of the page.
    for (QWidget* w = settings->parentWidget(); w && !strip; w = w->parentWidget())
        strip = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(strip, nullptr) << "the chips do not scroll";
    EXPECT_EQ(strip->objectName(), QStringLiteral("tw-view-strip"));
    EXPECT_EQ(strip->height(), 44);
    for (const char* key :
         {"tw-view-X", "tw-view-Y", "tw-view-angle", "tw-view-labels", "tw-view-settings"}) {
        QWidget* chip = page.find(QString::fromLatin1(key));
        ASSERT_NE(chip, nullptr) << key;
        // A layout short of room would squeeze the chips below their size hint, and a strip that
        // scrolls has no need to.
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << key;
        EXPECT_GE(chip->height(), 40) << key;
    }
    // A maximum above zero means that the content is wider than the strip, without which the wheel
    // check below could not show anything.
    EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
    // No bar takes the chips' room, and the wheel moves the strip.
    EXPECT_GE(strip->viewport()->height(), 40);
    const QPointF at = QPointF(strip->viewport()->rect().center());
    // One ordinary wheel notch downwards, with no horizontal part. The strip has to turn it into a
    // sideways move itself.
    QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip->viewport(), &wheel);
    EXPECT_GT(strip->horizontalScrollBar()->value(), 0);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        top->grab(QRect(0, 0, 300, 500)).save(dir + "/tetrawise-narrow-chips.png");
    // The card itself stays inside the window.
    QWidget* card = page.find(QStringLiteral("tw-canvas-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->mapTo(top, QPoint(card->width(), 0)).x(), 300);
}

// The canvas card's header wraps: side by side the title stands at the start and the area badge
// at the end of one line; in a narrow window the badge moves to the next line.
TEST(TetrawiseScreen, TheCanvasHeaderWrapsItsAreaBadgeInANarrowWindow) {
    Page page(false);
    QWidget* top = page.window->window.get();
    // Returns the title's and the badge's rectangles in the card's coordinates together with the
    // card's width, so both layouts are judged by the same measures.
    const auto place = [&](int width) {
        top->resize(width, 1400);
        page.window->host->setGeometry(0, 0, width, 1400);
        pumpTurns(10);
        QWidget* card = page.find(QStringLiteral("tw-canvas-card"));
        QWidget* title = page.find(QStringLiteral("tw-canvas-title"));
        QWidget* badge = page.find(QStringLiteral("tw-area-badge"));
        EXPECT_TRUE(card && title && badge);
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty() && card)
            card->grab(QRect(0, 0, card->width(), 120))
                .save(dir + QStringLiteral("/tetrawise-canvas-header-%1.png").arg(width));
        return std::tuple{QRect(title->mapTo(card, QPoint(0, 0)), title->size()),
                          QRect(badge->mapTo(card, QPoint(0, 0)), badge->size()), card->width()};
    };
    {
        const auto [title, badge, width] = place(480);
        // The badge starts above the title's lower edge and to the right of it, which together
        // mean one shared line.
        EXPECT_LT(badge.top(), title.bottom());
        EXPECT_GT(badge.left(), title.right());
        // The badge ends where the card's inner margin begins.
        EXPECT_EQ(width - (badge.right() + 1), 10);
    }
    {
        const auto [title, badge, width] = place(260);
        // The opposite relation: at 260 wide the badge begins only below the title, and it must
        // still end inside the card.
        EXPECT_GT(badge.top(), title.bottom()) << "the badge stays beside the title";
        EXPECT_LE(badge.right(), width);
    }
}

TEST(TetrawiseScreen, ResetAsksAndIsUndoable) {
    Page page(false);
    page.typeRectangle();
    TwPageState& s = *page.state;
    // The whole state is kept as text, so that cancelling and undoing are checked against all of
    // the work and not just one side.
    const std::string before = twWorkStateText(s.solver().state);

    s.resetTwWork();
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-reset-cancel")) != nullptr; }));
    page.clickKey(QStringLiteral("tw-reset-cancel"));
    // The wait only lets the dialog go; what counts is the comparison after it, that cancelling
    // left the work alone.
    pumpUntil([&] { return page.find(QStringLiteral("tw-reset-cancel")) == nullptr; });
    pumpTurns();
    EXPECT_EQ(twWorkStateText(s.solver().state), before);

    s.resetTwWork();
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-reset-confirm")) != nullptr; }));
    page.clickKey(QStringLiteral("tw-reset-confirm"));
    // The work is cleared after the dialog has been answered and not within the click, so the test
    // waits for the effect.
    ASSERT_TRUE(pumpUntil([&] { return s.solver().state.side("N") == 0; }));
    pumpTurns();
    EXPECT_EQ(page.field("N")->text(), QString());
    // The reset is recorded like an edit, so a single undo brings back all the sides and the
    // diagonal.
    page.clickKey(QStringLiteral("tw-undo"));
    EXPECT_EQ(twWorkStateText(s.solver().state), before);
    EXPECT_EQ(page.field("N")->text(), u("১০০"));
}

// The earlier work is made with a solver of its own and written by the same function that the
// page's state is compared with elsewhere, so the file has the real format.
TEST(TetrawiseScreen, RestoresEarlierWorkOnceAndDropsItsMessages) {
    TwSolver earlier;
    setTwSideInput(earlier, "N", "60");
    setTwSideInput(earlier, "S", "60");
    Page page(true, [&](const std::string& folder) {
        fs::create_directories(folder);
        quillmark::testing::writeWhole(folder + "/autosave.json", twWorkStateText(earlier.state));
        // The file names only one setting. The value must arrive although the others are absent.
        quillmark::testing::writeWhole(folder + "/settings.json", R"({"areaUnit2":"acre"})");
    });
    TwPageState& s = *page.state;
    EXPECT_DOUBLE_EQ(s.solver().state.side("N"), 60);
    EXPECT_EQ(s.solver().settings.areaUnit2, "acre");
    EXPECT_EQ(page.field("N")->text(), u("৬০"));
    EXPECT_TRUE(pumpUntil([&] { return page.window->messageText() == u(kTwRestoredToast); }));
    // Restoring is not an edit: an undo right after opening must not empty the page the user has
    // just got back.
    EXPECT_TRUE(s.history().undoStack().empty());
}

TEST(TetrawiseScreen, ClosingWithinTheAutosaveDelayStillWritesTheEdit) {
    Page page(true);
    page.type("N", QStringLiteral("77"));
    // The edit is waiting for its delay and the file does not exist yet. Both are checked so that
    // the file found later can only have come from the closing.
    EXPECT_TRUE(page.state->autosavePending());
    EXPECT_FALSE(fs::exists(page.autosavePath()));
    // Kept in a local before the page goes. After the reset, page.state and page.screen may no
    // longer be used.
    const std::string path = page.autosavePath();
    page.window.reset();  // closes the page before the 0.7 s have passed
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(path); }));
    const auto saved = twWorkStateFromText(quillmark::testing::readWhole(path));
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->side("N"), 77);
    // The typed text is saved beside the number, in Bengali digits, so a restored field can show
    // it as the user entered it.
    EXPECT_EQ(saved->inputs.at("N"), "৭৭");
}

TEST(TetrawiseScreen, AutosaveFollowsTheEditAndLeavingTheForeground) {
    Page page(true);
    page.type("E", QStringLiteral("33"));
    // The longer limit leaves room for the autosave delay of 0.7 s and for the writing itself.
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(page.autosavePath()); }, 3000));
    EXPECT_DOUBLE_EQ(
        twWorkStateFromText(quillmark::testing::readWhole(page.autosavePath()))->side("E"), 33);
    EXPECT_FALSE(page.state->autosavePending());

    page.state->applyTwEdit([](TwSolver& s) { setTwSideInput(s, "W", "44"); });
    // Leaving the foreground must not wait for the delay. The pending flag is checked straight
    // after, with no turns pumped in between, so the write has to be started inside this call.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationInactive);
    EXPECT_FALSE(page.state->autosavePending());
    ASSERT_TRUE(pumpUntil([&] {
        // The file already exists from the first autosave, so its content is awaited and not its
        // presence. The null check covers a moment in which the text cannot be read as a state.
        const auto saved = twWorkStateFromText(quillmark::testing::readWhole(page.autosavePath()));
        return saved && saved->side("W") == 44;
    }));
    // The lifecycle object is shared by the whole process, so it is put back to active for the
    // tests that follow.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
}

TEST(TetrawiseScreen, RegisteredUnderItsSlug) {
    installTetrawise();
    // The page is built the way the registry does it, from the slug alone, and the cast confirms
    // that the slug leads to this tool.
    const ScreenBuilder builder = toolRegistry().builderFor("tetrawise");
    ASSERT_TRUE(builder);
    KitWindow window;
    QWidget* built = builder(window.page);
    EXPECT_TRUE(dynamic_cast<TwPage*>(built));
    delete built;
}

// The colour swatches of a settings row wrap over lines as the dialog's width allows: as many
// 30-point circles 6 points apart as fit on a line, the rest on the next line.
TEST(TetrawiseScreen, SettingsSwatchesWrapToTheDialogWidth) {
    Page page(true);
    page.clickKey(QStringLiteral("tw-view-settings"));
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-settings-save")) != nullptr; }));
    pumpTurns(10);
    QWidget* first = page.find(QStringLiteral("tw-swatch-lineCol-0"));
    ASSERT_NE(first, nullptr);
    QWidget* row = first->parentWidget();
    // n circles take 30n + 6(n − 1) = 36n − 6 points, so n = (width + 6) / 36 rounded down fit on
    // a line. A row of 300 gives 306 / 36 = 8, taking 282 points, while nine would need 318.
    const int perLine = (row->width() + 6) / 36;
    ASSERT_GT(perLine, 1);
    int onFirstLine = 0;
    for (int k = 0; k < 16; ++k) {
        QWidget* swatch = page.find(QStringLiteral("tw-swatch-lineCol-%1").arg(k));
        ASSERT_NE(swatch, nullptr) << k;
        EXPECT_EQ(swatch->size(), QSize(30, 30)) << k;
        // Swatches at the same height as the first one are on its line and must be exactly 6
        // apart. The others must lie at least one full step of 36 lower.
        if (swatch->y() == first->y()) {
            ++onFirstLine;
            if (k > 0) {
                QWidget* before = page.find(QStringLiteral("tw-swatch-lineCol-%1").arg(k - 1));
                EXPECT_EQ(swatch->x() - (before->x() + before->width()), 6) << k;
            }
        } else {
            // A later line starts 6 points under the one before.
            EXPECT_GE(swatch->y(), first->y() + 36) << k;
        }
    }
    // A dialog wide enough for more than 16 swatches still has only 16 to show, hence the smaller
    // of the two numbers.
    EXPECT_EQ(onFirstLine, std::min(perLine, 16));
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        row->parentWidget()->grab().save(dir + "/tetrawise-settings-swatches.png");
    page.clickKey(QStringLiteral("tw-settings-close"));
}

TEST(TetrawiseScreen, SettingsDialogSavesAppliesAndStores) {
    Page page(true);
    TwPageState& s = *page.state;
    // The revision is compared after saving: settings are not an undo step, yet the page must
    // notice that something changed.
    const int revision = s.revision();
    page.clickKey(QStringLiteral("tw-view-settings"));
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-settings-save")) != nullptr; }));
    // The current line colour's swatch is marked.
    EXPECT_TRUE(page.find(QStringLiteral("tw-swatch-lineCol-0"))->property("marked").toBool());
    page.clickKey(QStringLiteral("tw-swatch-lineCol-1"));
    EXPECT_TRUE(page.find(QStringLiteral("tw-swatch-lineCol-1"))->property("marked").toBool());
    EXPECT_FALSE(page.find(QStringLiteral("tw-swatch-lineCol-0"))->property("marked").toBool());
    auto* arc = page.find<framework::TextField>(QStringLiteral("tw-settings-size-arcSize"));
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->text(), u("৪০"));
    EXPECT_NE(dynamic_cast<TwNumberField*>(arc), nullptr) << "sizes are typed as numbers too";
    arc->setFocus();
    arc->selectAll();
    // The field accepts a 0, but saving does not take it over: the arc size is still 40
    // afterwards. The 18.9 typed below is cut to 18, not rounded to 19.
    QTest::keyClicks(arc, QStringLiteral("0"));
    EXPECT_EQ(arc->text(), u("০"));
    auto* edge = page.find<framework::TextField>(QStringLiteral("tw-settings-size-edgeSize"));
    edge->setFocus();
    edge->selectAll();
    QTest::keyClicks(edge, QStringLiteral("18.9"));
    // Nothing changes before the dialog is saved.
    EXPECT_EQ(s.solver().settings.lineCol, "#1e293b");
    page.clickKey(QStringLiteral("tw-settings-save"));
    ASSERT_TRUE(pumpUntil([&] { return s.solver().settings.lineCol == "#000000"; }));
    EXPECT_EQ(s.solver().settings.arcSize, 40);
    EXPECT_EQ(s.solver().settings.edgeSize, 18);
    EXPECT_GT(s.revision(), revision);
    EXPECT_EQ(page.window->messageText(), u(kTwSettingsSavedMessage));
    EXPECT_TRUE(s.history().undoStack().empty());
    const std::string file = twWorkFolder(page.appData) + "/settings.json";
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(file); }));
    // Reads the file back through the tool's own reader, so saved and used settings are compared
    // as a whole.
    EXPECT_EQ(readTwSettings(twWorkFolder(page.appData)), s.solver().settings);
}

TEST(TetrawiseScreen, SettingsDialogClosedWithoutSavingChangesNothing) {
    Page page(false);
    TwPageState& s = *page.state;
    page.clickKey(QStringLiteral("tw-view-settings"));
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-settings-close")) != nullptr; }));
    // The choice lives in the dialog alone, so closing has nothing to take back on the page.
    page.clickKey(QStringLiteral("tw-swatch-diagCol-0"));
    page.clickKey(QStringLiteral("tw-settings-close"));
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-settings-close")) == nullptr; }));
    EXPECT_EQ(s.solver().settings, TwDisplaySettings());
}

TEST(TetrawiseScreen, SavedCalculationsSaveListLoadAndDelete) {
    Page page(true);
    TwPageState& s = *page.state;
    page.typeRectangle();
    // A name of blanks only is refused before anything is written, so not even an empty file
    // appears.
    quillmark::testing::settle(s.saveCurrentTwCalc("  "));
    const std::string file = twWorkFolder(page.appData) + "/saves.json";
    EXPECT_FALSE(fs::exists(file));
    quillmark::testing::settle(s.saveCurrentTwCalc(" করিম "));
    EXPECT_EQ(page.window->messageText(), u(kTwSavedMessage));
    // The same name, once the blanks around it are trimmed, makes a second entry and does not
    // replace the first.
    quillmark::testing::settle(s.saveCurrentTwCalc("করিম"));
    const TwSavesFile saved = loadTwSavedCalcs(s.workFolder());
    ASSERT_EQ(saved.entries.size(), 2u);
    EXPECT_EQ(saved.entries[0].name, "করিম");
    EXPECT_EQ(saved.entries[1].name, "করিম");

    s.runTwMenuAction("saves");
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-saves-row-1")) != nullptr; }));

    // Load after changing the work; undo brings the change back.
    s.applyTwEdit([](TwSolver& solver) { setTwSideInput(solver, "N", "90"); });
    // Both entries hold the same rectangle, so it makes no difference which row's load button is
    // found first.
    page.clickKey(QStringLiteral("tw-saves-load"));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-saves-dialog")) == nullptr; }));
    EXPECT_DOUBLE_EQ(s.solver().state.side("N"), 100);
    EXPECT_EQ(page.field("N")->text(), u("১০০"));
    EXPECT_EQ(page.window->messageText(), u(kTwLoadedMessage));
    page.clickKey(QStringLiteral("tw-undo"));
    EXPECT_DOUBLE_EQ(s.solver().state.side("N"), 90);

    // Deleting removes every entry with that id (two saves within one millisecond share it).
    const std::int64_t id = saved.entries[0].id;
    // The two saves may or may not have fallen into the same millisecond. The expected rest is
    // therefore worked out from the ids: none if they are shared, one otherwise.
    quillmark::testing::settle(s.deleteTwSavedCalc(id));
    const TwSavesFile left = loadTwSavedCalcs(s.workFolder());
    for (const TwSavedCalc& entry : left.entries) EXPECT_NE(entry.id, id);
    EXPECT_EQ(left.entries.size(), saved.entries[1].id == id ? 0u : 1u);
}

// An entry whose id is not a number makes the whole list unreadable: the dialog lists nothing, and
// saving and deleting stop before writing, without a word, so the file stays as it was.
TEST(TetrawiseScreen, AnUnreadableSavesFileIsNeverWrittenOver) {
    // The second entry is sound, and its id 5 is the one deleted below. Even so the file must not
    // be touched, because rewriting it would lose the entry that could not be read.
    const std::string content = "[{\"id\": \"x\", \"data\": {}}, {\"id\": 5, \"data\": {}}]";
    Page page(true, [&content](const std::string& folder) {
        fs::create_directories(folder);
        quillmark::testing::writeWhole(folder + "/saves.json", content);
    });
    const std::string file = twWorkFolder(page.appData) + "/saves.json";
    quillmark::testing::settle(page.state->saveCurrentTwCalc("name"));
    pumpTurns(5);
    EXPECT_EQ(page.window->messageText(), QString());
    EXPECT_EQ(quillmark::testing::readWhole(file), content);
    quillmark::testing::settle(page.state->deleteTwSavedCalc(5));
    pumpTurns(5);
    EXPECT_EQ(page.window->messageText(), QString());
    EXPECT_EQ(quillmark::testing::readWhole(file), content);

    page.state->runTwMenuAction("saves");
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-saves-empty")) != nullptr; }));
    EXPECT_EQ(page.find(QStringLiteral("tw-saves-row-0")), nullptr);
    page.clickKey(QStringLiteral("tw-saves-close"));
}

// The step bar stands on its own: built with a tap handler and drawn from a solver, it shows the
// looks of the steps and the status line of that solver, and hands a tapped chip's step on.
TEST(TetrawiseScreen, TheStepBarIsDrawnFromTheSolverItIsGiven) {
    std::vector<int> tapped;
    QWidget host;
    host.resize(900, 140);
    // The host owns the bar. The handler writes into tapped, which is declared before the host and
    // so outlives it.
    auto* bar = new TwStepBar([&tapped](int step) { tapped.push_back(step); }, &host);
    bar->resize(900, 140);
    host.show();
    const auto chip = [&](int step) {
        return findByKey<QWidget>(bar, QStringLiteral("tw-step-chip-%1").arg(step));
    };
    const auto status = [&] {
        // The label may shorten what it shows to fit its width, so the full text is read and the
        // check does not depend on the font.
        auto* label =
            dynamic_cast<TwElidedLabel*>(findByKey<QLabel>(bar, QStringLiteral("tw-flow-status")));
        return label ? label->fullText() : QString();
    };

    TwSolver solver;
    for (const char* side : {"N", "S", "E"}) setTwSideInput(solver, side, "100");
    // The bar shows the solver as it was at its last refresh, so it has to be refreshed again
    // after the solver changes further down.
    bar->refresh(solver);
    EXPECT_EQ(chip(1)->property("look").toString(), QStringLiteral("current"));
    EXPECT_FALSE(chip(1)->property("dimmed").toBool());
    // With one side missing none of the later steps can be reached: their look is the ordinary
    // open one and only the dimming tells.
    for (int step = 2; step <= 5; ++step) {
        EXPECT_EQ(chip(step)->property("look").toString(), QStringLiteral("open")) << step;
        EXPECT_TRUE(chip(step)->property("dimmed").toBool()) << step;
    }
    EXPECT_EQ(status(), u("আরও ১টি বাহুর মাপ দিন"));
    // A dimmed chip stays tappable: the page decides whether the step may change.
    tap(chip(4));
    EXPECT_EQ(tapped, std::vector<int>{4});

    setTwSideInput(solver, "W", "50");
    setTwDiagonalInput(solver, "111.9");
    // The move is asserted, because a refusal would leave the bar at step 1 and make the checks
    // after it misleading. With sides of 100, 100, 100 and 50 the diagonal of 111.75 ft closes
    // both triangles.
    ASSERT_TRUE(goToTwStep(solver, 3));
    bar->refresh(solver);
    EXPECT_EQ(chip(1)->property("look").toString(), QStringLiteral("done"));
    EXPECT_EQ(chip(2)->property("look").toString(), QStringLiteral("done"));
    EXPECT_EQ(chip(3)->property("look").toString(), QStringLiteral("current"));
    EXPECT_FALSE(chip(5)->property("dimmed").toBool());
    EXPECT_EQ(status(), u("ক্ষেত্রফল প্রস্তুত—বণ্টন বা রিপোর্ট নিন"));
}

// In a narrow window the five step chips scroll sideways under the wheel and stand whole: no
// scroll bar covers their lower edge.
TEST(TetrawiseScreen, TheStepChipsScrollSidewaysWithNoBarOverThem) {
    Page page(false);
    auto* strip = page.find<QScrollArea>(QStringLiteral("tw-step-strip"));
    ASSERT_TRUE(strip);
    QWidget* last = page.find(QStringLiteral("tw-step-chip-5"));
    ASSERT_TRUE(last);
    // The overflow is a precondition: with chips that fit there would be neither a scroll bar to
    // hide nor anything to scroll.
    ASSERT_GT(strip->widget()->width(), strip->viewport()->width()) << "the chips overflow at 480";
    EXPECT_FALSE(strip->horizontalScrollBar()->isVisible());
    for (int step = 1; step <= 5; ++step) {
        QWidget* chip = page.find(QStringLiteral("tw-step-chip-%1").arg(step));
        const QRect inView(chip->mapTo(strip->viewport(), QPoint(0, 0)), chip->size());
        EXPECT_LE(inView.bottom(), strip->viewport()->rect().bottom()) << step;
    }
    // The right edge of the last chip as seen through the viewport. It moves left as the strip
    // scrolls, and the chip is fully reached once it is no larger than the viewport's width.
    const auto lastRight = [&] { return last->mapTo(strip->viewport(), QPoint(last->width(), 0)).x(); };
    const int before = lastRight();
    EXPECT_GT(before, strip->viewport()->width());
    const QPoint at = strip->viewport()->rect().center();
    // At most 20 notches, so a strip that ignores the wheel fails the check after the loop and
    // does not hang the test.
    for (int turn = 0; turn < 20 && lastRight() > strip->viewport()->width(); ++turn) {
        QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip->viewport(), &wheel);
    }
    EXPECT_LE(lastRight(), strip->viewport()->width()) << "the wheel brings the last chip in";
}

// The page menu's button opens its eight entries in their order and hands the chosen value on.
TEST(TetrawiseScreen, ThePageMenuHandsTheChosenEntryOn) {
    std::vector<std::string> chosen;
    QWidget host;
    host.resize(200, 100);
    auto* button =
        new TwPageMenu([&chosen](const std::string& value) { chosen.push_back(value); }, &host);
    host.show();
    EXPECT_EQ(button->objectName(), QStringLiteral("tw-menu"));
    EXPECT_EQ(button->toolTip(), u("আরও"));
    QStringList values;
    QStringList labels;
    QTimer chooser;
    chooser.setInterval(20);
    // The choice is made from a timer because a menu may run its own event loop and hold up tap()
    // until it closes. The timer keeps ticking until a popup is there.
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Values and labels are collected before anything is chosen, since the choice closes the
        // menu.
        for (QAction* action : menu->actions()) {
            values << action->data().toString();
            labels << action->text();
        }
        for (QAction* action : menu->actions()) {
            if (action->data().toString() != QStringLiteral("coords")) continue;
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        // Stopped after one choice, so the entries are not collected twice and the value is handed
        // on once.
        chooser.stop();
    });
    chooser.start();
    tap(button);
    pumpTurns(4);
    EXPECT_EQ(values,
              QStringList({"saves", "png", "dxf", "pdf", "coords", "freeform", "help", "reset"}));
    ASSERT_EQ(labels.size(), 8);
    EXPECT_EQ(labels.front(), u("হিসাব সংরক্ষণ/লোড"));
    EXPECT_EQ(labels.back(), u("সব মুছে নতুন শুরু"));
    EXPECT_EQ(chosen, std::vector<std::string>{"coords"});
}

TEST(TetrawiseScreen, MenuHelpOpensTheNineLineGuide) {
    Page page(false);
    const QStringList lines = TwPageState::howToLines();
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.front(), u("ব্যবহারের নিয়ম: বাহু → কর্ণ → ক্ষেত্রফল → বণ্টন → রিপোর্ট"));
    const int routes = page.window->navigator->routeCount();
    page.state->runTwMenuAction("help");
    // The guide opens as a route of its own on top of the page, so the number of routes grows by
    // exactly one.
    ASSERT_TRUE(pumpUntil([&] { return page.window->navigator->routeCount() == routes + 1; }));
    QWidget* sheet = page.window->navigator->currentRoute()->page();
    EXPECT_NE(findByKey<QWidget>(sheet, QStringLiteral("how-to-sheet")), nullptr);
    EXPECT_TRUE(page.state->history().undoStack().empty());
}

TEST(TetrawiseScreen, SettingsExportSavesTheDialogsUnsavedValues) {
    Page page(true);
    // The answer of the native save is scripted before the dialog is opened, so that it is ready
    // when the export asks for it.
    page.native.reply(
        "quillmark/app_dir", "saveToDownloads",
        quillmark::testing::EncodableValue(embedding::EncodableMap{
            {"path", "/d/Tetrawise Settings.txt"}, {"name", "Tetrawise Settings.txt"}}));
    TwPageState& s = *page.state;
    page.clickKey(QStringLiteral("tw-view-settings"));
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-settings-export")) != nullptr; }));
    page.clickKey(QStringLiteral("tw-swatch-lineCol-1"));
    tap(page.find(QStringLiteral("tw-settings-export")));
    // The expected text is the defaults with the one colour picked in the dialog, turned into the
    // backup by the tool's own function. It shows that the export takes the dialog's values and
    // not those the page is using.
    TwDisplaySettings expected;
    expected.lineCol = "#000000";
    const std::string text = twSettingsBackupText(expected);
    ASSERT_TRUE(pumpUntil([&] { return page.native.count("saveToDownloads") == 1; }));
    // The last native call must carry the text byte for byte, along with its file name and type.
    EXPECT_EQ(page.native.calls.back().arguments,
              quillmark::testing::EncodableValue(embedding::EncodableMap{
                  {"bytes", std::vector<std::uint8_t>(text.begin(), text.end())},
                  {"filename", "Tetrawise Settings.txt"},
                  {"mime", "text/plain"}}));
    EXPECT_TRUE(pumpUntil([&] { return !s.busyLabel().has_value(); }));
    // The page keeps the settings in use until the dialog is saved.
    EXPECT_EQ(s.solver().settings.lineCol, "#1e293b");
    EXPECT_TRUE(page.find(QStringLiteral("tw-settings-export")));
}

// Under the full-width save button the export and reload buttons share one row in equal halves.
TEST(TetrawiseScreen, SettingsBackupButtonsShareTheRowEqually) {
    Page page(true);
    page.clickKey(QStringLiteral("tw-view-settings"));
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-settings-reload")) != nullptr; }));
    pumpTurns();
    QWidget* top = page.window->window.get();
    // A missing button gives an empty rectangle, which the assertion below catches before any
    // position is compared.
    auto rectOf = [&](const char* key) {
        QWidget* w = page.find(QString::fromLatin1(key));
        return w ? QRect(w->mapTo(top, QPoint(0, 0)), w->size()) : QRect();
    };
    const QRect save = rectOf("tw-settings-save");
    const QRect exported = rectOf("tw-settings-export");
    const QRect reload = rectOf("tw-settings-reload");
    ASSERT_FALSE(save.isEmpty() || exported.isEmpty() || reload.isEmpty());
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        top->grab().save(dir + "/tetrawise-settings-dialog.png");
    EXPECT_LE(std::abs(exported.width() - reload.width()), 1);
    EXPECT_EQ(exported.left(), save.left());
    EXPECT_EQ(reload.right(), save.right());
    EXPECT_EQ(exported.top(), reload.top());
    EXPECT_GT(exported.top(), save.bottom());
}

// A settings export that the native save refuses says so the way every other output of the
// page does, and the busy banner goes.
TEST(TetrawiseScreen, ARefusedSettingsExportNamesTheFailure) {
    struct Case {
        const char* code;
        const char* message;
        const char* toast;
    };
    // The toast prefers the native message, falls back to the error code when the message is
    // empty, and says that the device cannot do it when the method does not exist at all.
    const Case cases[] = {
        {"disk-full", "no room left", "সম্পন্ন হয়নি: no room left"},
        {"disk-full", "", "সম্পন্ন হয়নি: disk-full"},
        {nullptr, nullptr, "এই ডিভাইসে এটি সম্ভব নয়"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        Page page(true);
        // Without a script the native side has no such method.
        if (c.code) page.native.fail("quillmark/app_dir", "saveToDownloads", c.code, c.message);
        page.clickKey(QStringLiteral("tw-view-settings"));
        ASSERT_TRUE(
            pumpUntil([&] { return page.find(QStringLiteral("tw-settings-export")) != nullptr; }));
        tap(page.find(QStringLiteral("tw-settings-export")));
        EXPECT_TRUE(pumpUntil([&] { return page.window->messageText() == u(c.toast); }))
            << page.window->messageText().toStdString();
        // The banner must go on failure as well as on success, or the page would look busy for
        // good.
        EXPECT_FALSE(page.state->busyLabel().has_value());
        // The dialog stays open over the page.
        EXPECT_TRUE(page.find(QStringLiteral("tw-settings-export")));
    }
}

TEST(TetrawiseScreen, BusyLabelShowsWhileASettingsExportRuns) {
    Page page(true);
    // The native side never answers here, so the export stays running.
    page.native.on("quillmark/app_dir", "saveToDownloads",
                   [](const quillmark::testing::EncodableValue&, embedding::MethodResult&) {});
    // Called on the state directly, as the banner belongs to the page and needs no open dialog.
    page.state->exportTwSettings(TwDisplaySettings());
    pumpTurns();
    ASSERT_TRUE(page.state->busyLabel());
    EXPECT_EQ(*page.state->busyLabel(), u("সেটিংস এক্সপোর্ট..."));
    EXPECT_TRUE(page.find(QStringLiteral("tw-busy"))->isVisible());
    EXPECT_EQ(page.text(QStringLiteral("tw-busy-label")), u("সেটিংস এক্সপোর্ট..."));
}

// The busy banner lies over the top of the list: the list stays where it was, the bar runs along
// the body's top edge and the dark label sits 6 points under it, and a tap there reaches the page.
TEST(TetrawiseScreen, TheBusyBannerLiesOverTheListWithoutMovingIt) {
    Page page(true);
    QWidget* list = page.find(QStringLiteral("tw-body"));
    ASSERT_NE(list, nullptr);
    QWidget* top = page.window->window.get();
    // The list's place is measured before the export starts. An equal rectangle afterwards shows
    // that the banner takes no room in the layout.
    const QRect before(list->mapTo(top, QPoint(0, 0)), list->size());
    page.native.on("quillmark/app_dir", "saveToDownloads",
                   [](const quillmark::testing::EncodableValue&, embedding::MethodResult&) {});
    page.state->exportTwSettings(TwDisplaySettings());
    pumpTurns();
    QWidget* bar = page.find(QStringLiteral("tw-busy"));
    QWidget* label = page.find(QStringLiteral("tw-busy-label"));
    ASSERT_TRUE(bar && label);
    ASSERT_TRUE(bar->isVisible() && label->isVisible());
    EXPECT_EQ(QRect(list->mapTo(top, QPoint(0, 0)), list->size()), before);
    const QRect barRect(bar->mapTo(top, QPoint(0, 0)), bar->size());
    const QRect labelRect(label->mapTo(top, QPoint(0, 0)), label->size());
    EXPECT_EQ(barRect.top(), before.top());
    EXPECT_EQ(barRect.width(), before.width());
    // bottom() is the last row inside the bar, so + 1 is the first row below it and the 6 points
    // of gap come on top.
    EXPECT_EQ(labelRect.top(), barRect.bottom() + 1 + 6);
    EXPECT_EQ(labelRect.center().x(), barRect.center().x());
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        top->grab().save(dir + "/tetrawise-busy-banner.png");
    // What lies under the label is the list's, not the banner's.
    QWidget* hit = top->childAt(top->mapFromGlobal(label->mapToGlobal(label->rect().center())));
    // childAt() answers with the widget that a press at that point would reach. It has to be the
    // list or something within it, although the label is painted above.
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == list || list->isAncestorOf(hit)) << hit->objectName().toStdString();
}

TEST(TetrawiseScreen, TappingInsideAPartOpensItsEditorAndACaptionFollowsTheDivision) {
    Page page(false);
    page.typeRectangle();
    TwPageState& s = *page.state;
    // The name labels and the diagonal are switched off in the state itself, so that no caption
    // lies over the middle of a part and catches the tap first.
    s.applyTwEdit([](TwSolver& solver) {
        goToTwStep(solver, 4);
        solver.state.showLabels = false;
        solver.state.diagView = "none";
    });
    pumpTurns();
    // The outlines of the parts come from drawing the canvas, so it is repainted before they are
    // read.
    page.find(QStringLiteral("tw-canvas"))->repaint();
    ASSERT_EQ(s.partOutlines().size(), 2u);
    // Without name labels the tap falls through to the part's outline: the part editor.
    const QPointF inside = s.partOutlines()[1].boundingRect().center();
    // Makes sure that the chosen point is free of captions. With one there the measurement dialog
    // would open, and the test would not reach the part's outline.
    ASSERT_EQ(twLabelBoxAt(s.labelBoxes(), inside), nullptr);
    s.tapCanvas(inside);
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) != nullptr; }));
    EXPECT_EQ(page.find(QStringLiteral("tw-measure-title")), nullptr);
    page.clickKey(QStringLiteral("tw-part-close"));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) == nullptr; }));
    // A tap on empty ground opens nothing.
    s.tapCanvas(QPointF(2, 2));
    pumpTurns();
    EXPECT_FALSE(page.find(QStringLiteral("tw-measure-title")));
    EXPECT_FALSE(page.find(QStringLiteral("tw-part-editor")));
}
