/*
 * Keeps the typed texts in text controllers and derives the numbers from them again at each
 * rebuild, so no computed product or total is stored. User changes to the share or the rows alter
 * the controllers, call setState() and then write the draft, while changes to the saved list go
 * through history_ and saveHistory(). The widgets are created once and build() merely refreshes
 * them. rows_ and rowWidgets_ are parallel lists: index i in both means the same row, so they must
 * grow and shrink together. Stored data arrives through a future, so there is no row until loading
 * ends or one is added.
 */
#include "calculators/hissa/hissa_calculator_screen.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calculators/common/notice_room.h"
#include "calculators/common/scroll_motion.h"
#include "calculators/hissa/amount_rows.h"
#include "calculators/hissa/calc_glyphs.h"
#include "calculators/hissa/hissa_dialogs.h"
#include "calculators/hissa/hissa_history_sheet.h"
#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "framework/curves.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

namespace {

const QColor kAmber(0xB4, 0x53, 0x09);
const QColor kAmberBackground(0xFF, 0xFB, 0xEB);

}  // namespace

// store_ is built from options_.appDataFolder after the argument has been moved away, so options_
// must stay declared before store_ in the class.
HissaCalculatorState::HissaCalculatorState(HissaCalculatorOptions options)
    : options_(std::move(options)),
      store_(options_.appDataFolder),
      share_(std::make_unique<TextController>()) {}

HissaCalculatorState::~HissaCalculatorState() = default;

QString HissaCalculatorState::shareText() const {
    return share_ ? share_->value() : QString();
}

QStringList HissaCalculatorState::rowTexts() const {
    QStringList texts;
    for (const auto& row : rows_) texts.append(row->value());
    return texts;
}

// Reads the controllers at the moment of the call, so the result is current even when a rebuild is
// still pending.
HissaTotals HissaCalculatorState::totals() const {
    return computeHissaTotals(shareText(), rowTexts());
}

QDateTime HissaCalculatorState::now() const {
    return options_.now ? options_.now() : QDateTime::currentDateTime();
}

// The widgets must exist before loading starts: the load callback adds rows to rowsLayout_ and
// asks for a rebuild that touches the notice, the summary and the steps.
void HissaCalculatorState::initState() {
    createWidgets();
    loadSaved();
}

