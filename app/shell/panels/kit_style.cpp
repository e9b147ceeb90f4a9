/*
 * Works out fonts, text scale, digits and animation times from the settings in force at a widget,
 * and re-applies them down a widget tree. A kit element refreshes itself when polished and its
 * whole subtree when it gets a new parent; other changes need a call to the tree refresh.
 */
#include "shell/panels/kit_style.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/scope.h"
#include "shell/common/bengali_qstring.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark {

QColor withOpacity(const QColor& colour, double opacity) {
    QColor out = colour;
    out.setAlphaF(static_cast<float>(std::clamp(colour.alphaF() * opacity, 0.0, 1.0)));
    return out;
}

double kitTextScale(const QWidget* at) {
    if (const auto* scale = framework::Scope<ToolTextScale>::maybeOf(at)) return scale->factor;
    const double window = framework::mediaSettingsOf(at).textScale;
    return window > 0 ? window : 1.0;
}

QFont kitFont(const QWidget* at, double size, int weight, double letterSpacing) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Sizes are logical pixels; a pixel size keeps them so on every screen density.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * kitTextScale(at)))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0.0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QString kitNumberText(const QString& text) {
    if (appMeasurePreferences().value().digits == DigitStyle::english) {
        return bengaliToAsciiDigits(text);
    }
    return formatBengaliDigits(text);
}

QString kitNumberText(long long value) {
    return kitNumberText(QString::number(value));
}

std::chrono::milliseconds kitDuration(const QObject* at, std::chrono::milliseconds full,
                                      std::chrono::milliseconds reduced) {
    return framework::motionDurationOf(at, full, reduced);
}

KitWidget::KitWidget(QWidget* parent) : QWidget(parent) {}

bool KitWidget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Placing an element under another page may change its text scale, digits or palette; the
    // first show re-reads them too.
    if (event->type() == QEvent::ParentChange) {
        refreshLookTree(this);
    } else if (event->type() == QEvent::Polish) {
        refreshLook();
    }
    return handled;
}

void refreshLookTree(QWidget* root) {
    if (!root) return;
    if (auto* kit = qobject_cast<KitWidget*>(root)) kit->refreshLook();
    // findChildren lists parents before their children.
    const QList<KitWidget*> below = root->findChildren<KitWidget*>();
    for (const QPointer<KitWidget> element : below) {
        if (element) element->refreshLook();
    }
}

void clearLayout(QLayout* layout) {
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hiding and detaching take the widget off the page at once, while deleteLater keeps
            // the object alive until control returns to the event loop, so a widget's own signal
            // handler can clear the layout that holds it.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // A nested layout is itself the item deleted below; it is emptied first because
            // deleting a layout does not delete its widgets.
            clearLayout(inner);
        }
        delete item;
    }
}

}  // namespace quillmark
