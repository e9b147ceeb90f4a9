/*
 * Shows one archive map's thumbnail full screen with zoom, favourite, download and Drive buttons.
 * The first show starts a load that goes through a list of widths, one after another, until a
 * picture decodes; when none does, a fallback panel takes its place. Input on the zoom view and
 * the buttons ends in one view transform, whose changes update the percentage. Work that finishes
 * later checks that the page still lives, and load callbacks also check that their attempt is the
 * current one. The layers are placed by hand in layOut().
 */
#include "maps/archive/map_preview_page.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "maps/archive/archive_catalogue_readings.h"
#include "maps/archive/archive_map_download.h"
#include "maps/archive/map_loading_overlay.h"
#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "shell/app_services.h"
#include "shell/images/image_decoding.h"
#include "shell/settings/link_launcher.h"

namespace quillmark {

const char* const kPreviewCloseTip = "বন্ধ করুন";
const char* const kPreviewDownloadLabel = "ডাউনলোড করুন";
const char* const kPreviewAddFavoriteLabel = "প্রিয়তে যোগ করুন";
const char* const kPreviewRemoveFavoriteLabel = "প্রিয় থেকে সরান";
const char* const kPreviewZoomOutTip = "ছোট করুন";
const char* const kPreviewZoomInTip = "বড় করুন";
const char* const kPreviewFallbackTitle = "ম্যাপটির প্রিভিউ দেখানো যাচ্ছে না";
const char* const kPreviewFallbackLine = "ফাইলটি ডাউনলোড করে দেখুন, অথবা গুগল ড্রাইভে খুলুন।";
const char* const kPreviewFallbackDownload = "ডাউনলোড";
const char* const kPreviewDriveLabel = "গুগল ড্রাইভে খুলুন";

namespace {

// Scale 1 is the picture fitted whole, so zooming out stops there. Buttons, keys and the wheel all
// clamp to this range.
constexpr double kPreviewMinScale = 1.0;
constexpr double kPreviewMaxScale = 10.0;
// Zooming out uses the inverse, so a step in and a step out cancel unless a limit cut one short:
// from 8, a step in stops at 10 instead of 11.2, and a step out then gives about 7.14.
constexpr double kPreviewZoomStep = 1.4;
const QColor kPreviewPink(0xFF, 0x40, 0x81);

QString previewText(const char* text) {
    return QString::fromUtf8(text);
}

enum class PreviewGlyph {
    close,
    download,
    heartFilled,
    heartOutline,
    zoomIn,
    zoomOut,
    noImage,
    openNew
};

QPainterPath previewHeartPath(const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    const double x = box.left();
    const double y = box.top();
    QPainterPath path;
    path.moveTo(x + w / 2, y + h * 0.92);
    // Runs from the lower tip up the left side to the notch; the next curve mirrors it back down
    // the right. The control points at -0.1 and 0.1 of the width match 1.1 and 0.9 there, so a
    // change to one curve needs its mirror in the other.
    path.cubicTo(x - w * 0.1, y + h * 0.5, x + w * 0.1, y - h * 0.05, x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.9, y - h * 0.05, x + w * 1.1, y + h * 0.5, x + w / 2, y + h * 0.92);
    return path;
}

// The page's symbols, drawn in a 24-unit box.
QIcon previewGlyphIcon(PreviewGlyph glyph, const QColor& colour, int side = 24) {
    // Twice the pixels with a device ratio of 2 keeps the symbol sharp on dense screens: a side of
    // 24 gives 48 × 48 pixels that are laid out as 24 × 24.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Lets the shapes below keep their 24-unit coordinates at other sizes. The pen grows along: at
    // a side of 48, its width of 2.2 is drawn as 4.4.
    p.scale(side / 24.0, side / 24.0);
    QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case PreviewGlyph::close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case PreviewGlyph::download:
            p.drawLine(QPointF(12, 4), QPointF(12, 15));
            p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
            p.drawLine(QPointF(5, 20), QPointF(19, 20));
            break;
        case PreviewGlyph::heartFilled:
            // Without a stroke the filled heart keeps to its path; a pen would add half its width
            // all round.
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPath(previewHeartPath(QRectF(3, 4, 18, 17)));
            break;
        case PreviewGlyph::heartOutline:
            p.drawPath(previewHeartPath(QRectF(3, 4, 18, 17)));
            break;
        case PreviewGlyph::zoomIn:
        case PreviewGlyph::zoomOut:
            p.drawEllipse(QPointF(10, 10), 6, 6);
            p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            // The two magnifiers share their drawing; this upright stroke turns the minus into a
            // plus.
            if (glyph == PreviewGlyph::zoomIn) p.drawLine(QPointF(10, 7), QPointF(10, 13));
            break;
        case PreviewGlyph::noImage:
            p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
            p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(10, 11), QPointF(14, 15)}));
            p.drawLine(QPointF(2, 2), QPointF(22, 22));
            break;
        case PreviewGlyph::openNew:
            p.drawPolyline(QPolygonF(
                {QPointF(11, 5), QPointF(5, 5), QPointF(5, 19), QPointF(19, 19), QPointF(19, 13)}));
            p.drawLine(QPointF(12, 12), QPointF(19, 5));
            p.drawPolyline(QPolygonF({QPointF(14, 5), QPointF(19, 5), QPointF(19, 10)}));
            break;
    }
    return QIcon(pixmap);
}

