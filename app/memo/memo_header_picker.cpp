/*
 * Lets the user choose the header identity that new memos start with, and edit a list of named
 * work fees. The header state keeps a choice key and one text controller per profile field:
 * picking a choice fills the controllers, typing turns the choice into the custom one, and saving
 * writes the settings and pops the resulting profile. Its fixed page is built once, while later
 * builds replace the chips and Print Desk cards when the choices change. The preset manager keeps
 * two controllers per row, recreates its row widgets after an add or remove, and hands the list
 * over when its sheet closes. In both, the input widgets use controllers they do not own, so
 * widgets must be deleted before controllers.
 */
#include "memo/memo_header_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "memo/memo_editor_actions.h"
#include "memo/memo_editor_widgets.h"
#include "memo/memo_qt_text.h"
#include "memo/memo_sheets.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

using namespace memoui;

namespace {

// Returns a pointer into `profile`, valid only as long as that object lives. An unknown key gives
// null, and the callers here dereference without a check, so each key in formKeys() needs a branch
// here.
std::string* profileField(SurveyorProfile& profile, const std::string& key) {
    if (key == "name") return &profile.name;
    if (key == "designation") return &profile.designation;
    if (key == "company") return &profile.company;
    if (key == "certificates") return &profile.certificates;
    if (key == "phones") return &profile.phones;
    if (key == "emails") return &profile.emails;
    if (key == "website") return &profile.website;
    if (key == "address") return &profile.address;
    return nullptr;
}

// The address label is the fallback, so a new key without its own branch would silently be
// labelled as the address.
const char* formLabel(const std::string& key) {
    if (key == "name") return "সার্ভেয়ারের নাম";
    if (key == "designation") return "পদবী";
    if (key == "company") return "প্রতিষ্ঠানের নাম";
    if (key == "certificates") return "সনদ/রেজিস্ট্রেশন";
    if (key == "phones") return "মোবাইল নম্বর";
    if (key == "emails") return "ইমেইল";
    if (key == "website") return "ওয়েবসাইট";
    return "ঠিকানা";
}

}  // namespace

// ---- header picker ----

HeaderPickerState::HeaderPickerState(std::optional<SurveyorProfile> profile, MemoStore* store)
    : profile_(std::move(profile)), store_(store ? store : &memoStore()) {}

HeaderPickerState::~HeaderPickerState() = default;

// This order is the order of the fields on the page. The same keys drive filling and reading the
// form, so adding one means extending profileField() and formLabel() too.
const std::vector<std::string>& HeaderPickerState::formKeys() {
    static const std::vector<std::string> keys = {
        "name", "designation", "company", "certificates", "phones", "emails", "website", "address"};
    return keys;
}

// The two fixed entries come first, so index 1 is the custom choice; build() falls back to that
// number. Print Desk entries follow in store order with "pd:" before their id, so id "a" becomes
// "pd:a". A profile with a blank name is shown by its label instead.
std::vector<std::pair<std::string, std::string>> HeaderPickerState::choices() const {
    std::vector<std::pair<std::string, std::string>> out = {{kHeaderChoiceNone, "কোনো হেডার নয়"},
                                                            {kHeaderChoiceCustom, "নিজস্ব পরিচিতি"}};
    for (const MemoHeaderProfile& p : store_->headerProfiles.value())
        out.emplace_back("pd:" + p.id,
                         isBlankText(p.profile.name) ? p.label : memoTrim(p.profile.name));
    return out;
}

// Creates the controller on first use. It lives on the heap, so the reference that a text field
// holds stays valid when more fields are added to the map.
MemoTextController& HeaderPickerState::field(const std::string& key) {
    auto& slot = fields_[key];
    if (!slot) slot = std::make_unique<MemoTextController>();
    return *slot;
}

// Reads the controllers, not the widgets, and trims each value. A key that has no controller yet
// leaves its member at the default.
SurveyorProfile HeaderPickerState::profileFromForm() const {
    SurveyorProfile profile;
    for (const std::string& key : formKeys()) {
        const auto it = fields_.find(key);
        if (it != fields_.end())
            *profileField(profile, key) = memoTrim(it->second->value().toStdString());
    }
    return profile;
}

