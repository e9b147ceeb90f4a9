#include "tools/print_desk/screen/pd_panel_controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_controls.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark::printdesk {

namespace {

const QColor kPrimaryFill(0x10, 0x3D, 0x32);
const QColor kDestructiveFill(0xFE, 0xF2, 0xF2);
const QColor kDestructiveText(0xDC, 0x26, 0x26);
const QColor kDestructiveBorder(0xFE, 0xCA, 0xCA);
const QColor kPlainText(0x0F, 0x1B, 0x2D);
const QColor kPlainBorder(0xE0, 0xE3, 0xDE);
const QColor kTeal(0x0F, 0x76, 0x6E);
const QColor kHintGrey(0x94, 0xA3, 0xB8);

QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

void keyed(QWidget* widget, const QString& key) {
    if (!key.isEmpty()) framework::setKey(widget, key);
}

QPushButton* squareButton(const QString& text, const std::function<void()>& action, QWidget* parent,
                          const QString& key) {
    auto* button = new QPushButton(parent);
    // A glyph's name is shown as its picture, any other text as itself.
    if (isNamedIconSign(text)) {
        button->setIcon(namedFontIcon(text.toLatin1().constData(), QColor(0x0F, 0x1B, 0x2D), 20));
        button->setIconSize(QSize(20, 20));
        button->setProperty("iconName", text);
    } else {
        button->setText(text);
    }
    button->setFixedSize(42, 42);
    button->setFont(printDeskFont(16, true));
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:white; border:1px solid #CBD5E1; border-radius:8px;"
                       " color:#0F1B2D;}"));
    keyed(button, key);
    QObject::connect(button, &QPushButton::clicked, parent, [action] {
        if (action) action();
    });
    return button;
}

}  // namespace

double printDeskTextScale() {
    return dataOf(appMeasurePreferences().value().textScale).factor;
}

void showPdCloseIcon(QPushButton* button) {
    button->setText(QString());
    button->setIcon(namedFontIcon("close", kPlainText, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(QStringLiteral("বন্ধ করুন"));
    button->setAccessibleName(QStringLiteral("বন্ধ করুন"));
}

void showPdGlyph(QPushButton* button, const char* icon, const QColor& colour, int size) {
    button->setText(QString());
    button->setIcon(namedFontIcon(icon, colour, size));
    button->setIconSize(QSize(size, size));
    button->setProperty("iconName", QString::fromLatin1(icon));
}

QWidget* pdStepHeading(const char* icon, const QString& title, const QString& key,
                       QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* glyph = new QLabel(row);
    glyph->setPixmap(namedFontIcon(icon, kPlainText, 20).pixmap(20, 20));
    glyph->setFixedSize(22, 22);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setProperty("iconName", QString::fromLatin1(icon));
    keyed(glyph, key + QStringLiteral("-icon"));
    line->addWidget(glyph, 0, Qt::AlignTop);
    auto* label = new QLabel(title, row);
    label->setFont(printDeskFont(16, true));
    label->setWordWrap(true);
    keyed(label, key);
    line->addWidget(label, 1);
    return row;
}

QFont printDeskFont(double pixelSize, bool bold) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize * printDeskTextScale()))));
    font.setBold(bold);
    return font;
}

PdTextStyle printDeskTextStyle(double pixelSize, std::optional<QColor> colour, int weight,
                               double lineHeight) {
    PdTextStyle style;
    style.font = printDeskFont(pixelSize);
    style.font.setWeight(static_cast<QFont::Weight>(weight));
    style.colour = colour.value_or(QColor(0x0F, 0x1B, 0x2D));
    style.lineHeight = lineHeight;
    return style;
}

// ---- PdActionButton -------------------------------------------------------------------------

PdButtonLook pdActionButtonLook(const PdActionButtonSpec& spec) {
    PdButtonLook look;
    if (spec.fill) {
        look.fill = *spec.fill;
    } else if (spec.primary) {
        look.fill = kPrimaryFill;
    } else if (spec.destructive) {
        look.fill = kDestructiveFill;
    } else {
        look.fill = Qt::white;
    }
    const bool strong = spec.primary || spec.fill.has_value();
    if (strong) {
        look.text = Qt::white;
    } else if (spec.destructive) {
        look.text = kDestructiveText;
    } else {
        look.text = kPlainText;
    }
    if (!strong) look.border = spec.destructive ? kDestructiveBorder : kPlainBorder;
    // Without an action only the fill fades; texts and border keep their colours.
    if (!spec.action) look.fill.setAlphaF(0.5);
    return look;
}

