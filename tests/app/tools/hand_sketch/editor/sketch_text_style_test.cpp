// The text sheet (new texts and leader notes, existing texts, sizes held to their range), the
// colour and line sheet of plots and lines (and where it sends texts, dimensions and marks), the
// text size sheet, and the object menu's style and edit entries.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "styles_fixture.h"
#include "tools/hand_sketch/editor/sketch_styles.h"
#include "tools/hand_sketch/editor/sketch_text_sheet.h"
#include "tools/hand_sketch/editor/sketch_tool_bar.h"

using namespace styles_test;

namespace {

// Replaces whatever the field holds. The ASSERT leaves only this helper when the field is missing;
// the calling test is marked as failed but runs on.
void typeText(StylesFixture& f, const char* text) {
    auto* field = f.find<QPlainTextEdit>("hs-text-field");
    ASSERT_NE(field, nullptr);
    field->setPlainText(QString::fromUtf8(text));
}

// setText does not go through the field's typing filter, so a test can put in values that the
// keyboard could not produce, such as letters, and see how saving treats them.
void typeSize(StylesFixture& f, const char* text) {
    auto* field = f.find<QLineEdit>("hs-text-size");
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromUtf8(text));
}

// Types characters one key press each, as a keyboard with a Bengali layout would.
void typeKeys(QWidget* field, const char* text) {
    // Goes through the field's own key handling, so characters that the field refuses are dropped
    // here, unlike with typeSize.
    for (const QChar ch : QString::fromUtf8(text)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &press);
    }
}

// Four corners with a side of 100; the first corner is not repeated at the end.
SketchPlot square() {
    return plotOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
}

}  // namespace

// ---- text sheet ----

TEST(SketchTextSheet, NewTextIsAddedOnlyOnSaveWithItsSizeHeldToRange) {
    struct Case {
        const char* size;
        double stored;
    };
    // 200 and 3 are pulled to the limits 96 and 8, text that is no number and an empty field fall
    // back to 14, and Bengali digits are read as a number, giving 12.5.
    const Case cases[] = {{"200", 96}, {"3", 8}, {"abc", 14}, {"", 14}, {"১২.৫", 12.5}};
    StylesFixture f;
    // The fixture is shared by the cases, so this running count is what the numbers of texts and
    // of undo entries must both match after each save.
    int made = 0;
    for (const auto& c : cases) {
        auto shown = f.editor->editText(Vec2{10, 20});
        EXPECT_EQ(f.sheet().title, "লেখা / Annotation");
        typeText(f, "  উত্তর\nপাশে  ");
        typeSize(f, c.size);
        EXPECT_EQ(f.doc().texts.size(), static_cast<std::size_t>(made));  // nothing until saved
        ASSERT_TRUE(f.press("hs-text-save"));
        ASSERT_TRUE(f.finished(shown));
        ++made;
        ASSERT_EQ(f.doc().texts.size(), static_cast<std::size_t>(made)) << c.size;
        const SketchText& text = f.doc().texts.back();
        EXPECT_DOUBLE_EQ(text.size, c.stored) << c.size;
        // Spaces at both ends are trimmed, while the line break inside the text is kept.
        EXPECT_EQ(text.text, "উত্তর\nপাশে");
        EXPECT_EQ(text.x, 10);
        EXPECT_EQ(text.y, 20);
        EXPECT_FALSE(text.leader.has_value());
        // Adding a text costs exactly one undo step.
        EXPECT_EQ(f.editor->undoStack.size(), static_cast<std::size_t>(made));
    }
    // The default names count upwards in Bengali digits.
    EXPECT_EQ(f.doc().texts[0].name, "Text ১");
    EXPECT_EQ(f.doc().texts[1].name, "Text ২");
    // A new text starts with the sheet's defaults.
    const SketchText& first = f.doc().texts[0];
    EXPECT_EQ(first.color, "#0f172a");
    EXPECT_EQ(first.align, "center");
    EXPECT_TRUE(first.bold);
    EXPECT_TRUE(first.background);
}

