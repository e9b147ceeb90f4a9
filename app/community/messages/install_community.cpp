#include "community/messages/install_community.h"

#include "community/messages/helpline_button.h"
#include "community/messages/messages_screens.h"
#include "services/client/community_rest_client.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/kits/messages_entry_button.h"

namespace quillmark {

void installCommunity(MainShellPages& pages) {
    CommunityInboxLinks& links = communityInboxLinks();
    links.openInbox = [](QWidget* context) { return community::openMessageThreads(context); };

    HomeHeaderSlots& header = pages.home.header;
    if (!header.helpline) {
        // Without a support number there is nothing to call or show: the header leaves the pill
        // out rather than alternate its label with a blank.
        header.helpline = [](QWidget* parent) -> QWidget* {
            if (helplineNumber().empty()) return nullptr;
            return new HelplineButton(parent);
        };
    }
    if (!header.messages) {
        header.messages = [](QWidget* parent) -> QWidget* {
            // The counter belongs to the shared client, which exists once the service client is
            // installed; the button reads it when it is built.
            CommunityInboxLinks& inbox = communityInboxLinks();
            if (!inbox.unreadMessages)
                inbox.unreadMessages = &serviceRestClientOf().unreadMessages();
            return new MessagesEntryButton(/*iconOnly=*/true, parent);
        };
    }
}

}  // namespace quillmark
