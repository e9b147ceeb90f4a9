/*
 * Runs the four-step khatian tool: location, owners, dags, then reporter and report. Input rows
 * own a plain record and the text controllers of its fields; edits write into the record, and
 * drafts, autosaves, projects and the analysis are made from the records. A state change leads to
 * build(), which replaces the step body when its structure signature differs and otherwise
 * refreshes a few live labels. Removed rows wait in graveyards until the widgets listening to them
 * are gone. The analysis result is a copy, so its texts are refreshed from the rows before use.
 */
#include "calculators/khatian/khatian_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calculators/khatian/khatian_controls.h"
#include "calculators/khatian/khatian_dialogs.h"
#include "calculators/khatian/khatian_icons.h"
#include "calculators/khatian/khatian_pick_list.h"
#include "calculators/khatian/khatian_report_pdf.h"
#include "calculators/khatian/khatian_report_text.h"
#include "calculators/khatian/khatian_report_view.h"
#include "calculators/khatian/khatian_sample.h"
#include "calculators/shares/ana_ganda_elements.h"
#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "export/report/calculator_report_pdf.h"
#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/json_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"
#include "storage/files/saved_exports.h"

namespace quillmark::khatian {

namespace {

const QColor kBlue(khatiancolor::blue);
const QColor kGreen(khatiancolor::green);

QIcon icon(KitGlyph glyph, const QColor& colour = QColor(khatiancolor::blue)) {
    return glyphIcon(glyph, colour);
}

std::unique_ptr<TextController> controllerOf(const QString& text) {
    return std::make_unique<TextController>(text);
}

// Sets the key and hands the widget back in its own type, so a key can be given in the middle of a
// layout call. Keys must stay unique within a step body, because rebuildBody uses them to find the
// field that had the keyboard.
template <class W>
W* keyed(W* widget, const QString& key) {
    framework::setKey(widget, key);
    return widget;
}

// Puts two widgets side by side, lined up at their bottom edges, so two inputs stay level when the
// label above one of them is taller. The stretches share out the width: the dag card passes 2 and
// 3, which aims at two fifths for the dag number and three fifths for the class.
QWidget* pairRow(QWidget* left, QWidget* right, int leftStretch = 1, int rightStretch = 1) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(left, leftStretch, Qt::AlignBottom);
    line->addWidget(right, rightStretch, Qt::AlignBottom);
    return row;
}

// Stacks the children with one equal spacing and skips null ones, so an optional widget can be
// passed without a test; the location step does this with its custom type field. Where the gaps
// differ, spacedColumn is used instead.
QWidget* column(std::vector<QWidget*> children, int spacing) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children)
        if (child) layout->addWidget(child);
    return holder;
}

QLabel* iconMark(const QIcon& glyph, int size) {
    auto* mark = new QLabel();
    mark->setPixmap(glyph.pixmap(size, size));
    mark->setFixedSize(size, size);
    return mark;
}

// The children one under the other, each with the gap given before it (the first gap ignored);
// null children and their gaps are left out.
QWidget* spacedColumn(std::vector<std::pair<int, QWidget*>> children) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bool first = true;
    // A dag card without a custom class passes the gaps 0, 10, 8 and 10 with a null third child.
    // The 8 is dropped along with that child, which leaves two gaps of 10 between three widgets;
    // with the custom field present the gaps are 10, 8 and 10.
    for (const auto& [gap, child] : children) {
        if (!child) continue;
        if (!first) layout->addSpacing(gap);
        layout->addWidget(child);
        first = false;
    }
    return holder;
}

KitText* caption(const QString& text, double size, int weight, const QColor& colour) {
    auto* label = new KitText(text);
    label->setTextFont(kitFont(nullptr, size, weight));
    label->setColour(colour);
    return label;
}

// Keeps the caret of the focused text field across a rebuild of the step body.
struct FocusMemo {
    // The object name of the field. It is what the old field and its replacement have in common,
    // since the widget itself does not survive a rebuild. Empty means there is no focus to
    // restore.
    QString key;
    int cursor = 0;
};

// Gives an empty memo when no widget has the keyboard, when the one that has it lies outside the
// step body, or when it is not a named text field. The ancestor test keeps a rebuild from taking
// the keyboard away from a dialog or the page frame. It must be called while the old body is still
// in place.
FocusMemo focusedField(QWidget* within) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !within || !within->isAncestorOf(focused)) return {};
    auto* field = qobject_cast<framework::TextField*>(focused);
    if (!field || field->objectName().isEmpty()) return {};
    return {field->objectName(), field->cursorPosition()};
}

}  // namespace

// The labels of one owner card that change while the user types, so refreshDynamic can update them
// without rebuilding the card. The pointers are borrowed: the row belongs to ownerRows_ and the
// labels to the card. The symbol label stays null unless the share is given in ana-ganda.
struct KhatianAnalysisScreenState::OwnerParts {
    const OwnerInputRow* row = nullptr;
    KitText* percent = nullptr;
    KitText* symbol = nullptr;
};

// The controllers are filled from the owner member, not from the parameter, which has been moved
// from by then; the owner must therefore be declared before them in the class. The numbers are
// shown in Bengali digits while the record keeps its stored text until the field is edited, so
// code that reads a record has to accept both kinds of digits.
OwnerInputRow::OwnerInputRow(KhatianOwner record)
    : owner(std::move(record)),
      name(controllerOf(qs(owner.name))),
      father(controllerOf(qs(owner.father))),
      address(controllerOf(qs(owner.address))),
      shareDecimal(controllerOf(formatBengaliDigits(qs(owner.shareDecimal)))),
      fracNum(controllerOf(formatBengaliDigits(qs(owner.fracNum)))),
      fracDen(controllerOf(formatBengaliDigits(qs(owner.fracDen)))) {}

// Releases the controllers the row owns. The fields of a card listen to them, so a row may be
// destroyed only after its card; rebuildBody and dispose arrange that order.
OwnerInputRow::~OwnerInputRow() {
    for (auto* c : {name.get(), father.get(), address.get(), shareDecimal.get(), fracNum.get(), fracDen.get()})
        if (c) c->dispose();
}

// Member order matters here as well: customClass is worked out from the record and then decides
// whether the custom text starts with the class or blank. A class from the list leaves the custom
// text empty, and a class outside it opens the card with its own words ready in the custom field.
DagInputRow::DagInputRow(KhatianDag record)
    : dag(std::move(record)),
      customClass(isCustomLandClass(qs(dag.seni))),
      dagNo(controllerOf(qs(dag.dagNo))),
      customClassText(controllerOf(customClass ? qs(dag.seni) : QString())),
      dagTotal(controllerOf(formatBengaliDigits(qs(dag.dagTotal)))),
      amount(controllerOf(formatBengaliDigits(qs(dag.amount)))) {}

DagInputRow::~DagInputRow() {
    for (auto* c : {dagNo.get(), customClassText.get(), dagTotal.get(), amount.get()})
        if (c) c->dispose();
}

// The store is opened from the options_ member because the parameter has already been moved into
// it. The controllers start blank and live as long as the screen, so their text survives when a
// step body is thrown away; saved values arrive later through loadKhatianStartupData.
KhatianAnalysisScreenState::KhatianAnalysisScreenState(KhatianScreenOptions options)
    : options_(std::move(options)),
      store_(options_.appDataFolder),
      mouza_(controllerOf({})),
      jl_(controllerOf({})),
      khatianNo_(controllerOf({})),
      khatianTypeCustom_(controllerOf({})),
      totalOwners_(controllerOf({})),
      analyzeCount_(controllerOf({})),
      reporterName_(controllerOf({})),
      reporterTitle_(controllerOf({})),
      reporterMobile_(controllerOf({})) {}

KhatianAnalysisScreenState::~KhatianAnalysisScreenState() = default;

// The clock can be replaced through the options; without one the system time is used. The
// analysis, the draft, the projects and the export name all take their time from here, so they
// agree under a fixed clock.
QDateTime KhatianAnalysisScreenState::now() const {
    return options_.now ? options_.now() : QDateTime::currentDateTime();
}

bool KhatianAnalysisScreenState::autosavePending() const {
    return autosaveTimer_ != 0 && isTimerActive(autosaveTimer_);
}

// Three cases count as unwritten: a write still running, a last write that failed, and a waiting
// autosave whose content differs from what was last handed to the store. The failure test has to
// come before the fingerprint test, because writeAutosave records the fingerprint when a write
// starts, before it is known whether the write succeeds.
bool KhatianAnalysisScreenState::draftUnwritten() const {
    if (!draftWrite_.isCompleted() || draftWriteFailed_) return true;
    // A field that lets go of the keyboard asks for the autosave again with nothing new in it.
    return autosavePending() && draftFingerprint(draftFromScreenState()) != writtenFingerprint_;
}

// A text that is equal for two drafts with equal content. The date is taken out because it tells
// when a draft was written rather than what is in it; with it, a draft would seem changed at each
// comparison.
std::string KhatianAnalysisScreenState::draftFingerprint(const KhatianDraft& draft) {
    Json json = draft.toJson(QDateTime());
    json.erase("date");
    return encodeJsonText(json);
}

framework::Future<void> KhatianAnalysisScreenState::writeDraftNow() {
    // A waiting change is written at once instead of at the end of its delay, and a failed write
    // is tried again. In other cases nothing new is started and the caller gets the future of the
    // latest write, which may still be running. That future includes the step that records success
    // or failure, so draftUnwritten can be asked again when it completes.
    if (autosavePending() || draftWriteFailed_) {
        if (autosaveTimer_) cancelTimer(autosaveTimer_);
        autosaveTimer_ = 0;
        writeAutosave();
    }
    return draftWrite_;
}

// Finds the controller of a typed location field by name and gives null for other names. District,
// upazila and the listed khatian type are picked rather than typed, so they have no controller and
// are not found here.
TextController* KhatianAnalysisScreenState::locationController(const char* field) const {
    const QString name = QString::fromLatin1(field);
    if (name == QStringLiteral("mouza")) return mouza_.get();
    if (name == QStringLiteral("jl")) return jl_.get();
    if (name == QStringLiteral("khatianNo")) return khatianNo_.get();
    if (name == QStringLiteral("khatianTypeCustom")) return khatianTypeCustom_.get();
    if (name == QStringLiteral("totalOwners")) return totalOwners_.get();
    if (name == QStringLiteral("analyzeCount")) return analyzeCount_.get();
    return nullptr;
}

