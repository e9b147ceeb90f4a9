// The Map Scrubber screen by its controls: the empty start and the restored job, the recipe's
// undo and redo, the cards' controls, the pages card and the all-pages choice, the format and
// file cards with the new job, the preview's divider and zoom, failures with their retry, and
// downloads through the save dialog.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/app_lifecycle.h"
#include "scrubber_screen_fixture.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/prefs/app_measure_preferences.h"
#include "tools/map_scrubber/scr_cards.h"
#include "tools/map_scrubber/scr_job_folder.h"
#include "tools/map_scrubber/scr_preview_panel.h"

using namespace quillmark;
using namespace quillmark::mapscrubber;
using namespace quillmark::mapscrubber::testing_support;
namespace fs = std::filesystem;

namespace {

// The recipe comes in as const, so the change lands in the returned recipe and the caller still
// has the old one to compare with. The tests lean on this helper because the threshold is one
// plain number that is easy to find again in a saved file or an undo step.
ScrRecipe withThreshold(const ScrRecipe& recipe, int threshold) {
    return changedRecipe(recipe, [threshold](auto& c) { c.threshold = threshold; });
}

// Types `text` key by key, as a keyboard with those letters would.
void typeText(QWidget* field, const QString& text) {
    // The events carry key code 0 and the letter only as text, so a Bengali digit goes in without
    // any key code of its own. They are sent straight to the field, which therefore needs no
    // keyboard focus. The loop walks UTF-16 units, so a character made of two units would arrive
    // as two separate presses.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

// True only for a PressableCard that accepts taps. The cast gives null for a null pointer and for
// a widget of another class, and both count as not tappable, so a test that also needs the control
// to exist has to check that separately.
bool tappable(QWidget* w) {
    auto* card = dynamic_cast<PressableCard*>(w);
    return card && card->tappable();
}

}  // namespace

// GoogleTest builds a new fixture object for each TEST_F, so the engine, the counters and the
// temporary home start fresh in every test. Cases looped over inside one test share them and have
// to reset what they touched.
class ScrubberScreenTest : public ScrubberScreenFixture {};

// The temporary home is new, so there is no saved job to restore and what shows here are the
// screen's own starting values: PDF in, JPG out, 300 DPI, the divider in the middle and no file.
// The four cards expected to be hidden all depend on a file or an error.
TEST_F(ScrubberScreenTest, OpensEmptyWithItsStartingValues) {
    ScrScreen& s = openScreen();
    EXPECT_EQ(s.step(), 1);
    EXPECT_EQ(s.inputKind(), ScrInput::pdf);
    EXPECT_TRUE(s.recipe().equals(ScrRecipe()));
    EXPECT_FALSE(s.job());
    EXPECT_FALSE(s.view().compare);
    EXPECT_EQ(s.view().split, 0.5);
    EXPECT_EQ(s.view().zoom, 1.0);
    EXPECT_TRUE(s.view().needsFit);
    EXPECT_EQ(find(QStringLiteral("scr-step-1"))->property("stepState").toString(), "current");
    EXPECT_EQ(find(QStringLiteral("scr-step-2"))->property("stepState").toString(), "todo");
    EXPECT_EQ(text(QStringLiteral("scr-input-tile-value")), "PDF");
    EXPECT_EQ(text(QStringLiteral("scr-output-tile-value")), "JPG");
    EXPECT_EQ(text(QStringLiteral("scr-drop-title")), u("PDF ফাইল নির্বাচন করুন"));
    EXPECT_EQ(text(QStringLiteral("scr-footer-size")), u("0 × 0 px"));
    EXPECT_EQ(text(QStringLiteral("scr-footer-dpi")), u("300 DPI"));
    EXPECT_TRUE(shown(QStringLiteral("scr-preview-empty")));
    EXPECT_FALSE(shown(QStringLiteral("scr-zoom-group")));
    EXPECT_FALSE(shown(QStringLiteral("scr-file-card")));
    EXPECT_FALSE(shown(QStringLiteral("scr-download-card")));
    EXPECT_FALSE(shown(QStringLiteral("scr-size-note")));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-undo"))));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-redo"))));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-bar-compare"))));
    EXPECT_TRUE(tappable(find(QStringLiteral("scr-bar-controls"))));
    // The PDF chips without the image's own choice, none of them chosen at dpi 0.
    EXPECT_FALSE(find(QStringLiteral("scr-dpi-0")));
    // A dpi of 0 stands for the resolution a picture brings with it. With PDF input there is no
    // chip for it, so no chip may light up, and the footer is expected to go on showing 300 DPI
    // although the recipe holds 0.
    s.applyRecipe(changedRecipe(s.recipe(), [](auto& c) { c.dpi = 0; }));
    pumpTurns();
    for (int dpi : {150, 300, 400, 600}) {
        EXPECT_FALSE(find(QStringLiteral("scr-dpi-%1").arg(dpi))->property("selected").toBool());
    }
    EXPECT_EQ(text(QStringLiteral("scr-footer-dpi")), u("300 DPI"));
}

// The job is written through the same folder functions the application uses, before any screen
// exists, and opening the screen is then all that triggers the restore. The values differ from the
// starting ones (threshold 90 instead of 128, PNG instead of JPG, page 2 instead of 1), so a
// screen that merely kept its defaults would fail.
TEST_F(ScrubberScreenTest, RestoresTheSavedJobAtItsPageWithItsKindsAndRecipe) {
    auto folder = std::make_shared<mapfolders::ScrJobFolder>(jobFolder());
    mapfolders::ScrJobSnapshot job;
    job.fileName = "mouza.pdf";
    // Count first, then value: five bytes that each hold 7. The memory engine never parses them;
    // it goes by the extension in the name and reports the three pages of its PDF shape, which is
    // where the ৩ in the footer's page text comes from.
    job.bytes = std::make_shared<const std::vector<unsigned char>>(5, 7);
    job.input = ScrInput::pdf;
    job.recipe = changedRecipe(ScrRecipe(), [](auto& c) {
        c.clean = true;
        c.threshold = 90;
        c.output = ScrOutput::png;
    });
    job.page = 2;
    // The write has to finish before the screen opens, or the restore could look into a folder
    // that is still empty. The error check is separate because a failed future counts as completed
    // too.
    auto written = mapfolders::saveScrubberJob(folder, job);
    ASSERT_TRUE(pumpUntil([&] { return written.isCompleted(); }));
    ASSERT_FALSE(written.hasError());

    ScrScreen& s = openScreen();
    ASSERT_TRUE(pumpUntil([&] { return s.job() != nullptr; }));
    pumpTurns();
    EXPECT_EQ(s.pickedFileName(), std::optional<std::string>("mouza.pdf"));
    // The notice is waited for on its own, since the job can be in place some turns of the event
    // loop before the toast appears.
    EXPECT_TRUE(pumpUntil(
        [&] { return toastTexts().contains(u("আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে")); }));
    EXPECT_EQ(s.page(), 2);
    EXPECT_EQ(s.step(), 3);
    EXPECT_TRUE(s.recipe().clean);
    EXPECT_EQ(s.recipe().threshold, 90);
    EXPECT_EQ(text(QStringLiteral("scr-output-tile-value")), "PNG");
    EXPECT_EQ(text(QStringLiteral("scr-preview-status")), u("পৃষ্ঠা ২ · প্রস্তুত"));
    EXPECT_EQ(text(QStringLiteral("scr-footer-page")), u("পৃষ্ঠা ২/৩"));
    EXPECT_TRUE(shown(QStringLiteral("scr-file-card")));
    // Restoring is no change: nothing is saved again and there is nothing to undo.
    EXPECT_FALSE(s.autosavePending());
    EXPECT_TRUE(s.history().undo.empty());
    // An equal recipe is ignored: no history entry and no save; a change schedules one.
    s.applyRecipe(ScrRecipe(s.recipe()));
    EXPECT_FALSE(s.autosavePending());
    EXPECT_TRUE(s.history().undo.empty());
    s.applyRecipe(withThreshold(s.recipe(), 91));
    EXPECT_TRUE(s.autosavePending());
    for (const char* key : {"scr-step-1", "scr-step-2"}) {
        EXPECT_EQ(find(QString::fromUtf8(key))->property("stepState").toString(), "done");
    }
}

