/*
 * Builds the form pieces of the khatian wizard: labelled text and picker fields, numbered cards,
 * notes, action tiles and item headings. Each constructor lays out its child widgets first; those
 * with changing looks then apply fonts and colours in a separate step that can be run again. Text
 * fields pass their text to and from a TextController, while the pieces that can be tapped wrap a
 * painted box in a PressableCard and hand it a callback.
 */
#include "calculators/khatian/khatian_controls.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QVBoxLayout>

#include "shell/common/entry_filters.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"

namespace quillmark::khatian {

namespace {

// Shared by the text field and the picker, so the two look alike when stacked in one form.
const QColor kFieldGrey(0xF1, 0xF3, 0xF5);

// The label gets a fixed size because an icon may return a pixmap smaller than asked for; the
// layout then still reserves the full square.
QLabel* iconLabel(const QIcon& icon, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// A rounded box painted in one colour, with an optional border.
class RoundedBox : public QWidget {
  public:
    RoundedBox(QColor fill, double radius, QColor border = Qt::transparent, QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The default border is fully transparent, which selects no pen at all, so only the fill
        // is drawn.
        painter.setPen(border_.alpha() ? QPen(border_, 1) : Qt::NoPen);
        painter.setBrush(fill_);
        // A pen one unit wide is centred on the outline, so the rectangle is inset by half a unit;
        // otherwise the outer half of the border would be clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

  private:
    QColor fill_;
    QColor border_;
    double radius_;
};

// Moves focus on from a field when Enter is pressed.
class NextFieldOnEnter : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true consumes the key press, so the field itself doesn't handle Enter as well.
    // Key_Return is the main key and Key_Enter the one on the keypad. The cast of the watched
    // object requires that the filter is installed on widgets only.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextField(static_cast<QWidget*>(watched));
                return true;
            }
        }
        return false;
    }
};

}  // namespace

// The plain-text twin of the markup built in KhatianFieldLabel::refreshLook; a change to a mark or
// its spacing belongs in both. A required "নাম" gives "নাম *", and with both flags set the
// optional mark comes first.
QString khatianFieldLabelText(const QString& label, bool optional, bool required) {
    QString text = label;
    if (optional) text += QStringLiteral("  (ঐচ্ছিক)");
    if (required) text += QStringLiteral(" *");
    return text;
}

KhatianFieldLabel::KhatianFieldLabel(const QString& label, bool optional, bool required, QWidget* parent)
    : KitWidget(parent), label_(label), optional_(optional), required_(required) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::RichText);
    row->addWidget(text_, 1);
    // Comes last because it renders through text_, which must exist by then.
    setLabel(label);
}

QString KhatianFieldLabel::shownText() const {
    return khatianFieldLabelText(label_, optional_, required_);
}

// Replaces only the wording; the optional and required marks stay as set at construction.
void KhatianFieldLabel::setLabel(const QString& label) {
    label_ = label;
    refreshLook();
}

void KhatianFieldLabel::refreshLook() {
    // The label in semibold dark grey, the optional mark in regular weight, the required mark in
    // green.
    QString html = QStringLiteral("<span style='font-weight:600;color:#374151'>") + label_.toHtmlEscaped() +
                   QStringLiteral("</span>");
    if (optional_)
        html += QStringLiteral("<span style='font-weight:400;color:#374151'>&nbsp;&nbsp;(ঐচ্ছিক)</span>");
    if (required_) html += QStringLiteral("<span style='font-weight:600;color:#059669'> *</span>");
    text_->setFont(kitFont(this, 12.5, kitweight::semibold));
    text_->setText(html);
}