TextController* KhatianAnalysisScreenState::reporterController(const char* field) const {
    const QString name = QString::fromLatin1(field);
    if (name == QStringLiteral("name")) return reporterName_.get();
    if (name == QStringLiteral("title")) return reporterTitle_.get();
    if (name == QStringLiteral("mobile")) return reporterMobile_.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void KhatianAnalysisScreenState::initState() {
    // The page must exist before anything asks for a build. The blank owner and dag give the steps
    // something to show while the saved files are read; if a draft is found, applyKhatianDraft
    // parks these two rows and starts the ids again at 1.
    createPage();
    addOwnerRow();
    addDagRow();
    // Leaving the tool (its tab's close, making room for a seventh tool, the program's close)
    // first writes a change the draft autosave is still waiting for, and asks when it cannot.
    unsavedGuard_ = new UnsavedWorkGuard(
        screen(), {[this] { return draftUnwritten(); }, [this] { return writeDraftNow(); }, {}});
    loadKhatianStartupData();
}

void KhatianAnalysisScreenState::createPage() {
    QWidget* root = screen();
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);

    // The position of a label is the step number used by setStep, structureSignature, rebuildBody
    // and the list of button labels in build(). A step put in the middle has to be added at the
    // same position in each of these.
    QStringList labels = {QStringLiteral("খতিয়ান"), QStringLiteral("মালিক"), QStringLiteral("দাগ"),
                          QStringLiteral("রিপোর্ট")};
    stepBar_ = new SegmentedChoice(labels, step_, [this](int index) { setStep(index); }, true, kBlue);
    framework::setKey(stepBar_, QStringLiteral("khatian-step-bar"));
    auto* strip = new QWidget();
    auto* stripLine = new QHBoxLayout(strip);
    stripLine->setContentsMargins(14, 6, 14, 6);
    stripLine->addWidget(stepBar_);

    bodyHolder_ = new QWidget();
    bodyLayout_ = new QVBoxLayout(bodyHolder_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);

    // The bottom button carries a forward arrow until the last step, where it runs the analysis
    // with a statistics icon; the holder swaps the two.
    bottomHolder_ = new QWidget();
    auto* bottomLine = new QVBoxLayout(bottomHolder_);
    bottomLine->setContentsMargins(0, 0, 0, 0);
    // Starts without a label and with an empty action; build() supplies both for the current step.
    // The analyse button keeps its fixed action and is hidden until the last step.
    forwardButton_ = new ToolPrimaryButton(QString(), icon(KitGlyph::forward, Qt::white), [] {}, kBlue);
    analyseButton_ = new ToolPrimaryButton(QStringLiteral("খতিয়ান বিশ্লেষণ করুন"),
                                           khatianIcon(KhatianGlyph::statistics, Qt::white),
                                           [this] { runKhatianAnalysis(); }, kBlue);
    bottomLine->addWidget(forwardButton_);
    bottomLine->addWidget(analyseButton_);
    analyseButton_->hide();
    // Points to whichever of the two buttons is on show. The key "khatian-next" belongs to that
    // button and moves with it in build().
    next_ = forwardButton_;
    framework::setKey(next_, QStringLiteral("khatian-next"));

    calc::CalculatorPageConfig config;
    config.title = QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট");
    config.subtitle = QStringLiteral("মালিকের অংশ, দাগ ও ভূমির পরিমাণ বিশ্লেষণ করে প্রিন্টযোগ্য রিপোর্ট");
    config.body = bodyHolder_;
    config.topStrip = strip;
    config.bottomBar = bottomHolder_;
    config.onHelp = [this] { showHelp(); };
    // Three dots side by side: the tool's own menu, apart from the page frame's actions.
    config.actions.push_back({namedFontIcon("more_horiz", kitColor(kitcolor::ink), 24), QStringLiteral("আরও"),
                              [this] { openToolMenu(); }, QStringLiteral("khatian-more")});
    page_ = new calc::CalculatorPage(std::move(config), root);
    framework::setKey(page_, QStringLiteral("khatian-page"));
    layout->addWidget(page_);
}

void KhatianAnalysisScreenState::loadKhatianStartupData() {
    // The reporter is read first and the draft from inside its callback, so loaded_ becomes true
    // only after both answers are in. Until then, scheduled autosaves and reporter edits raise
    // workedBeforeLoad_, and that flag decides whether the saved draft may still replace what is
    // on the screen.
    store_.loadReporter()
        .then(guarded([this](const std::optional<ReporterInfo>& reporter) {
            if (!mounted()) return;
            // Details the user typed while the file was read are newer than the file.
            if (reporter && !reporterTypedBeforeLoad_) {
                reporter_ = *reporter;
                // Filling the fields from the file is no typing of the user's.
                const bool worked = workedBeforeLoad_;
                reporterName_->setValue(qs(reporter_.name));
                reporterTitle_->setValue(qs(reporter_.title));
                reporterMobile_->setValue(qs(reporter_.mobile));
                workedBeforeLoad_ = worked;
                reporterTypedBeforeLoad_ = false;
            }
            store_.loadDraft().then(guarded([this](const std::optional<KhatianDraft>& draft) {
                if (!mounted()) return;
                if (workedBeforeLoad_) {
                    // The user began (typed, loaded the sample or a project, ran the analysis)
                    // before the saved draft was read: that work stands and replaces the draft.
                    scheduleDraftAutosave();
                } else if (draft) {
                    applyKhatianDraft(*draft, false);
                } else {
                    // With no saved draft the present state is queued for writing, so a draft file
                    // comes into being even if the user types nothing.
                    scheduleDraftAutosave();
                }
                // Raised last on purpose. The autosaves scheduled just above still run into the
                // not-loaded case and raise workedBeforeLoad_, which does no harm since the flag
                // has been read by then. From here on an edit is an ordinary edit.
                loaded_ = true;
                setState();
            }));
        }));
}

void KhatianAnalysisScreenState::dispose() {
    // The guard's callbacks use this state, so it goes before anything they would read is taken
    // down.
    delete unsavedGuard_.data();
    // A change the autosave was still waiting for is written now, from the fields as they stand
    // before they are released; the write runs on without the screen.
    if (autosavePending()) {
        cancelTimer(autosaveTimer_);
        autosaveTimer_ = 0;
        writeAutosave();
    }
    // The listener goes before the animation it listens to, so no further tick can reach the list
    // while the page is being removed.
    scrollTick_.reset();
    if (scroll_) scroll_->dispose();
    // The widgets go first: their fields listen to the controllers released below.
    *life_ = false;
    // The project panel works on this screen's store; it goes with the screen.
    if (projectPanel_) {
        // The panel holds a pointer to store_ and a load action that leads back to this screen.
        // Both are cut before the panel is asked to close, so nothing it still does on its way out
        // reaches the screen or its store.
        projectPanel_->setLoadAction(nullptr);
        projectPanel_->disconnectStore();
        framework::closeModal(projectPanel_);
    }
    // Deleting the page deletes the step body and its fields. After that the rows can go, whose
    // destructors dispose of their own controllers, and at the end the location and reporter
    // controllers, which no row owns. Releasing a controller earlier would leave a living field
    // listening to it.
    delete page_;
    page_ = nullptr;
    list_ = nullptr;
    ownerParts_.clear();
    ownerRows_.clear();
    dagRows_.clear();
    ownerGraveyard_.clear();
    dagGraveyard_.clear();
    for (auto* c : {mouza_.get(), jl_.get(), khatianNo_.get(), khatianTypeCustom_.get(), totalOwners_.get(),
                    analyzeCount_.get(), reporterName_.get(), reporterTitle_.get(), reporterMobile_.get()})
        c->dispose();
}

// ---------------------------------------------------------------------------------------------
// State operations

void KhatianAnalysisScreenState::setStep(int step) {
    // Keeps the step within the four that exist; build() uses it directly as an index into a list
    // of four labels. The methods that assign step_ themselves bypass this clamp and must supply a
    // value from 0 to 3.
    step_ = std::clamp(step, 0, 3);
    setState();
}

void KhatianAnalysisScreenState::appendOwnerRow(KhatianOwner owner) {
    // The id that comes with the record is replaced by the next number in this screen's own count.
    // Card keys and the structure signature are made from it, so two rows with one id would be
    // taken for the same card; ids read from a file cannot be relied on for that.
    owner.id = ++nextOwnerId_;
    ownerRows_.push_back(std::make_unique<OwnerInputRow>(std::move(owner)));
}

void KhatianAnalysisScreenState::addOwnerRow(std::optional<KhatianOwner> owner) {
    appendOwnerRow(owner.value_or(KhatianOwner()));
}

void KhatianAnalysisScreenState::addDagRow(std::optional<KhatianDag> dag) {
    KhatianDag record = dag.value_or(KhatianDag());
    // As with owners, the row gets its own number. The land class picker also depends on it to
    // find the row again after its list has been open.
    record.id = ++nextDagId_;
    dagRows_.push_back(std::make_unique<DagInputRow>(std::move(record)));
}

// Compares addresses and does not look inside the row it is given, so it can also be asked about a
// pointer whose row has since been released. Null means the row is no longer among the inputs.
OwnerInputRow* KhatianAnalysisScreenState::findOwner(const OwnerInputRow* row) const {
    for (const auto& candidate : ownerRows_)
        if (candidate.get() == row) return candidate.get();
    return nullptr;
}

void KhatianAnalysisScreenState::removeOwnerRow(const OwnerInputRow* row) {
    const auto found = std::find_if(ownerRows_.begin(), ownerRows_.end(),
                                    [row](const auto& candidate) { return candidate.get() == row; });
    if (found == ownerRows_.end()) return;
    // The report keeps the removed owner as the row last held it.
    refreshAnalysisTexts();
    // The entry is set to null rather than taken out, because the position in this list is the
    // position in the analysis result. With rows A, B and C, removing B leaves A, null, C, and C
    // still refreshes the third owner. The step has to come before the move below, after which the
    // found pointer no longer holds the row's address.
    std::replace(resultOwnerRows_.begin(), resultOwnerRows_.end(), static_cast<const OwnerInputRow*>(found->get()),
                 static_cast<const OwnerInputRow*>(nullptr));
    // The card that asked for this goes with the next rebuild; its fields still listen to the
    // controllers until then, so the row is released after it.
    ownerGraveyard_.push_back(std::move(*found));
    ownerRows_.erase(found);
    markKhatianEdited();
}

void KhatianAnalysisScreenState::removeDagRow(const DagInputRow* row) {
    const auto found = std::find_if(dagRows_.begin(), dagRows_.end(),
                                    [row](const auto& candidate) { return candidate.get() == row; });
    if (found == dagRows_.end()) return;
    // The same order as for owners: save the last texts into the report, blank the row's place in
    // the result list, park the row, then erase its empty slot.
    refreshAnalysisTexts();
    std::replace(resultDagRows_.begin(), resultDagRows_.end(), static_cast<const DagInputRow*>(found->get()),
                 static_cast<const DagInputRow*>(nullptr));
    dagGraveyard_.push_back(std::move(*found));
    dagRows_.erase(found);
    markKhatianEdited();
}

void KhatianAnalysisScreenState::clearInputRows() {
    // The cards showing these rows are replaced at the next rebuild; until then their fields
    // listen to the rows' controllers, so the rows are released with the old cards.
    for (auto& row : ownerRows_) ownerGraveyard_.push_back(std::move(row));
    for (auto& row : dagRows_) dagGraveyard_.push_back(std::move(row));
    ownerRows_.clear();
    dagRows_.clear();
    // These are borrowed pointers to the rows just parked, so they must not outlive them. An
    // analysis still present keeps the texts it has, as refreshAnalysisTexts then finds no rows to
    // copy from.
    resultOwnerRows_.clear();
    resultDagRows_.clear();
    // The ids start again at 1, so the new rows can produce the same signature as the old ones,
    // for instance one blank decimal owner before and one after. The body would then be kept, with
    // its fields tied to the parked rows. An empty signature matches no real one, since those
    // begin with the step number, and so forces a rebuild.
    builtSignature_.clear();
    nextOwnerId_ = 0;
    nextDagId_ = 0;
}

