// The design template gallery: the cards of both groups with the current design marked, a tap
// applying a design once and saving the choice, and previews made once per design.

#include "tools/print_desk/screen/pd_template_gallery.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "export/print_page/model/pd_templates.h"
#include "pd_setup_fixture.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk::setup_test {
namespace {

// Opens a gallery on the fixture's controller and taps its cards as buttons, then reads the
// outcome from the page header, the status text, the saved template.json and the number of close
// calls. A test that needs a current design writes it into the header before open(), because the
// marks are checked on a newly built gallery.
class PdTemplateGalleryTest : public PdSetupFixture {
  protected:
    // The gallery was built on the controller, so it is deleted before the base fixture is torn
    // down.
    void TearDown() override {
        delete gallery;
        gallery = nullptr;
        PdSetupFixture::TearDown();
    }
    // Builds and places the gallery, then turns the event loop so that the checks see it settled.
    // It overwrites the gallery pointer, so a test that opens a second time deletes the first
    // gallery itself.
    PdTemplateGallery& open(int screenWidth = 900) {
        gallery = place(new PdTemplateGallery(*controller, screenWidth, [this] { ++closes; }),
                        QRect(0, 0, 700, 680));
        pumpTurns();
        return *gallery;
    }
    // Finds a card by its object name, the prefix followed by the design id. The result is null
    // when there is no such card, which is why the catalogue loop asserts it before use.
    QPushButton* card(const std::string& id) {
        return gallery->findChild<QPushButton*>(QStringLiteral("pd-gallery-") +
                                                QString::fromStdString(id));
    }
    PdTemplateGallery* gallery = nullptr;
    int closes = 0;
};

TEST(PdTemplateGalleryColumns, ThreeColumnsFrom600On) {
    // 599 and 600 are the two sides of the limit, and 1400 shows that a wide screen gets no fourth
    // column.
    EXPECT_EQ(templateGalleryColumns(599), 2);
    EXPECT_EQ(templateGalleryColumns(600), 3);
    EXPECT_EQ(templateGalleryColumns(1400), 3);
}

TEST_F(PdTemplateGalleryTest, EveryDesignHasACardAndTheCurrentOneIsMarked) {
    open();
    for (const PdTemplate& t : pdTemplateCatalogue()) {
        ASSERT_NE(card(t.id), nullptr) << t.id;
        // A page without a template is on the classic report.
        EXPECT_EQ(card(t.id)->isChecked(), t.id == "v2") << t.id;
    }
    delete gallery;
    controller->document.header["template"] = {{"id", "bd-sky-a3"}, {"settings", PdJson::object()}};
    open();
    EXPECT_TRUE(card("bd-sky-a3")->isChecked());
    EXPECT_FALSE(card("v2")->isChecked());
}

TEST_F(PdTemplateGalleryTest, TappingTheCurrentDesignKeepsItsSettings) {
    controller->document.header["template"] = {{"id", "bd-royal-a4"},
                                               {"settings", {{"logo", false}}}};
    controller->document.landscape = true;  // the design's own orientation comes back
    controller->commit();
    controller->selectedId = "something";
    open();
    // Read after the commit of the prepared page, so the expected depth + 1 counts the tap alone.
    const std::size_t depth = controller->undoDepth();
    card("bd-royal-a4")->click();
    EXPECT_FALSE(controller->document.landscape);
    // Tapping the current design again applies its paper direction but carries the page's own
    // settings over, so the logo stays off instead of returning to the default.
    EXPECT_EQ(controller->document.templateSettings(), (PdJson{{"logo", false}}));
    EXPECT_FALSE(controller->selectedId.has_value());
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>(pdTemplateById("bd-royal-a4")->name + " বসানো হয়েছে"));
    const auto saved = readFile("template.json");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(jsonAt(*saved, "settings"), (PdJson{{"logo", false}}));
}

TEST_F(PdTemplateGalleryTest, AnotherDesignTakesItsDefaultsAndASecondTapIsIgnored) {
    controller->document.header["template"] = {{"id", "bd-royal-a4"},
                                               {"settings", {{"logo", false}}}};
    open();
    card("bd-indigo-a3")->click();
    EXPECT_EQ(controller->document.templateId(), "bd-indigo-a3");
    // The page stores no settings of its own; the design's defaults hold when they are read.
    EXPECT_EQ(controller->document.templateSettings(), PdJson::object());
    EXPECT_EQ(activeTemplate(controller->document).settings,
              pdTemplateById("bd-indigo-a3")->defaultsJson());
    EXPECT_EQ(controller->document.paper, PdPaper::a3);
    EXPECT_TRUE(gallery->isBusy());

    // The gallery is still busy with the first tap, so this one must neither change the design nor
    // call close a second time.
    card("v2")->click();
    EXPECT_EQ(controller->document.templateId(), "bd-indigo-a3");
    EXPECT_EQ(closes, 1);
}

TEST_F(PdTemplateGalleryTest, ClassicChoiceSaysSoAndPreviewsAreMadeOnce) {
    open();
    // Comparing addresses tells a kept preview from an equal one that was made again.
    const PdDocument* first = &gallery->previewFor("bd-teal-a4");
    EXPECT_EQ(&gallery->previewFor("bd-teal-a4"), first);
    const std::size_t made = gallery->previewCount();
    gallery->previewFor("bd-teal-a4");
    EXPECT_EQ(gallery->previewCount(), made);

    card("v2")->click();
    // The classic choice has a wording of its own; it is not the template name with the usual
    // ending, as the other designs get.
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("ক্লাসিক প্যাড বসানো হয়েছে"));
}

}  // namespace
}  // namespace quillmark::printdesk::setup_test
