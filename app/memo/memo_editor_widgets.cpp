/*
 * Builds the controls of the memo form: labelled fields, chips, accent swatches, a wrapping flow,
 * a date box, and the cards for one work item or one payment. Typed text stays in the controllers
 * the caller passes in, and the text callbacks carry no text, only the news that something
 * changed. Choices travel one way: a tap calls the caller's callback, and the new look appears
 * when the caller sets it through selectMemoChip, selectMemoAccent or MemoDateButton::setDate. The
 * builders return widgets without a parent, so the caller's layout has to adopt them. Keys are
 * derived from a prefix or a row index, and some lookups and style rules depend on them.
 */
#include "memo/memo_editor_widgets.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "memo/memo_qt_text.h"
#include "memo/memo_records.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_cards.h"

namespace quillmark::memoui {

namespace {

QLabel* styledLabel(const QString& text, const QString& style, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style);
    label->setWordWrap(true);
    return label;
}

// Amounts and quantities: Bengali or Latin digits, the point or the danda, commas and a minus.
void allowAmountCharacters(NumberInputField* input) {
    // Clearing first leaves this pattern as the only filter on the field. It tests characters and
    // not form: "1,250.50" passes, "12a" does not, and an empty field passes because the pattern
    // allows zero characters.
    input->field()->clearInputFilters();
    input->field()->addInputFilter(framework::allowPatternFilter(
        QRegularExpression(QStringLiteral("^[0-9\u09E6-\u09EF.\u0964, \\-]*$"))));
}

// A bare amount input for the item cards, without a label above it. The controller is handed over
// by address and not owned, so it must outlive the input.
NumberInputField* numberInput(MemoTextController& controller, const QString& hint,
                              const QString& unit, const QString& key,
                              std::function<void()> onChange) {
    NumberInputField::Options options;
    options.hint = hint;
    options.suffix = unit;
    options.alignment = Qt::AlignLeft;
    options.onChange = [onChange = std::move(onChange)](const QString&) {
        if (onChange) onChange();
    };
    auto* input = new NumberInputField(&controller, options);
    // Lifts any width limit the input comes with, so that two inputs with equal stretch can share
    // a row evenly and shrink with a narrow card.
    input->setMinimumWidth(0);
    input->setMaximumWidth(QWIDGETSIZE_MAX);
    input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    allowAmountCharacters(input);
    framework::setKey(input, key);
    return input;
}

// The button is returned without a parent; whoever calls this must put it in a layout or call
// setParent, which then decides its lifetime.
QPushButton* iconButton(KitGlyph glyph, const QColor& colour, const QString& key,
                        const QString& tooltip) {
    auto* button = new QPushButton();
    button->setIcon(glyphIcon(glyph, colour));
    button->setFixedSize(32, 32);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    framework::setKey(button, key);
    return button;
}

// One accent swatch: a 34 px circle of its colour; the chosen one is ringed 2.5 px in the dark
// text colour and carries its check icon. Painted, since a style-sheet border rounds the ring to
// whole pixels.
class AccentSwatch : public QPushButton {
  public:
    AccentSwatch(const QColor& colour, QWidget* parent) : QPushButton(parent), colour_(colour) {}

  protected:
    // Replaces the whole button painting, so no style frame, focus or pressed look is drawn. The
    // order matters: the disc first, then the ring, then the icon on top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(rect()));
        if (isChecked()) {
            constexpr double kRing = 2.5;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(0x0F, 0x1B, 0x2D), kRing));
            // A pen is centred on its path, so the ellipse is inset by half the pen width. On a 34
            // px swatch the path is 31.5 px across and the ring's outer edge lands exactly on 34,
            // with nothing cut off.
            painter.drawEllipse(QRectF(rect()).adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2));
        }
        // selectMemoAccent gives unchosen swatches a null icon, which leaves them as a plain disc.
        if (!icon().isNull()) {
            const QSize size = iconSize();
            const QRect place(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                              size);
            icon().paint(&painter, place);
        }
    }

  private:
    QColor colour_;
};

}  // namespace

