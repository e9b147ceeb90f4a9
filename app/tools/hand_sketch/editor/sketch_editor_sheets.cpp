/*
 * Builds the bottom sheets of a sketch editor from Qt widgets: the floating card, its title line
 * and scrolling body, and the buttons, fields, chips, sliders, swatches and menu tiles that fill
 * it. The `make...` functions return widgets that the given parent owns, and they report user
 * input only through the callbacks passed in. Chips, swatches and switch rows keep the state they
 * were built with, so a new choice shows once the caller builds the body again.
 * `makeSketchSheetFrame` hands out the function for that, and the scroll area that outlives each
 * body carries the chips' earlier looks from one build to the next. Heights run the other way: a
 * body whose layout changes makes the sheet's holder measure itself again.
 */
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "framework/motion.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_controls.h"
#include "shell/panels/kit_text.h"

namespace quillmark::sketch {

namespace {

// The same green also stands as literal hex and as 0x10, 0x3D, 0x32 in many places below, so a
// change here alone recolours only the primary button and the slider.
constexpr const char* kGreen = "#103D32";
constexpr const char* kInk = "#0F1B2D";

// A row that lays its children out left to right and starts a new line where the next one no
// longer fits the width.
QWidget* wrapRow(const std::vector<QWidget*>& children, int gap, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* flow = new kit::WrapLayout(holder, gap, gap, Qt::AlignLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* child : children) flow->addWidget(child);
    return holder;
}

// A filled text field whose label stays in sight above its text, also once a value is typed
// (the sheets open their number fields with a value in them, so a placeholder alone would never
// say which field is which).
class LabelledLineEdit : public QLineEdit {
  public:
    LabelledLineEdit(const QString& text, QString label, QWidget* parent)
        : QLineEdit(text, parent), label_(std::move(label)) {}

    QString label() const { return label_; }

  protected:
    // The base class paints first, so the label lands on top of the field's own background. It is
    // kept clear of the typed text only by the 19 px top padding that `makeSketchTextField` sets
    // for labelled fields; the two must change together.
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = this->font();
        font.setPixelSize(kLabelPixels);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        // This `QColor` constructor ignores the alpha byte, so the six-digit values come out
        // opaque.
        painter.setPen(QColor(isEnabled() ? 0x4A5A70 : 0x8B98AC));
        // The same inset is taken off both sides, so a field 200 px wide leaves 178 px for the
        // label and a longer one ends in an ellipsis.
        const QRect line(kSide, kLabelTop, width() - 2 * kSide, QFontMetrics(font).height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(label_, Qt::ElideRight, line.width()));
    }

  private:
    static constexpr int kLabelPixels = 11;
    static constexpr int kLabelTop = 5;
    // Equals the 1 px border plus the 10 px side padding of the field's style sheet, which keeps
    // the label in line with the text.
    static constexpr int kSide = 11;

    QString label_;
};

// Gives two lower-case hex digits, padded with a zero: 5 becomes "05" and 255 becomes "ff". The
// value must lie in 0 to 255, since a larger one would yield more digits and shift what follows it
// in a colour string.
QString hexOf(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

}  // namespace

// Built once on the first call and returned by reference, so callers copy it before adding to it.
// Entries must stay lower case with six digits, because the lookups below compare them as plain
// strings against a lower-cased colour.
const std::vector<std::string>& sketchSwatchColors() {
    static const std::vector<std::string> colors = {
        "#ef4444", "#dc2626", "#f59e0b", "#16a34a", "#15803d", "#0891b2", "#2563eb", "#1d4ed8",
        "#7c3aed", "#db2777", "#92400e", "#475569", "#64748b", "#0f172a", "#000000", "#ffffff"};
    return colors;
}

// Writes "#rrggbbaa" with the alpha last, whereas `QColor` reads an eight-digit string as
// "#AARRGGBB", so the result must not be parsed back that way. The alpha of `color` itself is
// ignored; only `opacity` counts.
std::string colorWithAlphaHex(const QColor& color, double opacity) {
    const double held = std::clamp(opacity, 0.0, 1.0);
    // Adding 0.5 before the floor rounds to the nearest step: an opacity of 0.5 gives 127.5 + 0.5
    // = 128, written as "80". The clamp above keeps the result within 0 to 255.
    const int alpha = static_cast<int>(std::floor(held * 255 + 0.5));
    return (QStringLiteral("#") + hexOf(color.red()) + hexOf(color.green()) + hexOf(color.blue()) +
            hexOf(alpha))
        .toStdString();
}

// Undoes the sRGB curve on each channel and then weighs them by how bright they look, giving 0 for
// black and 1 for white. The scale is not linear in the hex value: #808080 comes to about 0.22,
// not 0.5.
double sketchRelativeLuminance(const QColor& color) {
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// Returns the fixed palette, plus the current colour at the end when the palette lacks it, so that
// a custom choice can still be shown as selected. "#EF4444" is found after lower-casing and adds
// nothing, while "#123456" becomes a seventeenth entry. An empty string or one with alpha digits
// fails the pattern and leaves the palette as it is.
std::vector<std::string> sketchSwatchesFor(const std::string& current) {
    std::vector<std::string> swatches = sketchSwatchColors();
    const QString lower = QString::fromStdString(current).toLower();
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-f]{6}$"));
    if (hex.match(lower).hasMatch() &&
        std::find(swatches.begin(), swatches.end(), lower.toStdString()) == swatches.end())
        swatches.push_back(lower.toStdString());
    return swatches;
}

// Unlike `makeSheetButton`, an empty callback does not disable this button; it stays enabled and a
// press does nothing. `destructive` changes only the colour, not the behaviour.
QPushButton* makeSheetPrimaryButton(const QString& label, std::function<void()> onPressed,
                                    const QString& key, bool destructive, QWidget* parent,
                                    const char* icon) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(key);
    if (icon) {
        button->setIcon(namedFontIcon(icon, Qt::white, 20));
        button->setIconSize(QSize(20, 20));
    }
    button->setMinimumHeight(50);
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:14px;"
                       "font-weight:700;padding:0 16px;}")
            .arg(destructive ? QStringLiteral("#DC2626") : QString::fromLatin1(kGreen)));
    // The button is also the connection's context object, so the callback, moved into the lambda,
    // is released with the button.
    QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
    return button;
}

