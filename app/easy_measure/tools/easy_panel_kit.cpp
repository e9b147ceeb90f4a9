/*
 * Supplies the controls that panels are put together from: framed sections, dropdowns, check rows,
 * badges, stepped sliders and colour swatches. The interactive ones keep the options they were
 * built with, show the value given there and report a user's choice through onChange; none of them
 * writes to a model. Colours travel as text and are parsed for painting, and sliders count whole
 * steps that are turned back into values on the way out. The swatch is the one asynchronous
 * control: its answer arrives through a future.
 */
#include "easy_measure/tools/easy_panel_kit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/tools/easy_colour_picker.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

bool allHex(const QString& digits) {
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

}  // namespace

// Accepts #rgb, #rrggbb and #aarrggbb, where alpha comes first as in Qt's own ARGB names. Other
// text gives none, including a lone "#", which passes allHex as an empty run and then fails on its
// length.
std::optional<QColor> parseColorText(const QString& text) {
    const QString t = text.trimmed();
    if (!t.startsWith(u'#')) return std::nullopt;
    const QString digits = t.mid(1);
    if (!allHex(digits)) return std::nullopt;
    auto part = [&](int from, int len) {
        const int v = digits.mid(from, len).toInt(nullptr, 16);
        // A single digit stands for itself doubled: f is 15, and 15 × 17 = 255, so #f80 reads as
        // 255, 136, 0.
        return len == 1 ? v * 17 : v;
    };
    switch (digits.size()) {
        case 3:
            return QColor(part(0, 1), part(1, 1), part(2, 1));
        case 6:
            return QColor(part(0, 2), part(2, 2), part(4, 2));
        case 8:
            return QColor(part(2, 2), part(4, 2), part(6, 2), part(0, 2));
        default:
            return std::nullopt;
    }
}

QColor colorOrRed(const QString& text) {
    // Read as the canvas reads colour texts, so that a swatch shows the colour the drawing is
    // painted in ("16a34a" without its "#" too).
    return easycanvas::parseColorText(text.toStdString(), QColor(0xDC, 0x26, 0x26));
}

QString hexColorText(const QColor& color) {
    // The mask drops the alpha, and the width of six filled with zeros keeps leading digits: red
    // 0, green 10, blue 255 gives #000aff.
    return QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// ---- PanelSection ----

PanelSection::PanelSection(PanelSectionOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* column = new QVBoxLayout(this);
    // 10 inside the frame, 8 below it.
    column->setContentsMargins(10, 10, 10, 18);
    column->setSpacing(0);
    // A custom title wins over the text title; with neither, the body starts at the top without
    // the gap of 6.
    if (options_.customTitle) {
        title_ = options_.customTitle;
    } else if (!options_.title.isEmpty()) {
        title_ = kit::plainLabel(options_.title, 12, 700, QColor(0x93, 0xC5, 0xFD));
    }
    if (title_) {
        column->addWidget(title_);
        column->addSpacing(6);
    }
    for (QWidget* child : options_.body) {
        // The layout makes the section the parent of each child. Null entries are skipped, so a
        // caller can leave out a row by passing nullptr.
        if (child) column->addWidget(child);
    }
}

namespace {

PanelSectionOptions sectionOptions(const QString& title, QWidget* customTitle,
                                   std::vector<QWidget*> body) {
    PanelSectionOptions o;
    o.title = title;
    o.customTitle = customTitle;
    o.body = std::move(body);
    return o;
}

}  // namespace

PanelSection::PanelSection(const QString& title, std::vector<QWidget*> body, QWidget* parent)
    : PanelSection(sectionOptions(title, nullptr, std::move(body)), parent) {}

PanelSection::PanelSection(QWidget* customTitle, std::vector<QWidget*> body, QWidget* parent)
    : PanelSection(sectionOptions(QString(), customTitle, std::move(body)), parent) {}

void PanelSection::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame stops 8 above the widget's bottom, matching the bottom margin of 18: 10 inside the
    // frame and 8 of gap below it. The remaining half pixel keeps the border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -8.5);
    p.setPen(QPen(options_.border, 1));
    p.setBrush(options_.fill);
    p.drawRoundedRect(box, 10, 10);
}

