/*
 * Builds the memo editing page and keeps it in step with a MemoEditorForm, which holds the data,
 * the row controllers and the draft autosave. The page's fixed widgets are created once and bound
 * to the form's controllers; handlers then change the form, the form calls onRebuild, and build
 * gathers the memo again and refreshes what depends on it. Cards for items and instalments are
 * made later, in build, whenever the form's row controllers differ from the ones last shown.
 * Widgets point at controllers that the form owns, so cards must be deleted before their rows are
 * released and the page before the form. MemoEditorPage chooses the memo to open and has the draft
 * written on back navigation.
 */
#include "memo/memo_editor_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "memo/memo_editor_widgets.h"
#include "memo/memo_qt_text.h"
#include "memo/memo_terms_editor.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

using namespace memoui;

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    return line;
}

// The labels keep the order of kWorkStatuses, so a chip's index is also the index of its status.
// setWorkStatus and build both rely on that; sorting or filtering here would select the wrong
// status.
QStringList workStatusLabels() {
    QStringList labels;
    for (WorkStatus status : kWorkStatuses) labels << q(workStatusLabel(status));
    return labels;
}

// Same rule as for the statuses: chip i stands for memoPaymentMethods()[i], which is how the two
// method handlers turn an index back into a text.
QStringList paymentMethodLabels() {
    QStringList labels;
    for (const std::string& method : memoPaymentMethods()) labels << q(method);
    return labels;
}

// Maps a stored method text back to its chip. The match is exact, and a text that is not in the
// list, including an empty one, gives -1 rather than passing for the first method.
int methodIndex(const std::string& method) {
    const auto& methods = memoPaymentMethods();
    const auto it = std::find(methods.begin(), methods.end(), method);
    return it == methods.end() ? -1 : static_cast<int>(it - methods.begin());
}

// A 1-line or 2-line labelled text field bound to a controller.
QWidget* textField(const QString& label, MemoTextController& controller, const QString& hint,
                   const QString& key, std::function<void()> onChange, int lines = 1,
                   bool optional = false) {
    // Leaves out the keyboard argument. Fields that need a special keyboard, such as phone and
    // email, call memoTextField directly instead.
    return memoTextField(label, controller, hint, key, std::move(onChange), lines, optional);
}

}  // namespace

// The list is built on the first call and then lives as long as the program, so callers may keep
// the reference. A new entry must be a text that parseMemoAccent accepts, because its result is
// dereferenced directly. build and initState both pass this same list, so the row and its
// selection agree on the order.
const std::vector<MemoColour>& memoAccentSwatches() {
    static const std::vector<MemoColour> swatches = [] {
        std::vector<MemoColour> out;
        for (const char* text : {"#0F766E", "#059669", "#1D4ED8", "#9F1239", "#334155", "#7C3AED",
                                 "#C2410C", "#B45309", "#0369A1", "#166534", "#9D174D", "#111827"})
            out.push_back(*parseMemoAccent(text));
        return out;
    }();
    return swatches;
}

// The widgets the rebuilds refresh.
struct MemoEditorState::Parts {
    QLabel* badge = nullptr;
    QLabel* badgeIcon = nullptr;
    QWidget* statusChips = nullptr;
    MemoDateButton* memoDate = nullptr;
    MemoDateButton* scheduledDate = nullptr;
    MemoDateButton* followUp = nullptr;
    QVBoxLayout* itemsBox = nullptr;
    // itemCards and lineTotals run in parallel with the form's item rows: entry i of each belongs
    // to row i. They are filled and cleared together.
    std::vector<QWidget*> itemCards;
    std::vector<QLabel*> lineTotals;
    // The name controllers that the present cards were built for, kept only so that build can
    // compare addresses and tell whether the rows have changed.
    std::vector<MemoTextController*> shownItemRows;
    // Two widgets share one place in the layout; build shows one of them and hides the other.
    QWidget* paidEditable = nullptr;
    QWidget* paidSum = nullptr;
    QWidget* methodChips = nullptr;
    KitText* totalTile = nullptr;
    KitText* paidTile = nullptr;
    KitText* dueTile = nullptr;
    QVBoxLayout* paymentsBox = nullptr;
    std::vector<QWidget*> paymentCards;
    // paymentChips and paymentDates point at parts of the cards in paymentCards, by the same
    // index. They must be cleared whenever those cards are deleted.
    std::vector<QWidget*> paymentChips;
    std::vector<MemoDateButton*> paymentDates;
    std::vector<MemoTextController*> shownPaymentRows;
    KitSwitch* scheduleSwitch = nullptr;
    QWidget* scheduleFields = nullptr;
    KitText* profileName = nullptr;
    KitText* profileSummary = nullptr;
    QWidget* designChips = nullptr;
    QWidget* accentSwatches = nullptr;
    // The notes document the terms editor was last given. It is compared with notes_ to find out
    // whether another memo has been loaded.
    RichDocument* shownNotes = nullptr;
};

MemoEditorState::MemoEditorState(SurveyorMemo memo, MemoEditorParams params,
                                 MemoEditorEnvironment environment)
    : env_(std::move(environment)), parts_(std::make_unique<Parts>()) {
    // A null store in the environment means the shared one. The form is given a reference to
    // whichever is chosen, so that store has to outlive this state.
    store_ = env_.store ? env_.store : &memoStore();
    MemoEditorForm::Options options;
    options.memo = std::move(memo);
    options.isNew = params.isNew;
    options.statusText = std::move(params.statusText);
    options.startDirty = params.startDirty;
    options.timers = env_.timers;
    form_ = std::make_unique<MemoEditorForm>(*store_, std::move(options));
    // The state keeps its own copy of the notes for the terms editor to work on. notesChanged
    // copies it back into the form, so an edit that skips that step would not reach the memo.
    notes_ = std::make_unique<RichDocument>(form_->notes());
    // The callback holds a plain pointer to this state, which is why dispose clears it. The
    // mounted check drops requests that arrive while there is no live screen to rebuild.
    form_->onRebuild = [this] {
        if (mounted()) markNeedsRebuild();
    };
}

