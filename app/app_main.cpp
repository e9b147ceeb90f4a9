// The application library's two entry points; everything else stays inside the library.

#include <utility>

#include "cad/ui/install_cad.h"
#include "calculators/area/install_area_calculator.h"
#include "calculators/converter/install_land_unit_converter.h"
#include "calculators/formula/install_land_formula.h"
#include "calculators/hissa/install_hissa.h"
#include "calculators/inheritance/install_inheritance.h"
#include "calculators/khatian/install_khatian.h"
#include "calculators/proportion/install_proportion_calculator.h"
#include "calculators/shares/install_shares.h"
#include "community/experts/install_experts.h"
#include "community/messages/install_community.h"
#include "community/messages/messages_screens.h"
#include "community/reviews/community_preview.h"
#include "community/reviews/customer_reviews_screen.h"
#include "community/reviews/helpful_marks.h"
#include "community/tutorials/tool_video_guide.h"
#include "community/tutorials/tutorial_install.h"
#include "easy_measure/workspace/install_easy_measure.h"
#include "embedding/engine.h"
#include "freeform/assembly/freeform_assembly.h"
#include "freeform/opening/plot_handoff_import.h"
#include "freeform/project/freeform_start_page.h"
#include "maps/archive/mouza_archive_actions.h"
#include "maps/archive/mouza_archive_browser.h"
#include "maps/base_map/location_source_card.h"
#include "maps/base_map/saved_map_images_card.h"
#include "maps/georef/install_georef.h"
#include "memo/install_memo.h"
#include "primer_measure/app/install_primer_measure.h"
#include "program/all_tools_screen.h"
#include "program/app_entry.h"
#include "program/gate/install_root_gate.h"
#include "program/gate/install_sign_in_gate.h"
#include "program/gate/root_gate_environment.h"
#include "program/help_card.h"
#include "program/install_home_shell.h"
#include "program/release_disabled_overlay.h"
#include "program/release_warning.h"
#include "program/save_feedback.h"
#include "program/settings_install.h"
#include "program/tool_search_panel.h"
#include "services/account/sign_in_gate.h"
#include "services/account_hub/install_account_hub.h"
#include "services/account_hub/profile_page.h"
#include "services/client/measure_defaults_service.h"
#include "services/client/network_image.h"
#include "services/client/service_client.h"
#include "services/client/session_service.h"
#include "services/client/tool_status_feed.h"
#include "services/client/tool_status_records.h"
#include "services/notices/install_notices.h"
#include "services/notices/update_rules_console.h"
#include "services/objects/app_service_objects.h"
#include "services/updates/release_check.h"
#include "services/updates/update_offer_body.h"
#include "shell/app_services.h"
#include "shell/caption/window_frame.h"
#include "shell/catalogue/update_check_card.h"
#include "shell/community_kit/community_badges.h"
#include "shell/frame/frame_services.h"
#include "shell/home/home_header.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/home/route_tracker.h"
#include "shell/home_panels/home_panel_slots.h"
#include "shell/kits/install_app_kits.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/root_app_services.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/store_saves.h"
#include "shell/seams/update_check.h"
#include "shell/settings_page/settings_page.h"
#include "shell/tabs/desktop_shell_frame.h"
#include "shell/tabs/running_tools_panel.h"
#include "shell/tabs/tool_session_host.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_install.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/workfolders/install_workfolders.h"
#include "storage/workfolders/storage_setup.h"
#include "storage/workfolders/storage_setup_dialog.h"
#include "tools/hand_sketch/editor/install_hand_sketch.h"
#include "tools/land_measurement/install_land_measure.h"
#include "tools/map_scrubber/install_map_scrubber.h"
#include "tools/map_splice/install_map_splice.h"
#include "tools/print_desk/screen/install_print_desk.h"
#include "tools/rescaler/install_rescaler.h"
#include "tools/tetrawise/screens/install_tetrawise.h"

#define QUILLMARK_APP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace quillmark;

// The calculators and the tools built so far open from the catalogue by their slugs.
void installCalculators() {
    installAreaCalculator();
    installLandUnitConverter();
    installProportionCalculator();
    installLandFormula();
    calc::installShares();
    installHissa();
    installInheritance();
    installKhatianAnalysis();
    installSurveyorMemo();
    installTetrawise();
    installLandMeasure();
    installEasyMeasure();
    installGeoref();
    installHandSketch();
    installRescaler();
    installMapSplice();
    installMapScrubber();
    installPrintDesk();
    primer::installPrimerMeasure();
}