// The controller may be null; the field then starts empty and, as the edit connection is made only
// along with a controller, onChange is not called.
KhatianTextField::KhatianTextField(TextController* controller, KhatianTextFieldOptions options, QWidget* parent)
    : KitWidget(parent), controller_(controller), options_(std::move(options)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    label_ = new KhatianFieldLabel(options_.label, options_.optional, options_.required, this);
    column->addWidget(label_);

    box_ = new RoundedBox(kFieldGrey, 12, Qt::transparent, this);
    box_->setMinimumHeight(50);
    auto* line = new QHBoxLayout(box_);
    line->setContentsMargins(14, 0, 14, 0);
    line->setSpacing(6);
    field_ = new framework::TextField(box_);
    field_->setFrame(false);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    field_->setPlaceholderText(options_.hint);
    // The numeric flag picks both the entry filter and a default keyboard. An explicit keyboard
    // option replaces only the second, so a text field with the phone keyboard still uses the
    // Bengali digit filter.
    if (options_.numeric) {
        field_->addInputFilter(entryInputFilter(std::make_shared<DecimalEntryFilter>(false)));
        keyboard_ = KhatianKeyboard::decimal;
    } else {
        field_->addInputFilter(entryInputFilter(std::make_shared<BengaliDigitEntryFilter>()));
        keyboard_ = KhatianKeyboard::text;
    }
    if (options_.keyboard) keyboard_ = *options_.keyboard;
    // These hints only steer input methods such as on-screen keyboards; what a hardware keyboard
    // may enter is up to the filter added above.
    switch (keyboard_) {
        case KhatianKeyboard::number:
            field_->setInputMethodHints(Qt::ImhDigitsOnly);
            break;
        case KhatianKeyboard::decimal:
            field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        case KhatianKeyboard::phone:
            field_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            break;
        case KhatianKeyboard::text:
            break;
    }
    // The field is the filter's parent and deletes it along with itself, so no other pointer to it
    // is kept.
    field_->installEventFilter(new NextFieldOnEnter(field_));
    line->addWidget(field_, 1);
    if (!options_.suffix.isEmpty()) {
        suffix_ = new KitText(options_.suffix, box_);
        line->addWidget(suffix_, 0, Qt::AlignVCenter);
    }
    column->addWidget(box_);

    if (controller_) {
        // Filled before the signal is connected, so the starting text can't be reported as an
        // edit.
        field_->setText(controller_->value());
        QObject::connect(field_, &framework::TextField::edited, this, [this](const QString& text) {
            // The controller is updated first, so an onChange handler that reads it already finds
            // the new text.
            if (controller_) controller_->setValue(text);
            if (options_.onChange) options_.onChange(text);
        });
        controllerSub_ = controller_->listen([this] {
            // Skips the write when the texts agree. A typed edit that comes back through the
            // controller would otherwise call setText, which moves the cursor to the end while the
            // user is typing in the middle.
            if (field_->text() != controller_->value()) field_->setText(controller_->value());
        });
    }
    refreshLook();
}

KhatianTextField::~KhatianTextField() {
    // The listener uses this and field_. The subscription is dropped here, before the QWidget base
    // destructor deletes the child widgets.
    controllerSub_.reset();
}

// Leaves the typed text and the controller alone. The options are updated too, so they keep
// matching what is shown.
void KhatianTextField::setLabelAndHint(const QString& label, const QString& hint) {
    options_.label = label;
    options_.hint = hint;
    label_->setLabel(label);
    field_->setPlaceholderText(hint);
}

void KhatianTextField::refreshLook() {
    field_->setFont(kitFont(this, options_.numeric ? 16 : 15,
                            options_.numeric ? kitweight::semibold : kitweight::regular));
    // Starts from the field's current palette so that only these two roles change.
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, kitColor(kitcolor::ink));
    palette.setColor(QPalette::PlaceholderText, kitColor(kitcolor::grey));
    field_->setPalette(palette);
    // The suffix widget is created only when the options carry a suffix text.
    if (suffix_) {
        suffix_->setTextFont(kitFont(this, 12.5, 500));
        suffix_->setColour(kitColor(kitcolor::grey));
    }
}

