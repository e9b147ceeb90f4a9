#pragma once
// The program's logo in the image cache, loaded ahead of its first use.

#include <QPixmap>
#include <QString>
#include <optional>

#include "framework/future.h"

class QObject;

namespace quillmark {

inline constexpr const char* kAppLogoAsset = "assets/branding/app_logo.png";

// The file of an asset key ("assets/…") in the asset folder the runner handed over.
QString assetFilePath(const QString& key);

// Loads the logo for the device pixel ratio at `context` into the image cache (decoded off the UI
// thread); completes when the image has loaded (true) or failed (false).
framework::Future<bool> precacheAppLogo(const QObject* context);

// The logo from the cache, when it was loaded for `devicePixelRatio`.
std::optional<QPixmap> cachedAppLogo(double devicePixelRatio = 1.0);

}  // namespace quillmark
