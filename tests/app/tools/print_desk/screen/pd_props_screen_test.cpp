// The properties sheet, the scale editor and the side-label inspector opened by a long press on
// the Print Desk screen.
#include "export/print_page/render/pd_page_recording.h"
#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_properties_sheet.h"
#include "tools/print_desk/screen/pd_scale_editor.h"
#include "tools/print_desk/screen/pd_side_label_inspector.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;

// Presses elements by calling the layout stage's element-menu callback with an id and a point,
// then waits for the keyed modal to turn up in the window. The opener table is shared beyond one
// test, so the fixture copies it, empties three slots and puts the copy back at the end. A test
// opens the screen first, adds its element through the controller, presses it, and then works the
// modal's own buttons. Results are read from the controller's document and edit state, so they
// show that the modal reached the page.
class PdPropsScreenTest : public PdScreenFixture {
  protected:
    void SetUp() override {
        PdScreenFixture::SetUp();
        // The copy must be taken before the slots are emptied, or TearDown would put back the null
        // openers.
        saved = pdElementOpeners();
        // Not installed: the screen opens them by itself.
        pdElementOpeners().propertiesSheet = nullptr;
        pdElementOpeners().scaleEditor = nullptr;
        pdElementOpeners().sideLabelInspector = nullptr;
    }
    void TearDown() override {
        // The table is reached through a function and outlives this fixture, so without this line
        // later tests would run with the three openers missing.
        pdElementOpeners() = saved;
        PdScreenFixture::TearDown();
    }
    QWidget* modal(const char* name) {
        return framework::findByKey<QWidget>(window.get(), QString::fromUtf8(name));
    }
    PdLayoutStage& stage() {
        // Needs open() to have run, because the stage is looked up among the children of the
        // screen.
        auto* s = screen->findChild<PdLayoutStage*>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    void add(PdJson element) {
        // The element goes straight into the document's list, past the controller, so commit() has
        // to follow to make it a change the controller knows of.
        controller().document.elements.emplace_back(std::move(element));
        controller().commit();
        // Work that the commit put off by up to 2000 on the test scheduler falls due here, before
        // the caller presses the element.
        scheduler->advance(2000);
    }

    PdElementOpeners saved;
};

TEST_F(PdPropsScreenTest, ALongPressOnABodyTextOpensItsPropertiesSheet) {
    open();
    add({{"id", "note"},
         {"type", "text"},
         {"zone", "body"},
         {"bodyAnnotation", true},
         {"x", 100},
         {"y", 420},
         {"w", 200},
         {"h", 40},
         {"text", "নোট"}});
    // The point lies inside the note, which covers x 100 to 300 and y 420 to 460.
    stage().onElementMenu("note", {150, 440});
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-props-sheet") != nullptr; }));
    EXPECT_EQ(controller().selectedId, std::optional<std::string>("note"));
    auto* title = framework::findByKey<QLabel>(window.get(), "pd-props-element-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("লেখা"));
    framework::findByKey<QPushButton>(window.get(), "pd-props-rot-p90")->click();
    pumpTurns();
    // The element was added without a rotation, so the 90 can only come from the button click.
    EXPECT_EQ(controller().document.elementById("note")->at("rotation"), 90.0);
    framework::findByKey<QPushButton>(window.get(), "pd-props-close")->click();
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-props-sheet") == nullptr; }));
}

TEST_F(PdPropsScreenTest, ALongPictureNameIsCutAfterTwoLinesWithAnEllipsis) {
    open();
    QString name;
    // Thirty repeats make the name far too long for two lines, so the cut has to happen whatever
    // the font.
    for (int i = 0; i < 30; ++i) name += QStringLiteral("উত্তর মৌজার নকশা ");
    add({{"id", "pic"},
         {"type", "image"},
         {"zone", "body"},
         {"fileName", name.toStdString()},
         {"x", 100},
         {"y", 420},
         {"w", 200},
         {"h", 120}});
    stage().onElementMenu("pic", {150, 440});
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-props-sheet") != nullptr; }));
    // The checks below read the label's real width and height, so the sheet gets some turns to
    // settle its layout first.
    pumpTurns();
    auto* title = framework::findByKey<QLabel>(window.get(), "pd-props-element-title");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    // What is painted: two lines at most, the second ending in the ellipsis.
    const QStringList lines = title->text().split(QLatin1Char('\n'));
    // The line break is part of the label's text, so the cut is made in the string itself and can
    // be counted by splitting.
    EXPECT_EQ(lines.size(), 2) << title->text().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("ছবি — উত্তর")));
    // The height may reach two line spacings, with 2 pixels to spare; a third line would go past
    // it.
    EXPECT_LE(title->height(), title->fontMetrics().lineSpacing() * 2 + 2);
    const QFontMetrics metrics(title->font());
    // Measured in the label's own font: a line wider than the label would be clipped or wrapped
    // once more, even though the text holds one break.
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), title->width());
}