// Defined here, not in the header, because Parts is a complete type only in this file and the
// unique_ptr needs that to delete it.
MemoEditorState::~MemoEditorState() = default;

// Answers a copy, and an empty profile when the memo has none, so callers can read the texts
// without testing for a missing profile.
SurveyorProfile MemoEditorState::memoProfile() const {
    return form_->memo().profile.value_or(SurveyorProfile());
}

// Reads the number from the memo, not from its text field. A number being typed therefore shows in
// the title only after memoFromForm has gathered the fields, which build does before it asks for
// the title.
QString MemoEditorState::titleText() const {
    if (form_->isNew()) return QStringLiteral("নতুন মেমো");
    return QStringLiteral("মেমো #") + q(formatBengaliDigits(form_->memo().memoNo));
}

// Picks the first of three texts: a status text that is not empty, the customer name as it stands
// in the field, then a prompt. With no status text, a name of two spaces gives the prompt, while a
// name with one letter typed is shown at once.
QString MemoEditorState::subtitleText() {
    // An empty status text counts as none, so the subtitle never goes blank.
    if (form_->statusText() && !form_->statusText()->empty()) return q(*form_->statusText());
    // The name stands as it is being typed; only a name of spaces alone counts as none.
    const QString name = form_->fieldText("name");
    if (!isBlankText(name.toStdString())) return name;
    return QStringLiteral("মেমোর তথ্য দিন");
}

// Without a screen the message is dropped silently, so nothing may depend on the user having seen
// it.
void MemoEditorState::toast(const std::string& text, bool error) {
    if (screen()) framework::showToast(screen(), q(text), error);
}

void MemoEditorState::afterLoad() {
    // Another memo was spread into the form: the notes editor gets a fresh document.
    notes_ = std::make_unique<RichDocument>(form_->notes());
    markNeedsRebuild();
}

// ---- the page ----