// Reads the records, not the controllers, so it is only as current as the change callbacks of the
// fields keep them. The reporter and the paper size are not part of a draft. Blank rows are
// included; the analysis filters them itself.
KhatianDraft KhatianAnalysisScreenState::draftFromScreenState() const {
    KhatianDraft draft;
    draft.location = location_;
    for (const auto& row : ownerRows_) draft.owners.push_back(row->owner);
    for (const auto& row : dagRows_) draft.dags.push_back(row->dag);
    draft.activeFormat = activeFormat_;
    return draft;
}

void KhatianAnalysisScreenState::applyKhatianDraft(const KhatianDraft& draft, bool showToast) {
    // Setting the controllers below can fire the change callbacks of fields on show, and each of
    // those would schedule an autosave of a half-loaded draft. While this flag is up,
    // scheduleDraftAutosave does nothing.
    applyingDraft_ = true;
    struct Finish {
        KhatianAnalysisScreenState* self;
        ~Finish() {
            // Runs on leaving the method, also when an exception cuts it short, so the flag cannot
            // stay up and block later autosaves. It has to be lowered before the scheduling call,
            // which would otherwise return at once; one autosave then covers the whole load.
            self->applyingDraft_ = false;
            self->scheduleDraftAutosave();
            if (self->mounted()) self->setState();
        }
    } finish{this};

    // The location is taken whole before the controllers are set, so a change callback only writes
    // back the value already there. The rows are cleared after the controllers for a similar
    // reason: setting the analyse count can add or remove owner cards through its callback, and
    // clearing afterwards wipes out that effect.
    location_ = draft.location;
    mouza_->setValue(qs(location_.mouza));
    jl_->setValue(qs(location_.jl));
    khatianNo_->setValue(qs(location_.khatianNo));
    khatianTypeCustom_->setValue(qs(location_.khatianTypeCustom));
    totalOwners_->setValue(qs(location_.totalOwners));
    analyzeCount_->setValue(qs(location_.analyzeCount));
    clearInputRows();
    // The record passes through its JSON form, so a row holds what a saved file would give back,
    // whether the draft came from the sample, a project or an import. The id is then replaced by a
    // fresh one.
    for (const KhatianOwner& owner : draft.owners) appendOwnerRow(KhatianOwner::fromJson(owner.toJson()));
    for (const KhatianDag& dag : draft.dags) addDagRow(KhatianDag::fromJson(dag.toJson()));
    // The owner and dag steps are never left without a card. Even the empty draft used by the
    // reset ends up with one blank owner and one blank dag.
    if (ownerRows_.empty()) addOwnerRow();
    if (dagRows_.empty()) addDagRow();
    // The result was worked out from rows that are gone now, so it goes too, and the last step
    // shows its hint until the analysis is run again.
    analysisResult_.reset();
    if (draft.activeFormat == 2) activeFormat_ = 2;
    if (showToast && mounted()) framework::showToast(screen(), QStringLiteral("প্রজেক্ট সফলভাবে লোড হয়েছে!"));
}

// Restarts the delay on each call, so a run of keystrokes ends in one write after the last of
// them. Before the saved files are read, a call also marks that work has begun, which makes
// loadKhatianStartupData keep that work and not apply the saved draft.
void KhatianAnalysisScreenState::scheduleDraftAutosave() {
    if (applyingDraft_) return;
    if (!loaded_) workedBeforeLoad_ = true;
    if (autosaveTimer_) cancelTimer(autosaveTimer_);
    autosaveTimer_ = startTimer(options_.autosaveDelay, [this] {
        autosaveTimer_ = 0;
        writeAutosave();
    });
}

void KhatianAnalysisScreenState::writeAutosave() {
    const KhatianDraft draft = draftFromScreenState();
    // The fingerprint comes from the same draft that is written, so a later comparison is against
    // exactly that content and not against what was typed in the meantime. It says nothing about
    // success; draftWriteFailed_ is set when the store answers.
    writtenFingerprint_ = draftFingerprint(draft);
    draftWrite_ = store_.writeJson(kDraftFile, draft.toJson(now()))
                      .then(guarded([this](bool written) { draftWriteFailed_ = !written; }));
}

// The usual end of an edit to the location, the owners or the dags. The records must be changed
// before this call, because the signature, the live labels and later the autosave are read from
// them.
void KhatianAnalysisScreenState::markKhatianEdited() {
    setState();
    scheduleDraftAutosave();
}

void KhatianAnalysisScreenState::syncOwnerRowsToAnalyzeCount(const QString& text) {
    location_.analyzeCount = ss(text);
    // A mistyped count (say 9999) must not freeze the screen with thousands of cards; more owners
    // than this are still added one by one with the add button.
    const std::int64_t wanted = std::min<std::int64_t>(parseKhatianCount(location_.analyzeCount), kMaxOwnerCardsFromCount);
    // A count that is not above zero leaves the cards alone, so emptying the field does not delete
    // what was entered. Otherwise cards are added or removed at the end of the list: going from 5
    // to 3 removes the fifth and then the fourth owner. Each removal goes through removeOwnerRow,
    // so an existing report keeps those owners' last texts.
    if (wanted > 0) {
        while (static_cast<std::int64_t>(ownerRows_.size()) < wanted) addOwnerRow();
        while (static_cast<std::int64_t>(ownerRows_.size()) > wanted) removeOwnerRow(ownerRows_.back().get());
    }
    markKhatianEdited();
}

void KhatianAnalysisScreenState::saveReporterFields() {
    // Marks the reporter as typed by the user, which keeps the file that is still being read from
    // replacing it, and counts as begun work for the draft as well.
    if (!loaded_) reporterTypedBeforeLoad_ = workedBeforeLoad_ = true;
    reporter_.name = ss(reporterName_->value());
    reporter_.title = ss(reporterTitle_->value());
    reporter_.mobile = ss(reporterMobile_->value());
    // The reporter has a file of its own and is written on each change without the autosave delay.
    // That is why resetting the tool, which deletes the draft, leaves these details in place.
    store_.writeJson(kReporterFile, reporter_.toJson());
}

void KhatianAnalysisScreenState::setActiveFormat(int format) {
    // Anything other than 2 becomes format 1. The format is part of the draft, so the choice is
    // autosaved; the paper size below is not, and a new screen does not remember it.
    activeFormat_ = format == 2 ? 2 : 1;
    setState();
    scheduleDraftAutosave();
}

void KhatianAnalysisScreenState::setPaper(KbPaper paper) {
    paper_ = paper;
    setState();
}

// ---------------------------------------------------------------------------------------------
// Actions

void KhatianAnalysisScreenState::runKhatianAnalysis() {
    // Copies the three reporter fields into reporter_ first, so the report carries what the fields
    // show at this moment.
    saveReporterFields();
    auto outcome = analyzeKhatian(draftFromScreenState(), reporter_, now());
    // The outcome holds either an error text or a result. On an error the user is taken to the
    // step where the missing entry belongs, and an earlier analysis is left as it was.
    if (const QString* error = std::get_if<QString>(&outcome)) {
        framework::showToast(screen(), *error, true);
        step_ = stepForAnalysisError(*error);
        setState();
        return;
    }
    analysisResult_ = std::get<KhatianAnalysisResult>(std::move(outcome));
    // The analysis took the usable rows in their order; the result keeps to those rows.
    resultOwnerRows_.clear();
    for (const auto& row : ownerRows_)
        if (isUsableOwner(row->owner)) resultOwnerRows_.push_back(row.get());
    resultDagRows_.clear();
    for (const auto& row : dagRows_)
        if (isUsableDag(row->dag)) resultDagRows_.push_back(row.get());
    // Becomes part of the signature, so a second run with the same format and paper still replaces
    // the report on the screen.
    ++resultSerial_;
    activeFormat_ = 1;
    step_ = 3;
    setState();
    scheduleDraftAutosave();
    framework::showToast(screen(), QStringLiteral("রিপোর্ট তৈরি হয়েছে! নিচে স্ক্রল করুন বা প্রিন্ট করুন।"));
    // The wait of two frames lets the new body be built and laid out first. Before that the list
    // has no settled scroll range, and a target taken as a share of its maximum would be wrong.
    afterThisFrame([this] { afterThisFrame([this] { scrollToReport(); }); });
}

// Brings the names, numbers and other entered texts of the result up to the current rows. The
// calculated lands are not worked out again; that takes another run of the analysis. Copying,
// printing, building the report step and removing a row call this first, and without a result it
// does nothing.
void KhatianAnalysisScreenState::refreshAnalysisTexts() {
    if (!analysisResult_) return;
    KhatianAnalysisResult& r = *analysisResult_;
    r.location = location_;
    r.reporter = reporter_;
    for (std::size_t i = 0; i < resultOwnerRows_.size() && i < r.owners.size(); ++i) {
        // A null entry is a row removed since the analysis. Its texts were saved just before the
        // removal, so they are left as they are.
        if (!resultOwnerRows_[i]) continue;
        r.owners[i] = resultOwnerRows_[i]->owner;
        if (i < r.ownerResults.size()) r.ownerResults[i].owner = resultOwnerRows_[i]->owner;
    }
    for (std::size_t j = 0; j < resultDagRows_.size() && j < r.dags.size(); ++j) {
        if (!resultDagRows_[j]) continue;
        const KhatianDag& dag = resultDagRows_[j]->dag;
        r.dags[j] = dag;
        if (j < r.dagResults.size()) r.dagResults[j].dag = dag;
        // A dag's record is stored several times in the result: in the dag list, in the dag's own
        // result and in the land list of each owner. They are updated together, so the same dag
        // cannot appear with two different numbers in one report.
        for (KhatianOwnerResult& owner : r.ownerResults)
            if (j < owner.dagLands.size()) owner.dagLands[j].dag = dag;
    }
}

void KhatianAnalysisScreenState::scrollToReport() {
    if (!list_) return;
    QScrollBar* bar = list_->verticalScrollBar();
    scrollFrom_ = bar->value();
    // The target is 35 percent of the scroll range, so a range of 2000 pixels scrolls to 700. It
    // is a fixed share of the page, not the measured position of the report.
    scrollTo_ = static_cast<int>(std::lround(bar->maximum() * 0.35));
    // The animation is made once and used again. Its listener reads the start and end from the
    // members, so a new scroll only has to set those: from 100 to 700, a value of 0.5 gives 400.
    // The listener tests list_ because a rebuild during the animation replaces the list.
    if (!scroll_) {
        scroll_ = std::make_unique<framework::AnimationController>(std::chrono::milliseconds(320), screen());
        scrollTick_ = scroll_->listen([this] {
            if (!list_) return;
            list_->verticalScrollBar()->setValue(
                static_cast<int>(std::lround(scrollFrom_ + (scrollTo_ - scrollFrom_) * scroll_->value())));
        });
    }
    // Goes back to the start before running to 1, since the value still stands at the end of an
    // earlier scroll.
    scroll_->setValue(0);
    scroll_->animateTo(1.0, kitDuration(screen(), std::chrono::milliseconds(320)), framework::Curves::easeOutCubic);
}

void KhatianAnalysisScreenState::copyKhatianReport() {
    if (!analysisResult_) return;
    refreshAnalysisTexts();
    QApplication::clipboard()->setText(khatianReportText(*analysisResult_, activeFormat_));
    framework::showToast(screen(), QStringLiteral("রিপোর্ট কপি হয়েছে"));
}

