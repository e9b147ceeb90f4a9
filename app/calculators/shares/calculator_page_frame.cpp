/*
 * Turns a page configuration into a framed calculator page, and builds the result tile and input
 * field of the unit converter. The configuration is first split into a tool page configuration and
 * a list of header buttons, so the base page and actionButtons() hold the same button objects. The
 * tile takes its colour from its unit's short label and leaves presses to its card base. In the
 * field, an edit passes the filters, then goes to the bound controller and then to the caller's
 * callback, while a listener carries controller changes back into the field.
 */
#include "calculators/shares/calculator_page_frame.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::calc {

// Static because it has to run before any part of the page exists: the ToolPage base needs the
// finished configuration, and the same buttons must still be at hand afterwards for
// actionButtons_. Both lists receive each pointer in the order of config.actions.
CalculatorPage::Parts CalculatorPage::makeParts(CalculatorPageConfig config) {
    Parts parts;
    parts.page.title = config.title;
    parts.page.subtitle = config.subtitle;
    parts.page.body = config.body;
    parts.page.bottomBar = config.bottomBar;
    parts.page.belowHeader = config.topStrip;
    parts.page.onHelp = std::move(config.onHelp);
    for (const CalculatorPageAction& action : config.actions) {
        auto* button = new ToolIconButton(action.icon, action.onTap, action.label);
        if (!action.key.isEmpty()) button->setObjectName(action.key);
        parts.buttons.push_back(button);
        parts.page.actions.push_back(button);
    }
    return parts;
}

CalculatorPage::CalculatorPage(CalculatorPageConfig config, QWidget* parent)
    : CalculatorPage(makeParts(std::move(config)), parent) {}

// The base is initialised first and gets parts.page without a move, because topStrip_ still reads
// belowHeader from it. The buttons are read by nothing else, so they can be moved.
CalculatorPage::CalculatorPage(Parts parts, QWidget* parent)
    : ToolPage(parts.page, parent),
      topStrip_(parts.page.belowHeader),
      actionButtons_(std::move(parts.buttons)) {
    setObjectName(QStringLiteral("calculator-page"));
    // The bottom bar's band keeps 14 at the sides, 16 above the bar and 12 below it.
    if (ToolPageBody* band = bottomBand()) {
        // Only the bottom margin is asked of the band; the other three are fixed here.
        band->layout()->setContentsMargins(14, 16, 14, band->bottomPadding());
    }
}

// ---------------------------------------------------------------------------------------------

QColor unitTileColour(const QString& shortLabel) {
    if (shortLabel == QStringLiteral("শতক")) return QColor(0x0D, 0x94, 0x88);
    if (shortLabel == QStringLiteral("কাঠা")) return QColor(0x02, 0x84, 0xC7);
    if (shortLabel == QStringLiteral("বিঘা")) return QColor(0x7C, 0x3A, 0xED);
    if (shortLabel == QStringLiteral("একর")) return QColor(0xEA, 0x58, 0x0C);
    return kitColor(kitcolor::accent);
}

namespace {

class GlyphBox : public QWidget {
  public:
    GlyphBox(KitGlyph glyph, QColor colour, int size, QWidget* parent)
        : QWidget(parent), glyph_(glyph), colour_(colour) {
        setFixedSize(size, size);
        // Without this the icon would take the press itself, and a tap on it would not go straight
        // to the card beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, glyph_, QRectF(rect()), colour_);
    }

  private:
    KitGlyph glyph_;
    QColor colour_;
};

class ColourBar : public QWidget {
  public:
    ColourBar(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
        setFixedSize(34, 3);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        // The radius is half the bar's height of 3, which makes both ends full half circles.
        painter.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
    }

  private:
    QColor colour_;
};

}  // namespace

// unit_ is declared before colour_, so it already holds the moved-in unit when its short label
// picks the colour; the parameter must not be read after that. The card starts with no child and
// gets one once the column is complete.
UnitResultTile::UnitResultTile(ResultTileUnit unit, const QString& valueText, Callback onTap,
                               QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), 14, parent),
      unit_(std::move(unit)),
      colour_(unitTileColour(unit_.shortLabel)) {
    setObjectName(QStringLiteral("unit-result-tile"));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(new ColourBar(colour_, content));
    name_ = new KitText(unit_.longLabel, content);
    name_->setObjectName(QStringLiteral("unit-result-name"));
    name_->setMaxLines(2);
    column->addWidget(name_);
    auto* valueRow = new QHBoxLayout();
    valueRow->setSpacing(6);
    value_ = new KitText(valueText, content);
    value_->setObjectName(QStringLiteral("unit-result-value"));
    value_->setShrinkToFit(true);
    // The value takes all the spare width and shrinks its text when that is too little, while the
    // icon keeps its 16 pixels.
    valueRow->addWidget(value_, 1);
    copyIcon_ = new GlyphBox(KitGlyph::copy, withOpacity(colour_, 0.8), 16, content);
    copyIcon_->setObjectName(QStringLiteral("unit-result-copy"));
    valueRow->addWidget(copyIcon_, 0, Qt::AlignVCenter);
    column->addLayout(valueRow);
    setChild(content);
    refreshLook();
}

