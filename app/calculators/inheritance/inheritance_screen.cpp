/*
 * Lets the user pick heirs, enter an estate and read each heir's share, under Muslim or Hindu law,
 * in three steps kept on one page. Changes go into shared state (the input, the text controllers,
 * the last computation) and then call setState(), after which build() shows the widgets of the
 * current step and refreshes them from that state. Opening the result step copies the typed
 * amounts into the input, computes the estate and hands a successful result to the later-phases
 * model. Copying and reporting work from that stored computation and do nothing until one without
 * an error exists. Reports are drawn from copies taken beforehand, and teardown must remove the
 * widgets before the controllers they listen to.
 */
#include "calculators/inheritance/inheritance_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "calculators/common/fade_in.h"
#include "calculators/inheritance/estate_assets.h"
#include "calculators/inheritance/inheritance_widgets.h"
#include "calculators/inheritance/report_options_sheet.h"
#include "calculators/inheritance/result_texts.h"
#include "calculators/inheritance/rules_page.h"
#include "calculators/inheritance/share_fractions.h"
#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "export/report/calculator_report_pdf.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/share_bar.h"
#include "shell/panels/steppers.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

using namespace inheritance_ui;

// The last return is the fallback: "deadSister", and any key not tested above it, gets the heading
// for a dead sister. A new kind of dead heir needs its own line here.
QString deadHeading(const std::string& deadKey) {
    if (deadKey == "deadSon") return QStringLiteral("মৃত পুত্র");
    if (deadKey == "deadDaughter") return QStringLiteral("মৃত কন্যা");
    if (deadKey == "deadBrother") return QStringLiteral("মৃত ভাই");
    return QStringLiteral("মৃত বোন");
}

// Joins the parts with hyphens: "dead-switch", "deadSon" and 0 give "dead-switch-deadSon-0". The
// index counts from zero although the headings count from one. fillDetails() finds the previous
// widget again through this same text, so creation and lookup must both go through here.
QString detailKey(const char* what, const std::string& deadKey, std::size_t i) {
    return QString::fromLatin1(what) + QStringLiteral("-") + q(deadKey) + QStringLiteral("-") +
           QString::number(i);
}

}  // namespace

// The land field starts with a sample of 100 in Bengali digits; the other fields start empty.
// landSample_ takes the raw pointer of land_, and members are initialised in the order of their
// declaration in the class, so land_ has to be declared before it.
InheritanceScreenState::InheritanceScreenState(InheritanceLaw law, InheritanceScreenOptions options)
    : law_(law),
      options_(std::move(options)),
      input_(law),
      land_(std::make_unique<TextController>(QStringLiteral("১০০"))),
      gold_(std::make_unique<TextController>()),
      silver_(std::make_unique<TextController>()),
      money_(std::make_unique<TextController>()),
      name_(std::make_unique<TextController>()),
      schedule_(std::make_unique<TextController>()),
      landSample_({land_.get()}),
      phases_(law) {}

InheritanceScreenState::~InheritanceScreenState() = default;

// Creates the controller the first time a person is asked for and returns the same one afterwards,
// so a typed name outlives the widget that showed it. The map owns the controller; callers must
// not delete it.
TextController* InheritanceScreenState::personNameText(const std::string& personId) {
    auto& slot = personNames_[personId];
    if (!slot) slot = std::make_unique<TextController>();
    return slot.get();
}

// Names that are empty or only spaces are left out. An empty map therefore means that nobody has
// been named, which is how the report options decide whether a names column is wanted by default.
std::map<std::string, std::string> InheritanceScreenState::enteredPersonNames() const {
    std::map<std::string, std::string> names;
    for (const auto& [id, controller] : personNames_) {
        const QString text = controller->value().trimmed();
        if (!text.isEmpty()) names[id] = text.toStdString();
    }
    return names;
}

void InheritanceScreenState::initState() {
    createWidgets();
}