TEST_F(PdPropsScreenTest, ALongPressOnTheScaleTextOpensTheScaleEditor) {
    open();
    // The opened page may already have a scale text. It is added only when missing, so that the id
    // never stands twice in the document.
    if (!controller().document.elementById("pd2-header-scale")) {
        add({{"id", "pd2-header-scale"},
             {"type", "text"},
             {"zone", "header"},
             {"locked", true},
             {"x", 20},
             {"y", 20},
             {"w", 200},
             {"h", 20}});
    }
    stage().onElementMenu("pd2-header-scale", {30, 30});
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-scale-editor") != nullptr; }));
    // The cast yields null both for a missing widget and for one of another class, so the one
    // check below covers both.
    auto* choice = dynamic_cast<PdDropdownField*>(modal("pd-scale-choice"));
    ASSERT_NE(choice, nullptr);
    choice->choose(0);  // স্কেল দেখাব না
    pumpTurns();
    framework::findByKey<QPushButton>(window.get(), "pd-scale-apply")->click();
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-scale-editor") == nullptr; }));
    // Entry 0 of the dropdown is stored in the header as the word "none", not as an empty value.
    EXPECT_EQ(controller().document.headerText("scaleValue"), "none");
}

TEST_F(PdPropsScreenTest, ALongPressOnASideLabelOpensTheInspector) {
    open();
    PdJson plot = {
        {"id", "d"}, {"type", "drawing"}, {"zone", "body"}, {"sourceTool", "measure_primer"},
        {"x", 100},  {"y", 400},          {"w", 200},       {"h", 100}};
    // The raw size of 200 by 100 equals the element's w and h, so a distance inside the drawing is
    // the same number on the page.
    plot["raw"] = {{"W", 200},
                   {"H", 100},
                   {"shapes", PdJson::array()},
                   {"labels", PdJson::array({{{"kind", "seg"}, {"text", "12.5"}}})},
                   {"dimensions", PdJson::array()}};
    add(plot);
    PageRecording recording;
    PayloadPicture picture;
    // The press below at (135, 410), less the drawing's corner at (100, 400), gives (35, 10), the
    // pair this label record carries.
    picture.sideLabels = {{0, 35, 10, 30, 10}};
    // The key has to be the drawing's id, since the press names the drawing by that id.
    recording.drawings["d"] = std::move(picture);
    // The recording is handed over directly, so the label's place is fixed by the numbers above
    // and does not depend on how the page was painted.
    controller().pageRecording = std::make_shared<const PageRecording>(std::move(recording));
    stage().onElementMenu("d", {135, 410});
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-side-label-inspector") != nullptr; }));
    ASSERT_TRUE(controller().sideLabelEdit.has_value());
    framework::findByKey<QPushButton>(window.get(), "pd-side-label-cancel")->click();
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-side-label-inspector") == nullptr; }));
    // Closing the inspector is not enough: cancel must also end the edit held by the controller.
    EXPECT_FALSE(controller().sideLabelEdit.has_value());

    // Away from the label the drawing's properties sheet opens instead.
    stage().onElementMenu("d", {280, 490});
    // This press is 180 across and 90 down from the drawing's corner: still inside its 200 by 100
    // box, but far from the label at (35, 10).
    ASSERT_TRUE(pumpUntil([&] { return modal("pd-props-sheet") != nullptr; }));
    EXPECT_NE(modal("pd-props-inner-card"), nullptr);
}

}  // namespace
}  // namespace quillmark::printdesk