TEST(SketchTextSheet, NumberFieldsTakeBengaliDigitsFromTheKeyboard) {
    StylesFixture f;
    auto shown = f.editor->editText(Vec2{0, 0});
    typeText(f, "A");
    auto* size = f.find<QLineEdit>("hs-text-size");
    auto* rotation = f.find<QLineEdit>("hs-text-rotation");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(rotation, nullptr);
    // Emptied first, because typed keys are added to the value the sheet put there.
    size->clear();
    // The danda between the digits is taken as a decimal sign, so what remains is read as 20.5 on
    // saving. The x and the minus must not get into the size.
    typeKeys(size, "২০।৫x-");
    EXPECT_EQ(size->text(), QString::fromUtf8("২০।৫"));  // letters and signs are kept out
    rotation->clear();
    // The rotation field does take a minus, since a text may be turned either way; the size field
    // above refuses the same key.
    typeKeys(rotation, "-৪৫");
    EXPECT_EQ(rotation->text(), QString::fromUtf8("-৪৫"));
    ASSERT_TRUE(f.press("hs-text-save"));
    ASSERT_TRUE(f.finished(shown));
    ASSERT_EQ(f.doc().texts.size(), 1u);
    EXPECT_DOUBLE_EQ(f.doc().texts[0].size, 20.5);
    EXPECT_DOUBLE_EQ(f.doc().texts[0].rotation, -45);
}

TEST(SketchTextSheet, EmptyTextIsRefusedAndCancelChangesNothing) {
    StylesFixture f;
    auto shown = f.editor->editText(Vec2{0, 0});
    // Spaces and a line break alone count as empty once trimmed.
    typeText(f, "  \n ");
    ASSERT_TRUE(f.press("hs-text-save"));
    // A refused save leaves the sheet open, so the entry can be corrected and nothing else in the
    // sheet is lost.
    EXPECT_FALSE(f.sheet().closed);
    EXPECT_EQ(f.lastToast(), "লেখা দিন");
    // With a valid text in the field, the empty document at the end is due to the cancel and not
    // to the check for empty text.
    typeText(f, "A");
    ASSERT_TRUE(f.press("hs-opt-left"));
    // Typing or pasting past 2000 characters keeps the first 2000.
    f.find<QPlainTextEdit>("hs-text-field")->setPlainText(QString(2100, QLatin1Char('x')));
    EXPECT_EQ(f.find<QPlainTextEdit>("hs-text-field")->toPlainText().size(), 2000);
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    EXPECT_TRUE(f.doc().texts.empty());
    EXPECT_TRUE(f.editor->undoStack.empty());
}