// Traced as undo/redo entries: clean on gives 1/0, undo 0/1, redo 1/0, undo again 0/1, and
// choosing 150 DPI gives 1/0, because a new change discards what could have been redone. From
// there neither the same chip again nor another input kind may add to that one entry.
TEST_F(ScrubberScreenTest, UndoAndRedoFollowTheRecipeChangesOnly) {
    ScrScreen& s = openScreen();
    tapKey(QStringLiteral("scr-clean"));
    EXPECT_TRUE(s.recipe().clean);
    EXPECT_TRUE(tappable(find(QStringLiteral("scr-undo"))));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-redo"))));
    tapKey(QStringLiteral("scr-undo"));
    EXPECT_FALSE(s.recipe().clean);
    EXPECT_TRUE(tappable(find(QStringLiteral("scr-redo"))));
    tapKey(QStringLiteral("scr-redo"));
    EXPECT_TRUE(s.recipe().clean);
    tapKey(QStringLiteral("scr-undo"));
    // A new change dims redo again.
    tapKey(QStringLiteral("scr-dpi-150"));
    EXPECT_EQ(s.recipe().dpi, 150);
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-redo"))));
    // The same value again adds nothing.
    const std::size_t entries = s.history().undo.size();
    tapKey(QStringLiteral("scr-dpi-150"));
    EXPECT_EQ(s.history().undo.size(), entries);
    // The input kind is not part of the history.
    auto kind = s.changeInputKind(ScrInput::image);
    pumpUntil([&] { return kind.isCompleted(); });
    EXPECT_EQ(s.history().undo.size(), entries);
}

// This pins the history's limit at 100 entries. The thresholds run from 30 to 130, each different
// from the one before, so all 101 calls are real changes. A hundred undos lead from 130 back to
// 30, and the undo list must then be empty: the entry that led back to the starting recipe has
// been dropped. A limit of 101 would leave one entry over.
TEST_F(ScrubberScreenTest, AHundredUndosAfterAHundredAndOneChangesReachTheFirstChange) {
    ScrScreen& s = openScreen();
    ScrRecipe first;
    for (int i = 0; i < 101; ++i) {
        s.applyRecipe(withThreshold(s.recipe(), 30 + i));
        if (i == 0) first = s.recipe();
    }
    for (int i = 0; i < 100; ++i) s.undo();
    EXPECT_TRUE(s.recipe().equals(first));
    EXPECT_TRUE(s.history().undo.empty());
    EXPECT_EQ(s.history().redo.size(), 100u);
}

