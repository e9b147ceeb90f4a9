/*
 * Runs the converter page: it owns the typed texts, the settings, the saved presets and the
 * history, and builds the widgets that show them. Typed text is turned into one area in square
 * feet and a label, and the result figures are derived from that area with the current preset.
 * Event handlers change the fields inside setState, and build() copies them into widgets that
 * createWidgets made once. The stored files are read after the page is up, so changes made before
 * that are merged with what was stored, and writes asked for meanwhile wait until the merge is
 * done.
 */
#include "calculators/converter/land_unit_converter_screen.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calculators/common/turning_chevron.h"
#include "calculators/converter/converter_icons.h"
#include "calculators/converter/converter_outputs.h"
#include "calculators/converter/converter_report.h"
#include "calculators/converter/converter_settings_sheet.h"
#include "calculators/shares/calculator_page_frame.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/text_field.h"
#include "shell/app_services.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

namespace {

const QColor kTeal(0xFF0F766E);
const QColor kIndigo(0xFF4F46E5);

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string s(const QString& text) {
    return text.toStdString();
}

KitText* kitText(const QString& text, double size, int weight, const QColor& colour,
                 QWidget* parent) {
    auto* label = new KitText(text, parent);
    label->setTextFont(kitFont(parent, size, weight));
    label->setColour(colour);
    return label;
}

// A card's step header: a small badge, a bold title and a grey subtitle, with an optional
// element at its end.
QWidget* stepHeader(const QString& badge, const QString& title, KitText** subtitleOut,
                    const QString& subtitle, QWidget* trailing, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* badgeLabel = new QLabel(badge, row);
    badgeLabel->setFixedSize(28, 28);
    badgeLabel->setAlignment(Qt::AlignCenter);
    badgeLabel->setFont(kitFont(row, 13, kitweight::bold));
    badgeLabel->setStyleSheet(
        QStringLiteral("background:#EEF0FF;color:#4F46E5;border-radius:8px;"));
    layout->addWidget(badgeLabel, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(kitText(title, 15, kitweight::bold, kitColor(kitcolor::ink), row));
    KitText* sub = kitText(subtitle, 12, kitweight::regular, kitColor(kitcolor::grey), row);
    texts->addWidget(sub);
    // Hands the subtitle label to a caller that changes its text later, as the result card does
    // with the preset name. The other cards pass null.
    if (subtitleOut) *subtitleOut = sub;
    layout->addLayout(texts, 1);
    if (trailing) layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

// The amount fields take digits (Bengali or Latin), the point, the comma, the slash, spaces,
// plus and the minus signs only.
// Digits (Latin and Bengali), point, comma, slash, space, plus and the dashes pass; any other
// character of an edit (a letter in a pasted text) is dropped, the rest of the edit kept.
framework::InputFilter amountCharacterFilter() {
    return calc::converterCharacterFilter();
}

NumberInputField* amountField(TextController* controller, const QString& hint,
                              std::function<void()> onChange, std::function<void()> onSubmit,
                              QWidget* parent) {
    NumberInputField::Options options;
    options.hint = hint;
    options.alignment = Qt::AlignLeft;
    // The new text is ignored here because the handlers read the text controllers themselves.
    options.onChange = [onChange](const QString&) { onChange(); };
    auto* field = new NumberInputField(controller, options, parent);
    // Lets the field shrink and grow with its column, so that two fit side by side in the mixed
    // grid.
    field->setMinimumWidth(0);
    field->setMaximumWidth(QWIDGETSIZE_MAX);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Earlier filters are removed first, so the amount filter alone decides which characters pass.
    field->field()->clearInputFilters();
    field->field()->addInputFilter(amountCharacterFilter());
    // Removes whatever was connected to the return key before the handler below is added. In the
    // reverse order the new handler would be removed too.
    QObject::disconnect(field->field(), &QLineEdit::returnPressed, nullptr, nullptr);
    // The keyboard's action runs the field's submit and goes on to the next field.
    QObject::connect(field->field(), &QLineEdit::returnPressed, field, [field, onSubmit] {
        onSubmit();
        focusNextField(field->field());
    });
    return field;
}

QWidget* textButton(const QString& label, const QIcon& icon, const QColor& colour,
                    std::function<void()> onClick, QWidget* parent) {
    auto* button =
        new PanelButton(PanelButton::Kind::text, label, icon, std::move(onClick), parent);
    button->setColours(colour);
    return button;
}

}  // namespace

// The environment variable is read once, on the first call; an empty one counts as unset. The
// reference lets a caller replace the address, and refreshSteps picks up a new value when it next
// builds its card.
std::string& landMinistryWebAddress() {
    static std::string address = [] {
        QByteArray fromEnvironment = qgetenv("QUILLMARK_LAND_MINISTRY_ADDRESS");
        return fromEnvironment.isEmpty() ? std::string("minland.gov.bd")
                                         : fromEnvironment.toStdString();
    }();
    return address;
}

LandUnitConverterState::LandUnitConverterState(LandUnitConverterEnvironment environment)
    : env_(std::move(environment)) {
    // Each mixed field's controller exists before the widgets do. The map holds pointers, so the
    // controllers keep their addresses while input fields refer to them, even when the map grows.
    for (LucUnit unit : kMixedUnitOrder) mixedTexts_[unit] = std::make_unique<TextController>();
}

LandUnitConverterState::~LandUnitConverterState() = default;

TextController& LandUnitConverterState::mixedText(LucUnit unit) {
    auto found = mixedTexts_.find(unit);
    // A unit without a controller gets one on first use, so the returned reference is valid for
    // any unit.
    if (found == mixedTexts_.end())
        found = mixedTexts_.emplace(unit, std::make_unique<TextController>()).first;
    return *found->second;
}

std::int64_t LandUnitConverterState::now() const {
    // The environment may supply its own clock; record ids and history times both go through here
    // and so follow it.
    return env_.nowMicros ? env_.nowMicros() : currentEpochMicros();
}

KathaPreset LandUnitConverterState::currentKathaPreset() const {
    // The unsaved custom preset is read from its text fields at each call, so an edit counts at
    // once without being saved. An empty name gets a default, and a size that cannot be read gets
    // the standard one.
    if (settings_.presetId == kCustomPresetId) {
        std::string name = s(customName_.value().trimmed());
        return makeKathaPreset(
            kCustomPresetId, name.empty() ? "নিজস্ব মাপ" : name,
            readPresetNumber(s(customKathaSqft_.value()), kStandardKathaSqft),
            readPresetNumber(s(customKathaPerBigha_.value()), kStandardKathaPerBigha));
    }
    // An id that is not in the saved list falls through to the standard preset, so callers always
    // get usable sizes.
    for (const auto& preset : presets_)
        if (preset.id == settings_.presetId) return preset;
    return standardKathaPreset();
}

double LandUnitConverterState::amountIn(LucUnit unit) const {
    // Works from the unrounded area, so going from one unit to another does not pile up rounding
    // errors.
    return fromSquareFeet(unit, currentKathaPreset(), sqft_);
}

// ---- lifecycle ----

void LandUnitConverterState::initState() {
    // The widgets come first, so the page can be used with its default values while the files are
    // being read.
    createWidgets();
    FolderResolver folder = env_.dataFolder ? env_.dataFolder : appDataFolderResolver();
    // The read may end after the screen has closed, hence the mounted() check before any state is
    // touched.
    readConverterFiles(folder).then(guarded([this](const ConverterFiles& files) {
        if (mounted()) applyLoaded(files);
    }));
}

void LandUnitConverterState::dispose() {
    // The fields go before the text controllers they show, the settings sheet's too.
    if (sheet_) sheet_->release();
    // Deleted at once and not with deleteLater, because the controllers are members of this state
    // and may be gone by the time the event loop runs. The null pointer makes a later build()
    // return early.
    delete page_;
    page_ = nullptr;
}

void LandUnitConverterState::applyLoaded(const ConverterFiles& files) {
    setState([&] {
        // Keeps a copy of what the user has done so far, since the fields are overwritten below.
        ConverterData before{settings_, presets_, history_};
        ConverterData data = applyConverterFiles(ConverterData{}, files, now());
        // What changed before the files were read stays in front of what was stored.
        if (settingsChangedBeforeLoad_) data.settings = before.settings;
        // Presets made before loading come first, and a stored preset with the same id is skipped,
        // so an id appears once.
        std::vector<KathaPreset> presets = before.presets;
        for (const auto& stored : data.presets)
            if (std::none_of(presets.begin(), presets.end(),
                             [&](const KathaPreset& p) { return p.id == stored.id; }))
                presets.push_back(stored);
        // Cutting from the back drops stored presets before those just made.
        if (presets.size() > kMaxSavedPresets) presets.resize(kMaxSavedPresets);
        std::vector<ConversionHistoryEntry> history = before.history;
        // Once the user has cleared the history, the stored entries stay out; entries made after
        // the clearing are kept. Otherwise they follow the new ones: with a limit of 20, two new
        // entries and 20 stored ones keep the two and the first 18 stored.
        if (!historyClearedBeforeLoad_)
            history.insert(history.end(), data.history.begin(), data.history.end());
        if (history.size() > kMaxHistoryEntries) history.resize(kMaxHistoryEntries);
        settings_ = data.settings;
        presets_ = std::move(presets);
        history_ = std::move(history);
        // Tells build() that the history rows no longer match the list.
        ++historyVersion_;
        // The settings can name a preset that is missing from the merged list, for example one cut
        // off by the limit. The choice then goes back to the standard preset, so that the stored
        // id and the sizes in use agree.
        const std::string& id = settings_.presetId;
        if (id != kStandardPresetId && id != kCustomPresetId &&
            std::none_of(presets_.begin(), presets_.end(),
                         [&](const KathaPreset& p) { return p.id == id; }))
            settings_.presetId = kStandardPresetId;
        loaded_ = true;
    });
    std::set<LandUnitFileKind> waiting;
    // loaded_ must already be true here, otherwise writeFile would put each kind back in the
    // waiting set. The files are written from the merged lists, so stored entries are not lost to
    // an early change.
    waiting.swap(waitingWrites_);
    for (LandUnitFileKind kind : waiting) saveFile(kind);
}

// ---- files ----

framework::Future<void> LandUnitConverterState::writeFile(LandUnitFileKind kind) {
    // Writing before the stored lists are known would replace them with incomplete ones, so only
    // the kind is noted. The set keeps each kind once, however often it is asked for, and the
    // future returned here is ready although nothing has been written yet.
    if (!loaded_) {
        waitingWrites_.insert(kind);
        // Makes applyLoaded keep the user's settings instead of the stored ones.
        if (kind == LandUnitFileKind::settings) settingsChangedBeforeLoad_ = true;
        return framework::readyFuture();
    }
    nlohmann::ordered_json value;
    switch (kind) {
        case LandUnitFileKind::settings:
            value = settings_.toJson();
            break;
        case LandUnitFileKind::presets:
            value = presetsJson(presets_);
            break;
        case LandUnitFileKind::history:
            value = historyJson(history_);
            break;
    }
    FolderResolver folder = env_.dataFolder ? env_.dataFolder : appDataFolderResolver();
    return saveLandUnitFile(folder, kind, value);
}

void LandUnitConverterState::saveFile(LandUnitFileKind kind) {
    // Drops the future, for callers that do not wait for the write. clearHistoryNow uses writeFile
    // directly because it passes the future on.
    writeFile(kind);
}

void LandUnitConverterState::toast(const std::string& text, bool error) {
    if (screen()) framework::showToast(screen(), q(text), error);
}

std::string LandUnitConverterState::uniqueEpochId(
    const std::string& prefix, const std::function<bool(const std::string&)>& taken) const {
    // Two records made within one millisecond would share an id, and deleting one would delete
    // both; the later one moves on by a millisecond.
    std::int64_t millis = now() / 1000;
    // At 5,000,400 microseconds with the prefix "custom-" the id is "custom-5000"; if that is
    // taken, "custom-5001" is tried next.
    std::string id = prefix + std::to_string(millis);
    while (taken(id)) id = prefix + std::to_string(++millis);
    return id;
}

// ---- conversions ----

void LandUnitConverterState::convertTyped(bool explicitRequest) {
    // Called quietly on each edit and explicitly by the button or the return key. Only an explicit
    // call reports an error or adds to the history.
    auto result = convertSingleAmount(s(amountText_.value()), fromUnit_, currentKathaPreset(),
                                      settings_.precision, settings_.bengali);
    if (!result) {
        if (explicitRequest) toast("সঠিক পরিমাণ লিখুন", true);
        // The last valid result stays on show, so the figures do not jump while a fraction such as
        // "1/" is half typed.
        return;
    }
    setState([&] {
        sqft_ = result->sqft;
        label_ = result->label;
    });
    // An empty field converts to 0 without complaint, but a zero amount is not worth a history
    // entry. The test reads the typed amount, not the area.
    if (explicitRequest && parseLandAmount(s(amountText_.value())) > 0)
        addHistoryEntry(result->label, kSingleMode, result->sqft);
}

void LandUnitConverterState::totalMixed(bool explicitRequest) {
    std::map<LucUnit, std::string> texts;
    // Passes on each mixed field's text; empty ones count as 0 in totalMixedAmounts.
    for (const auto& [unit, controller] : mixedTexts_) texts[unit] = s(controller->value());
    auto result =
        totalMixedAmounts(texts, currentKathaPreset(), settings_.precision, settings_.bengali);
    if (!result) {
        if (explicitRequest) toast("মিশ্র পরিমাণে সঠিক সংখ্যা লিখুন", true);
        // As with a single amount, the last valid total stays when a field cannot be read.
        return;
    }
    setState([&] {
        sqft_ = result->sqft;
        label_ = result->label;
    });
    // Here the test is on the total area, so pressing the button with no field filled in leaves
    // the history as it was.
    if (explicitRequest && result->sqft > 0)
        addHistoryEntry(result->label, kMixedMode, result->sqft);
}

void LandUnitConverterState::recalculateQuietly() {
    // Goes by mode_ and not by the tab: on the history tab mode_ still names the kind of input
    // used last, so a change of settings there recalculates the right fields.
    if (mode_ == kMixedMode)
        totalMixed(false);
    else
        convertTyped(false);
}

// ---- history ----

void LandUnitConverterState::addHistoryEntry(const std::string& label, const std::string& mode,
                                             double sqft) {
    ConversionHistoryEntry entry;
    // deleteHistoryEntry finds entries by id, so an id shared by two entries would remove both.
    entry.id = uniqueEpochId("", [this](const std::string& id) {
        return std::any_of(history_.begin(), history_.end(),
                           [&](const ConversionHistoryEntry& e) { return e.id == id; });
    });
    entry.label = label;
    entry.sqft = sqft;
    entry.mode = mode;
    // The entry carries a full copy of the preset, so its name and sizes stay known even after the
    // saved preset has dropped off the list.
    entry.preset = currentKathaPreset();
    entry.createdAtMicros = now();
    setState([&] {
        // The newest entry goes in front, so cutting the list to its limit drops the oldest. The
        // version changes in the same step, because build() compares it to decide whether to
        // remake the rows.
        history_.insert(history_.begin(), std::move(entry));
        if (history_.size() > kMaxHistoryEntries) history_.resize(kMaxHistoryEntries);
        ++historyVersion_;
    });
    saveFile(LandUnitFileKind::history);
    toast("হিসাব সাম্প্রতিক তালিকায় রাখা হয়েছে");
}

void LandUnitConverterState::deleteHistoryEntry(const std::string& id) {
    setState([&] {
        // An id that is not in the list removes nothing, though the rows are still remade and the
        // file is written again.
        std::erase_if(history_, [&](const ConversionHistoryEntry& e) { return e.id == id; });
        ++historyVersion_;
    });
    saveFile(LandUnitFileKind::history);
}

framework::Future<void> LandUnitConverterState::clearHistory() {
    if (!screen()) return framework::readyFuture();
    framework::DialogOptions options;
    options.cornerRadius = 20;
    options.background = Qt::white;
    options.key = QStringLiteral("converter-clear-dialog");
    framework::Future<std::any> asked;
    try {
        // Each button carries its answer as a bool inside std::any, and the continuation below
        // reads it back as a bool. The two types must match, or a confirmed answer would count as
        // no answer.
        asked = framework::showAppDialog(
            screen(),
            [](QWidget* parent) {
                auto* panel = new QWidget(parent);
                auto* layout = new QVBoxLayout(panel);
                layout->setContentsMargins(22, 22, 22, 14);
                layout->setSpacing(16);
                layout->addWidget(dialogTitle(QStringLiteral("সব সাম্প্রতিক হিসাব মুছবেন?")));
                auto* buttons = new QHBoxLayout();
                buttons->addStretch(1);
                QPushButton* keep = dialogAnswerButton(QStringLiteral("থাক"), std::any(false));
                framework::setKey(keep, QStringLiteral("converter-clear-keep"));
                QPushButton* erase = dialogAnswerButton(QStringLiteral("মুছে ফেলুন"), std::any(true),
                                                        DialogButtonKind::filled);
                erase->setStyleSheet(
                    QStringLiteral("QPushButton{background:#DC2626;color:white;border-radius:12px;"
                                   "padding:8px 16px;}"));
                framework::setKey(erase, QStringLiteral("converter-clear-confirm"));
                buttons->addWidget(keep);
                buttons->addWidget(erase);
                layout->addLayout(buttons);
                return panel;
            },
            options);
    } catch (...) {
        // If the dialog cannot be opened, nothing is erased and the caller gets a finished future.
        return framework::readyFuture();
    }
    // An answer that arrives after the converter has closed is dropped.
    QPointer<framework::Screen> converter(screen());
    return asked.then([converter](const std::any& answer) -> framework::Future<void> {
        // The pointer form of any_cast gives null for an empty answer or one of another type, so
        // anything but an explicit true leaves the history alone.
        const bool* yes = std::any_cast<bool>(&answer);
        auto* state = converter ? converter->stateAs<LandUnitConverterState>() : nullptr;
        if (!yes || !*yes || !state || !state->mounted()) return framework::readyFuture();
        return state->clearHistoryNow();
    });
}

framework::Future<void> LandUnitConverterState::clearHistoryNow() {
    setState([this] {
        history_.clear();
        ++historyVersion_;
    });
    // Without this flag applyLoaded would bring back the stored entries that the user has just
    // cleared. The write below then waits for the load and stores the list as it is after the
    // merge.
    if (!loaded_) historyClearedBeforeLoad_ = true;
    return writeFile(LandUnitFileKind::history);
}

void LandUnitConverterState::openHistoryEntry(const ConversionHistoryEntry& entry) {
    // Worked out before setState changes the list, because it decides both whether to insert the
    // preset and whether to write the presets file afterwards.
    const bool presetsChanged =
        entry.preset.id != kStandardPresetId &&
        std::none_of(presets_.begin(), presets_.end(),
                     [&](const KathaPreset& p) { return p.id == entry.preset.id; });
    setState([&] {
        if (entry.preset.id != kStandardPresetId) {
            if (presetsChanged) {
                // A preset that has left the saved list since the entry was made is put back from
                // the entry's copy, at the front where the limit does not cut it off.
                presets_.insert(presets_.begin(), entry.preset);
                if (presets_.size() > kMaxSavedPresets) presets_.resize(kMaxSavedPresets);
            }
            settings_.presetId = entry.preset.id;
        }
        label_ = entry.label;
        // Any stored mode other than the mixed one is read as single, so mode_ holds one of the
        // two known values.
        mode_ = entry.mode == kMixedMode ? kMixedMode : kSingleMode;
        // An entry whose area is not finite opens as 0. The tab below then follows the mode, which
        // takes the user from the history to the matching input card.
        sqft_ = std::isfinite(entry.sqft) ? entry.sqft : 0.0;
        tab_ = mode_ == kMixedMode ? 1 : 0;
    });
    if (presetsChanged) saveFile(LandUnitFileKind::presets);
    saveFile(LandUnitFileKind::settings);
    toast("সাম্প্রতিক হিসাব খোলা হয়েছে");
}

// ---- inputs ----

void LandUnitConverterState::resetInputs() {
    // The texts are emptied first and the result is cleared after them, so anything a text change
    // recalculates is overwritten. Settings, presets and history are left alone, which is why no
    // file is written.
    amountText_.setValue(QString());
    for (auto& [unit, controller] : mixedTexts_) controller->setValue(QString());
    setState([this] {
        fromUnit_ = LucUnit::shotok;
        label_.clear();
        sqft_ = 0;
        mode_ = kSingleMode;
        tab_ = 0;
    });
    toast("ইনপুট রিসেট হয়েছে");
}

void LandUnitConverterState::selectTab(int index) {
    setState([&] {
        // Any index is forced into 0 to 2. Opening the history, tab 2, leaves mode_ as it was, so
        // recalculateQuietly still knows which fields to read.
        tab_ = std::clamp(index, 0, 2);
        if (tab_ == 0) mode_ = kSingleMode;
        if (tab_ == 1) mode_ = kMixedMode;
    });
    // The tabs share one scrolling list, so the new card is shown from its top.
    if (list_) list_->verticalScrollBar()->setValue(0);
}

void LandUnitConverterState::selectFromUnit(LucUnit unit) {
    setState([&] { fromUnit_ = unit; });
    // The same text means another area in another unit: 2 shotok are 871.2 square feet, while 2
    // katha of 720 are 1,440. The unit must be set before this call, which reads it.
    recalculateQuietly();
}

void LandUnitConverterState::toggleMoreResults() {
    setState([this] { moreResultsOpen_ = !moreResultsOpen_; });
}

// ---- outputs ----

std::string LandUnitConverterState::summaryText() const {
    return conversionSummaryText(label_, currentKathaPreset(), settings_.precision,
                                 settings_.bengali, sqft_);
}

void LandUnitConverterState::copyUnit(LucUnit unit) {
    // Copies the figure as the tile shows it, with the same decimals and digits, followed by the
    // unit's short label.
    copyWithToast(
        screen(),
        q(formatAmountWithUnit(unit, settings_.precision, settings_.bengali, amountIn(unit))),
        q(landUnitShortLabel(unit) + " কপি হয়েছে"));
}

void LandUnitConverterState::copySummary() {
    copyWithToast(screen(), q(summaryText()), QStringLiteral("ফলাফল কপি হয়েছে"));
}

framework::Future<void> LandUnitConverterState::shareSummary() {
    return shareConversionText(screen(), summaryText(), env_.shareBytes);
}

framework::Future<void> LandUnitConverterState::printReport() {
    if (!screen()) return framework::readyFuture();
    // The pages are built with the converter's values at the moment the report is made.
    QPointer<framework::Screen> converter(screen());
    return printLandUnitReport(screen(), [converter]() -> std::optional<LandUnitReportValues> {
        auto* state = converter ? converter->stateAs<LandUnitConverterState>() : nullptr;
        // If the converter has closed by the time the report is made, there are no values to
        // print.
        if (!state || !state->mounted()) return std::nullopt;
        return LandUnitReportValues{state->label(),
                                    state->mode(),
                                    state->sqft(),
                                    state->currentKathaPreset(),
                                    state->settings().precision,
                                    state->settings().bengali};
    });
}

// ---- settings ----

framework::Future<void> LandUnitConverterState::openSettings() {
    if (!screen()) return framework::readyFuture();
    return openConverterSettings(this, screen());
}

void LandUnitConverterState::choosePreset(const std::string& id) {
    // The preset is switched before the recalculation, since currentKathaPreset reads it there. An
    // amount typed in katha or bigha then gets a new area, while one in acres keeps its area and
    // changes only its katha and bigha figures.
    setState([&] { settings_.presetId = id; });
    recalculateQuietly();
    saveFile(LandUnitFileKind::settings);
}

void LandUnitConverterState::startCustomPreset() {
    // The fields are filled before the custom preset is chosen, because its sizes are read from
    // them. It starts at 720 square feet to the katha and 20 kathas to the bigha, which makes a
    // bigha 14,400 square feet.
    customName_.setValue(QString());
    customKathaSqft_.setValue(QStringLiteral("720"));
    customKathaPerBigha_.setValue(QStringLiteral("20"));
    setState([this] { settings_.presetId = kCustomPresetId; });
    recalculateQuietly();
    saveFile(LandUnitFileKind::settings);
}

void LandUnitConverterState::customFieldEdited() {
    // Needed besides the recalculation, which changes no state when the typed amount cannot be
    // read. The preset's name and size line would then go on showing the old values.
    markNeedsRebuild();
    recalculateQuietly();
}

void LandUnitConverterState::saveCustomPreset() {
    // The text fields describe the preset in use only while the custom one is chosen, so there is
    // nothing to save otherwise.
    if (settings_.presetId != kCustomPresetId) return;
    if (customName_.value().trimmed().isEmpty()) {
        toast("প্রিসেটের একটি নাম দিন", true);
        return;
    }
    // The check reads the sizes as they are stored, so a text the amount reader would take but
    // the stored preset would not (a group comma, a fraction) is refused rather than saved with
    // the standard size in its place.
    auto valid = [](const QString& text) {
        double amount = parseLandAmount(s(text));
        double stored = readPresetNumber(s(text), NAN);
        return std::isfinite(amount) && amount > 0 && std::isfinite(stored) && stored > 0;
    };
    if (!valid(customKathaSqft_.value()) || !valid(customKathaPerBigha_.value())) {
        toast("কাঠা ও বিঘার সঠিক মাপ দিন", true);
        return;
    }
    // Takes name and sizes from the text fields as checked above, then replaces the shared custom
    // id with one of its own so that several saved sizes can stand side by side.
    KathaPreset preset = currentKathaPreset();
    preset.id = uniqueEpochId("custom-", [this](const std::string& id) {
        return std::any_of(presets_.begin(), presets_.end(),
                           [&](const KathaPreset& p) { return p.id == id; });
    });
    // The new preset is selected at once, so the converter goes on with the same sizes, now taken
    // from the list and no longer from the text fields. When the list is full, the one at its end
    // drops off.
    setState([&] {
        presets_.insert(presets_.begin(), preset);
        if (presets_.size() > kMaxSavedPresets) presets_.resize(kMaxSavedPresets);
        settings_.presetId = preset.id;
    });
    // Both files are needed: the settings hold only the id, and applyLoaded falls back to the
    // standard preset when the presets file does not have it.
    saveFile(LandUnitFileKind::presets);
    saveFile(LandUnitFileKind::settings);
    toast("নিজস্ব মাপ সংরক্ষণ হয়েছে");
}

void LandUnitConverterState::setPrecision(double sliderValue) {
    // Rounds to the nearest whole step, so 2.6 gives 3, and keeps to the same 0 to 6 range that
    // formatLandNumber allows.
    int precision = std::clamp(static_cast<int>(std::lround(sliderValue)), 0, 6);
    setState([&] { settings_.precision = precision; });
    saveFile(LandUnitFileKind::settings);
}

void LandUnitConverterState::setBengali(bool on) {
    setState([&] { settings_.bengali = on; });
    // label_ is finished text with its digits already written, so it has to be made again. The
    // result figures are formatted afresh in refreshResult.
    recalculateQuietly();
    saveFile(LandUnitFileKind::settings);
}

// ---- widgets ----

void LandUnitConverterState::createWidgets() {
    auto* outer = new QVBoxLayout(screen());
    outer->setContentsMargins(0, 0, 0, 0);

    auto* settingsButton = new ToolIconButton(
        converterIcon(ConverterIcon::tune, kitColor(kitcolor::ink)), [this] { openSettings(); },
        QStringLiteral("হিসাবের সেটিংস"));
    framework::setKey(settingsButton, QStringLiteral("converter-settings-button"));
    auto* resetButton = new ToolIconButton(
        converterIcon(ConverterIcon::restart, kitColor(kitcolor::ink)), [this] { resetInputs(); },
        QStringLiteral("সব ইনপুট রিসেট করুন"));
    framework::setKey(resetButton, QStringLiteral("converter-reset-button"));

    tabs_ = new SegmentedChoice(
        {QStringLiteral("একক রূপান্তর"), QStringLiteral("মিশ্র জমির হিসাব"),
         QStringLiteral("সাম্প্রতিক")},
        tab_, [this](int index) { selectTab(index); }, false, kIndigo);
    framework::setKey(tabs_, QStringLiteral("converter-tabs"));
    auto* tabsHolder = new QWidget();
    auto* tabsLayout = new QVBoxLayout(tabsHolder);
    tabsLayout->setContentsMargins(14, 4, 14, 4);
    tabsLayout->addWidget(tabs_);

    list_ = new ToolPageList({}, false);
    framework::setKey(list_, QStringLiteral("converter-list"));
    // The list holds the cards for all tabs from the start, and build() shows or hides them. Typed
    // text, focus order and widget pointers therefore survive a change of tab.
    list_->addChild(buildFeatureRow());
    singleCard_ = buildSingleCard();
    mixedCard_ = buildMixedCard();
    historyCard_ = buildHistoryCard();
    resultCard_ = buildResultCard();
    for (QWidget* card : {singleCard_, mixedCard_, historyCard_, resultCard_})
        list_->addChild(card);

    ToolPageConfig config;
    config.title = QStringLiteral("শতক–কাঠা–বিঘা–একর রূপান্তর");
    config.subtitle = QStringLiteral("কাস্টম মাপসহ স্মার্ট ভূমি একক কনভার্টার");
    config.body = list_;
    config.belowHeader = tabsHolder;
    config.actions = {settingsButton, resetButton};
    config.onHelp = [this] {
        if (!screen()) return;
        showHowToSheet(
            screen(),
            {QStringLiteral("যেকোনো এককে জমির পরিমাণ লিখলে শতক, কাঠা, বিঘা, একর — সব এককে কত হয় "
                            "সাথে সাথে দেখায়।"),
             QStringLiteral("বাংলা বা ইংরেজি সংখ্যা, দশমিক, ভগ্নাংশ (১/২) বা মিশ্র ভগ্নাংশ (২ ১/২) — "
                            "সবই লেখা যায়।"),
             QStringLiteral("\"মিশ্র জমির হিসাব\" পাতায় একর + বিঘা + কাঠা + শতক + বর্গফুট একসাথে লিখে "
                            "মোট বের করুন।"),
             QStringLiteral(
                 "আপনার এলাকায় ১ কাঠা কত বর্গফুট, ১ বিঘায় কত কাঠা — সেটিংসে নিজস্ব মাপ সেভ করে রাখুন।"),
             QStringLiteral("ফলাফলে চাপ দিলে কপি হবে; সারাংশ কপি, শেয়ার বা PDF-ও করা যায়।"),
             QStringLiteral("\"রূপান্তর করুন\" চাপলে হিসাবটি সাম্প্রতিক তালিকায় (শেষ ২০টি) থাকবে।")},
            QStringLiteral("এই টুল কী করে"));
    };
    // page_ is set once the cards exist, and build() does nothing while it is null. The screen's
    // layout then gives the page the whole area.
    page_ = new ToolPage(std::move(config), screen());
    framework::setKey(page_, QStringLiteral("converter-page"));
    outer->addWidget(page_);
}

QWidget* LandUnitConverterState::buildFeatureRow() {
    auto* row = new QWidget();
    framework::setKey(row, QStringLiteral("converter-features"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 4);
    layout->setSpacing(12);
    const std::pair<ConverterIcon, const char*> features[] = {
        {ConverterIcon::bolt, "তাৎক্ষণিক হিসাব"},
        {ConverterIcon::map, "আঞ্চলিক মাপ"},
        {ConverterIcon::device, "ডিভাইসেই সংরক্ষণ"}};
    for (const auto& [icon, text] : features) {
        auto* icn = new QLabel(row);
        icn->setPixmap(converterIcon(icon, kTeal, 16).pixmap(16, 16));
        layout->addWidget(icn);
        layout->addWidget(kitText(QString::fromUtf8(text), 12, kitweight::semibold, kTeal, row));
    }
    layout->addStretch(1);
    return row;
}

QWidget* LandUnitConverterState::buildSingleCard() {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(stepHeader(QStringLiteral("১"), QStringLiteral("পরিমাণ ও একক দিন"), nullptr,
                                 QStringLiteral("বাংলা বা ইংরেজি সংখ্যায় লিখতে পারবেন"), nullptr,
                                 content));
    layout->addWidget(new FieldLabelRow(QStringLiteral("পরিমাণ"), nullptr, content));
    // Typing recalculates quietly, while the return key acts like the convert button below and
    // also adds to the history.
    auto* field = amountField(
        &amountText_, QStringLiteral("যেমন: ২.৫ বা 2 1/2"), [this] { recalculateQuietly(); },
        [this] { convertTyped(true); }, content);
    framework::setKey(field, QStringLiteral("converter-amount-field"));
    layout->addWidget(field);
    auto* hint = new QWidget(content);
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    auto* bulb = new QLabel(hint);
    bulb->setPixmap(
        converterIcon(ConverterIcon::bulb, kitColor(kitcolor::grey), 15).pixmap(15, 15));
    hintRow->addWidget(bulb, 0, Qt::AlignTop);
    hintRow->addWidget(
        kitText(QStringLiteral("দশমিক, ভগ্নাংশ (১/২) বা মিশ্র ভগ্নাংশ (২ ১/২) গ্রহণ করে।"), 12,
                kitweight::regular, kitColor(kitcolor::grey), hint),
        1);
    layout->addWidget(hint);
    layout->addWidget(new FieldLabelRow(QStringLiteral("যে একক থেকে"), nullptr, content));
    QStringList chips;
    // The chips follow kFromUnitOrder, the handler turns an index back into a unit through the
    // same array, and build() uses it to mark the chosen chip. The three must keep to one order.
    for (LucUnit unit : kFromUnitOrder) chips << q(landUnitShortLabel(unit));
    fromChips_ = new ChoiceChipRow(chips, 0, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kFromUnitOrder.size()))
            selectFromUnit(kFromUnitOrder[static_cast<std::size_t>(index)]);
    });
    framework::setKey(fromChips_, QStringLiteral("converter-from-units"));
    layout->addWidget(fromChips_);
    auto* convert = new ToolPrimaryButton(
        QStringLiteral("রূপান্তর করুন"), converterIcon(ConverterIcon::calculator, Qt::white),
        [this] { convertTyped(true); }, kTeal);
    framework::setKey(convert, QStringLiteral("converter-convert-button"));
    layout->addWidget(convert);
    auto* card = new ToolCard(content, QMargins(16, 16, 16, 16));
    framework::setKey(card, QStringLiteral("converter-single-card"));
    return card;
}

