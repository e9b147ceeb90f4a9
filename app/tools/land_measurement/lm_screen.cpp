/*
 * Runs the screen of a three-step tool that draws a plot, takes its measurements and shows the
 * area. One document holds the plot: an edit stores the earlier text for undo, changes the
 * document and ends in markChanged, which counts the revision, tells the autosave and asks for a
 * rebuild. The rebuild makes the page the first time, then refreshes header, step chips, figure
 * box and canvas, and swaps the step page only when the phase has changed. Zoom, pan, selection
 * and similar view state ask for a rebuild without counting as edits. Start-up waits for the data
 * folder, and the user can already work meanwhile, so a late answer gives way to what was drawn.
 */
#include "tools/land_measurement/lm_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/app_lifecycle.h"
#include "framework/navigator.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/progress_underline.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_page.h"
#include "storage/files/storage_folders.h"
#include "tools/land_measurement/lm_canvas.h"
#include "tools/land_measurement/lm_qt_text.h"

namespace quillmark::landmeasure {

using namespace std::chrono_literals;

namespace {

// The header icons use kInk while their history stack holds an entry and kDisabled while it is
// empty.
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kDisabled(0xC0, 0xC7, 0xD2);
const QColor kPageBackground(0xE9, 0xED, 0xE9);

// Only the drawing step has its own wording for the finished state. The input step repeats its
// label, and the result step never counts as done in refreshStepChips, so its doneLabel does not
// appear.
struct ChipText {
    const char* label;
    const char* doneLabel;
    const char* icon;
};

// Edit pen, keyboard and pie chart; a done chip shows a check mark instead.
constexpr ChipText kChips[] = {{"১. ড্রয়িং", "১. ড্রয়িং সম্পন্ন", "edit"},
                               {"২. ইনপুট", "২. ইনপুট", "keyboard"},
                               {"৩. ফলাফল", "৩. ফলাফল", "pie_chart"}};
constexpr int kChipIconSize = 14;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The state: creation, start-up and tear-down

LandMeasureState::LandMeasureState(LandMeasureStart start) : start_(std::move(start)) {
    document_.reset();
    // The autosave gets a getter instead of a copy, so it reads the document as it is at the
    // moment of asking, also after startUp or stepHistory has put another one in its place.
    autosave_ = std::make_unique<LandMeasureAutosave>(
        [this]() -> const LandMeasureDocument& { return document_; });
}

LandMeasureState::~LandMeasureState() = default;

// The folder lookup may answer later, and both outcomes end in startUp. Until then the screen
// works on the freshly reset document from the constructor.
void LandMeasureState::initState() {
    lifecycle_ = framework::AppLifecycle::instance().observe(
        guarded([this](framework::AppLifecycleState lifecycle) {
            autosave_->lifecycleChanged(lifecycle);
        }));
    storage::appDataFolder()
        .then(guarded([this](const std::string& appData) { startUp(landMeasureFolder(appData)); }))
        .catchError(guarded([this](std::exception_ptr) {
            // No app data folder: the tool works on without autosave.
            startUp(std::nullopt);
        }));
}

// Takes effect once: startedUp_ turns a second call away. The loaded or imported document is used
// only while no revision has been counted and the undo stack is empty. One corner placed through
// applyEdit already gives revision 1 and one undo entry, so the user's drawing stays and the
// loaded one is dropped.
void LandMeasureState::startUp(const std::optional<std::string>& folder) {
    if (startedUp_ || !mounted()) return;
    startedUp_ = true;
    autosave_->setFolder(folder);
    // A folder that answers late must not replace what the user already did meanwhile.
    const bool untouched = revision_ == 0 && undoStack_.empty();
    std::optional<std::string> message;
    if (start_.importFreeformAnswer) {
        // The Freeform divider's answer: taken only when its import succeeds; a failed import
        // keeps its message in the status line.
        LandMeasureDocument imported;
        // The import fills a separate document, which replaces document_ only when no message came
        // back and the user has not edited meanwhile. Any message counts as failure, even an empty
        // one.
        imported.reset();
        imported.fromFreeform = true;
        message = start_.importFreeformAnswer(*this, imported);
        if (!message && untouched) document_ = std::move(imported);
        if (!message && document_.phase == LandPhase::drawing && document_.points.empty())
            message = kLandPlaceCornersMessage;
        // The plot goes back to the divider only when a divider waits for it.
        document_.fromFreeform = start_.openedByFreeform;
    } else {
        LandStartUp start = startLandMeasure(folder, start_.openedByFreeform);
        // When the user was faster than the folder, the loaded document is dropped, and its
        // message is not shown either.
        if (untouched) document_ = std::move(start.document);
        message = start.message;
        document_.fromFreeform = start_.openedByFreeform;
    }
    if (untouched) {
        // The text on screen becomes the baseline for later comparisons, so closing without an
        // edit finds no difference to write. It is taken after fromFreeform is settled, because
        // that flag is part of the document.
        autosave_->setLastWrittenText(landMeasureText(document_));
        showMessage(message);
    } else {
        // Edits made before the folder answered are written with the next save.
        autosave_->markChanged();
    }
    // Needed even after showMessage, which returns without asking for a rebuild when there is no
    // message.
    shown();
    // Opened by the Freeform divider to draw a plot: a guide to the way back.
    if (start_.openedByFreeform && !start_.importFreeformAnswer) {
        afterThisFrame([this] {
            showLightThemedDialog(screen(), [](QWidget*) -> QWidget* {
                auto* box = new QWidget();
                box->setObjectName(QStringLiteral("lm-guide"));
                auto* column = new QVBoxLayout(box);
                column->setSpacing(10);
                auto* titleRow = new QHBoxLayout();
                titleRow->setSpacing(8);
                auto* routeIcon = new QLabel();
                routeIcon->setObjectName(QStringLiteral("lm-guide-icon"));
                routeIcon->setPixmap(
                    namedFontIcon("route", QColor(0x4F, 0x46, 0xE5), 22).pixmap(22, 22));
                routeIcon->setFixedSize(22, 22);
                titleRow->addWidget(routeIcon);
                titleRow->addWidget(dialogTitle(q("অঙ্কন শেষে Freeform-এ ফিরুন")), 1);
                column->addLayout(titleRow);
                column->addWidget(dialogText(
                    q("আকৃতি আঁকুন → বাহু, কর্ণ ও curve-এর মাপ দিন → ক্ষেত্রফল বের করুন। ফলাফল "
                      "তৈরি হলে নিচের “Freeform Divider (বণ্টন)” বাটনটি চিহ্নিত থাকবে। সেটিতে "
                      "চাপলেই এই exact plot নিয়ে ভাগবণ্টনে ফিরে যাবেন।")));
                QPushButton* ok =
                    dialogAnswerButton(q("বুঝেছি · অঙ্কন শুরু"), true, DialogButtonKind::filled);
                ok->setObjectName(QStringLiteral("lm-guide-ok"));
                column->addWidget(ok);
                return box;
            });
        });
    }
}

// The guards and timers go first so that none of their callbacks runs against a state being taken
// down. The autosave closes after them and still needs document_ for its last write.
void LandMeasureState::dispose() {
    lifecycle_.reset();
    popGuard_.reset();
    popRefused_.reset();
    // The guard's callbacks use autosave_, so it goes before the autosave closes. If no guard was
    // made the pointer is null, which delete accepts.
    delete unsavedGuard_.data();
    cancelTimer(statusTimer_);
    cancelLongPress();
    cancelTimer(helpCollapseTimer_);
    // The last state is written at once (only when it differs from what was written last).
    autosave_->close();
    fieldControllers_.clear();
}

// ---------------------------------------------------------------------------------------------
// The change protocol and the history

void LandMeasureState::shown() {
    // Asks for a rebuild without counting an edit. View changes use this alone, so zooming or
    // panning neither raises revision_ nor wakes the autosave.
    if (!mounted()) return;
    markNeedsRebuild();
}

// Every change to the document's content must end here, or it would be neither saved nor counted.
// startUp relies on the count to see whether the user worked before the folder answered.
void LandMeasureState::markChanged() {
    if (!mounted()) return;
    ++revision_;
    autosave_->markChanged();
    shown();
}

// Must run before the document changes, since it stores the whole document as text. Past the limit
// the oldest entry, at the front, is dropped. Redo is cleared because its entries follow on from a
// state that the new edit leaves behind.
void LandMeasureState::pushUndo() {
    undoStack_.push_back(landMeasureText(document_));
    if (undoStack_.size() > static_cast<std::size_t>(kLandUndoLimit))
        undoStack_.erase(undoStack_.begin());
    redoStack_.clear();
}

// For a caller that holds the earlier text itself, when document_ may already have changed and a
// snapshot taken now would come too late.
void LandMeasureState::pushUndoText(std::string text) {
    undoStack_.push_back(std::move(text));
    redoStack_.clear();
}

// The snapshot comes before the edit so that one undo brings back the state ahead of it. The undo
// entry and the revision are made whatever the edit returns; a returned message only goes to the
// status line. An empty edit function changes nothing in the document but still makes both.
void LandMeasureState::applyEdit(const Edit& edit) {
    pushUndo();
    const std::optional<std::string> message = edit ? edit(document_) : std::nullopt;
    markChanged();
    showMessage(message);
}

// An absent or empty text leaves the current message and its timer alone. A new message stops the
// old timer first; otherwise that timer would clear the new text before its time was up.
void LandMeasureState::showMessage(const std::optional<std::string>& text) {
    if (!text || text->empty() || !mounted()) return;
    cancelTimer(statusTimer_);
    statusMessage_ = *text;
    shown();
    statusTimer_ =
        startTimer(std::chrono::milliseconds(kLandStatusMs), [this] { statusTimerFired(); });
}

void LandMeasureState::statusTimerFired() {
    if (!mounted()) return;
    cancelTimer(statusTimer_);
    statusMessage_.reset();
    shown();
}

// Screen and export share zoom, pan and the tracing image. The export leaves out the selection,
// the focused key and the extra room at the top and bottom, which belong to working on the screen.
LandFigureView LandMeasureState::figureView(bool exportView) const {
    LandFigureView view;
    view.zoom = zoom_;
    view.pan = pan_;
    view.tracingImage = tracingImage_;
    view.tracingOpacity = tracingOpacity_;
    view.exportView = exportView;
    if (!exportView) {
        view.selectedPart = selectedPart_;
        view.focusedKey = focusedKey_;
        view.padding.top = 34;
        view.padding.bottom = 58;
    }
    return view;
}

// Moves one entry between the stacks. With document C, undo [A, B] and redo empty, an undo shows B
// and leaves undo [A] and redo [C]; a redo then brings C back. The entry is parsed before anything
// moves, so an unreadable one cannot cost the current document. It does not go through applyEdit,
// because that would clear the redo stack.
void LandMeasureState::stepHistory(bool undo) {
    std::vector<std::string>& from = undo ? undoStack_ : redoStack_;
    std::vector<std::string>& to = undo ? redoStack_ : undoStack_;
    if (from.empty()) return;
    std::optional<LandMeasureDocument> restored = landMeasureFromText(from.back());
    if (!restored) {
        // An entry that no longer reads is dropped without touching the document.
        from.pop_back();
        shown();
        return;
    }
    to.push_back(landMeasureText(document_));
    from.pop_back();
    // The flag tells how this screen was opened, not what was drawn, so it keeps its current value
    // whatever the history entry says.
    const bool fromFreeform = document_.fromFreeform;
    restored->fromFreeform = fromFreeform;
    document_ = std::move(*restored);
    // The issue and the selected part were set for the document just replaced and may not fit the
    // restored one.
    issue_.reset();
    selectedPart_.reset();
    markChanged();
}

// Each call starts the 2.8 seconds afresh, so help opened for another side gets its full time.
// With no side open there is nothing to collapse and no timer starts.
void LandMeasureState::scheduleCurveHelpCollapse() {
    if (document_.curveHelpSides.empty()) return;
    cancelTimer(helpCollapseTimer_);
    helpCollapseTimer_ = startTimer(2800ms, [this] { helpCollapseFired(); });
}

void LandMeasureState::helpCollapseFired() {
    if (!mounted()) return;
    cancelTimer(helpCollapseTimer_);
    helpCollapseTimer_ = 0;
    // The open help sides are stored in the document, so the collapse goes through markChanged. No
    // undo entry is pushed, which keeps undo from stopping at a mere collapse.
    document_.curveHelpSides.clear();
    markChanged();
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& LandMeasureState::howToTexts() {
    static const std::vector<std::string> texts = {
        "১. ড্রয়িং: ক্যানভাসে টাচ করে জমির কোণাগুলো বসান (কমপক্ষে ৩টি)। কোণা সরাতে ✥, বাহু "
        "বাঁকা করতে বাঁকা-রেখা টুল নিন।",
        "২. ইনপুট: \"পরিমাপ ধাপে যান\" চেপে পদ্ধতি বাছুন — কর্ণ, কোণ, জানা নেই (Tie-line), "
        "ব্রহ্মগুপ্ত বা গড়। সব বাহু ও প্রয়োজনীয় মাপ ফুটে দিন।",
        "৩. ফলাফল: \"ফলাফল হিসাব করুন\" চাপলে মোট জমি বর্গফুট, শতাংশ, কাঠা, বিঘা ও একরে এবং "
        "ধাপে ধাপে হিসাব দেখাবে।",
        "দুই আঙুলে চিমটি দিয়ে জুম ও সরানো যায়। উপরের ↶ ↷ দিয়ে যেকোনো কাজ ফেরানো যায়; কাজ নিজে "
        "থেকেই সেভ থাকে।"};
    return texts;
}

void LandMeasureState::showHowTo() {
    if (!mounted()) return;
    QStringList steps;
    for (const std::string& text : howToTexts()) steps << q(text);
    showHowToSheet(screen(), steps, q("জমি পরিমাপ — কীভাবে ব্যবহার করবেন"));
}

// ---------------------------------------------------------------------------------------------
// View and page state

void LandMeasureState::setZoom(double zoom) {
    // An unchanged value returns early, here and in most setters below, so repeated reports of the
    // same value cause no rebuild.
    if (zoom == zoom_) return;
    zoom_ = zoom;
    shown();
}

void LandMeasureState::setPan(QPointF pan) {
    if (pan == pan_) return;
    pan_ = pan;
    shown();
}

void LandMeasureState::setHandTool(bool on) {
    if (on == handTool_) return;
    handTool_ = on;
    shown();
}

void LandMeasureState::setMaximised(bool on) {
    if (on == maximised_) return;
    maximised_ = on;
    shown();
}

void LandMeasureState::setCanvasSize(QSizeF size) {
    if (size == canvasSize_) return;
    canvasSize_ = size;
    shown();
}

void LandMeasureState::setTracingImage(std::optional<QImage> image) {
    // An empty optional leaves the figure without a tracing image. There is no equality test as in
    // the neighbours, since comparing two QImages means comparing their contents.
    tracingImage_ = std::move(image);
    shown();
}

void LandMeasureState::setTracingOpacity(double opacity) {
    if (opacity == tracingOpacity_) return;
    tracingOpacity_ = opacity;
    shown();
}

void LandMeasureState::setCalculating(bool on) {
    if (on == calculating_) return;
    calculating_ = on;
    shown();
}

void LandMeasureState::setIssue(std::optional<LandCalculationIssue> issue) {
    issue_ = std::move(issue);
    shown();
}

void LandMeasureState::setSelectedPart(std::optional<LandSelectedPart> part) {
    if (part == selectedPart_) return;
    selectedPart_ = std::move(part);
    shown();
}

void LandMeasureState::setFocusedKey(std::optional<std::string> key) {
    if (key == focusedKey_) return;
    focusedKey_ = std::move(key);
    shown();
}

// Returns true when leaving is allowed. On a maximised figure, back only restores the normal size
// and is used up by that, so a second back is needed to leave.
bool LandMeasureState::handleBack() {
    if (maximised_) {
        setMaximised(false);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The frame

void LandMeasureState::build() {
    if (!page_) createPage();
    // Tried again on each rebuild until a route is found, since the screen may not sit on one at
    // the first build. The guard refuses to pop while the figure is maximised, and the refusal
    // calls handleBack, which shrinks it.
    if (!popGuard_.active() && screen()) {
        if (framework::Route* route = framework::Route::of(screen())) {
            popGuard_ = route->addPopGuard([this] { return !maximised_; });
            popRefused_ = route->onPopRefused([this] { handleBack(); });
        }
    }
    if (!unsavedGuard_ && screen()) {
        // Leaving waits for the last change to be written, and asks when it cannot be.
        unsavedGuard_ =
            new UnsavedWorkGuard(screen(), {[this] { return autosave_->holdsUnsavedWork(); },
                                            [this] { return autosave_->schedule(); },
                                            {}});
    }
    refreshHeader();
    refreshStepChips();
    placeFigureBox();
    // The step page survives ordinary rebuilds, so its input fields are not torn down while the
    // user types. Only a change of phase, or the first build, makes a new one.
    if (!shownPhase_ || *shownPhase_ != document_.phase) replaceStepPage();
    canvas_->refresh();
    // Listeners are told last, when the header, the canvas and a possibly new step page already
    // match the document.
    changes_.notifyListeners();
}

// Builds the fixed frame once, and later rebuilds only refresh it. The canvas sits beside the step
// area and not inside it, so it outlives every change of step page.
void LandMeasureState::createPage() {
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    screen()->setObjectName(QStringLiteral("lm-screen"));
    // The page's background shows through everything the frame lays on it, the scrolling step
    // row and step pages included (a scroll area fills itself with the window colour).
    QPalette page = screen()->palette();
    page.setColor(QPalette::Window, kPageBackground);
    screen()->setPalette(page);

    undoButton_ = new ToolIconButton(namedFontIcon("undo", kInk, 24), nullptr, q("আগের অবস্থা"));
    undoButton_->setObjectName(QStringLiteral("lm-undo"));
    redoButton_ = new ToolIconButton(namedFontIcon("redo", kInk, 24), nullptr, q("পরের অবস্থা"));
    redoButton_->setObjectName(QStringLiteral("lm-redo"));

    // The step indicator: three chips joined by chevrons; they only show the state.
    stepBar_ = new QScrollArea();
    auto* strip = static_cast<QScrollArea*>(stepBar_);
    stepBar_->setObjectName(QStringLiteral("lm-steps"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(40);
    auto* row = new QWidget();
    auto* rowColumn = new QVBoxLayout(row);
    rowColumn->setContentsMargins(14, 4, 14, 0);
    rowColumn->setSpacing(1);
    auto* rowLayout = new QHBoxLayout();
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    rowColumn->addLayout(rowLayout, 1);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto* chevron = new QLabel();
            chevron->setObjectName(QStringLiteral("lm-step-chevron-%1").arg(i));
            chevron->setPixmap(
                namedFontIcon("chevron_right", QColor(0x8B, 0x98, 0xAC), 18).pixmap(18, 18));
            chevron->setFixedSize(18, 18);
            rowLayout->addWidget(chevron);
        }
        // A rounded chip of the step's icon and label.
        auto* chip = new QWidget();
        // refreshStepChips finds the icon and label by this name plus "-icon" and "-label" and
        // uses the results without a null test, so the three names must change together.
        chip->setObjectName(QStringLiteral("lm-step-%1").arg(i + 1));
        chip->setAttribute(Qt::WA_StyledBackground, true);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 4, 10, 4);
        chipRow->setSpacing(4);
        auto* icon = new QLabel();
        icon->setObjectName(QStringLiteral("lm-step-%1-icon").arg(i + 1));
        icon->setFixedSize(kChipIconSize, kChipIconSize);
        chipRow->addWidget(icon, 0, Qt::AlignVCenter);
        auto* label = new QLabel();
        label->setObjectName(QStringLiteral("lm-step-%1-label").arg(i + 1));
        chipRow->addWidget(label, 0, Qt::AlignVCenter);
        rowLayout->addWidget(chip);
        // The position in this list is the step index that refreshStepChips uses, so the chips
        // must be added in step order.
        stepChips_.push_back(chip);
    }
    rowLayout->addStretch(1);
    stepProgress_ = new ProgressUnderline(QColor(0x4F, 0x46, 0xE5));
    stepProgress_->setObjectName(QStringLiteral("lm-steps-progress"));
    rowColumn->addWidget(stepProgress_);
    strip->setWidget(row);

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("lm-body"));
    // Filled from the page's palette, which its step pages inherit.
    body->setAutoFillBackground(true);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    auto* boxHolder = new QWidget();
    auto* holderLayout = new QVBoxLayout(boxHolder);
    holderLayout->setContentsMargins(14, 2, 14, 6);
    figureBox_ = new QWidget();
    figureBox_->setObjectName(QStringLiteral("lm-figure-box"));
    figureBox_->setAttribute(Qt::WA_StyledBackground, true);
    auto* boxLayout = new QVBoxLayout(figureBox_);
    // One pixel on each side keeps the canvas from covering the box's border.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    canvas_ = new LandCanvas(*this);
    boxLayout->addWidget(canvas_);
    holderLayout->addWidget(figureBox_);
    bodyLayout->addWidget(boxHolder);

    stepArea_ = new QWidget();
    stepArea_->setObjectName(QStringLiteral("lm-step-area"));
    stepHolder_ = new QVBoxLayout(stepArea_);
    stepHolder_->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the step page the height that the figure box leaves over.
    bodyLayout->addWidget(stepArea_, 1);

    ToolPageConfig config;
    config.title = q("জমি পরিমাপ");
    config.subtitle = q("জমির আকৃতি আঁকুন");
    config.body = body;
    config.belowHeader = stepBar_;
    config.onHelp = [this] { showHowTo(); };
    config.actions = {undoButton_, redoButton_};
    page_ = new ToolPage(std::move(config));
    page_->setObjectName(QStringLiteral("lm-page"));
    layout->addWidget(page_);
}

void LandMeasureState::refreshHeader() {
    auto place = [](ToolIconButton* button, bool enabled, const char* glyph,
                    std::function<void()> onTap) {
        // A button that already matches is left alone, which saves drawing its icon again on each
        // rebuild. The handler only calls stepHistory on this state, so it need not be renewed.
        if (button->isEnabled() == enabled && button->tappable() == enabled) return;
        button->setEnabled(enabled);
        button->setIcon(namedFontIcon(glyph, enabled ? kInk : kDisabled, 24));
        button->setOnTap(enabled ? std::move(onTap) : nullptr);
    };
    place(undoButton_, !undoStack_.empty(), "undo", [this] { stepHistory(true); });
    place(redoButton_, !redoStack_.empty(), "redo", [this] { stepHistory(false); });
}

void LandMeasureState::refreshStepChips() {
    // In the input phase the line stands at two thirds, with chip 1 done, chip 2 active and chip 3
    // waiting. In the result phase the line is full, yet chip 3 stays active and is not marked
    // done.
    const LandPhase phase = document_.phase;
    // A third of the line per step reached.
    stepProgress_->setProgress(phase == LandPhase::drawing ? 1.0 / 3
                               : phase == LandPhase::input ? 2.0 / 3
                                                           : 1.0);
    for (int i = 0; i < 3; ++i) {
        const bool done =
            (i == 0 && phase != LandPhase::drawing) || (i == 1 && phase == LandPhase::result);
        const bool active = (i == 0 && phase == LandPhase::drawing) ||
                            (i == 1 && phase == LandPhase::input) ||
                            (i == 2 && phase == LandPhase::result);
        const ChipText& text = kChips[i];
        QWidget* chip = stepChips_[static_cast<std::size_t>(i)];
        const QString key = chip->objectName();
        auto* icon = chip->findChild<QLabel*>(key + QStringLiteral("-icon"));
        auto* label = chip->findChild<QLabel*>(key + QStringLiteral("-label"));
        const QColor ink = done || active ? QColor(Qt::white) : QColor(0x8B, 0x98, 0xAC);
        const char* glyph = done ? "check" : text.icon;
        icon->setPixmap(
            namedFontIcon(glyph, ink, kChipIconSize).pixmap(kChipIconSize, kChipIconSize));
        icon->setProperty("glyph", QString::fromLatin1(glyph));
        label->setText(q(done ? text.doneLabel : text.label));
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 12px; "
                                            "background: transparent;")
                                 .arg(ink.name()));
        const char* look = done ? "done" : active ? "active" : "waiting";
        chip->setProperty("look", QString::fromLatin1(look));
        const QString fill = done     ? QStringLiteral("#10B981")
                             : active ? QStringLiteral("#4F46E5")
                                      : QStringLiteral("#F1F5F9");
        // The name selector limits the fill and the rounded corners to the chip. Without a
        // selector the rule would also reach the icon and label inside it.
        chip->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border-radius: 14px; }").arg(key, fill));
    }
}

