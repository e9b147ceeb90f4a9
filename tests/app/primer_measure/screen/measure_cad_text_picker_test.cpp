// The CAD text edit: which entities are editable and how they are searched, the picker dialog,
// and the command that stores a changed text as an override with one undo step.

#include "primer_measure/screen/measure_cad_text_picker.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "cad/cad_drawing_model.h"
#include "storage/primer_store/project_name_prompt.h"
#include "screen_test_support.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using primer::CadTextEntry;

// Needed where the text arrives as a `const char*`, from a case table or a `primer` constant,
// since `QStringLiteral` takes only a literal.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Two layers; a TEXT, a LINE, an MTEXT and an ATTRIB; the ATTRIB shows an override.
Json storedDrawing() {
    // A record's own handle and its link to a layer have the same array shape; the last element is
    // the handle text that the entries report, such as "20".
    auto ref = [](const char* handle) { return Json::array({5, 1, handle}); };
    Json objects = Json::array({
        {{"object", "LAYER"}, {"handle", ref("10")}, {"name", "Plots"}},
        {{"object", "LAYER"}, {"handle", ref("11")}, {"name", "Roads"}},
        {{"entity", "TEXT"}, {"handle", ref("20")}, {"layer", ref("10")}, {"text", "Dag 12"}},
        {{"entity", "LINE"}, {"handle", ref("21")}, {"layer", ref("10")}},
        {{"entity", "MTEXT"}, {"handle", ref("22")}, {"layer", ref("11")}, {"text", "pond"}},
        {{"entity", "ATTRIB"}, {"handle", ref("23")}, {"layer", ref("10")}, {"text", "old"}},
    });
    // Overrides sit beside the source and are keyed by the bare handle, not by the array. The
    // record for "23" still says "old", so the two texts can be told apart.
    return Json{{"source", {{"OBJECTS", objects}}},
                {"textOverrides", {{"23", "Khatian 7"}}}};
}

TEST(CadTexts, EditableTextsKeepDrawingOrderAndShowOverrides) {
    // Of the four entities the LINE drops out, leaving 20, 22 and 23. Layer names are found
    // through the link: 22 points to "11", which is "Roads". For 23 the override wins over the
    // stored "old".
    const cad::CadDrawing drawing = cad::CadDrawing::fromJson(storedDrawing());
    const std::vector<CadTextEntry> entries = primer::cadEditableTexts(drawing);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].handle, "20");
    EXPECT_EQ(entries[0].text, QStringLiteral("Dag 12"));
    EXPECT_EQ(entries[0].layer, QStringLiteral("Plots"));
    EXPECT_EQ(entries[1].handle, "22");
    EXPECT_EQ(entries[1].layer, QStringLiteral("Roads"));
    EXPECT_EQ(entries[2].handle, "23");
    EXPECT_EQ(entries[2].text, QStringLiteral("Khatian 7"));
}

TEST(CadTexts, TheDrawingListsItsEditableTextEntitiesInItsOwnOrder) {
    // Records that are no text, or name no kind, stay out; the three text kinds keep their order.
    auto ref = [](const char* handle) { return Json::array({5, 1, handle}); };
    // Handle 33 has a text but a number as its kind, and must be passed over without an error.
    // Handle 35 shows that kinds are compared with case: "text" is not "TEXT". That leaves 30, 32
    // and 34.
    Json objects = Json::array({
        {{"object", "LAYER"}, {"handle", ref("10")}, {"name", "Plots"}},
        {{"entity", "ATTRIB"}, {"handle", ref("30")}, {"layer", ref("10")}, {"text", "a"}},
        {{"entity", "CIRCLE"}, {"handle", ref("31")}, {"layer", ref("10")}},
        {{"entity", "TEXT"}, {"handle", ref("32")}, {"layer", ref("10")}, {"text", "b"}},
        {{"entity", 7}, {"handle", ref("33")}, {"layer", ref("10")}, {"text", "c"}},
        {{"entity", "MTEXT"}, {"handle", ref("34")}, {"layer", ref("10")}, {"text", "d"}},
        {{"entity", "text"}, {"handle", ref("35")}, {"layer", ref("10")}, {"text", "e"}},
    });
    const cad::CadDrawing drawing =
        cad::CadDrawing::fromJson(Json{{"source", {{"OBJECTS", objects}}}});
    std::vector<std::string> texts;
    for (const cad::CadRecordRef& record : drawing.editableTexts()) {
        texts.push_back(drawing.entityText(record));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "d"}));

    // Only the layer and the CIRCLE remain, so the answer is an empty list, not a failure.
    const cad::CadDrawing none = cad::CadDrawing::fromJson(
        Json{{"source", {{"OBJECTS", Json::array({objects[0], objects[2]})}}}});
    EXPECT_TRUE(none.editableTexts().empty());
}