// The callback decides whether the button is usable: passing an empty one is how a caller gets a
// disabled button. An empty `key` falls back to a name made from the label, which then changes
// whenever the label does.
QPushButton* makeSheetButton(const QString& label, std::function<void()> onPressed,
                             const QString& key, QWidget* parent, const char* icon) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(key.isEmpty() ? QStringLiteral("hs-sheet-") + label : key);
    if (icon) {
        QIcon shown = namedFontIcon(icon, QColor(0x10, 0x3D, 0x32), 19);
        // Supplies its own grey pixmap for the disabled state, matching the disabled text colour
        // below; without it Qt would derive one from the green icon.
        shown.addPixmap(namedFontIcon(icon, QColor(0x8B, 0x98, 0xAC), 19).pixmap(19, 19),
                        QIcon::Disabled);
        button->setIcon(shown);
        button->setIconSize(QSize(19, 19));
    }
    button->setMinimumHeight(46);
    // Has to run before the connect below moves `onPressed` away, as a moved-from function no
    // longer tells reliably whether it was set.
    button->setEnabled(static_cast<bool>(onPressed));
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;color:#103D32;border:1px solid #E0E3DE;border-radius:14px;"
        "font-weight:600;padding:0 14px;}QPushButton:disabled{color:#8B98AC;}"));
    QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
    return button;
}

// Makes a plain field, or one that paints its label inside when `options.label` is given. The
// style sheet's vertical padding follows that choice: 10 px above and below without a label, 19
// above and 5 below with one.
QLineEdit* makeSketchTextField(const QString& text, const SketchTextFieldOptions& options,
                               QWidget* parent) {
    QLineEdit* field = options.label.isEmpty() ? new QLineEdit(text, parent)
                                               : new LabelledLineEdit(text, options.label, parent);
    field->setObjectName(options.key);
    field->setPlaceholderText(options.hint);
    field->setToolTip(options.label);
    field->setAccessibleName(options.label);
    field->setEnabled(options.enabled);
    // A limit of 0 or less keeps Qt's default. A positive one also cuts the text already in the
    // field, which happens before `onChanged` is connected and so is not reported.
    if (options.maxLength > 0) field->setMaxLength(options.maxLength);
    if (options.numeric) {
        // Digits of either script with a point or a danda as the decimal mark, whatever the
        // locale (Qt's number validator refuses Bengali digits on most): the text is read with
        // the Bengali number reader when it is applied.
        const QString pattern = options.signedNumber
                                    ? QStringLiteral("^[-+]?[0-9০-৯]*([.।][0-9০-৯]*)?$")
                                    : QStringLiteral("^[0-9০-৯]*([.।][0-9০-৯]*)?$");
        // Every part of the pattern may be empty, so "", "-", "." and "12." all pass. That lets a
        // number be typed one key at a time, but it means the reader of the text must cope with
        // such unfinished values. Exponents and group separators are refused.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    }
    // A labelled field keeps the label's line clear above the text.
    field->setStyleSheet(
        QStringLiteral("QLineEdit{background:#F4F6F3;border:1px solid #E0E3DE;border-radius:12px;"
                       "padding:%1px 10px %2px 10px;}"
                       "QLineEdit:disabled{background:#E9ECE8;}")
            .arg(options.label.isEmpty() ? 10 : 19)
            .arg(options.label.isEmpty() ? 10 : 5));
    // Connected after the field is set up, so the initial text raises no call. `textChanged` also
    // fires when code sets the text later, not just when the user types.
    if (options.onChanged)
        QObject::connect(field, &QLineEdit::textChanged, field, options.onChanged);
    if (options.onSubmitted)
        QObject::connect(field, &QLineEdit::returnPressed, field,
                         [field, submitted = options.onSubmitted] { submitted(field->text()); });
    return field;
}

// Returns the inner editor, while the widget to place in a layout is the frame around it, handed
// out through `box`. The frame belongs to `parent`, and `box` may be null.
QPlainTextEdit* makeSketchTextArea(const QString& text, const QString& label, int lines,
                                   const QString& key, QWidget** box, QWidget* parent) {
    auto* frame = new QFrame(parent);
    const QString boxKey = key + QStringLiteral("-box");
    frame->setObjectName(boxKey);
    // The rule is bound to the frame's object name so that the border and background do not spread
    // to the caption, which is a `QFrame` too. `key` must therefore be usable as a style sheet id.
    frame->setStyleSheet(QStringLiteral("#%1{background:#F4F6F3;border:1px solid #E0E3DE;"
                                        "border-radius:12px;}")
                             .arg(boxKey));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(11, 5, 6, 4);
    column->setSpacing(0);
    auto* caption = new QLabel(label, frame);
    QFont captionFont = caption->font();
    captionFont.setPixelSize(11);
    captionFont.setWeight(QFont::DemiBold);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color:#4A5A70;background:transparent;"));
    column->addWidget(caption);
    auto* field = new QPlainTextEdit(text, frame);
    field->setObjectName(key);
    field->setToolTip(label);
    field->setAccessibleName(label);
    field->setFrameShape(QFrame::NoFrame);
    field->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;border:none;}"));
    // Qt's default document margin would indent the text from the caption and use up part of the
    // fixed height set next.
    field->document()->setDocumentMargin(0);
    // Fixes the visible height and not the text length: 3 lines at a spacing of 16 px give 54 px,
    // and longer text scrolls inside. Zero or negative counts are treated as one line.
    field->setFixedHeight(std::max(1, lines) * field->fontMetrics().lineSpacing() + 6);
    column->addWidget(field);
    if (box) *box = frame;
    return field;
}

