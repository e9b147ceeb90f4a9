/*
 * Builds a card that writes the picked animation preference to a shared MotionSettings and shows
 * that store's state back. A chip press goes to the store, and refresh(), which the store's
 * listener calls, sets both the selected chip and the status line, so changes made elsewhere are
 * shown by the same path. Preferences and chips are matched by label text and by their position in
 * one array.
 */
#include "shell/settings_page/motion_chooser.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <iterator>

#include "framework/media_settings.h"
#include "shell/enums/enum_names.h"
#include "shell/frame/app_style.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/motion_settings.h"
#include "shell/kits/settings_section.h"
#include "shell/settings_page/settings_rows.h"

namespace quillmark {

namespace {

// The order here is the order of the chips. The constructor uses the same index for the preference
// and for its chip, so both of its loops have to walk this array.
constexpr MotionPreference kPreferences[] = {MotionPreference::automatic, MotionPreference::full,
                                             MotionPreference::light, MotionPreference::off};

QString labelOf(MotionPreference preference) {
    const std::string_view label = motionPreferenceLabel(preference);
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QLabel* cardText(const QString& text, bool bold, bool muted, QWidget* parent) {
    return settingsTextLabel(text, bold ? 15 : 13, bold ? 700 : 400, muted, parent);
}

}  // namespace

MotionChooser::MotionChooser(MotionSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("settings-motion"));
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(cardText(QStringLiteral("অ্যানিমেশন"), true, false, inner));
    column->addWidget(cardText(QStringLiteral("স্বয়ংক্রিয় রাখলে অ্যাপের গতি অনুযায়ী অ্যানিমেশন "
                                              "কমবে বা বাড়বে। ম্যাপের মান বদলাবে না।"),
                               false, true, inner));
    QStringList labels;
    for (MotionPreference preference : kPreferences) labels << labelOf(preference);
    choice_ = new ChipChoice(
        labels, labelOf(settings_.preference()),
        [this](const QString& text) {
            // The choice reports only the pressed text, so the preference is found by comparing
            // labels. The loop does not stop at a match, so the labels must differ from each other
            // for one press to choose one preference.
            for (MotionPreference preference : kPreferences)
                if (labelOf(preference) == text) settings_.choose(preference);
        },
        QStringLiteral("motion-chip-"), inner);
    // The chips carry the preference's name in their key.
    for (std::size_t i = 0; i < std::size(kPreferences); ++i) {
        const std::string_view name = enumName(kPreferences[i]);
        choice_->chip(static_cast<int>(i))
            ->setObjectName(QStringLiteral("motion-") +
                            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    column->addWidget(choice_);
    status_ = cardText(QString(), false, true, inner);
    status_->setObjectName(QStringLiteral("motion-status"));
    column->addWidget(status_);
    auto* card = new SettingsSection(inner, QMargins(16, 14, 16, 14), {}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // Registered after the chips and the status line exist, because refresh() uses both without a
    // null check.
    listener_ = settings_.listen([this] { refresh(); });
    // The status line was created empty, and this first call fills it without waiting for a change
    // in the store.
    refresh();
}

MotionChooser::~MotionChooser() = default;

QString MotionChooser::statusText() const {
    // Either source is enough: the media settings in force at this widget, or the platform's own
    // flag.
    const bool platformReduces = framework::mediaSettingsOf(this).disableAnimations ||
                                 framework::platformDisableAnimations();
    // The platform is named as the cause only while the store's level would still allow motion.
    // With the platform flag set, level full gives this text, whereas level off goes on to the
    // general line below.
    if (platformReduces && settings_.level() != MotionLevel::off)
        return QStringLiteral("Windows-এর সেটিংস অনুযায়ী অ্যানিমেশন বন্ধ।");
    QString level;
    // Asks for the level by widget instead of reading settings_.level(), so the line describes
    // what applies at this place in the widget tree.
    switch (motionLevelOf(this)) {
        case MotionLevel::full:
            level = QStringLiteral("পূর্ণ অ্যানিমেশন");
            break;
        case MotionLevel::light:
            level = QStringLiteral("হালকা অ্যানিমেশন");
            break;
        case MotionLevel::off:
            level = QStringLiteral("অ্যানিমেশন বন্ধ");
            break;
    }
    return QStringLiteral("এখন: ") + level;
}

void MotionChooser::refresh() {
    choice_->setSelectedText(labelOf(settings_.preference()));
    status_->setText(statusText());
}

void MotionChooser::changeEvent(QEvent* event) {
    // The status text depends on lookups that start from this widget, so a new parent can change
    // it without any notice from the store. The parent given to the constructor is set while the
    // QWidget base is being built, before this override is in effect, so that step does not reach
    // children that do not exist yet.
    if (event->type() == QEvent::ParentChange) refresh();
    QWidget::changeEvent(event);
}

}  // namespace quillmark