// The clean tap makes one entry and brings up the slider. Between slider down and slider up the
// threshold goes from 128 through 20 and 100 to 235, and all of that together may add just one
// more entry, so a single undo returns to the recipe from before the drag.
TEST_F(ScrubberScreenTest, ASliderDragIsOneHistoryEntryAndStaysWithinItsLimits) {
    ScrScreen& s = openScreen();
    tapKey(QStringLiteral("scr-clean"));
    const ScrRecipe beforeDrag = s.recipe();
    const std::size_t entries = s.history().undo.size();
    auto* slider = find<QSlider>(QStringLiteral("scr-threshold-slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 20);
    EXPECT_EQ(slider->maximum(), 235);
    slider->setSliderDown(true);  // the drag starts
    // QSlider bounds a value to its range, so 400 becomes 235, which it already holds, and the
    // last step changes nothing.
    for (int v : {20, 100, 235, 400}) slider->setValue(v);
    slider->setSliderDown(false);
    pumpTurns();
    EXPECT_EQ(s.recipe().threshold, 235);
    EXPECT_EQ(s.history().undo.size(), entries + 1);
    // The new threshold is in the recipe at once, while the redrawing of the preview is still only
    // scheduled at this point.
    EXPECT_TRUE(s.previewRefreshPending());
    EXPECT_EQ(text(QStringLiteral("scr-threshold-value")), u("২৩৫"));
    s.undo();
    EXPECT_TRUE(s.recipe().equals(beforeDrag));
}

TEST_F(ScrubberScreenTest, EachOutputControlChangesItsRecipeField) {
    ScrScreen& s = openScreen();
    tapKey(QStringLiteral("scr-clean"));
    s.changeOutputKind(ScrOutput::pngTransparent);
    pumpTurns();
    ASSERT_TRUE(shown(QStringLiteral("scr-transparency")));
    EXPECT_EQ(text(QStringLiteral("scr-transparency-kind")),
              u("PNG-এর মাপ ও নির্বাচিত DPI অপরিবর্তিত থাকবে"));
    // The rows run in order on the same screen and build on each other: keep-colours starts on,
    // its row turns it off, and its check box turns it on again. A changed order would break the
    // expected values.
    const struct {
        const char* key;
        std::function<bool(const ScrRecipe&)> holds;
    } cases[] = {
        {"scr-dpi-400", [](const ScrRecipe& r) { return r.dpi == 400; }},
        {"scr-dpi-600", [](const ScrRecipe& r) { return r.dpi == 600; }},
        {"scr-keep-colors", [](const ScrRecipe& r) { return !r.keepColors; }},
        {"scr-keep-colors-check", [](const ScrRecipe& r) { return r.keepColors; }},
        {"scr-clean", [](const ScrRecipe& r) { return !r.clean; }},
    };
    for (const auto& c : cases) {
        // Counted anew for every row, so each tap has to add exactly one entry. For the check box
        // this also rules out that one tap is handled twice, by the box and by the row around it,
        // which would leave the setting where it was.
        const std::size_t entries = s.history().undo.size();
        tapKey(QString::fromUtf8(c.key));
        EXPECT_TRUE(c.holds(s.recipe())) << c.key;
        EXPECT_EQ(s.history().undo.size(), entries + 1) << c.key;
    }
    // Cleaning off hides its controls but keeps their values.
    EXPECT_FALSE(shown(QStringLiteral("scr-clean-controls")));
    tapKey(QStringLiteral("scr-clean"));
    // Both values are moved away from their defaults in a single change, so that the reset below
    // has something to put back.
    s.applyRecipe(changedRecipe(s.recipe(), [](auto& c) {
        c.threshold = 60;
        c.background = 0x00FF00;
    }));
    pumpTurns();
    // The reset brings back the cleaning values, threshold 128 and white behind 0x111827, but
    // leaves the output kind alone. Tapped a second time it finds nothing to change, and so the
    // history must not grow.
    tapKey(QStringLiteral("scr-defaults"));
    EXPECT_EQ(s.recipe().threshold, 128);
    EXPECT_EQ(s.recipe().background, 0xFFFFFFu);
    EXPECT_EQ(s.recipe().foreground, 0x111827u);
    EXPECT_EQ(s.recipe().output, ScrOutput::pngTransparent);
    const std::size_t entries = s.history().undo.size();
    tapKey(QStringLiteral("scr-defaults"));
    EXPECT_EQ(s.history().undo.size(), entries);
    s.changeOutputKind(ScrOutput::tiffTransparent);
    pumpTurns();
    EXPECT_EQ(text(QStringLiteral("scr-transparency-kind")),
              u("TIFF-এর মাপ ও নির্বাচিত DPI অপরিবর্তিত থাকবে"));
    s.changeOutputKind(ScrOutput::png);
    pumpTurns();
    EXPECT_FALSE(shown(QStringLiteral("scr-transparency")));
}

// Covers the way from a colour tile through the sheet to the recipe. The sheet works on a colour
// of its own, readable as its `selectedColour` property, and only its OK button hands that colour
// to the recipe, so cancelling needs no undo.
TEST_F(ScrubberScreenTest, AColourPickedInTheSheetReachesTheRecipeAndCancelKeepsIt) {
    ScrScreen& s = openScreen();
    s.changeOutputKind(ScrOutput::tiffTransparent);
    pumpTurns();
    ASSERT_TRUE(s.recipe().keepColors);
    tapKey(QStringLiteral("scr-colour-transparentForeground"));
    // The sheet's "ঠিক আছে" does something from the start, so it shows its own colour at once
    // rather than the grey of a button without an action.
    {
        auto* ok = find<ToolPrimaryButton>(QStringLiteral("scr-colour-ok"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->fillColour(), kitColor(kScrAccent)) << ok->fillColour().name().toStdString();
    }
    auto* code = waitFor<QLineEdit>(QStringLiteral("scr-colour-code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), "111827");
    // Its "#  " prefix stands inside the field's box, before the digits.
    {
        QWidget* box = code->parentWidget();
        ASSERT_NE(box, nullptr);
        bool prefixInside = false;
        // The two geometries can be compared directly only while the prefix and the field have the
        // same parent, because each is given in its parent's coordinates.
        for (KitText* t : box->findChildren<KitText*>())
            prefixInside = prefixInside || (t->text() == QStringLiteral("#  ") &&
                                            t->geometry().right() <= code->geometry().left());
        EXPECT_TRUE(prefixInside);
        EXPECT_FALSE(code->hasFrame());
        // Runs only when the variable is set: it saves a picture of the open sheet into that
        // folder for someone to look at. It checks nothing, and an ordinary run skips it.
        if (const char* dir = std::getenv("QM_SHOT_DIR")) {
            pumpTurns(20);
            screen->window()->grab().save(QString::fromUtf8(dir) +
                                          QStringLiteral("/scr-colour-sheet.png"));
        }
    }
    // The field opens with the current colour in it, so it is emptied first. Bengali digits are
    // expected to turn into Latin ones while typing, and small letters stay as typed in the field,
    // yet both read as the number 0x123ABC.
    code->clear();
    typeText(code, u("১২৩abc"));
    EXPECT_EQ(code->text(), "123abc");
    EXPECT_EQ(find(QStringLiteral("scr-colour-sheet"))->property("selectedColour").toUInt(),
              0x123ABCu);
    tapInSheet(QStringLiteral("scr-colour-ok"));
    EXPECT_EQ(s.recipe().transparentForeground, 0x123ABCu);
    // Keeping the original colours and painting in a chosen one exclude each other, so confirming
    // a colour has to switch keepColors off. It was still on when the sheet was opened.
    EXPECT_FALSE(s.recipe().keepColors);
    // A swatch chosen and then cancelled changes nothing.
    tapKey(QStringLiteral("scr-colour-transparentForeground"));
    // The swatch writes its code into the field in capitals, which proves that the choice had
    // reached the sheet before the cancel threw it away.
    tapKey(QStringLiteral("scr-swatch-db2777"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("scr-colour-code"))->text(), "DB2777");
    tapInSheet(QStringLiteral("scr-colour-cancel"));
    EXPECT_EQ(s.recipe().transparentForeground, 0x123ABCu);
}

TEST_F(ScrubberScreenTest, DigitsFollowTheirConventionsInTheOutputCard) {
    ScrScreen& s = openScreen();
    auto kind = s.changeInputKind(ScrInput::image);
    pumpUntil([&] { return kind.isCompleted(); });
    pumpTurns();
    EXPECT_EQ(find(QStringLiteral("scr-dpi-0"))->property("mainText").toString(), u("মূল"));
    EXPECT_EQ(find(QStringLiteral("scr-dpi-0"))->property("secondText").toString(), u("অজানা"));
    EXPECT_EQ(find(QStringLiteral("scr-dpi-150"))->property("mainText").toString(), u("150"));
    pick("scan.png");
    ASSERT_TRUE(s.job());
    EXPECT_EQ(s.recipe().dpi, 0);
    EXPECT_EQ(find(QStringLiteral("scr-dpi-0"))->property("secondText").toString(), u("৯৬ DPI"));
    EXPECT_TRUE(find(QStringLiteral("scr-dpi-0"))->property("selected").toBool());
    EXPECT_EQ(text(QStringLiteral("scr-size-note")),
              u("ছবির পিক্সেল অপরিবর্তিত থাকবে (4,000 × 3,000 px); শুধু DPI তথ্য লেখা হবে।"));
    EXPECT_EQ(text(QStringLiteral("scr-footer-size")), u("4,000 × 3,000 px"));
    EXPECT_EQ(text(QStringLiteral("scr-footer-dpi")), u("96.4 DPI"));
    EXPECT_EQ(text(QStringLiteral("scr-preview-status")), u("ছবি প্রস্তুত"));
    EXPECT_FALSE(shown(QStringLiteral("scr-footer-page")));

    // The engine counts 216 units per inch. A width of 2481 × 216 / 300 = 1786.32 units comes out
    // at 300 DPI as 1786.32 × 300 / 216 = 2481 px, and on paper as 2481 / 300 = 8.27 inches. The
    // shape is read at the moment a file opens, so it has to be set before the pick.
    engine->pdfShape = {2481 * 216.0 / 300, 3508 * 216.0 / 300, 1, std::nullopt};
    auto reset = s.startNewScrubJob(false);
    pumpUntil([&] { return reset.isCompleted(); });
    kind = s.changeInputKind(ScrInput::pdf);
    pumpUntil([&] { return kind.isCompleted(); });
    pick("sheet.pdf");
    ASSERT_TRUE(s.job());
    EXPECT_EQ(s.recipe().dpi, 300);
    EXPECT_EQ(text(QStringLiteral("scr-size-note")),
              u("আউটপুট 2,481 × 3,508 px · কাগজের মাপ ৮.২৭ × ১১.৬৯ ইঞ্চি"));

    // With English digits chosen in the settings every number of the card turns Latin.
    const MeasurePreferences before = appMeasurePreferences().value();
    // These preferences belong to the whole process and not to the fixture, so the old value is
    // put back at the end of the test. No ASSERT stands between the two calls in this body,
    // because one that failed would return early and leave English digits to the tests that
    // follow.
    appMeasurePreferences().setValue(before.copyWith({.digits = DigitStyle::english}));
    auto again = s.startNewScrubJob(false);
    pumpUntil([&] { return again.isCompleted(); });
    kind = s.changeInputKind(ScrInput::pdf);
    pumpUntil([&] { return kind.isCompleted(); });
    pick("sheet.pdf");
    EXPECT_EQ(text(QStringLiteral("scr-size-note")),
              u("আউটপুট 2,481 × 3,508 px · কাগজের মাপ 8.27 × 11.69 ইঞ্চি"));
    EXPECT_EQ(text(QStringLiteral("scr-footer-size")), u("2,481 × 3,508 px"));
    EXPECT_EQ(text(QStringLiteral("scr-footer-dpi")), u("300 DPI"));
    appMeasurePreferences().setValue(before);
}

// Walks a three-page file from its first page to its last. At either end the button that would
// leave the file must do nothing. Each page opens as a source of its own, which makes the engine's
// list of opened sources the record of what was really loaded.
TEST_F(ScrubberScreenTest, ThePagesCardMovesBetweenPagesAndOffersThePageList) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    ASSERT_TRUE(shown(QStringLiteral("scr-pages-card")));
    EXPECT_EQ(text(QStringLiteral("scr-pages-note")), u("৩ পৃষ্ঠা"));
    EXPECT_EQ(text(QStringLiteral("scr-page-tile-value")), u("পৃষ্ঠা ১"));
    {
        // The back button stands against the tile; 8 of space lie between the tile and the
        // next button.
        const QRect back = find(QStringLiteral("scr-page-prev"))->geometry();
        const QRect tile = find(QStringLiteral("scr-page-tile"))->geometry();
        const QRect forward = find(QStringLiteral("scr-page-next"))->geometry();
        // QRect::right() is the last column inside the rectangle, hence the extra 1. A button
        // covering columns 0 to 43 has its right edge at 43, and a tile beginning at 44 touches
        // it: 44 − 43 − 1 = 0.
        EXPECT_EQ(tile.left() - back.right() - 1, 0);
        EXPECT_EQ(forward.left() - tile.right() - 1, 8);
    }
    // One recipe change gives the history an entry, so that the page change below has something it
    // could wrongly clear.
    s.applyRecipe(withThreshold(s.recipe(), 77));
    const std::size_t opens = engine->opened.size();
    tapKey(QStringLiteral("scr-page-prev"));
    EXPECT_EQ(engine->opened.size(), opens);
    tapKey(QStringLiteral("scr-page-next"));
    ASSERT_TRUE(pumpUntil([&] { return s.page() == 2; }));
    EXPECT_EQ(s.history().undo.size(), 1u);        // a page change keeps the history
    EXPECT_EQ(engine->opened.front()->closes, 1);  // the first page's source is released
    // The options count from 0 and the pages from 1, so option 1, page 2, has to be marked now,
    // and choosing option 2 leads to page 3.
    tapKey(QStringLiteral("scr-page-tile"));
    EXPECT_TRUE(waitFor(QStringLiteral("scr-option-1"))->property("selected").toBool());
    tapInSheet(QStringLiteral("scr-option-2"));
    ASSERT_TRUE(pumpUntil([&] { return s.page() == 3; }));
    tapKey(QStringLiteral("scr-page-next"));
    EXPECT_EQ(s.page(), 3);
    EXPECT_EQ(text(QStringLiteral("scr-page-tile-value")), u("পৃষ্ঠা ৩"));
}

// With a single page the all-pages action must be out of reach. It passes when the button was
// never built as well as when it is built but hidden.
TEST_F(ScrubberScreenTest, AOnePageFileHasNoPagesCardAndNoAllPagesAction) {
    ScrScreen& s = openScreen();
    engine->pdfShape.pages = 1;
    pick("single.pdf");
    ASSERT_TRUE(s.job());
    EXPECT_FALSE(shown(QStringLiteral("scr-pages-card")));
    EXPECT_FALSE(find(QStringLiteral("scr-download-all")) &&
                 shown(QStringLiteral("scr-download-all")));
    // Called directly, past the missing button: it must complete on the spot without opening a
    // sheet, so the navigator still holds only its first route.
    auto done = s.exportAllScrubPages();
    EXPECT_TRUE(done.isCompleted());
    EXPECT_EQ(nav->routeCount(), 1);
}

// Twelve chips have to fit without scrolling, while 240 have to fill the allowed height and
// scroll. Every round starts a new job, because the page count is taken from the engine's shape
// when the file opens.
TEST_F(ScrubberScreenTest, ThePageChipsStandWholeUntilTheyReachTheirShareOfTheScreen) {
    ScrScreen& s = openScreen();
    // pages, whether the chips must scroll
    const std::vector<std::pair<int, bool>> cases{{12, false}, {240, true}};
    for (const auto& [pages, scrolls] : cases) {
        SCOPED_TRACE(pages);
        auto reset = s.startNewScrubJob(false);
        pumpUntil([&] { return reset.isCompleted(); });
        engine->pdfShape.pages = pages;
        pick("mouza.pdf");
        ASSERT_TRUE(s.job());
        auto run = s.exportAllScrubPages();
        auto* scroll = waitFor<QScrollArea>(QStringLiteral("scr-pages-scroll"));
        ASSERT_NE(scroll, nullptr);
        pumpTurns(4);
        // Two fifths of the window's height, but never less than 60: a window 800 high allows 320,
        // and one 100 high would give 40 and so gets 60. The expression has to match the rule of
        // the sheet itself, because the long list is compared with it exactly.
        const int cap = std::max(60, scroll->window()->height() * 40 / 100);
        EXPECT_LE(scroll->height(), cap);
        if (scrolls) {
            EXPECT_EQ(scroll->height(), cap);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        } else {
            // Every chip lies inside the scroller's view: nothing to scroll.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            QWidget* last = find(QStringLiteral("scr-page-chip-%1").arg(pages));
            ASSERT_NE(last, nullptr);
            // The last chip's corner is mapped into the viewport's coordinates, since the chip's
            // own geometry is relative to its parent and would say nothing about what can be seen.
            const QRect inView(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(inView));
        }
        // Escape closes the sheet, and only then does the export's future complete. Waiting for it
        // keeps the next round from finding the chips of a sheet that is still closing.
        QTest::keyClick(find(QStringLiteral("scr-pages-create")), Qt::Key_Escape);
        pumpUntil([&] { return run.isCompleted(); });
        pumpTurns();
    }
}

// Follows the export from the sheet to the save: the chosen pages go to the test's converter, and
// its result goes to the native save call with its bytes, name and type unchanged.
TEST_F(ScrubberScreenTest, TheAllPagesSheetChoosesPagesAndTheExportIsSaved) {
    ScrScreen& s = openScreen();
    engine->pdfShape.pages = 4;
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    EXPECT_EQ(find<ToolSecondaryButton>(QStringLiteral("scr-download-all"))->label(),
              u("সব পৃষ্ঠা ZIP"));
    auto* allPages = find<ToolSecondaryButton>(QStringLiteral("scr-download-all"));
    // Clicked directly and not through `tapKey`, which runs the event loop afterwards. This way
    // the button's colour is read before any further turn could repaint it.
    QTest::mouseClick(allPages, Qt::LeftButton, {}, allPages->rect().center());
    // Every page starts chosen, so the create button does something from the start and shows
    // its own colour at once rather than the grey of a button without an action.
    {
        auto* create = find<ToolPrimaryButton>(QStringLiteral("scr-pages-create"));
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->fillColour(), kitColor(kScrAccent))
            << create->fillColour().name().toStdString();
    }
    ASSERT_NE(waitFor(QStringLiteral("scr-pages-count")), nullptr);
    EXPECT_EQ(text(QStringLiteral("tool-sheet-title")), u("সব পৃষ্ঠা ZIP"));
    EXPECT_EQ(text(QStringLiteral("tool-sheet-note")),
              u("বাছাই করা পৃষ্ঠাগুলো JPG হিসেবে একটি ZIP-এ যাবে।"));
    EXPECT_EQ(text(QStringLiteral("scr-pages-count")), u("৪/৪"));
    // The choice is emptied first: with no page chosen the create button has to refuse taps, as
    // there would be nothing to put into the archive.
    tapKey(QStringLiteral("scr-pages-none"));
    EXPECT_EQ(text(QStringLiteral("scr-pages-count")), u("০/৪"));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-pages-create"))));
    tapKey(QStringLiteral("scr-page-chip-3"));
    tapKey(QStringLiteral("scr-page-chip-1"));
    tapInSheet(QStringLiteral("scr-pages-create"));
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 1; }));
    // Page 3 was tapped before page 1, yet the list has to arrive in page order.
    EXPECT_EQ(chosenPages, (std::vector<int>{1, 3}));
    EXPECT_EQ(
        native.calls.back().arguments,
        embedding::EncodableValue(embedding::EncodableMap{
            {embedding::EncodableValue("bytes"),
             embedding::EncodableValue(std::vector<std::uint8_t>{9, 9})},
            {embedding::EncodableValue("filename"),
             embedding::EncodableValue("map_all-pages_300dpi.zip")},
            {embedding::EncodableValue("mime"), embedding::EncodableValue("application/zip")}}));
    // The save call goes out while the export is still finishing. The next export needs an idle
    // screen, so the end of the busy state is awaited too.
    ASSERT_TRUE(pumpUntil([&] { return !s.busy(); }));
    // For PDF output the sheet speaks of one PDF; dismissing it starts nothing.
    s.changeOutputKind(ScrOutput::pdf);
    pumpTurns();
    EXPECT_EQ(find<ToolSecondaryButton>(QStringLiteral("scr-download-all"))->label(),
              u("সব পৃষ্ঠা PDF"));
    auto run = s.exportAllScrubPages();
    ASSERT_NE(waitFor(QStringLiteral("scr-pages-create")), nullptr);
    EXPECT_EQ(find<ToolPrimaryButton>(QStringLiteral("scr-pages-create"))->label(),
              u("PDF তৈরি করুন"));
    QTest::keyClick(find(QStringLiteral("scr-pages-create")), Qt::Key_Escape);
    pumpUntil([&] { return run.isCompleted(); });
    // Still the one save from before, so the dismissed sheet led to no export.
    EXPECT_EQ(native.count("saveToDownloads"), 1);
}