// Builds the widgets of all three steps at once; build() later switches between them by
// visibility. page_ is set near the end, and build() does nothing while it is null.
void InheritanceScreenState::createWidgets() {
    QWidget* root = screen();
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);

    // A tap goes through goToStep() instead of setting step_ directly, so choosing the result here
    // passes the same heir check and computation as the result button.
    stepChooser_ = new SegmentedChoice(
        {QStringLiteral("ওয়ারিশ"), QStringLiteral("সম্পত্তি"), QStringLiteral("ফলাফল")}, step_,
        [this](int index) { goToStep(index); });
    framework::setKey(stepChooser_, QStringLiteral("inheritance-steps"));
    QWidget* strip = column({stepChooser_}, 0, QMargins(14, 6, 14, 6));

    picker_ = createPicker();
    estate_ = createEstateInput();

    // The result has three stacked parts: a column above, the card with the calculation steps, and
    // a column below. The card is made once and keeps its place while the two columns around it
    // can be emptied and refilled.
    result_ = new QWidget();
    framework::setKey(result_, QStringLiteral("inheritance-result"));
    auto* resultColumn = new QVBoxLayout(result_);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(10);
    auto* top = new QWidget();
    resultTop_ = new QVBoxLayout(top);
    resultTop_->setContentsMargins(0, 0, 0, 0);
    resultTop_->setSpacing(10);
    steps_ = new calc::ExplanationCard(QStringLiteral("হিসাবের ধাপসমূহ"), {});
    framework::setKey(steps_, QStringLiteral("result-steps"));
    auto* bottom = new QWidget();
    resultBottom_ = new QVBoxLayout(bottom);
    resultBottom_->setContentsMargins(0, 0, 0, 0);
    resultBottom_->setSpacing(10);
    resultColumn->addWidget(top);
    resultColumn->addWidget(steps_);
    resultColumn->addWidget(bottom);

    // Created without an action: build() gives it one when at least one heir is selected and takes
    // it away again when the total falls back to zero.
    nextButton_ = markIcon(new ToolPrimaryButton(QStringLiteral("এরপর — সম্পত্তি লিখুন"),
                                                 inhIcon("arrow_forward", Qt::white), nullptr),
                           "arrow_forward");
    framework::setKey(nextButton_, QStringLiteral("inheritance-next"));
    resultButton_ =
        markIcon(new ToolPrimaryButton(QStringLiteral("ফলাফল দেখুন"),
                                       inhIcon("calculate", Qt::white), [this] { goToStep(2); }),
                 "calculate");
    framework::setKey(resultButton_, QStringLiteral("inheritance-show-result"));

    // All steps and both buttons sit in one list. Two entries at most are visible at a time: the
    // content of the current step and, on the first two steps, its button.
    list_ = new ToolPageList({picker_, estate_, result_, nextButton_, resultButton_}, false);
    framework::setKey(list_, QStringLiteral("inheritance-list"));

    calc::CalculatorPageConfig config;
    const bool hindu = law_ == InheritanceLaw::hindu;
    config.title =
        hindu ? QStringLiteral("উত্তরাধিকার (হিন্দু)") : QStringLiteral("উত্তরাধিকার (মুসলিম)");
    config.subtitle = hindu ? QStringLiteral("দায়ভাগ ও ১৯৩৭ সালের আইনে বণ্টন")
                            : QStringLiteral("ফারায়েজ — সুন্নি–হানাফি নিয়মে বণ্টন");
    config.body = list_;
    config.topStrip = strip;
    config.onHelp = [this] { showHelp(); };
    config.actions.push_back({inhIcon("menu_book", kitColor(kitcolor::ink)),
                              QStringLiteral("নিয়ম ও FAQ"), [this] { openRules(); },
                              QStringLiteral("inheritance-rules")});
    page_ = new calc::CalculatorPage(std::move(config), root);
    framework::setKey(page_, QStringLiteral("inheritance-page"));
    // The button for the rules action is made inside the page, so it can be looked up only after
    // the page exists, by the key passed with the action above. If no child has that name, the
    // icon is left unmarked.
    if (auto* rules = page_->findChild<QWidget*>(QStringLiteral("inheritance-rules"))) {
        markIcon(rules, "menu_book");
    }
    layout->addWidget(page_);
}

// ---- heirs step ----------------------------------------------------------------------------