namespace {

// A section title whose line is 1.3 times its type size, tighter than the font's own spacing, with
// 6 px above and 4 below. Still a label, so that what reads the sheet finds its text.
class SketchSectionHeaderLabel : public QLabel {
  public:
    SketchSectionHeaderLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        QFont type = font();
        type.setPixelSize(kTypeSize);
        type.setBold(true);
        type.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        setFont(type);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, QColor(0x4A, 0x5A, 0x70));
        setPalette(colours);
        setContentsMargins(0, kAbove, 0, kBelow);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The height ignores the font's own metrics: 1.3 × 12 = 15.6, rounded up to 16, plus 6 above
    // and 4 below gives 26 px. The width is rounded up so that a fraction of a pixel does not cut
    // the title short.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        const QMargins m = contentsMargins();
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + m.left() + m.right(),
                static_cast<int>(std::ceil(kLineHeight * kTypeSize)) + m.top() + m.bottom()};
    }
    // A minimum width of 0 lets a layout squeeze a long title, which `paintEvent` then shortens
    // with an ellipsis, instead of the title forcing the sheet wider.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

  protected:
    // Replaces the label's own drawing entirely, so alignment, word wrap or rich text set on this
    // label have no effect.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetricsF metrics(font());
        const QRect box = contentsRect();
        // The glyphs sit in the middle of their line box, the spare height shared above and below.
        const double line = kLineHeight * kTypeSize;
        // Example with an ascent of 11 and a descent of 3: the spare height is 15.6 − 14 = 1.6, so
        // the baseline lies 0.8 + 11 = 11.8 px below the top of the box. A font taller than the
        // line gives a negative share and sticks out evenly at both ends.
        const double baseline =
            box.top() + (line - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
        painter.drawText(QPointF(box.left(), baseline),
                         metrics.elidedText(text(), Qt::ElideRight, box.width()));
    }

  private:
    static constexpr int kTypeSize = 12;
    static constexpr double kLineHeight = 1.3;
    static constexpr int kAbove = 6;
    static constexpr int kBelow = 4;
};

}  // namespace

QWidget* makeSketchSectionHeader(const QString& text, QWidget* parent) {
    return new SketchSectionHeaderLabel(text, parent);
}

QWidget* makeSketchNote(const QString& text, int pixels, const QColor& colour, double lineHeight,
                        QWidget* parent) {
    auto* note = new KitText(text, parent);
    // Starts from the note's current font, so family and weight are kept and only the size is
    // replaced.
    QFont font = note->font();
    font.setPixelSize(pixels);
    note->setTextFont(font);
    note->setColour(colour);
    note->setLineHeight(lineHeight);
    return note;
}

