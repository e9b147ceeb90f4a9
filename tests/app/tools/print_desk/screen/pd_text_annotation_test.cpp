// The editor of the selected body text annotation: stacking, copies, centring, merged edits, the
// card's controls and deletion.

#include "tools/print_desk/screen/pd_text_annotation.h"

#include <QComboBox>

#include "align_support.h"
#include "tools/print_desk/screen/pd_element_inspector.h"

namespace pdalign {
namespace {

// Puts annotations on the page, selects one and calls the editor's functions or uses its controls.
// The functions take no element; they work on whatever selectedId names, so each test selects
// first and then reads the result back from the element by its id.
class TextAnnotationTest : public AlignFixture {
  protected:
    // Adds an annotation at (100, 400), 101 wide and 40 high. The bodyAnnotation flag is what sets
    // it apart from ordinary body text. The extra keys are written last, so they can replace any
    // of these values.
    PdElement& note(const std::string& id = "note", PdJson extra = PdJson::object()) {
        PdJson t = element(id, "text", 100, 400, 101, 40);
        t["bodyAnnotation"] = true;
        t["text"] = "নোট";
        for (auto& [k, v] : extra.items()) t[k] = v;
        return add(std::move(t));
    }
    void select(const std::string& id) {
        controller->selectedId = id;
        settle();
    }
    double z(const std::string& id) { return looseDoubleOr(find(id)->at("z"), 0); }
};

TEST_F(TextAnnotationTest, FrontAndBackWeighEveryBodyElement) {
    PdJson table = element("table", "table");
    table["z"] = 5;
    PdJson picture = element("picture", "image");
    picture["z"] = 30;
    add(std::move(table));
    add(std::move(picture));
    note();
    select("note");
    moveAnnotationToFrontOrBack(*controller, "back");
    // The lowest other element is the table at 5, so back means 4; the highest is the picture at
    // 30, so front means 31.
    EXPECT_DOUBLE_EQ(z("note"), 4);
    moveAnnotationToFrontOrBack(*controller, "front");
    EXPECT_DOUBLE_EQ(z("note"), 31);

    // A picture sent back looks at pictures only, not at the table.
    select("picture");
    moveElementToFrontOrBack(*controller, "back");
    // Weighing the table as well would have given 4, one below its 5.
    EXPECT_DOUBLE_EQ(z("picture"), 9);
}

TEST_F(TextAnnotationTest, ACopyOfACopyLiesThirtySixUnitsAwayUnlocked) {
    note("note", {{"locked", true}});
    select("note");
    // A copy becomes the selection, so the second call copies the first copy. Each one moves by 18
    // in both directions, which takes x from 100 over 118 to 136, and z rises by one each time.
    // The lock is not copied, so the new text can be moved at once.
    duplicateBodyAnnotation(*controller);
    const std::string first = *controller->selectedId;
    duplicateBodyAnnotation(*controller);
    const std::string second = *controller->selectedId;
    ASSERT_NE(first, second);
    EXPECT_EQ(first.rfind("body-annotation", 0), 0u);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find(second)->at("x"), 0), 136);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find(second)->at("y"), 0), 436);
    EXPECT_FALSE(find(first)->isLocked());
    EXPECT_FALSE(find(second)->isLocked());
    EXPECT_DOUBLE_EQ(z(first), 46);  // a source without "z" counts as 45
    EXPECT_DOUBLE_EQ(z(second), 47);
    EXPECT_TRUE(find("note")->isLocked());
}

TEST_F(TextAnnotationTest, CentringRoundsToAWholeUnit) {
    note();
    select("note");
    // The expected position rests on this page width: (794 − 101) / 2 is 346.5, which rounds up to
    // 347.
    ASSERT_DOUBLE_EQ(controller->document.pageWidth(), 794);
    centerAnnotationHorizontally(*controller);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("note")->at("x"), 0), 347);
}

