// The page setup panel: paper and orientation, the margin slider, the template settings and the
// pad's own texts, and the QR card.

#include "tools/print_desk/screen/pd_page_setup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "export/print_page/model/pd_templates.h"
#include "pd_setup_fixture.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_template_settings.h"

namespace quillmark::printdesk::setup_test {
namespace {

// Drives a real PdPageSetupPanel over the fixture's controller and checks what its controls do to
// the document, the undo stack and the saved files. A test first shapes controller->document, then
// calls open(), works the widgets by object name, and reads the result back from the controller.
// Writes are followed by a rebuild of the panel, so a widget pointer taken before a change is
// looked up again through key() afterwards. Text edits stay pending until the fixture's scheduler
// is advanced or the panel is deleted. One panel is held at a time, and the tests that open a
// second one delete the first themselves.
class PdPageSetupPanelTest : public PdSetupFixture {
  protected:
    // The panel goes first because it works on the controller, and deleting it can still write a
    // pending text edit there. Tests that already deleted it set the pointer to null, which makes
    // this delete a no-op.
    void TearDown() override {
        delete panel;
        panel = nullptr;
        PdSetupFixture::TearDown();
    }
    // Overwrites the panel pointer without deleting the old panel, so a second call in one test
    // needs a delete before it. Empty hooks are a valid case: the buttons that depend on them are
    // then left out.
    PdPageSetupPanel& open(PdPageSetupHooks hooks = {}) {
        panel = place(new PdPageSetupPanel(*controller, std::move(hooks)), QRect(0, 0, 420, 680));
        pumpTurns();
        return *panel;
    }
    // Finds the first widget of that name and type that is not hidden inside the panel.
    // isVisibleTo() asks whether it would show if the panel did, so the answer does not depend on
    // the window being on screen. Null means absent or hidden, and the tests use that to check
    // that a control is not offered.
    template <class W = QWidget>
    W* key(const QString& name) {
        if (!panel) return nullptr;
        for (W* w : panel->findChildren<W*>(name)) {
            if (w->isVisibleTo(panel)) return w;
        }
        return nullptr;
    }
    // The assertion leaves just this helper when the button is missing, so the test goes on after
    // the failure is recorded. The turns are pumped because the panel answers a change with a
    // later rebuild; pointers taken before the click may be stale after it.
    void click(const QString& name) {
        auto* b = key<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
        pumpTurns();
    }
    // Commits the design before the panel opens, so an undo depth read later in the test counts
    // the panel's own steps and not this preparation.
    void onDesign(const std::string& id, PdJson settings = PdJson::object()) {
        controller->document.header["template"] = {{"id", id}, {"settings", std::move(settings)}};
        controller->commit();
    }
    // Leaves the edit pending: neither the turns nor the scheduler are moved on here, so the
    // caller decides when the debounce runs out.
    void type(const QString& name, const QString& text) {
        QWidget* editor = key<QWidget>(name);
        ASSERT_NE(editor, nullptr) << name.toStdString();
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // setText() does not emit textEdited, the signal that stands for typing, so it is
            // emitted by hand. The block editor needs no such help, as setPlainText() emits
            // textChanged itself.
            line->setText(text);
            emit line->textEdited(text);
        } else if (auto* block = qobject_cast<QPlainTextEdit*>(editor)) {
            block->setPlainText(text);
        }
    }
    PdPageSetupPanel* panel = nullptr;
};

// A4 portrait is what a new document starts with, so both clicks pick the value already set. The
// revision is compared along with the undo depth, so a write that added no undo step would show up
// too.
TEST_F(PdPageSetupPanelTest, ChoosingTheCurrentPaperOrOrientationChangesNothing) {
    controller->commit();
    open();
    const std::size_t depth = controller->undoDepth();
    const int revision = controller->revision;
    click(QStringLiteral("pd-setup-paper-a4"));
    click(QStringLiteral("pd-setup-portrait"));
    EXPECT_EQ(controller->undoDepth(), depth);
    EXPECT_EQ(controller->revision, revision);
}

// Three pictures cover the cases of the move: "mid" fits and just shifts sideways, "low" would
// reach into the footer and is pushed up, and "tall" cannot fit the body at all.
TEST_F(PdPageSetupPanelTest, LandscapeMovesTheBodyInOneUndoStep) {
    PdDocument& page = controller->document;
    page.elements.push_back(PdElement(PdJson{{"id", "mid"},
                                             {"type", "image"},
                                             {"zone", "body"},
                                             {"x", 100},
                                             {"y", 400},
                                             {"w", 50},
                                             {"h", 50}}));
    page.elements.push_back(PdElement(PdJson{{"id", "low"},
                                             {"type", "image"},
                                             {"zone", "body"},
                                             {"x", 10},
                                             {"y", 850},
                                             {"w", 80},
                                             {"h", 60}}));
    page.elements.push_back(PdElement(PdJson{{"id", "tall"},
                                             {"type", "image"},
                                             {"zone", "body"},
                                             {"x", 0},
                                             {"y", 500},
                                             {"w", 80},
                                             {"h", 900}}));
    controller->commit();
    open();
    // Taken before the click, since pageSize() follows the orientation and the portrait width is
    // needed for the expected shift.
    const PdPageSize portrait = page.pageSize();
    const std::size_t depth = controller->undoDepth();

    click(QStringLiteral("pd-setup-landscape"));
    ASSERT_TRUE(page.landscape);
    const PdPageSize landscape = page.pageSize();
    // Half of the width gained is added to x, which keeps the body centred on the wider page. For
    // "mid" that is 100 + shift, and turning back takes the same amount off again and lands on
    // exactly 100.
    const double shift = (landscape.width - portrait.width) / 2;
    // The footer takes the lowest 208 of the page, so a picture may reach down to height - 208.
    // "low" is 60 high and its old bottom edge was 850 + 60 = 910, so its top ends at footerTop -
    // 60, that is height - 268.
    const double footerTop = landscape.height - 208;
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("mid")->at("x"), 0), 100 + shift);
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("mid")->at("y"), 0), 400);
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("low")->at("y"), 0), footerTop - 60);
    // For a picture 900 high, footerTop - 900 lies above the body. The upper limit of 308 wins
    // over the footer limit, so the top edge stays in the body and the picture runs over at the
    // bottom.
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("tall")->at("y"), 0), 308);
    // The new orientation and the three moved pictures count as one step together.
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    // The panel shows the new orientation.
    EXPECT_TRUE(key<QPushButton>(QStringLiteral("pd-setup-landscape"))->isChecked());

    // Back to portrait: moved left, no vertical move.
    click(QStringLiteral("pd-setup-portrait"));
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("mid")->at("x"), 0), 100);
    // The portrait footer lies lower, so nothing has to be pushed up, and the earlier move is not
    // reversed: "low" does not go back to 850 by itself.
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("low")->at("y"), 0), footerTop - 60);

    // The first undo takes back the return to portrait, the second the turn to landscape. "low" is
    // at 850 again only after the second, which shows that its move belongs to the same step as
    // the orientation.
    controller->undo();
    EXPECT_TRUE(controller->document.landscape);
    controller->undo();
    EXPECT_FALSE(controller->document.landscape);
    EXPECT_DOUBLE_EQ(looseDoubleOr(controller->document.elementById("low")->at("y"), 0), 850);
}