// The home shell, its pages and the tool tabs: each area offers its piece, joined here.
void installHomeAndTabs(RootAppServices& services) {
    services.layers.toolSessionHost = &buildToolSessionHost;
    services.layers.contentFrame = [](QWidget* content) {
        return wrapInDesktopShellFrame(content);
    };
    // The app-wide route tracker wraps the content frame, so it must come after it.
    installRouteTrackers(services);
    services.layers.releaseOverlay = &buildReleaseDisabledOverlay;
    // Every save through the downloads path tells the user where the file went.
    installSaveFeedback();
    services.layers.windowFrame = [](QWidget* layers) -> QWidget* {
        return wrapInWindowFrame(layers);
    };
    setLiveToolsSaver([](const MeasurePreferences& prefs) { storeMeasurePreferences(prefs); });

    communityPictures().cached = cachedNetworkImage;
    communityPictures().load = loadNetworkImage;
    setHomePhotoLoader(loadNetworkImage);
    MainShellPages& pages = mainShellPages();
    pages.loadAuthSession = appSessionLoader();
    pages.updateAvatarUrl = [](const std::string& address) {
        return sessionService().updateAvatarUrl(address);
    };
    pages.toolsPage = &buildAllToolsScreen;
    pages.openToolSearch = &openToolSearch;
    pages.openRunningToolsPanel = [](QWidget* context) {
        return openRunningToolsPanel(context).then([](const std::any&) {});
    };
    pages.openGettingStarted = [](QWidget* context) { return openHelpCard(context); };
    pages.openSettings = [](QWidget* context) { return openSettingsPage(context); };
    pages.home.hero = &buildSurveySlidesHeroSlot;
    pages.home.community = &buildCommunityPreviewSlot;
    pages.home.openGettingStarted = [](QWidget* context) { openHelpCard(context); };

    pages.checkStorageSetup = [](QWidget* context) {
        return workfolders::ensureStorageSetup(context);
    };
    workfolders::installWorkfolders();
    // The settings page's update card asks the service's update checker.
    UpdateCardEnvironment& updateCard = updateCardEnvironment();
    if (!updateCard.checkForUpdate) {
        updateCard.checkForUpdate = [] { return updateChecker().checkForUpdate(); };
    }
    installSavedMapImagesCard();
    installLocationSourceCard();
    // Saved-project lists kept in the storage folder ask for that folder through the same steps
    // as every save.
    setNativeProjectFolderAccess(
        {[] {
             return workfolders::fetchSaveLocationStatus().then(
                 [](const workfolders::SaveLocationInfo& info) { return info.granted; });
         },
         [] { return workfolders::askProjectFolder(false); }});
    // Archive maps are saved where every export goes, with the app's save notice.
    setArchiveExportSaver([](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
        return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime));
    });
    // The Freeform start page's tool cards open tools the way the catalogue does.
    freeform::setCatalogToolLauncher(&launchToolFromCatalog);
    // The Freeform divider's page, with every feature of its workspace; plots handed in by other
    // tools open in it as new projects.
    freeform::installFreeformDivider();
    installMouzaArchive();
    installExternalFileRouting();
    // DXF drawings opened from outside are read by the CAD reader.
    cad::installCadFileServices();
    installAccountHub(pages);
    installGoogleSignIn();
    // The header's helpline, messages and notices buttons, and the page-notice layer.
    installCommunity(pages);
    installNotices(services);
    // The profile page's messages and notices entries open what the header's buttons open; the
    // service owner reaches the forced-update rules from there too.
    ProfilePageEnvironment& profile = profilePageEnvironment();
    profile.openMessages = [](QWidget* context) { community::openMessageThreads(context); };
    profile.openNotices = [](QWidget* context) { openAppNotificationsPage(context); };
    profile.openUpdateRules = [](QWidget* context) { openUpdateRulesScreen(context); };
    // The service lets only its owner read the rules: a plain user's request is refused.
    profile.ownsService = [] {
        return updateRulesRequestOf(simpleRestClient())(std::nullopt)
            .then([](const UpdateRuleSet&) { return true; })
            .catchError([](std::exception_ptr) { return false; });
    };
    installHomeShell(rootGateEnvironment());
    // Nobody uses the program signed out: the sign-in screen stands in front of the home shell.
    installSignInGate(rootGateEnvironment());
    installAppTheme(services);
    installToolVideoGuide();
    // The tool guides and the home page's tutorials come from the video services.
    installTutorials(pages.home);
    // The home page's review preview opens the reviews page and its review form.
    installCustomerReviewsActions();
    installHelpfulMarks();
    // The expert directory behind the services page and the home preview's expert buttons.
    installExperts(pages);
    // The update sheet's body with its notes and buttons.
    installUpdateOfferBody();
    installCalculators();
}

}  // namespace

QUILLMARK_APP_EXPORT int quillmarkAppMain(const quillmark::embedding::AppStartInfo* info) {
    quillmark::RootAppServices& services = quillmark::rootAppServices();
    quillmark::installFrameServices(services);
    quillmark::installAppKits(services);
    quillmark::installRootGate(services);
    quillmark::installReleaseStatusPolling(services);
    quillmark::storage::installStorage(quillmark::appServiceSeams());
    quillmark::installServiceClient(quillmark::appServiceSeams());
    // A service answer that says this build is switched off disables it at once.
    quillmark::installReleaseDisabledWatch(quillmark::appServiceSeams());
    quillmark::installToolStatusFeed();
    quillmark::rootGateEnvironment().refreshServerRecords = [] {
        quillmark::toolStatusRecords().load();
        quillmark::measureDefaultsService().load();
    };
    quillmark::appServiceSeams().userLists = quillmark::localListsReset();
    quillmark::rootGateEnvironment().showReleaseWarningIfDue = &quillmark::showReleaseWarningIfDue;
    installHomeAndTabs(services);
    return quillmark::startApp(info);
}

QUILLMARK_APP_EXPORT void quillmarkAppShutdown() {
    quillmark::stopApp();
    // Saves still under way (preferences, caches, drafts, the autosaves of closed screens) and
    // the writes they queue reach the disk before the process ends: the writer threads do not
    // outlive it.
    quillmark::waitForStoreSaves(5000);
}

QUILLMARK_APP_EXPORT void quillmarkAppUncaughtError(const char* what) {
    quillmark::reportUncaughtError(what);
}
