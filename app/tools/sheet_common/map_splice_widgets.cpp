#include "tools/sheet_common/map_splice_widgets.h"

#include "framework/keys.h"

namespace quillmark::sheets {

QPushButton* spliceKeyedButton(const QString& text, const QString& key,
                               std::function<void()> onTap) {
    auto* button = new QPushButton(text);
    framework::setKey(button, key);
    QObject::connect(button, &QPushButton::clicked, button, [onTap] {
        if (onTap) onTap();
    });
    return button;
}

void retireWidget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setObjectName(QString());
    for (QWidget* child : widget->findChildren<QWidget*>()) child->setObjectName(QString());
    widget->deleteLater();
}

void retireLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) retireWidget(w);
        if (QLayout* inner = item->layout()) retireLayoutItems(inner);
        delete item;
    }
}

}  // namespace quillmark::sheets
