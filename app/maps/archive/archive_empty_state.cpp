/*
 * Builds a centred column of symbol, title, text and optional button once, in the constructor, and
 * paints a rounded card behind it. The widget keeps the plain text beside the label that shows it,
 * because that label holds HTML, while the title is read straight back from its own label.
 */
#include "maps/archive/archive_empty_state.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "framework/keys.h"

namespace quillmark {

namespace {

constexpr int kCardRadius = 18;

// Converts pixels to points at the widget's resolution: 12.5 pixels at 96 dpi become 9.375 points.
// The floor of 1 prevents a division by zero.
void setFractionalPixelSize(QFont& font, double pixels, const QWidget* widget) {
    font.setPointSizeF(pixels * 72.0 / qMax(1, widget->logicalDpiY()));
}

}  // namespace

ArchiveEmptyState::ArchiveEmptyState(QIcon symbol, QString title, QString text,
                                     QAbstractButton* button, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), title_(new QLabel(title, this)), button_(button) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(0);

    auto* symbolLabel = new QLabel(this);
    framework::setKey(symbolLabel, QStringLiteral("archive-empty-symbol"));
    symbolLabel->setPixmap(symbol.pixmap(40, 40));
    symbolLabel->setFixedSize(40, 40);
    column->addWidget(symbolLabel, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    framework::setKey(title_, QStringLiteral("archive-empty-title"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Weight(800));
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column->addWidget(title_);
    column->addSpacing(6);

    // Rich text carries the line height; the words themselves are escaped.
    auto* body = new QLabel(this);
    framework::setKey(body, QStringLiteral("archive-empty-text"));
    QFont bodyFont = body->font();
    setFractionalPixelSize(bodyFont, 12.5, this);
    body->setFont(bodyFont);
    body->setTextFormat(Qt::RichText);
    // text has been moved into text_, so the body must read the member. Escaping has to come
    // before the line breaks are put in, or the tags would be escaped too: "a<b", newline, "c"
    // becomes "a&lt;b<br>c".
    body->setText(QStringLiteral("<div style=\"line-height:160%;\">%1</div>")
                      .arg(text_.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>")));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);

    if (button_) {
        column->addSpacing(16);
        // From here the card owns the button and deletes it with itself.
        button_->setParent(this);
        column->addWidget(button_, 0, Qt::AlignHCenter);
    }
}

QString ArchiveEmptyState::title() const {
    return title_->text();
}

void ArchiveEmptyState::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    painter.fillPath(card, palette().color(QPalette::Base));
}

}  // namespace quillmark