QToolButton* previewGlyphButton(PreviewGlyph glyph, const char* tip, const QString& key,
                                QWidget* parent, QColor colour = Qt::white) {
    auto* button = new QToolButton(parent);
    framework::setKey(button, key);
    button->setIcon(previewGlyphIcon(glyph, colour));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setToolTip(previewText(tip));
    button->setAccessibleName(previewText(tip));
    button->setCursor(Qt::PointingHandCursor);
    // Clicking a button must not take the keyboard focus from the page, which handles the zoom
    // keys itself.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QToolButton{border:none;border-radius:20px;background:transparent;}"
                       "QToolButton:hover{background:rgba(255,255,255,40);}"));
    return button;
}

void setPreviewFont(QWidget* widget, int size, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    widget->setFont(font);
}

void setPreviewTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Labels draw their text with WindowText and buttons with ButtonText, so setting both serves
    // either kind of widget.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// The text cut with an ellipsis so that it takes at most two lines of `width`.
QString elidePreviewTitle(const QString& text, const QFontMetrics& metrics, int width) {
    // No text can be fitted into a width of 0 or less, so it goes back uncut.
    if (width <= 0) return text;
    // One pixel of slack above the exact height of two lines.
    const int twoLines = metrics.lineSpacing() * 2 + 1;
    auto fits = [&](const QString& candidate) {
        return metrics
                   .boundingRect(QRect(0, 0, width, 100000),
                                 Qt::TextWordWrap | Qt::TextWrapAnywhere, candidate)
                   .height() <= twoLines;
    };
    if (fits(text)) return text;
    // Binary search for the longest beginning that fits together with its ellipsis. The answer
    // stays between low and high throughout; if not even one character fits, low ends at 0 and the
    // ellipsis stands alone.
    int low = 0;
    int high = static_cast<int>(text.size());
    while (low < high) {
        // Rounded up on purpose: with low 4 and high 5 this tries 5. Rounding down would try 4,
        // set low to 4 again and loop without end.
        const int mid = (low + high + 1) / 2;
        if (fits(text.left(mid) + QChar(0x2026))) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return text.left(low) + QChar(0x2026);
}

}  // namespace

