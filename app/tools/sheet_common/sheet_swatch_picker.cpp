#include "tools/sheet_common/sheet_swatch_picker.h"

#include <QPushButton>
#include <algorithm>

#include "framework/keys.h"
#include "shell/frame/wrap_layout.h"

namespace quillmark::sheets {

const std::vector<std::uint32_t>& sheetSwatchColours() {
    static const std::vector<std::uint32_t> colours = {
        0xFFEF4444u, 0xFFF97316u, 0xFFEAB308u, 0xFF84CC16u, 0xFF10B981u, 0xFF06B6D4u, 0xFF3B82F6u,
        0xFF6366F1u, 0xFF8B5CF6u, 0xFFEC4899u, 0xFF000000u, 0xFF334155u, 0xFFFFFFFFu, 0xFFFEF3C7u,
    };
    return colours;
}

SwatchPicker::SwatchPicker(std::uint32_t selected, std::function<void(std::uint32_t)> onChange,
                           QWidget* parent)
    : QWidget(parent), selected_(selected), onChange_(std::move(onChange)) {
    // The swatches run along a line, 6 px apart, and go on in the next line, 6 px below, where
    // the line is full.
    new kit::WrapLayout(this, 6, 6, Qt::AlignLeft);
    rebuild();
}

void SwatchPicker::setSelected(std::uint32_t colour) {
    selected_ = colour;
    rebuild();
}

void SwatchPicker::rebuild() {
    QLayout* wrap = layout();
    while (QLayoutItem* item = wrap->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    std::vector<std::uint32_t> colours = sheetSwatchColours();
    if (std::find(colours.begin(), colours.end(), selected_) == colours.end()) {
        colours.push_back(selected_);
    }
    for (const std::uint32_t colour : colours) {
        auto* swatch = new QPushButton(this);
        swatch->setFixedSize(30, 30);
        swatch->setAccessibleName(QString::fromUtf8("রং"));
        swatch->setCheckable(true);
        swatch->setChecked(colour == selected_);
        const QColor c = QColor::fromRgba(colour);
        const int border = colour == selected_ ? 3 : 1;
        // Without padding, and with its inner box fixed to what its border leaves of 30 px, a
        // dialog's button rules (padding, least height) leave the swatch a 30 px disc.
        swatch->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border-radius: 15px; "
                           "border: %2px solid %3; padding: 0px; min-height: %4px; "
                           "max-height: %4px; min-width: %4px; max-width: %4px; }")
                .arg(c.name(QColor::HexRgb))
                .arg(border)
                .arg(colour == selected_ ? QStringLiteral("#0F172A") : QStringLiteral("#CBD5E1"))
                .arg(30 - 2 * border));
        framework::setKey(swatch, QStringLiteral("swatch-%1").arg(colour, 8, 16, QLatin1Char('0')));
        connect(swatch, &QPushButton::clicked, this, [this, colour] {
            setSelected(colour);
            if (onChange_) onChange_(colour);
        });
        wrap->addWidget(swatch);
    }
}

}  // namespace quillmark::sheets