// The figure box takes 46 % of the height, held between 240 and 470. A height of 800 gives 368,
// 500 gives 230 and is raised to 240, and 1100 gives 506 and is cut to 470.
int LandMeasureScreen::figureBoxHeight(int availableHeight) {
    const double height = std::clamp(availableHeight * 0.46, 240.0, 470.0);
    return static_cast<int>(std::lround(height));
}

// Called from each rebuild and from resizeEvent, which can come before the page exists; without a
// box there is nothing to place.
void LandMeasureState::placeFigureBox() {
    if (!figureBox_) return;
    page_->header()->setVisible(!maximised_);
    stepBar_->setVisible(!maximised_);
    stepArea_->setVisible(!maximised_);
    // Relies on the nesting from createPage: the box in its holder, the holder in the body, the
    // body with a QVBoxLayout. Another widget in between would make the cast below wrong.
    QWidget* holder = figureBox_->parentWidget();
    auto* bodyLayout = static_cast<QVBoxLayout*>(holder->parentWidget()->layout());
    figureBox_->setProperty("maximised", maximised_);
    if (maximised_) {
        // The box alone, filling the whole height, square and without margins.
        figureBox_->setStyleSheet(
            QStringLiteral("#lm-figure-box { background: white; border: 1px solid #E0E3DE; }"));
        holder->layout()->setContentsMargins(0, 0, 0, 0);
        // setFixedHeight in the normal view sets both the minimum and the maximum, so both must be
        // released here or the box would keep its old height.
        figureBox_->setMinimumHeight(0);
        figureBox_->setMaximumHeight(QWIDGETSIZE_MAX);
        bodyLayout->setStretchFactor(holder, 1);
    } else {
        figureBox_->setStyleSheet(
            QStringLiteral("#lm-figure-box { background: white; border: 1px "
                           "solid #E0E3DE; border-radius: %1px; }")
                .arg(kFigureBoxRadius));
        holder->layout()->setContentsMargins(14, 2, 14, 6);
        bodyLayout->setStretchFactor(holder, 0);
        // Measured from the whole screen, header and step row included, so the box does not change
        // size with the space they take.
        figureBox_->setFixedHeight(LandMeasureScreen::figureBoxHeight(screen()->height()));
    }
}

// The phase is recorded first, so the next rebuild sees the page as current and leaves it alone.
void LandMeasureState::replaceStepPage() {
    shownPhase_ = document_.phase;
    if (stepPage_) {
        stepHolder_->removeWidget(stepPage_);
        // Off the layout, the old page is still a child of the step area and would stay visible
        // until it is deleted. deleteLater keeps it alive until control is back in the event loop,
        // in case the change of phase began in one of its own widgets.
        stepPage_->hide();
        stepPage_->deleteLater();
        stepPage_ = nullptr;
    }
    switch (document_.phase) {
        case LandPhase::drawing:
            stepPage_ = buildLandDrawingStep(*this);
            break;
        case LandPhase::input:
            stepPage_ = buildLandInputStep(*this);
            break;
        case LandPhase::result:
            stepPage_ = buildLandResultStep(*this);
            break;
    }
    if (stepPage_) stepHolder_->addWidget(stepPage_);
}

// ---------------------------------------------------------------------------------------------
// The screen

LandMeasureScreen::LandMeasureScreen(LandMeasureStart start, QWidget* parent)
    : framework::Screen(std::make_unique<LandMeasureState>(std::move(start)), parent) {}

// The box height follows the screen height, and a resize by itself asks for no rebuild, so the box
// is placed again here. The state is checked because a resize can also arrive while it is not
// mounted.
void LandMeasureScreen::resizeEvent(QResizeEvent* event) {
    framework::Screen::resizeEvent(event);
    if (LandMeasureState* state = pageState(); state && state->mounted()) state->placeFigureBox();
}

}  // namespace quillmark::landmeasure