TEST(CadTexts, SearchMatchesTextOrLayerWhateverTheCase) {
    // Written by hand so that the filter is tested without a drawing. It answers with positions in
    // this vector, in the same order, not with copies of the entries.
    const std::vector<CadTextEntry> entries = {{"20", "Dag 12", "Plots"},
                                               {"22", "pond", "Roads"},
                                               {"23", "Khatian 7", "Plots"},
                                               {"24", u8("পুকুর"), "Water"}};
    struct Case {
        const char* search;
        std::vector<std::size_t> shown;
    };
    // An empty search keeps everything. "12 plots" is found in "Dag 12 Plots", text and layer
    // joined by a space; entry 2 reads "Khatian 7 Plots", which holds "plots" but not "12 plots".
    const Case cases[] = {{"", {0, 1, 2, 3}},
                          {"plots", {0, 2}},   // the layer, though no text holds it
                          {"POND", {1}},       // upper case finds lower case
                          {"khatian", {2}},    // and the reverse; an override is searched
                          {"12 plots", {0}},   // across the space between text and layer
                          {"পুকুর", {3}},
                          {"nothing", {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(primer::filterCadTexts(entries, u8(c.search)), c.shown) << c.search;
    }
}

class CadTextEditTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openSquares(0);
        // A test that needs other entities replaces this before it starts the edit.
        editor->cadDrawing = storedDrawing();
    }
    QListWidget* list() const {
        // Looked up at each call instead of being stored, so no pointer to a list in a closed
        // dialog is kept. Null while no dialog is open.
        return dialogPage() ? framework::findByKey<QListWidget>(dialogPage(), "cad-text-list")
                            : nullptr;
    }
    void waitForDialog() {
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    }
    void waitForNoDialog() {
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }
};