// setValue() may report a change just as typing does. The flag makes formEdited() ignore those
// reports; without it, filling from a chosen profile could flip the choice to custom at once.
void HeaderPickerState::fill(const SurveyorProfile& profile) {
    filling_ = true;
    // profileField() needs a mutable profile, so a copy is passed rather than the const argument.
    SurveyorProfile copy = profile;
    for (const std::string& key : formKeys()) field(key).setValue(q(*profileField(copy, key)));
    filling_ = false;
}

// A choice that resolves to no profile still becomes current, but the form keeps the text it had.
// Nothing is stored until saveHeaderChoice() runs.
void HeaderPickerState::selectHeaderChoice(const std::string& choice) {
    setState([&] {
        choice_ = choice;
        if (const auto profile = store_->resolveHeaderChoice(choice)) fill(*profile);
    });
}

// The first real edit moves the choice to custom and keeps the other fields as they were filled.
// For example, with "pd:a" selected, changing only the phone gives a custom profile made of that
// entry's values plus the new phone. Later edits return early, so typing does not trigger a
// rebuild per letter.
void HeaderPickerState::formEdited() {
    if (filling_ || choice_ == kHeaderChoiceCustom) return;
    setState([this] { choice_ = kHeaderChoiceCustom; });
}

// Writes the choice first, then shows the toast and closes the page. The return value is the same
// profile that the navigator receives.
SurveyorProfile HeaderPickerState::saveHeaderChoice() {
    const SurveyorProfile formProfile = profileFromForm();
    const bool custom = choice_ == kHeaderChoiceCustom;
    // Only the custom choice replaces the stored own profile. With none or a "pd:" choice the
    // earlier own profile is written back unchanged, so switching to another header does not erase
    // it.
    const SurveyorProfile own = custom ? formProfile : store_->settings.value().profile;
    applyMemoSettings(*store_, store_->settings.value().copyWith(own, choice_));
    SurveyorProfile result;
    if (choice_ == kHeaderChoiceNone) {
        result = SurveyorProfile();
    } else if (custom) {
        result = formProfile;
    } else {
        // If the chosen entry can no longer be resolved, the text still in the form serves as the
        // result.
        result = store_->resolveHeaderChoice(choice_).value_or(formProfile);
    }
    // The settings are already applied here, so without a mounted screen only the toast and the
    // pop are skipped.
    if (mounted() && screen()) {
        framework::showToast(screen(), choice_ == kHeaderChoiceNone
                                           ? QStringLiteral("হেডার ছাড়া মেমো ডিফল্ট করা হয়েছে।")
                                           : QStringLiteral("ডিফল্ট হেডার সংরক্ষিত হয়েছে।"));
        // The page result is a std::any holding a SurveyorProfile, so the opener must cast to
        // exactly that type. For the none choice it holds an empty profile, not an empty std::any.
        if (framework::Navigator* navigator = framework::Navigator::maybeOf(screen()))
            navigator->pop(std::any(result));
    }
    return result;
}