// ---- flow ----

MemoFlow::MemoFlow(int spacing, QWidget* parent) : QWidget(parent), spacing_(spacing) {
    // Parent layouts ask for heightForWidth only when the size policy carries this flag; without
    // it the wrapped lines would not count towards the height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MemoFlow::addWidget(QWidget* child) {
    child->setParent(this);
    children_.push_back(child);
    // Changing a widget's parent hides it, and place() skips hidden children, so without this call
    // the child would take no room.
    child->show();
    updateGeometry();
}

// Walks the children left to right, wraps when the next one does not fit, and returns the height
// used. With apply false it only measures, so size hints and the real layout share one
// calculation. Example: twelve 34 px swatches, spacing 8, width 300: the seventh ends at 6 × 42 +
// 34 = 286, the eighth would end at 328 and wraps, so two lines give 34 + 8 + 34 = 76. Without
// visible children the result is 0.
int MemoFlow::place(int width, bool apply) const {
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* child : children_) {
        // isHidden() is asked rather than isVisible(), so children still count while the flow
        // itself is not yet on screen.
        if (child->isHidden()) continue;
        // A child of fixed size (a swatch) takes that size, not its style's wider hint, so the
        // spacing between children stays the flow's own.
        const QSize size =
            child->sizeHint().expandedTo(child->minimumSize()).boundedTo(child->maximumSize());
        // A child wider than the flow is cut down to the flow's width; the floor of 1 keeps the
        // width positive when the flow has none yet.
        const int w = std::min(size.width(), std::max(1, width));
        // The x > 0 test keeps the first child of a line where it is, so a too wide child never
        // leaves an empty line above itself.
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineHeight + spacing_;
            lineHeight = 0;
        }
        if (apply) child->setGeometry(x, y, w, size.height());
        x += w + spacing_;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight;
}

int MemoFlow::heightForWidth(int width) const {
    return place(width, false);
}

QSize MemoFlow::sizeHint() const {
    // Before the first layout the widget's width says little, so at least 300 px is assumed for
    // the preferred size.
    const int w = std::max(width(), 300);
    return QSize(w, place(w, false));
}

QSize MemoFlow::minimumSizeHint() const {
    // A minimum width of 0 lets the flow be squeezed to any width, while the height still covers
    // the lines needed at the current width.
    return QSize(0, place(std::max(width(), 1), false));
}

void MemoFlow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(event->size().width(), true);
    // Reserves the height of the wrapped lines, so a parent that looks only at minimum sizes does
    // not cut off the last one. The comparison avoids asking for another layout pass when the
    // height stays the same.
    if (minimumHeight() != heightForWidth(event->size().width()))
        setMinimumHeight(heightForWidth(event->size().width()));
}

bool MemoFlow::event(QEvent* event) {
    // The flow has no QLayout, so Qt posts this event to it when a child's size hint or visibility
    // changes. The children are placed again, and updateGeometry() passes a possible change of
    // height on to the parent.
    if (event->type() == QEvent::LayoutRequest) {
        place(width(), true);
        updateGeometry();
    }
    return QWidget::event(event);
}

QWidget* memoFieldLabel(const QString& text, bool optional) {
    return new MemoFieldLabel(text, optional);
}

// The key goes on the inner input and not on the returned field, so a lookup by key finds the part
// that takes the text. The controller must outlive the field.
QWidget* memoTextField(const QString& label, MemoTextController& controller, const QString& hint,
                       const QString& key, std::function<void()> onChange, int lines, bool optional,
                       MemoKeyboard keyboard) {
    MemoTextField::Options options;
    options.label = label;
    options.hint = hint;
    options.onChange = [onChange = std::move(onChange)](const QString&) {
        if (onChange) onChange();
    };
    options.keyboard = keyboard;
    options.lines = lines;
    options.optional = optional;
    auto* field = new MemoTextField(&controller, options);
    framework::setKey(field->input(), key);
    return field;
}