// Choosing a format counts as progress even without a file: the step moves on to 2 and the choice
// is one undoable change. Choosing the input kind that is already set must leave the screen as it
// was.
TEST_F(ScrubberScreenTest, TheFormatCardChoosesKindsAndTheStepFollows) {
    ScrScreen& s = openScreen();
    tapKey(QStringLiteral("scr-output-tile"));
    tapInSheet(QStringLiteral("scr-option-4"));  // TIFF
    EXPECT_EQ(s.recipe().output, ScrOutput::tiff);
    EXPECT_EQ(s.step(), 2);
    EXPECT_EQ(s.history().undo.size(), 1u);
    EXPECT_EQ(text(QStringLiteral("scr-output-tile-value")), "TIFF");
    // The input kind already set changes nothing.
    tapKey(QStringLiteral("scr-input-tile"));
    tapInSheet(QStringLiteral("scr-option-0"));
    EXPECT_EQ(s.inputKind(), ScrInput::pdf);
    EXPECT_EQ(text(QStringLiteral("scr-drop-title")), u("PDF ফাইল নির্বাচন করুন"));
}

// The test's picker returns whatever the row names and ignores the MIME types it is given, just as
// a system dialog may hand back a file outside its filter. The extension therefore has to be
// checked after the pick, without regard to case, as `map.TIFF` shows.
TEST_F(ScrubberScreenTest, APickIsCheckedByItsExtensionAndSetsTheDpi) {
    ScrScreen& s = openScreen();
    const struct {
        ScrInput input;
        const char* name;
        bool accepted;
    } cases[] = {{ScrInput::image, "map.TIFF", true},
                 {ScrInput::image, "map.webp", false},
                 {ScrInput::pdf, "map.png", false},
                 {ScrInput::pdf, "map.pdf", true}};
    for (const auto& c : cases) {
        auto reset = s.startNewScrubJob(false);
        pumpUntil([&] { return reset.isCompleted(); });
        auto kind = s.changeInputKind(c.input);
        pumpUntil([&] { return kind.isCompleted(); });
        // Setting 0 beforehand makes the pick's own effect visible. A picture may keep 0 and use
        // its own resolution, while a PDF has to be moved to 300. The change also puts an entry in
        // the history, which an accepted file must clear.
        s.applyRecipe(changedRecipe(s.recipe(), [](auto& r) { r.dpi = 0; }));
        pick(c.name);
        EXPECT_EQ(static_cast<bool>(s.job()), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(s.recipe().dpi, c.input == ScrInput::image ? 0 : 300) << c.name;
            EXPECT_TRUE(s.history().undo.empty()) << c.name;
        } else {
            EXPECT_EQ(s.errorText(), acceptanceOf(c.input).refusal) << c.name;
            EXPECT_TRUE(shown(QStringLiteral("scr-error-card"))) << c.name;
        }
        EXPECT_EQ(pickedMimes, acceptanceOf(c.input).mimeTypes) << c.name;
    }
}