QWidget* LandUnitConverterState::buildMixedCard() {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(stepHeader(QStringLiteral("১"), QStringLiteral("মিশ্র এককে জমির পরিমাণ"),
                                 nullptr, QStringLiteral("যে ঘর প্রয়োজন শুধু সেটিতে মান দিন"), nullptr,
                                 content));
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    const std::pair<LucUnit, const char*> fields[] = {{LucUnit::acre, "একর"},
                                                      {LucUnit::bigha, "বিঘা"},
                                                      {LucUnit::katha, "কাঠা"},
                                                      {LucUnit::shotok, "শতক"},
                                                      {LucUnit::sqft, "অতিরিক্ত বর্গফুট"}};
    int index = 0;
    for (const auto& [unit, caption] : fields) {
        auto* cell = new QWidget(content);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(4);
        cellLayout->addWidget(new FieldLabelRow(QString::fromUtf8(caption), nullptr, cell));
        // The field works on a controller owned by the state, so totalMixed can read the text
        // without knowing the widget. A change in any one field totals all of them again.
        auto* field = amountField(
            &mixedText(unit), QStringLiteral("০"), [this] { recalculateQuietly(); },
            [this] { totalMixed(true); }, cell);
        framework::setKey(field, q("converter-mixed-" + landUnitKey(unit)));
        cellLayout->addWidget(field);
        // The first four cells fill two rows of two, so index 3 lands in row 1, column 1. The
        // fifth takes the whole of row 2.
        if (index == 4)
            grid->addWidget(cell, 2, 0, 1, 2);
        else
            grid->addWidget(cell, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(grid);
    auto* total = new ToolPrimaryButton(
        QStringLiteral("মোট হিসাব করুন"), converterIcon(ConverterIcon::calculator, Qt::white),
        [this] { totalMixed(true); }, kTeal);
    framework::setKey(total, QStringLiteral("converter-total-button"));
    layout->addWidget(total);
    auto* card = new ToolCard(content, QMargins(16, 16, 16, 16));
    framework::setKey(card, QStringLiteral("converter-mixed-card"));
    return card;
}

QWidget* LandUnitConverterState::buildHistoryCard() {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    clearHistoryButton_ = textButton(
        QStringLiteral("সব মুছুন"), QIcon(), kitColor(kitcolor::danger), [this] { clearHistory(); },
        content);
    framework::setKey(clearHistoryButton_, QStringLiteral("converter-clear-history"));
    layout->addWidget(stepHeader(QStringLiteral("↺"), QStringLiteral("সাম্প্রতিক হিসাব"), nullptr,
                                 QStringLiteral("শেষ ২০টি হিসাব এখানে থাকে"), clearHistoryButton_,
                                 content));
    // Stays empty here; rebuildHistoryRows fills it and empties it again whenever the list
    // changes.
    historyRows_ = new QVBoxLayout();
    historyRows_->setSpacing(8);
    layout->addLayout(historyRows_);
    auto* card = new ToolCard(content, QMargins(16, 16, 16, 16));
    framework::setKey(card, QStringLiteral("converter-history-card"));
    return card;
}

void LandUnitConverterState::rebuildHistoryRows() {
    // The rows are remade from the list each time and not patched, so their keys, numbered by
    // position, match the list again after an insertion or a deletion.
    clearLayout(historyRows_);
    // The cast relies on buildHistoryCard having made the card a ToolCard. New rows get the card's
    // content as their parent.
    QWidget* holder = historyCard_ ? static_cast<ToolCard*>(historyCard_)->child() : nullptr;
    if (history_.empty()) {
        auto* empty = new QWidget(holder);
        framework::setKey(empty, QStringLiteral("converter-history-empty"));
        auto* layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 12, 0, 12);
        auto* clock = new QLabel(empty);
        clock->setPixmap(
            converterIcon(ConverterIcon::clock, kitColor(kitcolor::grey), 32).pixmap(32, 32));
        clock->setAlignment(Qt::AlignCenter);
        layout->addWidget(clock);
        KitText* title = kitText(QStringLiteral("এখনও কোনো হিসাব নেই"), 14, kitweight::semibold,
                                 kitColor(kitcolor::slate), empty);
        title->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(title);
        KitText* text = kitText(QStringLiteral("রূপান্তর করলে শেষ ২০টি হিসাব এখানে থাকবে।"), 12,
                                kitweight::regular, kitColor(kitcolor::grey), empty);
        text->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(text);
        historyRows_->addWidget(empty);
        return;
    }
    for (std::size_t i = 0; i < history_.size(); ++i) {
        const ConversionHistoryEntry& entry = history_[i];
        auto* row = new QWidget(holder);
        framework::setKey(row, QStringLiteral("converter-history-row-%1").arg(i));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("background:#F6F7F5;border-radius:12px;"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 8, 6, 8);
        layout->setSpacing(10);
        auto* icon = new QLabel(row);
        icon->setPixmap(converterIcon(ConverterIcon::calculator, kTeal, 20).pixmap(20, 20));
        layout->addWidget(icon);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        KitText* title = kitText(q(entry.label), 14, kitweight::bold, kitColor(kitcolor::ink), row);
        framework::setKey(title, QStringLiteral("converter-history-label"));
        texts->addWidget(title);
        KitText* line =
            kitText(q(entry.preset.name + " · " + historyTimeText(entry.createdAtMicros)), 12,
                    kitweight::regular, kitColor(kitcolor::grey), row);
        framework::setKey(line, QStringLiteral("converter-history-detail"));
        texts->addWidget(line);
        layout->addLayout(texts, 1);
        // The button keeps its own copy, because entries move within history_ or leave it while
        // the row still exists, and a reference would then point at the wrong entry or at none.
        // The delete button below keeps the id for the same reason.
        ConversionHistoryEntry copy = entry;
        auto* open = new ToolIconButton(
            converterIcon(ConverterIcon::open, kIndigo), [this, copy] { openHistoryEntry(copy); },
            QStringLiteral("খুলুন"), kIndigo);
        framework::setKey(open, QStringLiteral("converter-history-open-%1").arg(i));
        layout->addWidget(open);
        std::string id = entry.id;
        auto* remove = new ToolIconButton(
            glyphIcon(KitGlyph::deleteBin, kitColor(kitcolor::danger)),
            [this, id] { deleteHistoryEntry(id); }, QStringLiteral("মুছুন"),
            kitColor(kitcolor::danger));
        framework::setKey(remove, QStringLiteral("converter-history-delete-%1").arg(i));
        layout->addWidget(remove);
        historyRows_->addWidget(row);
    }
}

QWidget* LandUnitConverterState::buildResultCard() {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QWidget* copyAll = textButton(
        QStringLiteral("সব কপি"), glyphIcon(KitGlyph::copy, kIndigo, 18), kIndigo,
        [this] { copySummary(); }, content);
    framework::setKey(copyAll, QStringLiteral("converter-copy-all"));
    // Keeps the subtitle label in resultSubtitle_, where refreshResult writes the name of the
    // current preset.
    layout->addWidget(stepHeader(QStringLiteral("২"), QStringLiteral("রূপান্তরের ফলাফল"),
                                 &resultSubtitle_, QString(), copyAll, content));
    framework::setKey(resultSubtitle_, QStringLiteral("converter-result-preset"));

    auto* tiles = new QGridLayout();
    tiles->setSpacing(8);
    int index = 0;
    for (LucUnit unit : kMainResultUnits) {
        auto* tile = new calc::UnitResultTile(
            {q(landUnitShortLabel(unit)), q(landUnitTitle(unit))}, QString(),
            [this, unit] { copyUnit(unit); });
        KitText* value = tile->valueLabel();
        framework::setKey(value, q("converter-result-value-" + landUnitKey(unit)));
        // The tiles and the further rows below put their value labels in one map, so refreshResult
        // can update both groups in a single loop. The texts start out empty.
        resultValues_[unit] = value;
        framework::setKey(tile, q("converter-result-" + landUnitKey(unit)));
        tiles->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(tiles);

    auto* moreContent = new QWidget();
    auto* moreLayout = new QHBoxLayout(moreContent);
    moreLayout->setContentsMargins(4, 6, 4, 6);
    moreLayout->addWidget(kitText(QStringLiteral("আরও এককে ফলাফল"), 14, kitweight::semibold,
                                  kitColor(kitcolor::ink), moreContent),
                          1);
    // The row layout is kept because refreshResult later swaps the arrow inside it.
    moreRow_ = moreLayout;
    moreArrow_ = new TurningChevron(false, false, kitColor(kitcolor::slate), 18, moreContent);
    framework::setKey(moreArrow_, QStringLiteral("converter-more-arrow"));
    moreLayout->addWidget(moreArrow_);
    auto* more = new TapArea(moreContent, [this] { toggleMoreResults(); });
    framework::setKey(more, QStringLiteral("converter-more-results"));
    layout->addWidget(more);

    furtherRows_ = new QWidget(content);
    framework::setKey(furtherRows_, QStringLiteral("converter-further-results"));
    auto* further = new QVBoxLayout(furtherRows_);
    further->setContentsMargins(4, 0, 4, 0);
    further->setSpacing(0);
    bool first = true;
    for (LucUnit unit : kFurtherResultUnits) {
        // A thin line goes between the rows, so the first one has none above it.
        if (!first) {
            auto* line = new QWidget(furtherRows_);
            line->setFixedHeight(1);
            line->setAttribute(Qt::WA_StyledBackground);
            line->setStyleSheet(QStringLiteral("background:#EFF1ED;"));
            further->addWidget(line);
        }
        first = false;
        auto* row = new QWidget(furtherRows_);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 8, 0, 8);
        rowLayout->addWidget(
            kitText(q(landUnitTitle(unit)), 13, kitweight::regular, kitColor(kitcolor::slate), row),
            1);
        KitText* value = kitText(QString(), 14, kitweight::bold, kitColor(kitcolor::ink), row);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        framework::setKey(value, q("converter-result-value-" + landUnitKey(unit)));
        rowLayout->addWidget(value);
        resultValues_[unit] = value;
        further->addWidget(row);
    }
    layout->addWidget(furtherRows_);

    combinedBox_ = new NoticeBox(QString(), converterIcon(ConverterIcon::layers, kTeal), kTeal,
                                 QColor(0xFFF0FDFA), content);
    framework::setKey(combinedBox_, QStringLiteral("converter-combined"));
    layout->addWidget(combinedBox_);

    auto* actions =
        new ActionTileRow({ActionTile{glyphIcon(KitGlyph::copy, kIndigo), QStringLiteral("কপি"),
                                      [this] { copySummary(); }},
                           ActionTile{converterIcon(ConverterIcon::share, kIndigo),
                                      QStringLiteral("শেয়ার"), [this] { shareSummary(); }}},
                          content);
    framework::setKey(actions, QStringLiteral("converter-output-actions"));
    // Their own "কপি হয়েছে" toast rises above them instead of covering the next press.
    framework::keepMessagesClearOf(actions);
    layout->addWidget(actions);
    auto* print = new ToolSecondaryButton(
        QStringLiteral("প্রিন্ট / PDF"), converterIcon(ConverterIcon::pdf, kIndigo),
        [this] { printReport(); }, kIndigo, content);
    framework::setKey(print, QStringLiteral("converter-print"));
    layout->addWidget(print);
    // An empty place at the end of the card, which refreshSteps fills with the card of formulas.
    stepsSlot_ = new QVBoxLayout();
    layout->addLayout(stepsSlot_);

    auto* card = new ToolCard(content, QMargins(16, 16, 16, 16));
    framework::setKey(card, QStringLiteral("converter-result-card"));
    return card;
}

void LandUnitConverterState::refreshSteps() {
    KathaPreset preset = currentKathaPreset();
    // The second text depends on the preset, so the list differs whenever the preset's name or its
    // printed sizes do. It uses Bengali digits whatever the setting is, like the sentences around
    // it.
    QStringList steps = {
        QStringLiteral("স্থির ভিত্তি: ১ শতক/ডেসিমেল = ৪৩৫.৬ বর্গফুট এবং ১ একর = ৪৩,৫৬০ বর্গফুট।"),
        q(preset.name + ": " + presetSizeLine(preset, true) +
          " — কাঠা ও বিঘা এলাকার প্রচলন অনুযায়ী সেটিংসে বদলানো যায়।"),
        QStringLiteral("সব ইনপুট আগে বর্গফুটে রূপান্তর হয়, তারপর নির্বাচিত এককে হিসাব করা হয় — তাই "
                       "মাঝপথে গোল করার ভুল হয় না।")};
    // Each refresh comes through here, also while the user types, so the card is made anew only
    // when its text differs.
    if (steps_ && steps == shownSteps_) return;
    // Read before the old card goes. No value means there is no choice to carry over, and the new
    // card then keeps its own default.
    std::optional<bool> choice = steps_ ? steps_->expandedChoice() : std::nullopt;
    if (steps_) {
        // The old card lives on until the event loop deletes it, so it is taken out of the layout
        // and hidden at once to keep it from showing beside the new one.
        stepsSlot_->removeWidget(steps_);
        steps_->deleteLater();
        steps_->hide();
    }
    QWidget* holder = resultCard_ ? static_cast<ToolCard*>(resultCard_)->child() : nullptr;
    steps_ = new CalculationStepsCard(
        steps, QStringLiteral("ব্যবহৃত সূত্র ও নির্ভুলতা"),
        q("সূত্র: ভূমি মন্ত্রণালয়ের একক-তথ্য (" + landMinistryWebAddress() + ")"), holder);
    framework::setKey(steps_, QStringLiteral("converter-steps"));
    // A new preset line keeps the panel open or closed as the user left it.
    if (choice && steps_->isExpanded() != *choice) steps_->toggle();
    stepsSlot_->addWidget(steps_);
    shownSteps_ = steps;
}

void LandUnitConverterState::refreshResult() {
    const KathaPreset preset = currentKathaPreset();
    resultSubtitle_->setText(q(preset.name));
    // Each figure is worked out from the same unrounded area, so a change of preset, decimals or
    // digits needs no new reading of the typed text here.
    for (auto& [unit, value] : resultValues_) {
        value->setText(q(formatLandAmount(settings_.precision, settings_.bengali,
                                          fromSquareFeet(unit, preset, sqft_))));
    }
    furtherRows_->setVisible(moreResultsOpen_);
    // The arrow points down while folded and turns half a turn as the rows open, and back.
    if (moreArrow_->isOpen() != moreResultsOpen_) {
        // A new arrow takes the old one's place in the row, since the direction and the turn are
        // given when it is made. The old one is hidden at once and deleted later.
        auto* turned = new TurningChevron(moreResultsOpen_, true, kitColor(kitcolor::slate), 18,
                                          moreArrow_->parentWidget());
        framework::setKey(turned, QStringLiteral("converter-more-arrow"));
        moreRow_->replaceWidget(moreArrow_, turned);
        moreArrow_->hide();
        moreArrow_->deleteLater();
        // From here on the arrow agrees with moreResultsOpen_, so the next refresh does not swap
        // it again.
        moreArrow_ = turned;
        moreArrow_->show();
    }
    // The acre, bigha and katha split is shown for a mixed total above zero; a single amount or an
    // empty total hides the box.
    const bool combined = mode_ == kMixedMode && sqft_ > 0;
    combinedBox_->setVisible(combined);
    if (combined)
        combinedBox_->setText(q("সমন্বিত প্রকাশ: " + combinedExpression(preset, settings_.precision,
                                                                      settings_.bengali, sqft_)));
    refreshSteps();
}

void LandUnitConverterState::build() {
    // There is nothing to fill before createWidgets has finished or after dispose has deleted the
    // page.
    if (!page_) return;
    tabs_->setSelected(tab_);
    singleCard_->setVisible(tab_ == 0);
    mixedCard_->setVisible(tab_ == 1);
    historyCard_->setVisible(tab_ == 2);
    // The single and mixed tabs share one result card, which only the history tab hides.
    resultCard_->setVisible(tab_ != 2);
    for (std::size_t i = 0; i < kFromUnitOrder.size(); ++i)
        if (kFromUnitOrder[i] == fromUnit_) fromChips_->setSelected(static_cast<int>(i));
    clearHistoryButton_->setVisible(!history_.empty());
    // Rows are remade only when the history has changed, not at each keystroke. Code that changes
    // history_ must therefore raise historyVersion_, or the old rows stay on show.
    if (shownHistoryVersion_ != historyVersion_) {
        rebuildHistoryRows();
        shownHistoryVersion_ = historyVersion_;
    }
    refreshResult();
    // An open settings sheet shows the same values, so it is refreshed together with the page.
    if (sheet_) sheet_->refresh();
}

LandUnitConverterScreen::LandUnitConverterScreen(LandUnitConverterEnvironment environment,
                                                 QWidget* parent)
    : framework::Screen(std::make_unique<LandUnitConverterState>(std::move(environment)), parent) {
    // The screen itself adds only this key; its behaviour is in the state object it is given,
    // which also receives the environment.
    framework::setKey(this, QStringLiteral("land-unit-converter"));
}

}  // namespace quillmark