// The zoomable view: the thumbnail fitted whole and centred, drawn through the view transform.
// Dragging pans, the wheel zooms about the pointer, a double click hands its point to the page.
class PreviewZoomView : public QWidget {
  public:
    PreviewZoomView(MapPreviewPage* page, std::function<void()> changed)
        : QWidget(page), page_(page), changed_(std::move(changed)) {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::OpenHandCursor);
    }

    // Leaves the view transform alone, so a zoom made while the picture was loading still applies
    // when it appears.
    void setImage(QImage image) {
        image_ = std::move(image);
        update();
    }
    const QImage& image() const { return image_; }
    const QTransform& view() const { return view_; }
    // Takes the transform as given, without holding it to the edges; the drag and wheel handlers
    // do that with held(). The callback comes last, when view() already answers the new transform.
    void setView(const QTransform& view) {
        view_ = view;
        update();
        if (changed_) changed_();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(view_);
        // The fitted box is worked out in unzoomed widget coordinates, and the painter's transform
        // then zooms and moves it. A 1000 × 500 picture in an 800 × 600 view becomes 800 × 400,
        // placed at (0, 100).
        const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF box((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                         fitted.width(), fitted.height());
        painter.drawImage(box, image_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        dragFrom_ = event->position();
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) return;
        const QPointF delta = event->position() - dragFrom_;
        // Moved along with every step, so the next delta counts from here and not from the press.
        // After pushing against an edge, dragging back therefore moves the picture at once.
        dragFrom_ = event->position();
        // Multiplied on the right, the shift applies after the scale, in screen pixels: dragging
        // by 10 pixels moves the picture by 10 at whatever zoom.
        QTransform moved = view_ * QTransform::fromTranslate(delta.x(), delta.y());
        setView(held(moved));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || image_.isNull()) return;
        // The page expects points in its own coordinates, so the position is mapped from this
        // widget first.
        page_->doubleTapAt(mapTo(page_, event->position().toPoint()));
    }
    void wheelEvent(QWheelEvent* event) override {
        // One notch of a common wheel is 120 and zooms by 1.1. Finer devices send parts of it: 60
        // is half a step, a factor of about 1.049.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0) return;
        const double target = std::clamp(previewViewScale(view_) * std::pow(1.1, steps),
                                         kPreviewMinScale, kPreviewMaxScale);
        page_->zoomAt(mapTo(page_, event->position().toPoint()), target);
        // Zooming out about a point near the border can pull an edge of the scene into the
        // viewport; this moves it back. At scale 1 the offset ends at exactly 0.
        setView(held(view_));
        event->accept();
    }

  private:
    // The view moved back so that the scaled scene still covers the viewport.
    QTransform held(QTransform view) const {
        const double s = previewViewScale(view);
        // The offset that puts the scene's right edge on the viewport's right edge. For a width of
        // 800 at scale 2 it is -800, so dx may lie between -800 and 0.
        const double minX = width() - width() * s;
        const double minY = height() - height() * s;
        // The inner minimum keeps the lower bound from passing 0 when rounding leaves the scale
        // slightly under 1; std::clamp requires its bounds in order.
        const double dx = std::clamp(view.dx(), std::min(minX, 0.0), 0.0);
        const double dy = std::clamp(view.dy(), std::min(minY, 0.0), 0.0);
        return QTransform(view.m11(), view.m12(), view.m21(), view.m22(), dx, dy);
    }

    // The page is also this widget's parent, so the plain pointer needs no ownership of its own.
    MapPreviewPage* page_;
    std::function<void()> changed_;
    QImage image_;
    QTransform view_;
    QPointF dragFrom_;
    bool dragging_ = false;
};

namespace {

// The top bar's ground: a gradient from black at 80 % to transparent.
class PreviewTopBar : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 204));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(rect(), shade);
    }
};

}  // namespace

bool isPreviewWebAddress(const std::string& address) {
    if (address.empty()) return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // A relative address has no scheme or host to judge, so it is refused before those are read.
    if (!url.isValid() || url.isRelative()) return false;
    // QUrl gives the scheme in lower case, so an address typed in capitals passes the comparison
    // below as well.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return false;
    // A host is required, and a user part before it is refused, as it can make an address look as
    // if it led to another host. The search for @ backs up the userInfo() test.
    return !url.host().isEmpty() && url.userInfo().isEmpty() &&
           !url.authority().contains(QLatin1Char('@'));
}

std::string configuredThumbnailHost() {
    if (const char* host = std::getenv("QUILLMARK_DRIVE_THUMBNAIL_HOST")) {
        // A variable that is set but empty counts as not set.
        if (*host) return host;
    }
    return "https://drive.google.com";
}

std::optional<std::string> archiveThumbnailUrl(const ArchiveMapFile& file, int width,
                                               const std::string& host) {
    const std::string id = cloudFileIdFromLink(file.previewUrl);
    // No file id means no thumbnail address at any width; the page relies on this to choose its
    // fallback before loading.
    if (id.empty()) return std::nullopt;
    // Copied so that trailing slashes can be cut off; the path added below brings its own, and the
    // result would otherwise hold two.
    std::string base = host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // A URI component keeps the marks ! ' ( ) * as well as the unreserved ones.
    const QByteArray encoded =
        QUrl::toPercentEncoding(QString::fromStdString(id), QByteArrayLiteral("!'()*"));
    return base + "/thumbnail?id=" + encoded.toStdString() + "&sz=w" + std::to_string(width);
}