TEST(SketchTextSheet, ExistingTextIsReplacedWithOneUndoEntryAndLockedOneRefused) {
    StylesFixture f;
    SketchText text;
    text.name = "Text ১";
    text.text = "পুরনো";
    text.size = 18.5;
    text.rotation = -30;
    text.leader = Vec2{1, 2};
    // The document gets its own copy, so the local text still has the original id to compare with
    // after saving. Pushing it directly also leaves the undo stack empty.
    f.doc().texts.push_back(text);
    // Taken before the sheet opens, since the undo entry has to hold the drawing as it was before
    // the edit.
    const std::string before = f.editor->snapshot();
    auto shown = f.editor->editText(0);
    ASSERT_NE(f.find<QLineEdit>("hs-text-size"), nullptr);
    EXPECT_EQ(f.find<QLineEdit>("hs-text-size")->text(), "18.5");
    EXPECT_EQ(f.find<QLineEdit>("hs-text-rotation")->text(), "-30");
    typeText(f, "নতুন");
    ASSERT_TRUE(f.press(u("hs-color-রং-#dc2626")));
    // The switches flip what the text already has: bold was on and ends off, underline was off and
    // ends on.
    ASSERT_TRUE(f.press(u("hs-switch-Bold")));
    ASSERT_TRUE(f.press(u("hs-switch-Underline")));
    ASSERT_TRUE(f.press("hs-opt-right"));
    ASSERT_TRUE(f.press(u("hs-color-Background-#f59e0b")));
    EXPECT_EQ(f.doc().texts[0].text, "পুরনো");  // nothing changes while the sheet is open
    ASSERT_TRUE(f.press("hs-text-save"));
    ASSERT_TRUE(f.finished(shown));
    const SketchText& saved = f.doc().texts[0];
    EXPECT_EQ(saved.id, text.id);
    EXPECT_EQ(saved.text, "নতুন");
    EXPECT_EQ(saved.color, "#dc2626");
    EXPECT_FALSE(saved.bold);
    EXPECT_TRUE(saved.underline);
    EXPECT_EQ(saved.align, "right");
    EXPECT_EQ(saved.backgroundColor, "#f59e0b");
    // Size, rotation and leader were not touched in the sheet and must come through the save as
    // they were.
    EXPECT_DOUBLE_EQ(saved.size, 18.5);
    EXPECT_DOUBLE_EQ(saved.rotation, -30);
    EXPECT_EQ(saved.leader, (std::optional<Vec2>(Vec2{1, 2})));
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    EXPECT_EQ(f.editor->undoStack.back(), before);

    f.doc().texts[0].locked = true;
    // The list keeps sheets that have been closed, so a refusal shows as an unchanged count and
    // not as an empty list.
    const std::size_t sheets = f.sheets.size();
    ASSERT_TRUE(f.finished(f.editor->editText(0)));
    EXPECT_EQ(f.sheets.size(), sheets);
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
}

TEST(SketchTextSheet, LeaderToolPlacesTheTextAtTheSecondPointPointingAtTheFirst) {
    StylesFixture f;
    f.doc().tool = "leader";
    // Stands in for the first tap of the leader tool, which leaves its point pending until the
    // second arrives.
    f.doc().pending = at(0, 0);
    f.editor->completeStyledSegment(*f.doc().pending, at(30, 40));
    // The pending point is cleared as soon as the segment is complete, while the sheet is still
    // open, so cancelling the text cannot leave half a leader behind.
    EXPECT_FALSE(f.doc().pending.has_value());
    ASSERT_EQ(f.sheets.size(), 1u);
    typeText(f, "পুকুর");
    ASSERT_TRUE(f.press("hs-text-save"));
    ASSERT_EQ(f.doc().texts.size(), 1u);
    EXPECT_EQ(f.doc().texts[0].x, 30);
    EXPECT_EQ(f.doc().texts[0].y, 40);
    EXPECT_EQ(f.doc().texts[0].leader, (std::optional<Vec2>(Vec2{0, 0})));
}

TEST(SketchTextSheet, TextToolTapOpensTheSheetAtThePointer) {
    StylesFixture f;
    f.doc().tool = "text";
    // The tap command carries no coordinates; the text is placed at the cursor point held by the
    // editor.
    f.editor->cursorPoint = Vec2{7, 8};
    EXPECT_TRUE(f.editor->handleStylesCommand("tap:text"));
    ASSERT_EQ(f.sheets.size(), 1u);
    typeText(f, "X");
    ASSERT_TRUE(f.press("hs-text-save"));
    ASSERT_EQ(f.doc().texts.size(), 1u);
    EXPECT_EQ(f.doc().texts[0].x, 7);
    EXPECT_EQ(f.doc().texts[0].y, 8);
    // False tells the caller that the command does not belong to this handler.
    EXPECT_FALSE(f.editor->handleStylesCommand("tap:hatch"));
}

// ---- colour and line sheet ----