KhatianPickerField::KhatianPickerField(const QString& label, const QString& value, const QString& hint,
                                       std::function<void()> onTap, bool optional, QWidget* parent)
    : KitWidget(parent), value_(value), hint_(hint), onTap_(std::move(onTap)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    // The required flag is fixed to false, so a picker never shows the green mark.
    label_ = new KhatianFieldLabel(label, optional, false, this);
    column->addWidget(label_);
    auto* inner = new RoundedBox(kFieldGrey, 12);
    inner->setMinimumHeight(50);
    auto* line = new QHBoxLayout(inner);
    line->setContentsMargins(14, 8, 10, 8);
    text_ = new KitText(QString(), inner);
    text_->setMaxLines(2);
    line->addWidget(text_, 1);
    arrow_ = new QLabel(inner);
    line->addWidget(arrow_, 0, Qt::AlignVCenter);
    box_ = new PressableCard(inner, nullptr, 12, this);
    column->addWidget(box_);
    // Runs last because it writes to the text, the arrow and the card created above.
    apply();
}

// Replaces value, hint and callback together; passing an empty callback is how a picker is
// disabled.
void KhatianPickerField::update(const QString& value, const QString& hint, std::function<void()> onTap) {
    value_ = value;
    hint_ = hint;
    onTap_ = std::move(onTap);
    apply();
}

// An empty value counts as nothing chosen, and the hint takes its place.
QString KhatianPickerField::shownText() const {
    return value_.isEmpty() ? hint_ : value_;
}

void KhatianPickerField::apply() {
    text_->setText(shownText());
    // The card's callback captures its own copy of the function instead of reading onTap_, so a
    // later change of onTap_ doesn't alter what that callback holds.
    auto tap = onTap_;
    box_->setOnTap(tap ? PressableCard::Callback([tap] { tap(); }) : PressableCard::Callback());
    if (tap) {
        // The widget owns its effect: setting null or a new one deletes the old one, so repeated
        // updates don't pile effects up.
        box_->setGraphicsEffect(nullptr);
    } else {
        auto* faded = new QGraphicsOpacityEffect(box_);
        faded->setOpacity(0.6);
        box_->setGraphicsEffect(faded);
    }
    refreshLook();
}

void KhatianPickerField::refreshLook() {
    text_->setTextFont(kitFont(this, 15, value_.isEmpty() ? kitweight::regular : kitweight::semibold));
    text_->setColour(value_.isEmpty() ? kitColor(kitcolor::grey) : kitColor(kitcolor::ink));
    const QColor arrowColour = onTap_ ? kitColor(kitcolor::slate) : QColor(0xCB, 0xD2, 0xDB);
    // The cast relies on the constructor, which creates arrow_ as a QLabel.
    static_cast<QLabel*>(arrow_)->setPixmap(glyphIcon(KitGlyph::expandMore, arrowColour, 22).pixmap(22, 22));
}

// The base class receives an empty widget, which child() then returns as the body to fill. Adding
// the children to its layout makes the body their parent, and null entries are skipped, so a
// caller can leave a place in the list empty.
KhatianStepCard::KhatianStepCard(const QString& number, const QString& title, const QIcon& icon,
                                 std::vector<QWidget*> children, QWidget* parent)
    : ToolCard(new QWidget(), QMargins(14, 14, 14, 14), std::nullopt, nullptr, parent),
      number_(number),
      title_(title) {
    QWidget* body = child();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout adds no gaps, so each child has to bring its own margins.
    column->setSpacing(0);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* badge = new QLabel(number, body);
    badge->setFixedSize(26, 26);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(kitFont(this, 13, kitweight::bold));
    badge->setStyleSheet(QStringLiteral("background:#EEF2FF;color:#4F46E5;border-radius:7px;"));
    head->addWidget(badge);
    head->addWidget(iconLabel(icon, 18, body));
    auto* heading = new KitText(title, body);
    heading->setTextFont(kitFont(this, 15, kitweight::semibold));
    heading->setColour(kitColor(kitcolor::ink));
    head->addWidget(heading, 1);
    column->addLayout(head);
    column->addSpacing(12);
    for (QWidget* childWidget : children)
        if (childWidget) column->addWidget(childWidget);
}