// The row shows the `value` it was built with and reports the opposite on a click, but does not
// move the switch itself. The caller stores the new value and builds the row again; until then
// each further click reports the same value.
QWidget* makeSketchSwitchRow(const QString& label, bool value, std::function<void(bool)> onChange,
                             bool compact, QWidget* parent) {
    auto* row = new QPushButton(parent);
    row->setFlat(true);
    row->setObjectName(QStringLiteral("hs-switch-") + label);
    // One tappable row with rounded corners: a press tints the whole row, not a square panel.
    row->setStyleSheet(QStringLiteral(
        ".QPushButton{background:transparent;border:none;border-radius:10px;padding:0;}"
        ".QPushButton:pressed{background:#E9EDE9;}"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(10);
    // A switch before its label; the row takes the tap, wherever it lands.
    auto* box = new kit::ToggleSwitch(value, QColor(0x10, 0x3D, 0x32), row);
    box->setObjectName(QStringLiteral("hs-switch"));
    // Without this the switch would take presses that land on it, and the row would neither tint
    // nor fire.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* text = new QLabel(label, row);
    text->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(kInk));
    layout->addWidget(box);
    layout->addWidget(text, compact ? 0 : 1);
    row->setMinimumHeight(36);
    // A compact row is as wide as its box and label, so rows can stand side by side.
    if (compact) {
        row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // A push button works out its size hint from its own text and icon, not from a layout
        // inside it. The row has no text of its own, so the width is taken from the layout, after
        // both children are in it.
        row->setMinimumWidth(layout->sizeHint().width());
    }
    QObject::connect(row, &QPushButton::clicked, row, [value, onChange = std::move(onChange)] {
        if (onChange) onChange(!value);
    });
    return row;
}

namespace {

// Where the chips of one sheet leave their choice: the sheet's scroll area, which outlives the
// bodies it holds (each change builds the body anew), else the topmost widget above.
QWidget* chipMemoryOf(QWidget* parent) {
    // The walk starts at `parent` itself. This works while a body is still being built, because
    // `makeSketchSheetFrame` passes the scroll area as the parent of the new body before
    // installing it. Null comes back only for a null `parent`.
    for (QWidget* w = parent; w; w = w->parentWidget()) {
        if (qobject_cast<QScrollArea*>(w) || !w->parentWidget()) return w;
    }
    return nullptr;
}

// Blends each channel on its own, with `t` from 0 for `from` to 1 for `to`, and drops alpha. White
// towards #103D32 at 0.5 gives 135.5, 158 and 152.5, rounded to #889E99.
QColor mixedColour(const QColor& from, const QColor& to, double t) {
    const auto channel = [t](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * t));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

}  // namespace

// Makes a chip that shows `selected` and runs `action` on a click. An empty `action` makes it a
// disabled grey chip that neither reads nor writes the remembered looks, and so never glides.
QPushButton* makeSketchChoiceChip(const QString& label, bool selected, std::function<void()> action,
                                  const QString& key, QWidget* parent) {
    auto* chip = new QPushButton(label, parent);
    chip->setObjectName(key);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setEnabled(static_cast<bool>(action));
    // Paints the chip at any point between unselected (0) and selected (1). It captures by value
    // because the animation's connections keep copies that run long after this function has
    // returned.
    const auto apply = [chip, enabled = static_cast<bool>(action)](double look) {
        QString colours;
        if (enabled) {
            const QColor green(0x10, 0x3D, 0x32);
            colours = QStringLiteral("background:%1;border:1px solid %2;color:%3;")
                          .arg(mixedColour(Qt::white, green, look).name(),
                               mixedColour(QColor(0xE0, 0xE3, 0xDE), green, look).name(),
                               mixedColour(QColor(0x0F, 0x1B, 0x2D), Qt::white, look).name());
        } else {
            colours = QStringLiteral("background:#EFF1ED;border:1px solid #EFF1ED;color:#8B98AC;");
        }
        // Leaves the current look readable on the widget, since the style sheet text alone does
        // not give it as a number.
        chip->setProperty("look", look);
        chip->setStyleSheet(QStringLiteral("QPushButton{%1border-radius:10px;font-size:13px;"
                                           "font-weight:700;padding:6px 12px;}")
                                .arg(colours));
    };
    const double to = selected ? 1.0 : 0.0;
    // A chip that stood in this sheet's body before the change starts from the look it had.
    double from = to;
    if (QWidget* memory = chipMemoryOf(parent); memory && action) {
        // Key and label together name the slot, so chips that share a key but differ in label do
        // not take over each other's look.
        const QString slot = key + QLatin1Char('\n') + label;
        QVariantMap looks = memory->property("hs-chip-looks").toMap();
        // On the first build there is no entry, so `from` equals `to` and nothing moves. After a
        // choice passes from chip A to chip B, the rebuilt A finds 1 and heads for 0, while B
        // finds 0 and heads for 1.
        if (looks.contains(slot)) from = looks.value(slot).toDouble();
        // Stores the target and not the look on screen, so a rebuild in the middle of a glide
        // starts from the end that glide was heading for.
        looks.insert(slot, to);
        // `toMap` gave a copy, so the changed map has to be written back.
        memory->setProperty("hs-chip-looks", looks);
    }
    apply(from);
    if (from != to) {
        // The look glides to the new choice; with motion off it is there at once.
        auto* glide = new QVariantAnimation(chip);
        glide->setObjectName(QStringLiteral("hs-chip-look"));
        glide->setStartValue(from);
        glide->setEndValue(to);
        glide->setDuration(static_cast<int>(
            framework::motionDurationOf(chip, std::chrono::milliseconds(180)).count()));
        glide->setEasingCurve(QEasingCurve::InOutCubic);
        QObject::connect(glide, &QVariantAnimation::valueChanged, chip,
                         [apply](const QVariant& value) { apply(value.toDouble()); });
        // Sets the exact end look once more, so that the chip does not rest on an in-between
        // colour.
        QObject::connect(glide, &QVariantAnimation::finished, chip, [apply, to] { apply(to); });
        // A duration of 0 skips the animation and applies the end look directly. A started glide
        // is a child of the chip, so it stops with the chip if the body is replaced first.
        if (glide->duration() > 0)
            glide->start();
        else
            apply(to);
    }
    QObject::connect(chip, &QPushButton::clicked, chip, [chip, selected, action] {
        // A checkable button flips itself before `clicked` arrives. This puts the built state
        // back, so that the choice moves only through a rebuild. It comes before `action`, which
        // may replace the whole body. Clicking the selected chip runs `action` as well.
        chip->setChecked(selected);
        if (action) action();
    });
    return chip;
}

// Lays out one chip per option and marks the one whose key equals `current`; if no key matches,
// none is marked. The chips are always enabled, because each gets a non-empty action that checks
// `onSelect` only when pressed.
QWidget* makeSketchOptionChips(const QString& title,
                               const std::vector<std::pair<std::string, QString>>& options,
                               const std::string& current,
                               std::function<void(const std::string&)> onSelect, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeSketchSectionHeader(title, holder));
    std::vector<QWidget*> chips;
    // The lambda below copies `key`, since the reference into `options` is good only during this
    // call while the chips live on.
    for (const auto& [key, label] : options) {
        chips.push_back(makeSketchChoiceChip(
            label, key == current,
            [onSelect, key = key] {
                if (onSelect) onSelect(key);
            },
            QStringLiteral("hs-opt-") + QString::fromStdString(key), holder));
    }
    column->addWidget(wrapRow(chips, 6, holder));
    return holder;
}

