#pragma once
// The full-screen preview of one archive map. It shows the cloud drive's thumbnail of the file,
// trying the widths 4000, 2048 and 1200 in turn until one loads, inside a view that zooms from
// 100 % to 1000 % by buttons, keys, the wheel and a double click and pans by dragging. When no
// thumbnail can be shown (every width failed, or the file has no drive id) a block says so and
// offers the download and the file's page on the drive. Over it: the close button, the file's
// name, the favourite heart (only when the page has a favourite action) and the download button;
// under it, while thumbnails are still possible, the zoom bar.

#include <QImage>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/archive/mouza_archive_actions.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace quillmark {

class HttpClient;
class MapLoadingOverlay;
class PreviewZoomView;

// "বন্ধ করুন", "ডাউনলোড করুন", "প্রিয়তে যোগ করুন", "প্রিয় থেকে সরান", "ছোট করুন", "বড় করুন" (tooltips);
// the fallback block's "ম্যাপটির প্রিভিউ দেখানো যাচ্ছে না", its line and its buttons "ডাউনলোড" and
// "গুগল ড্রাইভে খুলুন".
extern const char* const kPreviewCloseTip;
extern const char* const kPreviewDownloadLabel;
extern const char* const kPreviewAddFavoriteLabel;
extern const char* const kPreviewRemoveFavoriteLabel;
extern const char* const kPreviewZoomOutTip;
extern const char* const kPreviewZoomInTip;
extern const char* const kPreviewFallbackTitle;
extern const char* const kPreviewFallbackLine;
extern const char* const kPreviewFallbackDownload;
extern const char* const kPreviewDriveLabel;

// Whether a preview address may go to the desktop's link opener: an absolute http or https
// address with a host and without user information.
bool isPreviewWebAddress(const std::string& address);

// The thumbnail widths tried in turn.
inline constexpr std::array<int, 3> kPreviewThumbnailWidths{4000, 2048, 1200};

// The drive's thumbnail host, scheme included: QUILLMARK_DRIVE_THUMBNAIL_HOST when set, else
// the drive's own.
std::string configuredThumbnailHost();

// The thumbnail address of the file at `width`: `host` + "/thumbnail?id=<drive id>&sz=w<width>",
// the id encoded as a URI component; none when the file has no drive id.
std::optional<std::string> archiveThumbnailUrl(const ArchiveMapFile& file, int width,
                                               const std::string& host);

// Loads a thumbnail's bytes, reporting (received, announced total). Fails when the address does
// not answer with a 2xx status or the body is larger than a thumbnail can be.
using ThumbnailFetch = std::function<framework::Future<std::vector<std::uint8_t>>(
    const std::string& url, DownloadProgressCallback progress)>;
inline constexpr std::size_t kMaxThumbnailBytes = 48u << 20;
ThumbnailFetch archiveThumbnailFetch(std::shared_ptr<HttpClient> http,
                                     std::size_t maxBytes = kMaxThumbnailBytes);
// Over the app's network client (fails while the app has none).
ThumbnailFetch appThumbnailFetch();

// Where the thumbnails come from. Empty fields take the app's host and network client.
struct PreviewThumbnails {
    std::string host;
    ThumbnailFetch fetch;
};

// The largest axis scale of a view transform.
double previewViewScale(const QTransform& view);

class MapPreviewPage : public QWidget {
    Q_OBJECT
  public:
    using FavoriteAction = std::function<framework::Future<void>()>;

    // Keys: "map-preview-page"; the top bar "map-preview-top-bar" with "map-preview-back",
    // "map-preview-title", "map-preview-favorite" (only with `favoriteAction`) and
    // "mouza-viewer-download"; the view "map-preview-image"; "map-loading-overlay"; the fallback
    // block "map-preview-fallback" with "map-preview-fallback-download" and "map-preview-drive";
    // the zoom bar "map-preview-zoom-bar" with "map-preview-zoom-out", "map-preview-zoom-percent"
    // and "map-preview-zoom-in".
    MapPreviewPage(ArchiveMapFile map, bool isFavorite, FavoriteAction favoriteAction,
                   std::function<void()> downloadAction, QWidget* parent = nullptr,
                   PreviewThumbnails thumbnails = {});
    ~MapPreviewPage() override;

    const ArchiveMapFile& map() const { return map_; }
    bool isFavorite() const { return favorite_; }
    bool hasFavoriteAction() const { return static_cast<bool>(favoriteAction_); }

    // Flips the flag at once and runs the favourite action; when the action fails while the
    // page is shown, the flag returns to what it was. Nothing without a favourite action.
    framework::Future<void> toggleFavorite();
    // Opens the map's preview address in the desktop's program for it, when the address is a web
    // address the link opener can open; otherwise nothing. Never fails.
    framework::Future<void> openInDrive();

    // Whether a thumbnail is still loading (the overlay shows).
    bool isLoadingPicture() const;
    // The index of the width being tried or shown, and whether every width failed.
    int attempt() const { return attempt_; }
    bool failed() const { return failed_; }
    // Whether the fallback block shows (every width failed, or no drive id).
    bool showsFallback() const;
    // The thumbnail shown (null while none loaded).
    QImage picture() const;
    // The scale the zoom bar shows, following the view.
    double scale() const { return scale_; }
    QTransform view() const;

    // Zooms about the page's centre to the scale times `factor`, held to 1..10.
    void zoomBy(double factor);
    // Zooms so that the scene point under `point` (page coordinates) stays there at scale `s`.
    void zoomAt(QPointF point, double s);
    void resetZoom();
    // A double click that began at `point`: back to 100 % above 120 %, else 300 % about it.
    void doubleTapAt(QPointF point);

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showFavorite();
    void startLoading();
    void loadAttempt();
    void attemptFailed(int generation);
    void viewChanged();
    void syncLayers();
    void layOut();

    ArchiveMapFile map_;
    bool favorite_;
    FavoriteAction favoriteAction_;
    std::function<void()> downloadAction_;
    PreviewThumbnails thumbnails_;

    int attempt_ = 0;
    bool failed_ = false;
    bool noThumbnail_ = false;
    bool loading_ = false;
    int generation_ = 0;
    double scale_ = 1.0;
    bool started_ = false;

    QWidget* topBar_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* favoriteButton_ = nullptr;
    PreviewZoomView* zoomView_ = nullptr;
    MapLoadingOverlay* overlay_ = nullptr;
    QWidget* fallback_ = nullptr;
    QWidget* zoomBar_ = nullptr;
    QPushButton* percent_ = nullptr;
};

}  // namespace quillmark