TEST(SketchStyleSheet, RefusesWithoutSelectionOrOnALockedObject) {
    StylesFixture f;
    // A refusal also finishes what the call returned, so a caller waiting for the sheet is not
    // left hanging.
    ASSERT_TRUE(f.finished(f.editor->editStyle()));
    EXPECT_EQ(f.lastToast(), "আগে একটি বস্তু নির্বাচন করুন");
    f.doc().plots.push_back(square());
    f.doc().plots[0].locked = true;
    f.editor->selection = EditorSelection{"plot", 0, -1};
    ASSERT_TRUE(f.finished(f.editor->editStyle()));
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    EXPECT_TRUE(f.sheets.empty());
}

TEST(SketchStyleSheet, PlotFillColourOpacityAndWidthAreAppliedAsOneUndoEntry) {
    StylesFixture f;
    f.doc().plots.push_back(square());
    f.editor->selection = EditorSelection{"plot", 0, -1};
    // The full JSON is kept so that a change to any stored field of the plot shows up, not just to
    // the ones edited here.
    const auto before = f.doc().plots[0].toJson();
    auto shown = f.editor->editStyle();
    EXPECT_EQ(f.sheet().title, "রং ও রেখা");
    EXPECT_EQ(f.find("hs-style-opacity"), nullptr);  // no fill yet
    EXPECT_EQ(f.find("hs-opt-dashed"), nullptr);     // line types are for lines
    ASSERT_TRUE(f.press(u("hs-color-Fill color-#16a34a")));
    ASSERT_NE(f.find("hs-style-opacity"), nullptr);
    // The second label of the slider row holds the reading. A fill picked for the first time
    // starts at 33%.
    EXPECT_EQ(f.find("hs-style-opacity")->findChildren<QLabel*>()[1]->text(), u("৩৩%"));
    // Thickness moves in halves and reads in Bengali digits.
    EXPECT_EQ(f.slide("hs-style-width", 2), u("১.৫"));
    ASSERT_TRUE(f.press(u("hs-color-রং-#2563eb")));
    EXPECT_EQ(f.doc().plots[0].toJson(), before);  // only the sheet's state changes
    ASSERT_TRUE(f.press("hs-style-ok"));
    ASSERT_TRUE(f.finished(shown));
    // The opacity is stored as two hex digits after the colour: 33% of 255 is 84, which is 54 in
    // hex.
    EXPECT_EQ(f.doc().plots[0].fill, std::optional<std::string>("#16a34a54"));
    EXPECT_EQ(f.doc().plots[0].color, "#2563eb");
    EXPECT_DOUBLE_EQ(f.doc().plots[0].width, 1.5);
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    f.editor->undo();
    EXPECT_EQ(f.doc().plots[0].toJson(), before);

    // A fill with alpha opens with that opacity; "Fill নেই" removes it.
    f.doc().plots[0].fill = "#16a34a80";
    // Selected again after the undo, because editStyle works on the current selection and refuses
    // without one.
    f.editor->selection = EditorSelection{"plot", 0, -1};
    shown = f.editor->editStyle();
    ASSERT_EQ(f.sheets.size(), 2u);
    // The alpha 80 in hex is 128, and 128 of 255 rounds to 50%.
    EXPECT_EQ(f.find("hs-style-opacity")->findChildren<QLabel*>()[1]->text(), u("৫০%"));
    EXPECT_EQ(f.slide("hs-style-opacity", 19), u("১০০%"));
    ASSERT_TRUE(f.press(u("hs-color-Fill color-none")));
    // Without a fill there is nothing to make transparent, so the slider leaves the sheet again.
    EXPECT_EQ(f.find("hs-style-opacity"), nullptr);
    ASSERT_TRUE(f.press("hs-style-ok"));
    ASSERT_TRUE(f.finished(shown));
    // Removing the fill clears the value altogether; it is not kept as a colour with zero opacity,
    // even though the slider stood at 100% just before.
    EXPECT_FALSE(f.doc().plots[0].fill.has_value());
}

