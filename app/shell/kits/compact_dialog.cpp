#include "shell/kits/compact_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/fit_scroll_area.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/surface_effect.h"

namespace quillmark {

namespace {

class RuleLine : public QWidget {
  public:
    explicit RuleLine(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setAttribute(Qt::WA_TranslucentBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kit::withOpacity(Qt::white, 0.08));
    }
};

}  // namespace

// --- CompactDialogHeader -----------------------------------------------------------------------

CompactDialogHeader::CompactDialogHeader(const QIcon& icon, const QColor& accent,
                                         const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("compact-dialog-header"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (!icon.isNull()) {
        icon_ = new kit::IconView(icon, 18, accent, this);
        framework::setKey(icon_, QStringLiteral("compact-dialog-icon"));
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }
    kit::TextLook look;
    look.size = 15;
    look.weight = 700;
    look.color = QColor(0xF1, 0xF5, 0xF9);
    title_ = new kit::KitLabel(title, look, this);
    framework::setKey(title_, QStringLiteral("compact-dialog-title"));
    row->addWidget(title_, 1, Qt::AlignVCenter);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    layout->addLayout(row);
    layout->addSpacing(8);
    rule_ = new RuleLine(this);
    framework::setKey(rule_, QStringLiteral("compact-dialog-rule"));
    layout->addWidget(rule_);
    layout->addSpacing(12);
}

// --- CompactDialog -----------------------------------------------------------------------------

CompactDialog::CompactDialog(CompactDialogOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    framework::setKey(this, QStringLiteral("compact-dialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(kit::kitFont(13));
    kit::setTextColor(this, kit::kDefaultText);

    // The panel paints background and border; the inner box holds the contents and is cut to
    // the rounded shape inside the border.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    inner_ = new QWidget(this);
    inner_->setAttribute(Qt::WA_TranslucentBackground);
    outer->addWidget(inner_);

    auto* layout = new QVBoxLayout(inner_);
    const QMargins padding = options_.padding;
    layout->setContentsMargins(std::max(0, padding.left() - 1), std::max(0, padding.top() - 1),
                               std::max(0, padding.right() - 1), std::max(0, padding.bottom() - 1));
    layout->setSpacing(0);
    if (options_.customHeader) {
        header_ = options_.customHeader;
    } else if (!options_.title.isEmpty()) {
        header_ = new CompactDialogHeader(options_.icon, options_.accent, options_.title,
                                          options_.headerTrailing, inner_);
    }
    if (header_) layout->addWidget(header_);

    auto* body = new QWidget();
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    for (QWidget* w : options_.content) {
        if (w) bodyLayout->addWidget(w);
    }
    auto* scroll = new kit::FitScrollArea(body, inner_);
    framework::setKey(scroll, QStringLiteral("compact-dialog-content"));
    column_ = scroll;
    layout->addWidget(scroll, 1);

    if (options_.footer) layout->addWidget(options_.footer);
    if (!options_.actions.empty()) {
        layout->addSpacing(12);
        auto* row = new QWidget(inner_);
        framework::setKey(row, QStringLiteral("compact-dialog-actions"));
        auto* wrap = new kit::WrapLayout(row, 8, 8, Qt::AlignRight);
        for (QWidget* w : options_.actions) {
            if (w) wrap->addWidget(w);
        }
        actions_ = row;
        layout->addWidget(row);
    }

    kit::SoftShadow shadow;
    shadow.color = kit::withOpacity(Qt::black, 0.8);
    shadow.blur = 60;
    shadow.offset = QPointF(0, 25);
    shadow.cornerRadius = options_.cornerRadius;
    kit::surfaceEffectOf(this)->setShadow(shadow);
}

CompactDialog::~CompactDialog() {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

int CompactDialog::heightLimit() const {
    const double windowHeight = framework::mediaSettingsOf(this).size.height();
    if (windowHeight <= 0) return QWIDGETSIZE_MAX;
    return static_cast<int>(std::floor(windowHeight * options_.maxHeightFraction));
}

QSize CompactDialog::sizeHint() const {
    const QSize hint = layout()->sizeHint();
    return {hint.width(), heightForWidth(hint.width())};
}

int CompactDialog::heightForWidth(int width) const {
    return std::min(layout()->totalHeightForWidth(width), heightLimit());
}

void CompactDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(r, options_.cornerRadius, options_.cornerRadius);
    p.fillPath(shape, kPanel);
    p.setPen(QPen(options_.border, 1));
    p.drawPath(shape);
}

void CompactDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QPainterPath clip;
    const double radius = std::max(0, options_.cornerRadius - 1);
    clip.addRoundedRect(QRectF(0, 0, width() - 2, height() - 2), radius, radius);
    inner_->setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void CompactDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followWindow();
}

void CompactDialog::followWindow() {
    QWidget* top = window();
    setMaximumHeight(heightLimit());
    updateGeometry();
    if (top == watchedWindow_ || top == this) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    watchedWindow_->installEventFilter(this);
}

bool CompactDialog::eventFilter(QObject* watched, QEvent* event) {
    // A new window height gives a new height limit (queued: the window's own layers learn
    // their new size after this event).
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                setMaximumHeight(heightLimit());
                updateGeometry();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillmark
