/*
 * Splits a new total across rows in proportion to their present amounts and redraws the screen as
 * the texts change. The text controllers hold the inputs: total(), sum() and shareOf() parse them
 * again on each call, and build() pushes the outcome into widgets that createWidgets() made
 * beforehand. An edit triggers a controller's listener, which asks for a rebuild, which calls
 * present() on the row views. rows_ and rowViews_ run in parallel by index, so adding or removing
 * a row must change both. On teardown the widgets are deleted before the controllers they show.
 */
#include "calculators/proportion/proportion_calculator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "calculators/common/notice_room.h"
#include "calculators/common/scroll_motion.h"
#include "calculators/proportion/inline_calculator.h"
#include "framework/message_host.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/grouped_number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

namespace {

// The top byte is alpha, 0xFF for opaque; the colours are read with QColor::fromRgba, which keeps
// that byte.
constexpr QRgb kIndigo = 0xFF4F46E5;
constexpr QRgb kDeepIndigo = 0xFF3730A3;
constexpr QRgb kLightIndigo = 0xFFEEF0FF;
constexpr QRgb kGreyBox = 0xFFE9EBE8;
constexpr QRgb kSlate = 0xFF8B98AC;
constexpr QRgb kRule = 0xFFEFF1ED;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kLightRed = 0xFFFEF2F2;

// proportionInputError() returns one of these two texts or nothing, and createWidgets() hands the
// same pair to NoticeRoom. A third message would belong in both places.
const QString kNoTotal = QStringLiteral("যত ভাগ করতে চান সেই মোট সংখ্যাটি লিখুন।");
const QString kNoAmounts = QStringLiteral("অন্তত একটি ঘরে বর্তমান পরিমাণ লিখুন।");

// The bytes get a named owner because the string view only points at them and they must live
// through the parse. An empty result counts as 0 in sum() but as no share in shareOf().
std::optional<double> readNumber(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return parseBengaliDecimal(std::string_view(utf8.constData(), utf8.size()));
}

// A small icon that passes clicks to what lies below it.
QLabel* iconLabel(KitGlyph glyph, QRgb colour, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setPixmap(
        tintedPixmap(glyphIcon(glyph), QColor::fromRgba(colour), size, label->devicePixelRatioF()));
    return label;
}

}  // namespace

// Only the presence of the total is tested, so a total of 0 passes and the shares come out as 0. A
// sum that is not a number fails the comparison and gets the message about amounts.
std::optional<QString> proportionInputError(std::optional<double> total, double sum) {
    if (!total) return kNoTotal;
    if (sum > 0) return std::nullopt;
    return kNoAmounts;
}

// Amount 30 in a sum of 150 with a total of 200 gives 30 / 150 × 200 = 40. Writing the test as
// !(sum > 0) also turns away a sum that is not a number, which sum <= 0 would let through.
std::optional<double> proportionShare(std::optional<double> amount, std::optional<double> total,
                                      double sum) {
    if (!amount || !total || !(sum > 0)) return std::nullopt;
    return *amount / sum * *total;
}

QString bengaliTrimmedNumber(double value, int decimals) {
    return QString::fromStdString(formatNumberBengali(value, decimals));
}

// ---------------------------------------------------------------------------------------------

ShareBox::ShareBox(QWidget* parent) : PressableCard(nullptr, nullptr, 12.0, parent) {
    // The base card starts with neither child nor tap action. The content is built here and handed
    // over by setChild(), and the closing setShare() call brings the box to its empty look through
    // the same path as later updates.
    setFixedHeight(50);
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    text_ = new KitText(QStringLiteral("—"), content);
    text_->setObjectName(QStringLiteral("share-text"));
    text_->setShrinkToFit(true);
    text_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    copyIcon_ = iconLabel(KitGlyph::copy, kIndigo, 15, content);
    copyIcon_->setObjectName(QStringLiteral("share-copy-icon"));
    row->addWidget(copyIcon_, 0, Qt::AlignVCenter);
    setChild(content);
    setShare(std::nullopt, nullptr);
}

// Text, colours, copy icon, tap action and background all follow share_, so they are changed
// together here. Setting one of them elsewhere could leave a dash that still offers to copy.
void ShareBox::setShare(std::optional<double> share, Callback onCopy) {
    share_ = share;
    if (share_) {
        text_->setText(bengaliTrimmedNumber(*share_, 6));
        text_->setTextFont(kitFont(this, 16, kitweight::semibold));
        text_->setColour(QColor::fromRgba(kDeepIndigo));
    } else {
        text_->setText(QStringLiteral("—"));
        text_->setTextFont(kitFont(this, 16, kitweight::semibold));
        text_->setColour(QColor::fromRgba(kSlate));
    }
    copyIcon_->setVisible(share_.has_value());
    // The action is replaced on each call because it carries the share to copy; without a share an
    // empty one takes its place and drops the old number.
    setOnTap(share_ ? std::move(onCopy) : Callback());
    // The children take care of their own texts, but the background comes from fill(), which reads
    // share_, so the card itself must be repainted.
    update();
}

QString ShareBox::shownText() const {
    return text_->text();
}

QColor ShareBox::fill() const {
    return QColor::fromRgba(share_ ? kLightIndigo : kGreyBox);
}

// This override draws just the background; the text and icon are child widgets painted on top. The
// radius repeats the 12.0 given to PressableCard in the constructor, and the two should stay
// equal.
void ShareBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(QRectF(rect()), 12.0, 12.0);
}

// ---------------------------------------------------------------------------------------------

ProportionRowView::ProportionRowView(TextController* amount, Actions actions, QWidget* parent)
    : KitWidget(parent), actions_(std::move(actions)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 7);
    row->setSpacing(0);
    number_ = new KitText(QString(), this);
    number_->setObjectName(QStringLiteral("row-number"));
    number_->setFixedWidth(24);
    number_->setColour(QColor::fromRgba(kSlate));
    row->addWidget(number_, 0, Qt::AlignVCenter);

    NumberInputField::Options options;
    options.hint = QStringLiteral("পরিমাণ");
    options.alignment = Qt::AlignLeft;
    // The field's callbacks look up actions_ when they run, and an action the owner left empty is
    // skipped.
    options.onChange = [this](const QString&) {
        if (actions_.onChange) actions_.onChange();
    };
    options.onFocus = [this] {
        if (actions_.onFocus) actions_.onFocus();
    };
    options.digitsAsShown = true;
    input_ = new NumberInputField(amount, std::move(options), this);
    input_->setObjectName(QStringLiteral("row-amount"));
    // No width limit: the field and the share box share the row's free width equally.
    input_->setMinimumWidth(0);
    input_->setMaximumWidth(QWIDGETSIZE_MAX);
    // The Ignored policy makes the layout disregard the size hint. With a stretch of 1 here and on
    // the share box, a long number in one cannot take width from the other.
    input_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(input_, 1);
    row->addSpacing(8);
    share_ = new ShareBox(this);
    share_->setObjectName(QStringLiteral("row-share"));
    share_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(share_, 1);

    auto* close = new TapArea(iconLabel(KitGlyph::close, kSlate, 20, nullptr), [this] {
        if (actions_.onRemove) actions_.onRemove();
    });
    close->setObjectName(QStringLiteral("row-remove"));
    close->setFixedSize(32, 32);
    row->addWidget(close, 0, Qt::AlignVCenter);
    refreshLook();
}

// The index counts from 0 and the label from 1, so index 0 is shown as "১.". The owner must call
// this for every row after one is added or removed, since both the number and the last-row flag
// depend on position.
void ProportionRowView::present(int index, std::optional<double> share, bool isLastRow,
                                bool showingSamples) {
    number_->setText(formatBengaliDigits(QString::number(index + 1)) + QStringLiteral("."));
    input_->setMuted(showingSamples);
    // The share is captured by value, so a tap copies the number given in the same call that put
    // it on display.
    const PressableCard::Callback copy = share ? PressableCard::Callback([this, value = *share] {
        if (actions_.onCopy) actions_.onCopy(value);
    })
                                               : PressableCard::Callback();
    share_->setShare(share, copy);
    // paintEvent() draws the rule from last_, so a repaint is needed only when that flag changes.
    if (last_ != isLastRow) {
        last_ = isLastRow;
        update();
    }
}

QString ProportionRowView::numberText() const {
    return number_->text();
}

void ProportionRowView::refreshLook() {
    number_->setTextFont(kitFont(this, 12, kitweight::bold));
}

// The one-pixel rule sits on the bottom edge, inside the 7-pixel bottom margin set in the
// constructor, so it stays clear of the field and the share box.
void ProportionRowView::paintEvent(QPaintEvent*) {
    if (last_) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(kRule));
}

// ---------------------------------------------------------------------------------------------

ProportionCalculatorState::ProportionCalculatorState()
    : total_(std::make_unique<TextController>(QStringLiteral("১০০"))),
      expression_(std::make_unique<TextController>()) {
    // The samples add up to 100, the same as the starting total, so the first shares equal the
    // amounts: 30 / 100 × 100 = 30. Listeners are attached later, in initState().
    for (const char* sample : {"৩০", "২০", "৫০"}) {
        ProportionRow row;
        row.amount->setValue(QString::fromUtf8(sample));
        rows_.push_back(std::move(row));
    }
}

ProportionCalculatorState::~ProportionCalculatorState() = default;

std::optional<double> ProportionCalculatorState::total() const {
    return readNumber(total_->value());
}

// A text that does not parse counts as 0, so an unfinished row does not block the others: 30,
// empty and 50 give 80.
double ProportionCalculatorState::sum() const {
    double sum = 0.0;
    for (const ProportionRow& row : rows_) sum += readNumber(row.amount->value()).value_or(0.0);
    return sum;
}

std::optional<QString> ProportionCalculatorState::message() const {
    return proportionInputError(total(), sum());
}

// An index past the end gives no share instead of reading outside rows_. Nothing is cached: the
// sum is taken from the texts as they stand at the time of the call.
std::optional<double> ProportionCalculatorState::shareOf(std::size_t row) const {
    if (row >= rows_.size()) return std::nullopt;
    return proportionShare(readNumber(rows_[row].amount->value()), total(), sum());
}

void ProportionCalculatorState::initState() {
    // The sample set is made from the fields present now; rows added later never join it.
    std::vector<TextController*> fields{total_.get()};
    // The guard receives raw pointers. They survive a reallocation of rows_ because each
    // controller lives on the heap behind a unique_ptr; removeRow() takes a pointer out of the
    // guard before its controller goes.
    for (ProportionRow& row : rows_) fields.push_back(row.amount.get());
    samples_ = SampleValueGuard(std::move(fields));
    // The total's subscription is handed to keep(), while each row stores its own handle, so that
    // removeRow() can end one row's subscription without touching the rest.
    keep(total_->listen([this] { markNeedsRebuild(); }));
    for (ProportionRow& row : rows_)
        row.changes = row.amount->listen([this] { markNeedsRebuild(); });
    createWidgets();
}

// Called once from initState(), before the first build(), which relies on these pointers being
// set. The steps card is the exception: its slot stays empty here until refreshSteps() fills it.
void ProportionCalculatorState::createWidgets() {
    auto* screenLayout = new QVBoxLayout(screen());
    screenLayout->setContentsMargins(0, 0, 0, 0);

    BadgedInputRow::Options totalOptions;
    totalOptions.badge = QStringLiteral("=");
    totalOptions.title = QStringLiteral("যত ভাগ করতে চান");
    totalOptions.description = QStringLiteral("নতুন মোট পরিমাণ");
    totalOptions.isLast = true;
    totalOptions.onChange = [this](const QString&) { markNeedsRebuild(); };
    // Focus on the total or on any amount field clears the whole sample set, so the user's own
    // numbers are not added to leftover samples.
    totalOptions.onFocus = [this] { clearSamples(); };
    totalOptions.digitsAsShown = true;
    auto* totalRow = new BadgedInputRow(total_.get(), std::move(totalOptions));
    totalRow->setObjectName(QStringLiteral("proportion-total"));
    totalInput_ = totalRow->input();
    auto* totalCard = new ToolCard(totalRow, QMargins(14, 4, 14, 4));

    notice_ = new NoticeBox(QString(), namedFontIcon("error_outline", Qt::black, 24),
                            QColor::fromRgba(kRed), QColor::fromRgba(kLightRed));
    notice_->setObjectName(QStringLiteral("proportion-message"));

    sumLabel_ = new KitText();
    sumLabel_->setObjectName(QStringLiteral("proportion-sum"));
    sumLabel_->setColour(QColor::fromRgba(kIndigo));
    sumLabel_->setTextFont(kitFont(sumLabel_, 12, kitweight::semibold));
    auto* amountsCaption = new FieldLabelRow(QStringLiteral("এখনকার পরিমাণ"), sumLabel_);

    auto* rowsColumn = new QWidget();
    rowsLayout_ = new QVBoxLayout(rowsColumn);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    for (ProportionRow& row : rows_) {
        rowViews_.push_back(createRowView(row.amount.get()));
        rowsLayout_->addWidget(rowViews_.back());
    }
    auto* rowsCard = new ToolCard(rowsColumn, QMargins(12, 6, 12, 6));
    rowsCard->setObjectName(QStringLiteral("proportion-rows"));

    auto* addButton = new ToolSecondaryButton(
        QStringLiteral("আরেকটি ঘর যোগ করুন"), glyphIcon(KitGlyph::plus), [this] { addRow(); },
        QColor::fromRgba(kIndigo));
    addButton->setObjectName(QStringLiteral("proportion-add-row"));
    auto* addSlot = new QWidget();
    auto* addLayout = new QVBoxLayout(addSlot);
    addLayout->setContentsMargins(0, 12, 0, 14);
    addLayout->addWidget(addButton);

    auto* stepsHolder = new QWidget();
    stepsSlot_ = new QVBoxLayout(stepsHolder);
    stepsSlot_->setContentsMargins(0, 0, 0, 0);

    auto* calculatorCaption = new FieldLabelRow(QStringLiteral("ইনলাইন ক্যালকুলেটর"));
    calculator_ = new InlineCalculator(expression_.get());
    calculator_->setObjectName(QStringLiteral("proportion-inline-calculator"));

    list_ = new ToolPageList(
        {totalCard, new NoticeRoom(notice_, {kNoTotal, kNoAmounts}), amountsCaption, rowsCard,
         addSlot, stepsHolder, calculatorCaption, calculator_},
        true);
    list_->setObjectName(QStringLiteral("proportion-list"));

    summary_ = new SummaryTile(QStringLiteral("নতুন ভাগের মোট"), 0.0, QString(), 3, false,
                               QStringLiteral("উপরের ঘরগুলো পূরণ করুন"));
    summary_->setObjectName(QStringLiteral("proportion-summary"));

    ToolPageConfig config;
    config.title = QStringLiteral("অনুপাত ক্যালকুলেটর");
    config.subtitle = QStringLiteral("একই অনুপাতে ভাগ করে দিন");
    config.body = list_;
    config.bottomBar = summary_;
    // The inline calculator at the page's end is typed and clicked into: the total bar stands
    // below the list, never over its keys.
    config.listEndsAboveBar = true;
    config.onHelp = [this] { showHelp(); };
    page_ = new ToolPage(std::move(config), screen());
    screenLayout->addWidget(page_);
}

