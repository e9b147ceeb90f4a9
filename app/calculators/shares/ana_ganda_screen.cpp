/*
 * Runs the converter page, with its three modes for dividing land, checking a khatian against 16
 * ana and converting a decimal share. initState creates the rows and all three mode pages once;
 * afterwards user actions change the state through setState or mark it for a rebuild, and build()
 * writes the current values into the existing widgets. Co-sharer cards are recreated only when
 * their list changes length, tracked by a dirty flag for each list. Removed rows wait in retired_
 * until the cards showing them are gone, and dispose deletes the widgets before the controllers
 * they listen to.
 */
#include "calculators/shares/ana_ganda_screen.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "calculators/shares/ana_ganda_report.h"
#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "export/report/calculator_report_pdf.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"

namespace quillmark::calc {

namespace {

const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kAmberTint(0xFF, 0xFB, 0xEB);

const char* const kAddRowLabel = "আরেকজন শরিক যোগ করুন";

QString digits(std::int64_t value) {
    return QString::fromStdString(bengaliIntegerText(value));
}

QString grouped(int decimals, double value) {
    return QString::fromStdString(formatGroupedBengali(decimals, value));
}

QIcon bulbIcon() {
    return namedFontIcon("lightbulb", kAmber, 48);
}

QIcon printIcon() {
    return namedFontIcon("print", Qt::black, 48);
}

NoticeBox* amberNotice(const QString& text, const QString& key) {
    auto* box = new NoticeBox(text, bulbIcon(), kAmber, kAmberTint);
    box->setObjectName(key);
    return box;
}

// The children are handed to the layout, which makes them children of the new host, so deleting
// the host deletes them too.
QWidget* column(std::initializer_list<QWidget*> children, int spacing = 0) {
    auto* host = new QWidget();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child);
    return host;
}

// Returns the layout for later filling and passes the widget out through `host`, because the
// caller needs the widget to place it on the page and the layout to replace its content on each
// refresh.
QVBoxLayout* emptyColumn(QWidget*& host, const QString& key, int spacing = 12) {
    host = new QWidget();
    host->setObjectName(key);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Deletes every widget of the layout at once (their text controllers may go right after).
void deleteLayoutWidgets(QVBoxLayout* layout) {
    // takeAt hands over ownership of the layout item but does not delete the widget it holds, so
    // both are deleted here. The loop ends when takeAt(0) finds the layout empty and returns null.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

ScaledText* styledText(const QString& text, const QString& key, double size, int weight,
                       QRgb colour, QWidget* parent = nullptr) {
    auto* t = new ScaledText(text, size, weight, kitColor(colour), parent);
    t->setObjectName(key);
    return t;
}

// A caption above a plain text field of the survey card.
QWidget* labelledField(const QString& label, TextController* controller, const QString& key) {
    // The label is also passed to the field itself. The caption's key is derived from the field's
    // key, so the two can be found separately.
    auto* field = new TextAreaField(controller, label, nullptr);
    field->setObjectName(key);
    return column({styledText(label, key + QStringLiteral("-label"), 12, kitweight::semibold,
                              kitcolor::slate),
                   field},
                  6);
}

}  // namespace

// The chosen unit is kept as an index into this list, and the chips report the same index.
// Reordering the entries therefore changes what a stored index means.
const QStringList& AnaGandaConverterPageState::unitLabels() {
    static const QStringList labels = {QStringLiteral("শতক"), QStringLiteral("একর"),
                                       QStringLiteral("বর্গফুট"), QStringLiteral("অযুতাংশ")};
    return labels;
}

// These strings are both the visible names and the stored values. The last entry is compared
// literally in reportedSurvey and refreshCheck, so a new spelling has to be applied in all three
// places.
const QStringList& AnaGandaConverterPageState::surveyKinds() {
    static const QStringList kinds = {
        QStringLiteral("RS"),          QStringLiteral("CS"),        QStringLiteral("BS"),
        QStringLiteral("SA"),          QStringLiteral("BRS"),       QStringLiteral("সিটি জরিপ"),
        QStringLiteral("দিয়ারা জরিপ"), QStringLiteral("পেটি জরিপ"), QStringLiteral("অন্যান্য")};
    return kinds;
}

// Any mode other than the check gets the distribution rows, including the decimal mode, which has
// no rows of its own.
const std::vector<std::unique_ptr<ShareOwnerRow>>& AnaGandaConverterPageState::rows(
    int mode) const {
    return mode == check ? checkRows_ : distributionRows_;
}

// The writable twin of rows(); both must choose the list in the same way, or edits would land in a
// list that the reports do not read.
std::vector<std::unique_ptr<ShareOwnerRow>>& AnaGandaConverterPageState::rowsOf(int mode) {
    return mode == check ? checkRows_ : distributionRows_;
}

// The custom name counts only while the "other" kind is selected. Text typed there stays in its
// field when another kind is chosen, but is not reported.
QString AnaGandaConverterPageState::reportedSurvey() const {
    return surveyKind_ == QStringLiteral("অন্যান্য") ? customSurvey_.value() : surveyKind_;
}

// An empty or unreadable field counts as 0, so the cards and totals show zero land while the user
// is still typing.
double AnaGandaConverterPageState::totalLandValue() const {
    return calculatorNumber(totalLand_.value()).value_or(0.0);
}

// The sum stays in whole til, so the comparison with 16 ana is exact. Three owners with 5 ana 6
// ganda 2 kora 2 kranti each have 25600 til and together exactly 76800, where thirds in decimals
// would have to be rounded.
std::int64_t AnaGandaConverterPageState::checkSumTil() const {
    std::int64_t sum = 0;
    for (const auto& row : checkRows_) sum += row->share.totalTil();
    return sum;
}

// Sums the distribution list, which is separate from the check list: a share edited in one mode
// does not change the total of the other.
std::int64_t AnaGandaConverterPageState::distributionSumTil() const {
    std::int64_t sum = 0;
    for (const auto& row : distributionRows_) sum += row->share.totalTil();
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Changes

void AnaGandaConverterPageState::setMode(int mode) {
    // An unknown mode is ignored, because the value is later used as the page index of the stack.
    if (mode < distribution || mode > fromDecimal) return;
    setState([this, mode] { mode_ = mode; });
}

void AnaGandaConverterPageState::setUnit(int index) {
    // Guards the index before it is stored, since it selects an entry of unitLabels().
    if (index < 0 || index >= unitLabels().size()) return;
    setState([this, index] { unitIndex_ = index; });
}

void AnaGandaConverterPageState::addRow(int mode) {
    // The default name is numbered by the new length of the list, so the third row is offered as
    // number 3. Its share starts from a default AnaGandaShare. The dirty flag is needed because
    // the existing cards have no widget for the new row.
    setState([this, mode] {
        auto& list = rowsOf(mode);
        list.push_back(std::make_unique<ShareOwnerRow>(
            QStringLiteral("শরিক ") + digits(static_cast<std::int64_t>(list.size()) + 1),
            AnaGandaShare()));
        cardsDirty_[mode == check ? 1 : 0] = true;
    });
}

void AnaGandaConverterPageState::removeRow(int mode, int index) {
    // A reference to the member list, so it is still valid when the setState callback below uses
    // it.
    auto& list = rowsOf(mode);
    // The last co-sharer cannot be removed.
    if (list.size() < 2 || index < 0 || index >= static_cast<int>(list.size())) return;
    setState([this, &list, mode, index] {
        // The name controller goes once the card that shows it is gone.
        retired_.push_back(std::move(list[static_cast<std::size_t>(index)]));
        // The slot has already been emptied by the move, so erasing it destroys no row. The rows
        // after it shift down by one, which makes the indices held by the existing cards stale;
        // the dirty flag has them all rebuilt.
        list.erase(list.begin() + index);
        cardsDirty_[mode == check ? 1 : 0] = true;
    });
}

// Changes the share without setting the dirty flag, so the next refresh updates the cards in place
// and the one being edited keeps its widgets. An index outside the list is ignored.
void AnaGandaConverterPageState::setShare(int mode, int index, const AnaGandaShare& share) {
    auto& list = rowsOf(mode);
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    setState([&list, index, share] { list[static_cast<std::size_t>(index)]->share = share; });
}

void AnaGandaConverterPageState::toggleLegend() {
    setState([this] { legendOpen_ = !legendOpen_; });
}

void AnaGandaConverterPageState::toggleSurveyInfo() {
    setState([this] { surveyInfoOpen_ = !surveyInfoOpen_; });
}

void AnaGandaConverterPageState::setSurveyKind(const QString& kind) {
    setState([this, kind] { surveyKind_ = kind; });
}

void AnaGandaConverterPageState::totalLandTapped() {
    // The guard is created on the first focus and kept for the later ones, so its once-only
    // clearing does not start afresh each time the field is entered.
    setState([this] {
        if (!sampleGuard_) sampleGuard_.emplace(std::vector<TextController*>{&totalLand_});
        sampleGuard_->clearOnce();
    });
}

void AnaGandaConverterPageState::showHelp() {
    if (!screen()) return;
    showHowToSheet(
        screen(),
        {QStringLiteral("পুরোনো খতিয়ানে জমির অংশ আনা, গণ্ডা, কড়া, ক্রান্তি ও তিল দিয়ে লেখা হয়।"),
         QStringLiteral("পুরো জমি মানে ১৬ আনা। অর্ধেক জমি মানে ৮ আনা।"),
         QStringLiteral("১ আনা = ২০ গণ্ডা, ১ গণ্ডা = ৪ কড়া, ১ কড়া = ৩ ক্রান্তি, ১ ক্রান্তি = ২০ তিল।"),
         QStringLiteral("প্রথম পাতায় প্রত্যেক শরিক কত জমি পাবে তা বের হয়।"),
         QStringLiteral("দ্বিতীয় পাতায় দেখে নিতে পারবেন সবার অংশ মিলে ১৬ আনা হলো কি না।"),
         QStringLiteral("তৃতীয় পাতায় দশমিক অংশকে আনা-গণ্ডায় বদলে নিতে পারবেন।"),
         QStringLiteral("\"") + QStringLiteral("চিহ্ন পরিচিতি") + QStringLiteral("\"") +
             QStringLiteral(" খুললে খতিয়ানে ব্যবহৃত সব চিহ্নের মানে দেখা যাবে।"),
         QStringLiteral("উপরের প্রিন্ট বাটনে যে পাতায় আছেন তার A4 PDF রিপোর্ট তৈরি হবে।")},
        QStringLiteral("আনা-গন্ডা কী"));
}

// Resolves to false when there is no mounted screen or the choice is dismissed; otherwise the
// result is that of sharing or saving. The mode is captured once, so the description, the file
// name and the pages all belong to the same report.
framework::Future<bool> AnaGandaConverterPageState::printReport() {
    if (!mounted() || !screen()) return framework::readyFuture(false);
    // The mode whose report was offered; the modal choice keeps the page unchanged meanwhile.
    const int mode = mode_;
    // QPointer turns null when the screen is destroyed. The continuation may run after that, and
    // it checks the guard before it touches `this`, because the state belongs to the screen.
    QPointer<framework::Screen> guard(screen());
    return chooseReportOutput(screen(), anaGandaReportDescription(mode).toStdString(),
                              "রিপোর্ট প্রিন্ট")
        .then([this, guard,
               mode](const std::optional<ReportOutput>& answer) -> framework::Future<bool> {
            // A dismissed choice, or a screen that is gone, ends the action.
            if (!answer || !guard || !guard->isMounted()) return framework::readyFuture(false);
            // The page builder runs inside this call, while the screen is still here.
            return shareOrSaveReportPdf(
                screen(), anaGandaReportFileName(mode).toStdString(),
                [this, mode] { return buildAnaGandaReport(*this, mode); },
                *answer == ReportOutput::share);
        });
}

// Recomputes the share from the field instead of reading the label, with the same conversion as
// refreshDecimal, so the copied text matches the one displayed.
void AnaGandaConverterPageState::copyDecimalResult() {
    const QString text = AnaGandaShare::fromTil(decimalShareTil(decimal_.value())).fullText();
    QGuiApplication::clipboard()->setText(text);
    if (screen()) framework::showToast(screen(), QStringLiteral("কপি হয়েছে"));
}

// ---------------------------------------------------------------------------------------------
// The page

void AnaGandaConverterPageState::initState() {
    // The starting shares are examples for each mode. Here 8 ana and 4 ana 10 ganda make 38400 +
    // 21600 = 60000 til, so part of the land stays undistributed.
    distributionRows_.push_back(
        std::make_unique<ShareOwnerRow>(QStringLiteral("শরিক ১"), AnaGandaShare{8, 0, 0, 0, 0}));
    distributionRows_.push_back(
        std::make_unique<ShareOwnerRow>(QStringLiteral("শরিক ২"), AnaGandaShare{4, 10, 0, 0, 0}));
    // Two shares of 8 ana give 2 × 38400 = 76800 til, so the check opens with a complete khatian.
    checkRows_.push_back(
        std::make_unique<ShareOwnerRow>(QStringLiteral("শরিক ১"), AnaGandaShare{8, 0, 0, 0, 0}));
    checkRows_.push_back(
        std::make_unique<ShareOwnerRow>(QStringLiteral("শরিক ২"), AnaGandaShare{8, 0, 0, 0, 0}));

    // The segments, the pages added to the stack below and the mode constants share one order,
    // because the index of a segment is used directly as the mode and as the page number.
    modeChoice_ = new SegmentedChoice(
        {QStringLiteral("জমি বন্টন"), QStringLiteral("খতিয়ান যাচাই"), QStringLiteral("দশমিক থেকে")},
        mode_, [this](int index) { setMode(index); });
    modeChoice_->setObjectName(QStringLiteral("ana-mode"));
    auto* strip = new QWidget();
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(14, 4, 14, 8);
    stripLayout->addWidget(modeChoice_);

    // All three pages are built up front and stay alive, so switching modes keeps what was typed
    // in each of them.
    stack_ = new QStackedWidget();
    stack_->setObjectName(QStringLiteral("ana-modes"));
    stack_->addWidget(buildDistribution());
    stack_->addWidget(buildCheck());
    stack_->addWidget(buildDecimal());

    CalculatorPageConfig config;
    config.title = QStringLiteral("আনা-গন্ডা কনভার্টার");
    config.subtitle = QStringLiteral("খতিয়ানের নিখুঁত অংশ ও একাধিক শরিকের বন্টন");
    config.body = stack_;
    config.topStrip = strip;
    config.onHelp = [this] { showHelp(); };
    // The returned future is not used here: the button only starts the action, and a dismissed
    // choice needs no further handling.
    config.actions = {{printIcon(), QStringLiteral("রিপোর্ট প্রিন্ট"), [this] { printReport(); },
                       QStringLiteral("ana-print")}};
    // Created after the mode pages, since the config hands over the finished stack and strip.
    // build() does nothing until this pointer is set.
    page_ = new CalculatorPage(std::move(config), screen());
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

// Builds the fixed widgets of the distribution page and keeps pointers to those that change. The
// cards and the totals are left as empty hosts, which refreshDistribution fills, so no calculated
// value is written here.
QWidget* AnaGandaConverterPageState::buildDistribution() {
    BadgedInputRow::Options options;
    options.badge = QStringLiteral("জ");
    options.title = QStringLiteral("মোট জমি");
    options.description = QStringLiteral("এই দাগে বা খতিয়ানে মোট যত জমি");
    options.suffix = unit();
    // The text is already held by the controller, so a change needs no copy into the state; a
    // rebuild is enough to recalculate every card and the totals.
    options.onChange = [this](const QString&) { markNeedsRebuild(); };
    options.onFocus = [this] { totalLandTapped(); };
    options.isLast = true;
    options.muted = sampleArmed();
    options.digitsAsShown = true;
    totalRow_ = new BadgedInputRow(&totalLand_, options);
    totalRow_->setObjectName(QStringLiteral("ana-total-land"));
    unitChips_ = new ChoiceChipRow(unitLabels(), unitIndex_, [this](int index) { setUnit(index); });
    unitChips_->setObjectName(QStringLiteral("ana-unit-chips"));
    auto* totalCard = new ToolCard(column({totalRow_, unitChips_}, 10), QMargins(14, 8, 14, 14));

    // The notice quotes the button through the same constant that labels it, so the instruction
    // and the button cannot drift apart.
    auto* notice = amberNotice(QStringLiteral("প্রত্যেক শরিকের অংশ আনা-গণ্ডায় বসান। নিচে তিনি কত জমি "
                                              "পাবেন দেখা যাবে। একাধিক শরিক হলে ") +
                                   QStringLiteral("\"") + QString::fromUtf8(kAddRowLabel) +
                                   QStringLiteral("\"") + QStringLiteral(" চাপুন।"),
                               QStringLiteral("ana-dist-notice"));

    guide_ = new AnaSymbolGuide(legendOpen_, [this] { toggleLegend(); });

    QWidget* cardsHost = nullptr;
    // Slot 0 belongs to the distribution and slot 1 to the check. cards_, cardHosts_ and
    // cardsDirty_ are all indexed this way.
    cardHosts_[0] = emptyColumn(cardsHost, QStringLiteral("ana-dist-cards"));
    auto* add = new ToolSecondaryButton(QString::fromUtf8(kAddRowLabel),
                                        namedFontIcon("person_add", Qt::black, 24),
                                        [this] { addRow(distribution); });
    add->setObjectName(QStringLiteral("ana-dist-add"));

    QWidget* gridHost = nullptr;
    distributionGridHost_ = emptyColumn(gridHost, QStringLiteral("ana-dist-totals"));

    auto* steps = new ExplanationCard(
        QStringLiteral("হিসাব কীভাবে হলো"),
        {QStringLiteral("পুরো জমি = ১৬ আনা = ৭৬,৮০০ তিল ধরা হয়।"),
         QStringLiteral("প্রত্যেকের আনা-গণ্ডা-কড়া-ক্রান্তি-তিল যোগ করে তিলে আনা হয়।"),
         QStringLiteral("তার তিল ÷ ৭৬,৮০০ = তার অংশ।"),
         QStringLiteral("সেই অংশ × মোট জমি = তিনি যত জমি পাবেন।")});
    steps->setObjectName(QStringLiteral("ana-dist-steps"));

    auto* list = new ToolPageList(
        {totalCard, notice, guide_, new FieldLabelRow(QStringLiteral("শরিকদের অংশ")), cardsHost,
         add, new FieldLabelRow(QStringLiteral("মোট")), gridHost, steps},
        false);
    list->setObjectName(QStringLiteral("ana-mode-0"));
    return list;
}

// Builds the check page with empty labels and hosts; refreshCheck supplies the notice, the sums,
// the steps and the visibility of the survey fields.
QWidget* AnaGandaConverterPageState::buildCheck() {
    QWidget* noticeHost = nullptr;
    checkNoticeHost_ = emptyColumn(noticeHost, QStringLiteral("ana-check-notice"), 0);

    // The survey information card: its header opens and closes the fields that go only into
    // the khatian check report.
    auto* headerContent = new QWidget();
    auto* headerRow = new QHBoxLayout(headerContent);
    headerRow->setContentsMargins(14, 12, 14, 12);
    // The stretch of 1 gives the title all the spare width and so keeps the chevron at the right
    // edge.
    headerRow->addWidget(
        styledText(QStringLiteral("রিপোর্টের জরিপ ও খতিয়ানের তথ্য"),
                   QStringLiteral("ana-survey-title"), 14, kitweight::semibold, kitcolor::ink),
        1);
    auto* chevron = new QLabel(headerContent);
    chevron->setFixedSize(22, 22);
    // Lets mouse events pass through the label, so a tap on the chevron reaches the header's tap
    // area like a tap on the title.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    surveyChevron_ = chevron;
    headerRow->addWidget(chevron);
    auto* header = new TapArea(headerContent, [this] { toggleSurveyInfo(); });
    header->setObjectName(QStringLiteral("ana-survey-header"));

    surveyChoice_ = new QComboBox();
    surveyChoice_->setObjectName(QStringLiteral("ana-survey"));
    // The first item carries an empty string as its data, so choosing it resets the survey kind to
    // none. The visible prompt never becomes a survey name.
    surveyChoice_->addItem(QStringLiteral("নির্বাচন করুন"), QString());
    for (const QString& kind : surveyKinds()) surveyChoice_->addItem(kind, kind);
    surveyChoice_->setMinimumHeight(44);
    // `activated` fires only when the user picks an item, not on setCurrentIndex. refreshCheck can
    // therefore set the selection without calling back into setSurveyKind.
    QObject::connect(surveyChoice_, &QComboBox::activated, surveyChoice_, [this](int index) {
        setSurveyKind(surveyChoice_->itemData(index).toString());
    });
    auto* surveyBlock =
        column({styledText(QStringLiteral("জরিপের ধরন"), QStringLiteral("ana-survey-label"), 12,
                           kitweight::semibold, kitcolor::slate),
                surveyChoice_},
               6);
    // Kept as a member because this block is shown only for the "other" kind, separately from the
    // opening and closing of the whole card.
    customSurveyBlock_ = labelledField(QStringLiteral("অন্যান্য জরিপের নাম"), &customSurvey_,
                                       QStringLiteral("ana-custom-survey"));
    surveyBody_ = column(
        {surveyBlock, customSurveyBlock_,
         labelledField(QStringLiteral("খতিয়ান নং / নাম"), &khatian_, QStringLiteral("ana-khatian")),
         labelledField(QStringLiteral("মৌজার নাম (ঐচ্ছিক)"), &mouza_, QStringLiteral("ana-mouza"))},
        12);
    surveyBody_->setObjectName(QStringLiteral("ana-survey-body"));
    // The top margin is 0 because the header above already brings its own bottom margin of 12.
    surveyBody_->layout()->setContentsMargins(14, 0, 14, 14);
    auto* surveyCard = new ToolCard(column({header, surveyBody_}));
    surveyCard->setObjectName(QStringLiteral("ana-survey-card"));

    QWidget* cardsHost = nullptr;
    cardHosts_[1] = emptyColumn(cardsHost, QStringLiteral("ana-check-cards"));
    auto* add = new ToolSecondaryButton(QString::fromUtf8(kAddRowLabel),
                                        namedFontIcon("person_add", Qt::black, 24),
                                        [this] { addRow(check); });
    add->setObjectName(QStringLiteral("ana-check-add"));

    sumFull_ = styledText(QString(), QStringLiteral("ana-check-sum-full"), 17, kitweight::bold,
                          kitcolor::ink);
    sumSymbol_ = styledText(QString(), QStringLiteral("ana-check-sum-symbol"), 14,
                            kitweight::semibold, kitcolor::slate);
    sumFraction_ = styledText(QString(), QStringLiteral("ana-check-sum-fraction"), 14,
                              kitweight::semibold, kitcolor::slate);
    auto* sumCard =
        new ToolCard(column({sumFull_, sumSymbol_, sumFraction_}, 6), QMargins(16, 14, 16, 14));
    sumCard->setObjectName(QStringLiteral("ana-check-sum"));

    // Starts with one empty step as a placeholder; refreshCheck replaces the steps with texts that
    // contain the current sum.
    checkSteps_ = new ExplanationCard(QStringLiteral("হিসাব কীভাবে হলো"), {QString()});
    checkSteps_->setObjectName(QStringLiteral("ana-check-steps"));

    auto* list = new ToolPageList(
        {noticeHost, surveyCard, new FieldLabelRow(QStringLiteral("শরিকদের অংশ")), cardsHost, add,
         new FieldLabelRow(QStringLiteral("সবার অংশ যোগ করলে")), sumCard, checkSteps_},
        false);
    list->setObjectName(QStringLiteral("ana-mode-1"));
    return list;
}

// Builds the decimal page. Its results depend on a single field, so it has no cards, only two
// labels, a totals host and the steps that refreshDecimal rewrites.
QWidget* AnaGandaConverterPageState::buildDecimal() {
    BadgedInputRow::Options options;
    options.badge = QStringLiteral("০.");
    options.title = QStringLiteral("দশমিক অংশ");
    options.description = QStringLiteral("খতিয়ানে লেখা অংশ — যেমন ০.৫ মানে অর্ধেক");
    options.suffix = QStringLiteral("অংশ");
    options.onChange = [this](const QString&) { markNeedsRebuild(); };
    options.isLast = true;
    options.digitsAsShown = true;
    auto* decimalRow = new BadgedInputRow(&decimal_, options);
    decimalRow->setObjectName(QStringLiteral("ana-decimal"));
    auto* inputCard = new ToolCard(decimalRow, QMargins(14, 8, 14, 8));

    auto* notice =
        amberNotice(QStringLiteral("পুরো জমি হলে ১ লিখুন, অর্ধেক হলে ০.৫, এক-চতুর্থাংশ হলে ০.২৫।"),
                    QStringLiteral("ana-decimal-notice"));

    decimalFull_ = styledText(QString(), QStringLiteral("ana-decimal-full"), 22, kitweight::bold,
                              kitcolor::ink);
    decimalSymbol_ = styledText(QString(), QStringLiteral("ana-decimal-symbol"), 17,
                                kitweight::bold, kitcolor::accent);
    auto* symbolBox = new ToolCard(decimalSymbol_, QMargins(12, 8, 12, 8),
                                   withOpacity(kitColor(kitcolor::accent), 0.08));
    auto* symbolRow = new QWidget();
    auto* symbolLayout = new QHBoxLayout(symbolRow);
    symbolLayout->setContentsMargins(0, 0, 0, 0);
    // The caption takes its natural width and the box beside it gets the stretch, so a long row of
    // symbols has the remaining space.
    symbolLayout->addWidget(styledText(QStringLiteral("সাঙ্কেতিক রূপ"),
                                       QStringLiteral("ana-decimal-symbol-label"), 13,
                                       kitweight::semibold, kitcolor::slate));
    symbolLayout->addWidget(symbolBox, 1);
    auto* resultCard =
        new ToolCard(column({decimalFull_, symbolRow}, 12), QMargins(16, 16, 16, 16));
    resultCard->setObjectName(QStringLiteral("ana-decimal-result"));

    QWidget* gridHost = nullptr;
    decimalGridHost_ = emptyColumn(gridHost, QStringLiteral("ana-decimal-totals"));

    auto* copy =
        new ToolSecondaryButton(QStringLiteral("লেখাটি কপি করুন"), glyphIcon(KitGlyph::copy),
                                [this] { copyDecimalResult(); });
    copy->setObjectName(QStringLiteral("ana-decimal-copy"));

    decimalSteps_ = new ExplanationCard(QStringLiteral("হিসাব কীভাবে হলো"), {QString()});
    decimalSteps_->setObjectName(QStringLiteral("ana-decimal-steps"));

    auto* list = new ToolPageList(
        {inputCard, notice, new FieldLabelRow(QStringLiteral("পুরোনো নিয়মে এটি হলো")), resultCard,
         gridHost, copy, decimalSteps_},
        false);
    list->setObjectName(QStringLiteral("ana-mode-2"));
    return list;
}

// ---------------------------------------------------------------------------------------------
// Rebuild

void AnaGandaConverterPageState::build() {
    // Nothing can be refreshed before initState has created the page or after dispose has deleted
    // it, and the pointers used below are set only in between.
    if (!page_) return;
    modeChoice_->setSelected(mode_);
    stack_->setCurrentIndex(mode_);
    // All three modes are refreshed, not just the visible one, so a page is already current when
    // it is switched to. It also lets retired_ be cleared below, because the dirty cards of both
    // lists have been replaced by then.
    refreshDistribution();
    refreshCheck();
    refreshDecimal();
    // Rows taken out are gone from every card now.
    retired_.clear();
    refreshLookTree(page_);
}

// Works in two ways. When the list has changed length, all cards of the slot are deleted and made
// again; otherwise the existing cards only receive new values, which keeps their widgets in place
// during editing.
void AnaGandaConverterPageState::refreshCards(int mode) {
    const int slot = mode == check ? 1 : 0;
    auto& list = rowsOf(mode);
    const double total = totalLandValue();
    // The check compares shares and knows no land area, so its cards get an empty unit and a land
    // value of 0.
    const QString unitText = mode == check ? QString() : unit();
    if (cardsDirty_[slot]) {
        // The widgets are deleted first and the raw pointers to them dropped right after, so
        // cards_ holds no pointer to a deleted card.
        deleteLayoutWidgets(cardHosts_[slot]);
        cards_[slot].clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int index = static_cast<int>(i);
            CoSharerCard::Inputs inputs;
            inputs.index = index;
            // The card receives a plain pointer to a row the list owns. That is why a removed row
            // has to outlive its card and passes through retired_.
            inputs.row = list[i].get();
            inputs.distribution = mode != check;
            inputs.unit = unitText;
            inputs.land = mode == check ? 0.0 : shareLand(list[i]->share, total);
            // The index is captured by value and fits only the present order of the list. After a
            // removal, the old callbacks would address the wrong row, so the cards must be rebuilt
            // and not merely updated.
            inputs.onShareChange = [this, mode, index](const AnaGandaShare& share) {
                setShare(mode, index, share);
            };
            // With a single row no remove callback is set, matching removeRow, which refuses to
            // empty the list. Going from one row to two needs a rebuild for this reason too, since
            // the first card then gains the callback.
            if (list.size() >= 2) inputs.onRemove = [this, mode, index] { removeRow(mode, index); };
            auto* card = new CoSharerCard(std::move(inputs));
            cardHosts_[slot]->addWidget(card);
            cards_[slot].push_back(card);
        }
        cardsDirty_[slot] = false;
        return;
    }
    // Checks both lengths, so the loop stays within the shorter one if rows and cards should
    // differ in number.
    for (std::size_t i = 0; i < list.size() && i < cards_[slot].size(); ++i) {
        const double land = mode == check ? 0.0 : shareLand(list[i]->share, total);
        cards_[slot][i]->update(list[i]->share, land, unitText);
    }
}

// Brings the distribution page up to date: first the inputs, then the cards, then the totals.
// Everything is derived from the state on each call, so no calculated figure is stored between
// refreshes.
void AnaGandaConverterPageState::refreshDistribution() {
    totalRow_->setActive(false);
    totalRow_->input()->setMuted(sampleArmed());
    // The row received its unit text when it was built, so after a change of unit the suffix label
    // is looked up by its key and rewritten. If no such label is found, the step is skipped.
    if (auto* suffix = framework::findByKey<QLabel>(totalRow_, "number-suffix"))
        suffix->setText(unit());
    unitChips_->setSelected(unitIndex_);
    guide_->setExpanded(legendOpen_);
    refreshCards(distribution);

    const double total = totalLandValue();
    const std::int64_t sumTil = distributionSumTil();
    // The til are added up first and divided once. The opening shares give 60000 / 76800 =
    // 0.78125, so a total of 100 shows 78.125 as distributed.
    const double share = static_cast<double>(sumTil) / static_cast<double>(kWholeTil);
    // The grid is replaced as a whole on each refresh; without this step the new one would be
    // added below the old.
    deleteLayoutWidgets(distributionGridHost_);
    auto* grid = new TwoColumnGrid(
        {{QStringLiteral("মোট বণ্টিত জমি"), grouped(3, total * share) + QLatin1Char(' ') + unit()},
         {QStringLiteral("মোট অংশ (হিস্যা)"), grouped(3, share) + QStringLiteral(" অংশ")}});
    grid->setObjectName(QStringLiteral("ana-dist-grid"));
    distributionGridHost_->addWidget(grid);
}

// Computes the sum once and uses it for the notice, the three sum lines and the steps, so every
// statement on the page rests on the same til count.
void AnaGandaConverterPageState::refreshCheck() {
    const std::int64_t sum = checkSumTil();
    deleteLayoutWidgets(checkNoticeHost_);
    checkNoticeHost_->addWidget(makeSixteenAnaNotice(sum));

    surveyBody_->setVisible(surveyInfoOpen_);
    {
        // The pixmap is made in device pixels and tagged with the ratio, which keeps the glyph
        // sharp on scaled displays while the painting below uses logical units. At a ratio of 1.5
        // it has 33 × 33 pixels for a 22 × 22 area.
        const qreal ratio = surveyChevron_->devicePixelRatioF();
        QPixmap pixmap(static_cast<int>(22 * ratio), static_cast<int>(22 * ratio));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        if (surveyInfoOpen_) {
            // Turns the glyph by 180 degrees about its centre at (11, 11), so the arrow points the
            // other way while the card is open. Without the two shifts the rotation would carry it
            // outside the pixmap.
            painter.translate(11, 11);
            painter.rotate(180);
            painter.translate(-11, -11);
        }
        paintGlyph(painter, KitGlyph::expandMore, QRectF(0, 0, 22, 22), kitColor(kitcolor::slate));
        // Painting has to end before the pixmap is handed to the label, since the painter is still
        // active on it until then.
        painter.end();
        static_cast<QLabel*>(surveyChevron_)->setPixmap(pixmap);
    }
    // findData returns -1 when no item carries the stored kind; the selection then falls back to
    // the prompt at index 0.
    const int kindIndex = surveyChoice_->findData(surveyKind_);
    surveyChoice_->setCurrentIndex(kindIndex < 0 ? 0 : kindIndex);
    customSurveyBlock_->setVisible(surveyKind_ == QStringLiteral("অন্যান্য"));

    refreshCards(check);

    // The sum is broken down into ana and the smaller units again, so 60000 til is shown as 12 ana
    // 10 ganda.
    const AnaGandaShare sumShare = AnaGandaShare::fromTil(sum);
    sumFull_->setText(sumShare.fullText());
    sumSymbol_->setText(QStringLiteral("সাঙ্কেতিক রূপ — ") + sumShare.symbolText());
    sumFraction_->setText(QStringLiteral("অংশ ") + shareFractionText(sum));

    QString verdict;
    // The difference is given here in plain til, in keeping with the step above it: a sum of 60000
    // is reported as 16800 til too few.
    switch (sixteenAnaBalance(sum)) {
        case SixteenAnaBalance::complete:
            verdict = QStringLiteral("ঠিক ৭৬,৮০০ তিল হয়েছে, অর্থাৎ খতিয়ান মিলেছে।");
            break;
        case SixteenAnaBalance::short_:
            verdict = QStringLiteral("৭৬,৮০০ তিলের চেয়ে ") + digits(sixteenAnaDifference(sum)) +
                      QStringLiteral(" তিল কম হয়েছে — কারও অংশ বাদ পড়েছে।");
            break;
        case SixteenAnaBalance::over:
            verdict = QStringLiteral("৭৬,৮০০ তিলের চেয়ে ") + digits(sixteenAnaDifference(sum)) +
                      QStringLiteral(" তিল বেশি হয়েছে — কারও অংশ বেশি লেখা আছে।");
            break;
    }
    checkSteps_->setSteps({QStringLiteral("পুরো খতিয়ান = ১৬ আনা = ৭৬,৮০০ তিল।"),
                           QStringLiteral("সবার অংশ তিলে এনে যোগ করা হয়েছে — মোট ") + digits(sum) +
                               QStringLiteral(" তিল।"),
                           verdict});
}

void AnaGandaConverterPageState::refreshDecimal() {
    const double value = decimalShareValue(decimal_.value());
    const std::int64_t til = decimalShareTil(decimal_.value());
    const AnaGandaShare share = AnaGandaShare::fromTil(til);
    decimalFull_->setText(share.fullText());
    decimalSymbol_->setText(share.symbolText());

    deleteLayoutWidgets(decimalGridHost_);
    auto* grid = new TwoColumnGrid({{QStringLiteral("মোট তিল"), digits(til)},
                                    {QStringLiteral("আধুনিক একক (১০০০ অংশে)"),
                                     grouped(3, value * 1000) + QStringLiteral(" অংশ")}});
    grid->setObjectName(QStringLiteral("ana-decimal-grid"));
    decimalGridHost_->addWidget(grid);

    decimalSteps_->setSteps(
        {QStringLiteral("পুরো জমি = ১৬ আনা = ৭৬,৮০০ তিল ধরা হয়।"),
         QStringLiteral("আপনার অংশ ") +
             QString::fromStdString(formatBengaliDigits(trimNumberText(value, 6))) +
             QStringLiteral(" × ৭৬,৮০০ = ") + digits(til) + QStringLiteral(" তিল।"),
         QStringLiteral("সেই তিলকে আগে আনা, তারপর গণ্ডা, কড়া, ক্রান্তি ও শেষে তিলে ভাগ করা হয়।")});
}

void AnaGandaConverterPageState::dispose() {
    // The widgets go first: they listen to the name and number controllers that this state
    // releases with itself.
    delete page_;
    page_ = nullptr;
    // The cards were deleted together with the page, so these are only leftover pointers to drop.
    // The retired rows can go now as well, as no card shows them any more.
    cards_[0].clear();
    cards_[1].clear();
    retired_.clear();
}

// The screen takes ownership of the state through the unique_ptr, so the state's controllers and
// rows live as long as the screen keeps it.
AnaGandaConverterPage::AnaGandaConverterPage(QWidget* parent)
    : framework::Screen(std::make_unique<AnaGandaConverterPageState>(), parent) {
    setObjectName(QStringLiteral("ana-ganda-screen"));
}

}  // namespace quillmark::calc