// A labelled amount. The key names the input itself, and the same key with "-box" names the whole
// field around it.
QWidget* memoAmountField(const QString& label, MemoTextController& controller, const QString& key,
                         std::function<void()> onChange, bool readOnly) {
    auto* field = new MemoAmountField(
        label, &controller,
        [onChange = std::move(onChange)](const QString&) {
            if (onChange) onChange();
        },
        readOnly);
    // A read-only amount is not typed into, so it keeps the filters it was built with.
    if (!readOnly) allowAmountCharacters(field->input());
    framework::setKey(field->input(), key);
    framework::setKey(field, key + QStringLiteral("-box"));
    return field;
}

QWidget* memoChoiceChips(const QStringList& labels, const QString& prefix,
                         std::function<void(int)> onSelect, const std::vector<QColor>& swatches) {
    // The look follows the memo on the next rebuild (`selectMemoChip`), not the tap.
    auto* chips = new MemoChoiceChips(labels, -1, std::move(onSelect), swatches);
    framework::setKey(chips, prefix + QStringLiteral("s"));
    chips->setChipKeys(prefix);
    return chips;
}

// Shows the memo's choice on a row made by memoChoiceChips. A null pointer or any other kind of
// widget is ignored, because the cast then gives null.
void selectMemoChip(QWidget* chips, int selected, const QColor& accent) {
    auto* row = qobject_cast<MemoChoiceChips*>(chips);
    if (!row) return;
    // An index outside the row clears the choice: with four chips, 4 becomes -1 and none is
    // marked.
    if (selected < 0 || selected >= row->count()) selected = -1;
    row->setAccent(accent);
    row->setSelected(selected);
}

// Answers -1 both when nothing is chosen and when the widget is not a chip row, so callers cannot
// tell the two apart.
int selectedMemoChip(QWidget* chips) {
    auto* row = qobject_cast<MemoChoiceChips*>(chips);
    return row ? row->selected() : -1;
}

QWidget* memoSectionHeader(const QString& number, const QString& title, const QString& subtitle,
                           QWidget* trailing) {
    return new MemoSectionHeader(number, title, subtitle, trailing);
}

QWidget* memoSectionCard(QWidget* body, const QString& key) {
    auto* card = new ToolCard(body, QMargins(14, 12, 14, 14));
    framework::setKey(card, key);
    return card;
}

// Each swatch captures its own copy of its colour, so the list need not outlive the row. No swatch
// is chosen until selectMemoAccent runs.
QWidget* memoAccentSwatchRow(const std::vector<MemoColour>& colours,
                             std::function<void(const MemoColour&)> onTap) {
    auto* row = new MemoFlow(8);
    framework::setKey(row, QStringLiteral("memo-accent-swatches"));
    MemoFlow* layout = row;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const MemoColour colour = colours[i];
        auto* swatch = new AccentSwatch(QColor(colour.red, colour.green, colour.blue), row);
        framework::setKey(swatch, QStringLiteral("memo-accent-%1").arg(i));
        swatch->setFixedSize(34, 34);
        // A checkable button flips its own state on a click, before the callback runs.
        // selectMemoAccent has to follow a tap to set every state from the memo's colour;
        // otherwise the old swatch would stay ringed beside the new one.
        swatch->setCheckable(true);
        swatch->setCursor(Qt::PointingHandCursor);
        QObject::connect(swatch, &QPushButton::clicked, swatch, [onTap, colour] {
            if (onTap) onTap(colour);
        });
        layout->addWidget(swatch);
    }
    return row;
}

// Rings the swatch whose colour equals the current one and clears the rest. A current colour that
// is not in the list leaves none chosen. The list must have the same order as the one the row was
// built from, since swatches are matched by index.
void selectMemoAccent(QWidget* row, const std::vector<MemoColour>& colours,
                      const MemoColour& current) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // findChild matches object names, so this depends on the key set in memoAccentSwatchRow;
        // change the two together.
        auto* swatch = row->findChild<QPushButton*>(QStringLiteral("memo-accent-%1").arg(i));
        if (!swatch) continue;
        const bool on = colours[i] == current;
        swatch->setChecked(on);
        swatch->setIcon(on ? namedFontIcon("check", Qt::white, 20) : QIcon());
        swatch->setIconSize(QSize(20, 20));
        swatch->update();
    }
}

