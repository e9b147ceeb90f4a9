/*
 * Provides the form controls of the memo screens: labelled text, amount and date fields, choice
 * chips, section headers, a two-field row, option tiles, a confirm dialog and drawn icons. Text
 * fields keep their input and a TextController in step both ways, and comparing the texts first
 * stops a change from echoing back. Date fields and chips only report a tap through their
 * callback; a chip's highlight moves when setSelected() is called. Handlers that may run late hold
 * a guarded pointer to their control. The date picker replacement is the one piece of state shared
 * by all fields.
 */
#include "memo/memo_controls.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "framework/tween.h"
#include "shell/common/bengali_qstring.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"

namespace quillmark {

namespace {

QColor colourOf(QRgb rgb) {
    return kitColor(rgb);
}

KitText* makeText(const QString& text, QWidget* parent, int maxLines = 0) {
    auto* label = new KitText(text, parent);
    label->setMaxLines(maxLines);
    return label;
}

QString bengali(int value) {
    return formatBengaliDigits(QString::number(value));
}

// The rounded field-background box of the own inputs.
class FieldBox : public QWidget {
  public:
    explicit FieldBox(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colourOf(memocolour::field));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// A pill chip painting its own fill and label; a change of selection glides its fill over
// 180 ms.
class MemoChip : public PressableCard {
  public:
    MemoChip(const QString& label, std::optional<QColor> swatch, bool selected,
             const QColor& accent, Callback onTap, QWidget* parent)
        : PressableCard(nullptr, std::move(onTap), 20, parent),
          label_(label),
          swatch_(std::move(swatch)),
          selected_(selected),
          accent_(accent) {
        setFixedHeight(40);
        // Starts at the target colour, so a chip that is selected from the beginning appears
        // filled at once and does not glide in. It needs selected_ and accent_, which are set
        // before the body runs.
        fill_ = std::make_unique<framework::ImplicitValue<QColor>>(
            targetFill(), std::chrono::milliseconds(180), framework::Curves::easeOut, this);
        tick_ = fill_->listen([this] { update(); });
    }
    ~MemoChip() override {
        // The listener goes before the value is disposed of, so that nothing asks a chip that is
        // being destroyed to repaint.
        tick_.reset();
        fill_->dispose();
    }
    bool selected() const { return selected_; }
    // A new accent: a selected chip glides to it.
    void setAccent(const QColor& accent) {
        if (accent == accent_) return;
        accent_ = accent;
        fill_->setDuration(kitDuration(this, std::chrono::milliseconds(180)));
        // The fill of an unselected chip does not depend on the accent, so its target stays the
        // same and the new accent shows at the next selection.
        fill_->setTarget(targetFill());
        update();
    }
    void setSelected(bool selected) {
        // MemoChoiceChips::setSelected() calls this on all its chips; the early return leaves
        // those whose state does not change alone.
        if (selected == selected_) return;
        selected_ = selected;
        fill_->setDuration(kitDuration(this, std::chrono::milliseconds(180)));
        fill_->setTarget(targetFill());
        update();
    }
    // The fill drawn now.
    QColor fill() const { return fill_->value(); }
    QColor targetFill() const { return selected_ ? accent_ : colourOf(memocolour::field); }
    QSize sizeHint() const override {
        QFontMetrics metrics(kitFont(this, 13.5, kitweight::semibold));
        // The same measures as in paintEvent(): 14 at each side, and 18 for a swatch 10 wide with
        // a gap of 8. A label 60 wide needs 88, or 106 with a swatch. Change both places together,
        // or the label is cut.
        int width = 28 + metrics.horizontalAdvance(label_);
        if (swatch_) width += 18;
        return {width, 40};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so that the fill, swatch and label move together under a
        // press.
        pressTransform(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill());
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        double x = 14;
        if (swatch_) {
            painter.setBrush(*swatch_);
            painter.drawRoundedRect(QRectF(x, (height() - 18) / 2.0, 10, 18), 3, 3);
            x += 18;
        }
        painter.setFont(kitFont(this, 13.5, kitweight::semibold));
        // The text colour switches at once, while the fill under it is still gliding.
        painter.setPen(selected_ ? QColor(Qt::white) : colourOf(memocolour::label));
        painter.drawText(QRectF(x, 0, width() - x - 14, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         label_);
    }

  private:
    QString label_;
    std::optional<QColor> swatch_;
    bool selected_;
    QColor accent_;
    std::unique_ptr<framework::ImplicitValue<QColor>> fill_;
    framework::ListenerHandle tick_;
};

MemoDatePicker& datePicker() {
    // Created on first use, so it is ready whatever the order in which other static objects are
    // set up. It stays empty until setMemoDatePicker() fills it.
    static MemoDatePicker picker;
    return picker;
}

}  // namespace

// ---- MemoFieldLabel ----

MemoFieldLabel::MemoFieldLabel(const QString& text, bool optional, QWidget* parent)
    : KitWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    label_ = makeText(text, this, 2);
    label_->setObjectName(QStringLiteral("memo-field-label"));
    row->addWidget(label_, 0, Qt::AlignVCenter);
    if (optional) {
        // A small pill padded 6 × 1 around its word; it keeps its size and the label beside it
        // wraps instead.
        auto* pill = new QWidget(this);
        pill->setObjectName(QStringLiteral("memo-field-optional-pill"));
        pill->setAttribute(Qt::WA_StyledBackground, true);
        // The style is bound to the pill's object name, so the fill and rounding do not pass on to
        // the word inside it.
        pill->setStyleSheet(
            QStringLiteral("#memo-field-optional-pill{background:#E9EBE8;border-radius:6px;}"));
        pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* padding = new QHBoxLayout(pill);
        padding->setContentsMargins(6, 1, 6, 1);
        padding->setSpacing(0);
        badge_ = makeText(QStringLiteral("ঐচ্ছিক"), pill, 1);
        badge_->setObjectName(QStringLiteral("memo-field-optional"));
        badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        padding->addWidget(badge_);
        row->addWidget(pill, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width, so that the pill stands right after the label and not at the far
    // edge.
    row->addStretch(1);
    refreshLook();
}

QString MemoFieldLabel::text() const {
    return label_->text();
}

void MemoFieldLabel::refreshLook() {
    label_->setTextFont(kitFont(this, 12, kitweight::semibold));
    label_->setColour(colourOf(memocolour::label));
    // A label that is not optional has no badge, and badge_ stays null.
    if (badge_) {
        badge_->setTextFont(kitFont(this, 10));
        badge_->setColour(colourOf(memocolour::label));
    }
}

// ---- MemoTextField ----

MemoTextField::MemoTextField(TextController* controller, Options options, QWidget* parent)
    : KitWidget(parent), controller_(controller), options_(std::move(options)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    label_ = new MemoFieldLabel(options_.label, options_.optional, this);
    column->addWidget(label_);
    // Values outside the range are pulled in: 0 builds a single line and 5 builds the multi-line
    // form. Exactly one of plain_, line_ and multi_ is set by the branches below, and input()
    // relies on that.
    const int lines = std::clamp(options_.lines, 1, 2);
    if (lines == 1 && options_.keyboard == MemoKeyboard::plain) {
        // This field gets the controller and the callback itself, so no connection or listener is
        // needed here.
        plain_ = new TextAreaField(controller_, options_.hint, options_.onChange, this);
        plain_->field()->setObjectName(QStringLiteral("memo-text-input"));
        column->addWidget(plain_);
        // Leaves without refreshLook(), which styles only the two inputs made further down.
        return;
    }
    auto* box = new FieldBox(this);
    auto* inner = new QHBoxLayout(box);
    const Qt::InputMethodHints hints =
        options_.keyboard == MemoKeyboard::phone   ? Qt::ImhDialableCharactersOnly
        : options_.keyboard == MemoKeyboard::email ? Qt::ImhEmailCharactersOnly
                                                   : Qt::ImhNone;
    if (lines == 1) {
        inner->setContentsMargins(12, 0, 12, 0);
        box->setMinimumHeight(50);
        line_ = new framework::TextField(box);
        line_->setObjectName(QStringLiteral("memo-text-input"));
        line_->setFrame(false);
        line_->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        line_->setPlaceholderText(options_.hint);
        line_->setInputMethodHints(hints);
        // Filled before the signal is connected, so the starting text is not reported as a change.
        line_->setText(controller_->value());
        inner->addWidget(line_);
        connect(line_, &framework::TextField::edited, this, [this](const QString& text) {
            // The controller is updated before the callback, so a callback that reads the
            // controller finds the new text.
            controller_->setValue(text);
            if (options_.onChange) options_.onChange(text);
        });
        controllerSub_ = controller_->listen([this] {
            // After typing, the controller already holds the same text and the field is left
            // alone. Setting it again would throw the cursor to the end at each key.
            if (line_->text() != controller_->value()) line_->setText(controller_->value());
        });
    } else {
        inner->setContentsMargins(12, 8, 12, 8);
        multi_ = new QPlainTextEdit(box);
        multi_->setObjectName(QStringLiteral("memo-text-input"));
        multi_->setFrameShape(QFrame::NoFrame);
        multi_->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
        multi_->setPlaceholderText(options_.hint);
        multi_->setInputMethodHints(hints);
        // Tab goes on to the next field of the form rather than putting a tab character into the
        // text.
        multi_->setTabChangesFocus(true);
        multi_->setPlainText(controller_->value());
        inner->addWidget(multi_);
        // This signal also comes when the text is set by code. The height has to follow in that
        // case too, so it is updated first; the comparison then ends the handler when the text
        // came from the controller, and onChange is not called for it.
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
            syncMultiHeight();
            const QString text = multi_->toPlainText();
            if (text == controller_->value()) return;
            controller_->setValue(text);
            if (options_.onChange) options_.onChange(text);
        });
        controllerSub_ = controller_->listen([this] {
            // setPlainText() resets the cursor and the undo history, so it is called only when the
            // texts really differ.
            if (multi_->toPlainText() != controller_->value()) {
                multi_->setPlainText(controller_->value());
            }
        });
    }
    column->addWidget(box);
    // Also gives the multi-line input its first height, through syncMultiHeight().
    refreshLook();
}

// The listener captures this field, so it must end with it. The controller is held by plain
// pointer and has to outlive the field.
MemoTextField::~MemoTextField() {
    controllerSub_.reset();
}

QWidget* MemoTextField::input() const {
    if (plain_) return plain_->field();
    if (line_) return line_;
    return multi_;
}

void MemoTextField::syncMultiHeight() {
    if (!multi_) return;
    // At least two lines, at most six (the two given lines and four more).
    const int lineHeight = QFontMetrics(multi_->font()).lineSpacing();
    // multi_ exists only when options_.lines is at least 2, so the upper bound is never below the
    // lower one, as std::clamp requires.
    const int shown = std::clamp(multi_->document()->lineCount(), 2, options_.lines + 4);
    // Three lines of 20 with a document margin of 4 give 3 * 20 + 2 * 4 = 68. Text beyond the
    // upper bound scrolls inside the field.
    multi_->setFixedHeight(shown * lineHeight +
                           2 * static_cast<int>(multi_->document()->documentMargin()));
}

void MemoTextField::refreshLook() {
    QWidget* own = line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
    // The plain form has neither of the two inputs, and there is nothing to style here.
    if (!own) return;
    own->setFont(kitFont(this, 15));
    QPalette palette = own->palette();
    palette.setColor(QPalette::Text, colourOf(memocolour::dark));
    palette.setColor(QPalette::PlaceholderText, colourOf(memocolour::hint));
    palette.setColor(QPalette::Highlight, withOpacity(colourOf(memocolour::accent), 0.3));
    own->setPalette(palette);
    // A new font changes the line height, so the field's height is worked out again. For the
    // single-line form the call returns at once.
    syncMultiHeight();
}

// ---- MemoAmountField ----

MemoAmountField::MemoAmountField(const QString& label, TextController* controller,
                                 MemoTextChanged onChange, bool readOnly, QWidget* parent)
    : KitWidget(parent), readOnly_(readOnly) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    label_ = new MemoFieldLabel(label, false, this);
    column->addWidget(label_);
    NumberInputField::Options options;
    options.suffix = QStringLiteral("৳");
    options.hint = QStringLiteral("০");
    options.onChange = std::move(onChange);
    // Set on the options before the field is built, as the constructor below is given all of them
    // together.
    options.alignment = Qt::AlignLeft;
    input_ = new NumberInputField(controller, options, this);
    // As wide as the place it is given.
    input_->setMinimumWidth(0);
    input_->setMaximumWidth(QWIDGETSIZE_MAX);
    input_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(input_);
    // A read-only amount keeps the same field and still shows its controller's number, but is
    // faded and closed to mouse and keyboard alike.
    if (readOnly_) {
        auto* fade = new QGraphicsOpacityEffect(input_);
        fade->setOpacity(0.6);
        input_->setGraphicsEffect(fade);
        // Clicks pass through to the widget underneath, so the faded field does not swallow them.
        input_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        input_->field()->setReadOnly(true);
        input_->field()->setFocusPolicy(Qt::NoFocus);
        // Disabled, so that nothing (not even a programmatic focus) makes it editable.
        input_->field()->setEnabled(false);
    }
}

// ---- dates ----

const QStringList& memoMonthNames() {
    // In calendar order from January, because memoDateFieldText() finds a name by the month number
    // less one.
    static const QStringList names = {
        QStringLiteral("জানুয়ারি"), QStringLiteral("ফেব্রুয়ারি"), QStringLiteral("মার্চ"),
        QStringLiteral("এপ্রিল"),   QStringLiteral("মে"),       QStringLiteral("জুন"),
        QStringLiteral("জুলাই"),    QStringLiteral("আগস্ট"),     QStringLiteral("সেপ্টেম্বর"),
        QStringLiteral("অক্টোবর"),  QStringLiteral("নভেম্বর"),   QStringLiteral("ডিসেম্বর")};
    return names;
}

QString memoDateFieldText(const std::optional<QDate>& date) {
    // An invalid date is treated like a missing one. Without this test its month of 0 would ask
    // for the name at index -1.
    if (!date || !date->isValid()) return QStringLiteral("তারিখ বাছুন");
    // Month 3, for instance, reads index 2, "মার্চ". The text is the day, the month name, a comma
    // and the year.
    return bengali(date->day()) + QLatin1Char(' ') + memoMonthNames().at(date->month() - 1) +
           QStringLiteral(", ") + bengali(date->year());
}

void setMemoDatePicker(MemoDatePicker picker) {
    // pick() looks this up at each tap, so fields that already exist follow the change too. An
    // empty picker brings back the calendar dialog.
    datePicker() = std::move(picker);
}

MemoDateField::MemoDateField(const QString& label, std::optional<QDate> date, DateChanged onChange,
                             bool optional, QWidget* parent)
    : KitWidget(parent), date_(std::move(date)), onChange_(std::move(onChange)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    label_ = new MemoFieldLabel(label, optional, this);
    column->addWidget(label_);

    auto* inside = new FieldBox(this);
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(inside);
    icon->setPixmap(memoIcon(MemoIcon::calendar, colourOf(memocolour::hint), 18).pixmap(18, 18));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    text_ = makeText(memoDateFieldText(date_), inside, 2);
    text_->setObjectName(QStringLiteral("memo-date-text"));
    text_->setTextFont(kitFont(this, 15));
    // The prompt shown without a date is drawn in the hint colour, like a placeholder.
    text_->setColour(date_ ? colourOf(memocolour::dark) : colourOf(memocolour::hint));
    row->addWidget(text_, 1, Qt::AlignVCenter);
    // There is something to clear only when a date is set, and a required date offers no way to
    // clear it.
    if (optional && date_) {
        QPointer<MemoDateField> guard(this);
        auto* glyph = new QLabel();
        glyph->setPixmap(memoIcon(MemoIcon::close, colourOf(memocolour::hint), 18).pixmap(18, 18));
        glyph->setAlignment(Qt::AlignCenter);
        clear_ = new PressableCard(
            glyph,
            [guard] {
                // Clearing is reported as an empty date; date_ and the shown text are not touched
                // here.
                if (guard && guard->onChange_) guard->onChange_(std::nullopt);
            },
            14, inside);
        clear_->setObjectName(QStringLiteral("memo-date-clear"));
        clear_->setToolTip(QStringLiteral("মুছুন"));
        clear_->setFixedSize(28, 28);
        row->addWidget(clear_, 0, Qt::AlignVCenter);
    }
    QPointer<MemoDateField> guard(this);
    // The icon, text and clear button are finished first and then handed to the card as its
    // content, so a tap on the box opens the picker.
    box_ = new PressableCard(
        inside,
        [guard] {
            if (guard) guard->pick();
        },
        12, this);
    box_->setObjectName(QStringLiteral("memo-date-box"));
    box_->setFixedHeight(50);
    column->addWidget(box_);
}

QString MemoDateField::shownText() const {
    return text_->text();
}

QDate MemoDateField::firstDay() {
    return QDate(2000, 1, 1);
}

QDate MemoDateField::lastDay() {
    // Worked out from today at each call, so it moves on with the year. In 2030 the range ends on
    // 1 January 2040, so of that last year only the first day can be picked.
    return QDate(QDate::currentDate().year() + 10, 1, 1);
}

void MemoDateField::pick() {
    // The picker opens on the field's own date, or on today when there is none or it is not valid.
    const QDate initial = date_ && date_->isValid() ? *date_ : QDate::currentDate();
    const MemoDatePicker& custom = datePicker();
    auto answer = custom ? custom(this, initial, firstDay(), lastDay())
                         : showCalendarDialog(this, initial, firstDay(), lastDay());
    QPointer<MemoDateField> guard(this);
    // The field may be rebuilt while the picker is open: the callback is the one it had.
    DateChanged onChange = onChange_;
    answer.then([guard, onChange](const std::optional<QDate>& day) {
        // Closing the picker without a day changes nothing; only the clear button reports an empty
        // date.
        if (!day || !day->isValid()) return;
        // Like the clear button, this only reports. The field goes on showing the date it was
        // built with.
        if (onChange) onChange(*day);
    });
}

// ---- MemoChoiceChips ----

MemoChoiceChips::MemoChoiceChips(QStringList labels, int selected,
                                 std::function<void(int)> onSelect, std::vector<QColor> swatches,
                                 const QColor& accent, QWidget* parent)
    : KitWidget(parent),
      labels_(std::move(labels)),
      selected_(selected),
      onSelect_(std::move(onSelect)),
      accent_(accent) {
    QPointer<MemoChoiceChips> guard(this);
    for (int i = 0; i < labels_.size(); ++i) {
        std::optional<QColor> swatch;
        // Swatches count only when there is one for each label. Three colours for four labels are
        // ignored altogether, rather than leaving one chip without.
        if (swatches.size() == static_cast<std::size_t>(labels_.size())) {
            swatch = swatches[static_cast<std::size_t>(i)];
        }
        auto* chip = new MemoChip(
            labels_[i], swatch, i == selected_, accent_,
            [guard, i] {
                // A tap reports the index and does not move the highlight; the owner does that
                // with setSelected().
                if (guard && guard->onSelect_) guard->onSelect_(i);
            },
            this);
        // The index is part of the name, so a chip can be found by its position; setChipKeys()
        // swaps the prefix and keeps the numbering.
        chip->setObjectName(QStringLiteral("memo-chip-%1").arg(i));
        chips_.push_back(chip);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

PressableCard* MemoChoiceChips::chip(int index) const {
    // The null result is relied on by isHighlighted() and chipFill(), whose casts pass it on, so a
    // wrong index gives "not highlighted" and an invalid colour.
    if (index < 0 || index >= count()) return nullptr;
    return chips_[static_cast<std::size_t>(index)];
}

void MemoChoiceChips::setSelected(int index) {
    // An index that fits no chip, such as -1, clears the highlight. onSelect_ is not called, so an
    // owner can use this from within its own callback.
    selected_ = index;
    for (int i = 0; i < count(); ++i) {
        // The constructor puts nothing but MemoChip objects into chips_, which is what makes this
        // cast valid here and in setAccent().
        static_cast<MemoChip*>(chips_[static_cast<std::size_t>(i)])->setSelected(i == index);
    }
}

void MemoChoiceChips::setAccent(const QColor& accent) {
    accent_ = accent;
    for (PressableCard* chip : chips_) static_cast<MemoChip*>(chip)->setAccent(accent);
}

void MemoChoiceChips::setChipKeys(const QString& prefix) {
    // With the prefix "kind" the chips are named "kind-0", "kind-1" and so on.
    for (int i = 0; i < count(); ++i)
        chips_[static_cast<std::size_t>(i)]->setObjectName(
            QStringLiteral("%1-%2").arg(prefix).arg(i));
}

bool MemoChoiceChips::isHighlighted(int index) const {
    auto* chip = dynamic_cast<MemoChip*>(this->chip(index));
    return chip && chip->selected();
}

QColor MemoChoiceChips::chipFill(int index) const {
    auto* chip = dynamic_cast<MemoChip*>(this->chip(index));
    return chip ? chip->fill() : QColor();
}

// One routine both measures and places, so that heightForWidth() and the real layout cannot drift
// apart. At width 200, chips of 90, 80 and 70 go to x = 0 and 98, and the third, which would end
// at 256, starts a new row at y = 48; the height is 88.
int MemoChoiceChips::place(int width, bool apply) const {
    int x = 0;
    int y = 0;
    for (PressableCard* chip : chips_) {
        // A chip wider than the whole row is narrowed to it; the lower limit of 1 keeps its width
        // positive when the row has none.
        const int w = std::min(chip->sizeHint().width(), std::max(width, 1));
        // The test x > 0 keeps the first chip of a row where it is, so no empty row appears above
        // a chip that fills the width.
        if (x > 0 && x + w > width) {
            x = 0;
            y += 40 + 8;
        }
        if (apply) chip->setGeometry(x, y, w, 40);
        x += w + 8;
    }
    return chips_.empty() ? 0 : y + 40;
}

int MemoChoiceChips::heightForWidth(int width) const {
    return place(width, false);
}

QSize MemoChoiceChips::sizeHint() const {
    int width = 0;
    for (PressableCard* chip : chips_) width += chip->sizeHint().width() + 8;
    // The sum above has one gap too many, which is taken off; without chips that would give -8, so
    // the width stops at zero.
    return {std::max(0, width - 8), chips_.empty() ? 0 : 40};
}

QSize MemoChoiceChips::minimumSizeHint() const {
    int widest = 0;
    for (PressableCard* chip : chips_) widest = std::max(widest, chip->sizeHint().width());
    // The cap of 120 keeps one long label from forcing its parent wide; place() narrows such a
    // chip when it has to.
    return {std::min(widest, 120), chips_.empty() ? 0 : 40};
}

void MemoChoiceChips::resizeEvent(QResizeEvent* event) {
    KitWidget::resizeEvent(event);
    // The chips are in no layout, so they are positioned here each time the width changes.
    place(width(), true);
}

// ---- MemoSectionHeader ----

MemoSectionHeader::MemoSectionHeader(const QString& number, const QString& title,
                                     const QString& subtitle, QWidget* trailing, QWidget* parent)
    : KitWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    number_ = makeText(number, this, 1);
    number_->setObjectName(QStringLiteral("memo-section-number"));
    number_->setFixedSize(28, 28);
    number_->setTextAlignment(Qt::AlignCenter);
    number_->setAttribute(Qt::WA_StyledBackground, true);
    number_->setStyleSheet(QStringLiteral("background:#EEF0FF;border-radius:9px;"));
    row->addWidget(number_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    title_ = makeText(title, this);
    title_->setObjectName(QStringLiteral("memo-section-title"));
    subtitle_ = makeText(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("memo-section-subtitle"));
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The texts take the spare width, which pushes a trailing widget to the right edge.
    row->addLayout(texts, 1);
    // The layout makes the trailing widget a child of this header, which then owns it.
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    refreshLook();
}

QString MemoSectionHeader::number() const {
    return number_->text();
}
QString MemoSectionHeader::title() const {
    return title_->text();
}
QString MemoSectionHeader::subtitle() const {
    return subtitle_->text();
}

void MemoSectionHeader::refreshLook() {
    number_->setTextFont(kitFont(this, 12, kitweight::extraBold));
    number_->setColour(colourOf(memocolour::accent));
    title_->setTextFont(kitFont(this, 15, kitweight::semibold));
    title_->setColour(colourOf(memocolour::dark));
    subtitle_->setTextFont(kitFont(this, 12));
    subtitle_->setColour(colourOf(memocolour::hint));
}

// ---- MemoFieldPair ----

MemoFieldPair::MemoFieldPair(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), first_(first), second_(second) {
    // The pair takes over both widgets as children, and neither may be null. They are placed by
    // resizeEvent(), not by a layout.
    first_->setParent(this);
    second_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells a parent layout to ask heightForWidth(), as the height changes when the pair goes from
    // one row to two.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

namespace {
int heightAt(QWidget* widget, int width) {
    // The widget's own answer comes first, then that of its layout, which includes the margins.
    // Wrapped text makes either depend on the width, so a plain size hint would be too low.
    if (widget->hasHeightForWidth()) return widget->heightForWidth(width);
    if (QLayout* layout = widget->layout(); layout && layout->hasHeightForWidth()) {
        return layout->totalHeightForWidth(width);
    }
    // A widget without a layout may give -1 as its hints, so 0 is the floor. The minimum height is
    // counted in as well, which catches a fixed height of 50 that the hint does not mention.
    return std::max({widget->sizeHint().height(), widget->minimumSizeHint().height(),
                     widget->minimumHeight(), 0});
}
}  // namespace

int MemoFieldPair::heightForWidth(int width) const {
    if (sideBySideAt(width)) {
        // The odd pixel goes to the second field: a width of 301 is split into 146, a gap of 8,
        // and 147. resizeEvent() splits the same way, and the two have to stay alike.
        const int half = (width - 8) / 2;
        // The row is as high as the taller of the two fields.
        return std::max(heightAt(first_, half), heightAt(second_, width - 8 - half));
    }
    return heightAt(first_, width) + 10 + heightAt(second_, width);
}

QSize MemoFieldPair::sizeHint() const {
    // Never narrower than kSideBySideWidth, whatever the two fields ask for, and the height is
    // worked out for that same width.
    const int width =
        std::max(first_->sizeHint().width() + second_->sizeHint().width() + 8, kSideBySideWidth);
    return {width, heightForWidth(width)};
}

QSize MemoFieldPair::minimumSizeHint() const {
    // A minimum of zero lets the pair become narrower than both fields together, so that it can
    // change to the stacked form.
    return {0, 0};
}

void MemoFieldPair::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    if (sideBySideAt(w)) {
        const int half = (w - 8) / 2;
        first_->setGeometry(0, 0, half, heightAt(first_, half));
        second_->setGeometry(half + 8, 0, w - 8 - half, heightAt(second_, w - 8 - half));
    } else {
        // Stacked, the second field starts 10 below the first, the same gap that heightForWidth()
        // adds.
        const int top = heightAt(first_, w);
        first_->setGeometry(0, 0, w, top);
        second_->setGeometry(0, top + 10, w, heightAt(second_, w));
    }
    // The new width may need another height, so the parent is told to ask again.
    updateGeometry();
}

// ---- MemoOptionTile ----

MemoOptionTile::MemoOptionTile(const QIcon& icon, const QString& title, const QString& subtitle,
                               Callback onTap, const QColor& colour, QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), 14, parent), colour_(colour) {
    auto* inside = new QWidget();
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* box = new QLabel(inside);
    box->setObjectName(QStringLiteral("memo-option-icon"));
    box->setFixedSize(42, 42);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(icon.pixmap(21, 21));
    box->setAttribute(Qt::WA_StyledBackground, true);
    // The tile's colour at an opacity of 26 out of 255, about a tenth, so the icon stands on a
    // pale tint of its own colour.
    box->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,26); border-radius: 12px;")
                           .arg(colour.red())
                           .arg(colour.green())
                           .arg(colour.blue()));
    row->addWidget(box, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = makeText(title, inside);
    title_->setObjectName(QStringLiteral("memo-option-title"));
    title_->setTextFont(kitFont(this, 15, kitweight::semibold));
    // titleColour() reads colour_, which the initializer list has already set.
    title_->setColour(titleColour());
    subtitle_ = makeText(subtitle, inside);
    subtitle_->setObjectName(QStringLiteral("memo-option-subtitle"));
    subtitle_->setTextFont(kitFont(this, 12));
    subtitle_->setColour(colourOf(memocolour::hint));
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(inside);
    chevron->setPixmap(memoIcon(MemoIcon::chevron, colourOf(memocolour::hint), 18).pixmap(18, 18));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // Handed over last, when the content is complete.
    setChild(inside);
}

QString MemoOptionTile::title() const {
    return title_->text();
}
QString MemoOptionTile::subtitle() const {
    return subtitle_->text();
}
QColor MemoOptionTile::titleColour() const {
    // Only a tile in the memo red gets a red title; any other colour stays on the icon box. rgb()
    // leaves transparency out, so a translucent red matches too.
    return colour_.rgb() == colourOf(memocolour::red).rgb() ? colourOf(memocolour::red)
                                                            : colourOf(memocolour::dark);
}

void MemoOptionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    pressTransform(painter);
    painter.setPen(QPen(kitColor(kitcolor::hairline), 1));
    painter.setBrush(Qt::white);
    // Moved in by half a pixel, so that the 1 pixel outline lies wholly inside the widget and
    // stays sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

// ---- MemoConfirmDialog ----

MemoConfirmDialog::MemoConfirmDialog(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("memo-confirm-content"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 16, 10);
    column->setSpacing(10);
    auto* title = makeText(options_.title, this);
    title->setObjectName(QStringLiteral("memo-confirm-title"));
    title->setTextFont(kitFont(this, 17, kitweight::semibold));
    title->setColour(colourOf(memocolour::dark));
    column->addWidget(title);
    // Without a message no label is made, so the column leaves no extra gap between title and
    // buttons.
    if (options_.message) {
        auto* message = makeText(*options_.message, this);
        message->setObjectName(QStringLiteral("memo-confirm-message"));
        message->setTextFont(kitFont(this, 13));
        message->setColour(colourOf(memocolour::label));
        column->addWidget(message);
    }
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    buttons->addStretch(1);
    QPointer<QWidget> guard(this);
    cancel_ = new DialogTextButton(
        options_.cancelText, colourOf(memocolour::label),
        [guard] {
            // Both buttons close the enclosing modal, cancel with false and confirm with true; the
            // dialog itself does nothing else with the answer.
            if (guard) framework::closeModal(guard, false);
        },
        this);
    cancel_->setObjectName(QStringLiteral("memo-confirm-cancel"));
    confirm_ = new DialogTextButton(
        options_.confirmText, confirmColour(),
        [guard] {
            if (guard) framework::closeModal(guard, true);
        },
        this);
    confirm_->setObjectName(QStringLiteral("memo-confirm-ok"));
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
}

QColor MemoConfirmDialog::confirmColour() const {
    // Reads options_, which the initializer list fills before the constructor asks for this
    // colour.
    return options_.destructive ? colourOf(memocolour::red) : colourOf(memocolour::accent);
}

void MemoConfirmDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), 20, 20);
}