QWidget* InheritanceScreenState::createPicker() {
    // Lays out one card per heir group of the current law and records the steppers in heirRows_
    // and the detail columns in detailHolders_. refreshPicker() works from these two maps alone,
    // so a row missing from them would never be updated.
    auto* holder = new QWidget();
    framework::setKey(holder, QStringLiteral("inheritance-picker"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    pickerHint_ = new NoticeBox(QStringLiteral("মৃত ব্যক্তির মৃত্যুর সময় যাঁরা জীবিত ছিলেন, তাঁদের সংখ্যা − "
                                               "ও + দিয়ে বাড়ান। নামে চাপ দিলেও ১ জন বসে।"),
                                inhIcon("lightbulb", kAmber), kAmber, kAmberBackground);
    framework::setKey(pickerHint_, QStringLiteral("picker-hint"));
    markIcon(pickerHint_, "lightbulb");
    // The text stays empty here because it contains the running total; refreshPicker() writes it.
    // This box and the hint above take turns: the hint shows at a total of zero, this one from one
    // person upwards.
    pickerTotal_ = markIcon(
        new NoticeBox(QString(), inhIcon("people", kBlue), kBlue, kBlueBackground), "people");
    framework::setKey(pickerTotal_, QStringLiteral("picker-total"));
    layout->addWidget(pickerHint_);
    layout->addWidget(pickerTotal_);

    for (const HeirGroup& group : heirGroupsOf(law_)) {
        layout->addWidget(new FieldLabelRow(q(group.heading)));
        auto* rows = new QWidget();
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        const std::vector<HeirDefinition> entries = heirDefinitionsOf(law_, group.key);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const HeirDefinition& entry = entries[i];
            // The callback below outlives the local list of entries, so it captures this copy of
            // the key and not a reference into the list.
            const std::string key = entry.key;
            auto* stepper = new StepperRow(
                q(entry.label), entry.hint ? q(*entry.hint) : QString(),
                static_cast<int>(input_.count(key)), static_cast<int>(entry.highestCount()),
                [this, key](int value) { setCount(key, value); }, i + 1 == entries.size());
            framework::setKey(stepper, QStringLiteral("heir-row-") + q(key));
            rowsLayout->addWidget(stepper);
            heirRows_[key] = stepper;
            // A dead heir needs more than a count. An empty column is placed under the row, and
            // fillDetails() puts one card into it for each person counted.
            if (entry.deadEntry) {
                auto* details = new QWidget();
                auto* detailsLayout = new QVBoxLayout(details);
                detailsLayout->setContentsMargins(0, 0, 0, 0);
                detailsLayout->setSpacing(8);
                rowsLayout->addWidget(details);
                detailHolders_[key] = detailsLayout;
            }
        }
        layout->addWidget(new ToolCard(rows, QMargins(14, 2, 10, 2)));
    }

    pickerReset_ = new ToolSecondaryButton(
        QStringLiteral("রিসেট — সব মুছে নতুন করে শুরু"), inhIcon("restart_alt", kRed),
        [this] { reset(); }, kRed);
    framework::setKey(pickerReset_, QStringLiteral("picker-reset"));
    markIcon(pickerReset_, "restart_alt");
    layout->addWidget(pickerReset_);
    return holder;
}

// Sets every stepper from the input, not just the one that was tapped, because one action can
// change several counts. The Muslim help text says that entering a husband sets the wives to zero
// and the other way round, and reset() changes all rows at once.
void InheritanceScreenState::refreshPicker() {
    const std::int64_t total = input_.selectedTotal();
    pickerHint_->setVisible(total == 0);
    pickerTotal_->setVisible(total > 0);
    pickerTotal_->setText(QStringLiteral("এখন পর্যন্ত ") + bn(total) +
                          QStringLiteral(" জন বাছাই করা হয়েছে। সবাই হয়ে গেলে নিচের বোতামে যান।"));
    pickerReset_->setVisible(total > 0);
    for (auto& [key, stepper] : heirRows_) stepper->setValue(static_cast<int>(input_.count(key)));
    for (auto& [key, holder] : detailHolders_) fillDetails(key, holder);
}

// Rebuilds the detail cards of one kind of dead heir from the input. Old cards are thrown away
// each time, so anything typed or chosen in them must already be in input_. The one thing carried
// over is a picture of the old content, used for the fade.
void InheritanceScreenState::fillDetails(const std::string& deadKey, QVBoxLayout* holder) {
    // The content of a person whose timing has just switched, as it was painted: it fades out
    // over the new content while that fades in.
    QPixmap leaving;
    // This has to run before emptyLayout() below, which clears the old widgets. With fadingDetail_
    // at "deadSon" and 1, the body keyed "dead-switch-deadSon-1" is looked up; if it is absent,
    // hidden or has no size, leaving stays a null pixmap.
    if (fadingDetail_ && fadingDetail_->first == deadKey && holder->parentWidget()) {
        const QString key = detailKey("dead-switch", deadKey, fadingDetail_->second);
        if (auto* old = framework::findByKey<QWidget>(holder->parentWidget(), key);
            old && old->isVisible() && !old->size().isEmpty()) {
            // Its own painting only, on nothing: the card's fill stays the card's.
            const qreal ratio = old->devicePixelRatioF();
            // The pixmap is sized in device pixels and then told its ratio, so painting still uses
            // logical coordinates. A body of 300 by 80 at ratio 2 gives 600 by 160 pixels; without
            // this the fading picture would look blurred on dense screens.
            leaving = QPixmap(old->size() * ratio);
            leaving.setDevicePixelRatio(ratio);
            // A new pixmap has undefined content, so it must be cleared first, or stray pixels
            // could show wherever the children paint nothing.
            leaving.fill(Qt::transparent);
            old->render(&leaving, QPoint(), QRegion(), QWidget::DrawChildren);
        }
    }
    emptyLayout(holder);
    const std::int64_t n = input_.count(deadKey);
    // person is the number shown to the user, i the index into the stored details. A count of 2
    // gives headings 1 and 2 but indexes and key endings 0 and 1.
    for (std::int64_t person = 1; person <= n; ++person) {
        const std::size_t i = static_cast<std::size_t>(person - 1);
        // This is a copy used for display only. The callbacks below look the detail up in input_
        // again, since a change made to this copy would be lost.
        const DeadHeirDetail detail = input_.detailAt(deadKey, i);
        std::vector<QWidget*> parts;
        QWidget* switchedBody = nullptr;
        parts.push_back(makeText(
            deadHeading(deadKey) + QStringLiteral(" ") + bn(person) + QStringLiteral(" এর ওয়ারিশ"),
            14, kitweight::bold, kitColor(kitcolor::ink), detailKey("dead-heading", deadKey, i)));
        // One helper serves sons, daughters and spouses: the member pointer says which field a tap
        // writes. The inner callback captures copies of the heir key and index, because it runs
        // long after this function has returned.
        auto counter = [this, deadKey, i](const QString& label, const QString& subtitle,
                                          std::int64_t value, int maximum, const char* key,
                                          std::int64_t DeadHeirDetail::*field) {
            auto* counterRow = new CounterRow(label, subtitle, static_cast<int>(value), maximum,
                                              [this, deadKey, i, field](int v) {
                                                  input_.detailAt(deadKey, i).*field = v;
                                                  setState();
                                              });
            framework::setKey(counterRow, detailKey(key, deadKey, i));
            return counterRow;
        };
        // Only Muslim law asks whether the person died before or after the main deceased. The
        // answer selects one of three bodies: a note about a later separate estate, a note that a
        // sibling's children do not represent, or a note with counters for the children.
        if (law_ == InheritanceLaw::muslim) {
            const bool pre = detail.timing == DeathTiming::pre;
            auto* timing = new SegmentedChoice(
                {QStringLiteral("আগে মৃত"), QStringLiteral("পরে মৃত")}, pre ? 0 : 1,
                [this, deadKey, i](int index) {
                    setTiming(deadKey, i, index == 0 ? DeathTiming::pre : DeathTiming::post);
                });
            framework::setKey(timing, detailKey("dead-timing", deadKey, i));
            parts.push_back(timing);
            // What follows the choice switches with it and fades in when it has just changed.
            std::vector<QWidget*> switched;
            QString note;
            QColor colour = kitColor(kitcolor::slate);
            if (!pre) {
                note = QStringLiteral(
                    "মূল ব্যক্তির পরে মারা গেছেন — তাঁর প্রাপ্য অংশ \"পৃথক ত্যক্ত সম্পত্তি\" হিসেবে ফলাফলে "
                    "দেখা যাবে। ফলাফলের নিচে \"পরবর্তী মৃত উত্তরাধিকারীর হিসাব\" অংশে তাঁর নিজের "
                    "ওয়ারিশদের মাঝে সেটি ভাগ করুন।");
                colour = kitColor(kitcolor::grey);
            } else if (deadKey == "deadBrother" || deadKey == "deadSister") {
                note = QStringLiteral(
                    "মূল ব্যক্তির আগে মারা যাওয়া ভাই/বোনের সন্তানরা ১৯৬১ সালের আইনের ধারা ৪-এ প্রতিনিধি "
                    "নয় — তাঁরা এই হিসাবে অংশ পাবেন না।");
                colour = kAmber;
            } else {
                note = QStringLiteral(
                    "মূল ব্যক্তির আগে মারা গেছেন — ১৯৬১ সালের আইনের ধারা ৪ অনুযায়ী তাঁর জীবিত সন্তানরা "
                    "তাঁর অংশ পাবে (পুত্র : কন্যা = ২ : ১)।");
            }
            switched.push_back(makeText(note, 12.5, kitweight::regular, colour,
                                        detailKey("dead-note", deadKey, i)));
            // Children are counted only for a son or daughter who died first, the one case where
            // the notes above let them take the parent's share. A later death is divided from the
            // result step, and a sibling's children get nothing here.
            if (pre && deadKey != "deadBrother" && deadKey != "deadSister") {
                switched.push_back(counter(QStringLiteral("পুত্র"), QString(), detail.sons, 99,
                                           "dead-sons", &DeadHeirDetail::sons));
                switched.push_back(counter(QStringLiteral("কন্যা"), QString(), detail.daughters, 99,
                                           "dead-daughters", &DeadHeirDetail::daughters));
            }
            QWidget* body = column(switched, 8);
            framework::setKey(body, detailKey("dead-switch", deadKey, i));
            parts.push_back(body);
            // The mark is used up by the first rebuild after the switch. If it stayed set, the
            // next rebuild, for example after a tap on a counter, would play the fade again.
            if (fadingDetail_ && fadingDetail_->first == deadKey && fadingDetail_->second == i) {
                fadingDetail_.reset();
                switchedBody = body;
            }
        } else {
            // Hindu law has no timing choice here: the entry stands for a son who died before his
            // father. His widow and sons share one unit equally, so the card asks for these two
            // counts and limits the widow to one.
            parts.push_back(
                makeText(QStringLiteral("বাবার আগে মারা যাওয়া পুত্রের বিধবা ও পুত্র(গণ) প্রতিনিধিত্ব "
                                        "নীতিতে তাঁর এক ইউনিট অংশ সমহারে পান।"),
                         12.5, kitweight::regular, kitColor(kitcolor::slate),
                         detailKey("dead-note", deadKey, i)));
            parts.push_back(counter(QStringLiteral("স্ত্রী (বিধবা)"),
                                    QStringLiteral("সর্বোচ্চ ১ ধরা হয়"), detail.spouses, 1,
                                    "dead-spouses", &DeadHeirDetail::spouses));
            parts.push_back(counter(QStringLiteral("পুত্র (পৌত্র)"), QString(), detail.sons, 99,
                                    "dead-sons", &DeadHeirDetail::sons));
        }
        auto* card =
            new ToolCard(column(parts, 8), QMargins(12, 10, 12, 10), QColor(0xF8, 0xFA, 0xFC));
        framework::setKey(card, detailKey("dead-detail", deadKey, i));
        holder->addWidget(card);
        // Only the person whose timing changed gets the fade. The picture passed along may be null
        // when the old body was not on screen.
        if (switchedBody) crossFadeInto(switchedBody, leaving, std::chrono::milliseconds(180));
    }
}

// ---- estate step ---------------------------------------------------------------------------

QWidget* InheritanceScreenState::createEstateInput() {
    // Builds the fields for land, gold, silver, cash and the deceased's name. The rows are bound
    // to controllers owned by this state, so typed text survives a change of step; the amounts
    // enter input_ only when the result is opened.
    auto* holder = new QWidget();
    framework::setKey(holder, QStringLiteral("inheritance-estate"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* estateNote =
        new NoticeBox(QStringLiteral("দাফন-কাফন/সৎকারের খরচ, দেনা ও বৈধ অসিয়ত বাদ দেওয়ার পর যা "
                                     "থাকে, সেটিই এখানে লিখুন। যেটি নেই, সেটি ফাঁকা রাখুন।"),
                      inhIcon("lightbulb", kAmber), kAmber, kAmberBackground);
    framework::setKey(estateNote, QStringLiteral("estate-note"));
    layout->addWidget(markIcon(estateNote, "lightbulb"));

    layout->addWidget(new FieldLabelRow(QStringLiteral("জমি")));
    auto* landBox = new QWidget();
    landHolder_ = new QVBoxLayout(landBox);
    landHolder_->setContentsMargins(0, 0, 0, 0);
    // The land row has a holder of its own so that it can be replaced without moving its
    // neighbours. landHolder_ must exist before this call, which adds the first row to it.
    rebuildLandRow();
    // Index 0 is decimal and 1 is acre. build() uses the same mapping to select the chip, so a
    // change of order has to be made in both places.
    unitChips_ = new ChoiceChipRow(
        {q(std::string(dataOf(LandUnit::decimal).label)),
         q(std::string(dataOf(LandUnit::acre).label))},
        0, [this](int index) { setLandUnit(index == 1 ? LandUnit::acre : LandUnit::decimal); });
    framework::setKey(unitChips_, QStringLiteral("estate-unit"));
    auto* unitLine =
        row({makeText(QStringLiteral("একক:"), 13, kitweight::semibold, kitColor(kitcolor::slate)),
             unitChips_});
    layout->addWidget(new ToolCard(column({landBox, unitLine}, 6), QMargins(14, 4, 14, 10)));

    layout->addWidget(new FieldLabelRow(QStringLiteral("অন্যান্য সম্পত্তি — থাকলে লিখুন")));
    auto amountRow = [this](TextController* controller, const QString& badge, const QString& title,
                            const QString& suffix, const QString& key, bool last) {
        BadgedInputRow::Options options;
        options.badge = badge;
        options.title = title;
        options.suffix = suffix;
        options.isLast = last;
        // The new text is ignored here because the controller already holds it; the callback only
        // asks for a rebuild.
        options.onChange = [this](const QString&) { setState(); };
        auto* inputRow = new BadgedInputRow(controller, std::move(options));
        framework::setKey(inputRow, key);
        return inputRow;
    };
    layout->addWidget(new ToolCard(
        column({amountRow(gold_.get(), QStringLiteral("স"), QStringLiteral("স্বর্ণ"),
                          QStringLiteral("ভরি"), QStringLiteral("estate-gold"), false),
                amountRow(silver_.get(), QStringLiteral("রৌ"), QStringLiteral("রৌপ্য"),
                          QStringLiteral("ভরি"), QStringLiteral("estate-silver"), false),
                amountRow(money_.get(), QStringLiteral("৳"), QStringLiteral("নগদ টাকা"),
                          QStringLiteral("টাকা"), QStringLiteral("estate-money"), true)},
               0),
        QMargins(14, 4, 14, 4)));

    layout->addWidget(new FieldLabelRow(QStringLiteral("মৃত ব্যক্তি বা মূলধনীর নাম (ঐচ্ছিক)")));
    auto* nameField =
        new TextAreaField(name_.get(), deceasedNameHint(), [this](const QString&) { setState(); });
    framework::setKey(nameField, QStringLiteral("estate-name"));
    layout->addWidget(nameField);
    return holder;
}

// The unit name is part of the options given to the row when it is made, so a change of unit
// replaces the whole row. The text lives in land_ and is carried over unconverted: 100 stays 100
// when decimal becomes acre.
void InheritanceScreenState::rebuildLandRow() {
    if (landRow_) {
        // The old row leaves the layout and the widget tree at once, so it is no longer found
        // beside the new row under the same key. Its deletion waits for the event loop, in case
        // one of its own events is still being handled.
        landHolder_->removeWidget(landRow_);
        landRow_->hide();
        landRow_->setParent(nullptr);
        landRow_->deleteLater();
    }
    BadgedInputRow::Options options;
    options.badge = QStringLiteral("জ");
    options.title = QStringLiteral("জমির পরিমাণ");
    options.description = QStringLiteral("ভাগ করতে হবে এমন মোট জমি");
    options.suffix = q(std::string(dataOf(input_.landUnit).label));
    options.isLast = true;
    options.onChange = [this](const QString&) { setState(); };
    // The sample amount goes at the first tap into the field, once.
    options.onFocus = [this] { landSample_.clearOnce(); };
    landRow_ = new BadgedInputRow(land_.get(), std::move(options));
    framework::setKey(landRow_, QStringLiteral("estate-land"));
    landHolder_->addWidget(landRow_);
}

void InheritanceScreenState::setLandUnit(LandUnit unit) {
    // Choosing the current unit again must not rebuild the row, since replacing the field would
    // drop its keyboard focus.
    if (input_.landUnit == unit) return;
    input_.landUnit = unit;
    rebuildLandRow();
    setState();
}

// ---- actions -------------------------------------------------------------------------------

void InheritanceScreenState::setCount(const std::string& key, std::int64_t n) {
    input_.setCount(key, n);
    setState();
}

void InheritanceScreenState::setTiming(const std::string& deadKey, std::size_t index,
                                       DeathTiming timing) {
    // The comparison has to come before the new timing is stored; afterwards both values would be
    // equal and no fade would start. Tapping the timing already chosen leaves the mark alone.
    if (input_.detailAt(deadKey, index).timing != timing) fadingDetail_ = {deadKey, index};
    input_.setTiming(deadKey, index, timing);
    setState();
}

// Steps 0 and 1 can be opened freely. Step 2 first needs an heir and then computes the estate
// afresh each time, so the stored computation matches the input at the moment the result was
// opened. Other numbers are ignored.
void InheritanceScreenState::goToStep(int step) {
    if (step == 0 || step == 1) {
        step_ = step;
        setState();
        return;
    }
    if (step != 2) return;
    // The step chooser can ask for the result at any time, so the check is needed here too and not
    // just on the buttons. With no heir selected the user is sent back to step 0, even from the
    // estate step.
    if (input_.selectedTotal() == 0) {
        framework::showToast(screen(), QStringLiteral("আগে অন্তত একজন ওয়ারিশ বাছাই করুন"), true);
        step_ = 0;
        setState();
        return;
    }
    // computeEstate() gets nothing but input_, so the typed amounts must be copied in before it
    // runs.
    copyAssetAmounts(input_, land_->value().toStdString(), gold_->value().toStdString(),
                     silver_->value().toStdString(), money_->value().toStdString());
    computation_ = computeEstate(input_);
    // Later phases may build only on a valid result. After an error the model is emptied so that
    // nothing from an earlier estate remains, and the result step still opens in both cases.
    if (computation_->hasError()) {
        phases_.clear();
    } else {
        phases_.takeCandidatesFrom(*computation_);
    }
    step_ = 2;
    setState();
}

// Goes back to the first step with no heirs, no result and no later phases. The land field becomes
// empty too; the sample of 100 does not return. With computation_ dropped, copying and reporting
// do nothing until a result is computed again. The report mode, warning and decimal choices are
// kept.
void InheritanceScreenState::reset() {
    input_.reset();
    phases_.clear();
    computation_.reset();
    for (TextController* field :
         {land_.get(), gold_.get(), silver_.get(), money_.get(), name_.get(), schedule_.get()}) {
        field->setValue(QString());
    }
    writeNames_ = false;
    step_ = 0;
    setState();
}

// This affects how land is written, not the shares, so the stored computation is kept and only the
// display is rebuilt.
void InheritanceScreenState::setShowSixLandDecimals(bool on) {
    sixDecimals_ = on;
    setState();
}

void InheritanceScreenState::setWriteHeirNames(bool on) {
    writeNames_ = on;
    setState();
}

void InheritanceScreenState::toggleExplanation(const std::string& personId) {
    // erase() returns the number of ids removed: 1 means the explanation was open and is now
    // closed, 0 means it was closed and is opened by the insert. The id is remembered in either
    // case.
    if (!expanded_.erase(personId)) expanded_.insert(personId);
    justToggled_ = personId;
    setState();
}

void InheritanceScreenState::copyResultText() {
    // There is nothing to copy before the first computation, after a reset or when the computation
    // ended in an error.
    if (!computation_ || computation_->hasError()) return;
    const std::string text =
        resultCopyText(*computation_, input_, name_->value().toStdString(), sixDecimals_);
    QGuiApplication::clipboard()->setText(q(text));
    framework::showToast(screen(), QStringLiteral("ফলাফল কপি হয়েছে"));
}

QString InheritanceScreenState::deceasedNameHint() const {
    return law_ == InheritanceLaw::hindu ? QStringLiteral("উদাহরণ: স্বর্গীয় হরিপদ দাস")
                                         : QStringLiteral("উদাহরণ: মরহুম আব্দুল করিম");
}

InheritanceReportOptions InheritanceScreenState::buildInheritanceReportOptions(
    std::optional<bool> namesColumn) const {
    InheritanceReportOptions options;
    options.deceasedName = name_->value().toStdString();
    options.schedule = schedule_->value().toStdString();
    options.stepMode = stepMode_;
    options.keepWarning = keepWarning_;
    options.personNames = enteredPersonNames();
    // A choice passed by the caller wins. Without one the column appears if the switch is on or
    // any name was typed: one name with the switch off gives true, while an explicit false stays
    // false.
    options.namesColumn = namesColumn.value_or(writeNames_ || !options.personNames.empty());
    options.sixLandDecimals = sixDecimals_;
    return options;
}

// A handler given in the screen options replaces the normal share or save step completely. The
// pages are passed on as a function, so no drawing takes place here.
framework::Future<bool> InheritanceScreenState::outputReport(
    const std::string& fileName, std::function<std::vector<DrawingRecording>()> pages, bool share) {
    if (options_.reportOutput)
        return options_.reportOutput(screen(), fileName, std::move(pages), share);
    return shareOrSaveReportPdf(screen(), fileName, std::move(pages), share);
}

// Asks for the report options in a bottom sheet and produces the report only after confirmation.
// Computation and input are copied before the sheet opens, and the copies are held by shared
// pointers so that they live as long as the page function needs them.
void InheritanceScreenState::runReportAction(bool share) {
    if (!computation_ || computation_->hasError()) return;
    // The report prints what was current when the action started.
    auto computation = std::make_shared<const EstateComputation>(*computation_);
    auto input = std::make_shared<const EstateInput>(input_);
    // The sheet and the continuation below share this object. It starts from the remembered
    // choices, which are updated only after confirmation, so closing the sheet leaves them as they
    // were.
    auto values = std::make_shared<ReportSheetValues>();
    values->stepMode = stepMode_;
    values->keepWarning = keepWarning_;
    const auto names = enteredPersonNames();
    values->namesColumn = writeNames_ || !names.empty();

    ReportOptionsSheet::Setup setup;
    setup.share = share;
    // The sheet receives the screen's own controllers, not copies. Edits to the name and schedule
    // therefore stay on the screen, and dispose() has to close the sheet before it releases them.
    setup.deceasedName = name_.get();
    setup.deceasedNameHint = deceasedNameHint();
    setup.schedule = schedule_.get();
    setup.namesEntered = static_cast<int>(names.size());
    setup.values = values;
    framework::BottomSheetOptions sheet;
    sheet.fullHeight = true;
    sheet.background = QColor(Qt::transparent);
    sheet.key = QStringLiteral("inheritance-report-route");
    framework::showAppBottomSheet(
        screen(),
        [this, setup](QWidget* parent) -> QWidget* {
            auto* built = new ReportOptionsSheet(setup, parent);
            // Remembered so that dispose() can close a sheet that is still open.
            reportSheet_ = built;
            return built;
        },
        sheet)
        .then(guarded([this, share, values, computation, input](const std::any& answer) {
            // The pointer form of any_cast gives null instead of throwing when the answer is empty
            // or not a bool, so a sheet closed without an answer counts as a refusal. The screen
            // may also have gone in the meantime, hence the mounted() check.
            const bool* confirmed = std::any_cast<bool>(&answer);
            if (!confirmed || !*confirmed || !mounted()) return;
            stepMode_ = values->stepMode;
            keepWarning_ = values->keepWarning;
            // Read only now because the name and schedule can be edited in the sheet. The names
            // column chosen there applies to this report alone; it is not written back to
            // writeNames_.
            const InheritanceReportOptions options =
                buildInheritanceReportOptions(values->namesColumn);
            std::shared_ptr<const LaterPhasesModel> phases;
            // The pointer stays null when no later phase has been started, and the builder
            // receives that null.
            if (!phases_.nodes.empty()) phases = std::make_shared<const LaterPhasesModel>(phases_);
            const std::string fileName = inheritanceReportFileName(law_, options.deceasedName);
            outputReport(
                fileName,
                [phases, input, options, computation] {
                    return buildInheritanceReport(phases.get(), *input, options, *computation);
                },
                share);
        }));
}

// Reports a single node of the later phases, and only once it has been computed. It opens no
// options sheet: the remembered choices and the default rule for the names column apply. The node
// is copied, so later changes to it do not reach the report.
void InheritanceScreenState::saveRoundReport(const std::shared_ptr<EstateNode>& node, bool share) {
    if (!node || !node->computed) return;
    const InheritanceReportOptions options = buildInheritanceReportOptions();
    const InheritanceLaw law = law_;
    auto snapshot = std::make_shared<const EstateNode>(*node);
    outputReport(
        nodeReportFileName(law_, *node, QDate::currentDate()),
        [law, options, snapshot] { return buildInheritanceReport(law, options, *snapshot); },
        share);
}

void InheritanceScreenState::copyAmount(const QString& amount, const QString& unit) {
    // The clipboard gets the number alone, in ASCII digits, so that it can be pasted where Bengali
    // digits are not understood. The message shows the same amount in Bengali digits together with
    // its unit.
    QGuiApplication::clipboard()->setText(bengaliToAsciiDigits(amount));
    framework::showToast(screen(), QStringLiteral("কপি হয়েছে — ") + formatBengaliDigits(amount) +
                                       QStringLiteral(" ") + unit);
}

void InheritanceScreenState::openLink(const std::string& url) {
    // An empty address means there is nothing to open; openCertificate() relies on this when it
    // has neither a configured address nor a host name. A handler from the options takes
    // precedence over the launcher.
    if (url.empty()) return;
    if (options_.openLink) {
        options_.openLink(url);
        return;
    }
    // Nothing is shown when the link cannot be opened.
    launchLink(url);
}

void InheritanceScreenState::openCertificate() {
    if (law_ == InheritanceLaw::hindu) {
        framework::showToast(screen(), QStringLiteral("সনদ তৈরি ফিচারটি আপাতত বন্ধ আছে।"));
        return;
    }
    std::string address = options_.certificateAddress;
    // A configured address is used as it is; otherwise one is formed from the service host.
    if (address.empty()) {
        const std::string host = serviceWebHostName();
        if (!host.empty()) address = "https://" + host + "/inheritance-certificate";
    }
    openLink(address);
}

void InheritanceScreenState::openRules() {
    framework::Navigator* navigator = framework::Navigator::maybeOf(screen());
    if (!navigator) return;
    // Copied so that the page builder does not capture this state and can run without it.
    const InheritanceLaw law = law_;
    navigator->push(std::make_shared<framework::PageRoute>(
        [law](QWidget* parent) -> QWidget* { return new RulesPage(law, parent); }));
}

// The laws have separate texts because their screens differ: only the Muslim one offers the choice
// of an earlier or later death that its second point explains.
void InheritanceScreenState::showHelp() {
    QStringList lines;
    if (law_ == InheritanceLaw::hindu) {
        lines = {
            QStringLiteral(
                "প্রথমে মৃত ব্যক্তির মৃত্যুর সময় যাঁরা জীবিত ছিলেন, তাঁদের সংখ্যা − ও + দিয়ে বসান।"),
            QStringLiteral("দায়ভাগ নিয়মে আগে পুত্র-শ্রেণী (পুত্র, আগে-মৃত পুত্রের শাখা) ও বিধবা স্ত্রী পান; "
                           "তাঁরা না থাকলে পরের শ্রেণী পায়।"),
            QStringLiteral("কন্যার ক্ষেত্রে অবিবাহিতা কন্যা আগে, তারপর পুত্রবতী কন্যা, তারপর অন্য কন্যা।"),
            QStringLiteral("এটি হিন্দু পুরুষের সম্পত্তির হিসাব — নারীর স্ত্রীধন আলাদা বিষয়।"),
            QStringLiteral(
                "তারপর জমি, স্বর্ণ, রৌপ্য ও টাকা লিখুন; ফলাফলে প্রত্যেকের অংশ ও PDF রিপোর্ট পাওয়া যাবে।")};
    } else {
        lines = {
            QStringLiteral("প্রথমে মৃত ব্যক্তির মৃত্যুর সময় যাঁরা জীবিত ছিলেন, তাঁদের সংখ্যা − ও + দিয়ে "
                           "বসান। যিনি নেই, তাঁর ঘর শূন্যই থাকবে।"),
            QStringLiteral("কোনো ছেলে/মেয়ে/ভাই/বোন মারা গেলে \"মৃত পুত্র\" ইত্যাদিতে সংখ্যা দিন, তারপর "
                           "বলুন তিনি মূল ব্যক্তির আগে না পরে মারা গেছেন।"),
            QStringLiteral("স্বামী ও স্ত্রী একসাথে হয় না — একজন বসালে অন্যজন নিজে থেকেই শূন্য হবে।"),
            QStringLiteral(
                "তারপর জমি (শতাংশ বা একর), স্বর্ণ, রৌপ্য ও টাকা লিখুন — যেটি নেই সেটি ফাঁকা রাখুন।"),
            QStringLiteral("ফলাফলে প্রত্যেকের অংশ ভগ্নাংশ, শতাংশ ও জমিতে দেখা যাবে; \"কেন এই অংশ\" "
                           "খুললে নিয়মটি পড়া যাবে।"),
            QStringLiteral("PDF রিপোর্টে নাম, তফসিল ও হিসাবের ধাপ যোগ করে সেভ বা শেয়ার করা যায়।")};
    }
    showHowToSheet(screen(), lines, QStringLiteral("কীভাবে ব্যবহার করবেন"));
}

void InheritanceScreenState::startLaterPhase() {
    startNextPhase(phases_);
    setState();
}

// The result is written into the node itself, which the phases model shares, so a rebuild is
// enough to show it. saveRoundReport() accepts the node only after it has been computed.
void InheritanceScreenState::computeLaterPhase(const std::shared_ptr<EstateNode>& node) {
    if (!node) return;
    computeEstateNode(law_, *node);
    setState();
}

// ---- build ---------------------------------------------------------------------------------

void InheritanceScreenState::build() {
    // page_ is null before the widgets are created and again after dispose(). The other widget
    // pointers are not checked, so this one test stands for all of them.
    if (!page_) return;
    // The chooser may already show the segment that was tapped. When goToStep() refuses the result
    // and stays at step 0, this line moves the selection back.
    stepChooser_->setSelected(step_);
    picker_->setVisible(step_ == 0);
    estate_->setVisible(step_ == 1);
    result_->setVisible(step_ == 2);
    nextButton_->setVisible(step_ == 0);
    resultButton_->setVisible(step_ == 1);
    nextButton_->setAction(input_.selectedTotal() > 0
                               ? ToolPrimaryButton::Callback([this] { goToStep(1); })
                               : ToolPrimaryButton::Callback());
    unitChips_->setSelected(input_.landUnit == LandUnit::acre ? 1 : 0);
    // Only the visible step is refreshed. Hidden ones may be out of date, which does no harm
    // because each change of step ends in setState() and so comes through here again.
    if (step_ == 0) refreshPicker();
    if (step_ == 2) rebuildResult();
}

void InheritanceScreenState::dispose() {
    // The open report sheet edits fields released below.
    if (reportSheet_) framework::closeModal(reportSheet_);
    // The widgets go first: their fields listen to the controllers released below.
    delete page_;
    // A build() that arrives after this point must return at once, since the widgets under the
    // page have been deleted with it.
    page_ = nullptr;
    for (TextController* field :
         {land_.get(), gold_.get(), silver_.get(), money_.get(), name_.get(), schedule_.get()}) {
        field->dispose();
    }
    for (auto& [id, controller] : personNames_) controller->dispose();
    for (auto& [id, controller] : nodeNames_) controller->dispose();
}

// The law is fixed for the life of the screen: it goes into the state and also selects the key, so
// the Muslim and Hindu screens can be told apart by their slugs.
InheritanceScreen::InheritanceScreen(InheritanceLaw law, QWidget* parent,
                                     InheritanceScreenOptions options)
    : framework::Screen(std::make_unique<InheritanceScreenState>(law, std::move(options)), parent) {
    framework::setKey(this,
                      QString::fromLatin1(law == InheritanceLaw::hindu ? kInheritanceHinduSlug
                                                                       : kInheritanceMuslimSlug));
}

}  // namespace quillmark