// ---- date box ----

MemoDateButton::MemoDateButton(const QString& label, bool optional, const QString& key,
                               Changed onChange, QWidget* parent)
    : QWidget(parent), optional_(optional), onChange_(std::move(onChange)) {
    framework::setKey(this, key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(memoFieldLabel(label, optional));
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    box_ = new QPushButton(this);
    framework::setKey(box_, key + QStringLiteral("-box"));
    box_->setFixedHeight(50);
    box_->setCursor(Qt::PointingHandCursor);
    box_->setStyleSheet(QStringLiteral(
        "QPushButton{background:#E9EBE8;border:none;border-radius:12px;text-align:left;}"));
    connect(box_, &QPushButton::clicked, this, [this] { pick(); });
    // The calendar icon, 8 px, then the date, which wraps to a second line rather than losing
    // its year in a narrow box.
    inside_ = new QHBoxLayout(box_);
    inside_->setContentsMargins(12, 0, 12, 0);
    inside_->setSpacing(8);
    icon_ = new QLabel(box_);
    framework::setKey(icon_, key + QStringLiteral("-icon"));
    // Lets a click on the icon reach the box underneath, which opens the calendar; the text label
    // is set up the same way.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The calendar icon stays grey; only the text turns dark once a day is chosen.
    icon_->setPixmap(namedFontIcon("event", QColor(0x8B, 0x98, 0xAC), 18).pixmap(18, 18));
    icon_->setFixedSize(18, 18);
    inside_->addWidget(icon_, 0, Qt::AlignVCenter);
    text_ = new KitText(QString(), box_);
    framework::setKey(text_, key + QStringLiteral("-text"));
    text_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    text_->setTextFont(kitFont(box_, 15));
    text_->setMaxLines(2);
    text_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inside_->addWidget(text_, 1, Qt::AlignVCenter);
    row->addWidget(box_, 1);
    // The clear icon ends the box itself, over its right padding.
    clear_ = iconButton(KitGlyph::close, QColor(0x8B98AC), key + QStringLiteral("-clear"),
                        QStringLiteral("মুছুন"));
    // The clear button is a child of the box but not in its layout, so placeClear() has to
    // position it. As a button of its own it takes its clicks, and clearing does not open the
    // calendar.
    clear_->setParent(box_);
    clear_->setIcon(namedFontIcon("close", QColor(0x8B, 0x98, 0xAC), 18));
    clear_->setIconSize(QSize(18, 18));
    connect(clear_, &QPushButton::clicked, this, [this] {
        // Only reports the wish to clear. The shown date stays until the owner answers with
        // setDate.
        if (onChange_) onChange_(std::nullopt);
    });
    // The box can change size without any call to this class, so its resize events are watched to
    // keep the clear button at the right edge.
    box_->installEventFilter(this);
    layout->addLayout(row);
    // Has to come last: setDate uses the text, the inner layout and the clear button made above.
    setDate(std::nullopt);
}

QString MemoDateButton::shownText() const {
    return text_->text();
}

// Stores and shows a date without calling onChange_, so the owner can call it from its own change
// handler without a loop.
void MemoDateButton::setDate(const std::optional<QDate>& date) {
    date_ = date;
    // An invalid date is kept in date_ but treated as no date, both here and in pick().
    const bool shown = date && date->isValid();
    text_->setText(memoDateFieldText(shown ? date : std::nullopt));
    // The box draws its date as a child text: it is called by that text.
    box_->setAccessibleName(text_->text());
    text_->setColour(shown ? QColor(0x0F1B2D) : QColor(0x8B98AC));
    const bool clearable = optional_ && shown;
    // Room for the clear button: 32 px wide and 6 px from the edge, it takes 38 px, so a 40 px
    // margin leaves 2 px between it and the text.
    inside_->setContentsMargins(12, 0, clearable ? 40 : 12, 0);
    clear_->setVisible(clearable);
    placeClear();
}

bool MemoDateButton::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed; it goes on to the base class, so the box still handles its own
    // resize.
    if (watched == box_ && event->type() == QEvent::Resize) placeClear();
    return QWidget::eventFilter(watched, event);
}

