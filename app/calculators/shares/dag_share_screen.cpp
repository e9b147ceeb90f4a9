/*
 * Creates the widgets of the dag share calculator once in initState() and refreshes them in
 * build(). An edit only marks the state for a rebuild; build() then computes the outcome afresh
 * from the two text controllers and hands it to the notice, the result card and the steps. Since
 * no outcome is stored, the controllers are the one source of what is shown. Focus on a row sets
 * the active field and empties the samples the first time. dispose() has to remove the page while
 * the controllers still exist.
 */
#include "calculators/shares/dag_share_screen.h"

#include <QVBoxLayout>

#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_cards.h"

namespace quillmark::calc {

namespace {

const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kAmberTint(0xFF, 0xFB, 0xEB);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kRedTint(0xFE, 0xF2, 0xF2);

QIcon noticeIcon(bool error) {
    return error ? namedFontIcon("error", kRed, 48) : namedFontIcon("lightbulb", kAmber, 48);
}

}  // namespace

void DagSharePageState::fieldTapped(Active field) {
    setState([this, field] {
        active_ = field;
        // The guard is made on the first tap, and until then sampleArmed() counts its absence as
        // armed. It must be kept for later taps: a fresh guard would not know that the samples are
        // gone and would empty the user's own numbers.
        if (!sampleGuard_) sampleGuard_.emplace(std::vector<TextController*>{&total_, &yours_});
        sampleGuard_->clearOnce();
    });
}

void DagSharePageState::showHelp() {
    if (!screen()) return;
    showHowToSheet(
        screen(),
        {QStringLiteral("একটি দাগে মোট যত জমি আছে, তার মধ্যে আপনার জমি কত ভাগ — সেটিই দাগের অংশ।"),
         QStringLiteral("উপরের ঘরে দাগের মোট জমি লিখুন, নিচের ঘরে আপনার নিজের জমি লিখুন।"),
         QStringLiteral("দুটো একই এককে লিখতে হবে। দুটোই শতাংশ, অথবা দুটোই একর।"),
         QStringLiteral("নিচের সংখ্যাটিই দলিল বা নামজারির আবেদনে ") + QStringLiteral("\"") +
             QStringLiteral("অংশ") + QStringLiteral("\"") + QStringLiteral(" ঘরে বসে।")},
        QStringLiteral("দাগের অংশ কী"));
}

void DagSharePageState::initState() {
    BadgedInputRow::Options totalOptions;
    totalOptions.badge = QStringLiteral("১");
    totalOptions.title = QStringLiteral("দাগের মোট জমি");
    totalOptions.description = QStringLiteral("খতিয়ানে এই দাগে যত জমি লেখা আছে");
    totalOptions.suffix = QStringLiteral("শতাংশ");
    // The text is not needed here, because build() reads it from the controller.
    totalOptions.onChange = [this](const QString&) { markNeedsRebuild(); };
    totalOptions.onFocus = [this] { fieldTapped(Active::total); };
    // The field opens with a sample value, so it starts muted; build() then sets this from
    // sampleArmed() on each pass.
    totalOptions.muted = true;
    totalOptions.digitsAsShown = true;
    totalRow_ = new BadgedInputRow(&total_, totalOptions);
    totalRow_->setObjectName(QStringLiteral("dag-total"));

    BadgedInputRow::Options yoursOptions;
    yoursOptions.badge = QStringLiteral("২");
    yoursOptions.title = QStringLiteral("আপনার জমি");
    yoursOptions.description = QStringLiteral("এই দাগের ভেতরে আপনার নিজের অংশ");
    yoursOptions.suffix = QStringLiteral("শতাংশ");
    yoursOptions.onChange = [this](const QString&) { markNeedsRebuild(); };
    yoursOptions.onFocus = [this] { fieldTapped(Active::applied); };
    yoursOptions.isLast = true;
    yoursOptions.muted = true;
    yoursOptions.digitsAsShown = true;
    yoursRow_ = new BadgedInputRow(&yours_, yoursOptions);
    yoursRow_->setObjectName(QStringLiteral("dag-yours"));

    auto* inputs = new QWidget();
    auto* inputsColumn = new QVBoxLayout(inputs);
    inputsColumn->setContentsMargins(0, 0, 0, 0);
    inputsColumn->setSpacing(0);
    inputsColumn->addWidget(totalRow_);
    inputsColumn->addWidget(yoursRow_);
    auto* inputCard = new ToolCard(inputs, QMargins(14, 8, 14, 8));

    // The holder keeps the notice's place in the list while build() swaps the box inside it.
    auto* noticeHolder = new QWidget();
    noticeHolder->setObjectName(QStringLiteral("dag-notice-host"));
    noticeHost_ = new QVBoxLayout(noticeHolder);
    noticeHost_->setContentsMargins(0, 0, 0, 0);

    // The samples are 50 and 12.5, so the card opens with 12.5 ÷ 50 = 0.25 and no error.
    const DagShareOutcome first = outcome();
    result_ = new ResultCard(QStringLiteral("দাগের মধ্যে আপনার অংশ"), first.share,
                             QStringLiteral("অংশ"), 4, first.note(), first.copyText());
    result_->setObjectName(QStringLiteral("dag-result"));

    steps_ = new ExplanationCard(
        QStringLiteral("হিসাব কীভাবে হলো"), first.steps(),
        QStringLiteral("আবেদনে বসানোর জন্য ডান পাশের বাটনে চাপ দিয়ে সংখ্যাটি কপি করুন।"));
    steps_->setObjectName(QStringLiteral("dag-steps"));

    CalculatorPageConfig config;
    config.title = QStringLiteral("দাগের অংশ");
    config.subtitle = QStringLiteral("দাগের মধ্যে আপনার অংশ কত");
    config.onHelp = [this] { showHelp(); };
    // The closing false tells the list that there is no bottom bar, in step with config.bottomBar
    // staying null. A bar added later needs both changed.
    config.body = new ToolPageList(
        {inputCard, noticeHolder, new FieldLabelRow(QStringLiteral("ফলাফল")), result_, steps_},
        false);
    page_ = new CalculatorPage(std::move(config), screen());
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

void DagSharePageState::build() {
    // Without a page there is nothing to refresh; the rows, the result card and the steps are
    // touched only past this check.
    if (!page_) return;
    const bool armed = sampleArmed();
    totalRow_->setActive(active_ == Active::total);
    yoursRow_->setActive(active_ == Active::applied);
    totalRow_->input()->setMuted(armed);
    yoursRow_->input()->setMuted(armed);

    const DagShareOutcome now = outcome();
    // takeAt() hands over the layout item but deletes neither it nor its widget, so both are
    // deleted here, the widget first because it is reached through the item. An empty layout
    // returns null, which ends the loop and also covers the first build.
    while (QLayoutItem* item = noticeHost_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    NoticeBox* notice =
        now.error
            ? new NoticeBox(*now.error, noticeIcon(true), kRed, kRedTint)
            : new NoticeBox(QStringLiteral("দুটি মাপই একই এককে দিন — দুটোই শতাংশ, অথবা দুটোই একর।"),
                            noticeIcon(false), kAmber, kAmberTint);
    notice->setObjectName(now.error ? QStringLiteral("dag-error") : QStringLiteral("dag-hint"));
    noticeHost_->addWidget(notice);

    // On an error this shows a share of 0 with "0.0000" to copy. The note is not part of this call
    // and is set separately below.
    result_->setValue(now.share, now.copyText());
    // The card's note line follows the outcome.
    if (auto* note = framework::findByKey<KitText>(result_, "result-note"))
        note->setText(now.note());
    steps_->setSteps(now.steps());
    // Comes last, so that the new notice box is already in the tree.
    refreshLookTree(page_);
}

void DagSharePageState::dispose() {
    // The fields listen to the two text controllers, which go with this state.
    delete page_;
    // With the pointer cleared, a later build() returns at once and a second dispose() deletes
    // nothing.
    page_ = nullptr;
}

DagSharePage::DagSharePage(QWidget* parent)
    : framework::Screen(std::make_unique<DagSharePageState>(), parent) {
    setObjectName(QStringLiteral("dag-share-screen"));
}

}  // namespace quillmark::calc