// A picture and a PDF cannot share a job, so changing the kind has to release the open source and
// delete the saved copy too. Otherwise the next start would bring back a file of the kind the user
// has just left.
TEST_F(ScrubberScreenTest, ChangingTheInputKindDropsAJobOfTheOtherKindAndItsSavedFiles) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    // Saves at once without waiting for the timer, so that there certainly is a folder for the
    // change of kind to remove.
    auto saved = s.session()->autosave();
    ASSERT_TRUE(pumpUntil([&] { return saved.isCompleted(); }));
    ASSERT_TRUE(fs::exists(jobFolder() + "/state.json"));
    // This shared pointer keeps the source alive after the screen has let go of it, so its count
    // of closes can still be read.
    auto first = engine->opened.back();
    auto kind = s.changeInputKind(ScrInput::image);
    ASSERT_TRUE(pumpUntil([&] { return kind.isCompleted(); }));
    pumpTurns();
    EXPECT_FALSE(s.job());
    EXPECT_EQ(first->closes, 1);
    EXPECT_FALSE(fs::exists(jobFolder()));
    EXPECT_EQ(s.step(), 2);
    EXPECT_EQ(text(QStringLiteral("scr-drop-title")), u("JPG বা PNG ফাইল নির্বাচন করুন"));
}

// A job saved in the folder as the given file under the given input kind.
void saveJob(const std::string& folderPath, const std::string& name, ScrInput input) {
    auto folder = std::make_shared<mapfolders::ScrJobFolder>(folderPath);
    mapfolders::ScrJobSnapshot job;
    job.fileName = name;
    job.bytes = std::make_shared<const std::vector<unsigned char>>(5, 7);
    job.input = input;
    job.recipe = withThreshold(ScrRecipe(), 77);
    job.page = 1;
    auto written = mapfolders::saveScrubberJob(folder, job);
    ASSERT_TRUE(pumpUntil([&] { return written.isCompleted(); }));
    ASSERT_FALSE(written.hasError());
}

// With exceptions switched off, a missing or half-written file gives a discarded value instead of
// a throw. Callers check `is_object()` before they read any field.
nlohmann::json savedState(const std::string& folderPath) {
    std::ifstream in(folderPath + "/state.json");
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(ScrubberScreenTest, AKindChosenWhileTheSavedJobOpensWinsAndTheJobStaysSaved) {
    // The restore has read the job and its file is opening when the user chooses a kind: the
    // file is installed only when it fits the kind the screen shows by then.
    const struct {
        const char* file;
        ScrInput saved;
        std::vector<int> options;  // taps in the input sheet: 0 PDF, 1 JPG / PNG
        bool restored;
    } cases[] = {{"mouza.pdf", ScrInput::pdf, {1, 0}, true},
                 {"mouza.pdf", ScrInput::pdf, {1}, false},
                 {"scan.png", ScrInput::image, {0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + std::to_string(c.options.size()));
        ASSERT_NO_FATAL_FAILURE(saveJob(jobFolder(), c.file, c.saved));
        // Has to be set before the screen opens, because the restore starts by itself. An entry in
        // `held` then shows that the job has been read and its file is opening, which is the
        // moment the taps are meant to hit.
        engine->holdOpens = true;
        ScrScreen& s = openScreen();
        ASSERT_TRUE(pumpUntil([&] { return !engine->held.empty(); }));
        ASSERT_TRUE(waitFor(QStringLiteral("scr-progress-layer")));
        for (int option : c.options) {
            tapKey(QStringLiteral("scr-input-tile"));
            tapInSheet(QStringLiteral("scr-option-%1").arg(option));
        }
        const ScrInput chosen = c.options.back() == 0 ? ScrInput::pdf : ScrInput::image;
        ASSERT_EQ(s.inputKind(), chosen);
        std::shared_ptr<MemorySource> source = engine->opened.back();
        engine->releaseOpens();
        // When no job is expected there is nothing to wait for except the end of the progress
        // layer. When one is expected, the layer alone is not enough and the job must be there
        // too.
        pumpUntil([&] {
            return !shown(QStringLiteral("scr-progress-layer")) && (s.job() || !c.restored);
        });
        pumpTurns(4);
        EXPECT_EQ(static_cast<bool>(s.job()), c.restored);
        EXPECT_EQ(s.inputKind(), chosen);
        EXPECT_EQ(text(QStringLiteral("scr-input-tile-value")),
                  chosen == ScrInput::pdf ? u("PDF") : u("JPG / PNG"));
        EXPECT_FALSE(shown(QStringLiteral("scr-progress-layer")));
        if (c.restored) {
            EXPECT_EQ(s.step(), 3);
            EXPECT_TRUE(shown(QStringLiteral("scr-file-card")));
            EXPECT_EQ(s.recipe().threshold, 77);
        } else {
            EXPECT_EQ(s.step(), 2);
            EXPECT_FALSE(shown(QStringLiteral("scr-file-card")));
            EXPECT_TRUE(shown(QStringLiteral("scr-preview-empty")));
            EXPECT_EQ(text(QStringLiteral("scr-drop-title")),
                      chosen == ScrInput::pdf ? u("PDF ফাইল নির্বাচন করুন")
                                              : u("JPG বা PNG ফাইল নির্বাচন করুন"));
            // The file did open, only too late for the chosen kind, so the screen has to close the
            // source it will not use, and do so exactly once.
            EXPECT_EQ(source->closes, 1);
        }
        // Closing the screen and leaving the foreground write nothing over the saved job.
        framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationHidden);
        framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
        // A save set off by going to the background may still be under way. Waiting for it here
        // means that a wrong write would have landed before the folder is read below.
        auto written = s.session()->pendingSave();
        ASSERT_TRUE(pumpUntil([&] { return written.isCompleted(); }));
        // The pointers are cleared along with the screen, so TearDown does not delete it a second
        // time. The `s` of this round must not be used from here on.
        delete screen;
        screen = nullptr;
        state = nullptr;
        pumpTurns(8);
        const nlohmann::json saved = savedState(jobFolder());
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved.value("filename", ""), c.file);
        // The folder keeps the kind it was saved with, not the one tapped on the screen, so a
        // restore that was turned away costs the user nothing.
        EXPECT_EQ(saved.value("input", ""), c.saved == ScrInput::pdf ? "pdf" : "image");
        // The rounds share one fixture, so the engine's record and the folder are emptied here.
        // Otherwise `opened.back()` or the saved state could belong to the round before.
        engine->holdOpens = false;
        engine->opened.clear();
        fs::remove_all(jobFolder());
    }
}

