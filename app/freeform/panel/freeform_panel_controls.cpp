/*
 * Builds each control from plain widgets, layouts and style sheets, with the look worked out once
 * from the arguments. The clickable ones rest on TapBox, which runs a stored callback when a left
 * click is released over it. A tap changes nothing in the control itself, so the caller has to
 * build it anew with the new value for the change to show. Style sheets pass down to child
 * widgets, so the rules here select by object name or by a property to keep fills and borders off
 * the labels inside.
 */
#include "freeform/panel/freeform_panel_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/panel/panel_kit.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"

namespace quillmark::freeform::panels {

namespace {

// Writes the colour as #AARRGGBB, alpha first, so translucent colours survive in a style sheet:
// amber B4 53 09 with alpha 128 becomes "#80b45309".
QString css(const QColor& colour) {
    return colour.name(QColor::HexArgb);
}

// A box that reports a left click released inside it.
class TapBox : public QWidget {
  public:
    TapBox(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        // A QWidget subclass does not paint its style sheet background unless this attribute is
        // set; the chips, tabs and buttons would lose their fill and border.
        setAttribute(Qt::WA_StyledBackground);
        // With an empty callback the box keeps the normal cursor and ignores clicks, which suits a
        // control that is only shown.
        if (onTap_) setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The rect check therefore lets the user cancel a tap by dragging off before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap_) {
            onTap_();
        }
    }