void KhatianAnalysisScreenState::exportKhatianPdf(bool share) {
    if (!analysisResult_) return;
    refreshAnalysisTexts();
    framework::showToast(screen(), share ? QStringLiteral("PDF তৈরি হচ্ছে...") : QStringLiteral("প্রিন্ট PDF তৈরি হচ্ছে..."));
    const KhatianAnalysisResult result = *analysisResult_;
    const int format = activeFormat_;
    const KbPaper paper = paper_;
    // The pages are drawn from a copy, so a report closed or replaced meanwhile cannot change
    // what is being printed; failures end in the output's own toast while the screen is shown.
    shareOrSaveReportPdf(screen(), ss(khatianPdfFileName(result, format)),
                         [result, format, paper] { return buildKhatianPdfPages(result, format, paper); }, share);
}

void KhatianAnalysisScreenState::closeKhatianReport() {
    // Only the report goes; the rows and the step stay. The signature changes from "result" to
    // "noresult", which puts the hint in the report's place.
    analysisResult_.reset();
    setState();
}

void KhatianAnalysisScreenState::loadSampleKhatian() {
    applyKhatianDraft(sampleKhatianDraft(), false);
    // A reporter whose name is already filled in is kept; otherwise the sample details go in and
    // are saved. The explicit save is needed because the reporter fields exist only on the last
    // step, so elsewhere no change callback would carry the new text into reporter_.
    if (reporterName_->value().isEmpty()) {
        const ReporterInfo sample = sampleReporter();
        reporterName_->setValue(qs(sample.name));
        reporterTitle_->setValue(qs(sample.title));
        reporterMobile_->setValue(qs(sample.mobile));
        saveReporterFields();
    }
    step_ = 0;
    setState();
    framework::showToast(screen(), QStringLiteral("নমুনা তথ্য লোড হয়েছে! এখন বিশ্লেষণ করুন।"));
}

void KhatianAnalysisScreenState::resetKhatianTool() {
    const QString message = QStringLiteral("সব ইনপুট ও বর্তমান draft স্থায়ীভাবে রিসেট করবেন?") + QLatin1Char('\n') +
                            QStringLiteral("(রিপোর্টকারীর তথ্য থেকে যাবে)");
    confirmKhatianAction(screen(), QStringLiteral("রিসেট"), message, QStringLiteral("রিসেট করবেন?"), true)
        .then(guarded([this](bool confirmed) {
            if (!confirmed || !mounted()) return;
            // An autosave still pending would write the old work back after the deletion.
            if (autosaveTimer_) cancelTimer(autosaveTimer_);
            autosaveTimer_ = 0;
            // The screen is cleared after the deletion has finished. Loading the empty draft
            // schedules an autosave of its own, so a blank draft is written again after the usual
            // delay.
            store_.deleteDraft().then(guarded([this] {
                if (!mounted()) return;
                applyKhatianDraft(KhatianDraft(), false);
                // Set here because applyKhatianDraft takes over a format only when it is 2.
                activeFormat_ = 1;
                step_ = 0;
                setState();
                framework::showToast(screen(), QStringLiteral("সব ইনপুট রিসেট হয়েছে!"));
            }));
        }));
}

void KhatianAnalysisScreenState::exportKhatianJson() {
    const KhatianDraft draft = draftFromScreenState();
    const QString name = khatianExportFileName(qs(draft.location.mouza), now().date());
    // The file holds the same JSON as the autosaved draft, indented by 2 for reading, and
    // importKhatianJson reads it back. The reporter is not in it.
    const std::string text = encodeJsonText(draft.toJson(now()), 2);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    decltype(options_.saveFile) save = options_.saveFile;
    if (!save)
        save = [](std::vector<std::uint8_t> data, std::string file, std::string mime) {
            return storage::saveExportFile(std::move(data), std::move(file), std::move(mime));
        };
    framework::Future<std::string> saving;
    // A save function may throw before it returns a future. Turning that into a failed future
    // sends both kinds of failure through the one handler below, with the same message to the
    // user. A successful save shows no toast from here.
    try {
        saving = save(std::move(bytes), ss(name), "application/json");
    } catch (...) {
        saving = framework::Future<std::string>::failed(std::current_exception());
    }
    saving.then([](const std::string&) {}).catchError(guarded([this](std::exception_ptr) {
        if (mounted()) framework::showToast(screen(), QStringLiteral("ডেটা সংরক্ষণ করা যায়নি"), true);
    }));
}

void KhatianAnalysisScreenState::importKhatianJson() {
    decltype(options_.pickFile) pick = options_.pickFile;
    if (!pick) pick = [](std::vector<std::string> types) { return storage::pickSingleFile(std::move(types)); };
    framework::Future<std::optional<storage::PickedFile>> picking;
    try {
        // The types go beyond JSON because a picker may report an exported file as plain text or
        // as unknown bytes. The content decides in the end: whatever cannot be decoded into a
        // draft is refused below.
        picking = pick({"application/json", "text/plain", "application/octet-stream", "*/*"});
    } catch (...) {
        picking = framework::Future<std::optional<storage::PickedFile>>::failed(std::current_exception());
    }
    picking
        .then(guarded([this](const std::optional<storage::PickedFile>& file) {
            // No file means the user left the picker without choosing, so nothing is changed and
            // no message appears.
            if (!file || !mounted()) return;
            const auto json = decodeJsonBytes(std::string(file->bytes.begin(), file->bytes.end()));
            // Bytes that are not JSON and JSON that is not a khatian draft both end as an empty
            // draft and share one message. The current work is replaced only after this test, so a
            // refused file leaves it untouched.
            const auto draft = json ? KhatianDraft::fromJson(*json) : std::nullopt;
            if (!draft) {
                framework::showToast(screen(), QStringLiteral("ফাইল পড়তে সমস্যা। সঠিক JSON দিন।"), true);
                return;
            }
            applyKhatianDraft(*draft, true);
            step_ = 0;
            setState();
        }))
        .catchError(guarded([this](std::exception_ptr) {
            if (mounted()) framework::showToast(screen(), QStringLiteral("ফাইল বাছাই করা যায়নি"), true);
        }));
}

// Asks for a name, asks again if a project of that name exists, then saves. The future gives true
// only if the store reports the project as saved; cancelling, refusing the replacement, the panel
// closing during the questions or an exception all give false.
framework::Future<bool> KhatianAnalysisScreenState::saveKhatianProject(QWidget* panel) {
    QPointer<QWidget> panelGuard(panel);
    // These callbacks can run after the screen has been taken down. They hold a weak reference to
    // its life flag and test it before they touch the store or the screen; dispose lowers the
    // flag, and a destroyed state makes the lock fail.
    std::weak_ptr<bool> life = life_;
    const auto living = [life] {
        const auto flag = life.lock();
        return flag && *flag;
    };
    // Shared, because the name is entered in the first step and needed again in the last, long
    // after this method has returned.
    auto name = std::make_shared<QString>();
    return askProjectName(panel ? panel : screen(), suggestedProjectName(location_))
        .then([this, panelGuard, name, living](const std::optional<QString>& answer) -> framework::Future<bool> {
            if (!answer || answer->isEmpty() || panelGuard.isNull() || !living()) return framework::readyFuture(false);
            *name = *answer;
            return store_.hasProject(ss(*name)).then([panelGuard](bool exists) -> framework::Future<bool> {
                if (!exists) return framework::readyFuture(true);
                if (panelGuard.isNull()) return framework::readyFuture(false);
                return confirmKhatianAction(panelGuard.data(), QStringLiteral("প্রতিস্থাপন"),
                                            QStringLiteral("এই নামে প্রজেক্ট আছে। প্রতিস্থাপন করবেন?"),
                                            QStringLiteral("প্রজেক্ট আছে"), false);
            });
        })
        .then([this, name, living](bool go) -> framework::Future<bool> {
            if (!go || !living() || !mounted()) return framework::readyFuture(false);
            // The draft is taken at this point, after the questions have been answered, so the
            // project holds the screen's state at the moment of saving.
            return store_.saveProject(ss(*name), draftFromScreenState(), now()).then([this, living](bool saved) {
                if (living() && mounted()) {
                    if (saved) {
                        framework::showToast(screen(), QStringLiteral("প্রজেক্ট সংরক্ষণ হয়েছে!"));
                    } else {
                        framework::showToast(screen(), QStringLiteral("প্রজেক্ট সংরক্ষণ করা যায়নি—স্টোরেজ পূর্ণ হতে পারে।"),
                                             true);
                    }
                }
                return saved;
            });
        })
        .catchError([](std::exception_ptr) { return false; });
}

void KhatianAnalysisScreenState::openKhatianProjects() {
    auto loadInto = guarded([this](const KhatianDraft& draft) {
        if (!mounted()) return;
        applyKhatianDraft(draft, true);
        step_ = 0;
        setState();
    });
    auto build = [this, loadInto](QWidget* parent) mutable -> QWidget* {
        auto* panel = new KhatianProjectPanel(
            &store_, [this](QWidget* from) { return saveKhatianProject(from); }, nullptr, parent);
        // The load action closes the panel first, then replaces the work.
        panel->setLoadAction([panel, loadInto](const KhatianDraft& draft) mutable {
            // The copy must come before the closing: the draft passed in may belong to the panel,
            // which closing can destroy together with this very callback.
            const KhatianDraft chosen = draft;
            framework::closeModal(panel);
            loadInto(chosen);
        });
        if (screen() && screen()->window())
            panel->setMaximumHeight(static_cast<int>(screen()->window()->height() * 0.8));
        // Remembered so that dispose can cut the panel's links to this screen and close it if the
        // screen goes first.
        projectPanel_ = panel;
        return panel;
    };
    framework::BottomSheetOptions options;
    options.fullHeight = true;
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.key = QStringLiteral("khatian-projects-route");
    framework::showAppBottomSheet(screen(), build, options);
}

void KhatianAnalysisScreenState::openToolMenu() {
    showKhatianToolMenu(screen()).then(guarded([this](const std::optional<QString>& key) {
        if (key && mounted()) runMenuChoice(*key);
    }));
}

void KhatianAnalysisScreenState::runMenuChoice(const QString& key) {
    // The keys are those the tool menu hands back; one that is not listed here does nothing. A new
    // menu entry therefore needs a branch here too.
    if (key == QStringLiteral("sample")) loadSampleKhatian();
    else if (key == QStringLiteral("projects")) openKhatianProjects();
    else if (key == QStringLiteral("download")) exportKhatianJson();
    else if (key == QStringLiteral("upload")) importKhatianJson();
    else if (key == QStringLiteral("reset")) resetKhatianTool();
}

void KhatianAnalysisScreenState::showHelp() {
    showHowToSheet(screen(), khatianHowToLines(), khatianHowToTitle());
}

void KhatianAnalysisScreenState::openDistrictPicker() {
    pickFromList(screen(), qs(location_.district), QStringLiteral("জেলার নাম লিখুন..."), sortedDistricts(),
                 QStringLiteral("জেলা খুঁজুন..."), QStringLiteral("জেলা"), true)
        .then(guarded([this](const std::optional<QString>& answer) {
            if (!answer || !mounted()) return;
            location_.district = ss(*answer);
            // The upazila list depends on the district, so the old choice could belong to another
            // one. It is cleared after any answer, also when the same district is picked again.
            location_.upazila.clear();
            markKhatianEdited();
        }));
}