PdActionButton::PdActionButton(PdActionButtonSpec spec, QWidget* parent)
    : QPushButton(parent), spec_(std::move(spec)), look_(pdActionButtonLook(spec_)) {
    if (isNamedIconSign(spec_.icon)) {
        setText(spec_.label);
        setIcon(namedFontIcon(spec_.icon.toLatin1().constData(), look_.text, 18));
        setProperty("iconName", spec_.icon);
    } else {
        setText(spec_.icon.isEmpty() ? spec_.label
                                     : spec_.icon + QStringLiteral("  ") + spec_.label);
    }
    setFont(printDeskFont(13, true));
    setMinimumHeight(spec_.compact ? 38 : 44);
    // As narrow as its longest word when the room is short; the label then wraps.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setToolTip(spec_.tooltip);
    keyed(this, spec_.key);
    const QString border = look_.border ? QStringLiteral("1px solid %1").arg(rgba(*look_.border))
                                        : QStringLiteral("none");
    // The same colours in every state: a button without action differs only by its faded fill.
    setStyleSheet(QStringLiteral("QPushButton, QPushButton:disabled{background:%1; color:%2;"
                                 " border:%3; border-radius:10px; padding:4px 10px;}")
                      .arg(rgba(look_.fill), rgba(look_.text), border));
    setEnabled(hasAction());
    connect(this, &QPushButton::clicked, this, [this] {
        if (spec_.action) spec_.action();
    });
}

namespace {

// The style sheet's padding and border around a button's label.
constexpr int kButtonSidePadding = 11;
constexpr int kButtonEndPadding = 5;
constexpr int kIconGap = 6;
constexpr int kLabelFlags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter;

}  // namespace

int PdActionButton::iconRoom() const {
    return icon().isNull() ? 0 : iconSize().width() + kIconGap;
}

int PdActionButton::widestWord() const {
    const QFontMetricsF metrics(font());
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(word))));
    }
    return widest;
}

bool PdActionButton::iconAbove(int width) const {
    // A word cannot wrap: when the icon beside it would push it past the button's edge, the
    // icon takes a line of its own above the label instead of cutting the label off.
    return !icon().isNull() && iconRoom() + widestWord() > width - 2 * kButtonSidePadding;
}

int PdActionButton::labelRoom(int width) const {
    const int beside = iconAbove(width) ? 0 : iconRoom();
    return std::max(1, width - 2 * kButtonSidePadding - beside);
}

QRect PdActionButton::labelBox(int width) const {
    // Measured by the same wrapping layout that draws it, at the same width: a label measured by
    // its rounded advance alone could come out a fraction too narrow for the layout, which then
    // moves its last word onto a line of its own outside the box.
    const QFontMetrics metrics(font());
    return metrics.boundingRect(QRect(0, 0, labelRoom(width), 100000), kLabelFlags, text());
}

int PdActionButton::heightForWidth(int width) const {
    const int label = labelBox(width).height();
    const int glyph = icon().isNull() ? 0 : iconSize().height();
    const int natural = QPushButton::sizeHint().height();
    const QFontMetrics metrics(font());
    if (iconAbove(width)) {
        const int stacked = glyph + kIconGap / 2 + label + 2 * kButtonEndPadding + 8;
        return std::max({minimumHeight(), natural, stacked});
    }
    const int wrapped = std::max(label, glyph) + 2 * kButtonEndPadding + 8;
    return std::max({minimumHeight(), natural, label > metrics.height() ? wrapped : 0});
}

QSize PdActionButton::minimumSizeHint() const {
    // As narrow as its longest word: the rest of the label wraps.
    return {widestWord() + iconRoom() + 2 * kButtonSidePadding, minimumHeight()};
}

QSize PdActionButton::sizeHint() const {
    // The height its label needs at the width it has been given (its row or column sets it).
    QSize hint = QPushButton::sizeHint();
    // Wide enough for the label on one line beside its icon, measured as it is laid out: the
    // push button's own hint counts a smaller icon gap and would wrap the last word.
    const QFontMetrics metrics(font());
    const int oneLine =
        metrics.boundingRect(QRect(0, 0, 100000, 100000), kLabelFlags, text()).width() + 1;
    hint.setWidth(std::max(hint.width(), oneLine + iconRoom() + 2 * kButtonSidePadding));
    if (width() > 0) hint.setHeight(std::max(hint.height(), heightForWidth(width())));
    return hint;
}

void PdActionButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    const int needed = heightForWidth(event->size().width());
    if (needed != shownHeight_) {
        shownHeight_ = needed;
        updateGeometry();
    }
}