void HissaCalculatorState::createWidgets() {
    QWidget* root = screen();
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);

    BadgedInputRow::Options shareOptions;
    shareOptions.badge = QStringLiteral("×");
    shareOptions.title = QStringLiteral("আপনার অংশ");
    shareOptions.description = QStringLiteral("খতিয়ানে লেখা অংশের সংখ্যা");
    shareOptions.suffix = QStringLiteral("অংশ");
    shareOptions.isLast = true;
    // The text handed over is ignored because edited() reads the controllers, which hold the whole
    // calculation.
    shareOptions.onChange = [this](const QString&) { edited(); };
    // The input row borrows the controller while share_ keeps ownership, so the widget has to be
    // gone before the controller is released.
    shareRow_ = new BadgedInputRow(share_.get(), std::move(shareOptions));
    framework::setKey(shareRow_, QStringLiteral("hissa-share-row"));
    auto* shareCard = new ToolCard(shareRow_, QMargins(14, 4, 14, 4));

    const QString noShare = QStringLiteral("উপরের ঘরে অংশের সংখ্যাটি লিখলে নিচের হিসাব আসবে।");
    notice_ = new NoticeBox(noShare, calcGlyphIcon(CalcGlyph::lightbulb), kAmber, kAmberBackground);
    framework::setKey(notice_, QStringLiteral("hissa-share-notice"));

    auto* rowsHolder = new QWidget();
    // Starts empty; appendRow() fills it in the same order as rows_.
    rowsLayout_ = new QVBoxLayout(rowsHolder);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    rowsCard_ = new ToolCard(rowsHolder, QMargins(12, 2, 8, 2));
    framework::setKey(rowsCard_, QStringLiteral("hissa-rows-card"));

    auto* buttons = new QWidget();
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    buttonLine->setSpacing(8);
    auto* add = new ToolSecondaryButton(QStringLiteral("আরেকটি খতিয়ান"), glyphIcon(KitGlyph::plus),
                                        [this] { addRow(); });
    framework::setKey(add, QStringLiteral("hissa-add-row"));
    buttonLine->addWidget(add, 1);
    auto* save = new ToolSecondaryButton(QStringLiteral("সেভ"), calcGlyphIcon(CalcGlyph::bookmark),
                                         [this] { saveCalculation(); });
    framework::setKey(save, QStringLiteral("hissa-save"));
    buttonLine->addWidget(save, 1);
    auto* restart = new ToolIconButton(
        calcGlyphIcon(CalcGlyph::restart), [this] { startNew(); }, QStringLiteral("নতুন হিসাব"),
        kitColor(kitcolor::danger));
    framework::setKey(restart, QStringLiteral("hissa-new"));
    buttonLine->addWidget(restart, 0, Qt::AlignVCenter);

    // Begins with the steps for a missing share, matching the empty share field until the first
    // rebuild.
    steps_ = new calc::ExplanationCard(QStringLiteral("হিসাব কীভাবে হলো"),
                                       hissaExplanationSteps(std::nullopt));
    framework::setKey(steps_, QStringLiteral("hissa-steps"));

    list_ = new ToolPageList({shareCard, new NoticeRoom(notice_, {noShare}), new FieldLabelRow(QStringLiteral("খতিয়ানের জমি")),
                              rowsCard_, buttons, steps_},
                             true);
    framework::setKey(list_, QStringLiteral("hissa-list"));

    summary_ = new SummaryTile(QStringLiteral("সব খতিয়ান মিলিয়ে আপনি পাবেন"), 0, QString(), 4,
                               false, QStringLiteral("অংশের সংখ্যাটি লিখুন"));
    framework::setKey(summary_, QStringLiteral("hissa-summary"));

    calc::CalculatorPageConfig config;
    config.title = QStringLiteral("হিস্যা ক্যালকুলেটর");
    config.subtitle = QStringLiteral("এক অংশ দিয়ে অনেক খতিয়ানের হিসাব");
    config.body = list_;
    config.bottomBar = summary_;
    config.onHelp = [this] { showHelp(); };
    config.actions.push_back({calcGlyphIcon(CalcGlyph::history), QStringLiteral("সেভ করা হিসাব"),
                              [this] { showHistory(); }, QStringLiteral("hissa-history-button")});
    page_ = new calc::CalculatorPage(std::move(config), root);
    framework::setKey(page_, QStringLiteral("hissa-page"));
    column->addWidget(page_);
}

// Puts the stored draft and history into the screen once the store answers. It writes nothing
// back, so opening the screen does not itself change the files.
void HissaCalculatorState::loadSaved() {
    std::weak_ptr<bool> alive = alive_;
    store_.load(now()).then([this, alive](const HissaStoredState& stored) {
        const auto flag = alive.lock();
        // The flag is tested before mounted(), because mounted() is a call on this state and the
        // state may already be gone when the answer arrives.
        if (!flag || !*flag || !mounted()) return;
        if (stored.draft) {
            share_->setValue(stored.draft->share);
            for (const QString& text : stored.draft->rows) appendRow(text);
        }
        // Covers a missing draft as well as one with an empty row list: the card must have at
        // least one field to type in.
        if (rows_.empty()) appendRow(QString());
        if (stored.history) {
            switch (stored.history->outcome) {
                case HissaHistoryRead::Outcome::read:
                    history_ = stored.history->entries;
                    break;
                case HissaHistoryRead::Outcome::damaged:
                    // Empties the list in memory only; the file is replaced at the next
                    // saveHistory().
                    history_.clear();
                    break;
                case HissaHistoryRead::Outcome::notAList:
                    break;
            }
        }
        loaded_ = true;
        setState();
        // The history sheet can be opened before loading ends, and would otherwise keep showing
        // the list it read then.
        if (sheet_) sheet_->refresh();
    });
}