ThumbnailFetch archiveThumbnailFetch(std::shared_ptr<HttpClient> http, std::size_t maxBytes) {
    // The fetch keeps its share of the client, so it stays usable after the caller has let go of
    // the pointer.
    return [http, maxBytes](
               const std::string& url,
               DownloadProgressCallback progress) -> framework::Future<std::vector<std::uint8_t>> {
        HttpRequest request;
        request.url = url;
        request.timeout = std::chrono::seconds(60);
        request.limitHeadersOnly = true;
        request.onProgress = std::move(progress);
        // The limit is given to the client, and the size of the body that arrived is compared with
        // it once more below.
        request.maxBodyBytes = static_cast<std::int64_t>(maxBytes);
        framework::Future<HttpResponse> sent =
            http ? http->send(std::move(request))
                 : UnavailableHttpClient().send(std::move(request));
        return sent.then([maxBytes](const HttpResponse& response) {
            // Anything outside 200 to 299 becomes an error, so an error page's body is not handed
            // on as picture bytes.
            if (!response.arrived() || response.status < 200 || response.status > 299) {
                throw std::runtime_error("thumbnail not loaded");
            }
            if (response.body.size() > maxBytes) {
                throw std::runtime_error("thumbnail too large");
            }
            return std::vector<std::uint8_t>(response.body.begin(), response.body.end());
        });
    };
}

ThumbnailFetch appThumbnailFetch() {
    return [](const std::string& url, DownloadProgressCallback progress) {
        // Made once the app has its network client; until then every thumbnail fails to load.
        static std::shared_ptr<HttpClient> http;
        if (!http && appServiceSeams().http)
            http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        // The client may still be null here; archiveThumbnailFetch() copes with that, and the next
        // call looks for one again.
        return archiveThumbnailFetch(http)(url, std::move(progress));
    };
}

double previewViewScale(const QTransform& view) {
    // Takes the length of each transformed unit axis and answers the longer, ignoring the offset.
    // The page scales both axes alike, so either would do: m11 = m22 = 3 gives 3.
    return std::max(std::hypot(view.m11(), view.m12()), std::hypot(view.m21(), view.m22()));
}