void MemoEditorState::initState() {
    // The widgets are created once here and mostly left without values: the tiles, the profile
    // texts and the dates start empty and are filled by build. A new widget that depends on the
    // memo needs a pointer in Parts and a refresh in build, or it will go on showing its first
    // state.
    Parts& p = *parts_;
    auto changedField = [this] { fieldEdited(); };
    auto* saveButton = new ToolIconButton(
        namedFontIcon("save", QColor(0x4F46E5), 24), [this] { saveMemo(); },
        QStringLiteral("সেভ মেমো"));
    framework::setKey(saveButton, QStringLiteral("memo-editor-save"));
    auto* previewButton = new ToolPrimaryButton(QStringLiteral("মেমো প্রিভিউ করুন"),
                                                namedFontIcon("visibility", Qt::white, 24),
                                                [this] { previewMemo(); });
    framework::setKey(previewButton, QStringLiteral("memo-editor-preview"));

    // The order in which blocks are pushed here is the order in which they are handed to the page
    // list.
    std::vector<QWidget*> children;

    // Header area: sample fill, reset and the save badge.
    {
        auto* area = new QWidget();
        auto* column = new QVBoxLayout(area);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        auto* sample = new ToolSecondaryButton(QStringLiteral("নমুনা পূরণ"),
                                               namedFontIcon("auto_fix_high", QColor(0x4F46E5), 24),
                                               [this] { fillMemoSample(); });
        framework::setKey(sample, QStringLiteral("memo-editor-sample"));
        auto* reset = new ToolSecondaryButton(
            QStringLiteral("রিসেট"), namedFontIcon("restart_alt", QColor(0xDC2626), 24),
            [this] { resetMemoForm(); }, QColor(0xDC2626));
        framework::setKey(reset, QStringLiteral("memo-editor-reset"));
        // The two share the row's width equally.
        for (QWidget* button : {static_cast<QWidget*>(sample), static_cast<QWidget*>(reset)}) {
            // An Ignored width makes the layout disregard the length of the button's label, so
            // equal stretch gives equal widths. In a row 368 pixels wide with a spacing of 8, each
            // button gets 180.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            row->addWidget(button, 1);
        }
        column->addLayout(row);
        auto* badgeRow = new QHBoxLayout();
        badgeRow->setSpacing(4);
        // The leading stretch takes up the spare width and pushes the icon and the badge to the
        // far end of the row.
        badgeRow->addStretch(1);
        p.badgeIcon = new QLabel(area);
        framework::setKey(p.badgeIcon, QStringLiteral("memo-editor-badge-icon"));
        badgeRow->addWidget(p.badgeIcon, 0, Qt::AlignVCenter);
        p.badge = new QLabel(area);
        framework::setKey(p.badge, QStringLiteral("memo-editor-badge"));
        badgeRow->addWidget(p.badge, 0, Qt::AlignVCenter);
        column->addLayout(badgeRow);
        children.push_back(area);
    }

    // Section 1: memo and customer.
    {
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(memoSectionHeader(QStringLiteral("১"),
                                            QStringLiteral("মেমো ও গ্রাহকের তথ্য"),
                                            QStringLiteral("প্রাথমিক পরিচিতি এবং যোগাযোগের তথ্য")));
        p.memoDate =
            new MemoDateButton(QStringLiteral("তারিখ"), false, QStringLiteral("memo-editor-date"),
                               [this](std::optional<QDate> d) {
                                   // An empty date is dropped, so the memo keeps the date it had.
                                   // The scheduled and follow-up dates below pass the empty value
                                   // on, because those two may be cleared.
                                   if (d) setMemoDate(*d);
                               });
        column->addWidget(
            new MemoFieldPair(textField(QStringLiteral("মেমো নং"), form_->field("memoNo"),
                                        QStringLiteral("যেমন: ২০২৬-০০১"),
                                        QStringLiteral("memo-field-memoNo"), changedField),
                              p.memoDate));
        column->addWidget(textField(QStringLiteral("গ্রাহকের নাম"), form_->field("name"),
                                    QStringLiteral("নাম লিখুন"), QStringLiteral("memo-field-name"),
                                    changedField));
        column->addWidget(memoTextField(
            QStringLiteral("মোবাইল নম্বর"), form_->field("phone"), QStringLiteral("01XXXXXXXXX"),
            QStringLiteral("memo-field-phone"), changedField, 1, false, MemoKeyboard::phone));
        auto* statusBox = new QWidget();
        auto* statusColumn = new QVBoxLayout(statusBox);
        statusColumn->setContentsMargins(0, 0, 0, 0);
        statusColumn->setSpacing(6);
        statusColumn->addWidget(memoFieldLabel(QStringLiteral("কাজের অবস্থা"), false));
        p.statusChips = memoChoiceChips(workStatusLabels(), QStringLiteral("memo-status-chip"),
                                        [this](int i) { setWorkStatus(i); });
        statusColumn->addWidget(p.statusChips);
        column->addWidget(statusBox);
        p.scheduledDate = new MemoDateButton(
            QStringLiteral("কাজের নির্ধারিত তারিখ"), true, QStringLiteral("memo-editor-scheduled"),
            [this](std::optional<QDate> d) { setScheduledDate(d); });
        column->addWidget(new MemoFieldPair(
            p.scheduledDate,
            textField(QStringLiteral("রেফারেন্স/যোগাযোগের সূত্র"), form_->field("reference"),
                      QStringLiteral("যেমন: ফোন, অফিস বা পরিচিত ব্যক্তি"),
                      QStringLiteral("memo-field-reference"), changedField)));
        column->addWidget(memoTextField(QStringLiteral("গ্রাহকের ইমেইল"), form_->field("email"),
                                        QString(), QStringLiteral("memo-field-email"), changedField,
                                        1, true, MemoKeyboard::email));
        p.followUp = new MemoDateButton(QStringLiteral("পরবর্তী যোগাযোগ/Follow-up"), true,
                                        QStringLiteral("memo-editor-followup"),
                                        [this](std::optional<QDate> d) { setFollowUpDate(d); });
        column->addWidget(new MemoFieldPair(
            p.followUp, textField(QStringLiteral("Follow-up নোট"), form_->field("followUpNote"),
                                  QStringLiteral("যেমন: নথি/বকেয়া/সময় নিশ্চিত করুন"),
                                  QStringLiteral("memo-field-followUpNote"), changedField)));
        column->addWidget(textField(QStringLiteral("ঠিকানা"), form_->field("address"),
                                    QStringLiteral("গ্রাহকের ঠিকানা"),
                                    QStringLiteral("memo-field-address"), changedField, 2));
        children.push_back(memoSectionCard(body, QStringLiteral("memo-section-1")));
    }

    // Section 2: work items, fees and payments.
    {
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* tune = new ToolIconButton(
            namedFontIcon("tune", QColor(0x4F46E5), 24), [this] { editMemoPresets(); },
            QStringLiteral("Preset পরিচালনা"));
        framework::setKey(tune, QStringLiteral("memo-editor-presets"));
        column->addWidget(memoSectionHeader(
            QStringLiteral("২"), QStringLiteral("কাজ ও ফী-এর হিসাব"),
            QStringLiteral("Preset নিন অথবা নিজের প্রয়োজনমতো item যোগ করুন"), tune));
        auto* fromPreset = new ToolSecondaryButton(
            QStringLiteral("Preset থেকে কাজ যোগ করুন"),
            namedFontIcon("playlist_add", QColor(0x4F46E5), 24), [this] { addItemFromPreset(); });
        framework::setKey(fromPreset, QStringLiteral("memo-editor-add-preset"));
        column->addWidget(fromPreset);
        // Left empty here. shownItemRows is empty too, so the first build finds a difference and
        // creates the cards through the same path as later changes.
        p.itemsBox = new QVBoxLayout();
        p.itemsBox->setSpacing(8);
        column->addLayout(p.itemsBox);
        auto* addItem = new ToolSecondaryButton(QStringLiteral("নতুন আইটেম যোগ করুন"),
                                                namedFontIcon("add", QColor(0x4F46E5), 24),
                                                [this] { addEmptyItem(); });
        framework::setKey(addItem, QStringLiteral("memo-editor-add-item"));
        column->addWidget(addItem);
        column->addWidget(divider(body));
        auto* paidBox = new QWidget();
        auto* paidColumn = new QVBoxLayout(paidBox);
        paidColumn->setContentsMargins(0, 0, 0, 0);
        p.paidEditable = memoAmountField(QStringLiteral("পরিশোধ"), form_->field("paid"),
                                         QStringLiteral("memo-field-paid"), changedField, false);
        // The sum has a controller of its own, apart from the "paid" field, and gets an empty
        // callback, so a change of its text does not count as an edit by the user.
        p.paidSum = memoAmountField(QStringLiteral("পরিশোধ (কিস্তির যোগফল)"), form_->paidSum(),
                                    QStringLiteral("memo-field-paidSum"), {}, true);
        paidColumn->addWidget(p.paidEditable);
        paidColumn->addWidget(p.paidSum);
        column->addWidget(new MemoFieldPair(
            memoAmountField(QStringLiteral("ছাড়"), form_->field("discount"),
                            QStringLiteral("memo-field-discount"), changedField, false),
            paidBox));
        column->addWidget(memoFieldLabel(QStringLiteral("পেমেন্ট পদ্ধতি"), false));
        p.methodChips = memoChoiceChips(paymentMethodLabels(), QStringLiteral("memo-method-chip"),
                                        [this](int i) { setPaymentMethod(i); });
        column->addWidget(p.methodChips);
        column->addWidget(textField(QStringLiteral("লেনদেন/রসিদ রেফারেন্স"),
                                    form_->field("paymentReference"),
                                    QStringLiteral("TrxID/চেক/রসিদ নং"),
                                    QStringLiteral("memo-field-paymentReference"), changedField));
        auto* totals = new QHBoxLayout();
        totals->setSpacing(6);
        // Makes one amount tile, adds it to the totals row and answers its value text, so that
        // build can refresh the amount without looking up the widget.
        auto tile = [&](const QString& label, const QString& key, bool due) {
            auto* box = new QWidget();
            // The three share the row equally whatever their amounts.
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // Has the widget's background drawn from its style sheet.
            box->setAttribute(Qt::WA_StyledBackground, true);
            framework::setKey(box, key + QStringLiteral("-tile"));
            // The id selector matches one object name, so the background and the rounded corners
            // stay on the box and are not taken over by the labels inside it.
            box->setStyleSheet(
                QStringLiteral("#%1{background:%2;border-radius:12px;}")
                    .arg(key + QStringLiteral("-tile"),
                         due ? QStringLiteral("#FEF2F2") : QStringLiteral("#E9EBE8")));
            auto* v = new QVBoxLayout(box);
            v->setContentsMargins(10, 8, 10, 8);
            auto* caption = new QLabel(label, box);
            caption->setStyleSheet(due ? QStringLiteral("color:#DC2626;font-size:12px;")
                                       : QStringLiteral("color:#8B98AC;font-size:12px;"));
            // A large amount is drawn smaller rather than cut off at the tile's edge.
            auto* value = new KitText(QString(), box);
            framework::setKey(value, key);
            value->setTextFont(kitFont(box, 15, kitweight::bold));
            value->setColour(due ? QColor(0xDC2626) : QColor(0x0F1B2D));
            value->setShrinkToFit(true);
            v->addWidget(caption);
            v->addWidget(value);
            totals->addWidget(box, 1);
            return value;
        };
        p.totalTile = tile(QStringLiteral("সর্বমোট"), QStringLiteral("memo-total"), false);
        p.paidTile = tile(QStringLiteral("পরিশোধ"), QStringLiteral("memo-paid"), false);
        p.dueTile = tile(QStringLiteral("বাকি"), QStringLiteral("memo-due"), true);
        column->addLayout(totals);
        column->addWidget(divider(body));
        auto* historyRow = new QHBoxLayout();
        auto* texts = new QVBoxLayout();
        auto* title = new QLabel(QStringLiteral("কিস্তি/পেমেন্ট ইতিহাস"));
        title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#0F1B2D;"));
        auto* note = new QLabel(QStringLiteral("কিস্তি যোগ করলে মোট পরিশোধ স্বয়ংক্রিয়ভাবে হিসাব হবে"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color:#8B98AC;font-size:12px;"));
        texts->addWidget(title);
        texts->addWidget(note);
        historyRow->addLayout(texts, 1);
        auto* addPaymentButton = new ToolSecondaryButton(QStringLiteral("পেমেন্ট"),
                                                         namedFontIcon("add", QColor(0x4F46E5), 24),
                                                         [this] { addPayment(); });
        framework::setKey(addPaymentButton, QStringLiteral("memo-editor-add-payment"));
        historyRow->addWidget(addPaymentButton);
        column->addLayout(historyRow);
        p.paymentsBox = new QVBoxLayout();
        p.paymentsBox->setSpacing(8);
        column->addLayout(p.paymentsBox);
        children.push_back(memoSectionCard(body, QStringLiteral("memo-section-2")));
    }

    // Section 3: the land schedule.
    {
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        p.scheduleSwitch = new KitSwitch(form_->memo().scheduleEnabled,
                                         [this](bool on) { setScheduleEnabled(on); });
        framework::setKey(p.scheduleSwitch, QStringLiteral("memo-schedule-switch"));
        column->addWidget(memoSectionHeader(
            QStringLiteral("৩"), QStringLiteral("জমির তফসিল"),
            QStringLiteral("ঐচ্ছিক — তথ্য দিলে মেমোর বডিতে সুন্দরভাবে বসবে"), p.scheduleSwitch));
        // Switching the schedule off only hides this container. The fields and their controllers
        // remain, so the typed texts come back when it is switched on again.
        p.scheduleFields = new QWidget();
        framework::setKey(p.scheduleFields, QStringLiteral("memo-schedule-fields"));
        auto* fields = new QVBoxLayout(p.scheduleFields);
        fields->setContentsMargins(0, 0, 0, 0);
        fields->setSpacing(10);
        // One key serves both as the form's field name and as the end of the widget key: "dag"
        // binds field("dag") and names the widget memo-field-dag. By its declaration field()
        // creates a missing controller, so a misspelt key would bind to a new one instead of
        // failing.
        auto field = [&](const char* key, const QString& label, const QString& hint = QString()) {
            return textField(label, form_->field(key), hint,
                             QStringLiteral("memo-field-") + QString::fromLatin1(key),
                             changedField);
        };
        fields->addWidget(new MemoFieldPair(field("district", QStringLiteral("জেলা")),
                                            field("upazila", QStringLiteral("উপজেলা/থানা"))));
        fields->addWidget(new MemoFieldPair(field("mouza", QStringLiteral("মৌজা")),
                                            field("jl", QStringLiteral("জে.এল. নং"))));
        fields->addWidget(new MemoFieldPair(
            field("survey", QStringLiteral("জরিপ"), QStringLiteral("CS/SA/RS/BS")),
            field("khatian", QStringLiteral("খতিয়ান নং"))));
        fields->addWidget(new MemoFieldPair(
            field("dag", QStringLiteral("দাগ নং")),
            field("landAmount", QStringLiteral("জমির পরিমাণ"), QStringLiteral("যেমন: ২০.৫০ শতক"))));
        fields->addWidget(textField(QStringLiteral("তফসিলের অতিরিক্ত বিবরণ"),
                                    form_->field("details"), QString(),
                                    QStringLiteral("memo-field-details"), changedField, 2));
        column->addWidget(p.scheduleFields);
        children.push_back(memoSectionCard(body, QStringLiteral("memo-section-3")));
    }

    // Section 4: notes and short terms.
    {
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(memoSectionHeader(
            QStringLiteral("৪"), QStringLiteral("বিস্তারিত মন্তব্য"),
            QStringLiteral("Bold, italic, highlight, heading ও alignment ব্যবহার করুন")));
        // The editor works directly on the document notes_ points to, so that object has to stay
        // alive while the editor shows it. Recording it in shownNotes on the next line keeps the
        // first build from setting the same document again.
        terms_ = new RichTermsEditor(notes_.get(), [this] { notesChanged(); });
        p.shownNotes = notes_.get();
        column->addWidget(terms_);
        column->addWidget(textField(QStringLiteral("সংক্ষিপ্ত শর্ত/ফুটনোট"), form_->field("terms"),
                                    QStringLiteral("যেমন: বকেয়া কাজ শেষ হওয়ার আগে পরিশোধযোগ্য।"),
                                    QStringLiteral("memo-field-terms"), changedField, 2));
        children.push_back(memoSectionCard(body, QStringLiteral("memo-section-4")));
    }

    // The surveyor profile block.
    {
        auto* block = new QWidget();
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(new FieldLabelRow(QStringLiteral("সার্ভেয়ারের পরিচিতি")));
        auto* inner = new QWidget();
        auto* row = new QHBoxLayout(inner);
        row->setSpacing(12);
        auto* badge = new QLabel(inner);
        badge->setPixmap(namedFontIcon("badge", QColor(0x4F, 0x46, 0xE5), 24).pixmap(24, 24));
        badge->setFixedSize(42, 42);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(
            QStringLiteral("background:#EEF0FF;border-radius:12px;color:#4F46E5;"));
        row->addWidget(badge, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        p.profileName = new KitText(QString(), inner);
        framework::setKey(p.profileName, QStringLiteral("memo-profile-name"));
        p.profileName->setTextFont(kitFont(inner, 15, kitweight::bold));
        p.profileName->setColour(QColor(0x0F1B2D));
        p.profileName->setMaxLines(2);
        p.profileSummary = new KitText(QString(), inner);
        framework::setKey(p.profileSummary, QStringLiteral("memo-profile-summary"));
        p.profileSummary->setTextFont(kitFont(inner, 12));
        p.profileSummary->setColour(QColor(0x8B98AC));
        p.profileSummary->setMaxLines(4);
        texts->addWidget(p.profileName);
        texts->addWidget(p.profileSummary);
        row->addLayout(texts, 1);
        auto* edit = new QLabel(QStringLiteral("এডিট"), inner);
        edit->setStyleSheet(QStringLiteral("color:#4F46E5;font-size:13px;"));
        row->addWidget(edit);
        // The tap is handled by the whole card. The edit label inside it is plain text without a
        // handler.
        auto* card = new ToolCard(inner, QMargins(14, 12, 14, 12), std::nullopt,
                                  [this] { pickMemoHeader(); });
        framework::setKey(card, QStringLiteral("memo-profile-card"));
        column->addWidget(card);
        children.push_back(block);
    }

    // The design block.
    {
        auto* block = new QWidget();
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(new FieldLabelRow(QStringLiteral("মেমো ডিজাইন")));
        auto* inner = new QWidget();
        auto* v = new QVBoxLayout(inner);
        v->setSpacing(8);
        auto* note = new QLabel(QStringLiteral("Professional accent নির্বাচন করুন"), inner);
        note->setStyleSheet(QStringLiteral("color:#8B98AC;font-size:12px;"));
        v->addWidget(note);
        QStringList labels;
        std::vector<QColor> colours;
        // Labels and colours are filled in one pass, so index i means kMemoDesigns[i] in both
        // lists and again in chooseDesign.
        for (MemoDesign design : kMemoDesigns) {
            labels << q(memoDesignLabel(design));
            const MemoColour c = memoDesignAccent(design);
            colours.push_back(QColor(c.red, c.green, c.blue));
        }
        p.designChips = memoChoiceChips(
            labels, QStringLiteral("memo-design-chip"), [this](int i) { chooseDesign(i); },
            colours);
        v->addWidget(p.designChips);
        v->addWidget(divider(inner));
        v->addWidget(memoFieldLabel(QStringLiteral("নিজস্ব Accent"), false));
        p.accentSwatches = memoAccentSwatchRow(memoAccentSwatches(),
                                               [this](const MemoColour& c) { chooseAccent(c); });
        v->addWidget(p.accentSwatches);
        column->addWidget(new ToolCard(inner, QMargins(14, 12, 14, 14)));
        children.push_back(block);
    }

    // The output row.
    {
        auto* row = new QWidget();
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* sample = new ToolSecondaryButton(QStringLiteral("নমুনা ডাউনলোড"),
                                               namedFontIcon("download", QColor(0x4F46E5), 24),
                                               [this] { downloadSampleMemoPdf(); });
        framework::setKey(sample, QStringLiteral("memo-editor-sample-pdf"));
        auto* print = new ToolSecondaryButton(QStringLiteral("প্রিন্ট / PDF"),
                                              namedFontIcon("print", QColor(0x4F46E5), 24),
                                              [this] { outputMemo(); });
        framework::setKey(print, QStringLiteral("memo-editor-print"));
        for (QWidget* button : {static_cast<QWidget*>(sample), static_cast<QWidget*>(print)}) {
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            h->addWidget(button, 1);
        }
        children.push_back(row);
    }

    list_ = new ToolPageList(children, true);
    list_->column()->layout()->setSpacing(12);
    ToolPageConfig config;
    // Title and subtitle are read here before the first gathering, so they come from the memo as
    // it was loaded. build sets both again.
    config.title = titleText();
    config.subtitle = subtitleText();
    config.body = list_;
    config.bottomBar = previewButton;
    config.actions = {saveButton};
    page_ = new ToolPage(std::move(config), screen());
    framework::setKey(page_, QStringLiteral("memo-editor-page"));
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

void MemoEditorState::build() {
    Parts& p = *parts_;
    // Gathering comes first because everything below, titleText included, reads the form's memo.
    // Moved further down, the totals and the title would lag one edit behind the fields.
    const SurveyorMemo& memo = form_->memoFromForm();

    page_->header()->bar()->setTitle(titleText());
    shownSubtitle_ = subtitleText();
    page_->header()->bar()->setSubtitle(shownSubtitle_);
    p.badge->setText(form_->dirty() ? QStringLiteral("Draft নিরাপদ") : QStringLiteral("সংরক্ষিত"));
    p.badgeIcon->setPixmap((form_->dirty() ? namedFontIcon("cloud_done", QColor(0x8B98AC), 16)
                                           : namedFontIcon("check_circle", QColor(0x10B981), 16))
                               .pixmap(16, 16));
    // Deep green and slate: the bright green and the caption grey read below 3:1 on the page.
    p.badge->setStyleSheet(form_->dirty()
                               ? QStringLiteral("color:#64748B;font-weight:600;font-size:12px;")
                               : QStringLiteral("color:#047857;font-weight:600;font-size:12px;"));

    // Section 1.
    p.memoDate->setDate(memo.date);
    p.scheduledDate->setDate(memo.scheduledDate);
    p.followUp->setDate(memo.nextFollowUp);
    // Starts at 0, so a status that is not found in kWorkStatuses is shown as the first one.
    int statusIndex = 0;
    for (std::size_t i = 0; i < std::size(kWorkStatuses); ++i)
        if (kWorkStatuses[i] == memo.workStatus) statusIndex = static_cast<int>(i);
    selectMemoChip(p.statusChips, statusIndex, QColor(0x4F46E5));

    // Section 2: the item cards follow the form's rows.
    std::vector<MemoTextController*> itemRows;
    // A row is recognised by the address of its name controller. Typing changes the text but not
    // the address, so the cards stay and the field in use is not destroyed under the user. Adding
    // a third row to two makes the lists differ, and all three cards are made anew.
    for (std::size_t i = 0; i < form_->itemRowCount(); ++i) itemRows.push_back(&form_->itemName(i));
    if (itemRows != p.shownItemRows) {
        // Deleting a widget also takes it out of its Qt layout, so itemsBox needs no separate
        // removal.
        for (QWidget* card : p.itemCards) delete card;
        p.itemCards.clear();
        p.lineTotals.clear();
        for (std::size_t i = 0; i < form_->itemRowCount(); ++i) {
            QLabel* total = nullptr;
            // The callbacks hold the row's index by value. That stays right because any change of
            // rows replaces all the cards: after row 0 of three is removed, the remaining rows get
            // new cards with the indices 0 and 1.
            QWidget* card = memoItemCard(
                i, form_->itemName(i), form_->itemDescription(i), form_->itemQuantity(i),
                form_->itemRate(i), [this] { fieldEdited(); },
                [this, i] {
                    // The button sits in the card that goes: remove after this event.
                    QTimer::singleShot(0, screen(), guarded([this, i] { removeItem(i); }));
                },
                &total);
            p.itemsBox->addWidget(card);
            p.itemCards.push_back(card);
            p.lineTotals.push_back(total);
        }
        p.shownItemRows = itemRows;
    }
    // Line totals are refreshed on every build, even when the cards are kept, since typing alone
    // changes them. A quantity of 2 and a rate of 500 show ৳ ১,০০০; with the quantity emptied it
    // counts as 1 and the line shows ৳ ৫০০.
    for (std::size_t i = 0; i < p.lineTotals.size(); ++i)
        p.lineTotals[i]->setText(q(formatTaka(form_->itemLineTotal(i))));

    // Once the memo has a positive instalment, the typed paid amount gives way to the sum field,
    // and it returns when no such instalment is left. Adding a row without an amount does not
    // switch the fields.
    const bool instalmentsPaid = memo.hasPositivePayment();
    p.paidEditable->setVisible(!instalmentsPaid);
    p.paidSum->setVisible(instalmentsPaid);
    selectMemoChip(p.methodChips, methodIndex(memo.paymentMethod), QColor(0x4F46E5));
    // The three amounts come from the memo's own calculations and not from adding up the line
    // totals shown above.
    p.totalTile->setText(q(formatTaka(memo.total())));
    p.paidTile->setText(q(formatTaka(memo.effectivePaid())));
    p.dueTile->setText(q(formatTaka(memo.due())));

    std::vector<MemoTextController*> paymentRows;
    for (std::size_t i = 0; i < form_->instalmentRowCount(); ++i)
        paymentRows.push_back(&form_->instalmentAmount(i));
    // Works as for the items, with the amount controller standing for the row. The chip and date
    // pointers lead into the cards being deleted, so they are cleared in the same step.
    if (paymentRows != p.shownPaymentRows) {
        for (QWidget* card : p.paymentCards) delete card;
        p.paymentCards.clear();
        p.paymentChips.clear();
        p.paymentDates.clear();
        for (std::size_t i = 0; i < form_->instalmentRowCount(); ++i) {
            QWidget* chips = nullptr;
            MemoDateButton* date = nullptr;
            QWidget* card = memoPaymentCard(
                i, form_->instalmentAmount(i), form_->instalmentReference(i),
                [this] { fieldEdited(); },
                [this, i] {
                    // The zero delay lets the click finish before its card is deleted. With
                    // screen() as the timer's context, Qt drops the call if the screen is
                    // destroyed first.
                    QTimer::singleShot(0, screen(), guarded([this, i] { removeInstalment(i); }));
                },
                [this, i](int method) { setInstalmentMethod(i, method); },
                [this, i](std::optional<QDate> d) {
                    // An instalment's date can be replaced but not cleared: an empty choice stops
                    // here.
                    if (d) setInstalmentDate(i, *d);
                },
                &chips, &date);
            p.paymentsBox->addWidget(card);
            p.paymentCards.push_back(card);
            p.paymentChips.push_back(chips);
            p.paymentDates.push_back(date);
        }
        p.shownPaymentRows = paymentRows;
    }
    // Cards follow the form's rows, while method and date come from the memo's payments. The loop
    // stops at the shorter of the two, so with three cards and two payments the third card is left
    // as it is and nothing is read past the end.
    for (std::size_t i = 0; i < p.paymentCards.size() && i < memo.payments.size(); ++i) {
        selectMemoChip(p.paymentChips[i], methodIndex(memo.payments[i].method), QColor(0x4F46E5));
        p.paymentDates[i]->setDate(memo.payments[i].date);
    }

    // Section 3.
    p.scheduleSwitch->setOn(memo.scheduleEnabled);
    p.scheduleFields->setVisible(memo.scheduleEnabled);

    // Section 4: a newly loaded memo brings its own notes.
    if (p.shownNotes != notes_.get()) {
        // Reached only when notes_ points to another object. Ordinary editing changes the contents
        // of the same document, so the editor is not given it again in the middle of typing.
        terms_->setDocument(notes_.get());
        p.shownNotes = notes_.get();
    }

    // Profile block.
    const SurveyorProfile profile = memoProfile();
    // The profile's texts are shown as they are held; a blank one is left out of the summary.
    p.profileName->setText(isBlankText(profile.name) ? QStringLiteral("সার্ভেয়ারের পরিচিতি দিন")
                                                     : q(profile.name));
    // Only parts with content are joined, so a blank company leaves designation and phones with a
    // single separator between them. If all three are blank, the prompt is shown instead.
    QStringList parts;
    for (const std::string* part : {&profile.designation, &profile.company, &profile.phones})
        if (!isBlankText(*part)) parts << q(*part);
    p.profileSummary->setText(parts.isEmpty()
                                  ? QStringLiteral("Print Desk profile অথবা নিজস্ব তথ্য ব্যবহার করুন")
                                  : parts.join(QStringLiteral(" · ")));

    // Design block: a design counts as chosen only while the accent is its own.
    int designIndex = -1;
    // When several designs share the memo's accent, the memo's own design wins and ends the
    // search; if it is not among them, the last match stays. Say designs 0 and 2 share the accent:
    // a memo with design 0 stops at 0, while one whose design has another accent ends at 2. An
    // accent that belongs to no design leaves -1.
    for (std::size_t i = 0; i < std::size(kMemoDesigns); ++i)
        if (memoDesignAccent(kMemoDesigns[i]) == memo.accent) {
            designIndex = static_cast<int>(i);
            if (kMemoDesigns[i] == memo.design) break;
        }
    selectMemoChip(p.designChips, designIndex,
                   QColor(memo.accent.red, memo.accent.green, memo.accent.blue));
    selectMemoAccent(p.accentSwatches, memoAccentSwatches(), memo.accent);
}

// The order matters. The pop guard goes first, so navigation can no longer call into this state;
// the waiting draft is then written while the form is intact; only after that are the callback and
// the widgets taken away.
void MemoEditorState::dispose() {
    popGuard_.reset();
    // A change still waiting for its autosave is written now rather than lost with the screen.
    if (form_->autosavePending()) form_->saveMemoDraftNow();
    // A later change in the form would otherwise ask for a rebuild, and build would use Parts
    // pointers that go stale once page_ is deleted.
    form_->onRebuild = nullptr;
    // The fields go before the controllers they show.
    delete page_;
    page_ = nullptr;
}

// Called by the pop guard on back navigation. Whether there is anything to write is left to the
// form, which knows if it has changed.
void MemoEditorState::leaving() {
    form_->onLeave();
}

// ---- handlers ----

void MemoEditorState::fieldEdited() {
    // No change function is passed, because the typed text is already in its controller and
    // memoFromForm collects it later. Each call restarts the autosave, so edits at 0, 300 and 600
    // ms lead to one draft at about 1300 ms.
    form_->markMemoChanged();
}

// An index outside kWorkStatuses is ignored before anything is marked, so it neither makes the
// form dirty nor starts the autosave.
void MemoEditorState::setWorkStatus(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kWorkStatuses))) return;
    const WorkStatus status = kWorkStatuses[index];
    form_->markMemoChanged([status](SurveyorMemo& m) { m.workStatus = status; });
}

// The memo stores the method's text and not its index, so reordering memoPaymentMethods does not
// change what an existing memo says. methodIndex finds the chip again from the text.
void MemoEditorState::setPaymentMethod(int index) {
    if (index < 0 || index >= static_cast<int>(memoPaymentMethods().size())) return;
    const std::string method = memoPaymentMethods()[static_cast<std::size_t>(index)];
    form_->markMemoChanged([method](SurveyorMemo& m) { m.paymentMethod = method; });
}

// The method index is checked before the form is touched. The instalment is checked inside the
// change, against the payments of the very memo being changed, so an index beyond them writes
// nothing.
void MemoEditorState::setInstalmentMethod(std::size_t instalment, int index) {
    if (index < 0 || index >= static_cast<int>(memoPaymentMethods().size())) return;
    const std::string method = memoPaymentMethods()[static_cast<std::size_t>(index)];
    form_->markMemoChanged([instalment, method](SurveyorMemo& m) {
        if (instalment < m.payments.size()) m.payments[instalment].method = method;
    });
}

void MemoEditorState::setInstalmentDate(std::size_t instalment, const QDate& date) {
    form_->markMemoChanged([instalment, date](SurveyorMemo& m) {
        if (instalment < m.payments.size()) m.payments[instalment].date = date;
    });
}

void MemoEditorState::setMemoDate(const QDate& date) {
    form_->markMemoChanged([date](SurveyorMemo& m) { m.date = date; });
}

// An empty value is meaningful here: it removes the scheduled date. The same holds for the
// follow-up date below.
void MemoEditorState::setScheduledDate(const std::optional<QDate>& date) {
    form_->markMemoChanged([date](SurveyorMemo& m) { m.scheduledDate = date; });
}

void MemoEditorState::setFollowUpDate(const std::optional<QDate>& date) {
    form_->markMemoChanged([date](SurveyorMemo& m) { m.nextFollowUp = date; });
}

// Copies the profile into this memo alone; the header kept in the store is not written here.
void MemoEditorState::setHeaderProfile(const SurveyorProfile& profile) {
    form_->markMemoChanged([profile](SurveyorMemo& m) { m.profile = profile; });
}

void MemoEditorState::chooseDesign(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kMemoDesigns))) return;
    form_->setDesign(kMemoDesigns[index]);
}