QString UnitResultTile::valueText() const {
    return value_->text();
}

void UnitResultTile::setValueText(const QString& text) {
    value_->setText(text);
}

void UnitResultTile::refreshLook() {
    // value_ is assigned after name_, so testing it alone proves that both labels exist.
    if (!value_) return;
    name_->setTextFont(kitFont(this, 12, kitweight::semibold));
    name_->setColour(kitColor(kitcolor::slate));
    value_->setTextFont(kitFont(this, 22, kitweight::bold));
    value_->setColour(colour_);
}

void UnitResultTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    pressTransform(painter);
    // A pen of width 1 is centred on the outline. Inset by half a pixel, a tile 100 wide is
    // outlined from 0.5 to 99.5 and the stroke covers 0 to 100, so the edge is not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(kitColor(kitcolor::hairline), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 14, 14);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Judges one UTF-16 unit at a time. Neither half of a surrogate pair is listed, so such a
// character is dropped whole.
bool converterCharacter(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return true;
    if (u >= u'০' && u <= u'৯') return true;
    switch (u) {
        case u'.':
        case u',':
        case u'/':
        case u' ':
        case u'+':
        case u'-':
        case u'−':
        case u'–':
        case u'—':
            return true;
        default:
            return false;
    }
}

}  // namespace

framework::InputFilter converterCharacterFilter() {
    // The previous value is ignored; the result depends on the new one alone. With "a1b2" and the
    // cursor at 3, two characters before the cursor are dropped, so the text becomes "12" and the
    // cursor 3 - 2 = 1, still just after the 1.
    return [](const framework::TextEditingValue&, const framework::TextEditingValue& next) {
        framework::TextEditingValue kept;
        kept.composing = next.composing;
        // Positions move left by the number of dropped characters before them.
        auto mapPosition = [&next](int position) {
            int dropped = 0;
            // The second bound keeps a position past the end from reading outside the text. A
            // negative position skips the loop and comes back unchanged.
            for (int i = 0; i < position && i < next.text.size(); ++i)
                if (!converterCharacter(next.text.at(i))) ++dropped;
            return position - dropped;
        };
        for (const QChar c : next.text)
            if (converterCharacter(c)) kept.text.append(c);
        kept.selectionBase = mapPosition(next.selectionBase);
        kept.selectionExtent = mapPosition(next.selectionExtent);
        return kept;
    };
}

ConverterValueField::ConverterValueField(TextController* controller, const QString& hint,
                                         std::function<void(const QString&)> onChange,
                                         std::function<void()> onSubmit,
                                         framework::InputFilter formatter, QWidget* parent)
    : KitWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("converter-value-field"));
    setFixedHeight(50);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    field_ = new framework::TextField(this);
    field_->setObjectName(QStringLiteral("converter-value-input"));
    field_->setFrame(false);
    // The field's own background has to be transparent for the rounded box drawn in paintEvent()
    // to show through.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    field_->setPlaceholderText(hint);
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (formatter) field_->addInputFilter(std::move(formatter));
    // Added after the formatter, so that characters the formatter puts in are held to the allowed
    // set too.
    field_->addInputFilter(converterCharacterFilter());
    row->addWidget(field_);
    if (controller_) {
        // The starting text is set before the edit signal is connected, so it does not reach
        // onChange.
        field_->setText(controller_->value());
        TextController* bound = controller_;
        controllerSub_ = bound->listen([this, bound] {
            // Typing sets the controller, which can call back here with the text the field already
            // shows. Setting it again would throw the cursor to the end, so equal text is left
            // alone.
            if (field_->text() != bound->value()) field_->setText(bound->value());
        });
    }
    connect(field_, &framework::TextField::edited, this,
            [this, onChange = std::move(onChange)](const QString& text) {
                // The controller is updated first, so a callback that reads it sees the new text.
                if (controller_) controller_->setValue(text);
                if (onChange) onChange(text);
            });
    connect(field_, &QLineEdit::returnPressed, this, [this, onSubmit = std::move(onSubmit)] {
        if (onSubmit) onSubmit();
        focusNextField(field_);
    });
    refreshLook();
}

ConverterValueField::~ConverterValueField() {
    // The listener holds this and uses field_. It is dropped here, before the base destructor
    // deletes the child field.
    controllerSub_.reset();
}

void ConverterValueField::refreshLook() {
    field_->setFont(kitFont(this, 16, kitweight::bold));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, kitColor(kitcolor::ink));
    palette.setColor(QPalette::PlaceholderText, kitColor(kitcolor::grey));
    field_->setPalette(palette);
}

void ConverterValueField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kitColor(kitcolor::field));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace quillmark::calc
