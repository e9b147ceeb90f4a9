#include "plugin/desktop/avatar_channel.h"

#include <sys/stat.h>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/files/app_folders.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

std::optional<std::u16string> avatarFilePath() {
    std::optional<std::u16string> folder = appStorageFolder();
    if (!folder) return std::nullopt;
    return *folder + u"/avatar.jpg";
}

void registerAvatarMethods(ChannelRegistry& registry) {
    registry.bindValueHandler(kAvatarChannel, "getAvatarPath", [](const EncodableValue&) {
        std::optional<std::u16string> path = avatarFilePath();
        if (!path) return Outcome::failure("app storage folder unavailable");
        struct stat info {};
        if (::stat(nativePathBytes(*path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
            return Outcome::success();
        }
        return Outcome::success(EncodableValue(wideToUtf8(*path)));
    });
    registry.bindValueHandler(kAvatarChannel, "removeAvatar", [](const EncodableValue&) {
        // Never reported: a picture left behind is found again by the next "getAvatarPath".
        if (std::optional<std::u16string> path = avatarFilePath()) deleteFileIfExists(*path);
        return Outcome::success();
    });
    registry.bindValueHandler(kAvatarChannel, "captureFromCamera", [](const EncodableValue&) {
        return Outcome::success(EncodableValue(EncodableMap()));
    });
}

}  // namespace quillmark
