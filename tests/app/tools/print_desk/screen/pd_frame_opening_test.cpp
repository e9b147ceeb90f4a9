/*
 * Starts a new pad on a bare controller with a saved user profile, then checks the resulting
 * document. The profile reaches the page through the `applyActiveProfile` hook, which has to be
 * installed before `startNewPad` runs. The checks cover the header fields and the blocks that
 * display them.
 */
#include <memory>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "tests/app/export/print_page/model/frame_test_support.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_delete.h"

namespace {

using namespace quillmark::printdesk;
using namespace quillmark::printdesk::frame_testing;

TEST(PdFrameOpening, ANewPadShowsTheClassicFrameWithTheSampleAndProfileFields) {
    PdControllerSetup setup;
    setup.scheduler = std::make_shared<pdtest::ManualScheduler>();
    PdController controller(setup);
    PdJson profile = PdJson::object();
    profile["name"] = "আব্দুল করিম";
    profile["company"] = "করিম সার্ভে";
    controller.presets.saveUserProfile(profile);
    // Set beforehand to show that a new pad keeps the chosen paper while the rest of the page is
    // laid out anew.
    controller.document.paper = PdPaper::legal;
    pdNewPadHooks().applyActiveProfile = applyActiveProfile;

    startNewPad(controller, false);
    // The hooks are shared by the whole process, so they are put back to empty before any check
    // can end the test.
    pdNewPadHooks() = PdNewPadHooks();
    const PdDocument& page = controller.document;
    EXPECT_EQ(page.paper, PdPaper::legal);
    EXPECT_EQ(page.templateId(), "v2");
    EXPECT_EQ(page.layoutVersion, 5);
    EXPECT_EQ(jsonText(page.header, "sampleDefaultsVersion"), "3");
    // The typed and sample header fields show in their blocks.
    const PdElement& title = *page.elementById("pd2-header-title");
    EXPECT_TRUE(title.isVisible());
    EXPECT_EQ(title.text("text"), page.headerText("title"));
    EXPECT_FALSE(title.text("text").empty());
    EXPECT_TRUE(page.elementById("pd2-header-tapsil")->isVisible());
    EXPECT_EQ(page.elementById("pd2-profile-name")->text("text"), "আব্দুল করিম");
    EXPECT_EQ(page.elementById("pd2-profile-company")->text("text"), "করিম সার্ভে");
    EXPECT_EQ(num(*page.elementById("pd2-f-top-line"), "y"), page.pageHeight() - 208);
}

}  // namespace
