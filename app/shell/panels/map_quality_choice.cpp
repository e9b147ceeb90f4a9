/*
 * Shows a switch between two map qualities and ties it to the app-wide measuring preferences. A
 * press only stores a changed copy of those preferences; the options and the description change
 * when the preferences' listener calls sync(). Each option keeps a fill between 0 and 1, moved by
 * its own animation, and paints its background and ink from that number. The listener is
 * registered at the end of construction and removed in the destructor.
 */
#include "shell/panels/map_quality_choice.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <chrono>
#include <cmath>

#include "framework/keys.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "shell/app_services.h"
#include "shell/enums/enum_names.h"
#include "shell/frame/app_style.h"
#include "shell/icons/font_icon.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark {

namespace {

// The position here is also the position in options_: the constructor and sync() both pair the two
// by index. Another quality would need a longer options_ and higher limits in both loops.
constexpr MapQuality kQualities[] = {MapQuality::full, MapQuality::fast};

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// One option: its icon and label on one line, filled with the theme's primary colour while
// chosen (and then not pressable).
class MapQualityOption : public QAbstractButton {
  public:
    // `padding`: the room above and below the icon and label.
    MapQualityOption(MapQuality quality, int padding, QWidget* parent)
        : QAbstractButton(parent), quality_(quality), padding_(padding) {
        framework::setKey(this, QStringLiteral("map-quality-") + qs(enumName(quality)));
        setText(qs(dataOf(quality).label));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(40);
        // Owned by this button through its parent. Each step writes fill_ and asks for a repaint,
        // so painting never has to query the animation.
        fade_ = new QVariantAnimation(this);
        fade_->setObjectName(QStringLiteral("map-quality-fill"));
        fade_->setEasingCurve(QEasingCurve::OutCubic);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            fill_ = v.toDouble();
            update();
        });
        QFont font = bengaliTextStyle(12.5).font();
        font.setWeight(QFont::ExtraBold);
        setFont(font);
    }
    // sync() calls this for both options on every preferences change, even when the quality stayed
    // the same, so `changed` separates a real switch from a repeat.
    void setChosen(bool chosen) {
        const bool changed = chosen != chosen_;
        chosen_ = chosen;
        setEnabled(!chosen);
        const double target = chosen ? 1.0 : 0.0;
        const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(160));
        // A hidden option, as during construction, takes its end state at once, as does one whose
        // motion duration is zero. Stopping the fade first keeps a later step from overwriting the
        // fill.
        if (!changed || !isVisible() || length.count() <= 0) {
            fade_->stop();
            fill_ = target;
            update();
            return;
        }
        // The fill moves from where it stands to the new choice.
        fade_->stop();
        fade_->setDuration(static_cast<int>(length.count()));
        // An option reversed at 0.4 on its way to 1 fades from 0.4 back to 0, without a jump.
        fade_->setStartValue(fill_);
        fade_->setEndValue(target);
        fade_->start();
    }
    // How far the chosen fill is laid, 0 (none) to 1 (whole).
    double fill() const { return fill_; }
    bool chosen() const { return chosen_; }
    QSize sizeHint() const override {
        // The extra 44 pixels cover what painting takes away. A label 50 wide asks for 94; the box
        // inside is 90, which leaves 60 for the text, more than the 51 it wants.
        return {fontMetrics().horizontalAdvance(text()) + 44,
                std::max(40, fontMetrics().height() + 2 * padding_)};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const framework::ThemeData& theme = framework::themeOf(this);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (fill_ > 0) {
            QColor fill = theme.primary;
            // Multiplied by the colour's own alpha, so a translucent primary colour never becomes
            // more opaque than the theme gives it.
            fill.setAlphaF(fill.alphaF() * fill_);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(box, 10, 10);
        }
        const QColor ink = mix(theme.palette.ink, theme.onPrimary, fill_);
        // The icon font's "hd" and "speed" glyphs (a two-letter name is no text sign to guess).
        const char* glyph = quality_ == MapQuality::full ? "hd" : "speed";
        // Rounded up with one pixel to spare, so that a fraction lost in the conversion to whole
        // pixels does not elide a label that fits.
        const int wanted =
            static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
        const int textWidth = std::min(wanted, static_cast<int>(box.width()) - 30);
        // Centres icon, gap and text as one group: with a text of 51 the group is 73 wide and
        // starts 36.5 left of the centre. The text begins 22 after that, past the 16-pixel icon
        // and the 6-pixel gap.
        const qreal left = box.center().x() - (16 + 6 + textWidth) / 2.0;
        paintFontIcon(p, ToolIcon{0, glyph}, QRectF(left, box.center().y() - 8, 16, 16), ink);
        p.setPen(ink);
        p.setFont(font());
        const QRectF textBox(left + 22, box.top(), textWidth, box.height());
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textWidth));
    }

  private:
    // Blends each channel in a straight line, alpha included: t = 0 gives `from`, t = 1 gives
    // `to`. With fill_ as t, the ink changes in step with the background.
    static QColor mix(const QColor& from, const QColor& to, double t) {
        return QColor::fromRgbF(
            static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
            static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
    }

    MapQuality quality_;
    int padding_ = 7;
    bool chosen_ = false;
    // Written by setChosen() and by the animation; during a fade it differs from what chosen_
    // says.
    double fill_ = 0;
    QVariantAnimation* fade_ = nullptr;
};

