#pragma once
// Small building blocks of the inheritance screens: their colours, texts in the kit's font, and
// rows and columns of widgets.

#include <QBoxLayout>
#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/common/utf8_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/kit_text.h"

namespace quillmark::inheritance_ui {

inline const QColor kAmber(0xB4, 0x53, 0x09);
inline const QColor kAmberBackground(0xFF, 0xFB, 0xEB);
inline const QColor kBlue(0x1D, 0x4E, 0xD8);
inline const QColor kBlueBackground(0xEF, 0xF6, 0xFF);
inline const QColor kRed(0xDC, 0x26, 0x26);
inline const QColor kRedBackground(0xFE, 0xF2, 0xF2);
inline const QColor kGreen(0x04, 0x78, 0x57);
inline const QColor kOrange(0xC2, 0x41, 0x0C);

using utf8text::q;

// The Material icon glyph `name` in `colour`.
inline QIcon inhIcon(const char* name, const QColor& colour) {
    return namedFontIcon(name, colour, 24);
}

// Marks `widget` as showing the glyph `name` (its "iconName" property, read back by the tests).
template <class W>
W* markIcon(W* widget, const char* name) {
    widget->setProperty("iconName", QString::fromLatin1(name));
    return widget;
}

inline QString bn(long long value) {
    return q(formatBengaliDigits(static_cast<std::int64_t>(value)));
}

inline KitText* makeText(const QString& text, double size, int weight, const QColor& colour,
                         const QString& key = QString()) {
    auto* label = new KitText(text);
    label->setTextFont(kitFont(nullptr, size, weight));
    label->setColour(colour);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

inline QWidget* column(std::vector<QWidget*> children, int spacing = 8, QMargins margins = {}) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        if (child) layout->addWidget(child);
    }
    return holder;
}

inline QWidget* row(std::vector<QWidget*> children, int spacing = 8) {
    auto* holder = new QWidget();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        if (child) layout->addWidget(child);
    }
    return holder;
}

// Takes every widget out of the layout and deletes it once the current event is over.
inline void emptyLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

// A table's cell: the text with its padding, taking its column's share of the width by the
// column's weight alone, whatever the length of its text.
inline QWidget* weightedTableCell(KitText* text) {
    auto* holder = new QWidget();
    auto* padding = new QVBoxLayout(holder);
    padding->setContentsMargins(10, 7, 10, 7);
    padding->addWidget(text);
    QSizePolicy policy = holder->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    holder->setSizePolicy(policy);
    return holder;
}

// The light band a table's titles stand on, its top corners following its card's; keyed
// `key` + "-band".
inline QFrame* tableTitleBand(const QString& key) {
    auto* band = new QFrame();
    band->setStyleSheet(
        QStringLiteral("QFrame { background: #EEF2FF; border-top-left-radius: 15px; "
                       "border-top-right-radius: 15px; }"));
    framework::setKey(band, key + QStringLiteral("-band"));
    return band;
}

}  // namespace quillmark::inheritance_ui
