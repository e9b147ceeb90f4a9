/*
 * Runs the screen where land amounts are typed and the owners' shares are shown. The state holds
 * one controller pair per owner in owners_ and the matching card at the same index in cards_, so
 * both vectors have to change together. The fixed widgets are created once, and build() fills them
 * from a result computed afresh from the controllers. Typing, adding, removing and switching the
 * base all go through setState(). dispose() deletes the widgets before the controllers they listen
 * to.
 */
#include "calculators/hissa/tofsil_division_screen.h"

#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calculators/common/scroll_motion.h"
#include "calculators/hissa/amount_rows.h"
#include "calculators/hissa/calc_glyphs.h"
#include "calculators/hissa/tofsil_report.h"
#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "export/report/calculator_report_pdf.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

namespace {

KitText* screenText(const QString& value, double size, int weight, QRgb colour, QWidget* parent) {
    auto* label = new KitText(value, parent);
    label->setTextFont(kitFont(parent, size, weight));
    label->setColour(kitColor(colour));
    return label;
}

}  // namespace

TofsilDivisionState::TofsilDivisionState() {
    for (int i = 0; i < 3; ++i) owners_.push_back(std::make_unique<TofsilOwnerFields>());
}

TofsilDivisionState::~TofsilDivisionState() = default;

std::vector<TofsilOwnerInput> TofsilDivisionState::ownerInputs() const {
    std::vector<TofsilOwnerInput> inputs;
    for (const auto& owner : owners_)
        inputs.push_back({owner->name->value(), owner->amount->value()});
    return inputs;
}

// Not cached: build() and exportReport() each read the controllers as they stand at that moment.
// Lines come out in owners_ order, which is what lets build() match them to cards by index.
TofsilResult TofsilDivisionState::result() const {
    return computeTofsil(ownerInputs(), base1000_);
}

void TofsilDivisionState::initState() {
    createWidgets();
}

