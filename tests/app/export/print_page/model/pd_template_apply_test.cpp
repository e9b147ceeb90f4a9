/*
 * Checks how a stored template choice reaches a page: as JSON handed straight in, from a
 * template.json in the print desk folder, and through a controller opening on that folder. The
 * cases apply a choice and then read back the header, the template id and the frame elements,
 * which have to agree. The returned flag is tested with them, because true has to mean that the
 * page changed. Ids beginning pdt- are looked up for a design template's frame, ids beginning pd2-
 * for the classic one.
 */
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_templates.h"
#include "frame_test_support.h"
#include "tests/app/export/print_page/model/pd_test_support.h"

namespace {

using namespace quillmark::print_page;
using namespace quillmark::print_page::frame_testing;

// Gives a pad whose template id reads v2. The frame is built before the refresh so that the
// refresh finds elements to work on. The pad is returned by value, so a test can change it freely.
PdDocument classicPad() {
    PdDocumentInit init;
    init.layoutVersion = 5;
    PdDocument page = PdDocument::create(init);
    page.buildClassicFrame(true);
    page.refreshFrameElements();
    return page;
}

TEST(PdTemplateChoice, TheSameChoiceChangesNothingButCopiesMissingHeaderKeys) {
    PdDocument page = classicPad();
    applyTemplate(page, "bd-teal-a4", PdJson{{"logo", false}});
    // Header and element count are copied before the call, so a change made in place would show in
    // the comparison.
    const PdJson header = page.header;
    const std::size_t count = page.elements.size();

    PdJson same{{"id", "bd-teal-a4"}, {"settings", {{"logo", false}}}};
    EXPECT_FALSE(applyTemplateChoice(page, same));
    EXPECT_EQ(page.header, header);
    EXPECT_EQ(page.elements.size(), count);

    // A QR content the page lacks comes over and the frame shows it.
    same["qr"] = PdJson{{"mode", "link"}, {"link", "example.org"}};
    // The id is the same as before, yet the result is true: the header had no qr key until now. No
    // rebuild follows here, so the call itself has to bring the frame up to date.
    ASSERT_TRUE(applyTemplateChoice(page, same));
    EXPECT_EQ(page.header.at("qr"), same["qr"]);
    EXPECT_NE(page.elementById("pdt-qr")->text("qrData"), "");
    // The page's own keys are never replaced.
    same["qr"] = PdJson{{"mode", "link"}, {"link", "other.org"}};
    EXPECT_FALSE(applyTemplateChoice(page, same));
    EXPECT_EQ(jsonText(page.header.at("qr"), "link"), "example.org");
}

TEST(PdTemplateChoice, UnknownIdsAndTheClassicChoiceOnAClassicPage) {
    PdDocument page = classicPad();
    const PdJson header = page.header;
    // An unknown id has to stop the whole choice. The page lacks tplAyat, so that key would be
    // copied if the id were looked at too late.
    EXPECT_FALSE(applyTemplateChoice(page, PdJson{{"id", "no-such"}, {"tplAyat", "x"}}));
    EXPECT_FALSE(applyTemplateChoice(page, PdJson::array()));
    EXPECT_EQ(page.header, header);

    // The page is already on v2 and the choice carries nothing to copy, hence false. Adding a
    // tplAyat the header lacks turns the answer to true, although the frame stays classic with no
    // template parts.
    EXPECT_FALSE(applyTemplateChoice(page, PdJson{{"id", "v2"}}));
    EXPECT_TRUE(applyTemplateChoice(page, PdJson{{"id", "v2"}, {"tplAyat", "আয়াত"}}));
    EXPECT_EQ(page.headerText("tplAyat"), "আয়াত");
    EXPECT_EQ(page.templateId(), "v2");
    EXPECT_EQ(countTemplateParts(page), 0u);

    // A different template switches the frame; its settings come with it.
    ASSERT_TRUE(applyTemplateChoice(
        page, PdJson{{"id", "bd-indigo-a3"}, {"settings", {{"ruler", false}}}}));
    EXPECT_EQ(page.templateId(), "bd-indigo-a3");
    // Paper and orientation come from the template, not from the pad. The ruler setting removes
    // one element while the body frame stays.
    EXPECT_EQ(page.paper, PdPaper::a3);
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.elementById("pdt-ruler"), nullptr);
    EXPECT_NE(page.elementById("pdt-body-frame"), nullptr);
    EXPECT_EQ(countClassicParts(page), 0u);
}