// Here the choice comes earlier than in the test above: the job has not even been read. A file
// that does not fit the chosen kind must then never be opened at all, and the recipe has to stay
// at its defaults.
TEST_F(ScrubberScreenTest, AKindChosenBeforeTheSavedJobIsReadDecidesWhetherItOpens) {
    const struct {
        const char* file;
        ScrInput saved;
        std::optional<int> option;  // the input sheet's option tapped while the job is read
        bool restored;
        ScrInput shownKind;
    } cases[] = {
        {"mouza.pdf", ScrInput::pdf, 1, false, ScrInput::image},
        {"scan.png", ScrInput::image, 1, true, ScrInput::image},
        {"mouza.pdf", ScrInput::pdf, std::nullopt, true, ScrInput::pdf},
        // A job once saved with a kind its file does not have comes back under its file's kind.
        {"mouza.pdf", ScrInput::image, std::nullopt, true, ScrInput::pdf},
        {"scan.png", ScrInput::pdf, std::nullopt, true, ScrInput::image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(c.option ? " chosen" : " not chosen"));
        ASSERT_NO_FATAL_FAILURE(saveJob(jobFolder(), c.file, c.saved));
        // Another task of the folder's queue holds the read back.
        auto folder = std::make_shared<mapfolders::ScrJobFolder>(jobFolder());
        framework::Promise<void> gate;
        // Tasks for one folder run one after another, and the queue goes by directory, so a second
        // ScrJobFolder object on the same path holds up the screen's read as well. The lambda's
        // copy of the promise shares its state with `gate`, so completing `gate` lets the queue
        // move on.
        auto holding = mapfolders::runInJobFolderQueue<void>(folder->directory(),
                                                             [gate] { return gate.future(); });
        ScrScreen& s = openScreen();
        EXPECT_FALSE(s.job());
        if (c.option) {
            tapKey(QStringLiteral("scr-input-tile"));
            tapInSheet(QStringLiteral("scr-option-%1").arg(*c.option));
        }
        gate.complete();
        ASSERT_TRUE(pumpUntil([&] { return holding.isCompleted(); }));
        if (c.restored) {
            // A restored job can be waited for, but its absence cannot. The other rows rely on the
            // turns pumped next, which give a wrong restore time to show itself.
            ASSERT_TRUE(pumpUntil([&] { return s.job() != nullptr; }));
        }
        pumpTurns(8);
        EXPECT_EQ(static_cast<bool>(s.job()), c.restored);
        EXPECT_EQ(s.inputKind(), c.shownKind);
        EXPECT_EQ(text(QStringLiteral("scr-input-tile-value")),
                  c.shownKind == ScrInput::pdf ? u("PDF") : u("JPG / PNG"));
        if (c.restored) {
            ASSERT_TRUE(s.job()->source());
            // The kind shown and the opened source have to agree. In the last two rows the saved
            // kind contradicts the file, and with no choice by the user the file's own kind wins.
            EXPECT_EQ(s.job()->source()->isPdf(), c.shownKind == ScrInput::pdf);
            EXPECT_EQ(s.recipe().threshold, 77);
            EXPECT_EQ(s.step(), 3);
        } else {
            EXPECT_TRUE(engine->opened.empty());
            EXPECT_EQ(s.recipe().threshold, ScrRecipe().threshold);
        }
        delete screen;
        screen = nullptr;
        state = nullptr;
        pumpTurns(8);
        const nlohmann::json saved = savedState(jobFolder());
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved.value("filename", ""), c.file);
        engine->opened.clear();
        fs::remove_all(jobFolder());
    }
}

// Goes through what a new job must clear (file, step, comparison, history, saved folder) and what
// it must keep, the recipe. The 5 B in the card's text are the five bytes `fileNamed` puts into
// every file.
TEST_F(ScrubberScreenTest, TheFileCardShowsTheFileAndANewJobClearsIt) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    EXPECT_EQ(text(QStringLiteral("scr-file-name")), "mouza.pdf");
    EXPECT_EQ(text(QStringLiteral("scr-file-meta")), u("5 B · PDF"));
    s.applyRecipe(withThreshold(s.recipe(), 66));
    s.view().compare = true;
    auto saved = s.session()->autosave();
    ASSERT_TRUE(pumpUntil([&] { return saved.isCompleted(); }));
    // Changing the file: a cancelled dialog leaves the job open.
    nextPick.reset();
    tapKey(QStringLiteral("scr-file-change"));
    EXPECT_EQ(picks, 2);
    EXPECT_TRUE(s.job());
    tapKey(QStringLiteral("scr-new-job"));
    ASSERT_TRUE(pumpUntil([&] { return !fs::exists(jobFolder()); }));
    EXPECT_TRUE(pumpUntil([&] { return toastTexts().contains(u("নতুন কাজের জন্য প্রস্তুত।")); }));
    pumpTurns();
    EXPECT_FALSE(s.job());
    EXPECT_FALSE(s.pickedFileName());
    EXPECT_EQ(s.step(), 1);
    EXPECT_FALSE(s.view().compare);
    EXPECT_TRUE(s.history().undo.empty());
    EXPECT_EQ(s.recipe().threshold, 66);  // the settings stay
    EXPECT_TRUE(shown(QStringLiteral("scr-drop-zone")));
    EXPECT_FALSE(shown(QStringLiteral("scr-file-card")));
}

TEST_F(ScrubberScreenTest, TheDividerAndTheZoomButtonsChangeThePreview) {
    ScrScreen& s = openWithScan();
    ASSERT_TRUE(s.job());
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১০০%"));
    // Each tap adds 20 points of the fitted size: 100, 120, 140. Steps that multiplied by 1.2
    // would show 144 after the second tap.
    tapKey(QStringLiteral("scr-zoom-in"));
    tapKey(QStringLiteral("scr-zoom-in"));
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১৪০%"));
    tapKey(QStringLiteral("scr-zoom-fit"));
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১০০%"));

    EXPECT_FALSE(shown(QStringLiteral("scr-divider")));
    EXPECT_FALSE(shown(QStringLiteral("scr-before")));
    tapKey(QStringLiteral("scr-bar-compare"));
    EXPECT_TRUE(s.view().compare);
    EXPECT_EQ(text(QStringLiteral("scr-preview-title")), u("আগে / পরে"));
    QWidget* divider = waitFor(QStringLiteral("scr-divider"));
    ASSERT_NE(divider, nullptr);
    EXPECT_TRUE(shown(QStringLiteral("scr-after")));
    const double width = s.view().viewportSize.width();
    // The divider's position is the split times the width of the view, with 1.5 px of room for
    // rounding to whole pixels.
    EXPECT_NEAR(divider->geometry().center().x(), width * 0.5, 1.5);
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(22, 10));
    // A move names no button as its cause but the left one as held, and that makes it a drag. It
    // goes a full width to the left, from the middle to half a width outside the view, so the
    // split has to stop at its lower limit of 0.02.
    QMouseEvent move(QEvent::MouseMove, QPointF(22 - width, 10),
                     divider->mapToGlobal(QPointF(22 - width, 10)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(divider, &move);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.view().split, 0.02);
    EXPECT_NEAR(divider->geometry().center().x(), width * 0.02, 1.5);
}

// The divider's band lies over the page: a drag that sets off up or down pans the page, a
// double tap there fits it and a trackpad zoom there zooms it, while a sideways drag moves only
// the divider.
TEST_F(ScrubberScreenTest, ThePageStillHearsThePointerOverTheDividerBand) {
    ScrScreen& s = openWithScan();
    ASSERT_TRUE(s.job());
    tapKey(QStringLiteral("scr-bar-compare"));
    ASSERT_TRUE(s.view().compare);
    QWidget* divider = waitFor(QStringLiteral("scr-divider"));
    ASSERT_NE(divider, nullptr);
    // The target is in the divider's own coordinates. The global position is worked out again for
    // each call, since the divider itself can have moved in between.
    const auto moveOn = [&](QPointF to) {
        QMouseEvent move(QEvent::MouseMove, to, divider->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(divider, &move);
        pumpTurns();
    };

    // Up and down: the page follows the pointer and the divider stays.
    const QPointF start = s.view().offset;
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(22, 20));
    moveOn(QPointF(23, 50));
    moveOn(QPointF(26, 70));
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(26, 70));
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.view().split, 0.5);
    // The pointer went from (22, 20) to (26, 70), so the page has to move by the whole (4, 50).
    // The stretch covered before the direction was clear, (1, 30) in the first move, must not get
    // lost.
    EXPECT_NEAR(s.view().offset.x() - start.x(), 4, 1e-6);
    EXPECT_NEAR(s.view().offset.y() - start.y(), 50, 1e-6);

    // Sideways: the divider moves and the page stays.
    const QPointF panned = s.view().offset;
    const double width = s.view().viewportSize.width();
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(22, 20));
    // A quarter of the width to the side against 10 px down counts as sideways: the split goes
    // from 0.5 to 0.75. The page's offset is compared exactly, as it must not move at all.
    moveOn(QPointF(22 + width / 4, 30));
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(22 + width / 4, 30));
    pumpTurns();
    EXPECT_NEAR(s.view().split, 0.75, 0.01);
    EXPECT_EQ(s.view().offset, panned);

    // A trackpad zoom over the band zooms the page about the pointer.
    divider = waitFor(QStringLiteral("scr-divider"));
    const QPointF at(22, 40);
    const QPointF global = divider->mapToGlobal(at);
    const QPointingDevice* pad = QPointingDevice::primaryPointingDevice();
    QNativeGestureEvent begin(Qt::BeginNativeGesture, pad, 2, at, at, global, 0, {});
    QCoreApplication::sendEvent(divider, &begin);
    // The gesture's value is the growth and not the factor, so 0.5 makes the page 1 + 0.5 = 1.5
    // times as large. The zoom text counts in parts of the fitted zoom and so shows ১৫০%.
    QNativeGestureEvent zoom(Qt::ZoomNativeGesture, pad, 2, at, at, global, 0.5, {});
    QCoreApplication::sendEvent(divider, &zoom);
    pumpTurns();
    EXPECT_NEAR(s.view().zoom / s.view().fitZoom, 1.5, 1e-9);
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১৫০%"));

    // A double tap on the band fits the page again.
    QTest::mouseDClick(divider, Qt::LeftButton, {}, QPoint(22, 40));
    pumpTurns();
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১০০%"));
    EXPECT_DOUBLE_EQ(s.view().zoom, s.view().fitZoom);
}