TEST(SketchStyleSheet, LineStyleIsAppliedAndCancelKeepsTheLine) {
    StylesFixture f;
    f.doc().lines.push_back(
        SketchLine::make("L", {SketchVertex::make(0, 0), SketchVertex::make(50, 0)}));
    f.editor->selection = EditorSelection{"line", 0, -1};
    const auto before = f.doc().lines[0].toJson();
    auto shown = f.editor->editStyle();
    ASSERT_TRUE(f.press("hs-opt-dotted"));
    ASSERT_TRUE(f.press(u("hs-color-রং-#7c3aed")));
    // Both presses changed only the sheet's own state, so dismissing it leaves the line equal to
    // its earlier JSON.
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(f.doc().lines[0].toJson(), before);
    EXPECT_TRUE(f.editor->undoStack.empty());

    shown = f.editor->editStyle();
    ASSERT_TRUE(f.press("hs-opt-dashed"));
    // Slider positions are half steps starting at 0.5, so position 15 is 0.5 + 15 * 0.5 = 8, just
    // as position 2 gave 1.5 for the plot.
    EXPECT_EQ(f.slide("hs-style-width", 15), u("৮"));
    ASSERT_TRUE(f.press("hs-style-ok"));
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(f.doc().lines[0].lineStyle, "dashed");
    EXPECT_DOUBLE_EQ(f.doc().lines[0].width, 8);
    // One entry for the saved sheet; the cancelled one before it added none.
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
}

TEST(SketchStyleSheet, TextsDimensionsAndMarksOpenTheirOwnSheets) {
    StylesFixture f;
    SketchText text;
    text.text = "t";
    f.doc().texts.push_back(text);
    f.doc().dims.push_back(SketchDimension::make("diagonal", {at(0, 0), at(9, 9)}, "d"));
    f.doc().marks.push_back(SketchMark::make("north", 30, 5, 5));
    // The dimension's title follows its kind, here the diagonal, and the mark's title is the name
    // of its symbol.
    const std::pair<const char*, std::string> cases[] = {
        {"text", "লেখা / Annotation"},
        {"dim", "কর্ণ সেটিংস"},
        {"mark", sketchMarkName("north").value_or("")},
    };
    for (const auto& [kind, title] : cases) {
        // The kind decides which list the index refers to, so 0 means the first text, dimension or
        // mark in turn.
        f.editor->selection = EditorSelection{kind, 0, -1};
        f.editor->editStyle();
        ASSERT_FALSE(f.sheets.empty()) << kind;
        EXPECT_EQ(f.sheet().title, title) << kind;
        f.dismiss();
    }
}

// ---- text size sheet ----

