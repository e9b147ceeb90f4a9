#include "calculators/shares/share_unit_picker.h"

#include <QColor>
#include <QWidget>
#include <any>

#include "framework/dialogs.h"

namespace quillmark {

framework::Future<void> openShareUnitPicker(QWidget* context, ShareUnitCell cell) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("share-unit-picker");
    // The picker paints its own rounded panel and grab handle; the sheet only carries it, and may
    // take the whole height so a long list of numbers can scroll.
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.fullHeight = true;
    auto onChange = std::move(cell.onChange);
    return framework::showAppBottomSheet(context, std::move(cell.picker), options)
        .then([onChange](const std::any& answer) {
            const int* picked = std::any_cast<int>(&answer);
            if (picked && onChange) onChange(*picked);
        });
}

}  // namespace quillmark