void TofsilDivisionState::createWidgets() {
    QWidget* root = screen();
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);

    // How the shares are written.
    auto* formContent = new QWidget();
    auto* form = new QVBoxLayout(formContent);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    form->addWidget(screenText(QStringLiteral("ফল কীভাবে দেখাবে?"), 15, kitweight::semibold,
                               kitcolor::ink, formContent));
    // Index 0 stands for base 1000 and index 1 for base 1; build() maps base1000_ back the same
    // way, so reordering these labels means changing both places.
    choice_ = new SegmentedChoice(
        {QStringLiteral("পূর্ণসংখ্যা (৩৩৩)"), QStringLiteral("দশমিক (০.৩৩৩)")}, 0,
        [this](int index) { setBase1000(index == 0); }, false, kitColor(kitcolor::accent),
        formContent);
    framework::setKey(choice_, QStringLiteral("tofsil-form-choice"));
    form->addWidget(choice_);
    auto* noteLine = new QHBoxLayout();
    noteLine->setSpacing(10);
    formNote_ = screenText(QString(), 12.5, kitweight::regular, kitcolor::slate, formContent);
    framework::setKey(formNote_, QStringLiteral("tofsil-form-note"));
    formNote_->setLineHeight(1.45);
    noteLine->addWidget(formNote_, 1);
    auto* baseContent = new QWidget();
    auto* baseColumn = new QVBoxLayout(baseContent);
    baseColumn->setContentsMargins(0, 0, 0, 0);
    baseColumn->setSpacing(0);
    KitText* baseCaption = screenText(QStringLiteral("মোট অংশ"), 10.5, kitweight::semibold,
                                      kitcolor::grey, baseContent);
    baseCaption->setTextAlignment(Qt::AlignCenter);
    baseColumn->addWidget(baseCaption);
    baseValue_ = screenText(QString(), 16, kitweight::bold, kitcolor::accent, baseContent);
    framework::setKey(baseValue_, QStringLiteral("tofsil-base-value"));
    baseValue_->setTextAlignment(Qt::AlignCenter);
    baseColumn->addWidget(baseValue_);
    auto* baseBox = new ToolCard(baseContent, QMargins(12, 6, 12, 6), QColor(0xEE, 0xF0, 0xFF));
    baseBox->setFixedWidth(88);
    noteLine->addWidget(baseBox, 0, Qt::AlignVCenter);
    form->addLayout(noteLine);
    auto* formCard = new ToolCard(formContent, QMargins(14, 14, 14, 14));

    totalLabel_ = screenText(QString(), 12, kitweight::bold, kitcolor::slate, nullptr);
    framework::setKey(totalLabel_, QStringLiteral("tofsil-total-label"));
    auto* amountsLabel = new FieldLabelRow(QStringLiteral("জমির পরিমাণ ইনপুট দিন"), totalLabel_);

    auto* ownersHolder = new QWidget();
    ownersLayout_ = new QVBoxLayout(ownersHolder);
    ownersLayout_->setContentsMargins(0, 0, 0, 0);
    ownersLayout_->setSpacing(10);

    auto* add =
        new ToolSecondaryButton(QStringLiteral("মালিক যুক্ত করুন"),
                                calcGlyphIcon(CalcGlyph::personAdd), [this] { addOwner(); });
    framework::setKey(add, QStringLiteral("tofsil-add-owner"));

    auto* tiles = new ActionTileRow({{calcGlyphIcon(CalcGlyph::pdf), QStringLiteral("PDF সেভ"),
                                      [this] { exportReport(false); }},
                                     {calcGlyphIcon(CalcGlyph::share), QStringLiteral("শেয়ার"),
                                      [this] { exportReport(true); }}});
    framework::setKey(tiles, QStringLiteral("tofsil-print-tiles"));

    steps_ = new calc::ExplanationCard(QStringLiteral("হিসাব কীভাবে হলো"),
                                       tofsilExplanationSteps(result()));
    framework::setKey(steps_, QStringLiteral("tofsil-steps"));

    list_ = new ToolPageList({formCard, amountsLabel, ownersHolder, add,
                              new FieldLabelRow(QStringLiteral("প্রিন্ট রিপোর্ট")), tiles, steps_},
                             true);
    framework::setKey(list_, QStringLiteral("tofsil-list"));

    summary_ = new SummaryTile(QStringLiteral("সকলের মোট জমি"), 0, QString(), 0, false,
                               QStringLiteral("মালিকদের জমির পরিমাণ লিখুন"));
    framework::setKey(summary_, QStringLiteral("tofsil-summary"));

    calc::CalculatorPageConfig config;
    config.title = QStringLiteral("তফসিল বন্টন");
    config.subtitle = QStringLiteral("খতিয়ানের অংশের মাঝে জমির সঠিক বন্টন");
    config.body = list_;
    config.bottomBar = summary_;
    config.onHelp = [this] { showHelp(); };
    page_ = new calc::CalculatorPage(std::move(config), root);
    framework::setKey(page_, QStringLiteral("tofsil-page"));
    column->addWidget(page_);

    // The owners of the starting state get their cards.
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        TofsilOwnerFields* owner = owners_[i].get();
        // The remove callback identifies its row by the address of the amount controller rather
        // than by index, because indexes shift when an earlier row is removed.
        TextController* amount = owner->amount.get();
        auto* card = new TofsilOwnerCard(
            owner->name.get(), amount, [this] { setState(); },
            [this, amount] { removeOwner(amount); });
        ownersLayout_->addWidget(card);
        cards_.push_back(card);
    }
}

