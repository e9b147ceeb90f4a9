#include "maps/archive/map_preview_page.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "maps/archive/map_loading_overlay.h"
#include "shell/images/image_decoding.h"
#include "shell/settings/link_launcher.h"

namespace quillmark {

const char* const kPreviewDownloadLabel = "ডাউনলোড করুন";
const char* const kPreviewAddFavoriteLabel = "প্রিয়তে যোগ করুন";
const char* const kPreviewRemoveFavoriteLabel = "প্রিয় থেকে সরান";
const char* const kPreviewDriveLabel = "গুগল ড্রাইভে খুলুন";

namespace {

const QColor kPreviewBackground(0x0F, 0x1B, 0x2D);

QPushButton* previewButton(const char* label, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(label), parent);
    framework::setKey(button, key);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

bool isPreviewWebAddress(const std::string& address) {
    if (address.empty()) return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return false;
    return !url.host().isEmpty() && url.userInfo().isEmpty() &&
           !url.authority().contains(QLatin1Char('@'));
}

MapPreviewPage::MapPreviewPage(ArchiveMapFile map, bool isFavorite, FavoriteAction favoriteAction,
                               std::function<void()> downloadAction, QWidget* parent)
    : QWidget(parent),
      map_(std::move(map)),
      favorite_(isFavorite),
      favoriteAction_(std::move(favoriteAction)),
      downloadAction_(std::move(downloadAction)) {
    framework::setKey(this, QStringLiteral("map-preview-page"));
    setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto* top = new QHBoxLayout();
    auto* back = new QPushButton(QStringLiteral("←"), this);
    framework::setKey(back, QStringLiteral("map-preview-back"));
    back->setFixedSize(40, 40);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QPushButton::clicked, this, [this] {
        if (framework::Navigator* nav = framework::Navigator::maybeOf(this)) nav->maybePop();
    });
    auto* title = new QLabel(QString::fromStdString(map_.name), this);
    framework::setKey(title, QStringLiteral("map-preview-title"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePalette);
    top->addWidget(back);
    top->addWidget(title, 1);
    column->addLayout(top);

    // The picture area: the picture once loaded, the overlay above it while it loads.
    auto* area = new QWidget(this);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    picture_ = new QLabel(area);
    framework::setKey(picture_, QStringLiteral("map-preview-image"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setTextFormat(Qt::PlainText);
    picture_->setMinimumSize(120, 120);
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    overlay_ = new MapLoadingOverlay(std::nullopt, area);
    framework::setKey(overlay_, QStringLiteral("map-loading-overlay"));
    stack->addWidget(picture_, 0, 0);
    stack->addWidget(overlay_, 0, 0);
    column->addWidget(area, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* download =
        previewButton(kPreviewDownloadLabel, QStringLiteral("map-preview-download"), this);
    connect(download, &QPushButton::clicked, this, [this] {
        if (downloadAction_) downloadAction_();
    });
    buttons->addWidget(download);
    if (favoriteAction_) {
        favoriteButton_ =
            previewButton(kPreviewAddFavoriteLabel, QStringLiteral("map-preview-favorite"), this);
        connect(favoriteButton_, &QPushButton::clicked, this, [this] { toggleFavorite(); });
        buttons->addWidget(favoriteButton_);
    }
    auto* drive = previewButton(kPreviewDriveLabel, QStringLiteral("map-preview-drive"), this);
    connect(drive, &QPushButton::clicked, this, [this] { openInDrive(); });
    buttons->addWidget(drive);
    column->addLayout(buttons);

    showFavorite();
}

MapPreviewPage::~MapPreviewPage() = default;

void MapPreviewPage::setFavorite(bool favorite) {
    if (favorite == favorite_) return;
    favorite_ = favorite;
    showFavorite();
}

void MapPreviewPage::showFavorite() {
    if (!favoriteButton_) return;
    favoriteButton_->setText(
        QString::fromUtf8(favorite_ ? kPreviewRemoveFavoriteLabel : kPreviewAddFavoriteLabel));
}

framework::Future<void> MapPreviewPage::toggleFavorite() {
    if (!favoriteAction_) return framework::readyFuture();
    const bool before = favorite_;
    favorite_ = !before;
    showFavorite();
    const framework::Future<void> run = [this]() {
        try {
            return favoriteAction_();
        } catch (...) {
            return framework::Future<void>::failed(std::current_exception());
        }
    }();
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
    if (!map_.previewUrl || !isPreviewWebAddress(*map_.previewUrl)) {
        return framework::readyFuture();
    }
    const std::string address = *map_.previewUrl;
    return canLaunchLink(address)
        .then([address](bool can) -> framework::Future<void> {
            if (!can) return framework::readyFuture();
            return launchLink(address).then([](bool) {});
        })
        .catchError([](std::exception_ptr) {});
}

bool MapPreviewPage::isLoadingPicture() const {
    return !overlay_->isHidden();
}

void MapPreviewPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadPicture();
}

void MapPreviewPage::loadPicture() {
    if (pictureRequested_) return;
    pictureRequested_ = true;
    if (!map_.download) {
        showPicture({});
        return;
    }
    QPointer<MapPreviewPage> page(this);
    DownloadProgressCallback progress = [page](std::int64_t received,
                                               std::optional<std::int64_t> total) {
        if (!page) return;
        std::optional<long long> expected;
        if (total) expected = *total;
        page->overlay_->setFraction(mapLoadingFraction(received, expected));
    };
    using Bytes = std::vector<std::uint8_t>;
    const framework::Future<Bytes> bytes = [&]() {
        try {
            return map_.download(std::move(progress));
        } catch (...) {
            return framework::Future<Bytes>::failed(std::current_exception());
        }
    }();
    bytes.onComplete([page](const framework::Future<std::vector<std::uint8_t>>& loaded) {
        if (!page) return;
        page->showPicture(loaded.hasError() ? std::vector<std::uint8_t>() : loaded.value());
    });
}

void MapPreviewPage::showPicture(const std::vector<std::uint8_t>& bytes) {
    overlay_->hide();
    const QImage image = decodeImageBytes(bytes);
    if (image.isNull()) {
        // Not a picture this program can draw (a PDF map, or the load failed): the name stands
        // in for it.
        picture_->setText(QString::fromStdString(map_.name));
        QPalette palette = picture_->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 179));
        picture_->setPalette(palette);
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    picture_->setPixmap(pixmap.scaled(picture_->size().expandedTo(QSize(120, 120)),
                                      Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MapPreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kPreviewBackground);
}

}  // namespace quillmark