// The text is inserted as markup without escaping, so a caller has to escape plain text it puts
// in. The lower margin of 12 separates the note from what follows in a column without spacing.
KhatianInfoNote::KhatianInfoNote(const QString& richText, const QIcon& icon, QWidget* parent)
    : KitWidget(parent), rich_(richText) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    auto* box = new RoundedBox(QColor(0xEF, 0xF6, 0xFF), 12, QColor(0xC7, 0xD2, 0xE0), this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, 18, box), 0, Qt::AlignTop);
    auto* text = new QLabel(box);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(QStringLiteral("<div style='line-height:150%'>") + richText + QStringLiteral("</div>"));
    text->setFont(kitFont(this, 13));
    row->addWidget(text, 1);
    outer->addWidget(box);
}

// Goes through a text document to drop tags and decode entities: "<b>ক</b> &amp; খ" gives "ক & খ".
QString KhatianInfoNote::plainText() const {
    QTextDocument document;
    document.setHtml(rich_);
    return document.toPlainText();
}

KhatianActionRow::KhatianActionRow(std::vector<KhatianAction> actions, QWidget* parent) : KitWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (KhatianAction& action : actions) {
        auto* inner = new RoundedBox(Qt::white, 18, kitColor(kitcolor::hairline));
        inner->setMinimumHeight(62);
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(6, 8, 6, 8);
        column->setSpacing(4);
        column->addWidget(iconLabel(action.icon, 22, inner), 0, Qt::AlignHCenter);
        auto* label = new KitText(action.label, inner);
        label->setMaxLines(2);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setTextFont(kitFont(this, 12, kitweight::semibold));
        label->setColour(kitColor(kitcolor::ink));
        column->addWidget(label);
        auto onTap = std::move(action.onTap);
        // An action may come without a callback; the test is needed because calling an empty
        // std::function throws.
        auto* tile = new PressableCard(inner, [onTap] { if (onTap) onTap(); }, 18, this);
        if (!action.key.isEmpty()) tile->setObjectName(action.key);
        row->addWidget(tile, 1);
        // Kept in the order of the given actions, so a tile's index is its action's index.
        tiles_.push_back(tile);
    }
}

KhatianItemHeader::KhatianItemHeader(const QString& title, const QColor& accent, std::function<void()> onDelete,
                                     QWidget* parent)
    : KitWidget(parent), title_(title) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* chip = new QLabel(title, this);
    chip->setFont(kitFont(this, 13.5, kitweight::semibold));
    chip->setStyleSheet(QStringLiteral("padding:4px 10px;border-radius:8px;color:%1;background:%2;")
                            .arg(accent.name(), withOpacity(accent, 0.12).name(QColor::HexArgb)));
    row->addWidget(chip);
    row->addStretch(1);
    // Without a callback no bin is built, so a row that must not be deleted shows only its title.
    if (onDelete) {
        auto* bin = new RoundedBox(QColor(0xFE, 0xE2, 0xE2), 10);
        bin->setFixedSize(34, 34);
        auto* binLine = new QHBoxLayout(bin);
        binLine->setContentsMargins(0, 0, 0, 0);
        binLine->addWidget(iconLabel(glyphIcon(KitGlyph::deleteBin, kitColor(kitcolor::danger), 18), 18, bin), 0,
                           Qt::AlignCenter);
        delete_ = new PressableCard(bin, std::move(onDelete), 10, this);
        delete_->setFixedSize(34, 34);
        row->addWidget(delete_);
    }
}

}  // namespace quillmark::khatian