// Copies the state into the existing widgets and creates none. One result feeds the total, the
// shares, the summary and the steps, so they agree with each other.
void TofsilDivisionState::build() {
    if (!page_) return;
    const TofsilResult r = result();
    choice_->setSelected(base1000_ ? 0 : 1);
    formNote_->setText(
        base1000_ ? QStringLiteral(
                        "নামজারির আবেদনে যেভাবে বসে — মোট অংশ ১০০০ ধরা হয়, ফল পূর্ণসংখ্যায় রাউন্ড হয়।")
                  : QStringLiteral("খতিয়ানে যেভাবে লেখা থাকে — মোট অংশ ১ ধরা হয়, ফল ৩ দশমিকে।"));
    baseValue_->setText(tofsilBaseText(base1000_));
    totalLabel_->setText(r.total > 0 ? QStringLiteral("মোট ") +
                                           formatBengaliDigits(tofsilTotalText(r.total))
                                     : QStringLiteral("মোট ০"));
    // Positions and keys are renumbered on each pass: after the middle of three rows is removed,
    // the card that was at 2 becomes position 1 with the key tofsil-owner-1.
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        TofsilOwnerCard* card = cards_[i];
        card->setPosition(static_cast<int>(i));
        card->setShareText(i < r.lines.size() ? r.lines[i].shareText : QStringLiteral("0"));
        framework::setKey(card, QStringLiteral("tofsil-owner-") + QString::number(i));
    }
    // A total of 50 gets no decimals and 12.5 gets three, matching tofsilTotalText(). The decimals
    // are set before the value, so the new number arrives with its own format.
    summary_->numberLine()->setDecimals(r.total == std::trunc(r.total) ? 0 : 3);
    summary_->setValue(r.total, r.total > 0);
    const QStringList steps = tofsilExplanationSteps(r);
    // Typing in a name leaves the steps unchanged, and the card is then not touched.
    if (steps != steps_->steps()) steps_->setSteps(steps);
}

void TofsilDivisionState::dispose() {
    // The cards go first: their fields listen to the controllers released below.
    delete page_;
    // With page_ null a later build() returns at once; cards_ is cleared because its pointers now
    // refer to deleted widgets.
    page_ = nullptr;
    cards_.clear();
    // Rows taken out by releaseOwner() are no longer in owners_; their controllers are disposed by
    // their own card's destroyed handler, so none is disposed twice.
    for (auto& owner : owners_) {
        owner->name->dispose();
        owner->amount->dispose();
    }
    owners_.clear();
}

void TofsilDivisionState::setBase1000(bool base1000) {
    setState([this, base1000] { base1000_ = base1000; });
}

// Adds the row to both vectors and the layout but leaves setState() to the caller. The fields sit
// behind unique_ptr, so the controller addresses held by the cards and callbacks stay valid when
// owners_ grows and moves its elements.
void TofsilDivisionState::appendOwner() {
    owners_.push_back(std::make_unique<TofsilOwnerFields>());
    TofsilOwnerFields* owner = owners_.back().get();
    TextController* amount = owner->amount.get();
    auto* card = new TofsilOwnerCard(
        owner->name.get(), amount, [this] { setState(); }, [this, amount] { removeOwner(amount); });
    ownersLayout_->addWidget(card);
    cards_.push_back(card);
}

// Takes the row out of the state at once and lets its widgets and controllers follow later. The
// index must be valid in both vectors; refusing to remove the last row is left to removeOwner().
void TofsilDivisionState::releaseOwner(std::size_t index) {
    TofsilOwnerCard* card = cards_[index];
    // A unique_ptr cannot be copied into the handler below, so ownership moves to a shared_ptr
    // that keeps the controllers alive until the card is gone. The null slot left in owners_ is
    // erased next.
    std::shared_ptr<TofsilOwnerFields> owner(owners_[index].release());
    owners_.erase(owners_.begin() + static_cast<std::ptrdiff_t>(index));
    cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(index));
    ownersLayout_->removeWidget(card);
    card->hide();
    // The card may hold the button whose tap asked for this: it goes once that tap is over, and
    // the row's controllers after it.
    QObject::connect(card, &QObject::destroyed, [owner] {
        owner->name->dispose();
        owner->amount->dispose();
    });
    card->deleteLater();
}