// Maps a real range onto the whole-number positions of a `QSlider`, from 0 to `divisions`.
// `valueText` is shown as given; dragging changes only the thumb and calls `onChange`, so the
// caller supplies any new text.
QWidget* makeSketchSliderRow(const QString& label, const QString& valueText, double value,
                             double min, double max, int divisions,
                             std::function<void(double)> onChange, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    auto* name = new QLabel(label, holder);
    auto* shown = new QLabel(valueText, holder);
    shown->setStyleSheet(QStringLiteral("font-weight:700;"));
    top->addWidget(name, 1);
    top->addWidget(shown);
    column->addLayout(top);
    auto* slider = new QSlider(Qt::Horizontal, holder);
    // A thin track, dark green up to the thumb and light grey after it, and a dark green thumb.
    slider->setStyleSheet(QStringLiteral(
        "QSlider{min-height:28px;}"
        "QSlider::groove:horizontal{height:4px;background:#E0E3DE;border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:%1;border-radius:2px;}"
        "QSlider::add-page:horizontal{background:#E0E3DE;border-radius:2px;}"
        "QSlider::handle:horizontal{background:%1;width:16px;height:16px;margin:-6px 0;"
        "border-radius:8px;}")
                              .arg(QString::fromLatin1(kGreen)));
    // At least one step, as the count is a divisor in the handler below.
    const int steps = std::max(divisions, 1);
    slider->setRange(0, steps);
    // When `min` equals `max` a span of 1 stands in, which avoids dividing by zero when the thumb
    // is placed.
    const double span = max > min ? max - min : 1;
    const double held = std::clamp(value, min, max);
    // Snaps to the nearest step: in a range of 2 to 22 with 20 divisions, 12.4 lands on position
    // 10, which stands for 12. The handler is connected afterwards, so this rounding is not
    // reported as a change.
    slider->setValue(static_cast<int>(std::lround((held - min) / span * steps)));
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [min, span, steps, onChange = std::move(onChange)](int position) {
                         // Turns a position back into a value: position 15 in that range gives 2 +
                         // 20 × 15 / 20 = 17. It runs for each new position during a drag, not
                         // just on release.
                         if (onChange) onChange(min + span * position / steps);
                     });
    column->addWidget(slider);
    return holder;
}

// An empty `current` stands for no fill. The chip for it appears only when `noFill` is given;
// without that callback an empty `current` simply leaves every swatch unmarked.
QWidget* makeSketchColorSwatches(const QString& title, const std::string& current,
                                 std::function<void(const std::string&)> onPick,
                                 std::function<void()> noFill, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeSketchSectionHeader(title, holder));
    std::vector<QWidget*> items;
    if (noFill) {
        auto* chip = new QPushButton(QStringLiteral("Fill নেই"), holder);
        chip->setObjectName(QStringLiteral("hs-color-") + title + QStringLiteral("-none"));
        chip->setFixedHeight(30);
        chip->setStyleSheet(current.empty()
                                ? QStringLiteral("QPushButton{border:2px solid #103D32;"
                                                 "border-radius:15px;padding:0 10px;}")
                                : QStringLiteral("QPushButton{border:1px solid #D5DAD3;"
                                                 "border-radius:15px;padding:0 10px;}"));
        QObject::connect(chip, &QPushButton::clicked, chip, noFill);
        items.push_back(chip);
    }
    // The swatch list is in lower case, so the current colour has to be lowered too or "#EF4444"
    // would match nothing. A colour with alpha digits matches no swatch.
    const std::string lower = QString::fromStdString(current).toLower().toStdString();
    for (const auto& color : sketchSwatchesFor(current)) {
        auto* swatch = new QPushButton(holder);
        const bool selected = color == lower;
        swatch->setObjectName(QStringLiteral("hs-color-") + title + QStringLiteral("-") +
                              QString::fromStdString(color));
        swatch->setFixedSize(30, 30);
        swatch->setCheckable(true);
        swatch->setChecked(selected);
        const QColor shown(QString::fromStdString(color));
        // Picks the tick colour by brightness: #f59e0b has a luminance of about 0.44 and gets a
        // white tick, while #ffffff at 1 gets the dark green one.
        const QString tick = sketchRelativeLuminance(shown) > 0.5 ? QStringLiteral("#103D32")
                                                                  : QStringLiteral("white");
        if (selected) {
            // A 16 px check mark, dark on a light swatch and white on a dark one.
            swatch->setIcon(namedFontIcon("check", QColor(tick), 16));
            swatch->setIconSize(QSize(16, 16));
        }
        swatch->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;border:%2;border-radius:15px;color:%3;"
                           "font-weight:700;}")
                .arg(QString::fromStdString(color),
                     selected ? QStringLiteral("3px solid #103D32")
                              : QStringLiteral("1px solid #D5DAD3"),
                     tick));
        QObject::connect(swatch, &QPushButton::clicked, swatch, [swatch, selected, onPick, color] {
            // Undoes the button's own toggle, as in the choice chips, so the mark moves only when
            // the swatches are built again. `color` is captured as a copy because the list it
            // comes from ends with the loop.
            swatch->setChecked(selected);
            if (onPick) onPick(color);
        });
        items.push_back(swatch);
    }
    column->addWidget(wrapRow(items, 6, holder));
    return holder;
}

