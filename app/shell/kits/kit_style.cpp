/*
 * Supplies the fonts, colours and plain labels the kits draw with, and the steps for swapping a
 * layout's contents. A caller rebuilding a row can retire the old items, add new ones and show
 * them in the same pass. Both walks over a layout descend into nested layouts.
 */
#include "shell/kits/kit_style.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "shell/frame/app_style.h"

namespace quillmark::kit {

QFont kitFont(double pixelSize, int weight) {
    return bengaliTextStyle(pixelSize, std::nullopt, kDefaultText, weight).font();
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QString cssColor(const QColor& color) {
    if (color.alpha() == 255) return color.name(QColor::HexRgb).toUpper();
    // Alpha is written as 0..255, which Qt style sheets accept, not as the 0..1 of web CSS.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QLabel* plainLabel(const QString& text, double pixelSize, int weight, const QColor& color,
                   QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(kitFont(pixelSize, weight));
    setTextColor(label, color);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    if (!widget) return;
    QPalette pal = widget->palette();
    // Set in all three groups, so the colour stays when the widget is disabled or its window is
    // inactive.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::WindowText, color);
        pal.setColor(group, QPalette::Text, color);
        pal.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(pal);
}

void retireWidget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setObjectName(QString());
    for (QWidget* child : widget->findChildren<QWidget*>()) child->setObjectName(QString());
    widget->deleteLater();
}

void retireLayoutItems(QLayout* layout) {
    // takeAt hands the item over, so it is deleted here; that does not delete its widget, hence
    // the separate retiring.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) retireWidget(w);
        if (QLayout* inner = item->layout()) retireLayoutItems(inner);
        delete item;
    }
}

void showLayoutItems(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            // A new widget is hidden without this flag; hidden with it means hide() was called.
            if (!(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) w->show();
        }
        if (QLayout* inner = item->layout()) showLayoutItems(inner);
    }
}

}  // namespace quillmark::kit