// ---- PanelDropdown ----

PanelDropdown::PanelDropdown(PanelDropdownOptions options, QWidget* parent)
    : QComboBox(parent), options_(std::move(options)) {
    if (!options_.key.isEmpty()) framework::setKey(this, options_.key);
    setFont(kit::kitFont(options_.textSize));
    int shown = -1;
    for (std::size_t i = 0; i < options_.entries.size(); ++i) {
        addItem(options_.entries[i].second, options_.entries[i].first);
        if (options_.current && options_.entries[i].first == *options_.current) {
            shown = static_cast<int>(i);
        }
    }
    // Needed even for -1: a combo selects its first item when it is added, so without this a
    // missing or unknown current value would show as the first entry.
    setCurrentIndex(shown);
    // As wide as its space: a long label is cut when drawn, it does not widen the field.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
    // The combo's own menu delegate cuts labels in the middle; the plain one follows the view.
    view()->setItemDelegate(new QStyledItemDelegate(view()));
    view()->setTextElideMode(Qt::ElideRight);
    const bool usable = options_.enabled && static_cast<bool>(options_.onChange);
    setEnabled(usable);
    const QString field = options_.whiteMenu
                              ? QStringLiteral(
                                    "background:#172033; color:#F8FAFC; "
                                    "border:1px solid rgba(148,163,184,92);")
                              : QStringLiteral(
                                    "background:rgba(255,255,255,15); color:#F1F5F9; "
                                    "border:1px solid rgba(255,255,255,31);");
    const QString menu = options_.whiteMenu
                             ? QStringLiteral("background:white; color:#111827; font-weight:700;")
                             : QStringLiteral("background:#1E293B; color:#F1F5F9;");
    setStyleSheet(QStringLiteral("QComboBox{%1 border-radius:8px; padding:0 10px;}"
                                 "QComboBox QAbstractItemView{%2}")
                      .arg(field, menu));
    // activated comes from a user's choice or from choose, not from the setCurrentIndex above, so
    // building the field reports no change. It also comes when the shown entry is chosen again.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!isEnabled() || !options_.onChange) return;
        if (index < 0 || index >= static_cast<int>(options_.entries.size())) return;
        options_.onChange(options_.entries[static_cast<std::size_t>(index)].first);
    });
}

void PanelDropdown::showPopup() {
    // The base call has to come first: it places the menu whose geometry is then narrowed.
    QComboBox::showPopup();
    // The menu is as wide as the field, under it; its longer labels end in an ellipsis.
    if (QWidget* menu = view()->window(); menu && menu->width() > width()) {
        QRect shown = menu->geometry();
        shown.setWidth(width());
        shown.moveLeft(mapToGlobal(QPoint(0, 0)).x());
        menu->setGeometry(shown);
    }
}

void PanelDropdown::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The shown label ends in an ellipsis where it is longer than the field.
    const QRect room =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, room.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

std::optional<QString> PanelDropdown::shownValue() const {
    const int index = currentIndex();
    // No selection has the index -1, which must not reach the lookup in entries.
    if (index < 0) return std::nullopt;
    return options_.entries[static_cast<std::size_t>(index)].first;
}

void PanelDropdown::choose(int index) {
    if (!isEnabled()) return;
    setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so it is sent by hand to reach onChange as a
    // real choice would. The handler ignores an index outside the entries.
    emit activated(index);
}

// ---- PanelCheckRow ----

