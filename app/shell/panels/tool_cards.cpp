/*
 * Draws the white card and the tinted notice box, and lays out the caption row above a field. The
 * card paints its own outline around a child that the base class holds. The caption row and the
 * notice box build their child widgets first and then call refreshLook, which dereferences those
 * children to set fonts and colours. The notice box keeps its untinted icon so that each refresh
 * can tint it afresh.
 */
#include "shell/panels/tool_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"

namespace quillmark {

namespace {
constexpr double kCardRadius = 16.0;
// Used by both the layout margins and the painted box of NoticeBox, so text and background move
// together when it changes.
constexpr int kNoticeSpaceAbove = 12;
}  // namespace

ToolCard::ToolCard(QWidget* child, std::optional<QMargins> padding,
                   std::optional<QColor> background, Callback onTap, QWidget* parent)
    : PressableCard(child, std::move(onTap), kCardRadius, parent), background_(background) {
    setChildMargins(padding.value_or(QMargins()));
}

void ToolCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kitColor(kitcolor::hairline), 1));
    painter.setBrush(background());
    // The half-pixel inset keeps the 1-pixel border, which is centred on its path, inside the
    // widget: at a width of 100 the path runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius,
                            kCardRadius);
}

// ---------------------------------------------------------------------------------------------

QString latinCapitals(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // Converts one character to one character, so the length and the index stay valid; a
        // letter without a single capital, such as ß, stays as it is.
        if (c.script() == QChar::Script_Latin && c.isLower()) out[i] = c.toUpper();
    }
    return out;
}

FieldLabelRow::FieldLabelRow(const QString& label, QWidget* trailing, QWidget* parent)
    : KitWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    label_ = new KitText(latinCapitals(label), this);
    label_->setObjectName(QStringLiteral("field-label"));
    // The stretch of 1 gives the label all spare width, which pushes a trailing element to the far
    // edge.
    row->addWidget(label_, 1, Qt::AlignVCenter);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    refreshLook();
}

QString FieldLabelRow::shownLabel() const {
    return label_->text();
}

void FieldLabelRow::refreshLook() {
    label_->setTextFont(kitFont(this, 12, kitweight::bold, 0.4));
    label_->setColour(kitColor(kitcolor::grey));
}

// ---------------------------------------------------------------------------------------------

NoticeBox::NoticeBox(const QString& text, const QIcon& icon, const QColor& colour,
                     const QColor& background, QWidget* parent)
    : KitWidget(parent), iconSource_(icon), colour_(colour), background_(background) {
    auto* row = new QHBoxLayout(this);
    // The top margin is 24: 12 left unpainted above the box, then 12 of padding inside it.
    row->setContentsMargins(12, kNoticeSpaceAbove + 12, 12, 12);
    row->setSpacing(10);
    icon_ = new QLabel(this);
    icon_->setFixedSize(20, 20);
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_ = new KitText(text, this);
    text_->setObjectName(QStringLiteral("notice-text"));
    text_->setLineHeight(1.55);
    row->addWidget(text_, 1);
    refreshLook();
}

QString NoticeBox::text() const {
    return text_->text();
}

void NoticeBox::setText(const QString& text) {
    text_->setText(text);
}

void NoticeBox::refreshLook() {
    text_->setTextFont(kitFont(this, 13));
    text_->setColour(kitColor(kitcolor::ink));
    icon_->setPixmap(tintedPixmap(iconSource_, colour_, 20, devicePixelRatioF()));
}

void NoticeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colour_, 0.22), 1));
    painter.setBrush(background_);
    const QRectF box = QRectF(rect()).adjusted(0.5, kNoticeSpaceAbove + 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, 14, 14);
}

}  // namespace quillmark