MapPreviewPage::MapPreviewPage(ArchiveMapFile map, bool isFavorite, FavoriteAction favoriteAction,
                               std::function<void()> downloadAction, QWidget* parent,
                               PreviewThumbnails thumbnails)
    : QWidget(parent),
      map_(std::move(map)),
      favorite_(isFavorite),
      favoriteAction_(std::move(favoriteAction)),
      downloadAction_(std::move(downloadAction)),
      thumbnails_(std::move(thumbnails)) {
    framework::setKey(this, QStringLiteral("map-preview-page"));
    setFocusPolicy(Qt::StrongFocus);
    // An empty host or fetch is filled in before anything loads, so the rest of the page can use
    // both without checking.
    if (thumbnails_.host.empty()) thumbnails_.host = configuredThumbnailHost();
    if (!thumbnails_.fetch) thumbnails_.fetch = appThumbnailFetch();
    // Asking for the first width is enough: whether there is an address depends on the file id,
    // not on the width.
    noThumbnail_ = !archiveThumbnailUrl(map_, kPreviewThumbnailWidths[0], thumbnails_.host);

    // Shared by the top bar's button and the fallback's; an empty action makes both do nothing.
    auto runDownload = [this] {
        if (downloadAction_) downloadAction_();
    };

    // Layer 1: the image area.
    zoomView_ = new PreviewZoomView(this, [this] { viewChanged(); });
    framework::setKey(zoomView_, QStringLiteral("map-preview-image"));
    overlay_ = new MapLoadingOverlay(std::nullopt, this);
    framework::setKey(overlay_, QStringLiteral("map-loading-overlay"));
    // The overlay lies over the picture area; letting the pointer through keeps dragging and the
    // wheel working while the picture loads.
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setPreviewTextColour(overlay_, Qt::white);
    overlay_->hide();

    fallback_ = new QWidget(this);
    framework::setKey(fallback_, QStringLiteral("map-preview-fallback"));
    {
        auto* column = new QVBoxLayout(fallback_);
        column->setContentsMargins(32, 32, 32, 32);
        column->setSpacing(12);
        column->addStretch(1);
        auto* icon = new QLabel(fallback_);
        icon->setPixmap(
            previewGlyphIcon(PreviewGlyph::noImage, QColor(255, 255, 255, 97), 48).pixmap(48, 48));
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        auto* heading = new QLabel(previewText(kPreviewFallbackTitle), fallback_);
        framework::setKey(heading, QStringLiteral("map-preview-fallback-title"));
        heading->setTextFormat(Qt::PlainText);
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        setPreviewFont(heading, 16, true);
        setPreviewTextColour(heading, Qt::white);
        column->addWidget(heading);
        auto* line = new QLabel(previewText(kPreviewFallbackLine), fallback_);
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        setPreviewTextColour(line, QColor(255, 255, 255, 153));
        column->addWidget(line);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(10);
        buttons->addStretch(1);
        auto* download = new QPushButton(previewGlyphIcon(PreviewGlyph::download, Qt::black),
                                         previewText(kPreviewFallbackDownload), fallback_);
        framework::setKey(download, QStringLiteral("map-preview-fallback-download"));
        download->setCursor(Qt::PointingHandCursor);
        download->setMinimumHeight(40);
        download->setStyleSheet(
            QStringLiteral("QPushButton{background:white;color:black;border:none;border-radius:8px;"
                           "padding:0 16px;}"));
        connect(download, &QPushButton::clicked, this, runDownload);
        auto* drive = new QPushButton(previewGlyphIcon(PreviewGlyph::openNew, Qt::white),
                                      previewText(kPreviewDriveLabel), fallback_);
        framework::setKey(drive, QStringLiteral("map-preview-drive"));
        drive->setCursor(Qt::PointingHandCursor);
        drive->setMinimumHeight(40);
        drive->setStyleSheet(
            QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid "
                           "rgba(255,255,255,61);border-radius:8px;padding:0 16px;}"));
        connect(drive, &QPushButton::clicked, this, [this] { openInDrive(); });
        buttons->addWidget(download);
        buttons->addWidget(drive);
        buttons->addStretch(1);
        column->addLayout(buttons);
        column->addStretch(1);
    }

    // Layer 2: the top bar.
    topBar_ = new PreviewTopBar(this);
    framework::setKey(topBar_, QStringLiteral("map-preview-top-bar"));
    {
        auto* row = new QHBoxLayout(topBar_);
        row->setContentsMargins(8, 8, 8, 24);
        row->setSpacing(8);
        auto* close = previewGlyphButton(PreviewGlyph::close, kPreviewCloseTip,
                                         QStringLiteral("map-preview-back"), topBar_);
        connect(close, &QToolButton::clicked, this, [this] {
            if (framework::Navigator* nav = framework::Navigator::maybeOf(this)) nav->maybePop();
        });
        row->addWidget(close, 0, Qt::AlignTop);
        title_ = new QLabel(topBar_);
        framework::setKey(title_, QStringLiteral("map-preview-title"));
        title_->setTextFormat(Qt::PlainText);
        title_->setWordWrap(true);
        // The label's own wish for width is ignored, so a long name cannot widen the bar; layOut()
        // shortens the text to the room there is.
        title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setPreviewFont(title_, 16, true);
        setPreviewTextColour(title_, Qt::white);
        // Carries the whole name, since the label may show a shortened one.
        title_->setToolTip(QString::fromStdString(map_.name));
        row->addWidget(title_, 1, Qt::AlignVCenter);
        // Without an action there is no heart and favoriteButton_ stays null; showFavorite() tests
        // for that, and layOut() counts one button fewer.
        if (favoriteAction_) {
            favoriteButton_ =
                previewGlyphButton(PreviewGlyph::heartOutline, kPreviewAddFavoriteLabel,
                                   QStringLiteral("map-preview-favorite"), topBar_);
            connect(favoriteButton_, &QToolButton::clicked, this, [this] { toggleFavorite(); });
            row->addWidget(favoriteButton_, 0, Qt::AlignTop);
        }
        auto* download = previewGlyphButton(PreviewGlyph::download, kPreviewDownloadLabel,
                                            QStringLiteral("mouza-viewer-download"), topBar_);
        connect(download, &QToolButton::clicked, this, runDownload);
        row->addWidget(download, 0, Qt::AlignTop);
    }

    // Layer 3: the zoom bar.
    zoomBar_ = new QWidget(this);
    framework::setKey(zoomBar_, QStringLiteral("map-preview-zoom-bar"));
    zoomBar_->setAttribute(Qt::WA_StyledBackground);
    zoomBar_->setStyleSheet(
        QStringLiteral("#map-preview-zoom-bar{background:rgba(0,0,0,166);border:1px solid "
                       "rgba(255,255,255,61);border-radius:22px;}"));
    {
        auto* row = new QHBoxLayout(zoomBar_);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(2);
        auto* out = previewGlyphButton(PreviewGlyph::zoomOut, kPreviewZoomOutTip,
                                       QStringLiteral("map-preview-zoom-out"), zoomBar_);
        connect(out, &QToolButton::clicked, this, [this] { zoomBy(1.0 / kPreviewZoomStep); });
        percent_ = new QPushButton(zoomBar_);
        framework::setKey(percent_, QStringLiteral("map-preview-zoom-percent"));
        percent_->setFlat(true);
        percent_->setFocusPolicy(Qt::NoFocus);
        percent_->setCursor(Qt::PointingHandCursor);
        // As tall as the zoom buttons beside it: it is pressed to reset the zoom.
        percent_->setMinimumSize(64, 40);
        percent_->setStyleSheet(QStringLiteral(
            "QPushButton{color:white;font-weight:bold;border:none;background:transparent;}"));
        connect(percent_, &QPushButton::clicked, this, [this] { resetZoom(); });
        auto* in = previewGlyphButton(PreviewGlyph::zoomIn, kPreviewZoomInTip,
                                      QStringLiteral("map-preview-zoom-in"), zoomBar_);
        connect(in, &QToolButton::clicked, this, [this] { zoomBy(kPreviewZoomStep); });
        row->addWidget(out);
        row->addWidget(percent_);
        row->addWidget(in);
    }
    // Written here once because viewChanged() touches the text just when the scale differs from
    // scale_, which is not so at the start.
    percent_->setText(QString::fromStdString(formatBengaliPercent(scale_)));

    showFavorite();
    // Has to come last: it shows, places and stacks the layers, which must all exist by then.
    syncLayers();
}