TEST_F(CadTextEditTest, PickingATextAndChangingItStoresAnOverrideWithOneUndoStep) {
    bool done = false;
    // `done` turns true when the whole edit is over, picker and prompt together. The lambda refers
    // to the local variable, so the test waits for it before returning.
    primer::editMeasureCadText(*state).then([&] { done = true; });
    waitForDialog();
    // The dialog's content is the picker, at its 420 x 360.
    auto* picker = dynamic_cast<primer::CadTextPickerDialog*>(
        framework::findByKey<QWidget>(dialogPage(), "cad-text-picker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->size(), QSize(420, 360));
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->count(), 3);
    auto* search = framework::findByKey<QLineEdit>(dialogPage(), "cad-text-search");
    ASSERT_NE(search, nullptr);
    // The field is labelled alike for the eye and for assistive tools, in one spelling.
    const QString label = u8("লেখা / লেয়ার খুঁজুন");
    EXPECT_EQ(search->placeholderText(), label);
    EXPECT_EQ(search->accessibleName(), label);
    search->setText("roads");
    // "roads" matches the layer "Roads" in spite of the case and leaves only the MTEXT "pond",
    // handle 22. The count has to be certain because row 0 is used next.
    ASSERT_EQ(list()->count(), 1);
    // The signal is sent directly, so the choice does not depend on mouse events or on where the
    // row is laid out.
    emit list()->itemClicked(list()->item(0));
    // Waits for the title, not just for a dialog, because the picker is a dialog page as well and
    // would satisfy that check too early.
    ASSERT_TRUE(pumpUntil([&] { return promptTitle() == u8(primer::kCadTextPrompt); }));
    // The new text is asked for in the text prompt dialog, 360 wide, its field prefilled.
    auto* prompt = dynamic_cast<primer_store::TextPromptDialog*>(
        framework::findByKey<QWidget>(dialogPage(), "project-name-dialog"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_LE(prompt->width(), 360);
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    EXPECT_EQ(prompt->field(), field);
    EXPECT_EQ(field->text(), QStringLiteral("pond"));
    // Read just before the answer, so the difference of one counts the storing alone.
    const int revision = state->cadRevision;
    answerNamePrompt(u8("পুকুর"));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ((*editor->cadDrawing)["textOverrides"]["22"], "পুকুর");
    EXPECT_EQ(state->cadRevision, revision + 1);
    // Comparing the whole list proves that there is exactly one step, not merely that one with
    // this label exists.
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{primer::kCadTextPrompt});
    EXPECT_TRUE(editor->dirty);

    // Undo brings the text back.
    primer::undoMeasure(*state);
    // The key itself must be gone; an entity without an override shows its source text, here
    // "pond".
    EXPECT_FALSE((*editor->cadDrawing)["textOverrides"].contains("22"));
}

TEST_F(CadTextEditTest, ALongTextIsListedOnTwoLinesAndNoMore) {
    // A short text, one that needs two lines and one that would need many.
    auto ref = [](const char* handle) { return Json::array({5, 1, handle}); };
    // "Khatian " has 8 characters, so 13 rounds give 104; the 20 characters of the other phrase
    // reach 600 after 30 rounds.
    std::string two;
    while (two.size() < 100) two += "Khatian ";
    std::string many;
    while (many.size() < 600) many += "Mouza boundary note ";
    Json objects = Json::array({
        {{"object", "LAYER"}, {"handle", ref("10")}, {"name", "Plots"}},
        {{"entity", "TEXT"}, {"handle", ref("20")}, {"layer", ref("10")}, {"text", "Dag 12"}},
        {{"entity", "MTEXT"}, {"handle", ref("21")}, {"layer", ref("10")}, {"text", two}},
        {{"entity", "MTEXT"}, {"handle", ref("22")}, {"layer", ref("10")}, {"text", many}},
    });
    editor->cadDrawing = Json{{"source", {{"OBJECTS", objects}}}};
    primer::editMeasureCadText(*state);
    waitForDialog();
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(list()->count(), 3);
    pumpTurns();
    QListWidget* rows = list();
    // Taken from the list's own font, so the check holds for any font size. With a spacing of 17,
    // the long row may be 16 to 18 pixels taller than the short one; a third line would add about
    // 34.
    const int line = QFontMetrics(rows->font()).lineSpacing();
    const QRect shortRow = rows->visualItemRect(rows->item(0));
    const QRect longRow = rows->visualItemRect(rows->item(2));
    ASSERT_GT(shortRow.height(), 0);
    EXPECT_GE(longRow.height() - shortRow.height(), line - 1) << "the long text takes two lines";
    EXPECT_LE(longRow.height() - shortRow.height(), line + 1) << "and no more than two";

    // The second title line is painted in the title's ink, not the layer's slate.
    const QImage painted = rows->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Counts the pixels close to the title's ink in the band of the second line. With a spacing of
    // 17 and a row starting at 30, that is y 51 to 67. The bounds on the image matter because a
    // row can reach below the visible part of the list.
    const auto inkIn = [&](const QRect& row) {
        const QColor ink(0x0F, 0x1B, 0x2D);
        int count = 0;
        for (int y = row.top() + 4 + line; y < row.top() + 4 + 2 * line && y < painted.height();
             ++y) {
            for (int x = row.left(); x <= row.right() && x < painted.width(); ++x) {
                const QColor p = painted.pixelColor(x, y);
                // Sums the differences of the three channels. The limit of 60 admits softened
                // glyph edges: (30, 40, 60) is 43 away and counts, white is 678 away and does not.
                const int d = std::abs(p.red() - ink.red()) + std::abs(p.green() - ink.green()) +
                              std::abs(p.blue() - ink.blue());
                if (d <= 60) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(inkIn(rows->visualItemRect(rows->item(1))), 10) << "a two-line text shows both";
    EXPECT_GT(inkIn(longRow), 10) << "a longer one shows two, the second cut";
    framework::findByKey<QPushButton>(dialogPage(), "cad-text-cancel")->click();
    waitForNoDialog();
}

TEST_F(CadTextEditTest, TheSameTextOrACancelChangesNothing) {
    bool done = false;
    // Giving a handle skips the picker and opens the prompt at once. The answer equals the
    // override, not the stored "old", so "unchanged" is measured against the text the user sees.
    primer::editMeasureCadText(*state, std::string("23")).then([&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return promptTitle() == u8(primer::kCadTextPrompt); }));
    answerNamePrompt(QStringLiteral("Khatian 7"));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_FALSE(editor->dirty);

    // Reset because the second half waits on the same flag; left true, that wait would end at
    // once.
    done = false;
    primer::editMeasureCadText(*state).then([&] { done = true; });
    waitForDialog();
    framework::findByKey<QPushButton>(dialogPage(), "cad-text-cancel")->click();
    // A cancel completes the edit too, so whatever is chained to it still runs.
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    waitForNoDialog();
    EXPECT_TRUE(state->history.undoEntries.empty());
}

TEST_F(CadTextEditTest, RefusedWithoutTextsOrOnAReadOnlyDrawing) {
    Json bare = storedDrawing();
    // Removes the layers and entities but leaves the override for "23", which alone must not
    // produce an entry.
    bare["source"]["OBJECTS"] = Json::array();
    editor->cadDrawing = bare;
    primer::editMeasureCadText(*state);
    // The absence of a dialog cannot be waited for, so the event loop gets some turns in which one
    // could have appeared.
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], u8(primer::kNoEditableCadTexts));

    // The texts are put back first, so that the refusal can come only from the read-only flag,
    // which is kept in the document's project map and not in the drawing.
    editor->cadDrawing = storedDrawing();
    editor->document.projectMap["cadReadOnly"] = true;
    // Both lists are emptied so that index 0 below means the new message and its error mark, not
    // the earlier ones.
    toasts.clear();
    toastErrors.clear();
    primer::editMeasureCadText(*state);
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].startsWith(u8(primer::kGuardText)));
    EXPECT_TRUE(toastErrors[0]);
}

}  // namespace
}  // namespace quillmark::testing