// ---- icons ----

QIcon memoIcon(MemoIcon icon, const QColor& colour, int size) {
    const qreal ratio = 2;
    // Drawn with two pixels for each unit so that it stays crisp on dense screens: size 18 gives a
    // pixmap of 36 by 36 that is still laid out as 18.
    QPixmap pixmap(static_cast<int>(size * ratio), static_cast<int>(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels, so it has to be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes below are written on a grid of 24 by 24. At size 18 the factor is 0.75, so the
    // pen of width 2 comes out 1.5 wide.
    p.scale(size / 24.0, size / 24.0);
    QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
        case MemoIcon::printer:
            p.drawRect(QRectF(7, 3, 10, 5));
            p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
            p.drawRect(QRectF(7, 14, 10, 7));
            break;
        case MemoIcon::pdf:
        // Both kinds draw the same sheet with a cut corner. The braces end the life of `sheet`
        // here; without them the later case labels would jump over its construction, which C++
        // does not allow.
        case MemoIcon::receipt: {
            QPainterPath sheet;
            sheet.moveTo(6, 2);
            sheet.lineTo(14, 2);
            sheet.lineTo(19, 7);
            sheet.lineTo(19, 22);
            sheet.lineTo(6, 22);
            sheet.closeSubpath();
            p.drawPath(sheet);
            p.drawLine(QPointF(9, 12), QPointF(16, 12));
            p.drawLine(QPointF(9, 16), QPointF(16, 16));
            break;
        }
        case MemoIcon::shareSheet:
            // An arrow rising out of an open tray: the system's share sheet, as opposed to the
            // joined dots of sharing a file.
            p.drawPolyline(QPolygonF({QPointF(9, 9), QPointF(5, 9), QPointF(5, 21), QPointF(19, 21),
                                      QPointF(19, 9), QPointF(15, 9)}));
            p.drawLine(QPointF(12, 3), QPointF(12, 15));
            p.drawPolyline(QPolygonF({QPointF(8, 7), QPointF(12, 3), QPointF(16, 7)}));
            break;
        case MemoIcon::share:
            p.drawLine(QPointF(7, 12), QPointF(17, 6));
            p.drawLine(QPointF(7, 12), QPointF(17, 18));
            // The dots are filled and drawn after the lines, so that they cover the line ends.
            p.setBrush(colour);
            for (const QPointF centre : {QPointF(6, 12), QPointF(18, 5), QPointF(18, 19)}) {
                p.drawEllipse(centre, 2.5, 2.5);
            }
            break;
        case MemoIcon::picture:
            p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
            p.drawPolyline(QPolygonF({QPointF(3, 17), QPointF(9, 11), QPointF(14, 16),
                                      QPointF(17, 13), QPointF(21, 17)}));
            p.drawEllipse(QPointF(16, 8.5), 1.5, 1.5);
            break;
        case MemoIcon::calendar:
            p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
            p.drawLine(QPointF(3, 10), QPointF(21, 10));
            p.drawLine(QPointF(8, 3), QPointF(8, 7));
            p.drawLine(QPointF(16, 3), QPointF(16, 7));
            break;
        case MemoIcon::copy:
            p.drawRoundedRect(QRectF(8, 8, 13, 13), 2, 2);
            p.drawPolyline(QPolygonF(
                {QPointF(5, 16), QPointF(3, 16), QPointF(3, 3), QPointF(16, 3), QPointF(16, 5)}));
            break;
        case MemoIcon::edit:
            p.drawPolygon(QPolygonF(
                {QPointF(4, 20), QPointF(5, 15), QPointF(16, 4), QPointF(20, 8), QPointF(9, 19)}));
            break;
        case MemoIcon::more:
            p.setBrush(colour);
            for (double y : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(12, y), 1.6, 1.6);
            break;
        case MemoIcon::bell:
            // The path is built inside a lambda, which keeps its variable out of the switch.
            p.drawPath([] {
                QPainterPath bell;
                bell.moveTo(5, 17);
                bell.cubicTo(7, 14, 6, 10, 7, 8);
                bell.cubicTo(9, 3, 15, 3, 17, 8);
                bell.cubicTo(18, 10, 17, 14, 19, 17);
                bell.closeSubpath();
                return bell;
            }());
            p.drawLine(QPointF(10, 20), QPointF(14, 20));
            break;
        case MemoIcon::history:
            // Angles are in sixteenths of a degree and run counterclockwise from the right.
            // Starting at 100 and sweeping 300 degrees ends at 40, which leaves a gap of 60
            // degrees near the top.
            p.drawArc(QRectF(4, 4, 16, 16), 100 * 16, 300 * 16);
            p.drawPolyline(QPolygonF({QPointF(12, 8), QPointF(12, 12), QPointF(15, 14)}));
            break;
        case MemoIcon::badge:
            p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
            p.drawEllipse(QPointF(9, 11), 2.2, 2.2);
            p.drawLine(QPointF(6, 16), QPointF(12, 16));
            p.drawLine(QPointF(14, 10), QPointF(18, 10));
            p.drawLine(QPointF(14, 14), QPointF(18, 14));
            break;
        case MemoIcon::add:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case MemoIcon::search:
            p.drawEllipse(QPointF(10, 10), 6, 6);
            p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
            break;
        case MemoIcon::close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case MemoIcon::deleteBin:
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawPolyline(
                QPolygonF({QPointF(9, 6), QPointF(9, 3), QPointF(15, 3), QPointF(15, 6)}));
            p.drawPolygon(
                QPolygonF({QPointF(6, 6), QPointF(7, 21), QPointF(17, 21), QPointF(18, 6)}));
            break;
        case MemoIcon::chevron:
            p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
            break;
        case MemoIcon::bulb:
            p.drawEllipse(QPointF(12, 9), 6, 6);
            p.drawLine(QPointF(9.5, 18), QPointF(14.5, 18));
            p.drawLine(QPointF(10, 21), QPointF(14, 21));
            break;
    }
    // Painting has to end before the pixmap is copied into the icon, since a pixmap should not be
    // copied while a painter is active on it.
    p.end();
    return QIcon(pixmap);
}

}  // namespace quillmark
