#pragma once
// The user's profile picture: choosing one on this computer (size limit, conversion to a small
// upright JPEG on a background worker, written whole over "avatar.jpg" in the app data folder),
// sending it to the service's avatar endpoint and deleting the service's copy.

#include <QByteArray>
#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/future.h"
#include "shell/seams/app_folders.h"
#include "storage/files/file_picking.h"

namespace quillmark {

class HttpClient;

// A picked file that cannot become the picture: "ছবিটি খুব বড়" or "ছবিটি পড়া যায়নি".
struct AvatarFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::int64_t kMaxAvatarSourceBytes = 67'108'864;
inline constexpr int kAvatarLongestSide = 1024;
inline constexpr int kAvatarJpegQuality = 85;
inline constexpr const char* kAvatarFileName = "avatar.jpg";

// True when the image keeps an alpha channel (grey with alpha, or red, green, blue and alpha).
bool imageHasAlpha(const QImage& image);

// Decodes the picture (none when it is no decodable image), turns it upright by its orientation
// tag, scales it so that its longer side is at most 1024 (ratio kept, smooth averaging), draws it
// over opaque white when it has alpha, and encodes it as JPEG quality 85. Runs on any thread.
std::optional<QByteArray> prepareAvatarJpeg(const QByteArray& bytes);

struct AvatarPickSources {
    // The chosen file, none when cancelled (default: the native open-file dialog for images).
    std::function<framework::Future<std::optional<storage::PickedFile>>()> pickFile;
    // Default: the app data folder of the app-wide services.
    FolderResolver appDataFolder;
};

// Lets the user choose a picture and writes it as the local picture file (through
// "avatar.jpg.tmp", flushed, renamed over it). Gives its path, none when nothing was chosen;
// fails with AvatarFormatError for a file over 64 MiB (not decoded) or no picture, and with the
// write's error when the file cannot be written (an earlier picture then stays).
framework::Future<std::optional<std::string>> pickAvatarImage(AvatarPickSources sources = {});

struct AvatarServiceAccess {
    // Default: the service's "avatar" endpoint.
    std::string endpoint;
    // Default: a fresh connection per request over Qt Network.
    std::shared_ptr<HttpClient> http;
};

// Sends the file as the multipart part "file" ("avatar.jpg", application/octet-stream) with the
// Authorization value; gives the "avatar_url" text of a 200 JSON object, none on any failure
// (30 s limit). Never fails.
framework::Future<std::optional<std::string>> uploadAvatarFile(const std::string& path,
                                                               const std::string& authorization,
                                                               AvatarServiceAccess access = {});

// DELETE on the avatar endpoint with only the Authorization header, at most 15 s; the answer and
// every failure are ignored.
framework::Future<void> deleteServerAvatar(const std::string& authorization,
                                           AvatarServiceAccess access = {});

}  // namespace quillmark