TEST(SketchFontScaleSheet, FactorsMoveInStepsOfFivePercentAndCancelPutsThemBack) {
    StylesFixture f;
    setSketchFontScale(f.doc(), "text", 1.2);
    // Compared as a whole list after the cancel, so the order of the kinds has to be restored as
    // well as their factors.
    const auto before = f.doc().fontScale;
    auto shown = f.editor->editFontScale();
    EXPECT_EQ(f.sheet().title, "লেখার সাইজ");
    for (const auto& row : sketchFontScaleRows())
        ASSERT_NE(f.find(u("hs-font-") + u(row.key)), nullptr) << row.key;
    EXPECT_EQ(f.find("hs-font-text")->findChildren<QLabel*>()[1]->text(), "120%");
    // Position 0 is 50% and each step adds 5, so position 25 reads 50 + 25 * 5 = 175%.
    EXPECT_EQ(f.slide("hs-font-side", 25), "175%");
    EXPECT_DOUBLE_EQ(f.doc().fontScaleFor("side"), 1.75);  // live on the drawing
    EXPECT_EQ(f.slide("hs-font-dimension", 0), "50%");
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    // The slides had already changed the drawing, so cancelling has to put the old factors back
    // rather than merely drop the sheet's state.
    EXPECT_EQ(f.doc().fontScale, before);
    EXPECT_TRUE(f.editor->undoStack.empty());

    // Because the sliders act on the drawing at once, the undo entry must be this state from
    // before opening and not the one found when OK is pressed.
    const std::string opened = f.editor->snapshot();
    shown = f.editor->editFontScale();
    // Moves one factor away from 1 so that the reset has a change of this sheet to clear, besides
    // the 1.2 of the texts from before it.
    f.slide("hs-font-line", 40);
    ASSERT_TRUE(f.press(u("hs-font-reset")));
    for (const auto& row : sketchFontScaleRows())
        EXPECT_DOUBLE_EQ(f.doc().fontScaleFor(row.key), 1) << row.key;
    // Position 10 is 50 + 10 * 5 = 100%, so the sheet is saved with this factor at 1 after the
    // slider has been used.
    f.slide("hs-font-autoDimension", 10);
    ASSERT_TRUE(f.press("hs-font-ok"));
    ASSERT_TRUE(f.finished(shown));
    EXPECT_DOUBLE_EQ(f.doc().fontScaleFor("autoDimension"), 1.0);
    EXPECT_DOUBLE_EQ(f.doc().fontScaleFor("text"), 1.0);
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    EXPECT_EQ(f.editor->undoStack.back(), opened);
    EXPECT_EQ(f.lastToast(), "লেখার সাইজ সংরক্ষণ হয়েছে");
}

TEST(SketchFontScaleSheet, AMissingKindIsPutBackInItsPlace) {
    SketchDocument doc;
    doc.fontScale = {{"side", 1}, {"text", 1.1}};
    // The kind is absent from the list above, so setting it has to insert an entry. It goes
    // between side and text instead of at the end, and the neighbours keep their factors.
    setSketchFontScale(doc, "autoDimension", 0.5);
    const std::vector<std::pair<std::string, double>> expected = {
        {"side", 1}, {"autoDimension", 0.5}, {"text", 1.1}};
    EXPECT_EQ(doc.fontScale, expected);
}

// ---- object menu ----

TEST(SketchStyleMenu, EveryKindHasStyleAndEditEntriesThatOpenTheirSheets) {
    for (const char* kind : {"plot", "line", "dim", "text", "mark"}) {
        const auto entries = sketchObjectMenuEntries(kind);
        // Three entries are the least that keep style, edit and delete apart; stopping here also
        // protects the indexed reads below.
        ASSERT_GE(entries.size(), 3u) << kind;
        EXPECT_EQ(entries[0].label, "রং / Style") << kind;
        EXPECT_EQ(entries[0].answer, "style") << kind;
        EXPECT_EQ(entries[1].answer, "edit") << kind;
        // For a plot the edit entry is about its name, for the other kinds about their text or
        // measure, though the answer is edit in both cases.
        EXPECT_EQ(entries[1].label, std::string(kind) == "plot" ? "প্লটের নাম" : "লেখা / মাপ এডিট");
        EXPECT_EQ(entries.back().answer, "delete") << kind;
    }
    StylesFixture f;
    SketchText text;
    text.text = "t";
    f.doc().texts.push_back(text);
    f.doc().dims.push_back(SketchDimension::make("dimension", {at(0, 0), at(9, 0)}, "d"));
    f.doc().plots.push_back(square());
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"text", "edit", "লেখা / Annotation"},
        {"dim", "edit", "Dimension সেটিংস"},
        {"plot", "style", "রং ও রেখা"},
        {"text", "style", "লেখা / Annotation"},
    };
    for (const auto& [kind, answer, title] : cases) {
        // Takes the chosen answer directly, without showing the menu. For a text, style and edit
        // lead to the same sheet, because a text's colours are set in its own sheet.
        f.editor->runObjectMenuAnswer({kind, 0, -1}, answer);
        ASSERT_FALSE(f.sheets.empty());
        EXPECT_EQ(f.sheet().title, title) << kind << " " << answer;
        f.dismiss();
    }
}