MapPreviewPage::~MapPreviewPage() = default;

void MapPreviewPage::showFavorite() {
    if (!favoriteButton_) return;
    const char* tip = favorite_ ? kPreviewRemoveFavoriteLabel : kPreviewAddFavoriteLabel;
    favoriteButton_->setIcon(favorite_ ? previewGlyphIcon(PreviewGlyph::heartFilled, kPreviewPink)
                                       : previewGlyphIcon(PreviewGlyph::heartOutline, Qt::white));
    favoriteButton_->setToolTip(previewText(tip));
    favoriteButton_->setAccessibleName(previewText(tip));
}

// Shows the new heart at once and runs the action afterwards. If the action fails, the old state
// comes back and the failure ends here: the returned future still completes.
framework::Future<void> MapPreviewPage::toggleFavorite() {
    if (!favoriteAction_) return framework::readyFuture();
    const bool before = favorite_;
    favorite_ = !before;
    showFavorite();
    // Turns an exception thrown directly by the action into a failed future, so that both kinds of
    // failure reach the same handler below.
    const framework::Future<void> run = [this]() {
        try {
            return favoriteAction_();
        } catch (...) {
            return framework::Future<void>::failed(std::current_exception());
        }
    }();
    // The action may end after the page has closed, in which case there is no heart left to set
    // back.
    QPointer<MapPreviewPage> page(this);
    // Back to the flag as it was before this toggle (not a second flip: the owner may have set
    // the flag meanwhile).
    return run.catchError([page, before](std::exception_ptr) {
        if (page) {
            page->favorite_ = before;
            page->showFavorite();
        }
    });
}

framework::Future<void> MapPreviewPage::openInDrive() {
    // The address comes with the map's data, so it must pass the web address test before it is
    // handed to the system; otherwise the button does nothing.
    if (!map_.previewUrl || !isPreviewWebAddress(*map_.previewUrl)) {
        return framework::readyFuture();
    }
    // Copied, because the steps below can run after the page and its map are gone.
    const std::string address = *map_.previewUrl;
    return canLaunchLink(address)
        .then([address](bool can) -> framework::Future<void> {
            if (!can) return framework::readyFuture();
            return launchLink(address).then([](bool) {});
        })
        .catchError([](std::exception_ptr) {});
}

bool MapPreviewPage::isLoadingPicture() const {
    return loading_;
}

bool MapPreviewPage::showsFallback() const {
    // Two separate reasons: failed_ is set after the last width has failed, noThumbnail_ is known
    // from construction.
    return failed_ || noThumbnail_;
}