// Writes the accent and leaves the design as it is. If the new accent belongs to no design, build
// selects index -1 among the design chips while the swatch row still gets the accent.
void MemoEditorState::chooseAccent(const MemoColour& accent) {
    form_->markMemoChanged([accent](SurveyorMemo& m) { m.accent = accent; });
}

void MemoEditorState::setScheduleEnabled(bool on) {
    form_->markMemoChanged([on](SurveyorMemo& m) { m.scheduleEnabled = on; });
}

// The notes must reach the form before it is marked changed, so that the rebuild and the draft
// which follow from the mark work with the new text.
void MemoEditorState::notesChanged() {
    form_->setNotes(*notes_);
    form_->markMemoChanged();
}

// A refusal comes back as a message and is shown as an error. On success no card is made here:
// build notices the added row and creates its card.
void MemoEditorState::addPayment() {
    if (const auto refused = form_->addInstalment()) toast(*refused, true);
}

void MemoEditorState::addEmptyItem() {
    if (const auto refused = form_->addItem()) toast(*refused, true);
}

void MemoEditorState::addPresetItem(const MemoFeePreset& preset) {
    if (const auto refused = form_->addItemFromPreset(preset)) toast(*refused, true);
}

// Deletes the cards of both kinds. Clearing the two shown lists matters as much: build compares
// them with the form's rows, and if they kept their old contents, a removal that was refused would
// look like no change and the cards would never come back.
void MemoEditorState::dropRowCards() {
    Parts& p = *parts_;
    for (QWidget* card : p.itemCards) delete card;
    p.itemCards.clear();
    p.lineTotals.clear();
    p.shownItemRows.clear();
    for (QWidget* card : p.paymentCards) delete card;
    p.paymentCards.clear();
    p.paymentChips.clear();
    p.paymentDates.clear();
    p.shownPaymentRows.clear();
}

