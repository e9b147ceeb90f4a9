#include "freeform/dialogs/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillmark::freeform {

namespace {

const QColor kAccent(0x10, 0x3D, 0x32);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kMuted(0x4A, 0x5A, 0x70);
const QColor kLine(0xE0, 0xE3, 0xDE);
constexpr int kIconBox = 36;
constexpr int kIconSize = 20;
constexpr double kRadius = 16;

QFont sectionFont(int pixelSize, QFont::Weight weight) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The icon in a rounded square of the accent at low opacity, drawn in the accent.
class SectionIcon : public QWidget {
  public:
    SectionIcon(const QIcon& icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        setFixedSize(kIconBox, kIconBox);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor wash = kAccent;
        wash.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        const QRect box((width() - kIconSize) / 2, (height() - kIconSize) / 2, kIconSize,
                        kIconSize);
        icon_.paint(&painter, box);
    }

  private:
    QIcon icon_;
};

}  // namespace

SectionCard::SectionCard(const QString& title, const QString& subtitle, const QIcon& icon,
                         QWidget* body, QWidget* trailing, QMargins padding, const QString& key,
                         QWidget* parent)
    : QWidget(parent), trailing_(trailing), padding_(padding) {
    if (!key.isEmpty()) setObjectName(key);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(padding_);
    column_->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    if (!icon.isNull()) {
        iconView_ = new SectionIcon(icon, this);
        iconView_->setObjectName(QStringLiteral("section-card-icon"));
        header->addWidget(iconView_, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setWordWrap(true);
    title_->setFont(sectionFont(16, QFont::Bold));
    setColour(title_, kInk);
    if (!key.isEmpty()) title_->setObjectName(key + QStringLiteral("-title"));
    texts->addWidget(title_);
    if (!subtitle.isEmpty()) {
        subtitle_ = new QLabel(subtitle, this);
        subtitle_->setWordWrap(true);
        subtitle_->setFont(sectionFont(12, QFont::Normal));
        setColour(subtitle_, kMuted);
        if (!key.isEmpty()) subtitle_->setObjectName(key + QStringLiteral("-subtitle"));
        texts->addWidget(subtitle_);
    }
    header->addLayout(texts, 1);
    if (trailing_) {
        trailing_->setParent(this);
        header->addWidget(trailing_, 0, Qt::AlignTop);
    }
    column_->addLayout(header);
    setBody(body);
}

QString SectionCard::title() const {
    return title_->text();
}

QString SectionCard::subtitle() const {
    return subtitle_ ? subtitle_->text() : QString();
}

void SectionCard::setBody(QWidget* body) {
    if (body_ == body) return;
    if (body_) {
        column_->removeWidget(body_);
        delete body_;
    }
    body_ = body;
    if (body_) column_->addWidget(body_);
}

void SectionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, 1.0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

}  // namespace quillmark::freeform