void HeaderPickerState::initState() {
    // The selected chip comes from the store even when a profile was passed in; that profile only
    // decides the text in the form. The form must be filled after this line because the other
    // branch resolves `choice_`.
    choice_ = store_->currentHeaderChoice();
    if (profile_) {
        fill(*profile_);
    } else {
        fill(store_->resolveHeaderChoice(choice_).value_or(SurveyorProfile()));
    }
    // The page is shown with the profiles known so far, and the rebuild adds chips and cards once
    // loading is done. It does not refill the form, so text typed in the meantime stays. The load
    // may finish after the page has gone, hence the mounted() check.
    store_->loadHeaderProfiles().then(guarded([this] {
        if (mounted()) markNeedsRebuild();
    }));

    auto* saveButton = new ToolPrimaryButton(
        QStringLiteral("হেডার সংরক্ষণ"), glyphIcon(KitGlyph::check, Qt::white),
        [this] { saveHeaderChoice(); }, QColor(0x4F46E5));
    framework::setKey(saveButton, QStringLiteral("memo-header-save"));

    std::vector<QWidget*> children;
    children.push_back(new NoticeBox(
        QStringLiteral(
            "নতুন মেমোতে কোন পরিচিতি আসবে সেটি নির্ধারণ করুন। পরিচিতি না দিলে কোনো নমুনা নাম বা "
            "প্রতিষ্ঠান ছাপা হবে না।"),
        namedFontIcon("lightbulb", QColor(0xB45309), 24), QColor(0xB45309), QColor(0xFFF7E6)));
    children.push_back(new FieldLabelRow(QStringLiteral("ডিফল্ট হেডার প্রোফাইল")));
    auto* choiceBox = new QWidget();
    auto* choiceColumn = new QVBoxLayout(choiceBox);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(8);
    // An empty slot that build() fills with the chips, so they can be replaced without touching
    // the hint below them.
    choiceSlot_ = new QVBoxLayout();
    choiceColumn->addLayout(choiceSlot_);
    auto* star = new QLabel(QStringLiteral("★ নির্বাচিত প্রোফাইল নতুন মেমোতে স্বয়ংক্রিয়ভাবে আসবে"));
    star->setWordWrap(true);
    star->setStyleSheet(QStringLiteral("color:#8B98AC;font-size:12px;"));
    choiceColumn->addWidget(star);
    children.push_back(new ToolCard(choiceBox, QMargins(14, 12, 14, 12)));
    // This container stays for the life of the page; build() only swaps its contents and hides it
    // when there are no profiles.
    printDesk_ = new QWidget();
    framework::setKey(printDesk_, QStringLiteral("memo-header-printdesk"));
    new QVBoxLayout(printDesk_);
    printDesk_->layout()->setContentsMargins(0, 0, 0, 0);
    children.push_back(printDesk_);
    children.push_back(new FieldLabelRow(QStringLiteral("পরিচিতির তথ্য")));
    auto* form = new QWidget();
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(10);
    // Each field is bound to the controller that fill() has already set, so it has its text from
    // the start.
    for (const std::string& key : formKeys()) {
        const MemoKeyboard keyboard = key == "phones"   ? MemoKeyboard::phone
                                      : key == "emails" ? MemoKeyboard::email
                                                        : MemoKeyboard::plain;
        formColumn->addWidget(memoTextField(
            q(formLabel(key)), field(key), QString(), QStringLiteral("memo-header-field-") + q(key),
            [this] { formEdited(); }, key == "address" ? 2 : 1, false, keyboard));
    }
    children.push_back(new ToolCard(form, QMargins(14, 12, 14, 14)));

    ToolPageConfig config;
    config.title = QStringLiteral("সার্ভেয়ারের পরিচিতি");
    config.subtitle = QStringLiteral("ডিফল্ট হেডার");
    config.body = new ToolPageList(children, true);
    config.bottomBar = saveButton;
    page_ = new ToolPage(std::move(config), screen());
    framework::setKey(page_, QStringLiteral("memo-header-page"));
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

void HeaderPickerState::build() {
    const auto list = choices();
    // Chips and cards are recreated only when the list of choices differs from the one shown. A
    // mere change of selection keeps them, which matters because the chip or button being tapped
    // is still handling its click at that moment.
    if (!shownChoicesValid_ || list != shownChoices_) {
        delete chips_;
        QStringList labels;
        for (const auto& [choice, label] : list) labels << q(label);
        chips_ = memoChoiceChips(labels, QStringLiteral("memo-header-chip"), [this](int index) {
            // The list is read again at tap time and the index checked against it, since the store
            // may have changed since these chips were made.
            const auto current = choices();
            if (index >= 0 && static_cast<std::size_t>(index) < current.size())
                selectHeaderChoice(current[static_cast<std::size_t>(index)].first);
        });
        choiceSlot_->addWidget(chips_);

        // The Print Desk profiles, only when there are any.
        QLayout* layout = printDesk_->layout();
        // takeAt() hands the item to the caller and leaves its widget alive, so both are deleted,
        // the widget first because it is reached through the item.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto& profiles = store_->headerProfiles.value();
        if (!profiles.empty()) {
            layout->addWidget(new FieldLabelRow(QStringLiteral("Print Desk প্রোফাইল")));
            for (std::size_t i = 0; i < profiles.size(); ++i) {
                const MemoHeaderProfile& entry = profiles[i];
                auto* inner = new QWidget();
                auto* row = new QHBoxLayout(inner);
                row->setContentsMargins(0, 0, 0, 0);
                auto* texts = new QVBoxLayout();
                auto* name = new KitText(q(
                    isBlankText(entry.profile.name) ? entry.label : memoTrim(entry.profile.name)));
                name->setTextFont(kitFont(printDesk_, 14, kitweight::bold));
                name->setColour(QColor(0x0F1B2D));
                name->setMaxLines(2);
                QStringList parts;
                if (!isBlankText(entry.profile.company))
                    parts << q(memoTrim(entry.profile.company));
                if (!isBlankText(entry.profile.phones)) parts << q(memoTrim(entry.profile.phones));
                auto* summary =
                    new QLabel(parts.isEmpty() ? QStringLiteral("সংরক্ষিত Print Desk profile")
                                               : parts.join(QStringLiteral(" · ")));
                summary->setWordWrap(true);
                summary->setStyleSheet(QStringLiteral("color:#8B98AC;font-size:12px;"));
                texts->addWidget(name);
                texts->addWidget(summary);
                row->addLayout(texts, 1);
                // The key is copied into the button's callback because `entry` refers into the
                // store's list, which may be replaced while the button exists.
                const std::string choice = "pd:" + entry.id;
                auto* use = new ToolSecondaryButton(
                    QStringLiteral("ব্যবহার করুন"), QIcon(),
                    [this, choice] {
                        selectHeaderChoice(choice);
                        if (screen())
                            framework::showToast(
                                screen(),
                                QStringLiteral(
                                    "এই Print Desk profile ডিফল্ট হিসেবে নির্বাচিত হয়েছে।"));
                    },
                    QColor(0x4F46E5));
                framework::setKey(use, QStringLiteral("memo-header-use-%1").arg(i));
                row->addWidget(use);
                layout->addWidget(new ToolCard(inner, QMargins(14, 12, 14, 12)));
            }
        }
        printDesk_->setVisible(!profiles.empty());
        shownChoices_ = list;
        shownChoicesValid_ = true;
    }
    int selected = 1;  // a choice no longer offered shows the own profile's chip
    // Chip numbers equal positions in `list`: with one Print Desk profile "pd:a", none is 0,
    // custom is 1 and "pd:a" is 2. This runs on every build, as it is what moves the highlight
    // when the chips are kept.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].first == choice_) selected = static_cast<int>(i);
    selectMemoChip(chips_, selected, QColor(0x4F46E5));
}

// Deleting the page here removes its text fields while the controllers in `fields_` still exist.
// The chip, slot and Print Desk widgets go with it, so build() must not run afterwards.
void HeaderPickerState::dispose() {
    delete page_;
    page_ = nullptr;
}

HeaderPickerPage::HeaderPickerPage(std::optional<SurveyorProfile> profile, MemoStore* store,
                                   QWidget* parent)
    : framework::Screen(std::make_unique<HeaderPickerState>(std::move(profile), store), parent) {
    framework::setKey(this, QStringLiteral("memo-header-picker"));
}

// ---- work-preset manager ----

WorkPresetManager::WorkPresetManager(std::vector<MemoFeePreset> presets, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("memo-preset-manager"));
    // Each preset is copied into its own row, so edits stay inside the manager until save().
    for (const MemoFeePreset& preset : presets) {
        Row row;
        row.id = preset.id;
        row.name = std::make_unique<MemoTextController>(q(preset.name));
        // A fee of 0 starts as an empty field, so the user need not clear a zero before typing.
        row.fee = std::make_unique<MemoTextController>(
            preset.fee == 0 ? QString() : q(formatNumberBengali(preset.fee, 2)));
        rows_.push_back(std::move(row));
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("নিজস্ব কাজের preset"), this);
    title->setStyleSheet(QStringLiteral("font-size:20px;font-weight:700;color:#0F1B2D;"));
    column->addWidget(title);
    auto* note = new QLabel(
        QStringLiteral("নিজের সেবা ও সাধারণ ফী সংরক্ষণ করুন। নতুন মেমোতে এক ক্লিকে যোগ হবে।"), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#8B98AC;font-size:13px;"));
    column->addWidget(note);
    empty_ = new QLabel(QStringLiteral("এখনো কোনো নিজস্ব preset নেই।"), this);
    framework::setKey(empty_, QStringLiteral("memo-preset-empty"));
    empty_->setStyleSheet(QStringLiteral("color:#8B98AC;"));
    column->addWidget(empty_);
    rowsLayout_ = new QVBoxLayout();
    rowsLayout_->setSpacing(8);
    column->addLayout(rowsLayout_);
    auto* add = new ToolSecondaryButton(
        QStringLiteral("নতুন preset"), glyphIcon(KitGlyph::plus, QColor(0x4F46E5)),
        [this] { addRow(); }, QColor(0x4F46E5));
    framework::setKey(add, QStringLiteral("memo-preset-add"));
    column->addWidget(add);
    // Inside the callback `this->` is required: the local button is also called `save` and would
    // hide the method.
    auto* save = new ToolPrimaryButton(
        QStringLiteral("Preset সংরক্ষণ"), glyphIcon(KitGlyph::check, Qt::white),
        [this] { this->save(); }, QColor(0x4F46E5));
    framework::setKey(save, QStringLiteral("memo-preset-save"));
    column->addWidget(save);
    rebuild();
}

// Child widgets would otherwise be deleted by the QWidget base destructor, which runs after
// `rows_` and its controllers are already destroyed.
WorkPresetManager::~WorkPresetManager() {
    // The row widgets show the controllers: they go first.
    for (Row& row : rows_) {
        delete row.widget;
        row.widget = nullptr;
    }
}

// Recreates each row widget because the keys and the remove callbacks carry the row's index. After
// removing row 0 of three, the old rows 1 and 2 must answer as 0 and 1. Typed text survives since
// it is held in the controllers, not in the widgets.
void WorkPresetManager::rebuild() {
    for (Row& row : rows_) {
        delete row.widget;
        row.widget = nullptr;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        auto* line = new QWidget(this);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        // The name and fee fields get empty change callbacks: nothing here reacts to typing, and
        // the controllers are read when saving.
        h->addWidget(memoTextField(QStringLiteral("কাজের নাম"), *row.name, QString(),
                                   QStringLiteral("memo-preset-name-%1").arg(i), {}),
                     3);
        h->addWidget(memoAmountField(QStringLiteral("ফী"), *row.fee,
                                     QStringLiteral("memo-preset-fee-%1").arg(i), {}, false),
                     2);
        auto* remove = new QPushButton(line);
        remove->setIcon(glyphIcon(KitGlyph::close, QColor(0xDC2626)));
        remove->setFixedSize(32, 32);
        remove->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        framework::setKey(remove, QStringLiteral("memo-preset-remove-%1").arg(i));
        // Deleting the button inside its own clicked signal would destroy the sender while it is
        // still running. The queued call has the manager as its context, so Qt drops it if the
        // manager is destroyed first.
        QObject::connect(remove, &QPushButton::clicked, this, [this, i] {
            // The button belongs to the row that goes: remove after this event.
            QMetaObject::invokeMethod(
                this, [this, i] { removeRow(i); }, Qt::QueuedConnection);
        });
        h->addWidget(remove, 0, Qt::AlignBottom);
        rowsLayout_->addWidget(line);
        row.widget = line;
    }
    empty_->setVisible(rows_.empty());
}

// The new id stays with the row through later removals, unlike its index. Growing the vector may
// move the rows, but their controllers are on the heap, so existing fields keep valid references
// until rebuild() replaces them.
void WorkPresetManager::addRow() {
    Row row;
    row.id = newMemoRowId("custom");
    row.name = std::make_unique<MemoTextController>();
    row.fee = std::make_unique<MemoTextController>();
    rows_.push_back(std::move(row));
    rebuild();
}

// The call arrives through the event queue, after the click that fixed the index, so the range is
// checked again here.
void WorkPresetManager::removeRow(std::size_t index) {
    if (index >= rows_.size()) return;
    // Erasing the row destroys its controllers, so the widget bound to them has to go before the
    // erase.
    delete rows_[index].widget;
    rows_[index].widget = nullptr;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    rebuild();
}

// Keeps the row order and ids. A row whose name is blank after trimming is dropped even if it has
// a fee.
std::vector<MemoFeePreset> WorkPresetManager::presetsFromRows() const {
    std::vector<MemoFeePreset> out;
    for (const Row& row : rows_) {
        const std::string name = memoTrim(row.name->value().toStdString());
        if (name.empty()) continue;
        const auto fee = readFieldNumber(row.fee->value());
        MemoFeePreset preset;
        preset.id = row.id;
        preset.name = name;
        // A missing, non-finite, zero or negative amount becomes 0 and the preset is kept: "-50"
        // is stored as 0, "500" as 500.
        preset.fee = fee && std::isfinite(*fee) && *fee > 0 ? *fee : 0;
        out.push_back(preset);
    }
    return out;
}

// Stores nothing itself: the list travels as the sheet's result, in a std::any that must be cast
// back to std::vector<MemoFeePreset>. An empty list is still a result, meaning that no named rows
// remain.
void WorkPresetManager::save() {
    closeMemoSheet(this, std::any(presetsFromRows()));
}

}  // namespace quillmark
