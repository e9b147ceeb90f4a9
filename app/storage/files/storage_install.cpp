#include "shell/storage/storage_install.h"

#include "shell/services/app_services.h"
#include "shell/storage/storage_folders.h"

namespace quillmark::storage {

void installStorage(AppServiceSeams& seams) {
    if (!seams.appDataFolder) seams.appDataFolder = appDataFolderResolver();
    if (!seams.noBackupFolder) seams.noBackupFolder = noBackupFolderResolver();
}

}  // namespace quillmark::storage