// Both callers put the new view into rowsLayout_ straight away, which gives it its parent, and
// store it in rowViews_ at the same index as its row.
ProportionRowView* ProportionCalculatorState::createRowView(TextController* amount) {
    ProportionRowView::Actions actions;
    actions.onFocus = [this] { clearSamples(); };
    actions.onChange = [this] { markNeedsRebuild(); };
    // The action remembers the controller and not an index, because indices shift. Once the first
    // of three rows is gone, the old third row is at index 1, and this search finds it there.
    actions.onRemove = [this, amount] {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].amount.get() == amount) return removeRow(i);
        }
    };
    actions.onCopy = [this](double share) { copyShare(share); };
    auto* view = new ProportionRowView(amount, std::move(actions));
    view->setObjectName(QStringLiteral("proportion-row"));
    return view;
}

// Brings every widget in line with the current texts. It changes no input, so it can run any
// number of times with the same outcome.
void ProportionCalculatorState::build() {
    const std::optional<double> totalValue = total();
    const double sumValue = sum();
    const std::optional<QString> error = proportionInputError(totalValue, sumValue);
    const bool showing = samples_.armed();

    totalInput_->setMuted(showing);
    notice_->setVisible(error.has_value());
    // The text is replaced only when there is an error; a hidden notice simply keeps its previous
    // words.
    if (error) notice_->setText(*error);
    sumLabel_->setText(QStringLiteral("মোট ") + bengaliTrimmedNumber(sumValue, 6));
    // Each view is matched to its row by index alone, so the two vectors must have the same length
    // and order at this point.
    for (std::size_t i = 0; i < rowViews_.size(); ++i) {
        rowViews_[i]->present(static_cast<int>(i), shareOf(i), i + 1 == rowViews_.size(), showing);
    }
    refreshSteps();
    // The tile shows the total the user entered, not a sum of the shares, and the second argument
    // tells it whether the inputs can be split.
    summary_->setValue(totalValue.value_or(0.0), !error.has_value());
}

// A missing total is written as 0 in the second step, so the steps stay readable while the user is
// still typing.
void ProportionCalculatorState::refreshSteps() {
    const QStringList steps = {QStringLiteral("এখনকার সব পরিমাণ যোগ করলে হয় ") +
                                   bengaliTrimmedNumber(sum(), 6) + QStringLiteral("।"),
                               QStringLiteral("প্রতিটি ঘরের জন্য: নিজের পরিমাণ ÷ মোট × ") +
                                   bengaliTrimmedNumber(total().value_or(0.0), 6),
                               QStringLiteral("এভাবে নতুন ভাগগুলো আগের অনুপাতেই থাকে।")};
    if (!steps_) {
        steps_ = new CalculationStepsCard(steps, QStringLiteral("হিসাব কীভাবে হলো"), QString());
        steps_->setObjectName(QStringLiteral("proportion-steps"));
        stepsSlot_->addWidget(steps_);
        return;
    }
    // The card keeps its place and the user's open or closed choice; only its texts follow.
    steps_->setSteps(steps);
}

void ProportionCalculatorState::addRow() {
    ProportionRow row;
    row.changes = row.amount->listen([this] { markNeedsRebuild(); });
    // The pointer is taken before the row is moved into rows_. Moving hands over ownership but
    // leaves the controller at the same address, so the view can use it.
    TextController* amount = row.amount.get();
    rows_.push_back(std::move(row));
    rowViews_.push_back(createRowView(amount));
    rowsLayout_->addWidget(rowViews_.back());
    setState();
    // The scroll range includes the new row only after the rebuild and layout, so the glide waits
    // for the frame to finish. dispose() sets list_ to null, which the check catches if the screen
    // closes first.
    afterThisFrame([this] {
        if (!list_) return;
        // Let the list take the new row's height before gliding to its end.
        list_->widget()->adjustSize();
        glideScrollTo(list_, list_->verticalScrollBar()->maximum());
    });
}