QRect PdActionButton::shownIconRect() const {
    if (icon().isNull()) return {};
    const QSize glyph = iconSize();
    const QRect label = labelBox(width());
    if (iconAbove(width())) {
        const int top = (height() - (glyph.height() + kIconGap / 2 + label.height())) / 2;
        return {(width() - glyph.width()) / 2, top, glyph.width(), glyph.height()};
    }
    const int left = (width() - (iconRoom() + label.width())) / 2;
    return {left, height() / 2 - glyph.height() / 2, glyph.width(), glyph.height()};
}

QRect PdActionButton::shownLabelRect() const {
    const QRect label = labelBox(width());
    const int room = labelRoom(width());
    if (iconAbove(width())) {
        const QRect glyph = shownIconRect();
        return {(width() - room) / 2, glyph.bottom() + 1 + kIconGap / 2, room, label.height()};
    }
    const int left = (width() - (iconRoom() + label.width())) / 2;
    const int centre = left + iconRoom() + label.width() / 2;
    return {centre - room / 2, height() / 2 - label.height() / 2, room, label.height()};
}

void PdActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &option, &p, this);

    if (!icon().isNull()) {
        // Text and icon keep their colours without an action: only the fill fades.
        icon().paint(&p, shownIconRect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    p.setFont(font());
    // The colour the style sheet gives (a caller may restyle the label), in every state.
    p.setPen(palette().color(QPalette::ButtonText));
    // Laid out again at the width it was measured at, centred on the middle of its box, so that
    // its lines break where they were measured.
    p.drawText(shownLabelRect(), kLabelFlags, text());
}

// ---- PdButtonRow ----------------------------------------------------------------------------

PdButtonRow::PdButtonRow(const std::vector<QWidget*>& children, int gap, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bool first = true;
    for (QWidget* child : children) {
        if (!child) continue;
        if (!first) row->addSpacing(gap);
        first = false;
        child->setSizePolicy(QSizePolicy::Ignored, child->sizePolicy().verticalPolicy());
        row->addWidget(child, 1);
    }
}

// ---- PdSectionCard --------------------------------------------------------------------------

PdSectionCard::PdSectionCard(PdSectionCardSpec spec, QWidget* parent) : QFrame(parent) {
    keyed(this, spec.key);
    setObjectName(spec.key.isEmpty() ? QStringLiteral("pd-section-card") : spec.key);
    const QColor fill = spec.fill.value_or(QColor(Qt::white));
    setStyleSheet(QStringLiteral("QFrame#%1{background:%2; border:1px solid #E2E8F0;"
                                 " border-radius:16px;}")
                      .arg(objectName(), rgba(fill)));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(8);
    // A subtitle alone makes no heading.
    if (!spec.title.isEmpty() || spec.trailing) {
        heading_ = new QWidget(this);
        auto* line = new QHBoxLayout(heading_);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        if (!spec.title.isEmpty()) {
            auto* title = new QLabel(spec.title, heading_);
            title->setFont(printDeskFont(14, true));
            title->setWordWrap(true);
            texts->addWidget(title);
        }
        if (!spec.subtitle.isEmpty()) {
            auto* subtitle = new QLabel(spec.subtitle, heading_);
            subtitle->setFont(printDeskFont(12));
            subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
            subtitle->setWordWrap(true);
            texts->addWidget(subtitle);
        }
        line->addLayout(texts, 1);
        if (spec.trailing) {
            spec.trailing->setParent(heading_);
            line->addWidget(spec.trailing, 0, Qt::AlignTop);
        }
        column_->addWidget(heading_);
    }
}

void PdSectionCard::addChild(QWidget* child) {
    if (!child) return;
    child->setParent(this);
    column_->addWidget(child);
}

// ---- PdNoteText, PdPill ---------------------------------------------------------------------

PdNoteText::PdNoteText(const QString& text, QColor colour, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setFont(printDeskFont(12));
    setStyleSheet(QStringLiteral("color:%1;").arg(rgba(colour)));
}

PdPill::PdPill(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFont(printDeskFont(12, true));
    setStyleSheet(
        QStringLiteral("color:#0F766E; background:#CCFBF1; border-radius:9px; padding:2px 8px;"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// ---- PdSliderRow ----------------------------------------------------------------------------

PdSliderRow::PdSliderRow(PdSliderRowSpec spec, QWidget* parent)
    : QWidget(parent), spec_(std::move(spec)) {
    keyed(this, spec_.key);
    if (spec_.divisions && *spec_.divisions > 0) steps_ = *spec_.divisions;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* caption = new QHBoxLayout();
    auto* label = new QLabel(spec_.label, this);
    label->setFont(printDeskFont(13, true));
    label->setWordWrap(true);
    caption->addWidget(label, 1);
    caption->addWidget(new PdPill(spec_.valueText, this));
    column->addLayout(caption);
    if (!spec_.note.isEmpty()) column->addWidget(new PdNoteText(spec_.note));

    auto* controls = new QHBoxLayout();
    controls->setSpacing(6);
    const QString base = spec_.key.isEmpty() ? QStringLiteral("pd-slider") : spec_.key;
    if (spec_.onMinus) {
        controls->addWidget(squareButton(QStringLiteral("−"), spec_.onMinus, this,
                                         base + QStringLiteral("-minus")));
    }
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, steps_);
    // The part up to the handle in teal. A style sheet colours that part only with the groove
    // and the handle styled as well; on its own it is ignored.
    slider_->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:4px; background:#E2E8F0; border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:#0F766E; border-radius:2px;}"
        "QSlider::add-page:horizontal{background:#E2E8F0; border-radius:2px;}"
        "QSlider::handle:horizontal{background:white; border:2px solid #0F766E; width:14px;"
        " height:14px; margin:-7px 0; border-radius:9px;}"));
    framework::setKey(slider_, base + QStringLiteral("-slider"));
    {
        const double span = spec_.max - spec_.min;
        const double shown = shownValue();
        const int position =
            span > 0 ? static_cast<int>(std::lround((shown - spec_.min) / span * steps_)) : 0;
        const QSignalBlocker quiet(slider_);
        slider_->setValue(position);
    }
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (spec_.onChanged) spec_.onChanged(valueAt(position));
    });
    controls->addWidget(slider_, 1);
    if (spec_.onPlus) {
        controls->addWidget(
            squareButton(QStringLiteral("+"), spec_.onPlus, this, base + QStringLiteral("-plus")));
    }
    if (spec_.onReset) {
        controls->addSpacing(4);
        controls->addWidget(squareButton(QStringLiteral("restart_alt"), spec_.onReset, this,
                                         base + QStringLiteral("-reset")));
    }
    column->addLayout(controls);
}