void KhatianAnalysisScreenState::openUpazilaPicker() {
    const QString district = qs(location_.district);
    pickFromList(screen(), qs(location_.upazila), QStringLiteral("উপজেলার নাম লিখুন..."), districtUpazilas(district),
                 QStringLiteral("উপজেলা খুঁজুন..."), QStringLiteral("উপজেলা — ") + district, true)
        .then(guarded([this](const std::optional<QString>& answer) {
            if (!answer || !mounted()) return;
            location_.upazila = ss(*answer);
            markKhatianEdited();
        }));
}

void KhatianAnalysisScreenState::openKhatianTypePicker() {
    // The "other" type is stored as a fixed key but shown as a label, so it is translated here for
    // the list and back again when the answer comes. The user's own wording is kept separately in
    // khatianTypeCustom and survives a change to a listed type and back.
    const QString current =
        location_.khatianType == kOtherKhatianTypeKey ? otherChoiceLabel() : qs(location_.khatianType);
    QStringList items = khatianTypes();
    items.append(otherChoiceLabel());
    pickFromList(screen(), current, QStringLiteral("খতিয়ানের ধরণ লিখুন..."), items, QStringLiteral("ধরণ খুঁজুন..."),
                 QStringLiteral("খতিয়ানের ধরণ"), false)
        .then(guarded([this](const std::optional<QString>& answer) {
            if (!answer || !mounted()) return;
            location_.khatianType = *answer == otherChoiceLabel() ? std::string(kOtherKhatianTypeKey) : ss(*answer);
            markKhatianEdited();
        }));
}

void KhatianAnalysisScreenState::openLandClassPicker(const DagInputRow* target) {
    // The row is looked up by address before it is used, since the card that opened the picker may
    // show a row already removed. Nothing opens when it is not found.
    DagInputRow* row = nullptr;
    for (const auto& candidate : dagRows_)
        if (candidate.get() == target) row = candidate.get();
    if (!row) return;
    const QString seni = qs(row->dag.seni);
    // The flag is tested as well as the text, because a dag just switched to "other" may still
    // have an empty class. By its text alone it would look like a dag with no class chosen.
    const QString current = (row->customClass || isCustomLandClass(seni)) ? otherChoiceLabel()
                                                                          : (seni.isEmpty() ? QString() : landClassLabel(seni));
    QStringList items;
    for (const QString& landClass : khatianLandClasses()) items.append(landClassLabel(landClass));
    items.append(otherChoiceLabel());
    const std::int64_t id = row->dag.id;
    pickFromList(screen(), current, QStringLiteral("শ্রেণী লিখুন..."), items, QStringLiteral("শ্রেণী খুঁজুন..."),
                 QStringLiteral("শ্রেণী"), false)
        .then(guarded([this, id](const std::optional<QString>& answer) {
            if (!answer || !mounted()) return;
            // The row is found again by its id: it may have been removed while the list was open.
            for (const auto& candidate : dagRows_) {
                if (candidate->dag.id != id) continue;
                if (*answer == otherChoiceLabel()) {
                    candidate->customClass = true;
                    // Picking "other" again brings back the words typed earlier, since the custom
                    // controller keeps them while a listed class is in use.
                    candidate->dag.seni = ss(candidate->customClassText->value());
                } else {
                    candidate->customClass = false;
                    // This class is shown under a label of its own, so its label is turned back
                    // into the stored word. The other answers are stored as they were picked.
                    candidate->dag.seni = *answer == landClassLabel(QStringLiteral("বাস্তু")) ? std::string("বাস্তু")
                                                                                              : ss(*answer);
                }
                markKhatianEdited();
                return;
            }
        }));
}

// ---------------------------------------------------------------------------------------------
// Building

QString KhatianAnalysisScreenState::structureSignature() const {
    // Lists what decides which widgets a step body contains, or what they show without a later
    // refresh. Typed text is left out on purpose: with it, each keystroke would replace the body
    // and the field being typed in. A value that begins to change the layout must be added here,
    // or the old body stays.
    QString signature = QString::number(step_);
    const auto add = [&signature](const QString& part) {
        signature += QLatin1Char('|');
        signature += part;
    };
    switch (step_) {
        case 0:
            // The picked values are shown by the pickers, which are rebuilt when they change.
            add(qs(location_.district));
            add(qs(location_.upazila));
            add(qs(location_.khatianType));
            break;
        case 1: {
            const std::int64_t total = parseKhatianCount(location_.totalOwners);
            const std::int64_t analysed = parseKhatianCount(location_.analyzeCount);
            // Only the presence of the status line counts; its wording is updated by
            // refreshDynamic. The second mark does the same for the partial note: with 4 owners in
            // total, going from 3 analysed to 2 changes nothing, while going to 4 removes the note
            // and rebuilds.
            add(ownerCountStatusText(total, analysed).isEmpty() ? QStringLiteral("nostatus") : QStringLiteral("status"));
            add(total > 0 && analysed > 0 && analysed < total ? QStringLiteral("note") : QStringLiteral("nonote"));
            for (const auto& row : ownerRows_)
                add(QString::number(row->owner.id) + QLatin1Char(':') + qs(shareTypeKey(row->owner.shareType)) +
                    QLatin1Char(':') + qs(relationKey(row->owner.fatherType)));
            break;
        }
        case 2:
            // A class from the list is part of the signature because the picker shows it and is
            // not refreshed otherwise. For a custom class a fixed mark is used, so typing its name
            // does not rebuild the card under the cursor.
            for (const auto& row : dagRows_)
                add(QString::number(row->dag.id) + (row->customClass || isCustomLandClass(qs(row->dag.seni))
                                                        ? QStringLiteral(":custom")
                                                        : QStringLiteral(":") + qs(row->dag.seni)));
            break;
        default:
            add(analysisResult_ ? QStringLiteral("result") : QStringLiteral("noresult"));
            if (analysisResult_) {
                // The run number, format and paper matter only while there is a report. Each of
                // them replaces the whole body, report included, as the report views are not
                // updated in place.
                add(QString::number(resultSerial_));
                add(QString::number(activeFormat_));
                add(QString::number(static_cast<int>(paper_)));
            }
            break;
    }
    return signature;
}

void KhatianAnalysisScreenState::build() {
    // After dispose has deleted the page there is nothing left to update.
    if (!page_) return;
    static const QStringList nextLabels = {QStringLiteral("এরপর — মালিকের তথ্য"), QStringLiteral("এরপর — দাগের তথ্য"),
                                           QStringLiteral("এরপর — রিপোর্ট"), QStringLiteral("খতিয়ান বিশ্লেষণ করুন")};
    stepBar_->setSelected(step_);
    // The key leaves the old button before the new one gets it, so a search for "khatian-next"
    // finds just the button on show.
    ToolPrimaryButton* shown = step_ < 3 ? forwardButton_ : analyseButton_;
    if (shown != next_) {
        framework::setKey(next_, QString());
        next_->hide();
        next_ = shown;
        framework::setKey(next_, QStringLiteral("khatian-next"));
        next_->show();
    }
    next_->setLabel(nextLabels[step_]);
    // The step is read when the button is pressed, not now. The last step has no forward action,
    // and its button keeps the one that runs the analysis.
    if (step_ < 3) next_->setAction([this] { setStep(step_ + 1); });
    const QString signature = structureSignature();
    // The second test covers the first build, when no list exists yet.
    if (signature != builtSignature_ || !list_) {
        builtSignature_ = signature;
        rebuildBody();
    }
    // Comes after a possible rebuild, because the new labels are created empty and get their text
    // here.
    refreshDynamic();
}

void KhatianAnalysisScreenState::rebuildBody() {
    // Read before the old list is hidden, as a hidden field gives up the keyboard and its place
    // would be lost.
    const FocusMemo memo = focusedField(bodyHolder_);
    // Rows removed since the last build go with the cards that still show them.
    auto owners = std::make_shared<std::vector<std::unique_ptr<OwnerInputRow>>>(std::move(ownerGraveyard_));
    auto dags = std::make_shared<std::vector<std::unique_ptr<DagInputRow>>>(std::move(dagGraveyard_));
    ownerGraveyard_.clear();
    dagGraveyard_.clear();
    if (list_) {
        bodyLayout_->removeWidget(list_);
        list_->hide();
        // The lambda does nothing when called; it exists to hold the removed rows. The list
        // deletes its child fields before it emits this signal, and the connection with its
        // captured rows ends with the list, so the controllers outlive the fields that listen to
        // them. On the first build there is no list, and the parked rows go when this method
        // returns.
        QObject::connect(list_, &QObject::destroyed, [owners, dags] {});
        // Deletion is put off because the change may have started in a button or field of this
        // very list, whose code could still be running.
        list_->deleteLater();
        list_ = nullptr;
    }
    // These point into the list that has just been retired. The builder of the owner or dag step
    // sets its own again, and refreshDynamic skips those that stay null.
    ownerParts_.clear();
    ownerStatus_ = nullptr;
    ownerStatusBox_ = nullptr;
    dagTotal_ = nullptr;
    QWidget* body = nullptr;
    switch (step_) {
        case 0:
            body = buildLocationStep();
            break;
        case 1:
            body = buildOwnerStep();
            break;
        case 2:
            body = buildDagStep();
            break;
        default:
            body = buildReporterStep();
            break;
    }
    // The cast holds because all four builders return a ToolPageList; a new step must do the same.
    list_ = static_cast<ToolPageList*>(body);
    framework::setKey(list_, QStringLiteral("khatian-step-") + QString::number(step_));
    bodyLayout_->addWidget(list_);
    list_->show();
    if (!memo.key.isEmpty()) {
        // The field is found by key in the new list and may be missing, for example when its card
        // was removed or the share type changed. The cursor is limited to the length of the text,
        // which may be shorter than before.
        if (auto* field = framework::findByKey<framework::TextField>(list_, memo.key)) {
            field->setFocus();
            field->setCursorPosition(std::min(memo.cursor, static_cast<int>(field->text().size())));
        }
    }
}

void KhatianAnalysisScreenState::refreshDynamic() {
    for (const auto& parts : ownerParts_) {
        const OwnerInputRow* row = parts->row;
        // Parts whose row is no longer among the inputs are passed over, so the row is read only
        // after it is known to exist.
        if (!findOwner(row)) continue;
        if (parts->percent) parts->percent->setText(QStringLiteral("= ") + ownerSharePercentText(row->owner));
        if (parts->symbol)
            parts->symbol->setText(anaSymbolText(row->owner.shareAna, row->owner.shareGanda, row->owner.shareKora,
                                                 row->owner.shareKranti, row->owner.shareTil));
    }
    if (ownerStatus_) {
        const QString status = ownerCountStatusText(parseKhatianCount(location_.totalOwners),
                                                    parseKhatianCount(location_.analyzeCount));
        ownerStatus_->setText(status);
    }
    if (dagTotal_) {
        int count = 0;
        double sum = 0;
        for (const auto& row : dagRows_) {
            // Counts the dags the analysis would take, by the same test. For the sample that is 3
            // dags with 33.50 + 12.00 + 8.25 = 53.75 shatak, or 23413.5 square feet at 435.6 per
            // shatak.
            if (!isUsableDag(row->dag)) continue;
            ++count;
            sum += readDecimalOrZero(row->dag.amount);
        }
        dagTotal_->setValue(sum, fixed3Text(sum));
        dagTotal_->setNote(bn(count) + QStringLiteral(" টি দাগে · ") +
                           formatBengaliDigits(QString::fromStdString(formatGroupedNumber(3, sum * kSquareFeetPerShatak))) +
                           QStringLiteral(" বর্গফুট"));
    }
}

