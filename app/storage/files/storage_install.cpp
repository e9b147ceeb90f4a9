/*
 * Fills two folder resolver seams, each tested on its own, so presetting one still lets the other
 * be filled.
 */
#include "storage/files/storage_install.h"

#include "shell/app_services.h"
#include "storage/files/storage_folders.h"

namespace quillmark::storage {

void installStorage(AppServiceSeams& seams) {
    if (!seams.appDataFolder) seams.appDataFolder = appDataFolderResolver();
    if (!seams.noBackupFolder) seams.noBackupFolder = noBackupFolderResolver();
}

}  // namespace quillmark::storage