TEST(PdTemplateChoice, TheSavedChoiceOrTheFirstTemplate) {
    QTemporaryDir dir;
    const std::string folder = printDeskFolder(dir.path().toStdString());

    // The folder holds no template.json yet, so the fallback bd-royal-a4 is applied, and leaving
    // v2 counts as a change.
    PdDocument first = classicPad();
    EXPECT_TRUE(applySavedTemplate(first, folder));
    EXPECT_EQ(first.templateId(), "bd-royal-a4");
    EXPECT_NE(first.elementById("pdt-ruler"), nullptr);

    writePrintDeskJson(folder, "template.json",
                       PdJson{{"id", "bd-minimal-a4"},
                              {"settings", {{"qr", false}}},
                              {"tplLogo", "data:image/png;base64,AAAA"}});
    PdDocument saved = classicPad();
    EXPECT_TRUE(applySavedTemplate(saved, folder));
    EXPECT_EQ(saved.templateId(), "bd-minimal-a4");
    // The settings stay as saved, with the single key qr, and are not filled up with the
    // template's defaults.
    EXPECT_EQ(saved.templateSettings(), (PdJson{{"qr", false}}));
    EXPECT_EQ(saved.headerText("tplLogo"), "data:image/png;base64,AAAA");
    EXPECT_EQ(saved.elementById("pdt-qr"), nullptr);
    EXPECT_NE(saved.elementById("pdt-logo"), nullptr);
    // Applying it again changes nothing.
    EXPECT_FALSE(applySavedTemplate(saved, folder));

    // A file that holds no object counts as no choice.
    writePrintDeskFile(folder + "/template.json", "[1, 2]");
    PdDocument broken = classicPad();
    EXPECT_TRUE(applySavedTemplate(broken, folder));
    EXPECT_EQ(broken.templateId(), "bd-royal-a4");
}

TEST(PdTemplateChoice, OpeningPrintDeskTheFirstTimeGivesTheRoyalPageWithItsFrame) {
    QTemporaryDir dir;
    const std::string folder = printDeskFolder(dir.path().toStdString());
    // Both controllers below use this setup and so share the folder and the scheduler. The inner
    // blocks end the first controller before the second one opens.
    PdControllerSetup setup;
    setup.folder = folder;
    setup.scheduler = std::make_shared<pdtest::ManualScheduler>();
    {
        PdController controller(setup);
        controller.open();
        const PdDocument& page = controller.document;
        EXPECT_EQ(page.templateId(), "bd-royal-a4");
        EXPECT_EQ(page.paper, PdPaper::a4);
        EXPECT_FALSE(page.landscape);
        EXPECT_EQ(page.layoutVersion, 5);
        EXPECT_EQ(countClassicParts(page), 0u);
        EXPECT_NE(page.elementById("pdt-ruler"), nullptr);
        // The sample defaults filled the header, and the frame shows it.
        EXPECT_EQ(jsonText(page.header, "sampleDefaultsVersion"), "3");
        const std::string title = page.headerText("title");
        EXPECT_FALSE(title.empty());
        // The title is compared with the header value, not with a fixed text, so new sample
        // wording would not break the test.
        EXPECT_EQ(page.elementById("pdt-title")->text("text"), title);
        EXPECT_EQ(page.elementById("pdt-org-name")->text("text"),
                  page.headerText("profileCompany").empty() ? page.headerText("profileName")
                                                            : page.headerText("profileCompany"));
        // A new pad and an opened pad take the sample defaults through the same steps.
        ASSERT_TRUE(controller.openSteps().applySampleDefaults);
        controller.saveStateNow();
    }
    {
        // The last work comes back as it was: no template choice is laid over it.
        PdDocument last = classicPad();
        last.padTitle = "শেষ কাজ";
        // The state has to be on disk before open() runs, since its presence is what separates
        // this case from the first opening above.
        writePrintDeskJson(folder, kPrintDeskStateFile, last.toStateJson());
        PdController controller(setup);
        controller.open();
        EXPECT_EQ(controller.document.padTitle, "শেষ কাজ");
        // Had the fallback choice been applied as well, this would read bd-royal-a4 and the
        // classic elements checked next would be gone.
        EXPECT_EQ(controller.document.templateId(), "v2");
        EXPECT_NE(controller.document.elementById("pd2-h-top-line"), nullptr);
        EXPECT_TRUE(controller.document.elementById("pd2-header-title")->isVisible());
    }
}

TEST(PdTemplateChoice, ANewPadTakesTheSurveyorsOwnProfile) {
    PdController controller;
    PdDocument page = classicPad();
    applyActiveProfile(controller, page);  // no profile of the surveyor's own: nothing changes
    EXPECT_EQ(page.headerText("profileName"), "");

    PdJson profile = PdJson::object();
    profile["name"] = "আব্দুল করিম";
    profile["designation"] = "সার্ভেয়ার";
    // Saving is enough to make the profile active: the same call that did nothing before now fills
    // the header under kPrimaryProfileId, without a separate selection.
    controller.presets.saveUserProfile(profile);
    applyActiveProfile(controller, page);
    EXPECT_EQ(page.headerText("profileName"), "আব্দুল করিম");
    EXPECT_EQ(page.headerText("profilePresetId"), kPrimaryProfileId);
    // The test calls no refresh, so applyActiveProfile itself has to carry the new name into the
    // frame.
    EXPECT_EQ(page.elementById("pd2-profile-name")->text("text"), "আব্দুল করিম");
}

}  // namespace
