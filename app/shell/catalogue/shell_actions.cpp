/*
 * Fills the struct with three lambdas that pass the calling widget to the matching opener and
 * return its future; they capture nothing, so copies can be kept for any length of time.
 */
#include "shell/catalogue/shell_actions.h"

#include "shell/catalogue/help_card.h"
#include "shell/catalogue/tool_search_panel.h"
#include "shell/settings_page/settings_page.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

HomeShellActions homeShellActions() {
    HomeShellActions actions;
    actions.openToolSearch = [](QWidget* context) { return openToolSearch(context); };
    actions.openHelpCard = [](QWidget* context) { return openHelpCard(context); };
    actions.openSettingsPage = [](QWidget* context) { return openSettingsPage(context); };
    return actions;
}

}  // namespace quillmark