// Two fingers on a touch screen: moving them apart zooms about the point between them, and the
// finger left on the glass then drags the page on at the zoom the pinch reached.
TEST_F(ScrubberScreenTest, ATwoFingerPinchZoomsAboutThePointBetweenTheFingers) {
    ScrScreen& s = openWithScan();
    ASSERT_TRUE(s.job());
    QWidget* canvas = find(QStringLiteral("scr-preview-canvas"));
    ASSERT_NE(canvas, nullptr);
    const double fit = s.view().fitZoom;
    ASSERT_GT(fit, 0);
    const QPoint c = canvas->rect().center();
    const QPointF focal(c);
    // The page point under the point between the fingers.
    const auto pagePointAtFocal = [&] { return (focal - s.view().offset) / s.view().zoom; };
    const QPointF held = pagePointAtFocal();
    // Static, so the touch device is created once for the process however often this body runs.
    static QPointingDevice* fingers = QTest::createTouchDevice();
    // The sequence sends its event when the temporary is destroyed at the end of the statement, so
    // both presses arrive as one touch event with two points.
    QTest::touchEvent(canvas, fingers).press(0, c - QPoint(20, 0)).press(1, c + QPoint(20, 0));
    pumpTurns();
    std::vector<double> zooms;
    for (int step = 1; step <= 4; ++step) {
        QTest::touchEvent(canvas, fingers)
            .move(0, c - QPoint(20 + 10 * step, 0))
            .move(1, c + QPoint(20 + 10 * step, 0));
        pumpTurns();
        zooms.push_back(s.view().zoom);
    }
    // From 80 apart to 120 apart the page grows by half, about the point between the fingers.
    EXPECT_NEAR(zooms[3] / zooms[1], 120.0 / 80.0, 1e-6);
    EXPECT_GT(zooms[3], fit * 1.4);
    EXPECT_NEAR(pagePointAtFocal().x(), held.x(), 1e-6);
    EXPECT_NEAR(pagePointAtFocal().y(), held.y(), 1e-6);
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")),
              kitNumberText(std::lround(s.view().zoom / fit * 100)) + QStringLiteral("%"));
    EXPECT_NE(text(QStringLiteral("scr-zoom-text")), u("১০০%"));

    // The remaining finger has to be listed as stationary, so that the event shows it still on the
    // glass while the other one lifts.
    QTest::touchEvent(canvas, fingers).stationary(0).release(1, c + QPoint(60, 0));
    pumpTurns();
    const double pinched = s.view().zoom;
    const QPointF before = s.view().offset;
    // The first move goes only upwards and the second only 10 to the right, so the offset's x has
    // to change by 10 in all. The jump from two fingers to one must not add anything to that, nor
    // touch the zoom.
    QTest::touchEvent(canvas, fingers).move(0, c - QPoint(60, 30));
    pumpTurns();
    QTest::touchEvent(canvas, fingers).move(0, c - QPoint(50, 30));
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.view().zoom, pinched);
    EXPECT_NEAR(s.view().offset.x() - before.x(), 10, 1.0);
    QTest::touchEvent(canvas, fingers).release(0, c - QPoint(50, 30));
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.view().zoom, pinched);
}

// The engine fails with its own technical text, and the user has to see the readable one. What the
// retry does depends on the state: without a job it opens the picker again, with one it reopens
// that job's file.
TEST_F(ScrubberScreenTest, AFailedOpenShowsItsTextWithARetryThatPicksAgain) {
    ScrScreen& s = openScreen();
    pick("broken.pdf");
    EXPECT_FALSE(s.job());
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(QString::fromStdString(s.errorText()),
              u("PDF ফাইলটি অসম্পূর্ণ অথবা ক্ষতিগ্রস্ত হতে পারে।"));
    EXPECT_TRUE(shown(QStringLiteral("scr-error-card")));
    EXPECT_FALSE(shown(QStringLiteral("scr-progress-layer")));
    EXPECT_EQ(text(QStringLiteral("scr-error-text")),
              u("PDF ফাইলটি অসম্পূর্ণ অথবা ক্ষতিগ্রস্ত হতে পারে।"));
    // The retry is a filled button standing whole inside the short view area of an empty screen.
    {
        auto* retry = find<ToolPrimaryButton>(QStringLiteral("scr-retry"));
        QWidget* card = find(QStringLiteral("scr-error-card"));
        ASSERT_NE(retry, nullptr);
        ASSERT_NE(card, nullptr);
        pumpTurns(20);
        const QRect inCard(retry->mapTo(card, QPoint(0, 0)), retry->size());
        EXPECT_TRUE(card->rect().contains(inCard))
            << inCard.bottom() << " in " << card->rect().bottom();
        // A grabbed picture is in device pixels, so logical positions are multiplied by its ratio.
        // The sample lies 14 px in from the button's left edge at half its height, and a lightness
        // below 200 of 255 tells a coloured fill from a nearly white one.
        const QImage painted = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = painted.devicePixelRatio();
        const QColor fill =
            painted.pixelColor(qRound((inCard.left() + 14) * ratio),
                               qRound((inCard.top() + inCard.height() / 2) * ratio));
        EXPECT_LT(fill.lightness(), 200) << fill.name().toStdString();
    }
    nextPick = fileNamed("good.pdf");
    tapKey(QStringLiteral("scr-retry"));
    ASSERT_TRUE(pumpUntil([&] { return s.job() != nullptr; }));
    EXPECT_EQ(picks, 2);
    EXPECT_TRUE(s.errorText().empty());
    EXPECT_FALSE(shown(QStringLiteral("scr-error-card")));

    // A second file that fails leaves the first open, and the step where the open set it; the
    // retry reopens the open job's file.
    pick("broken-second.pdf");
    EXPECT_EQ(s.pickedFileName(), std::optional<std::string>("good.pdf"));
    EXPECT_EQ(s.step(), 2);
    EXPECT_TRUE(shown(QStringLiteral("scr-error-card")));
    // The engine records only opens that succeed, since a broken name returns before the list is
    // reached. One more entry is therefore the reopened good.pdf. The pick count of 3 (broken,
    // retry, second broken) shows that this retry did not ask for a file.
    const std::size_t opens = engine->opened.size();
    tapKey(QStringLiteral("scr-retry"));
    ASSERT_TRUE(pumpUntil([&] { return engine->opened.size() == opens + 1; }));
    EXPECT_EQ(engine->opened.back()->name, "good.pdf");
    EXPECT_EQ(picks, 3);
}

// The held conversion keeps the screen busy for as long as the test wants. Meanwhile actions on
// the job are refused, both by the dimmed controls and by the export method itself, while the
// button for the controls stays usable because it starts no work.
TEST_F(ScrubberScreenTest, ADownloadIsSavedAndABusyScreenTakesNoSecondAction) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    holdConversion = true;
    tapKey(QStringLiteral("scr-bar-download"));
    ASSERT_TRUE(s.busy());
    EXPECT_EQ(s.progress()->fraction, 0.5);
    EXPECT_TRUE(shown(QStringLiteral("scr-progress-layer")));
    // The card over the layer, found by its key.
    ASSERT_TRUE(shown(QStringLiteral("scr-progress-card")));
    EXPECT_EQ(find(QStringLiteral("scr-progress-card"))->width(), 270);
    // Over the title, the turning ring of a busy screen.
    ASSERT_TRUE(shown(QStringLiteral("scr-progress-spinner")));
    EXPECT_LT(find(QStringLiteral("scr-progress-spinner"))->y(),
              find(QStringLiteral("scr-progress-title"))->y());
    EXPECT_EQ(text(QStringLiteral("scr-progress-percent")), u("৫০%"));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-bar-compare"))));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-bar-primer"))));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-download-main"))));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-quality-80"))));
    EXPECT_TRUE(tappable(find(QStringLiteral("scr-bar-controls"))));
    // Skips the dimmed buttons and calls the export directly. The converter notes each quality as
    // its first act, so a list that still has one entry shows that the second call never reached
    // it.
    s.exportCurrentPage(0.4);
    EXPECT_EQ(qualities.size(), 1u);
    heldConversion.complete(ScrConversionResult{{1, 2, 3}, "mouza_300dpi.jpg", "image/jpeg"});
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 1; }));
    // The save call is made before the download ends, so idleness is awaited separately. A chip
    // tapped in between would be refused.
    ASSERT_TRUE(pumpUntil([&] { return !s.busy(); }));
    EXPECT_EQ(
        native.calls.back().arguments,
        embedding::EncodableValue(embedding::EncodableMap{
            {embedding::EncodableValue("bytes"),
             embedding::EncodableValue(std::vector<std::uint8_t>{1, 2, 3})},
            {embedding::EncodableValue("filename"), embedding::EncodableValue("mouza_300dpi.jpg")},
            {embedding::EncodableValue("mime"), embedding::EncodableValue("image/jpeg")}}));
    // The smaller-file chips pass their quality; the next main download is full quality again.
    holdConversion = false;
    tapKey(QStringLiteral("scr-quality-60"));
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !s.busy(); }));
    tapKey(QStringLiteral("scr-download-main"));
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 3; }));
    // One entry for each accepted download, in order. The 0.4 refused while the screen was busy is
    // missing, and the 0.6 of the chip did not stick to the main button.
    EXPECT_EQ(qualities, (std::vector<double>{1.0, 0.6, 1.0}));
    // Only JPG offers the chips.
    s.changeOutputKind(ScrOutput::png);
    pumpTurns();
    EXPECT_FALSE(shown(QStringLiteral("scr-quality")));
    EXPECT_EQ(find<ToolPrimaryButton>(QStringLiteral("scr-download-main"))->label(),
              u("PNG ডাউনলোড"));
}