void HissaCalculatorState::build() {
    // page_ is null before createWidgets() and after dispose(), when there are no widgets to
    // refresh.
    if (!page_) return;
    // Worked example: share "0.125" with rows "8" and "" gives the products 1 and none, and the
    // total 1.
    const HissaTotals t = totals();
    notice_->setVisible(!t.share.has_value());
    const std::size_t count = rowWidgets_.size();
    for (std::size_t i = 0; i < count; ++i) {
        HissaLandRow* row = rowWidgets_[i];
        // Position, last mark and key depend on the index, so they are set again for the rows at
        // each rebuild. After the middle one of three rows is removed, the former "hissa-row-2"
        // becomes "hissa-row-1".
        row->setPosition(static_cast<int>(i));
        row->setProduct(i < t.products.size() ? t.products[i] : std::nullopt);
        row->setLast(i + 1 == count);
        framework::setKey(row, QStringLiteral("hissa-row-") + QString::number(i));
    }
    // The second argument tells a real total of 0 from a missing share: with a readable share and
    // blank rows the total is 0 and still counts as a value.
    summary_->setValue(t.total, t.share.has_value());
    const QStringList steps = hissaExplanationSteps(t.share);
    // The steps are replaced only when they differ, so typing in a land row leaves the card
    // untouched.
    if (steps != steps_->steps()) steps_->setSteps(steps);
}

// The order matters: the alive flag falls first, so callbacks set off by closing the sheet find a
// dead state; then the sheet closes, the widgets are deleted, and the controllers they listen to
// are disposed of last.
void HissaCalculatorState::dispose() {
    *alive_ = false;
    if (sheet_) framework::closeModal(sheet_);
    // The widgets go first: their fields listen to the controllers released below.
    delete page_;
    // Makes a later build() return at once instead of using deleted widgets.
    page_ = nullptr;
    rowWidgets_.clear();
    for (auto& row : rows_) row->dispose();
    rows_.clear();
    share_->dispose();
}

void HissaCalculatorState::edited() {
    setState();
    saveDraft();
}

void HissaCalculatorState::saveDraft() {
    // Takes the texts straight from the controllers, so it does not depend on the rebuild having
    // run.
    store_.writeDraft({shareText(), rowTexts()});
}

void HissaCalculatorState::saveHistory() {
    store_.writeHistory(history_);
}

// Adds the controller and its widget to both lists. The new row has no position, product or last
// mark until build() runs, so callers follow with setState().
void HissaCalculatorState::appendRow(const QString& text) {
    auto controller = std::make_unique<TextController>(text);
    // The callbacks hold the controller's address rather than an index: indices shift when an
    // earlier row goes, while the heap object stays put when the unique_ptr moves within the
    // vector.
    TextController* raw = controller.get();
    auto* row = new HissaLandRow(
        raw, [this](const QString&) { edited(); }, [this, raw] { removeRow(raw); });
    rowsLayout_->addWidget(row);
    rows_.push_back(std::move(controller));
    rowWidgets_.push_back(row);
}

// Takes a row out of both lists at once but destroys it later. The index must be valid in rows_
// and rowWidgets_.
void HissaCalculatorState::releaseRow(std::size_t index) {
    HissaLandRow* row = rowWidgets_[index];
    // Ownership leaves the unique_ptr here, otherwise the erase below would destroy the controller
    // while the row's field still listens to it.
    TextController* controller = rows_[index].release();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    rowWidgets_.erase(rowWidgets_.begin() + static_cast<std::ptrdiff_t>(index));
    rowsLayout_->removeWidget(row);
    // Deletion is deferred, and a widget taken out of its layout stays visible where it was, so it
    // is hidden by hand.
    row->hide();
    // The row may be the one whose button asked for this: it goes once that tap is over, and
    // its controller after it, since the row's field listens to it until then.
    QObject::connect(row, &QObject::destroyed, [controller] {
        controller->dispose();
        delete controller;
    });
    // The row is still a child of its holder, so if the page is deleted before this runs, the row
    // goes with it and the handler above still frees the controller.
    row->deleteLater();
}