QWidget* KhatianAnalysisScreenState::buildSampleCard() {
    auto* text = caption(QStringLiteral("নমুনা তথ্য দিয়ে টুলটি পরীক্ষা করুন — একটি বাস্তবমুখী খতিয়ানের উদাহরণ লোড হবে।"), 13.5,
                         kitweight::regular, kitColor(kitcolor::ink));
    auto* intro = new QWidget();
    auto* introLine = new QHBoxLayout(intro);
    introLine->setContentsMargins(0, 0, 0, 0);
    introLine->setSpacing(10);
    introLine->addWidget(keyed(iconMark(khatianIcon(KhatianGlyph::flask, kBlue), 22), QStringLiteral("khatian-sample-icon")),
                         0, Qt::AlignTop);
    introLine->addWidget(text, 1);
    // The buttons keep their own widths and go on to a new line when the card is narrow.
    auto* buttons = new QWidget();
    auto* line = new kit::WrapLayout(buttons, 8, 8, Qt::AlignLeft);
    line->addWidget(keyed(new ToolSecondaryButton(QStringLiteral("নমুনা তথ্য লোড করুন"), khatianIcon(KhatianGlyph::sparkle, kBlue),
                                                  [this] { loadSampleKhatian(); }, kBlue),
                          QStringLiteral("khatian-sample-load")));
    line->addWidget(keyed(new ToolSecondaryButton(QStringLiteral("প্রজেক্ট"), khatianIcon(KhatianGlyph::folderOpen, kBlue),
                                                  [this] { openKhatianProjects(); }, kBlue),
                          QStringLiteral("khatian-sample-projects")));
    line->addWidget(keyed(new ToolSecondaryButton(QStringLiteral("রিসেট"), khatianIcon(KhatianGlyph::restart, kitColor(kitcolor::danger)),
                                                  [this] { resetKhatianTool(); }, kitColor(kitcolor::danger)),
                          QStringLiteral("khatian-sample-reset")));
    auto* card = new ToolCard(column({intro, buttons}, 10), QMargins(14, 12, 14, 12), QColor(khatiancolor::lightBlue));
    return keyed(card, QStringLiteral("khatian-sample-card"));
}

QWidget* KhatianAnalysisScreenState::buildLocationStep() {
    // The upazila list needs a district. Without one the field gets a different hint and an empty
    // action, so there is nothing to open. The district is part of the signature, so choosing one
    // rebuilds this step with the action in place.
    const bool noDistrict = location_.district.empty();
    auto* district = keyed(new KhatianPickerField(QStringLiteral("জেলা"), qs(location_.district),
                                                  QStringLiteral("— জেলা নির্বাচন করুন —"), [this] { openDistrictPicker(); }),
                           QStringLiteral("khatian-district"));
    auto* upazila = keyed(
        new KhatianPickerField(QStringLiteral("উপজেলা"), qs(location_.upazila),
                               noDistrict ? QStringLiteral("— প্রথমে জেলা নির্বাচন করুন —") : QStringLiteral("— উপজেলা নির্বাচন করুন —"),
                               noDistrict ? std::function<void()>() : std::function<void()>([this] { openUpazilaPicker(); })),
        QStringLiteral("khatian-upazila"));
    // Makes one text field tied to a controller of the screen and to one member of location_. The
    // controller keeps the text across rebuilds, and the callback keeps the record in step with
    // it. The input inside gets a key of its own, which is the one used to restore the keyboard
    // focus.
    const auto textField = [this](TextController* controller, const QString& label, const QString& hint,
                                  std::string KhatianLocation::*member, const QString& key) {
        KhatianTextFieldOptions options;
        options.label = label;
        options.hint = hint;
        options.onChange = [this, member](const QString& text) {
            location_.*member = ss(text);
            markKhatianEdited();
        };
        auto* field = new KhatianTextField(controller, std::move(options));
        framework::setKey(field, key);
        framework::setKey(field->field(), key + QStringLiteral("-input"));
        return field;
    };
    auto* mouza = textField(mouza_.get(), QStringLiteral("মৌজার নাম"), QStringLiteral("মৌজার নাম লিখুন"),
                            &KhatianLocation::mouza, QStringLiteral("khatian-mouza"));
    auto* jl = textField(jl_.get(), QStringLiteral("জে.এল. নং"), QStringLiteral("যেমন: ১২৩"), &KhatianLocation::jl,
                         QStringLiteral("khatian-jl"));
    auto* number = textField(khatianNo_.get(), QStringLiteral("খতিয়ান নং"), QStringLiteral("যেমন: ৪৫৬"),
                             &KhatianLocation::khatianNo, QStringLiteral("khatian-number"));
    const bool other = location_.khatianType == kOtherKhatianTypeKey;
    auto* type = keyed(new KhatianPickerField(QStringLiteral("খতিয়ানের ধরণ"),
                                              other ? otherChoiceLabel() : qs(location_.khatianType),
                                              QStringLiteral("— নির্বাচন করুন —"), [this] { openKhatianTypePicker(); }),
                       QStringLiteral("khatian-type"));
    std::vector<QWidget*> children = {district, upazila, mouza, pairRow(jl, number), type};
    QWidget* fields = column(children, 10);
    QWidget* custom = nullptr;
    if (other)
        custom = textField(khatianTypeCustom_.get(), QStringLiteral("খতিয়ানের ধরণ (নিজে লিখুন)"),
                           QStringLiteral("খতিয়ানের ধরণ লিখুন..."), &KhatianLocation::khatianTypeCustom,
                           QStringLiteral("khatian-type-custom"));
    auto* card = new KhatianStepCard(QStringLiteral("১"), QStringLiteral("জেলা ও উপজেলা নির্বাচন"), khatianIcon(KhatianGlyph::locationPin, kBlue),
                                     {column({fields, custom}, 8)});
    return new ToolPageList({buildSampleCard(), card}, true);
}

QWidget* KhatianAnalysisScreenState::buildOwnerStep() {
    KhatianTextFieldOptions totalOptions;
    totalOptions.label = QStringLiteral("মোট মালিক (খতিয়ানে)");
    totalOptions.hint = QStringLiteral("যেমন: ৫");
    totalOptions.keyboard = KhatianKeyboard::number;
    totalOptions.onChange = [this](const QString& text) {
        location_.totalOwners = ss(text);
        markKhatianEdited();
    };
    auto* total = keyed(new KhatianTextField(totalOwners_.get(), std::move(totalOptions)),
                        QStringLiteral("khatian-total-owners"));
    framework::setKey(total->field(), QStringLiteral("khatian-total-owners-input"));
    KhatianTextFieldOptions countOptions;
    countOptions.label = QStringLiteral("বিশ্লেষণ করবেন কতজনের");
    countOptions.hint = QStringLiteral("যেমন: ২");
    countOptions.keyboard = KhatianKeyboard::number;
    // Unlike the total beside it, this count also adds and removes owner cards while it is typed.
    // The total only affects the status line and the note.
    countOptions.onChange = [this](const QString& text) { syncOwnerRowsToAnalyzeCount(text); };
    auto* count = keyed(new KhatianTextField(analyzeCount_.get(), std::move(countOptions)),
                        QStringLiteral("khatian-analyze-count"));
    framework::setKey(count->field(), QStringLiteral("khatian-analyze-count-input"));

    std::vector<QWidget*> children = {pairRow(total, count)};
    const std::int64_t totalCount = parseKhatianCount(location_.totalOwners);
    const std::int64_t analysed = parseKhatianCount(location_.analyzeCount);
    // The same test as in structureSignature. If the two drift apart, the status line can be
    // missing after the counts change or stay behind when it should go. The label is left empty
    // here and filled by refreshDynamic.
    if (!ownerCountStatusText(totalCount, analysed).isEmpty()) {
        ownerStatus_ = caption(QString(), 13.5, kitweight::semibold, QColor(khatiancolor::indigo));
        framework::setKey(ownerStatus_, QStringLiteral("khatian-owner-status"));
        auto* statusLine = new QWidget();
        auto* statusRow = new QHBoxLayout(statusLine);
        statusRow->setContentsMargins(0, 0, 0, 0);
        statusRow->setSpacing(8);
        statusRow->addWidget(keyed(iconMark(khatianIcon(KhatianGlyph::group, QColor(khatiancolor::indigo)), 20),
                                   QStringLiteral("khatian-owner-status-icon")),
                             0, Qt::AlignVCenter);
        statusRow->addWidget(ownerStatus_, 1, Qt::AlignVCenter);
        ownerStatusBox_ = new ToolCard(statusLine, QMargins(12, 8, 12, 8), QColor(0xE0, 0xE7, 0xFF));
        children.push_back(ownerStatusBox_);
    }
    // Shown only for a partial analysis: 3 of 4 brings the note, 4 of 4 or an empty count does
    // not. structureSignature uses the same condition.
    if (totalCount > 0 && analysed > 0 && analysed < totalCount)
        children.push_back(keyed(
            new KhatianInfoNote(QStringLiteral("মোট মালিকের মধ্যে নির্দিষ্ট সংখ্যক মালিকের বিশ্লেষণ করছেন। প্রতিটি মালিকের অংশ সরাসরি লিখুন (যেমন ০.২৫০)। বাকি মালিকদের অংশ স্বয়ংক্রিয়ভাবে বাদ থাকবে।"),
                                icon(KitGlyph::info)),
            QStringLiteral("khatian-partial-note")));
    children.push_back(keyed(
        new KhatianInfoNote(QStringLiteral("অংশ পদ্ধতি: <b>বি.এস./আর.এস./এস.এ.</b> খতিয়ানে দশমিক অংশ পদ্ধতি (যেমন ০.২৫০, ০.৫০০, ১.০০০)। <b>সি.এস./পুরনো খতিয়ানে</b> আনা-গণ্ডা পদ্ধতি।"),
                            khatianIcon(KhatianGlyph::lightbulb, QColor(khatiancolor::amber))),
        QStringLiteral("khatian-share-note")));
    // The counts, the status 10 px below them, then 12 px before the notes; each note keeps its
    // own space below it.
    auto* countColumn = new QWidget();
    auto* countLines = new QVBoxLayout(countColumn);
    countLines->setContentsMargins(0, 0, 0, 0);
    countLines->setSpacing(0);
    countLines->addWidget(children.front());
    if (ownerStatusBox_) {
        countLines->addSpacing(10);
        countLines->addWidget(ownerStatusBox_);
    }
    countLines->addSpacing(12);
    // The children hold the count row first, then the status box if there is one, then the notes.
    // The first two have been placed above with their own gaps, so the notes start at position 2
    // with a status box and at 1 without.
    for (std::size_t i = ownerStatusBox_ ? 2 : 1; i < children.size(); ++i) countLines->addWidget(children[i]);
    std::vector<QWidget*> items = {
        new KhatianStepCard(QStringLiteral("২"), QStringLiteral("মালিকের তথ্য ও অংশ"), khatianIcon(KhatianGlyph::people, kBlue),
                            {countColumn})};
    // The owner cards stand 10 px apart.
    std::vector<QWidget*> ownerCards;
    for (std::size_t i = 0; i < ownerRows_.size(); ++i) ownerCards.push_back(buildOwnerCard(i, ownerRows_[i].get()));
    items.push_back(column(ownerCards, 10));
    items.push_back(keyed(new ToolSecondaryButton(QStringLiteral("আরো মালিক যুক্ত করুন"), khatianIcon(KhatianGlyph::personAdd, kBlue),
                                                  [this] {
                                                      addOwnerRow();
                                                      markKhatianEdited();
                                                  },
                                                  kBlue),
                          QStringLiteral("khatian-add-owner")));
    return new ToolPageList(items, true);
}

