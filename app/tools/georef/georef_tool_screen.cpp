#include "tools/georef/georef_tool_screen.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/message_host.h"
#include "framework/navigator.h"
#include "tools/georef/georef_screen.h"

namespace quillmark::georef {

namespace {

QPushButton* actionCard(const QString& key, const QString& title, const QString& subtitle,
                        QColor colour, QWidget* parent) {
    auto* card = new QPushButton(parent);
    card->setObjectName(key);
    card->setText(title + QStringLiteral("\n") + subtitle);
    card->setMinimumHeight(76);
    card->setStyleSheet(QStringLiteral("QPushButton{background:white;border:1px solid #E2E8F0;"
                                       "border-radius:20px;text-align:left;padding:12px 16px;"
                                       "border-left:6px solid %1;}")
                            .arg(colour.name()));
    return card;
}

}  // namespace

framework::Future<std::optional<PickedMapFile>> pickMapImageFile(QWidget* context) {
    const QString path = QFileDialog::getOpenFileName(
        context, QString(), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp)"));
    if (path.isEmpty()) return framework::readyFuture(std::optional<PickedMapFile>());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return framework::Future<std::optional<PickedMapFile>>::failed(
            std::make_exception_ptr(std::runtime_error("unreadable file")));
    }
    const QByteArray bytes = file.readAll();
    return framework::readyFuture(std::optional<PickedMapFile>(
        PickedMapFile{ImageBytes(bytes.begin(), bytes.end()), QFileInfo(path).fileName()}));
}

GeorefToolScreenState::GeorefToolScreenState(MapFilePicker picker,
                                             maps::BaseMapLayersBuilder baseLayers)
    : picker_(std::move(picker)), baseLayers_(std::move(baseLayers)) {}

void GeorefToolScreenState::initState() {
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(screen());
    layout->addWidget(stack_);

    landing_ = new QWidget(stack_);
    landing_->setObjectName(QStringLiteral("georef-landing"));
    auto* column = new QVBoxLayout(landing_);
    auto* header = new QHBoxLayout();
    auto* back = new QToolButton(landing_);
    back->setObjectName(QStringLiteral("georef-landing-back"));
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("ফিরে যান"));
    QObject::connect(back, &QToolButton::clicked, landing_, [this] {
        if (auto* navigator = framework::Navigator::maybeOf(screen())) navigator->maybePop();
    });
    header->addWidget(back);
    auto* title = new QLabel(QStringLiteral("গুগল ম্যাপে মৌজা ম্যাপ"), landing_);
    title->setStyleSheet(QStringLiteral("font-size:20px;font-weight:bold;"));
    header->addWidget(title, 1);
    column->addLayout(header);
    auto* fresh = actionCard(
        QStringLiteral("georef-new-project"), QStringLiteral("নতুন প্রজেক্ট তৈরি"),
        QStringLiteral("ডিভাইস বা ক্লাউড থেকে মৌজা ম্যাপ নিন"), QColor(0xFF6366F1), landing_);
    QObject::connect(fresh, &QPushButton::clicked, landing_, [this] { startNewProject(); });
    column->addWidget(fresh);
    column->addStretch(1);
    stack_->addWidget(landing_);

    loading_ = new QLabel(QStringLiteral("…"), stack_);
    loading_->setObjectName(QStringLiteral("georef-loading"));
    static_cast<QLabel*>(loading_)->setAlignment(Qt::AlignCenter);
    stack_->addWidget(loading_);
}

void GeorefToolScreenState::build() {
    if (phase_ == georef::Phase::landing) stack_->setCurrentWidget(landing_);
    if (phase_ == georef::Phase::loading) stack_->setCurrentWidget(loading_);
    if (phase_ == georef::Phase::map && georefScreen_) stack_->setCurrentWidget(georefScreen_);
}

void GeorefToolScreenState::startNewProject() {
    if (phase_ != georef::Phase::landing) return;
    setState([this] { phase_ = georef::Phase::loading; });
    auto picked = picker_ ? picker_() : pickMapImageFile(screen());
    picked.onComplete(guarded([this](const framework::Future<std::optional<PickedMapFile>>& f) {
        std::optional<PickedMapFile> file;
        if (!f.hasError()) file = f.value();
        if (!file) {
            if (f.hasError()) {
                framework::showToast(screen(),
                                     QStringLiteral("ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন"), true);
            }
            setState([this] { phase_ = georef::Phase::landing; });
            return;
        }
        openMap(std::move(*file));
    }));
}

void GeorefToolScreenState::openMap(PickedMapFile file) {
    allowDecodingOf(file.bytes);
    QImage image = QImage::fromData(file.bytes.data(), static_cast<int>(file.bytes.size()));
    if (image.isNull()) {
        framework::showToast(screen(), QStringLiteral("ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন"),
                             true);
        setState([this] { phase_ = georef::Phase::landing; });
        return;
    }
    GeorefScreenArgs args;
    args.mapBytes = std::move(file.bytes);
    args.imageWidth = image.width();
    args.imageHeight = image.height();
    args.mapImage = std::move(image);
    args.title = file.name;
    args.baseLayers = baseLayers_;
    args.backToProjects = guarded([this] { backToLanding(); });
    // Projects are not stored from here yet: a save reports that it did not happen.
    args.saveProject = [](nlohmann::ordered_json) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::runtime_error("project storage unavailable")));
    };
    mapName_ = file.name;
    georefScreen_ = new GeorefScreen(std::move(args), stack_);
    stack_->addWidget(georefScreen_);
    setState([this] { phase_ = georef::Phase::map; });
}

void GeorefToolScreenState::backToLanding() {
    if (georefScreen_) {
        GeorefScreen* old = georefScreen_;
        georefScreen_ = nullptr;
        stack_->setCurrentWidget(landing_);
        old->unmount();
        old->deleteLater();
    }
    mapName_.clear();
    setState([this] { phase_ = georef::Phase::landing; });
}

GeorefToolScreen::GeorefToolScreen(QWidget* parent, MapFilePicker picker,
                                   maps::BaseMapLayersBuilder baseLayers)
    : framework::Screen(
          std::make_unique<GeorefToolScreenState>(std::move(picker), std::move(baseLayers)),
          parent) {
    setObjectName(QStringLiteral("georef-tool-screen"));
}

}  // namespace quillmark::georef
