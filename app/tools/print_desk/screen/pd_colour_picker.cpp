/*
 * Lets the user choose a colour and passes it on as text from click to caller. A row opens the
 * modal picker with its current colour; a swatch or the hex field answers through the picker's
 * close callback, which ends the modal with a text or with nothing. The future returned by
 * pickPrintDeskColour turns that modal result into an optional, and the row calls its callback
 * when a colour came back. The row keeps its own colour and swatch unchanged after a choice, so
 * its owner has to build a new row to show the new one.
 */
#include "tools/print_desk/screen/pd_colour_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

#include "export/print_page/render/pd_page_recording.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

// The order is both the grid order and the numbering of the swatch keys, so the first entry
// becomes "pd-colour-swatch-1". Lower case matters because the picker finds the current swatch by
// exact text, and typed colours are lowered too.
const std::array<const char*, 20>& pdColourPalette() {
    static const std::array<const char*, 20> palette = {
        "#dc2626", "#be123c", "#ea580c", "#ca8a04", "#16a34a", "#0f766e", "#0891b2",
        "#2563eb", "#1e40af", "#7c3aed", "#c026d3", "#111827", "#334155", "#475569",
        "#64748b", "#94a3b8", "#ffffff", "#f1f5f9", "#fef3c7", "#dcfce7"};
    return palette;
}

// " #0F766E " gives "#0f766e", while "#fff" or a text without "#" gives none. Trimming comes
// before the match because the pattern allows no surrounding spaces.
std::optional<QString> pdColourFromHexText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch()) return std::nullopt;
    return trimmed.toLower();
}

PdColourPicker::PdColourPicker(const QString& current, Close close, QWidget* parent)
    : QWidget(parent), close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("pd-colour-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("রং বেছে নিন"), this);
    title->setFont(printDeskFont(18, true));
    column->addWidget(title);

    auto* body = new QWidget(this);
    body->setFixedWidth(300);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const auto& palette = pdColourPalette();
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const QString colour = QString::fromLatin1(palette[static_cast<std::size_t>(i)]);
        // The comparison is exact, so a current "#0F766E" frames nothing although the palette
        // holds "#0f766e".
        const bool framed = colour == current;
        if (framed) framed_ = i;
        auto* swatch = new QPushButton(body);
        swatch->setFixedSize(36, 36);
        swatch->setToolTip(colour);
        swatch->setStyleSheet(
            QStringLiteral("QPushButton{background:%1; border-radius:8px; border:%2;}")
                .arg(colour, framed ? QStringLiteral("3px solid #0F766E")
                                    : QStringLiteral("1px solid #CBD5E1")));
        framework::setKey(swatch, QStringLiteral("pd-colour-swatch-%1").arg(i + 1));
        // A swatch answers at once with its own colour; whatever stands in the hex field is
        // ignored.
        connect(swatch, &QPushButton::clicked, this, [this, colour] {
            if (close_) close_(colour);
        });
        // Six to a row: index 7 lands in row 1, column 1, and the 20 swatches fill three rows and
        // two places of a fourth.
        grid->addWidget(swatch, i / 6, i % 6);
    }
    column->addWidget(body);

    hex_ = new QLineEdit(current, this);
    hex_->setPlaceholderText(QStringLiteral("#rrggbb"));
    hex_->setFont(printDeskFont(13));
    framework::setKey(hex_, QStringLiteral("pd-colour-hex"));
    auto* hexLabel = new QLabel(QStringLiteral("#rrggbb"), this);
    hexLabel->setFont(printDeskFont(12));
    column->addWidget(hexLabel);
    column->addWidget(hex_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"), this);
    framework::setKey(cancel, QStringLiteral("pd-colour-cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (close_) close_(std::nullopt);
    });
    auto* apply = new QPushButton(QStringLiteral("প্রয়োগ করুন"), this);
    apply->setDefault(true);
    apply->setStyleSheet(QStringLiteral(
        "QPushButton{background:#103D32; color:white; border-radius:10px; padding:6px 14px;}"));
    framework::setKey(apply, QStringLiteral("pd-colour-apply"));
    connect(apply, &QPushButton::clicked, this, [this] {
        // Text that is no full hex colour becomes none here, so applying it ends the dialog the
        // same way as cancelling.
        if (close_) close_(pdColourFromHexText(hex_->text()));
    });
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    column->addLayout(buttons);
}

framework::Future<std::optional<QString>> pickPrintDeskColour(QWidget* context,
                                                              const QString& current) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-colour-dialog");
    options.maxWidth = 380;
    return framework::showAppDialog(
               context,
               [current](QWidget* parent) -> QWidget* {
                   // The close callback must exist before the picker it closes, so it gets a
                   // shared slot that is filled after construction. The slot is a QPointer, which
                   // turns null when the picker is destroyed, and a late answer is then dropped.
                   auto holder = std::make_shared<QPointer<PdColourPicker>>();
                   auto* picker = new PdColourPicker(
                       current,
                       [holder](std::optional<QString> answer) {
                           if (!*holder) return;
                           if (answer) {
                               framework::closeModal(*holder, std::any(*answer));
                           } else {
                               framework::closeModal(*holder);
                           }
                       },
                       parent);
                   *holder = picker;
                   return picker;
               },
               options)
        .then([](const std::any& answer) -> std::optional<QString> {
            // The pointer form of any_cast gives null instead of throwing, so a dialog closed
            // without a value, or with one of another type, reads as no choice.
            if (const auto* text = std::any_cast<QString>(&answer)) return *text;
            return std::nullopt;
        });
}

PdColourRow::PdColourRow(const QString& label, const QString& colour,
                         std::function<void(const QString&)> onChanged, QString key,
                         QWidget* parent)
    : QPushButton(parent), label_(label), colour_(colour), onChanged_(std::move(onChanged)) {
    if (!key.isEmpty()) framework::setKey(this, key);
    // Unreadable text falls back to opaque black for the swatch, while colour_ keeps the original
    // text and hands that to the picker.
    const ArgbColour argb = parseHexColour(PdJson(colour.toStdString()), 0xFF000000u);
    swatch_ = QColor::fromRgba(argb);
    setMinimumHeight(44);
    setFont(printDeskFont(13));
    setToolTip(label);
    connect(this, &QPushButton::clicked, this, [this] {
        // The row may be destroyed while the dialog is open, so the continuation checks a guarded
        // pointer before it touches the callback.
        QPointer<PdColourRow> self(this);
        (void)pickPrintDeskColour(this, colour_).then([self](const std::optional<QString>& chosen) {
            if (!self || !chosen) return;
            if (self->onChanged_) self->onChanged_(*chosen);
        });
    });
}

// Paints the whole button itself without calling the base class, so the style's own button look
// does not appear. The half-pixel inset puts the one-pixel border on pixel centres.
void PdColourRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 10, 10);
    // Centred vertically: at the minimum height of 44 the 22-pixel swatch starts at 11.
    const QRectF swatch(10, (height() - 22) / 2.0, 22, 22);
    p.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
    p.setBrush(swatch_);
    p.drawRoundedRect(swatch, 6, 6);
    p.setPen(QColor(0x0F, 0x1B, 0x2D));
    p.setFont(font());
    // The swatch ends at 32, so the text starts at 42 and is width minus 52 wide, leaving 10
    // pixels free at the right. A longer label is cut with an ellipsis.
    const QRectF textBox(swatch.right() + 10, 0, width() - swatch.right() - 20, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(label_, Qt::ElideRight, static_cast<int>(textBox.width())));
}

}  // namespace quillmark::printdesk
