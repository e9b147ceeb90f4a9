#include "services/account/auth_tabs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "shell/frame/app_style.h"

namespace quillmark {

AuthTabs::AuthTabs(int selected, std::array<QString, 2> labels, std::function<void(int)> onChanged,
                   QWidget* parent)
    : QFrame(parent), selected_(selected), onChanged_(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (int i = 0; i < 2; ++i) {
        auto* segment = new QPushButton(labels[size_t(i)], this);
        segment->setObjectName(QStringLiteral("auth-tab-%1").arg(i));
        segment->setCheckable(true);
        segment->setMinimumHeight(40);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setAccessibleName(labels[size_t(i)]);
        // A checked segment is reported as selected to assistive technologies; the click
        // itself never toggles it (the owner decides through onChanged).
        connect(segment, &QPushButton::clicked, this, [this, i] {
            segments_[size_t(i)]->setChecked(selected_ == i);
            if (onChanged_) onChanged_(i);
        });
        segments_[size_t(i)] = segment;
        row->addWidget(segment, 1);
    }
    applyLook();
}

void AuthTabs::setSelected(int index) {
    if (selected_ == index) return;
    selected_ = index;
    applyLook();
}

void AuthTabs::applyLook() {
    const auto& palette = paletteOf(this);
    setStyleSheet(QStringLiteral("AuthTabs { background: %1; border-radius: 16px; }")
                      .arg(palette.raisedSurface.name()));
    for (int i = 0; i < 2; ++i) {
        QPushButton* segment = segments_[size_t(i)];
        const bool on = i == selected_;
        segment->setChecked(on);
        segment->setStyleSheet(
            on ? QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                "border-radius: 12px; font-weight: bold; }")
                     .arg(palette.accentGreen.name())
               : QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                                "border-radius: 12px; font-weight: bold; }")
                     .arg(palette.mutedText.name()));
    }
}

void AuthTabs::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyLook();
    QFrame::changeEvent(event);
}

}  // namespace quillmark