void MemoDateButton::placeClear() {
    clear_->move(box_->width() - clear_->width() - 6, (box_->height() - clear_->height()) / 2);
    // Keeps the button above the text label, which shares the same parent.
    clear_->raise();
}

// Opens the calendar at the stored date, or at today when there is none. The picked day goes to
// onChange_ and is not stored here; the box shows it once the owner calls setDate.
void MemoDateButton::pick() {
    const QDate initial = date_ && date_->isValid() ? *date_ : memoToday();
    // The answer arrives later, when this widget may already be gone, for example after its
    // payment card was removed. The guarded pointer turns null in that case and the answer is
    // dropped.
    QPointer<MemoDateButton> self(this);
    showCalendarDialog(this, initial, MemoDateField::firstDay(), MemoDateField::lastDay())
        .then([self](const std::optional<QDate>& picked) {
            // A dismissed picker changes nothing.
            if (!self || !picked || !picked->isValid()) return;
            if (self->onChange_) self->onChange_(*picked);
        });
}

// ---- item and payment cards ----

QWidget* memoItemCard(std::size_t index, MemoTextController& name, MemoTextController& description,
                      MemoTextController& quantity, MemoTextController& rate,
                      std::function<void()> onChange, std::function<void()> onRemove,
                      QLabel** lineTotal) {
    auto* card = new QWidget();
    // The index is built into the keys and the badge for the life of the card. Removing an earlier
    // item does not renumber this one, so the cards after it must be built again. Keys count from
    // 0 and badges from 1: memo-item-0 shows the number 1 in Bengali digits.
    const QString key = QStringLiteral("memo-item-%1").arg(index);
    framework::setKey(card, key);
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The rule selects by the card's own name, so the border and background do not spread to the
    // widgets inside it.
    card->setStyleSheet(QStringLiteral("#%1{background:#F7F9FB;border:1px solid #EFF1ED;"
                                       "border-radius:12px;}")
                            .arg(key));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* first = new QHBoxLayout();
    first->setSpacing(8);
    auto* badge = new QLabel(q(formatBengaliDigits(std::to_string(index + 1))), card);
    badge->setFixedSize(26, 26);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("background:#EEF0FF;color:#4F46E5;border-radius:9px;font-weight:700;"));
    first->addWidget(badge);
    // Copies the callback instead of moving it, because the name, description, quantity and rate
    // fields all need it.
    auto changed = [onChange](const QString&) {
        if (onChange) onChange();
    };
    auto* nameField = new TextAreaField(&name, QStringLiteral("কাজ/সেবার নাম"), changed, card);
    framework::setKey(nameField->field(), key + QStringLiteral("-name"));
    first->addWidget(nameField, 1);
    auto* remove = iconButton(KitGlyph::close, QColor(0xDC2626), key + QStringLiteral("-remove"),
                              QStringLiteral("মুছুন"));
    // onRemove runs inside this button's own click, so a callback that takes the card away must
    // leave the deletion of the button to a later event.
    QObject::connect(remove, &QPushButton::clicked, remove, [onRemove] {
        if (onRemove) onRemove();
    });
    first->addWidget(remove);
    layout->addLayout(first);
    auto* descriptionField =
        new TextAreaField(&description, QStringLiteral("সংক্ষিপ্ত বিবরণ (ঐচ্ছিক)"), changed, card);
    framework::setKey(descriptionField->field(), key + QStringLiteral("-description"));
    layout->addWidget(descriptionField);
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(8);
    numbers->addWidget(numberInput(quantity, QStringLiteral("পরিমাণ"), QString(),
                                   key + QStringLiteral("-qty"), onChange),
                       1);
    numbers->addWidget(numberInput(rate, QStringLiteral("দর"), QStringLiteral("৳"),
                                   key + QStringLiteral("-rate"), onChange),
                       1);
    layout->addLayout(numbers);
    auto* totalRow = new QHBoxLayout();
    totalRow->addWidget(styledLabel(QStringLiteral("এই কাজের মোট"),
                                    QStringLiteral("color:#8B98AC;font-size:13px;")));
    totalRow->addStretch(1);
    // Starts empty; the caller writes the amount through lineTotal whenever the totals change.
    auto* total = new QLabel(card);
    framework::setKey(total, key + QStringLiteral("-total"));
    total->setStyleSheet(QStringLiteral("color:#0F1B2D;font-weight:700;"));
    totalRow->addWidget(total);
    layout->addLayout(totalRow);
    // The label belongs to the card, so the caller's pointer dangles once the card is deleted.
    // Callers that do not need it may pass null.
    if (lineTotal) *lineTotal = total;
    return card;
}