  private:
    std::function<void()> onTap_;
};

QLabel* text(const QString& value, double size, int weight, const QColor& colour, QWidget* parent) {
    return quillmark::kit::plainLabel(value, size, weight, colour, parent);
}

// A round colour swatch with its ring.
class Swatch : public TapBox {
  public:
    Swatch(const QColor& fill, bool selected, std::function<void()> onTap, QWidget* parent)
        : TapBox(std::move(onTap), parent), fill_(fill), selected_(selected) {
        setFixedSize(28, 28);
        // Repeats the constructor's flag as a property so it can be read from outside; painting
        // uses the `selected_` field.
        setProperty("selected", selected);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double ring = selected_ ? 3 : 1;
        p.setPen(QPen(selected_ ? kViolet : kit::kHairline, ring));
        p.setBrush(fill_);
        // A pen is drawn centred on its outline, so the ellipse is inset by half the ring to keep
        // the stroke within the widget. Selected, a ring of 3 insets by 1.5 and gives a 25-wide
        // ellipse whose stroke just reaches the 28-pixel edge; otherwise the inset is 0.5 and the
        // ellipse 27 wide.
        p.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

  private:
    QColor fill_;
    bool selected_;
};

}  // namespace

// Entries must stay in lower case, because colourSwatchRow compares them with the lower-cased
// selection and an entry with a capital would never be marked. The text is also what a tap reports
// and part of the swatch's key, so altering an entry alters both. The list is built once and the
// reference stays valid.
const std::vector<std::string>& swatchPalette() {
    static const std::vector<std::string> kPalette{
        "#0f172a", "#ef4444", "#1e3a8a", "#047857", "#7c3aed", "#b45309", "#ffffff", "#f87171",
        "#fbbf24", "#34d399", "#60a5fa", "#818cf8", "#f472b6", "#c084fc", "#94a3b8"};
    return kPalette;
}

// Returns the outer widget, not the visible card: the margin below the card belongs to the outer
// one, while the background and the children belong to the card. Children are laid out in the
// order given and must not be null.
QWidget* panelSection(const QString& title, const QString& subtitle,
                      const std::vector<QWidget*>& children, QWidget* parent) {
    // The card keeps 10 free below it, so sections stacked in a panel stand apart.
    auto* section = new QWidget(parent);
    auto* frame = new QVBoxLayout(section);
    frame->setContentsMargins(0, 0, 0, 10);
    frame->setSpacing(0);
    auto* card = new QWidget(section);
    frame->addWidget(card);
    card->setObjectName(QStringLiteral("panelSection"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#panelSection{background:white;border:1px solid %1;"
                                       "border-radius:16px;}")
                            .arg(css(kit::kHairline)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(2);
    column->addWidget(text(title, 14.5, 800, kit::kNavy, card));
    // An empty subtitle makes no label at all, so it leaves no blank line under the title.
    if (!subtitle.isEmpty()) column->addWidget(text(subtitle, 12, 400, kit::kSlate, card));
    column->addSpacing(8);
    for (QWidget* child : children) {
        // The card becomes the child's owner whatever parent it was built with, so callers must
        // not delete the children themselves or put them in a second section.
        child->setParent(card);
        column->addWidget(child);
    }
    return section;
}

QWidget* panelCaption(const QString& value, QWidget* parent) {
    auto* label = text(value, 12.5, 700, kit::kSlate, parent);
    // The space above and below is part of the label itself, larger above so that the caption sits
    // closer to the controls it names.
    label->setContentsMargins(0, 8, 0, 4);
    return label;
}

QWidget* panelHint(const QString& value, QWidget* parent) {
    // A hint runs to several lines; they stand a little apart so the small text stays legible.
    quillmark::kit::TextLook look;
    look.size = 11.5;
    look.weight = 400;
    look.color = kit::kGrey;
    look.lineHeight = 1.45;
    return new quillmark::kit::KitLabel(value, look, parent);
}

// Marks by plain, case-sensitive equality. A `selected` that matches no option leaves every chip
// unmarked, and two options with the same value would both be marked and share one key, so values
// should be distinct.
QWidget* choiceChipGroup(const QString& keyPrefix, const QString& selected,
                         const std::vector<std::pair<QString, QString>>& options,
                         std::function<void(const QString&)> onChange, QWidget* parent) {
    auto* box = new QWidget(parent);
    // The chips read from the left, in the order of their options.
    auto* wrap = new quillmark::kit::WrapLayout(box, 6, 6, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const auto& [value, label] : options) {
        const bool on = value == selected;
        // The callback holds its own copies of the value and of `onChange`, since `options` may be
        // gone by the time of a tap. The null check sits inside the lambda, so TapBox sees a
        // callback and shows the hand cursor even when `onChange` is empty.
        auto* chip = new TapBox(
            [onChange, value = value] {
                if (onChange) onChange(value);
            },
            box);
        // For example, the prefix "unit" with the value "acre" gives the key "unit-acre".
        framework::setKey(chip, keyPrefix + QStringLiteral("-") + value);
        chip->setProperty("selected", on);
        // The object name is the chip's key, so the style finds the chip by a property.
        chip->setProperty("panelChip", true);
        // The property must be set before the sheet is applied, because Qt does not restyle a
        // widget by itself when a property named in a selector changes later.
        chip->setStyleSheet(QStringLiteral("[panelChip=\"true\"]{background:%1;border:1px solid "
                                           "%2;border-radius:10px;}")
                                .arg(css(on ? kit::kPaleGreen : kPanelGrey),
                                     css(on ? kit::kGreen : kit::kHairline)));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 6, 10, 6);
        row->addWidget(text(label, 12.5, on ? 700 : 500, on ? kit::kGreen : kit::kSlate, chip));
        wrap->addWidget(chip);
    }
    return box;
}

QWidget* colourSwatchRow(const QString& keyPrefix, const QString& selected,
                         std::function<void(const QString&)> onChange, QWidget* parent) {
    auto* box = new QWidget(parent);
    // The palette reads from the left, line after line.
    auto* wrap = new quillmark::kit::WrapLayout(box, 7, 7, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    // Only case is evened out: "#EF4444" marks the swatch "#ef4444", but "red" or a short form
    // such as "#fff" marks none, even where the colour is the same.
    const QString chosen = selected.toLower();
    for (const std::string& colour : swatchPalette()) {
        const QString name = QString::fromStdString(colour);
        const auto argb = parseCssColor(colour);
        // An entry that does not parse is painted navy instead of being dropped, so the row keeps
        // one swatch per palette entry; its key and the reported text stay the entry's own.
        const QColor fill = argb ? QColor::fromRgba(*argb) : kit::kNavy;
        auto* swatch = new Swatch(
            fill, name == chosen,
            [onChange, name] {
                if (onChange) onChange(name);
            },
            box);
        framework::setKey(swatch, keyPrefix + QStringLiteral("-") + name);
        wrap->addWidget(swatch);
    }
    return box;
}

// The callback keeps the `value` the tile was built with. A tile built with true reports false on
// every tap, so it has to be rebuilt after a change before a tap can report true again.
QWidget* settingSwitchTile(const QString& id, const QString& title, const QString& subtitle,
                           bool value, std::function<void(bool)> onChange, QWidget* parent) {
    auto* tile = new TapBox(
        [onChange, value] {
            if (onChange) onChange(!value);
        },
        parent);
    framework::setKey(tile, QStringLiteral("switch-") + id);
    tile->setProperty("value", value);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(text(title, 13.5, 700, kit::kNavy, tile));
    if (!subtitle.isEmpty()) texts->addWidget(text(subtitle, 11.5, 400, kit::kSlate, tile));
    // The stretch gives the texts all the spare width and keeps the switch at the far end of the
    // row.
    row->addLayout(texts, 1);
    auto* toggle = new quillmark::kit::ToggleSwitch(value, kit::kGreen, tile);
    // The tile takes the tap; the switch only shows the value.
    toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(toggle);
    return tile;
}

// `icon` is the text to draw, such as a sign or a glyph character, and not an icon name as in
// lockToggleButton. The callback goes straight to TapBox, so an empty one also removes the hand
// cursor.
QWidget* roundIconButton(const QString& icon, std::function<void()> onTap, QWidget* parent) {
    auto* button = new TapBox(std::move(onTap), parent);
    button->setObjectName(QStringLiteral("roundIcon"));
    // The corner radius of 17 below is half of this side, which makes the square a circle; the two
    // numbers have to change together.
    button->setFixedSize(34, 34);
    button->setStyleSheet(QStringLiteral("#roundIcon{background:%1;border:1px solid %2;"
                                         "border-radius:17px;}")
                              .arg(css(kPanelGrey), css(kit::kHairline)));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    auto* glyph = text(icon, 18, 700, kit::kNavy, button);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph);
    return button;
}

// The callback carries no state: the button reports only that it was pressed, and the caller turns
// `locked` round and builds the button again.
QWidget* lockToggleButton(const QString& label, bool locked, std::function<void()> onPress,
                          QWidget* parent) {
    auto* button = new TapBox(std::move(onPress), parent);
    button->setObjectName(QStringLiteral("lockToggle"));
    button->setProperty("locked", locked);
    button->setFixedHeight(42);
    // The amber of the icon and text at about half strength (128 of 255), used for the border only
    // while locked.
    const QColor amberBorder(kAmber.red(), kAmber.green(), kAmber.blue(), 128);
    button->setStyleSheet(QStringLiteral("#lockToggle{background:%1;border:1px solid %2;"
                                         "border-radius:12px;}")
                              .arg(css(locked ? kAmberTint : QColor(Qt::white)),
                                   css(locked ? amberBorder : kit::kHairline)));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    const QColor colour = locked ? kAmber : kit::kSlate;
    // This stretch and the equal one after the label share the spare width, which keeps the icon
    // and label centred together however wide the button grows.
    row->addStretch(1);
    // The icon font's padlock: closed while locked, open otherwise.
    const char* glyph = locked ? "lock" : "lock_open";
    auto* icon = new QLabel(button);
    icon->setPixmap(namedFontIcon(glyph, colour, 16).pixmap(16, 16));
    icon->setFixedSize(16, 16);
    // A pixmap does not tell which glyph it was drawn from, so the name is kept beside it as a
    // property.
    icon->setProperty("iconName", QString::fromLatin1(glyph));
    framework::setKey(icon, QStringLiteral("lock-toggle-icon"));
    row->addWidget(icon);
    row->addWidget(text(label, 13, 700, colour, button));
    row->addStretch(1);
    return button;
}

QWidget* chipTab(const QString& label, bool selected, std::function<void()> onTap,
                 QWidget* parent) {
    auto* tab = new TapBox(std::move(onTap), parent);
    tab->setObjectName(QStringLiteral("chipTab"));
    tab->setProperty("selected", selected);
    // A selected tab has the same green for border and fill. The border stays one pixel wide in
    // both states, so selecting does not change the frame's size.
    tab->setStyleSheet(QStringLiteral("#chipTab{background:%1;border:1px solid %2;"
                                      "border-radius:14px;}")
                           .arg(css(selected ? kit::kGreen : QColor(Qt::white)),
                                css(selected ? kit::kGreen : kit::kHairline)));
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(12, 6, 12, 6);
    // The label turns white along with the green fill; both follow `selected` and must change
    // together, or the text would be lost against its background.
    row->addWidget(
        text(label, 12, selected ? 700 : 500, selected ? QColor(Qt::white) : kit::kNavy, tab));
    return tab;
}

}  // namespace quillmark::freeform::panels