// The last item is refused before any card is touched, so that case leaves the page as it was. The
// form can still refuse by itself further down.
void MemoEditorState::removeItem(std::size_t index) {
    if (form_->itemRowCount() <= 1) {
        toast("কমপক্ষে একটি আইটেম রাখুন।", true);
        return;
    }
    // The cards show the rows' controllers, which the removal releases: take the cards first.
    dropRowCards();
    if (const auto refused = form_->removeItem(index)) toast(*refused, true);
    // Asked for explicitly because the cards are already gone. A refused removal does not change
    // the memo, so the form cannot be relied on to request the rebuild that restores them.
    markNeedsRebuild();
}

// Unlike items, instalments have no minimum here, so the last one may go too. The cards are
// dropped first for the same reason: they are bound to controllers that the removal releases.
void MemoEditorState::removeInstalment(std::size_t index) {
    dropRowCards();
    form_->removeInstalment(index);
    markNeedsRebuild();
}

// ---- the screen ----

namespace {

// A given memo is moved through unchanged. Otherwise a new one starts with a fresh number and the
// header profile in force, taken from the same store the state will choose: the environment's, or
// the shared one when that is null.
SurveyorMemo memoToOpen(std::optional<SurveyorMemo> memo, MemoEditorEnvironment& env) {
    if (memo) return std::move(*memo);
    SurveyorMemo fresh;
    fresh.memoNo = newMemoNumber();
    MemoStore& store = env.store ? *env.store : memoStore();
    fresh.profile = store.currentHeaderProfile();
    return fresh;
}

}  // namespace