void TofsilDivisionState::addOwner() {
    appendOwner();
    setState();
    // The new card needs its place in the list before the end can be known, so the scroll is put
    // off until after this frame.
    afterThisFrame([this] { scrollToEnd(); });
}

void TofsilDivisionState::removeOwner(TextController* amount) {
    const auto found = std::find_if(owners_.begin(), owners_.end(), [amount](const auto& owner) {
        return owner->amount.get() == amount;
    });
    if (found == owners_.end()) return;
    if (owners_.size() <= 1) {
        framework::showToast(screen(), QStringLiteral("কমপক্ষে একজন মালিক থাকতেই হবে।"), true);
        return;
    }
    releaseOwner(static_cast<std::size_t>(found - owners_.begin()));
    setState();
}

// Both tiles end here, with share telling them apart. The future is already complete with false
// when there is nothing to report.
framework::Future<bool> TofsilDivisionState::exportReport(bool share) {
    const TofsilResult r = result();
    // Written as a negation so that a NaN total is refused as well as zero and negative ones.
    if (!(r.total > 0)) {
        framework::showToast(screen(), QStringLiteral("আগে মালিকদের জমির পরিমাণ লিখুন"), true);
        return framework::readyFuture(false);
    }
    const TofsilReportLinks links = tofsilReportLinks();
    // The builder holds copies of the result and links, so typing while the report is being made
    // does not change it.
    return shareOrSaveReportPdf(
        screen(), tofsilReportFileName(QDate::currentDate()).toStdString(),
        [r, links] { return buildTofsilReport(r, links); }, share);
}

void TofsilDivisionState::scrollToEnd() {
    if (!list_) return;
    // The new row's height reaches the scroll range through a chain of pending layout requests;
    // run them now so that the end is known before the scroll starts.
    for (int i = 0; i < 6; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The maximum is read after the layout rounds above; read earlier it could still be the end of
    // the list without the new row.
    glideScrollTo(list_, list_->verticalScrollBar()->maximum());
}

void TofsilDivisionState::showHelp() {
    // Several steps state rules that live in code: whole-number rounding, and the totals 1000 and
    // 1.000. They have to follow any change to computeTofsil() or tofsilBaseText().
    showHowToSheet(
        screen(),
        {QStringLiteral("প্রতিটি মালিকের নাম ও তার জমির পরিমাণ এক এক করে লিখুন।"),
         QStringLiteral("সব জমি যোগ হয়ে মোট হবে, আর প্রত্যেকের অংশ নিজে নিজেই বের হবে।"),
         QStringLiteral(
             "উপরের সুইচ দিয়ে পূর্ণসংখ্যা (333) অথবা দশমিক (0.333) বেছে নিন। পূর্ণসংখ্যার ফল রাউন্ড হবে।"),
         QStringLiteral(
             "নামজারির আবেদনে পূর্ণসংখ্যা (মোট ১০০০) আর খতিয়ানে দশমিক (মোট ১.০০০) লেখা হয়।"),
         QStringLiteral(
             "অংশের ঘরে চাপ দিলে সংখ্যাটি ইংরেজি সংখ্যায় কপি হবে, সরাসরি ফরমে বসাতে পারবেন।"),
         QStringLiteral("প্রিন্ট রিপোর্ট বাটনে A4 PDF তৈরি হয় — সেভ বা শেয়ার করা যায়।")},
        QStringLiteral("তফসিল বন্টন কীভাবে করবেন"));
}

// The behaviour lives in the state object handed to the base class; the key is the same slug that
// installHissa() registers.
TofsilDivisionScreen::TofsilDivisionScreen(QWidget* parent)
    : framework::Screen(std::make_unique<TofsilDivisionState>(), parent) {
    framework::setKey(this, QString::fromLatin1(kTofsilDivisionSlug));
}

}  // namespace quillmark