MapQualityChoice::MapQualityChoice(bool compact, FolderResolver appFolder, QWidget* parent)
    : QWidget(parent), compact_(compact) {
    framework::setKey(this, QStringLiteral("map-quality-choice"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("ম্যাপের মান"), this);
    title_ = title;
    QFont titleFont = bengaliTextStyle(11.5).font();
    titleFont.setWeight(QFont::ExtraBold);
    title->setFont(titleFont);
    column->addWidget(title);

    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("map-quality-options"));
    row->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the background to the row itself, so the option buttons inside do not
    // inherit it.
    row->setStyleSheet(
        QStringLiteral("#map-quality-options{background:rgba(15,23,42,14);"
                       "border-radius:12px;}"));
    auto* options = new QHBoxLayout(row);
    options->setContentsMargins(3, 3, 3, 3);
    options->setSpacing(3);
    for (int i = 0; i < 2; ++i) {
        const MapQuality quality = kQualities[i];
        auto* option = new MapQualityOption(quality, compact ? 7 : 10, row);
        options_[i] = option;
        // Equal stretch shares the spare width evenly between the options.
        options->addWidget(option, 1);
        // The preferences are read at the moment of the press, so the copy carries the current
        // values of the other settings rather than those from construction. The folder resolver is
        // captured by value and so outlives the constructor's argument.
        QObject::connect(option, &QAbstractButton::clicked, this, [quality, appFolder] {
            const MeasurePreferences& now = appMeasurePreferences().value();
            if (now.mapQuality == quality) return;
            (void)storeMeasurePreferences(now.copyWith({.mapQuality = quality}), appFolder);
        });
    }
    column->addWidget(row);

    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("map-quality-description"));
    description_->setWordWrap(true);
    description_->setFont(bengaliTextStyle(10.5).font());
    column->addWidget(description_);

    // Comes after the options and the description exist, because sync() writes to both. The direct
    // call shows the current choice without waiting for a change.
    listener_ = appMeasurePreferences().addListener([this] { sync(); });
    sync();
}

// The listener captures `this` and the preferences are app-wide, so it has to be removed before
// the widget is gone.
MapQualityChoice::~MapQualityChoice() {
    appMeasurePreferences().removeListener(listener_);
}

void MapQualityChoice::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The texts take the colours of the page the choice stands on (light or dark).
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    title_->setStyleSheet(QStringLiteral("color:%1;").arg(palette.ink.name()));
    description_->setStyleSheet(QStringLiteral("color:%1;").arg(palette.mutedText.name()));
}

// The one place that moves the options and the description, so both follow the stored preference
// and not the press itself.
void MapQualityChoice::sync() {
    shown_ = appMeasurePreferences().value().mapQuality;
    for (int i = 0; i < 2; ++i) options_[i]->setChosen(kQualities[i] == shown_);
    // The compact form shows the description alone.
    description_->setText(compact_ ? qs(dataOf(shown_).description)
                                   : qs(dataOf(shown_).description) +
                                         QStringLiteral("। নতুন ম্যাপ খোলার সময় এটা খাটবে।"));
}

}  // namespace quillmark