MemoEditorPage::MemoEditorPage(std::optional<SurveyorMemo> memo, MemoEditorParams params,
                               MemoEditorEnvironment environment, QWidget* parent)
    : framework::Screen(
          [&]() -> std::unique_ptr<framework::ScreenState> {
              // The memo has to be settled first, because memoToOpen reads environment and the
              // next statement moves it away. The whole lambda runs as an argument of the base
              // constructor, so it may use the constructor's parameters but no member of this
              // page.
              SurveyorMemo opened = memoToOpen(std::move(memo), environment);
              return std::make_unique<MemoEditorState>(std::move(opened), std::move(params),
                                                       std::move(environment));
          }(),
          parent) {
    framework::setKey(this, QStringLiteral("memo-editor"));
}

void MemoEditorPage::showEvent(QShowEvent* event) {
    framework::Screen::showEvent(event);
    MemoEditorState* state = editor();
    // A widget can be shown many times, and an active guard means the work is done, so leaving
    // would not be called twice for one navigation. If no route is found below, nothing is
    // registered and the next show tries again.
    if (!state || state->popGuard_.active()) return;
    framework::Route* route = framework::Route::of(this);
    if (!route) return;
    // The guard's closure may be called after the page is gone. QPointer becomes null when the
    // page is destroyed, which the closure tests before it asks for the editor.
    QPointer<MemoEditorPage> self(this);
    // Never refuses: back navigation only writes the draft first.
    state->popGuard_ = route->addPopGuard([self] {
        if (self && self->editor() && self->editor()->mounted()) self->editor()->leaving();
        return true;
    });
}

}  // namespace quillmark