// The screen is busy from the tap on, before the conversion reports its first band: a second
// tap meanwhile would start a second conversion into the same temporary file.
TEST_F(ScrubberScreenTest, ADownloadIsBusyFromItsTapBeforeTheFirstBandIsReported) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    holdConversion = true;
    // The converter now stays silent, so the title and the fraction of 0.0 checked below can only
    // have been set by the screen itself.
    conversionReportsProgress = false;
    tapKey(QStringLiteral("scr-bar-download"));
    ASSERT_TRUE(s.busy());
    EXPECT_EQ(s.progress()->title, "ফাইল প্রস্তুত হচ্ছে");
    EXPECT_EQ(s.progress()->fraction, 0.0);
    EXPECT_TRUE(shown(QStringLiteral("scr-progress-layer")));
    EXPECT_FALSE(tappable(find(QStringLiteral("scr-download-main"))));
    tapKey(QStringLiteral("scr-bar-download"));
    s.exportCurrentPage(1.0);
    EXPECT_EQ(qualities.size(), 1u);
    heldConversion.complete(ScrConversionResult{{1, 2, 3}, "mouza_300dpi.jpg", "image/jpeg"});
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return !s.busy(); }));
    EXPECT_EQ(native.count("saveToDownloads"), 1);
}

// The converter fails with a memory error, which has to become advice to choose 150 DPI. The job
// pointer is compared with the one from before, so the file must still be open and not opened
// anew, and the user can follow the advice at once.
TEST_F(ScrubberScreenTest, AFailedDownloadKeepsTheJobUnderTheErrorCard) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    const auto job = s.job();
    conversionFails = true;
    auto run = s.exportCurrentPage();
    ASSERT_TRUE(pumpUntil([&] { return run.isCompleted(); }));
    pumpTurns();
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(s.job(), job);
    EXPECT_EQ(QString::fromStdString(s.errorText()),
              u("ফাইলটি ডিভাইসের ধারণক্ষমতার তুলনায় বড়। ১৫০ DPI নির্বাচন করে আবার চেষ্টা করুন।"));
    EXPECT_TRUE(shown(QStringLiteral("scr-error-card")));
    EXPECT_FALSE(shown(QStringLiteral("scr-progress-layer")));
    EXPECT_EQ(native.count("saveToDownloads"), 0);
}

TEST_F(ScrubberScreenTest, ClosingTheScreenSavesAChangeStillWaitingForItsTimer) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    // A first save puts a state without the change into the folder. Finding 201 later therefore
    // proves a second write, the one made on closing.
    auto saved = s.session()->autosave();
    ASSERT_TRUE(pumpUntil([&] { return saved.isCompleted(); }));
    s.applyRecipe(withThreshold(s.recipe(), 201));
    ASSERT_TRUE(s.autosavePending());
    auto source = engine->opened.back();
    delete screen;
    screen = nullptr;
    state = nullptr;
    // Checked without running the event loop, so the source has to be released while the screen is
    // being destroyed and not some time after.
    EXPECT_EQ(source->closes, 1);
    const std::string stateFile = jobFolder() + "/state.json";
    // The write goes on in the background, so the file may be missing or incomplete when it is
    // read. That gives nullopt, which never equals 201, and the loop simply tries again.
    const auto savedThreshold = [&]() -> std::optional<int> {
        std::ifstream in(stateFile);
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_discarded() || !json.contains("recipe")) return std::nullopt;
        return json["recipe"].value("threshold", -1);
    };
    EXPECT_TRUE(pumpUntil([&] { return savedThreshold() == 201; }));
}

// Zooming in to look at a detail should survive turning the page, but another file starts fitted.
// Tag 9 changes the first byte, so the second file differs in content as well as in name.
TEST_F(ScrubberScreenTest, AnotherPageKeepsTheZoomAndANewFileIsFittedAgain) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    tapKey(QStringLiteral("scr-zoom-in"));
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১২০%"));
    tapKey(QStringLiteral("scr-page-next"));
    ASSERT_TRUE(pumpUntil([&] { return s.page() == 2; }));
    pumpTurns();
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১২০%"));
    pick("other.pdf", 9);
    ASSERT_EQ(s.pickedFileName(), std::optional<std::string>("other.pdf"));
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১০০%"));
    EXPECT_FALSE(s.view().needsFit);
}

// Picking a file again is a new job even when its bytes equal the shown ones: only another
// page of the job's own bytes keeps the zoom.
TEST_F(ScrubberScreenTest, PickingAnEqualCopyOfTheShownFileFitsItAgain) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    tapKey(QStringLiteral("scr-zoom-in"));
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১২০%"));
    const ScrPreviewPtr first = s.job();
    pick("mouza.pdf");
    // Makes sure the second pick really installed a new job. Otherwise the zoom back at ১০০% would
    // not tell a fresh fit from some other reset.
    ASSERT_NE(s.job(), first);
    EXPECT_EQ(text(QStringLiteral("scr-zoom-text")), u("১০০%"));
    EXPECT_FALSE(s.view().needsFit);
}

TEST_F(ScrubberScreenTest, LeavingTheForegroundSavesTheJobAtOnce) {
    ScrScreen& s = openScreen();
    pick("mouza.pdf");
    ASSERT_TRUE(s.job());
    s.applyRecipe(withThreshold(s.recipe(), 150));
    // Stands for the application going out of sight. The changed threshold of 150 then has to
    // reach the folder without the screen being closed.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationHidden);
    const std::string stateFile = jobFolder() + "/state.json";
    EXPECT_TRUE(pumpUntil([&] {
        std::ifstream in(stateFile);
        const auto json = nlohmann::json::parse(in, nullptr, false);
        return !json.is_discarded() && json.contains("recipe") &&
               json["recipe"].value("threshold", -1) == 150;
    }));
    // The lifecycle object is one for the whole process, so it is set back to active and later
    // tests do not start in a hidden application.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
}

// The drop zone's "ফাইল নিন" is a pill: as tall as its text needs, centred in the row, with
// ends rounded by half its height; a box stretched to the row's height with small corners is not.
TEST_F(ScrubberScreenTest, TheDropZonesTakeFileButtonIsAPill) {
    openScreen();
    pumpTurns();
    QWidget* zone = find(QStringLiteral("scr-drop-zone"));
    QWidget* pill = find(QStringLiteral("scr-drop-pill"));
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(text(QStringLiteral("scr-drop-pill")), u("ফাইল নিন"));
    const QRect box(pill->mapTo(zone, QPoint(0, 0)), pill->size());
    EXPECT_LT(box.height(), zone->height() / 2) << "stretched to the row";
    EXPECT_NEAR(box.center().y(), zone->rect().center().y(), 2);
    const QImage shot = zone->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // Takes logical positions within the zone and scales them, as the grabbed picture is in device
    // pixels.
    auto colourAt = [&](int x, int y) {
        return QColor(shot.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
    };
    const QColor accent(kScrAccent);
    // Each channel may be off by up to 19, which allows for slight blending but not for the zone's
    // background.
    auto isAccent = [&](const QColor& c) {
        return std::abs(c.red() - accent.red()) < 20 && std::abs(c.green() - accent.green()) < 20 &&
               std::abs(c.blue() - accent.blue()) < 20;
    };
    EXPECT_TRUE(isAccent(colourAt(box.left() + 4, box.center().y())));
    // A fifth of the way down its left edge lies outside round ends, inside small corners.
    EXPECT_FALSE(isAccent(colourAt(box.left() + 1, box.top() + box.height() / 5)));
}
