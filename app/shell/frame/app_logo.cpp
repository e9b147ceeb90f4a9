/*
 * Decodes the logo in the background and keeps it in Qt's pixmap cache, from which later calls
 * read it without touching the disk. Storing and finding both build their key from the device
 * pixel ratio, so a logo loaded for one ratio is not found under another. The cache may evict
 * entries, so a successful load doesn't guarantee a later hit.
 */
#include "shell/frame/app_logo.h"

#include <QImage>
#include <QImageReader>
#include <QPixmapCache>

#include "framework/background.h"
#include "framework/media_settings.h"
#include "shell/app_host.h"

namespace quillmark {

namespace {

QString cacheKey(double devicePixelRatio) {
    return QStringLiteral("quillmark:app-logo@%1").arg(devicePixelRatio);
}

}  // namespace

// Without an asset folder the key itself is the path, which then resolves against the working
// directory.
QString assetFilePath(const QString& key) {
    const QString base = QString::fromStdString(appHost().assetsPath);
    if (base.isEmpty()) return key;
    return base + QLatin1Char('/') + key;
}

framework::Future<bool> precacheAppLogo(const QObject* context) {
    const double ratio = context ? framework::mediaSettingsOf(context).devicePixelRatio : 1.0;
    if (cachedAppLogo(ratio)) return framework::readyFuture(true);
    const QString path = assetFilePath(QString::fromLatin1(kAppLogoAsset));
    // The worker yields a QImage because QPixmap belongs to the GUI thread. A failed read gives a
    // null image rather than an exception, so it is tested separately from catchError.
    return framework::runInBackground(path,
                                      [](QString& file) {
                                          QImageReader reader(file);
                                          return reader.read();
                                      })
        .then([ratio](const QImage& image) {
            if (image.isNull()) return false;
            return QPixmapCache::insert(cacheKey(ratio), QPixmap::fromImage(image));
        })
        .catchError([](std::exception_ptr) { return false; });
}

std::optional<QPixmap> cachedAppLogo(double devicePixelRatio) {
    QPixmap pixmap;
    if (!QPixmapCache::find(cacheKey(devicePixelRatio), &pixmap)) return std::nullopt;
    return pixmap;
}

}  // namespace quillmark