namespace {

// The row's 32 × 32 box: a 20 square with rounded corners, outlined 1.4 in #94A3B8 while off,
// filled with the check colour and a white tick while on.
class PanelCheckBox : public QCheckBox {
  public:
    PanelCheckBox(QColor checkColour, QWidget* parent)
        : QCheckBox(parent), checkColour_(checkColour) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF square(QRectF(rect()).center() - QPointF(10, 10), QSizeF(20, 20));
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(checkColour_);
            p.drawRoundedRect(square, 4, 4);
            const int tick = 18;
            // The target is 18 logical pixels wide, while the source rectangle counts the pixmap's
            // own pixels: at a device ratio of 2 that is 36 × 36.
            p.drawPixmap(QRectF(QRectF(rect()).center() - QPointF(tick / 2.0, tick / 2.0),
                                QSizeF(tick, tick)),
                         namedFontIcon("check", Qt::white, tick).pixmap(tick, tick),
                         QRectF(0, 0, tick * devicePixelRatioF(), tick * devicePixelRatioF()));
        } else {
            p.setPen(QPen(QColor(0x94, 0xA3, 0xB8), 1.4));
            p.setBrush(Qt::NoBrush);
            // Inset by half of the 1.4 pen, so the outline stays within the 20 square.
            p.drawRoundedRect(square.adjusted(0.7, 0.7, -0.7, -0.7), 4, 4);
        }
    }
    // The whole 32 square takes the tap.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    QColor checkColour_;
};

}  // namespace

PanelCheckRow::PanelCheckRow(PanelCheckRowOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    if (!options_.key.isEmpty()) framework::setKey(this, options_.key);
    setMinimumHeight(44);
    auto* row = new QHBoxLayout(this);
    // One pixel at the bottom is kept free for the divider that paintEvent draws.
    row->setContentsMargins(0, 0, 0, options_.divider ? 1 : 0);
    auto* label = kit::plainLabel(options_.label, options_.textSize, options_.boldLabel ? 700 : 400,
                                  QColor(0xCB, 0xD5, 0xE1), this);
    row->addWidget(label, 1);
    box_ = new PanelCheckBox(options_.checkColor, this);
    box_->setFixedSize(32, 32);
    box_->setChecked(options_.value);
    row->addWidget(box_);
    // clicked is not emitted by the setChecked above, so building the row reports nothing. By the
    // time it comes the box has flipped and hands over its new state.
    connect(box_, &QCheckBox::clicked, this, [this](bool checked) {
        if (options_.onChange) options_.onChange(checked);
    });
}

// Taps beside the box land here, since the check box takes its own. The row reports the opposite
// of options_.value and does not flip the box, so showing the new state is left to whoever handles
// onChange.
void PanelCheckRow::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint()) && options_.onChange) {
        options_.onChange(!options_.value);
    }
}

void PanelCheckRow::paintEvent(QPaintEvent*) {
    if (!options_.divider) return;
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), options_.dividerColor);
}

// ---- PanelBadge ----

QWidget* panelBadge(const PanelBadgeOptions& options, QWidget* parent) {
    auto* label = new QLabel(options.text, parent);
    if (!options.key.isEmpty()) framework::setKey(label, options.key);
    label->setFont(kit::kitFont(options.textSize, 700));
    const QString border =
        options.border ? QStringLiteral("border:1px solid %1;").arg(kit::cssColor(*options.border))
                       : QString();
    // The three strings go in with one call, which leaves %4 free for the radius; an absent border
    // makes %3 empty.
    label->setStyleSheet(
        QStringLiteral("QLabel{background:%1; color:%2; %3 border-radius:%4px; "
                       "padding:1px 6px;}")
            .arg(kit::cssColor(options.fill), kit::cssColor(options.textColor), border)
            .arg(options.cornerRadius));
    return label;
}

// ---- PanelStepSlider ----

double steppedSliderValue(double v, double minimum, double step) {
    // Written as a negation so that a NaN step is caught along with zero and negative ones.
    if (!(step > 0) || !std::isfinite(v)) return minimum;
    // Steps are counted from the minimum, not from 0: with minimum 0.5 and step 0.1, 0.87 lies 3.7
    // steps up, rounds to 4 and gives 0.9.
    const double stepped = std::round((v - minimum) / step) * step + minimum;
    // Rounding to four decimals removes binary remainders: three steps of 0.1 from 0 come to
    // 0.30000000000000004 and are returned as 0.3.
    return std::round(stepped * 10000.0) / 10000.0;
}