namespace {

// A menu tile: its icon, then its bold label in up to four lines. The grid gives it its size.
class SketchMenuTile : public QPushButton {
  public:
    // The full label goes to the base class, so `text()` still answers with it, and is kept in
    // `label_` because `text_` may hold a shortened form. `layLabel` always cuts from `label_`, so
    // a tile that grows gets its words back.
    SketchMenuTile(const SketchMenuEntry& entry, QWidget* parent)
        : QPushButton(entry.label, parent), label_(entry.label) {
        setObjectName(QStringLiteral("hs-menu-") + entry.label);
        setToolTip(entry.label);
        setAccessibleName(entry.label);
        // The red look depends on the label matching one of these two strings exactly; a reworded
        // label turns the tile green unless it is changed here too.
        const bool destructive =
            entry.label == QStringLiteral("মুছুন") || entry.label == QStringLiteral("পয়েন্ট মুছুন");
        const QColor ink = destructive ? QColor(0xDC, 0x26, 0x26) : QColor(0x10, 0x3D, 0x32);
        setStyleSheet(QStringLiteral(
                          "QPushButton{background:%1;border:1px solid #E0E3DE;border-radius:12px;}")
                          .arg(destructive ? QStringLiteral("#FEF2F2") : QStringLiteral("white")));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 10, 6);
        row->setSpacing(8);
        icon_ = new QLabel(this);
        icon_->setObjectName(QStringLiteral("hs-menu-icon"));
        icon_->setPixmap(
            namedFontIcon(entry.icon ? entry.icon : "more_horiz", ink, 20).pixmap(20, 20));
        icon_->setFixedSize(20, 20);
        text_ = new QLabel(this);
        text_->setObjectName(QStringLiteral("hs-menu-label"));
        QFont bold = text_->font();
        bold.setPixelSize(13);
        bold.setBold(true);
        text_->setFont(bold);
        text_->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ink.name()));
        // Lets presses on the icon or the label fall through to the button beneath them.
        for (QLabel* part : {icon_, text_}) part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        row->addWidget(text_, 1, Qt::AlignVCenter);
        layLabel();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        layLabel();
    }
    // The tile's ground and border only: its icon and label are drawn by the labels inside.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        // Fills in the state such as pressed or hovered along with the text; the text and icon are
        // then removed so that only the bevel is drawn and the label does not appear twice.
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
    }

  private:
    void layLabel() {
        // As many of the four lines as the tile's height holds, the last cut with an ellipsis.
        const int room = std::max(width() - 12 - 10 - 20 - 8, 24);
        const int lineHeight = std::max(QFontMetrics(text_->font()).lineSpacing(), 1);
        // The 12 is the top and bottom margin together. A tile 70 px high with lines of 16 px
        // gives 58 / 16 = 3 lines; a very low tile still gets one.
        const int lines = std::clamp((height() - 12) / lineHeight, 1, 4);
        text_->setText(
            kit::elidedLines(label_, text_->font(), room, lines).lines.join(QChar::LineSeparator));
    }

    QString label_;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace

// Clamps its arguments so that the divisions by column count and ratio below cannot meet a zero.
SketchTileGrid::SketchTileGrid(int columns, int gap, double ratio, int hintTileWidth,
                               QWidget* parent)
    : QWidget(parent),
      columns_(std::max(columns, 1)),
      gap_(std::max(gap, 0)),
      ratio_(ratio > 0 ? ratio : 1),
      hintTileWidth_(std::max(hintTileWidth, 1)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The grid has no layout, so this flag is what makes a parent layout ask `heightForWidth` at
    // all.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The grid becomes the tile's parent and owner. Only the size answer is refreshed here; positions
// are set in `resizeEvent`.
void SketchTileGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    tiles_.push_back(tile);
    updateGeometry();
}

// Takes the gaps off first and then divides in whole pixels. With 2 columns and a gap of 8, a
// width of 183 gives 175 / 2 = 87, and the odd pixel stays free at the right edge.
int SketchTileGrid::tileWidth(int width) const {
    return std::max(1, (width - (columns_ - 1) * gap_) / columns_);
}

int SketchTileGrid::tileHeight(int width) const {
    return std::max(1, static_cast<int>(std::lround(tileWidth(width) / ratio_)));
}

