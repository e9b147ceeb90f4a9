/*
 * Lays five tool buttons in a centred row and keeps one number, the current rating, from which
 * their look is derived. A click goes through setValue, which limits the number and repaints the
 * row, and then reaches the owner's callback. A call to setValue from outside takes the same path
 * without the callback.
 */
#include "community/reviews/star_picker.h"

#include <QHBoxLayout>
#include <QSize>
#include <QToolButton>
#include <algorithm>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"

namespace quillmark {

StarPicker::StarPicker(int value, std::function<void(int stars)> onChanged, QWidget* parent)
    : QWidget(parent), value_(std::clamp(value, 0, 5)), onChanged_(std::move(onChanged)) {
    framework::setKey(this, QStringLiteral("star-picker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    for (int n = 1; n <= 5; ++n) {
        auto* button = new QToolButton(this);
        framework::setKey(button, QStringLiteral("star-pick-%1").arg(n));
        button->setToolTip(formatBengaliDigits(QString::number(n)) + QStringLiteral(" তারকা"));
        button->setMinimumSize(52, 52);
        button->setAutoRaise(true);
        button->setIconSize(QSize(38, 38));
        // The value changes before the callback runs, so a callback that reads value() already
        // sees the new rating.
        connect(button, &QToolButton::clicked, this, [this, n] {
            setValue(n);
            if (onChanged_) onChanged_(n);
        });
        row->addWidget(button);
        buttons_[static_cast<std::size_t>(n - 1)] = button;
    }
    row->addStretch(1);
    paintStars();
}

void StarPicker::setValue(int value) {
    // Out-of-range input is pulled to the nearest end: 7 fills five stars, -2 fills none.
    value_ = std::clamp(value, 0, 5);
    paintStars();
}

void StarPicker::paintStars() {
    // The palette is read afresh on every repaint, but nothing here repaints on a theme change by
    // itself.
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    for (int n = 1; n <= 5; ++n) {
        QToolButton* button = buttons_[static_cast<std::size_t>(n - 1)];
        const bool filled = n <= value_;
        const char* glyph = filled ? "star" : "star_border";
        button->setIcon(namedFontIcon(glyph, filled ? palette.gold : palette.mutedText, 38));
        button->setProperty("iconName", QString::fromLatin1(glyph));
    }
}

}  // namespace quillmark