// Starts from landscape because portrait is the default: a paper change that reset the orientation
// would go unnoticed otherwise. The A4 chip is checked as well, since exactly the chosen chip may
// look pressed.
TEST_F(PdPageSetupPanelTest, PaperChipsSetThePaperAndKeepTheOrientation) {
    controller->document.landscape = true;
    controller->commit();
    open();
    click(QStringLiteral("pd-setup-paper-legal"));
    EXPECT_EQ(controller->document.paper, PdPaper::legal);
    EXPECT_TRUE(controller->document.landscape);
    auto* chip = key<QPushButton>(QStringLiteral("pd-setup-paper-legal"));
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isChecked());
    EXPECT_FALSE(key<QPushButton>(QStringLiteral("pd-setup-paper-a4"))->isChecked());
}

// A fresh document has no template, so the controls that edit template settings have nothing to
// work on. The panel still names the classic pad, and the default hooks are empty.
TEST_F(PdPageSetupPanelTest, ClassicPadHasNoMarginControlNorTemplateCards) {
    open();
    EXPECT_EQ(key<QSlider>(QStringLiteral("pd-setup-margin")), nullptr);
    EXPECT_EQ(key(QStringLiteral("pd-tpl-settings-card")), nullptr);
    EXPECT_EQ(key(QStringLiteral("pd-tpl-own-card")), nullptr);
    // Without a gallery or QR dialog their buttons are left out.
    EXPECT_EQ(key(QStringLiteral("pd-setup-change-template")), nullptr);
    EXPECT_EQ(key(QStringLiteral("pd-setup-qr-edit")), nullptr);
    auto* name = key<QLabel>(QStringLiteral("pd-setup-template-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("ক্লাসিক রিপোর্ট"));
}

// The slider counts half millimetres from 2 mm: step 3 is 2 + 3 * 0.5 = 3.5 mm, and the 36 steps
// end at 2 + 36 * 0.5 = 20 mm. The stored 25 mm lies beyond that, so the handle stands at the end
// and the label reads 20.0.
TEST_F(PdPageSetupPanelTest, MarginDragIsLiveAndTheReleaseSavesOnce) {
    onDesign("bd-royal-a4", {{"marginMm", 25}});
    open();
    auto* slider = key<QSlider>(QStringLiteral("pd-setup-margin"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum() - slider->minimum(), 36);
    // A stored value outside the range shows clamped.
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(key<QLabel>(QStringLiteral("pd-setup-margin-value"))->text(),
              QStringLiteral("20.0 মিমি"));

    const std::size_t depth = controller->undoDepth();
    // Marks the handle as held, so the two values that follow count as parts of one drag and not
    // as finished choices.
    slider->setSliderDown(true);
    slider->setValue(3);  // 3.5 mm
    slider->setValue(5);  // 4.5 mm
    pumpTurns();
    // During the drag the margin lives in the panel alone. The document keeps its stored 25, and
    // no undo step is added for the values passed on the way.
    EXPECT_EQ(panel->liveMargin(), std::optional<double>(4.5));
    EXPECT_EQ(looseDoubleOr(jsonAt(controller->document.templateSettings(), "marginMm"), 0), 25);
    EXPECT_EQ(controller->undoDepth(), depth);

    // Letting go emits sliderReleased, and this is the point where the margin is written. The live
    // value is then empty again, so the stored 4.5 takes over, with one undo step for the whole
    // drag.
    slider->setSliderDown(false);
    pumpTurns();
    EXPECT_EQ(panel->liveMargin(), std::nullopt);
    EXPECT_EQ(jsonAt(controller->document.templateSettings(), "marginMm"), PdJson(4.5));
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    // The release also writes template.json, with the design's id next to its settings, and
    // state.json.
    const auto saved = readFile("template.json");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(jsonAt(jsonAt(*saved, "settings"), "marginMm"), PdJson(4.5));
    EXPECT_EQ(jsonText(*saved, "id"), "bd-royal-a4");
    EXPECT_TRUE(readFile("state.json").has_value());
}

// The settings start empty, yet the compass shows as on: a block without a stored value counts as
// shown. Switching stores an explicit false, and switching back stores true instead of dropping
// the key.
TEST_F(PdPageSetupPanelTest, BlockSwitchesAndVariantAreSavedAtOnce) {
    onDesign("bd-royal-a4");
    open();
    // Each block is a switch row: its title on the left, the switch on the right.
    auto* compass = key<PdSwitchRow>(QStringLiteral("pd-tpl-block-compass"));
    ASSERT_NE(compass, nullptr);
    EXPECT_TRUE(compass->isOn());
    EXPECT_EQ(compass->findChildren<QCheckBox*>().size(), 0);
    EXPECT_LT(compass->label()->geometry().right(), compass->toggle()->geometry().left());
    const std::size_t depth = controller->undoDepth();
    QTest::mouseClick(compass->toggle(), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(jsonAt(controller->document.templateSettings(), "compass"), PdJson(false));
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    // A tap on the title flips it back.
    auto* again = key<PdSwitchRow>(QStringLiteral("pd-tpl-block-compass"));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isOn());
    QTest::mouseClick(again->label(), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(jsonAt(controller->document.templateSettings(), "compass"), PdJson(true));

    click(QStringLiteral("pd-tpl-variant-individual"));
    EXPECT_EQ(jsonAt(controller->document.templateSettings(), "variant"), PdJson("individual"));
    const auto saved = readFile("template.json");
    ASSERT_TRUE(saved.has_value());
    // The file has to match the complete settings, so the variant must be saved together with the
    // compass value stored before it and not in its place.
    EXPECT_EQ(jsonAt(*saved, "settings"), controller->document.templateSettings());
    EXPECT_TRUE(key<QPushButton>(QStringLiteral("pd-tpl-variant-individual"))->isChecked());
}

// The two designs differ in the ayat field and in the caption of the plot field, while both take a
// signature and a logo. A field that is offered for a design that lacks it, or the reverse, fails
// with the design's id in the message.
TEST_F(PdPageSetupPanelTest, OnlyTheTemplatesOwnFieldsAreOffered) {
    struct Case {
        const char* id;
        bool ayat;
        bool signature;
        QString dagLabel;
    };
    const Case cases[] = {
        {"bd-royal-a4", true, true, QStringLiteral("দাগ নং")},
        {"bd-sky-a3", false, true, QStringLiteral("পরিমাপকৃত দাগ")},
    };
    for (const Case& c : cases) {
        onDesign(c.id);
        open();
        EXPECT_EQ(key(QStringLiteral("pd-tpl-ayat")) != nullptr, c.ayat) << c.id;
        EXPECT_EQ(key(QStringLiteral("pd-tpl-signature-pick")) != nullptr, c.signature) << c.id;
        EXPECT_NE(key(QStringLiteral("pd-tpl-logo-pick")), nullptr) << c.id;
        bool labelled = false;
        // The caption is searched by its text among the panel's labels, so the check does not
        // depend on where the caption stands.
        for (QLabel* l : panel->findChildren<QLabel*>()) labelled |= l->text() == c.dagLabel;
        EXPECT_TRUE(labelled) << c.id;
        // Blocks: one switch per field of the template.
        int switches = 0;
        // Unlike key(), this search does not leave out hidden rows, so it is done on a freshly
        // opened panel, before a change could rebuild the rows. The name prefix keeps switches
        // with another purpose out of the count.
        for (PdSwitchRow* row : panel->findChildren<PdSwitchRow*>()) {
            switches += row->objectName().startsWith(QStringLiteral("pd-tpl-block-")) ? 1 : 0;
        }
        EXPECT_EQ(switches, static_cast<int>(pdTemplateById(c.id)->fields.size())) << c.id;
        // Needed before the next pass, because open() replaces the pointer without deleting the
        // panel.
        delete panel;
        panel = nullptr;
    }
}

// A write waits until 450 have passed on the scheduler's clock since the last edit. The second
// edit comes at 200 and restarts the wait, so the text is still missing at 649 and is written at
// 650. Without the restart the first edit would have been due at 450.
TEST_F(PdPageSetupPanelTest, DagEditsAreDebouncedAndBlankRemovesTheKey) {
    onDesign("bd-royal-a4");
    open();
    type(QStringLiteral("pd-tpl-dag"), QStringLiteral("১২"));
    scheduler->advance(200);
    type(QStringLiteral("pd-tpl-dag"), QStringLiteral("১২৩"));
    scheduler->advance(449);
    EXPECT_FALSE(controller->document.header.contains("tplDag"));
    const std::size_t depth = controller->undoDepth();
    scheduler->advance(1);
    EXPECT_EQ(controller->document.headerText("tplDag"), "১২৩");
    EXPECT_EQ(controller->undoDepth(), depth + 1);  // written once
    // Lets the rebuild after the write finish, so the next edit goes to the field now in the
    // panel.
    pumpTurns();

    // Text of spaces alone counts as blank, and the key is removed instead of being stored with an
    // empty value.
    type(QStringLiteral("pd-tpl-dag"), QStringLiteral("   "));
    scheduler->advance(450);
    EXPECT_FALSE(controller->document.header.contains("tplDag"));
}

// An absent tplAyat key means the default text, while an empty string means the user wants none.
// Clearing must therefore store "" and keep the key; removing it, as the plot field does, would
// bring the default back at the next rebuild.
TEST_F(PdPageSetupPanelTest, AyatShowsTheDefaultAndAClearedFieldStaysEmpty) {
    onDesign("bd-royal-a4");
    open();
    auto* field = key<QPlainTextEdit>(QStringLiteral("pd-tpl-ayat"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText().toStdString(), std::string(kDefaultAyatText));
    type(QStringLiteral("pd-tpl-ayat"), QString());
    // The two fields debounce on their own keys.
    type(QStringLiteral("pd-tpl-dag"), QStringLiteral("৭"));
    // One wait serves both edits. Had they shared a debounce key, the later plot edit would have
    // replaced the pending ayat edit and tplAyat would be missing here.
    scheduler->advance(450);
    ASSERT_TRUE(controller->document.header.contains("tplAyat"));
    EXPECT_EQ(controller->document.headerText("tplAyat"), "");
    EXPECT_EQ(controller->document.headerText("tplDag"), "৭");
    pumpTurns();
    EXPECT_EQ(key<QPlainTextEdit>(QStringLiteral("pd-tpl-ayat"))->toPlainText(), QString());
}

// The write rebuilds the panel in the middle of typing, so focus and cursor must be carried over
// to the new field, or the next key press would be lost.
TEST_F(PdPageSetupPanelTest, TheFieldBeingTypedInKeepsTheFocusAfterItsWrite) {
    onDesign("bd-royal-a4");
    open();
    // Focus is reported for the active window, so without this focusWidget() would not give the
    // field.
    QApplication::setActiveWindow(window.get());
    auto* dag = key<QLineEdit>(QStringLiteral("pd-tpl-dag"));
    ASSERT_NE(dag, nullptr);
    dag->setFocus();
    pumpTurns();
    ASSERT_EQ(QApplication::focusWidget(), dag);
    // Real key events make the line edit emit textEdited itself, and they leave the cursor behind
    // the second character, which is the position expected after the rebuild.
    QTest::keyClicks(dag, QStringLiteral("12"));
    scheduler->advance(450);
    pumpTurns();
    EXPECT_EQ(controller->document.headerText("tplDag"), "12");
    auto* again = key<QLineEdit>(QStringLiteral("pd-tpl-dag"));
    ASSERT_NE(again, nullptr);
    // The old pointer serves as an address to compare with and is not read through, since its
    // widget may be gone.
    EXPECT_NE(again, dag);  // the panel was built again
    EXPECT_EQ(QApplication::focusWidget(), again);
    EXPECT_EQ(again->cursorPosition(), 2);
}

// Deleting the panel writes the pending edit at once and cancels its timer. The depth is read
// after that, so a second write by the timer would show as an extra step.
TEST_F(PdPageSetupPanelTest, AnEditTypedJustBeforeClosingIsStillWritten) {
    onDesign("bd-royal-a4");
    open();
    type(QStringLiteral("pd-tpl-dag"), QStringLiteral("৯৯"));
    delete panel;
    panel = nullptr;
    EXPECT_EQ(controller->document.headerText("tplDag"), "৯৯");
    // The cancelled timer writes nothing a second time.
    const std::size_t depth = controller->undoDepth();
    scheduler->advance(450);
    EXPECT_EQ(controller->undoDepth(), depth);
}

// The pick button's wording follows the stored picture: "change" while tplLogo is there, "add"
// once it is gone. A remove button comes with a stored picture, which is why the signature has
// none here.
TEST_F(PdPageSetupPanelTest, PicturesAreRemovedWithoutAMessage) {
    onDesign("bd-royal-a4");
    controller->document.header["tplLogo"] = "data:image/png;base64,AAAA";
    controller->commit();
    open();
    auto* pick = key<QPushButton>(QStringLiteral("pd-tpl-logo-pick"));
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(pick->text().contains(QStringLiteral("লোগো বদলান")));
    EXPECT_EQ(key(QStringLiteral("pd-tpl-signature-remove")), nullptr);
    // The remove button is its label alone; the pick button carries the picture icon.
    auto* remove = key<QPushButton>(QStringLiteral("pd-tpl-logo-remove"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("লোগো সরান"));
    EXPECT_TRUE(remove->icon().isNull());
    EXPECT_FALSE(pick->icon().isNull());
    click(QStringLiteral("pd-tpl-logo-remove"));
    EXPECT_FALSE(controller->document.header.contains("tplLogo"));
    // No status message for a removed logo, in contrast to the removal of a QR code, which does
    // report itself.
    EXPECT_FALSE(controller->statusText.value().has_value());
    EXPECT_TRUE(key<QPushButton>(QStringLiteral("pd-tpl-logo-pick"))
                    ->text()
                    .contains(QStringLiteral("লোগো যোগ করুন")));
}

TEST_F(PdPageSetupPanelTest, QrCardOffersEditAndRemove) {
    int edits = 0;
    PdPageSetupHooks hooks;
    // Setting this hook is what makes the edit button appear at all; the counter shows that a
    // click reaches it.
    hooks.editQr = [&] { ++edits; };
    open(hooks);
    auto* edit = key<QPushButton>(QStringLiteral("pd-setup-qr-edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->text().contains(QStringLiteral("QR যোগ করুন")));
    EXPECT_EQ(key(QStringLiteral("pd-setup-qr-remove")), nullptr);
    // The header is changed behind the panel's back below, so the old panel is dropped and a new
    // one reads the new content. open() takes the hooks by value, which lets the same object serve
    // twice.
    delete panel;
    panel = nullptr;

    // A contact with only an e-mail address is content.
    controller->document.header["qr"] = {{"mode", "contact"}, {"contact", {{"email", "a@b.c"}}}};
    controller->commit();
    open(hooks);
    // Having content changes the button from "add" to "edit" and brings up the remove button.
    EXPECT_TRUE(key<QPushButton>(QStringLiteral("pd-setup-qr-edit"))
                    ->text()
                    .contains(QStringLiteral("QR সম্পাদনা")));
    click(QStringLiteral("pd-setup-qr-edit"));
    EXPECT_EQ(edits, 1);
    click(QStringLiteral("pd-setup-qr-remove"));
    EXPECT_FALSE(controller->document.header.contains("qr"));
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("QR সরানো হয়েছে — ঘর ফাঁকা থাকবে"));
}

}  // namespace
}  // namespace quillmark::printdesk::setup_test