// The slider moves over whole positions: 0 to 1 by 0.05 gives 20 of them. An empty or reversed
// range, or a step that is not positive, gives 1, so the slider's range is never empty.
int stepSliderDivisions(double minimum, double maximum, double step) {
    if (!(step > 0) || !(maximum > minimum)) return 1;
    return std::max(1, static_cast<int>(std::lround((maximum - minimum) / step)));
}

PanelStepSlider::PanelStepSlider(PanelStepSliderOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    if (!options_.key.isEmpty()) framework::setKey(this, options_.key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, divisions());
    // std::clamp needs a lower bound that is not above the upper one, which the max ensures for a
    // reversed range. Value 0.5 in 0 to 1 by 0.05 lands on position 10.
    const double clamped =
        std::clamp(options_.value, options_.minimum, std::max(options_.minimum, options_.maximum));
    slider_->setValue(static_cast<int>(std::lround((clamped - options_.minimum) / options_.step)));
    slider_->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:4px;background:rgba(59,130,246,46);border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:#3B82F6;border-radius:2px;}"
        "QSlider::handle:horizontal{background:#3B82F6;width:14px;margin:-5px 0;"
        "border-radius:7px;}"));
    row->addWidget(slider_);
    // sliderMoved comes from dragging, not from setValue, so setting the first position reports
    // nothing.
    connect(slider_, &QSlider::sliderMoved, this,
            [this](int position) { dragTo(options_.minimum + position * options_.step); });
}

int PanelStepSlider::divisions() const {
    return stepSliderDivisions(options_.minimum, options_.maximum, options_.step);
}

double PanelStepSlider::shownValue() const {
    return options_.minimum + slider_->value() * options_.step;
}

// Snaps and reports, but neither moves the slider nor stores the value; shownValue reads the
// slider's own position.
void PanelStepSlider::dragTo(double v) {
    const double reported = steppedSliderValue(v, options_.minimum, options_.step);
    if (options_.onChange) options_.onChange(reported);
}

// ---- ColorSwatchButton ----

ColorTextPrompt colorTextPromptAt(QWidget* context) {
    // The prompt may outlive the widget. Once that is gone the prompt answers with an empty
    // optional, which pickColor treats as no colour chosen.
    QPointer<QWidget> where = context;
    return [where](const QString& title,
                   const QString& text) -> framework::Future<std::optional<QString>> {
        if (!where) return framework::readyFuture(std::optional<QString>());
        return pickColourHex(where.data(), text, title);
    };
}

ColorSwatchButton::ColorSwatchButton(ColorSwatchButtonOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    if (!options_.key.isEmpty()) framework::setKey(this, options_.key);
    // The widget is at least 44 × 40 however small the swatch, and a tap anywhere in it counts.
    // swatchRect centres the swatch, so one 28 wide in a 44 wide widget starts at x 8.
    setMinimumSize(std::max(44, options_.swatchWidth), std::max(40, options_.swatchHeight));
    setCursor(Qt::PointingHandCursor);
    setToolTip(options_.promptTitle);
}

QSize ColorSwatchButton::sizeHint() const {
    return {std::max(44, options_.swatchWidth), std::max(40, options_.swatchHeight)};
}

QRect ColorSwatchButton::swatchRect() const {
    return QRect((width() - options_.swatchWidth) / 2, (height() - options_.swatchHeight) / 2,
                 options_.swatchWidth, options_.swatchHeight);
}

void ColorSwatchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 51), 2));
    p.setBrush(swatchColor());
    p.drawRoundedRect(QRectF(swatchRect()).adjusted(1, 1, -1, -1), 6, 6);
}

void ColorSwatchButton::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) pickColor();
}

framework::Future<void> ColorSwatchButton::pickColor() {
    ColorTextPrompt prompt = options_.prompt ? options_.prompt : colorTextPromptAt(this);
    // Copied so that the continuation does not touch this, since the button may be deleted while
    // the prompt is open.
    auto onChange = options_.onChange;
    return prompt(options_.promptTitle, options_.colorText)
        .then([onChange](const std::optional<QString>& text) {
            // A missing answer changes nothing. A failed prompt ends quietly too, because
            // catchError swallows the exception and the returned future still completes.
            if (text && onChange) onChange(*text);
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark::easy