QImage MapPreviewPage::picture() const {
    return zoomView_->image();
}

QTransform MapPreviewPage::view() const {
    return zoomView_->view();
}

void MapPreviewPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus so that the zoom keys work without a click first.
    setFocus(Qt::OtherFocusReason);
    startLoading();
}

void MapPreviewPage::startLoading() {
    // The page can be shown more than once; the flag lets just the first show start a load.
    if (started_) return;
    started_ = true;
    loadAttempt();
}

void MapPreviewPage::loadAttempt() {
    const std::optional<std::string> url = archiveThumbnailUrl(
        map_, kPreviewThumbnailWidths[static_cast<std::size_t>(attempt_)], thumbnails_.host);
    // The end of the road: without an address, or after the last failure, the indicator goes and
    // syncLayers() brings up the fallback.
    if (!url || failed_) {
        loading_ = false;
        syncLayers();
        return;
    }
    // Each attempt takes a new number, which its callbacks carry. One that returns with an older
    // number belongs to a finished attempt and is ignored.
    const int generation = ++generation_;
    loading_ = true;
    overlay_->setFraction(std::nullopt);
    syncLayers();
    QPointer<MapPreviewPage> page(this);
    DownloadProgressCallback progress = [page, generation](std::int64_t received,
                                                           std::optional<std::int64_t> total) {
        // The test of loading_ also drops progress that is reported after this attempt's picture
        // has arrived.
        if (!page || page->generation_ != generation || !page->loading_) return;
        std::optional<long long> expected;
        if (total) expected = *total;
        page->overlay_->setFraction(mapLoadingFraction(received, expected));
    };
    using Bytes = std::vector<std::uint8_t>;
    // A fetch that throws directly is treated like one that fails later, so the next width still
    // gets its turn.
    const framework::Future<Bytes> bytes = [&]() {
        try {
            return thumbnails_.fetch(*url, std::move(progress));
        } catch (...) {
            return framework::Future<Bytes>::failed(std::current_exception());
        }
    }();
    bytes.onComplete([page, generation](const framework::Future<Bytes>& loaded) {
        if (!page || page->generation_ != generation) return;
        QImage image;
        // After an error the image stays null, so a failed download and bytes that do not decode
        // take the same way to the next width.
        if (!loaded.hasError()) image = decodeImageBytes(loaded.value());
        if (image.isNull()) {
            page->attemptFailed(generation);
            return;
        }
        // Cleared before syncLayers(), which reads it to decide whether the indicator stays.
        page->loading_ = false;
        page->zoomView_->setImage(std::move(image));
        page->syncLayers();
    });
}

void MapPreviewPage::attemptFailed(int generation) {
    // The indicator stays, without a value, until the next width starts after this frame (a
    // page closed meanwhile is gone, and with it the timer).
    overlay_->setFraction(std::nullopt);
    QPointer<MapPreviewPage> page(this);
    QTimer::singleShot(0, this, [page, generation] {
        // Checked again when the timer fires, as another attempt may have begun in between.
        if (!page || page->generation_ != generation) return;
        // attempt_ is an index into the widths and must stay below their count. If there were
        // three, failures at 0 and 1 would move on, and the one at 2 would set failed_.
        if (page->attempt_ < static_cast<int>(kPreviewThumbnailWidths.size()) - 1) {
            ++page->attempt_;
        } else {
            page->failed_ = true;
        }
        // Called after the last failure too: its early branch then ends the loading state and
        // shows the fallback.
        page->loadAttempt();
    });
}

void MapPreviewPage::syncLayers() {
    const bool fallback = showsFallback();
    zoomView_->setVisible(!fallback);
    overlay_->setVisible(!fallback && loading_);
    fallback_->setVisible(fallback);
    zoomBar_->setVisible(!failed_);
    layOut();
    // The bars must lie above the picture to get their clicks. Where they overlap in a low window,
    // the top bar wins, as it is raised last.
    zoomBar_->raise();
    topBar_->raise();
}

void MapPreviewPage::viewChanged() {
    const double s = previewViewScale(zoomView_->view());
    // Panning leaves the scale as it is, so the text is not rebuilt for it. scale_ may trail the
    // true scale by up to 0.01: a change from 2.0 to 2.005 is not shown.
    if (std::abs(s - scale_) > 0.01) {
        scale_ = s;
        percent_->setText(QString::fromStdString(formatBengaliPercent(scale_)));
    }
}