QWidget* KhatianAnalysisScreenState::buildOwnerCard(std::size_t position, OwnerInputRow* row) {
    // The key comes from the id and the title from the position. When the first of three owners is
    // removed, the second is titled 1 but keeps its key, so the keyboard focus returns to the same
    // owner after the rebuild.
    const QString key = QStringLiteral("owner-") + QString::number(row->owner.id);
    auto parts = std::make_unique<OwnerParts>();
    parts->row = row;
    // The last remaining owner gets no remove action, so the user cannot empty the list. Removing
    // one of two rebuilds the step, and the other card then loses its action.
    const bool removable = ownerRows_.size() >= 2;
    auto* header = keyed(new KhatianItemHeader(QStringLiteral("মালিক ") + bn(static_cast<std::int64_t>(position + 1)), kBlue,
                                               removable ? std::function<void()>([this, row] { removeOwnerRow(row); })
                                                         : std::function<void()>()),
                         key + QStringLiteral("-header"));
    // The setters capture the row as a plain pointer. This is sound because a removed row stays
    // alive in the graveyard until the list with its card is destroyed.
    const auto textField = [this, key](TextController* controller, const QString& label, const QString& hint,
                                       std::function<void(const QString&)> set, const QString& part, bool numeric) {
        KhatianTextFieldOptions options;
        options.label = label;
        options.hint = hint;
        options.numeric = numeric;
        options.onChange = [this, set](const QString& text) {
            set(text);
            markKhatianEdited();
        };
        auto* field = new KhatianTextField(controller, std::move(options));
        framework::setKey(field, key + QLatin1Char('-') + part);
        framework::setKey(field->field(), key + QLatin1Char('-') + part + QStringLiteral("-input"));
        return field;
    };
    auto* name = textField(row->name.get(), QStringLiteral("মালিকের নাম"), QStringLiteral("মালিকের পূর্ণ নাম"),
                           [row](const QString& t) { row->owner.name = ss(t); }, QStringLiteral("name"), false);
    auto* relationLabel = new KhatianFieldLabel(QStringLiteral("সম্পর্ক"));
    auto* relation = keyed(new SegmentedChoice({khatian::relationLabel(KbRelation::father),
                                                khatian::relationLabel(KbRelation::husband)},
                                               row->owner.fatherType == KbRelation::husband ? 1 : 0,
                                               [this, row](int index) {
                                                   row->owner.fatherType = index == 1 ? KbRelation::husband : KbRelation::father;
                                                   markKhatianEdited();
                                               },
                                               false, kBlue),
                           key + QStringLiteral("-relation"));
    // The label of the next field follows the chosen relation, which is why the relation is part
    // of the signature. The entered name stays when the relation changes.
    const QString guardianLabel = relationNameLabel(row->owner.fatherType);
    auto* father = textField(row->father.get(), guardianLabel, guardianLabel,
                             [row](const QString& t) { row->owner.father = ss(t); }, QStringLiteral("father"), false);
    auto* address = textField(row->address.get(), QStringLiteral("সাং/ঠিকানা"), QStringLiteral("গ্রাম বা মহল্লার নাম"),
                              [row](const QString& t) { row->owner.address = ss(t); }, QStringLiteral("address"), false);

    auto* shareCaption = caption(QStringLiteral("মালিকের অংশ"), 12.5, kitweight::semibold, QColor(khatiancolor::indigo));
    // Turns the share type into a segment index: decimal 0, ana 1, fraction 2. The callback goes
    // the other way through kShareTypes, so that list must have the same order.
    const int typeIndex = row->owner.shareType == KbShareType::ana ? 1 : (row->owner.shareType == KbShareType::fraction ? 2 : 0);
    auto* shareType = keyed(new SegmentedChoice({shareTypeLabel(KbShareType::decimal), shareTypeLabel(KbShareType::ana),
                                                 shareTypeLabel(KbShareType::fraction)},
                                                typeIndex,
                                                [this, row](int index) {
                                                    row->owner.shareType = kShareTypes[std::clamp(index, 0, 2)];
                                                    markKhatianEdited();
                                                },
                                                false, kBlue),
                            key + QStringLiteral("-share-type"));
    QWidget* input = nullptr;
    // Only the input of the chosen type is built, but the record keeps the values of all three
    // types. Switching from decimal to fraction and back shows the decimal share as it was.
    switch (row->owner.shareType) {
        case KbShareType::decimal: {
            auto* decimal = textField(row->shareDecimal.get(), QStringLiteral("অংশ"), QStringLiteral("যেমন: ০.২৫০"),
                                      [row](const QString& t) { row->owner.shareDecimal = ss(t); }, QStringLiteral("decimal"),
                                      true);
            decimal->setFixedWidth(140);
            auto* holder = new QWidget();
            auto* line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            line->addWidget(decimal);
            line->addWidget(caption(QStringLiteral("অংশ (০ থেকে ১.০০০)"), 12.5, kitweight::regular, kitColor(kitcolor::slate)),
                            1, Qt::AlignBottom);
            input = holder;
            break;
        }
        case KbShareType::ana: {
            // This input has no text controllers; it starts from the values in the record and
            // reports all five parts on a change. The symbol label below it starts empty and is
            // filled by refreshDynamic.
            calc::AnaGandaShare share{row->owner.shareAna, row->owner.shareGanda, row->owner.shareKora,
                                      row->owner.shareKranti, row->owner.shareTil};
            auto* ana = keyed(new calc::AnaGandaShareInput(share,
                                                           [this, row](const calc::AnaGandaShare& changed) {
                                                               row->owner.shareAna = changed.ana;
                                                               row->owner.shareGanda = changed.ganda;
                                                               row->owner.shareKora = changed.kora;
                                                               row->owner.shareKranti = changed.kranti;
                                                               row->owner.shareTil = changed.til;
                                                               markKhatianEdited();
                                                           }),
                              key + QStringLiteral("-ana"));
            parts->symbol = caption(QString(), 20, kitweight::semibold, QColor(khatiancolor::indigo));
            framework::setKey(parts->symbol, key + QStringLiteral("-symbol"));
            auto* symbolRow = new QWidget();
            auto* line = new QHBoxLayout(symbolRow);
            line->setContentsMargins(10, 6, 10, 6);
            line->setSpacing(8);
            line->addWidget(caption(QStringLiteral("সাঙ্কেতিক রূপ:"), 12.5, kitweight::regular, QColor(khatiancolor::indigo)));
            line->addWidget(parts->symbol, 1);
            input = column({ana, new ToolCard(symbolRow, QMargins(0, 0, 0, 0), QColor(0xE0, 0xE7, 0xFF))}, 8);
            break;
        }
        case KbShareType::fraction: {
            auto* num = textField(row->fracNum.get(), QStringLiteral("লব"), QStringLiteral("লব"),
                                  [row](const QString& t) { row->owner.fracNum = ss(t); }, QStringLiteral("num"), true);
            auto* den = textField(row->fracDen.get(), QStringLiteral("হর"), QStringLiteral("হর"),
                                  [row](const QString& t) { row->owner.fracDen = ss(t); }, QStringLiteral("den"), true);
            auto* holder = new QWidget();
            auto* line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            line->addWidget(num, 1, Qt::AlignBottom);
            line->addWidget(caption(QStringLiteral("/"), 22, kitweight::bold, kitColor(kitcolor::ink)), 0, Qt::AlignBottom);
            line->addWidget(den, 1, Qt::AlignBottom);
            line->addSpacing(8);
            line->addWidget(caption(QStringLiteral("ভগ্নাংশ অংশ"), 12.5, kitweight::regular, kitColor(kitcolor::slate)), 0,
                            Qt::AlignBottom);
            input = holder;
            break;
        }
    }
    parts->percent = caption(QString(), 12.5, 500, kitColor(kitcolor::ink));
    framework::setKey(parts->percent, key + QStringLiteral("-percent"));
    auto* shareColumn = new QWidget();
    auto* shareLines = new QVBoxLayout(shareColumn);
    shareLines->setContentsMargins(0, 0, 0, 0);
    shareLines->setSpacing(0);
    shareLines->addWidget(shareCaption);
    shareLines->addSpacing(7);
    shareLines->addWidget(shareType);
    shareLines->addSpacing(10);
    shareLines->addWidget(input);
    shareLines->addSpacing(6);
    shareLines->addWidget(parts->percent);
    auto* shareBox = new ToolCard(shareColumn, QMargins(12, 10, 12, 10), QColor(0xF8, 0xFA, 0xFF));
    // Handed over only now, when the labels exist, so that refreshDynamic can reach them for as
    // long as this body lasts.
    ownerParts_.push_back(std::move(parts));
    auto* card = new ToolCard(spacedColumn({{0, header}, {10, name}, {10, column({relationLabel, relation}, 5)}, {10, father},
                                            {10, address}, {12, shareBox}}),
                              QMargins(14, 12, 14, 14));
    return keyed(card, key);
}

QWidget* KhatianAnalysisScreenState::buildDagStep() {
    auto* note = new KhatianInfoNote(
        QStringLiteral("প্রতিটি দাগে <b>দাগের মোট জমি</b> (দাগের সর্বমোট — ঐচ্ছিক) এবং <b>খতিয়ানে দাগের জমি</b> (এই খতিয়ানে নিবন্ধিত পরিমাণ) আলাদা আলাদা দিন। বিশ্লেষণ হবে খতিয়ানে দাগের জমির উপর।"),
        icon(KitGlyph::info));
    framework::setKey(note, QStringLiteral("khatian-dag-note"));
    std::vector<QWidget*> items = {
        new KhatianStepCard(QStringLiteral("৩"), QStringLiteral("দাগের তথ্য"), khatianIcon(KhatianGlyph::map, kBlue), {note})};
    // The dag cards stand 10 px apart.
    std::vector<QWidget*> dagCards;
    for (std::size_t i = 0; i < dagRows_.size(); ++i) dagCards.push_back(buildDagCard(i, dagRows_[i].get()));
    items.push_back(column(dagCards, 10));
    items.push_back(keyed(new ToolSecondaryButton(QStringLiteral("নতুন দাগ যোগ করুন"), icon(KitGlyph::plus, kGreen),
                                                  [this] {
                                                      addDagRow();
                                                      markKhatianEdited();
                                                  },
                                                  kGreen),
                          QStringLiteral("khatian-add-dag")));
    items.push_back(new FieldLabelRow(QStringLiteral("মোট")));
    // Starts at zero and is filled by refreshDynamic in the same build. Later amounts change it
    // without a rebuild, as they are not part of the signature.
    dagTotal_ = keyed(new ResultCard(QStringLiteral("খতিয়ানে মোট জমি"), 0, QStringLiteral("শতক"), 3, QString(),
                                     fixed3Text(0)),
                      QStringLiteral("khatian-dag-total"));
    items.push_back(dagTotal_);
    return new ToolPageList(items, true);
}

