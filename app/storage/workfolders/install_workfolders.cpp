/*
 * Offers other areas a factory for the save-folder card and a reader for the last update check,
 * filling a slot only while it is empty, so a repeated call changes nothing.
 */
#include "storage/workfolders/install_workfolders.h"

#include "shell/catalogue/update_check_card.h"
#include "shell/settings_page/settings_page.h"
#include "storage/workfolders/desk_prefs.h"
#include "storage/workfolders/save_folder_panel.h"

namespace quillmark::workfolders {

void installWorkfolders() {
    SettingsPageSlots& pageSlots = settingsPageSlots();
    if (!pageSlots.saveLocationCard)
        pageSlots.saveLocationCard = [] { return new SaveFolderPanel(); };
    UpdateCardEnvironment& card = updateCardEnvironment();
    if (!card.lastCheckTime) card.lastCheckTime = lastUpdateCheckTime;
}

}  // namespace quillmark::workfolders