// Builds the card of one payment, numbered like the item cards, so it too must be rebuilt when an
// earlier payment goes. Both controllers must outlive the card. The date and the method start
// blank, and the caller fills them with setDate and selectMemoChip through the two pointers handed
// back.
QWidget* memoPaymentCard(std::size_t index, MemoTextController& amount,
                         MemoTextController& reference, std::function<void()> onChange,
                         std::function<void()> onRemove, std::function<void(int)> onMethod,
                         MemoDateButton::Changed onDate, QWidget** methodChips,
                         MemoDateButton** date) {
    auto* card = new QWidget();
    const QString key = QStringLiteral("memo-payment-%1").arg(index);
    framework::setKey(card, key);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#%1{background:#F8FAFC;border:1px solid #EFF1ED;"
                                       "border-radius:12px;}")
                            .arg(key));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* first = new QHBoxLayout();
    first->addWidget(
        styledLabel(QStringLiteral("পেমেন্ট ") + q(formatBengaliDigits(std::to_string(index + 1))),
                    QStringLiteral("color:#0F1B2D;font-weight:700;font-size:14px;")));
    first->addStretch(1);
    auto* remove = iconButton(KitGlyph::close, QColor(0xDC2626), key + QStringLiteral("-remove"),
                              QStringLiteral("মুছুন"));
    QObject::connect(remove, &QPushButton::clicked, remove, [onRemove] {
        if (onRemove) onRemove();
    });
    first->addWidget(remove);
    layout->addLayout(first);
    // Built as not optional, so the clear button stays hidden and onDate receives picked days but
    // no empty value.
    auto* dateBox = new MemoDateButton(QStringLiteral("পেমেন্টের তারিখ"), false,
                                       key + QStringLiteral("-date"), std::move(onDate));
    layout->addWidget(new MemoFieldPair(
        dateBox, memoAmountField(QStringLiteral("টাকার পরিমাণ"), amount,
                                 key + QStringLiteral("-amount"), onChange, false)));
    layout->addWidget(memoFieldLabel(QStringLiteral("পেমেন্ট পদ্ধতি"), false));
    QStringList methods;
    // The chips follow the order of memoPaymentMethods(), so the index given to onMethod has to be
    // read against that same list.
    for (const std::string& m : memoPaymentMethods()) methods << q(m);
    QWidget* chips = memoChoiceChips(methods, key + QStringLiteral("-method"), std::move(onMethod));
    layout->addWidget(chips);
    layout->addWidget(memoTextField(QStringLiteral("লেনদেন রেফারেন্স"), reference,
                                    QStringLiteral("TrxID/রসিদ"),
                                    key + QStringLiteral("-reference"), onChange));
    // Both out pointers may be null. The widgets stay owned by the card, so the pointers must be
    // dropped together with it.
    if (methodChips) *methodChips = chips;
    if (date) *date = dateBox;
    return card;
}

}  // namespace quillmark::memoui
