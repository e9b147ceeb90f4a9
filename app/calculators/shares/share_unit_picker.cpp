#include "calculators/shares/share_unit_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <any>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark {

framework::Future<void> openShareUnitPicker(QWidget* context, ShareUnitCell cell) {
    const int largest = std::max(0, cell.largest);
    const QString title = QStringLiteral("কত ") + cell.unitName + QStringLiteral("?");
    framework::BottomSheetOptions options;
    options.background = QColor(Qt::transparent);
    auto builder = [title, largest](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        framework::setKey(content, "share-unit-picker");
        content->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 16);
        auto* heading = new QLabel(title, content);
        framework::setKey(heading, "share-unit-title");
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        column->addWidget(heading);
        auto* grid = new QGridLayout();
        grid->setSpacing(8);
        for (int n = 0; n <= largest; ++n) {
            auto* button = new QPushButton(formatBengaliDigits(QString::number(n)), content);
            framework::setKey(button, "share-unit-" + QString::number(n));
            QObject::connect(button, &QPushButton::clicked, button,
                             [button, n] { framework::closeModal(button, std::any(n)); });
            grid->addWidget(button, n / 4, n % 4);
        }
        column->addLayout(grid);
        return content;
    };
    auto onChange = std::move(cell.onChange);
    return framework::showAppBottomSheet(context, std::move(builder), options)
        .then([onChange](const std::any& answer) {
            const int* picked = std::any_cast<int>(&answer);
            if (picked && onChange) onChange(*picked);
        });
}

}  // namespace quillmark