TEST_F(TextAnnotationTest, EditsOfOneKeyFoldIntoOneUndoStepTogglesDoNot) {
    note();
    select("note");
    const std::size_t depth = controller->undoDepth();
    // Four writes to the same key, with the scheduler moved on by 300 after each, have to end up
    // as a single undo step.
    for (double size : {15.0, 16.0, 17.0, 18.0}) {
        setAnnotationProperty(*controller, "fontSize", size);
        scheduler->advance(300);
    }
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    later();
    setAnnotationProperty(*controller, "fontFamily", "Comic Sans");
    // A font name outside the editor's own is replaced by the fixed family, and the write still
    // counts as an undo step.
    EXPECT_EQ(find("note")->text("fontFamily"), kAnnotationFontFamily);
    EXPECT_EQ(controller->undoDepth(), depth + 2);
    // Two toggles bring the flag back to false, but each keeps its own undo step, and false is
    // stored rather than the key being removed.
    toggleAnnotationFlag(*controller, "bold");
    toggleAnnotationFlag(*controller, "bold");
    EXPECT_EQ(find("note")->at("bold"), PdJson(false));
    EXPECT_EQ(controller->undoDepth(), depth + 4);
    // These three steps take back the two toggles and the font, which leaves the size at 18. The
    // fourth undo removes all four size edits together, so the key disappears instead of returning
    // to 15.
    controller->undo();
    controller->undo();
    controller->undo();
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("note")->at("fontSize"), 0), 18);
    controller->undo();
    EXPECT_FALSE(find("note")->map.contains("fontSize"));
}

TEST_F(TextAnnotationTest, WithoutASelectedAnnotationNothingHappens) {
    note();
    PdJson plain = element("plain", "text");  // a body text that is no annotation
    add(std::move(plain));
    // Something is selected here, but it lacks the bodyAnnotation flag, so all five functions have
    // to check for the flag and not just for a selection.
    select("plain");
    const PdJson before = controller->snapshot();
    const std::size_t count = controller->document.elements.size();
    setAnnotationProperty(*controller, "text", "x");
    toggleAnnotationFlag(*controller, "bold");
    moveAnnotationToFrontOrBack(*controller, "front");
    centerAnnotationHorizontally(*controller);
    duplicateBodyAnnotation(*controller);
    EXPECT_TRUE(deepEqualsJson(before, controller->snapshot()));
    EXPECT_EQ(controller->document.elements.size(), count);
}

TEST_F(TextAnnotationTest, TheCardShowsAndChangesTheAnnotation) {
    struct Case {
        PdJson lineHeight;
        int index;
    };
    // Without a stored line height the box shows entry 1, and 1.6 is entry 2. A value that is not
    // in the list, such as 1.45, leaves the box without a selection, which Qt reports as -1.
    for (const Case& c : {Case{PdJson(), 1}, Case{PdJson(1.6), 2}, Case{PdJson(1.45), -1}}) {
        controller->document.elements.clear();
        note("note",
             c.lineHeight.is_null() ? PdJson::object() : PdJson{{"lineHeight", c.lineHeight}});
        select("note");
        show(new PdAnnotationEditor(*controller));
        EXPECT_EQ(key<QComboBox>("pd-annotation-line-height-box")->currentIndex(), c.index);
    }
    EXPECT_FALSE(key<QComboBox>("pd-annotation-font-box")->isEnabled());

    click("pd-annotation-bold");
    EXPECT_TRUE(find("note")->flag("bold"));
    click("pd-annotation-align-right");
    EXPECT_EQ(find("note")->text("align"), "right");
    // Position 8 stands for 60 percent, and the element stores it as the fraction 0.6.
    dynamic_cast<PdSliderRow*>(key("pd-annotation-opacity"))->moveSliderTo(8);  // 20 + 8 × 5
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("note")->at("opacity"), 0), 0.6);
    dynamic_cast<PdDropdownField*>(key("pd-annotation-line-height"))->choose(3);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("note")->at("lineHeight"), 0), 1.9);
}

TEST_F(TextAnnotationTest, DeletingAsksFirst) {
    note();
    select("note");
    show(new PdAnnotationEditor(*controller));
    // The fixture's prepared reply to the confirmation question. After a refusal the annotation
    // must still be there, and exactly one question must have been asked.
    answer = false;
    click("pd-annotation-delete");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "নির্বাচিত টেক্সটটি মুছে ফেলবেন?");
    EXPECT_NE(find("note"), nullptr);
    answer = true;
    click("pd-annotation-delete");
    EXPECT_EQ(find("note"), nullptr);
    // The selection is cleared along with the element, so selectedId does not go on naming
    // something that no longer exists.
    EXPECT_FALSE(controller->selectedId.has_value());
}

}  // namespace
}  // namespace pdalign
