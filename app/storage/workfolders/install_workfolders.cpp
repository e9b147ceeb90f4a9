#include "shell/workfolders/install_workfolders.h"

#include "shell/catalogue/update_check_card.h"
#include "shell/settings_page/settings_page.h"
#include "shell/workfolders/desk_prefs.h"
#include "shell/workfolders/save_folder_panel.h"

namespace quillmark::workfolders {

void installWorkfolders() {
    SettingsPageSlots& pageSlots = settingsPageSlots();
    if (!pageSlots.saveLocationCard)
        pageSlots.saveLocationCard = [] { return new SaveFolderPanel(); };
    UpdateCardEnvironment& card = updateCardEnvironment();
    if (!card.lastCheckTime) card.lastCheckTime = lastUpdateCheckTime;
}

}  // namespace quillmark::workfolders
