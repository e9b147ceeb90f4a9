/*
 * Builds a keyed push button without a parent, which the caller must place or delete; clicking
 * runs the callback, or nothing if empty.
 */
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

}  // namespace quillmark::sheets