int SketchTileGrid::heightForWidth(int width) const {
    const int count = static_cast<int>(tiles_.size());
    const int rows = (count + columns_ - 1) / columns_;
    return rows == 0 ? 0 : rows * tileHeight(width) + (rows - 1) * gap_;
}

// The inverse of the `tileWidth` method: 2 tiles of 182 with a gap of 8 need 372 px, and 372 leads
// back to 182.
int SketchTileGrid::widthFor(int tileWidth) const {
    return columns_ * tileWidth + (columns_ - 1) * gap_;
}

QSize SketchTileGrid::sizeHint() const {
    const int width = widthFor(hintTileWidth_);
    return {width, heightForWidth(width)};
}

// Lets tiles shrink to 44 px, or to the hint width if that is smaller. The height belongs to that
// narrow width and is therefore lower than the one needed at the preferred width.
QSize SketchTileGrid::minimumSizeHint() const {
    const int width = widthFor(std::min(hintTileWidth_, 44));
    return {width, heightForWidth(width)};
}

void SketchTileGrid::resizeEvent(QResizeEvent*) {
    // Room beyond the tiles' rows stays below them.
    const int w = tileWidth(width()), h = tileHeight(width());
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
        // Fills row by row: in 2 columns, index 3 goes to column 1 of row 1.
        tiles_[i]->setGeometry((i % columns_) * (w + gap_), (i / columns_) * (h + gap_), w, h);
    }
}

// Each tile keeps its own copy of the entry's action, so `entries` need not outlive the call. An
// entry without an action still gets an enabled tile that does nothing.
QWidget* makeSketchMenuSheet(const std::vector<SketchMenuEntry>& entries, QWidget* parent) {
    // Two columns 8 apart, each tile 2.6 times as wide as high.
    auto* grid = new SketchTileGrid(2, 8, 2.6, 182, parent);
    for (const auto& entry : entries) {
        auto* tile = new SketchMenuTile(entry, grid);
        QObject::connect(tile, &QPushButton::clicked, tile, [action = entry.action] {
            if (action) action();
        });
        grid->addTile(tile);
    }
    return grid;
}

