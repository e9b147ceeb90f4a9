// The Print Desk screen with page setup and profile setup installed: the settings bar opens the
// page setup sheet, and a first opening without a profile offers the profile setup.

#include <gtest/gtest.h>

#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"
#include "tools/print_desk/screen/pd_page_setup.h"
#include "tools/print_desk/screen/pd_profile_setup.h"

namespace quillmark::printdesk::testing_support {
namespace {

class PdSetupScreenTest : public PdScreenFixture {
  protected:
    // No profile setup unless a case asks for it, whatever an earlier case installed.
    void SetUp() override {
        PdScreenFixture::SetUp();
        installPrintDeskProfileSetup(false);
    }
    void TearDown() override {
        installPrintDeskProfileSetup(false);
        PdScreenFixture::TearDown();
    }
    QWidget* anywhere(const char* name) {
        return framework::findByKey<QWidget>(window.get(), QString::fromUtf8(name));
    }
};

TEST_F(PdSetupScreenTest, SettingsBarOpensThePageSetupSheet) {
    open();
    EXPECT_EQ(anywhere("pd-page-setup-panel"), nullptr);
    click("pd-page-setup");
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* panel = anywhere("pd-page-setup-panel");
        return panel && panel->isVisible();
    }));
    // The panel edits the screen's own page.
    auto* landscape = framework::findByKey<QPushButton>(window.get(), "pd-setup-landscape");
    ASSERT_NE(landscape, nullptr);
    landscape->click();
    pumpTurns();
    EXPECT_TRUE(controller().document.landscape);
}

TEST_F(PdSetupScreenTest, FirstOpeningWithoutAProfileOffersTheSetup) {
    installPrintDeskProfileSetup(true);
    open();
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* page = anywhere("pd-profile-setup-page");
        return page && page->isVisible();
    }));
    auto* close = framework::findByKey<QPushButton>(window.get(), "pd-profile-close");
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_TRUE(pumpUntil([&] { return anywhere("pd-profile-setup-page") == nullptr; }));
    EXPECT_TRUE(controller().presets.onboardingDismissed);
}

TEST_F(PdSetupScreenTest, AnActiveProfileIsPutOnThePageInsteadOfTheSetup) {
    installPrintDeskProfileSetup(true);
    PdPresetStore store;
    store.user["profile"] = PdJson::array({{{"id", "user-profile-primary"}, {"name", "রহিম"}}});
    PdPresetFileStore(folder()).save(store);
    open();
    pumpTurns(8);
    EXPECT_EQ(anywhere("pd-profile-setup-page"), nullptr);
    // The stored profile is settled as the default and put on the new page.
    EXPECT_TRUE(controller().presets.onboarded);
    EXPECT_EQ(controller().presets.defaultId("profile"), "user-profile-primary");
    EXPECT_EQ(controller().document.headerText("profileName"), "রহিম");
}

}  // namespace
}  // namespace quillmark::printdesk::testing_support