void MapPreviewPage::zoomBy(double factor) {
    // Held before the zoom: from 8, a factor of 1.4 asks for 11.2 and gets 10.
    const double target = std::clamp(scale_ * factor, kPreviewMinScale, kPreviewMaxScale);
    zoomAt(QPointF(width() / 2.0, height() / 2.0), target);
}

void MapPreviewPage::zoomAt(QPointF point, double s) {
    const QTransform current = zoomView_->view();
    // Leaves the view untouched when the scale would not change, for example at a limit.
    if (std::abs(s - previewViewScale(current)) < 0.001) return;
    const QPointF p = point - QPointF(zoomView_->pos());
    // The scene point that lies under p now. The inverse exists because the scale is kept at 1 or
    // above.
    const QPointF q = current.inverted().map(p);
    QTransform next;
    // Qt applies these calls last to first: q goes to the origin, is scaled, then lands on p, so
    // the point under the pointer stays put. From the plain view with p = (100, 100) and s = 3,
    // the offset is 100 - 300 = -200, and 100 × 3 - 200 is 100 again.
    next.translate(p.x(), p.y());
    next.scale(s, s);
    next.translate(-q.x(), -q.y());
    zoomView_->setView(next);
}

void MapPreviewPage::resetZoom() {
    zoomView_->setView(QTransform());
}

void MapPreviewPage::doubleTapAt(QPointF point) {
    // The margin above 1 lets a slightly zoomed view count as fitted: after one wheel notch (1.1)
    // a double click still zooms in to 3, after two (1.21) it resets.
    if (scale_ > 1.2) {
        resetZoom();
    } else {
        zoomAt(point, 3.0);
    }
}

void MapPreviewPage::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (held != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            zoomBy(kPreviewZoomStep);
            return;
        case Qt::Key_Minus:
            zoomBy(1.0 / kPreviewZoomStep);
            return;
        case Qt::Key_0:
            resetZoom();
            return;
        default:
            // Keys the page does not use go on to the base class, so that widgets above can still
            // react to them.
            QWidget::keyPressEvent(event);
    }
}

void MapPreviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manager places the layers, so each change of size has to do it here.
    layOut();
}

void MapPreviewPage::layOut() {
    const QRect whole = rect();
    zoomView_->setGeometry(whole);
    fallback_->setGeometry(whole);
    // At least 160 × 90, so that the text has room when it changes from a short percentage to the
    // longer loading line.
    const QSize ring = overlay_->sizeHint().expandedTo(QSize(160, 90));
    overlay_->setGeometry(
        QRect(QPoint((width() - ring.width()) / 2, (height() - ring.height()) / 2), ring));
    // The bar is as tall as two lines of the name (or a button) with its margins: the name's own
    // size hint wraps at whatever width it was last given and may ask for far more, and a bar
    // that tall would take the pointer from the picture under it.
    const int nameHeight = title_ ? QFontMetrics(title_->font()).lineSpacing() * 2 : 0;
    // 8 and 24 repeat the row's upper and lower margins from the constructor and must change with
    // them. With a line spacing of 19, two lines take 38, the 40 of a button wins, and the bar is
    // 72 tall.
    const int barHeight = 8 + std::max(40, nameHeight) + 24;
    topBar_->setGeometry(0, 0, width(), barHeight);
    if (title_) {
        // The free width between the close button and the buttons on the right.
        const int buttons = favoriteButton_ ? 3 : 2;
        // 16 is the row's side margins, 48 a button of 40 with its spacing of 8. A page 400 wide
        // leaves 400 - 16 - 144 = 240 with the heart and 288 without it; 40 is the least.
        const int free = std::max(40, width() - 16 - buttons * 48);
        // Cut from the full name each time and not from the label's text, so a wider window brings
        // back what a narrow one cut off.
        title_->setText(elidePreviewTitle(QString::fromStdString(map_.name),
                                          QFontMetrics(title_->font()), free));
    }
    const QSize pill = zoomBar_->sizeHint();
    zoomBar_->setGeometry((width() - pill.width()) / 2, height() - 20 - pill.height(), pill.width(),
                          pill.height());
}

void MapPreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The ground for the other layers: it shows beside a picture of another shape and behind the
    // fallback's white text.
    painter.fillRect(rect(), Qt::black);
}

}  // namespace quillmark
