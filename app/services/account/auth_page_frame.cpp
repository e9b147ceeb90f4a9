#include "services/account/auth_page_frame.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/account/account_icon.h"
#include "services/account/rounded_surface.h"
#include "shell/frame/app_style.h"
#include "shell/frame/brand_lockup.h"

namespace quillmark {

namespace {

const QColor kBandTop(0x0B, 0x3D, 0x2E);
const QColor kBandBottom(0x12, 0x5C, 0x44);

// The scrolling content: the page colour with the dark-green band (and its faint pattern) behind
// the top of the page.
class BandBackground : public QWidget {
  public:
    using QWidget::QWidget;
    // The header whose lockup tile glows on the band.
    QPointer<AuthHeader> header;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), paletteOf(this).pageBackground);
        const int band = AuthPageFrame::kBandHeight;
        QLinearGradient fill(0, 0, width(), band);
        fill.setColorAt(0, kBandTop);
        fill.setColorAt(1, kBandBottom);
        painter.fillRect(QRect(0, 0, width(), band), fill);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 14), 1));
        for (int x = -band; x < width(); x += 36) {
            painter.drawLine(QPointF(x, band), QPointF(x + band, 0));
        }
        // The lockup tile's soft glows reach beyond the header's edge, so the band draws them.
        if (header && header->lockup() && header->lockup()->isVisible()) {
            QWidget* tile = header->lockup()->tile();
            const QRectF at(tile->mapTo(this, QPoint(0, 0)), QSizeF(tile->size()));
            paintBrandTileShadows(painter, at, header->lockup()->onDark());
        }
    }
};

// The column that holds the card; it paints the card's soft shadow in the light theme (painted
// here rather than as an effect, so the card's own animated children render untouched).
class CardColumn : public QWidget {
  public:
    using QWidget::QWidget;
    QPointer<QWidget> card;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!card || framework::themeOf(this).brightness == framework::Brightness::dark) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF base = QRectF(card->geometry()).translated(0, 6);
        for (int i = 1; i <= 8; ++i) {
            painter.setBrush(QColor(0x0B, 0x3D, 0x2E, 5));
            const double grow = i * 2.0;
            painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), 24 + grow, 24 + grow);
        }
    }
};

}  // namespace

AuthHeader::AuthHeader(bool showBack, const QString& title, const QString& subtitle,
                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("auth-header"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 20);
    column->setSpacing(12);
    if (showBack) {
        auto* top = new QHBoxLayout();
        back_ = new QToolButton(this);
        back_->setObjectName(QStringLiteral("auth-back"));
        back_->setToolTip(QStringLiteral("ফিরে যান"));
        back_->setAccessibleName(QStringLiteral("ফিরে যান"));
        back_->setAutoRaise(true);
        back_->setFixedSize(40, 40);
        auto* arrow = new QHBoxLayout(back_);
        arrow->setContentsMargins(8, 8, 8, 8);
        arrow->addWidget(new AccountIcon(AccountGlyph::arrowBack, 24, Qt::white, back_));
        connect(back_, &QToolButton::clicked, this, [this] {
            if (auto* navigator = framework::Navigator::maybeOf(this)) navigator->maybePop();
        });
        top->addWidget(back_);
        top->addStretch(1);
        column->addLayout(top);
    }
    lockup_ = new BrandLockup(52, 26, true, true, this);
    column->addWidget(lockup_, 0, Qt::AlignLeft);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("auth-title"));
    title_->setWordWrap(true);
    QFont big = title_->font();
    big.setPixelSize(26);
    big.setWeight(QFont::ExtraBold);
    title_->setFont(big);
    title_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    column->addWidget(title_);
    subtitle_ = new QLabel(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("auth-subtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->setStyleSheet(
        QStringLiteral("color: rgba(255,255,255,209); background: transparent;"));
    column->addWidget(subtitle_);
}

void AuthHeader::setTitle(const QString& title) {
    title_->setText(title);
}

QString AuthHeader::title() const {
    return title_->text();
}

QString AuthHeader::subtitle() const {
    return subtitle_->text();
}

AuthPageFrame::AuthPageFrame(AuthHeader* header, QWidget* body, const std::vector<QWidget*>& footer,
                             QWidget* parent)
    : QWidget(parent), header_(header) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    list_ = new QScrollArea(this);
    list_->setObjectName(QStringLiteral("auth-shell-list"));
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    // No style sheet here: one would fix the text colours of everything inside to the
    // application's light palette; the band beneath paints the whole page.
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    outer->addWidget(list_);

    // Made inside the frame, so that the card's look is set under the page's theme (a style sheet
    // fixes the colours its labels inherit when it is set).
    auto* content = new BandBackground(this);
    content->header = header;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(16, 0, 16, 0);
    auto* column = new CardColumn(content);
    column->setMaximumWidth(kMaxContentWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    header->setParent(column);
    stack->addWidget(header);
    card_ = new RoundedSurface(paletteOf(this).cardSurface, 24, column);
    card_->setObjectName(QStringLiteral("auth-card"));
    column->card = card_;
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    body->setParent(card_);
    cardLayout->addWidget(body);
    stack->addWidget(card_);
    for (QWidget* element : footer) {
        element->setParent(column);
        stack->addWidget(element);
    }
    // The window's bottom inset is zero on the desktop; 24 stay free under the last element.
    stack->addSpacing(24);
    stack->addStretch(1);
    // The column takes up to its maximum width, centred between two equal margins.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(1);
    centring->addWidget(column, 100);
    centring->addStretch(1);
    list_->setWidget(content);
    list_->viewport()->setAutoFillBackground(false);
    applyLook();
}

void AuthPageFrame::applyLook() {
    const auto& palette = paletteOf(this);
    card_->setFill(palette.cardSurface);
}

void AuthPageFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyLook();
    QWidget::changeEvent(event);
}

OrEmailDivider::OrEmailDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("auth-or-divider"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    for (QFrame*& line : lines_) {
        line = new QFrame(this);
        line->setFixedHeight(1);
    }
    text_ = new QLabel(QStringLiteral("অথবা ইমেইল দিয়ে"), this);
    row->addWidget(lines_[0], 1);
    row->addWidget(text_);
    row->addWidget(lines_[1], 1);
    applyLook();
}

void OrEmailDivider::applyLook() {
    const auto& palette = paletteOf(this);
    for (QFrame* line : lines_) {
        line->setStyleSheet(QStringLiteral("background: %1;").arg(palette.border.name()));
    }
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(palette.mutedText.name()));
}

void OrEmailDivider::changeEvent(QEvent* event) {
    // Setting the style sheets below changes no palette of this widget, only of its children.
    if (event->type() == QEvent::PaletteChange && text_) applyLook();
    QWidget::changeEvent(event);
}

}  // namespace quillmark