QWidget* KhatianAnalysisScreenState::buildDagCard(std::size_t position, DagInputRow* row) {
    const QString key = QStringLiteral("dag-") + QString::number(row->dag.id);
    // As with owners, the last dag has no remove action, so one card remains.
    const bool removable = dagRows_.size() >= 2;
    auto* header = keyed(new KhatianItemHeader(QStringLiteral("দাগ ") + bn(static_cast<std::int64_t>(position + 1)), kGreen,
                                               removable ? std::function<void()>([this, row] { removeDagRow(row); })
                                                         : std::function<void()>()),
                         key + QStringLiteral("-header"));
    const auto textField = [this, key](TextController* controller, const QString& label, const QString& hint,
                                       std::function<void(const QString&)> set, const QString& part, bool numeric,
                                       bool optional, bool required, const QString& suffix) {
        KhatianTextFieldOptions options;
        options.label = label;
        options.hint = hint;
        options.numeric = numeric;
        options.optional = optional;
        options.required = required;
        options.suffix = suffix;
        options.onChange = [this, set](const QString& text) {
            set(text);
            markKhatianEdited();
        };
        auto* field = new KhatianTextField(controller, std::move(options));
        framework::setKey(field, key + QLatin1Char('-') + part);
        framework::setKey(field->field(), key + QLatin1Char('-') + part + QStringLiteral("-input"));
        return field;
    };
    auto* number = textField(row->dagNo.get(), QStringLiteral("দাগ নং"), QStringLiteral("যেমন: ৩৫৬"),
                             [row](const QString& t) { row->dag.dagNo = ss(t); }, QStringLiteral("no"), false, false, false,
                             QString());
    const QString seni = qs(row->dag.seni);
    // The same test as in the picker and the signature. When it holds, the picker shows "other"
    // and the extra field below is built, which writes straight into the class of the dag.
    const bool custom = row->customClass || isCustomLandClass(seni);
    const QString shown = custom ? otherChoiceLabel() : (seni.isEmpty() ? QString() : landClassLabel(seni));
    auto* landClass = keyed(new KhatianPickerField(QStringLiteral("শ্রেণী"), shown, QStringLiteral("— শ্রেণী নির্বাচন —"),
                                                   [this, row] { openLandClassPicker(row); }, true),
                            key + QStringLiteral("-class"));
    QWidget* customField = nullptr;
    if (custom)
        customField = textField(row->customClassText.get(), QStringLiteral("শ্রেণী (নিজে লিখুন)"),
                                QStringLiteral("শ্রেণী লিখুন..."), [row](const QString& t) { row->dag.seni = ss(t); },
                                QStringLiteral("custom"), false, false, false, QString());
    // The two lands are different figures. This one is the size of the whole dag and may stay
    // empty; the one after it is the part recorded in this khatian, and the total and the owners'
    // lands are worked out from that.
    auto* total = textField(row->dagTotal.get(), QStringLiteral("দাগের মোট জমি"), QStringLiteral("দাগের মোট"),
                            [row](const QString& t) { row->dag.dagTotal = ss(t); }, QStringLiteral("total"), true, true,
                            false, QStringLiteral("শতক"));
    auto* amount = textField(row->amount.get(), QStringLiteral("খতিয়ানে দাগের জমি"), QStringLiteral("খতিয়ানে পরিমাণ"),
                             [row](const QString& t) { row->dag.amount = ss(t); }, QStringLiteral("amount"), true, false,
                             true, QStringLiteral("শতক"));
    auto* card = new ToolCard(spacedColumn({{0, header}, {10, pairRow(number, landClass, 2, 3)}, {8, customField},
                                            {10, pairRow(total, amount)}}),
                              QMargins(14, 12, 14, 14));
    return keyed(card, key);
}

QWidget* KhatianAnalysisScreenState::buildReporterStep() {
    const auto reporterField = [this](TextController* controller, const QString& label, const QString& hint,
                                      const QString& key, std::optional<KhatianKeyboard> keyboard) {
        KhatianTextFieldOptions options;
        options.label = label;
        options.hint = hint;
        options.keyboard = keyboard;
        // A reporter edit is saved at once and asks neither for a rebuild nor for the draft
        // autosave, since these details are not part of the draft.
        options.onChange = [this](const QString&) { saveReporterFields(); };
        auto* field = new KhatianTextField(controller, std::move(options));
        framework::setKey(field, key);
        framework::setKey(field->field(), key + QStringLiteral("-input"));
        return field;
    };
    auto* note = caption(QStringLiteral("(একবার দিলে সংরক্ষিত থাকবে — পরের রিপোর্টেও আসবে)"), 12, kitweight::regular,
                         kitColor(kitcolor::grey));
    auto* name = reporterField(reporterName_.get(), QStringLiteral("রিপোর্টকারীর নাম"), QStringLiteral("পূর্ণ নাম লিখুন"),
                               QStringLiteral("khatian-reporter-name"), std::nullopt);
    auto* title = reporterField(reporterTitle_.get(), QStringLiteral("পদবি / পদমর্যাদা"),
                                QStringLiteral("যেমন: সার্ভেয়ার, আইনজীবী"), QStringLiteral("khatian-reporter-title"),
                                std::nullopt);
    auto* mobile = reporterField(reporterMobile_.get(), QStringLiteral("মোবাইল নং"), sampleMobileHint(),
                                 QStringLiteral("khatian-reporter-mobile"), KhatianKeyboard::phone);
    std::vector<QWidget*> items = {
        new KhatianStepCard(QStringLiteral("৪"), QStringLiteral("রিপোর্টকারীর তথ্য"), khatianIcon(KhatianGlyph::badge, kBlue),
                            {column({note, name, title, mobile}, 10)})};

    auto* fill = caption(QStringLiteral("সকল তথ্য পূরণ করুন, তারপর বিশ্লেষণ বাটনে ক্লিক করুন।"), 13.5, kitweight::regular,
                         QColor(khatiancolor::indigo));
    auto* dataActions = new KhatianActionRow({
        {khatianIcon(KhatianGlyph::download, kBlue), QStringLiteral("ডেটা সংরক্ষণ"), [this] { exportKhatianJson(); },
         QStringLiteral("khatian-data-save")},
        {khatianIcon(KhatianGlyph::upload, kBlue), QStringLiteral("ডেটা আপলোড"), [this] { importKhatianJson(); },
         QStringLiteral("khatian-data-upload")},
        {khatianIcon(KhatianGlyph::folderOpen, kBlue), QStringLiteral("প্রজেক্ট"), [this] { openKhatianProjects(); },
         QStringLiteral("khatian-data-projects")},
    });
    items.push_back(new ToolCard(column({fill, dataActions}, 10), QMargins(14, 12, 14, 12), QColor(khatiancolor::lightBlue)));

    if (!analysisResult_) {
        items.push_back(keyed(new NoticeBox(QStringLiteral("রিপোর্ট দেখতে নিচের \"খতিয়ান বিশ্লেষণ করুন\" বাটনে চাপুন। ভুল থাকলে কোন তথ্য দিতে হবে তা জানানো হবে।"),
                                            khatianIcon(KhatianGlyph::lightbulb, QColor(khatiancolor::amber)), QColor(khatiancolor::amber),
                                            QColor(khatiancolor::cream)),
                              QStringLiteral("khatian-report-hint")));
        return new ToolPageList(items, true);
    }

    // The user may have corrected a name or a number on another step since the analysis. Coming
    // back here rebuilds the body, and this call puts those texts into the report before the views
    // are made from it.
    refreshAnalysisTexts();
    const KhatianAnalysisResult& result = *analysisResult_;
    auto* format = keyed(new SegmentedChoice({QStringLiteral("ফরমেট ১ (বিস্তারিত)"), QStringLiteral("ফরমেট ২ (ছক)")},
                                             activeFormat_ - 1, [this](int index) { setActiveFormat(index + 1); }, false,
                                             kBlue),
                         QStringLiteral("khatian-format"));
    items.push_back(new FieldLabelRow(QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট")));
    QWidget* advice = nullptr;
    // Advice for the share table alone, whose width grows with the owners: 86 + 112 × 5 + 96 = 742
    // for five, and 854 for six, where the notice begins to appear.
    if (activeFormat_ == 2 && result.owners.size() > 5)
        advice = keyed(new NoticeBox(QStringLiteral("মালিক সংখ্যা বেশি হওয়ায় প্রিন্টে Legal বা A3 কাগজ ব্যবহারের পরামর্শ দেওয়া হচ্ছে।"),
                                     khatianIcon(KhatianGlyph::lightbulb, QColor(khatiancolor::amber)), QColor(khatiancolor::amber),
                                     QColor(khatiancolor::cream)),
                       QStringLiteral("khatian-paper-advice"));
    QStringList papers;
    for (const KbPaper paper : kPapers) papers.append(paperLabel(paper));
    auto* paperRow = new QWidget();
    auto* paperLine = new QHBoxLayout(paperRow);
    paperLine->setContentsMargins(0, 0, 0, 0);
    paperLine->setSpacing(8);
    paperLine->addWidget(caption(QStringLiteral("কাগজের মাপ:"), 13, kitweight::semibold, kitColor(kitcolor::slate)));
    // The paper's enum value serves as the chip index, so kPapers must list the four sizes in enum
    // order. Otherwise the marked chip and the paper set by a click would differ.
    paperLine->addWidget(keyed(new ChoiceChipRow(papers, static_cast<int>(paper_),
                                                 [this](int index) { setPaper(kPapers[std::clamp(index, 0, 3)]); }),
                               QStringLiteral("khatian-paper")),
                         1);
    auto* actions = new KhatianActionRow({
        {khatianIcon(KhatianGlyph::pdf, kBlue), QStringLiteral("PDF সেভ"), [this] { exportKhatianPdf(false); },
         QStringLiteral("khatian-pdf-save")},
        {khatianIcon(KhatianGlyph::share, kBlue), QStringLiteral("শেয়ার"), [this] { exportKhatianPdf(true); },
         QStringLiteral("khatian-pdf-share")},
        {icon(KitGlyph::copy), QStringLiteral("কপি"), [this] { copyKhatianReport(); }, QStringLiteral("khatian-copy")},
        {icon(KitGlyph::close), QStringLiteral("বন্ধ করুন"), [this] { closeKhatianReport(); }, QStringLiteral("khatian-close")},
    });
    // The paper row and the report actions follow the format choice (and its advice) 10 px apart.
    items.push_back(spacedColumn({{0, format}, {12, advice}, {10, paperRow}, {10, actions}}));
    // One of the two views is built, from the result as it stands now. They do not follow later
    // changes; a new run or another format replaces them through the signature.
    if (activeFormat_ == 2) {
        items.push_back(keyed(new KhatianShareTable(result), QStringLiteral("khatian-share-table")));
    } else {
        items.push_back(keyed(new KhatianReportView(result), QStringLiteral("khatian-report-view")));
    }
    items.push_back(keyed(new calc::ExplanationCard(QStringLiteral("হিসাব কীভাবে হলো"), calculationExplanationLines()),
                          QStringLiteral("khatian-explanation")));
    return new ToolPageList(items, true);
}

// The screen is a thin shell that creates its state and passes the options on; the work is done in
// the state class. Its key is the slug of the tool.
KhatianAnalysisScreen::KhatianAnalysisScreen(QWidget* parent, KhatianScreenOptions options)
    : framework::Screen(std::make_unique<KhatianAnalysisScreenState>(std::move(options)), parent) {
    framework::setKey(this, QString::fromLatin1(kKhatianAnalysisSlug));
}

}  // namespace quillmark::khatian