double PdSliderRow::shownValue() const {
    return std::clamp(spec_.value, spec_.min, std::max(spec_.min, spec_.max));
}

double PdSliderRow::valueAt(int position) const {
    return spec_.min + (spec_.max - spec_.min) * position / steps_;
}

void PdSliderRow::moveSliderTo(int position) {
    slider_->setValue(position);
}

// ---- PdDropdownField ------------------------------------------------------------------------

namespace {

// The drop-down's box with its arrow drawn as the icon font's chevron inside the rounded frame,
// and the shown label on one line, cut with an ellipsis where it would run under the arrow.
class PdDropdownBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

    QString shownText() const {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return elided(option, shownFullText());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (currentIndex() < 0) {
            // Without a matching item the raw value stands as a grey hint. Drawn here: the style
            // sheet's label colour would override a grey given through the palette.
            const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, this);
            painter.setPen(kHintGrey);
            painter.drawText(field.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             elided(option, shownFullText()));
        } else {
            option.currentText = elided(option, shownFullText());
            painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        }
        const QColor ink = isEnabled() ? QColor(0x64, 0x74, 0x8B) : QColor(0xCB, 0xD5, 0xE1);
        namedFontIcon("expand_more", ink, 20).paint(&painter, chevronRect());
    }

  private:
    QRect chevronRect() const { return QRect(width() - 28, (height() - 20) / 2, 20, 20); }
    QString shownFullText() const { return currentIndex() < 0 ? placeholderText() : currentText(); }
    QString elided(const QStyleOptionComboBox& option, const QString& text) const {
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        // The label is drawn a pixel in from either side of the field and must end before the
        // chevron.
        const int right = std::min(field.right() - 1, chevronRect().left() - 4);
        const int room = std::max(0, right - field.left() - 1);
        return fontMetrics().elidedText(text, Qt::ElideRight, room);
    }
};

}  // namespace

