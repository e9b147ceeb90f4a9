/*
 * Hands the expert pages to shared hooks that other parts of the program call later; opening pages
 * waits until a hook runs. The hubs returned by reference are changed in place, while the
 * preview's actions and loads are changed as copies and put back with their install calls. Page
 * and navigation hooks are set just where they are still empty, but the directory, the two notice
 * editors and the showcase load replace whatever was there.
 */
#include "community/experts/install_experts.h"

#include "community/experts/community_expert_directory.h"
#include "community/experts/expert_directory_screen.h"
#include "community/experts/expert_profile_screen.h"
#include "community/experts/my_expert_section.h"
#include "community/experts/services_landing.h"
#include "community/experts/services_tab_data.h"
#include "community/messages/messages_screens.h"
#include "framework/navigator.h"
#include "services/account_hub/install_account_hub.h"
#include "services/account_hub/profile_page.h"
#include "services/notices/install_notices.h"
#include "shell/app_keys.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/home_panels/home_panel_slots.h"

namespace quillmark {

void installExperts(MainShellPages& pages) {
    setExpertDirectory(std::make_shared<experts::CommunityExpertDirectory>());
    // The notices that ask for the expert categories or a certificate open the listing's sheets.
    NoticeEditorLinks& notices = noticeEditorLinks();
    // Assigned without a test for an earlier value, unlike the hooks further down.
    notices.openCategoryEditor = [](QWidget* at) {
        return experts::openCategoryUpdateFromNotice(at);
    };
    notices.openCertificateUpload = [](QWidget* at) {
        return experts::openCertificateUploadFromNotice(at);
    };
    if (!pages.servicesPage) {
        pages.servicesPage = [](QWidget* parent) -> QWidget* {
            experts::ServicesLandingLinks links;
            links.joinAsExpert = [](QWidget* context) { experts::startJoinAsExpert(context); };
            return new experts::ServicesLanding(std::move(links), parent);
        };
    }

    // A local copy: nothing set on it counts until installCommunityPreviewActions takes it back
    // below.
    CommunityPreviewActions actions = communityPreviewActions();
    if (!actions.openExpertsDirectory) {
        actions.openExpertsDirectory = [] {
            if (framework::Navigator* root = rootNavigatorKey().currentWidget())
                experts::openExpertDirectory(root);
        };
    }
    // The root navigator is looked up at the tap, not now; while there is none, the tap does
    // nothing. The preview's record goes through fullProfileFor before the page opens.
    if (!actions.openExpertProfile) {
        actions.openExpertProfile = [](const ExpertProfile& expert) {
            if (framework::Navigator* root = rootNavigatorKey().currentWidget())
                experts::openExpertProfile(root, experts::fullProfileFor(expert));
        };
    }
    installCommunityPreviewActions(std::move(actions));

    // The preview's showcase comes from the directory's featured list.
    CommunityPreviewLoads loads = communityPreviewLoads();
    // The lambda asks for the directory on each load, so a directory set later is the one used.
    loads.loadExpertShowcase = [] { return expertDirectory().marqueeExperts(); };
    installCommunityPreviewLoads(std::move(loads));

    // The signed-in user's own listing (join invitation or status card) in the account hub.
    ProfilePageEnvironment& hub = profilePageEnvironment();
    if (!hub.expertCard) {
        hub.expertCard = [](QWidget* parent,
                            ProfilePageEnvironment::LinkOpener openLink) -> QWidget* {
            return new experts::MyExpertSection(true, std::move(openLink), nullptr, parent);
        };
    }

    community::MessagesScreenLinks& inbox = community::messagesScreenLinks();
    if (!inbox.openExpertDirectory) {
        inbox.openExpertDirectory = [](QWidget* context) { experts::openExpertDirectory(context); };
    }
}

}  // namespace quillmark