void HissaCalculatorState::replaceRows(const QStringList& texts) {
    while (!rows_.empty()) releaseRow(rows_.size() - 1);
    // The old rows were released from the end, so the remaining indices never shifted. Rebuilding
    // and saving the draft are left to the caller.
    for (const QString& text : texts) appendRow(text);
    if (rows_.empty()) appendRow(QString());
}

void HissaCalculatorState::addRow() {
    appendRow(QString());
    setState();
    saveDraft();
    // Waits for the frame, since the range cannot include the new row before it has been laid out.
    afterThisFrame([this] { scrollToEnd(); });
}

void HissaCalculatorState::removeRow(TextController* controller) {
    const auto found = std::find_if(rows_.begin(), rows_.end(), [controller](const auto& row) {
        return row.get() == controller;
    });
    // A second request for a row that has already been released finds nothing and changes nothing.
    if (found == rows_.end()) return;
    if (rows_.size() > 1) {
        releaseRow(static_cast<std::size_t>(found - rows_.begin()));
    } else {
        (*found)->setValue(QString());
    }
    setState();
    saveDraft();
}

void HissaCalculatorState::scrollToEnd() {
    if (!list_) return;
    // The new row's height reaches the scroll range through a chain of pending layout requests;
    // run them now so that the end is known before the scroll starts.
    for (int i = 0; i < 6; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The maximum is read after the layout passes; read earlier, it would be the end without the
    // new row.
    glideScrollTo(list_, list_->verticalScrollBar()->maximum());
}

void HissaCalculatorState::saveCalculation() {
    // Only a blank share is refused; other texts are stored exactly as typed.
    if (shareText().trimmed().isEmpty()) {
        framework::showToast(screen(), QStringLiteral("আগে অংশের সংখ্যাটি লিখুন"), true);
        return;
    }
    askCalculationName(screen()).then(guarded([this](const std::optional<QString>& answer) {
        if (!answer || !mounted()) return;
        const QString name = answer->trimmed();
        // A name made of spaces counts as no name and ends the save without a message.
        if (name.isEmpty()) return;
        const QDateTime when = now();
        // The share and rows are read after the name is answered, not when the dialog opens. One
        // time value supplies both id and date, so the two agree.
        HissaCalculation entry{when.toMSecsSinceEpoch(), name, shareText(), rowTexts(), when};
        // Inserted at the front because the history is kept newest first.
        history_.insert(history_.begin(), std::move(entry));
        setState();
        saveHistory();
        if (sheet_) sheet_->refresh();
        framework::showToast(screen(), QStringLiteral("হিসাবটি সেভ হয়েছে"));
    }));
}

void HissaCalculatorState::startNew() {
    confirmHissaAction(screen(), QStringLiteral("এখনকার হিসাবটি মুছে যাবে। সেভ করা হিসাবগুলো থাকবে।"),
                       QStringLiteral("সব মুছে ফেলবেন?"))
        .then(guarded([this](bool confirmed) {
            if (!confirmed || !mounted()) return;
            share_->setValue(QString());
            // An empty list still leaves one blank row, so the draft written below has an empty
            // share and one empty row. The saved history is not touched.
            replaceRows({});
            setState();
            saveDraft();
            framework::showToast(screen(), QStringLiteral("নতুন হিসাব শুরু হলো"));
        }));
}

void HissaCalculatorState::showHistory() {
    // sheet_ is a QPointer that clears itself when the sheet is destroyed, so this blocks a second
    // sheet without any reset on closing.
    if (sheet_) return;
    std::weak_ptr<bool> alive = alive_;
    // The sheet keeps copies of these actions, so each one asks whether the state still lives
    // before using it.
    auto living = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    HissaHistoryActions actions;
    actions.history = [this, living]() -> const std::vector<HissaCalculation>& {
        // The action returns a reference, so a dead state needs an empty list that outlives the
        // call.
        static const std::vector<HissaCalculation> none;
        return living() ? history_ : none;
    };
    actions.open = [this, living](const HissaCalculation& entry) {
        if (living()) openSaved(entry);
    };
    actions.remove = [this, living](const HissaCalculation& entry) {
        if (living()) deleteSaved(entry);
    };
    actions.clearAll = [this, living](QWidget* sheet) {
        if (living()) clearHistory(sheet);
    };
    // Worked out once at opening: a window 800 pixels high gives a limit of 560.
    const int maxHeight = static_cast<int>(screen()->window()->height() * 0.7);
    framework::BottomSheetOptions options;
    options.fullHeight = true;
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.key = QStringLiteral("hissa-history-route");
    auto builder = [this, actions, maxHeight](QWidget* parent) -> QWidget* {
        auto* sheet = new HissaHistorySheet(actions, parent);
        sheet->setMaximumSheetHeight(maxHeight);
        sheet_ = sheet;
        return sheet;
    };
    framework::showAppBottomSheet(screen(), builder, options);
}

void HissaCalculatorState::openSaved(const HissaCalculation& entry) {
    // The reference may point into data owned by the sheet or the history, so a copy is used while
    // the rows are replaced and the sheet is closed.
    const HissaCalculation chosen = entry;
    share_->setValue(chosen.share);
    replaceRows(chosen.rows);
    setState();
    // The opened calculation becomes the draft and takes the place of the one on screen without a
    // question.
    saveDraft();
    if (sheet_) framework::closeModal(sheet_);
    framework::showToast(screen(), QStringLiteral("হিসাবটি খোলা হলো"));
}

void HissaCalculatorState::deleteSaved(const HissaCalculation& entry) {
    // entry may refer to an element of history_, so it must not be used after this assignment
    // replaces the list.
    history_ = withoutHissaEntry(history_, entry.id);
    setState();
    saveHistory();
    if (sheet_) sheet_->refresh();
}

framework::Future<bool> HissaCalculatorState::clearHistory(QWidget* sheet) {
    std::weak_ptr<bool> alive = alive_;
    // Asks from the sheet when there is one, falling back to the screen.
    return confirmHissaAction(sheet ? sheet : screen(),
                              QStringLiteral("সব হিস্ট্রি মুছে ফেলতে চান? এটি আর ফেরত পাওয়া যাবে না।"),
                              QStringLiteral("সব হিস্ট্রি মুছুন?"))
        .then([this, alive](bool confirmed) {
            const auto flag = alive.lock();
            // Declining and a state that is gone both answer false, so true means that the list
            // really was emptied.
            if (!confirmed || !flag || !*flag || !mounted()) return false;
            history_.clear();
            setState();
            saveHistory();
            framework::showToast(screen(), QStringLiteral("সব হিস্ট্রি মুছে ফেলা হয়েছে"));
            if (sheet_) sheet_->refresh();
            return true;
        });
}

void HissaCalculatorState::showHelp() {
    showHowToSheet(
        screen(),
        {QStringLiteral("উপরের ঘরে আপনার অংশের সংখ্যাটি লিখুন — যেমন ০.১২৫।"),
         QStringLiteral("নিচের ঘরগুলোতে এক এক করে প্রতিটি খতিয়ানের জমির পরিমাণ লিখুন।"),
         QStringLiteral("প্রতিটি লাইনের ডান পাশে আপনি ওই খতিয়ান থেকে কত জমি পাবেন তা দেখা যাবে।"),
         QStringLiteral("সংখ্যার ওপর চাপ দিলে সেটি কপি হয়ে যাবে।"),
         QStringLiteral("কাজ শেষে সেভ করে রাখলে পরে আবার খুলে দেখতে পারবেন।")},
        QStringLiteral("হিস্যা কীভাবে বের করবেন"));
}

HissaCalculatorScreen::HissaCalculatorScreen(QWidget* parent, HissaCalculatorOptions options)
    : framework::Screen(std::make_unique<HissaCalculatorState>(std::move(options)), parent) {
    framework::setKey(this, QString::fromLatin1(kHissaCalculatorSlug));
}

}  // namespace quillmark