namespace {

// The sheet's holder: a clear band holding the floating card 8 from the window's sides and
// bottom. It is as tall as the card's content needs, at most 86 % of the window's height; past
// that the card's body scrolls under its fixed title line.
class SketchSheetHolder : public QWidget {
  public:
    // Takes ownership of `card`, which is created without a parent. `scroll` must be an item of
    // the card's layout, as the height calculation looks for it there.
    SketchSheetHolder(QWidget* card, QScrollArea* scroll, QWidget* parent)
        : QWidget(parent), card_(card), scroll_(scroll) {
        card_->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // The holder lays its card out itself: a layout of its own would answer for its height.
    int heightForWidth(int width) const override {
        const QMargins outer = kOuter;
        const int cardWidth = std::max(1, width - outer.left() - outer.right());
        // The cast is unchecked and relies on `makeSketchSheetFrame` giving the card a
        // `QVBoxLayout`; a different kind of layout there needs a change here.
        auto* column = static_cast<QVBoxLayout*>(card_->layout());
        const QMargins inner = column->contentsMargins();
        // Everything in the card but the body, at its own height.
        int height = inner.top() + inner.bottom();
        for (int i = 0; i < column->count(); ++i) {
            QLayoutItem* item = column->itemAt(i);
            // A scroll area's own hint does not tell how tall its content is, so the body is
            // measured directly further down.
            if (item->widget() == scroll_) continue;
            height += item->hasHeightForWidth()
                          ? item->heightForWidth(cardWidth - inner.left() - inner.right())
                          : item->sizeHint().height();
        }
        // Counts the gaps between all items, the scroll area included, although its height is
        // added separately.
        height += column->spacing() * std::max(0, column->count() - 1);
        if (QWidget* body = scroll_->widget()) {
            const int bodyWidth = std::max(1, cardWidth - inner.left() - inner.right());
            // Rows that size themselves to their width report it only once laid out: the larger
            // of the two answers.
            const int laid = body->sizeHint().height();
            height +=
                std::max(body->hasHeightForWidth() ? body->heightForWidth(bodyWidth) : 0, laid) +
                2 * scroll_->frameWidth();
        }
        // The card keeps to 86 % of the window's height (until the sheet stands in the program's
        // window there is no height to keep to); the room below it comes on top.
        const QWidget* top = window();
        // `window()` returns the holder itself while it has no parent window, and capping it
        // against its own height would be circular.
        if (top && top != this && top->isWindow() && top->height() > 0) {
            // In a window 1000 px high the card stops at 860 px, and the scroll area gives up the
            // difference because it is the stretching item of the card.
            height = std::min(height, static_cast<int>(top->height() * 0.86));
        }
        return height + outer.top() + outer.bottom();
    }
    QSize sizeHint() const override {
        return {QWidget::sizeHint().width(), heightForWidth(std::max(width(), 1))};
    }

    // Follows `body`: when its content changes height, so does the sheet.
    void watchBody(QWidget* body) {
        // Earlier bodies are not unregistered; `eventFilter` ignores them by comparing with the
        // scroll area's present widget.
        if (body) body->installEventFilter(this);
    }

  protected:
    void resizeEvent(QResizeEvent*) override { card_->setGeometry(rect().marginsRemoved(kOuter)); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt sends `LayoutRequest` to the body when something in its layout changes size. The
        // event is only observed and still reaches the body.
        if (event->type() == QEvent::LayoutRequest && watched == scroll_->widget()) {
            updateGeometry();
        }
        return QWidget::eventFilter(watched, event);
    }

  private:
    static constexpr QMargins kOuter{8, 0, 8, 8};
    QWidget* card_;
    QScrollArea* scroll_;
};

}  // namespace

// Assembles the sheet, builds the body once and, if `rebuild` is not null, stores there a function
// that builds it anew. `buildBody` is copied into that function, so whatever it refers to must
// live as long as a rebuild can be asked for.
QWidget* makeSketchSheetFrame(const QString& title,
                              std::function<QWidget*(QWidget* parent)> buildBody,
                              std::function<void(std::any)> close, std::function<void()>* rebuild,
                              QWidget* parent) {
    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("hs-sheet"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // A floating white card, every corner rounded, on a soft shadow.
    card->setStyleSheet(QStringLiteral("#hs-sheet{background:white;border-radius:24px;}"));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(15, 27, 45, 46));
    card->setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(card);
    // The body ends 18 above the card's foot.
    column->setContentsMargins(16, 8, 16, 18);
    auto* handle = new QWidget(card);
    handle->setObjectName(QStringLiteral("hs-sheet-grabber"));
    handle->setFixedSize(40, 5);
    handle->setAttribute(Qt::WA_StyledBackground, true);
    handle->setStyleSheet(QStringLiteral("background:#D5DAD3;border-radius:2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout();
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("hs-sheet-title"));
    titleLabel->setStyleSheet(QStringLiteral("font-size:17px;font-weight:600;color:#0F1B2D;"));
    auto* closeButton = new QPushButton(card);
    closeButton->setIcon(namedFontIcon("close", QColor(0x4A, 0x5A, 0x70), 20));
    closeButton->setIconSize(QSize(20, 20));
    closeButton->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    closeButton->setObjectName(QStringLiteral("hs-sheet-close"));
    closeButton->setToolTip(QStringLiteral("বন্ধ করুন"));
    closeButton->setFlat(true);
    QObject::connect(closeButton, &QPushButton::clicked, closeButton,
                     [close] { close(std::any()); });
    header->addWidget(titleLabel, 1);
    header->addWidget(closeButton);
    column->addLayout(header);
    auto* scroll = new QScrollArea(card);
    // The body follows the width of the scroll area, so its rows wrap to the card instead of
    // scrolling sideways at their preferred width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll, 1);

    auto* holder = new SketchSheetHolder(card, scroll, parent);
    holder->setObjectName(QStringLiteral("hs-sheet-holder"));
    // A body may ask for a rebuild after the sheet has closed (a project list read in the
    // background comes back late): with the sheet gone there is nothing to build into.
    auto build = [scroll = QPointer<QScrollArea>(scroll), buildBody,
                  holder = QPointer<SketchSheetHolder>(holder)] {
        if (!scroll) return;
        // The new body is built with the scroll area as parent while the old one still stands,
        // which is how the chips find their remembered looks.
        QWidget* body = buildBody ? buildBody(scroll) : nullptr;
        // A missing builder or a null result becomes an empty widget, so the lines below always
        // have a body to work on.
        if (!body) body = new QWidget(scroll);
        // Detaches the old body first, because `setWidget` would delete it on the spot. A rebuild
        // is often started by a click inside that body, and its button must survive until the
        // handler returns; hence `deleteLater` below.
        QWidget* old = scroll->takeWidget();
        // `setWidget` switches the body's background filling on, so switching it off has to come
        // afterwards.
        scroll->setWidget(body);
        // The scroll area fills what it holds with the window's grey; the body lies on the
        // card's white.
        body->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        if (old) old->deleteLater();
        // A body of another height gives the sheet another height.
        if (holder) {
            // Each new body has to be registered, as the filter sat on the previous one.
            holder->watchBody(body);
            holder->updateGeometry();
        }
    };
    // The first build runs before `*rebuild` is filled, so `buildBody` cannot call it directly
    // during that build, only from later events.
    build();
    if (rebuild) *rebuild = build;
    return holder;
}

// Passes true or false to `answer` and does nothing else; taking the question off the screen is up
// to the callback. `answer` is called unchecked, so it must be set.
QWidget* makeSketchConfirmContent(const QString& message, const QString& yesLabel,
                                  std::function<void(bool)> answer, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 12);
    auto* text = new QLabel(message, box);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("hs-confirm-message"));
    column->addWidget(text);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* no = new QPushButton(QStringLiteral("না"), box);
    no->setObjectName(QStringLiteral("hs-confirm-no"));
    no->setFlat(true);
    auto* yes = new QPushButton(yesLabel, box);
    yes->setObjectName(QStringLiteral("hs-confirm-ok"));
    yes->setStyleSheet(
        QStringLiteral("QPushButton{background:#103D32;color:white;border:none;border-radius:12px;"
                       "padding:8px 16px;font-weight:700;}"));
    QObject::connect(no, &QPushButton::clicked, no, [answer] { answer(false); });
    QObject::connect(yes, &QPushButton::clicked, yes, [answer] { answer(true); });
    row->addWidget(no);
    row->addWidget(yes);
    column->addLayout(row);
    return box;
}

}  // namespace quillmark::sketch