// The last row cannot be removed: the user gets a toast instead, so at least one amount field
// remains.
void ProportionCalculatorState::removeRow(std::size_t index) {
    if (rows_.size() < 2) {
        framework::showToast(screen(), QStringLiteral("অন্তত একটি ঘর থাকতে হবে"), true);
        return;
    }
    if (index >= rows_.size()) return;
    ProportionRowView* view = rowViews_[index];
    // The view leaves the vector and the layout before it is deleted, so neither is left holding a
    // dead pointer.
    rowViews_.erase(rowViews_.begin() + static_cast<std::ptrdiff_t>(index));
    rowsLayout_->removeWidget(view);
    // The view goes before its controller.
    delete view;
    // The subscription ends before the controller is disposed, so the listener cannot fire for a
    // row on its way out.
    rows_[index].changes.reset();
    // A starting row removed before the samples were cleared leaves the sample set with it.
    samples_.forget(rows_[index].amount.get());
    rows_[index].amount->dispose();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    // Rebuilding renumbers the rows that moved up: with the second of three removed, the third is
    // now shown as number 2.
    setState();
}

void ProportionCalculatorState::clearSamples() {
    // A rebuild is requested only if clearOnce() reports a change, so later focus events cost
    // nothing.
    if (samples_.clearOnce()) setState();
}

// The clipboard gets the number as formatTrimmedNumber() writes it, and the toast shows that same
// text turned into Bengali digits. The limit of 6 decimals matches the one used in ShareBox.
void ProportionCalculatorState::copyShare(double share) {
    const QString text = QString::fromStdString(formatTrimmedNumber(share, 6));
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    framework::showToast(screen(), QStringLiteral("কপি হয়েছে — ") + formatBengaliDigits(text));
}

void ProportionCalculatorState::showHelp() {
    showHowToSheet(
        screen(),
        {QStringLiteral("কয়েকজনের কাছে এখন যত জমি আছে, সেই একই অনুপাতে নতুন একটি পরিমাণ ভাগ করে "
                        "দেয়।"),
         QStringLiteral("উপরে লিখুন নতুন করে যত ভাগ করতে চান।"),
         QStringLiteral("নিচের ঘরগুলোতে এখনকার পরিমাণগুলো একটি একটি করে লিখুন।"),
         QStringLiteral("প্রতিটি ঘরের ডান পাশে তার নতুন ভাগ দেখা যাবে। ঘরে চাপ দিলে সংখ্যাটি কপি "
                        "হবে।"),
         QStringLiteral("নিচের ইনলাইন ক্যালকুলেটরে যেকোনো সমীকরণ লিখলে (যেমন 54+52+69*5/8) সাথে "
                        "সাথে ফল দেখাবে।")},
        QStringLiteral("এই টুল কী করে"));
}

void ProportionCalculatorState::dispose() {
    // The widgets that show the controllers go first; then the controllers, in the state's
    // order: the total, every row in turn, the expression.
    delete page_;
    page_ = nullptr;
    list_ = nullptr;
    // The row views were children of the page and went with it, so the vector is emptied without
    // deleting anything.
    rowViews_.clear();
    steps_ = nullptr;
    calculator_ = nullptr;
    total_->dispose();
    for (ProportionRow& row : rows_) {
        row.changes.reset();
        row.amount->dispose();
    }
    expression_->dispose();
}

// ---------------------------------------------------------------------------------------------

ProportionCalculatorScreen::ProportionCalculatorScreen(QWidget* parent)
    : framework::Screen(std::make_unique<ProportionCalculatorState>(), parent) {}

ProportionCalculatorState* ProportionCalculatorScreen::calculatorState() const {
    return stateAs<ProportionCalculatorState>();
}

}  // namespace quillmark