PdDropdownField::PdDropdownField(PdDropdownSpec spec, QWidget* parent)
    : QWidget(parent), spec_(std::move(spec)) {
    keyed(this, spec_.key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!spec_.label.isEmpty()) {
        auto* label = new QLabel(spec_.label, this);
        label->setFont(printDeskFont(12, true));
        label->setStyleSheet(QStringLiteral("color:#64748B;"));
        column->addWidget(label);
    }
    box_ = new PdDropdownBox(this);
    box_->setFont(printDeskFont(13));
    // The arrow sits inside the rounded box: without a rule of its own the drop-down button
    // would draw the platform's square, sunken frame over the box's right end.
    box_->setStyleSheet(
        QStringLiteral("QComboBox{background:white; border:1px solid #E2E8F0; border-radius:10px;"
                       " padding:6px 10px;}"
                       "QComboBox::drop-down{subcontrol-origin:padding; subcontrol-position:center"
                       " right; width:20px; border:none; background:transparent;}"
                       "QComboBox::down-arrow{image:none; width:0px; height:0px;}"));
    box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The list's items stay on one line too, cut with an ellipsis.
    if (QAbstractItemView* list = box_->view()) list->setTextElideMode(Qt::ElideRight);
    int selected = -1;
    for (std::size_t i = 0; i < spec_.items.size(); ++i) {
        box_->addItem(spec_.items[i].second, spec_.items[i].first);
        if (selected < 0 && spec_.items[i].first == spec_.value) selected = static_cast<int>(i);
    }
    // An unknown value selects nothing and shows itself as a grey hint.
    box_->setPlaceholderText(selected < 0 ? spec_.value : QString());
    box_->setCurrentIndex(selected);
    box_->setEnabled(spec_.enabled);
    if (!spec_.key.isEmpty()) framework::setKey(box_, spec_.key + QStringLiteral("-box"));
    connect(box_, &QComboBox::activated, this, [this](int index) { choose(index); });
    column->addWidget(box_);
}

QString PdDropdownField::shownText() const {
    return static_cast<const PdDropdownBox*>(box_)->shownText();
}

void PdDropdownField::choose(int index) {
    if (!spec_.enabled || index < 0 || index >= static_cast<int>(spec_.items.size())) return;
    if (spec_.onChanged) spec_.onChanged(spec_.items[static_cast<std::size_t>(index)].first);
}

// ---- PdCheckboxRow --------------------------------------------------------------------------

namespace {

// The row's box: teal when ticked, with a white tick drawn on it (the style sheet that makes it
// teal leaves the mark out).
class PdTickBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QCheckBox::paintEvent(event);
        if (checkState() != Qt::Checked) return;
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRectF box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, std::max(1.5, box.width() / 7), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        const auto at = [&box](double fx, double fy) {
            return QPointF(box.left() + fx * box.width(), box.top() + fy * box.height());
        };
        const QPointF tick[] = {at(0.22, 0.52), at(0.42, 0.72), at(0.78, 0.3)};
        p.drawPolyline(tick, 3);
    }
};

}  // namespace

PdCheckboxRow::PdCheckboxRow(const QString& label, bool value, std::function<void(bool)> onChanged,
                             QString key, QWidget* parent)
    : PdTapRow(parent), value_(value), onChanged_(std::move(onChanged)) {
    QHBoxLayout* row = frameRow(key);
    box_ = new PdTickBox(this);
    box_->setChecked(value);
    box_->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked{background:#0F766E;}"));
    row->addWidget(box_);
    label_ = rowLabel(label);
    row->addWidget(label_, 1);
    connect(box_, &QCheckBox::clicked, this, [this](bool checked) {
        if (onChanged_) onChanged_(checked);
    });
}

QHBoxLayout* PdTapRow::frameRow(const QString& key) {
    keyed(this, key);
    setMinimumHeight(42);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

QLabel* PdTapRow::rowLabel(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setFont(printDeskFont(13));
    label->setWordWrap(true);
    return label;
}

void PdTapRow::mousePressEvent(QMouseEvent* event) {
    // Taking the press makes the release come here.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PdTapRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tapped();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PdCheckboxRow::tapped() {
    // Anywhere on the row but the box itself flips the value.
    if (onChanged_) onChanged_(!value_);
}

PdSwitchRow::PdSwitchRow(const QString& label, bool value, std::function<void(bool)> onChanged,
                         QString key, QWidget* parent)
    : PdTapRow(parent), value_(value), onChanged_(std::move(onChanged)) {
    QHBoxLayout* row = frameRow(key);
    label_ = rowLabel(label);
    row->addWidget(label_, 1);
    auto* control = new kit::ToggleSwitch(value, QColor(0x0F, 0x76, 0x6E), this);
    control->setOnToggle([this](bool) { flip(); });
    toggle_ = control;
    row->addWidget(control);
}

void PdSwitchRow::flip() {
    value_ = !value_;
    static_cast<kit::ToggleSwitch*>(toggle_)->setOn(value_);
    if (onChanged_) onChanged_(value_);
}

}  // namespace quillmark::printdesk
