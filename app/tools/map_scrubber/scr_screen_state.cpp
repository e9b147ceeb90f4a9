/*
 * Runs the Map Scrubber's screen: it keeps the recipe history, the preview's zoom and position and
 * the step bar, and starts opening, converting and handing over. The file, the recipe, the
 * progress and the error live in a ScrubberSession, whose hooks call back into sessionChanged and
 * bumpPreviewRevision. initState creates that session and has to run before the methods that read
 * it. Recipe edits go through applyRecipe, which sets the session's recipe, schedules a delayed
 * preview refresh and an autosave. Work that finishes later holds a weak alive flag and checks it
 * before touching the screen, because the screen may be gone by then.
 */
#include "tools/map_scrubber/scr_screen_state.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <utility>

#include "framework/app_lifecycle.h"
#include "framework/message_host.h"
#include "shell/common/bengali_text.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"
#include "tools/map_scrubber/scr_all_pages.h"
#include "tools/map_scrubber/scr_job_folder.h"
#include "tools/map_scrubber/scr_measure_handoff.h"

namespace quillmark::mapscrubber {

namespace {

constexpr const char* kNewJobMessage = "নতুন কাজের জন্য প্রস্তুত।";

// A destroyed owner leaves nothing to lock and a disposed one leaves a false flag; both count as
// gone.
bool isAlive(const std::weak_ptr<bool>& alive) {
    auto flag = alive.lock();
    return flag && *flag;
}

// The very same bytes object: another page of the shown job. A file picked again is a new job
// even when its bytes are equal, and is fitted like any other new file.
bool sameBytes(const mapfolders::SourceBytes& a, const mapfolders::SourceBytes& b) {
    // Compares pointers, not contents, and two null pointers do not count as the same file.
    return a && a == b;
}

// Forgets what the folder last wrote and deletes it with its contents, after every task queued
// before on it; a save queued later writes the source again.
framework::Future<void> clearScrubberJobFolder(std::shared_ptr<mapfolders::ScrJobFolder> folder) {
    return mapfolders::runInJobFolderQueue<void>(folder->directory(), [folder]() {
        folder->lastBytes.reset();
        folder->lastFileName.reset();
        // u8path reads the folder name as UTF-8 whatever the platform's narrow encoding is.
        // Removing a folder that does not exist is not an error.
        std::filesystem::remove_all(std::filesystem::u8path(folder->directory()));
        return framework::readyFuture();
    });
}

}  // namespace

// ---- history ----

void ScrRecipeHistory::push(const ScrRecipe& recipe) {
    undo.push_back(recipe);
    // Beyond the limit the oldest recipe is dropped, so the latest steps stay undoable.
    if (undo.size() > kUndoLimit) undo.erase(undo.begin());
    // A new edit starts from the current recipe, so the steps undone before it no longer lead
    // anywhere.
    redo.clear();
}

void ScrRecipeHistory::clear() {
    undo.clear();
    redo.clear();
}

// ---- view ----

bool ScrPreviewView::fit(QSizeF page, double planScale) {
    // Without a viewport size nothing is changed and needsFit stays as it was, so a pending fit is
    // made by the first layout that brings a size.
    if (viewportSize.width() <= 0 || viewportSize.height() <= 0) return false;
    // The smallest of the three wins, so the whole page fits and is never fitted larger than
    // planScale. A 600 x 800 page with 600 x 400 left after the margin gives 1 and 0.5, hence 0.5
    // unless planScale is lower still.
    double z = std::min({planScale, (viewportSize.width() - kFitMargin) / page.width(),
                         (viewportSize.height() - kFitMargin) / page.height()});
    // A viewport smaller than the margin gives a negative zoom. 1 takes its place, because the
    // other methods divide by zoom and fitZoom.
    if (!std::isfinite(z) || z <= 0) z = 1;
    // fitZoom is what the percentages refer to: right after a fit the zoom reads 100.
    fitZoom = zoom = z;
    offset = QPointF((viewportSize.width() - page.width() * z) / 2,
                     (viewportSize.height() - page.height() * z) / 2);
    needsFit = false;
    return true;
}

// A plain resize keeps the user's zoom and offset. The page is fitted only when the viewport had
// no size before or a fit is pending.
void ScrPreviewView::layout(QSizeF size, QSizeF page, double planScale) {
    if (size != viewportSize) {
        const bool wasEmpty = viewportSize.width() <= 0 || viewportSize.height() <= 0;
        viewportSize = size;
        if (wasEmpty || needsFit) fit(page, planScale);
    } else if (needsFit) {
        fit(page, planScale);
    }
}

double ScrPreviewView::maxZoomPercent(double planScale) const {
    // At least 800 percent, and more when four times the plan's scale lies beyond that: planScale
    // 4 with fitZoom 0.5 allows 3200, planScale 1 with fitZoom 1 stays at 800.
    return std::max(800.0, 4 * planScale / fitZoom * 100);
}

int ScrPreviewView::zoomPercent() const {
    return static_cast<int>(std::lround(zoom / fitZoom * 100));
}

void ScrPreviewView::zoomToPercent(double percent, double planScale) {
    const QPointF c(viewportSize.width() / 2, viewportSize.height() / 2);
    const double next =
        fitZoom * std::clamp(percent, kMinZoomPercent, maxZoomPercent(planScale)) / 100;
    // Keeps the page point at the viewport's centre in place. With the centre at 400, the offset
    // at 100 and the zoom going from 1 to 2, the offset becomes 400 - 300 * 2 = -200, and page
    // position 300 is still drawn at 400. The old zoom is needed here, so it is replaced only
    // afterwards.
    offset = c - (c - offset) * (next / zoom);
    zoom = next;
}

// The scale given to gestureUpdate is measured from the start of the gesture, not from the last
// update, so the zoom at the start has to be remembered.
void ScrPreviewView::gestureStart(QPointF focal) {
    gestureStartZoom = zoom;
    lastFocalPoint = focal;
}

void ScrPreviewView::gestureUpdate(QPointF focal, double scale, double planScale) {
    const double next = std::clamp(gestureStartZoom * scale, kMinZoomPercent / 100 * fitZoom,
                                   fitZoom * maxZoomPercent(planScale) / 100);
    // Zooms around the focal point and pans with it in one step: the page point under the last
    // focal point moves under the new one. At an unchanged zoom, a focal point going from 100 to
    // 110 takes an offset of 20 to 110 - 80 = 30.
    offset = focal - (lastFocalPoint - offset) * (next / zoom);
    zoom = next;
    lastFocalPoint = focal;
}

void ScrPreviewView::dragDivider(double dx) {
    if (viewportSize.width() <= 0) return;
    // split is a fraction of the viewport's width: a drag of 80 in a viewport 800 wide moves it
    // from 0.5 to 0.6. The limits keep the divider off the very edges.
    split = std::clamp(split + dx / viewportSize.width(), 0.02, 0.98);
}

// ---- texts ----

std::string formatGroupedInt(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three: 1234567
        // has 7 digits, so commas precede indexes 1 and 4 and give 1,234,567. The sign is added
        // last and is not counted.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return value < 0 ? "-" + out : out;
}

std::string formatDpiText(double dpi) {
    const double nearest = std::round(dpi);
    // Small errors of calculation are hidden: 299.995 gives "300", while 299.72 gives "299.7".
    if (std::abs(dpi - nearest) <= 0.01) return std::to_string(static_cast<long long>(nearest));
    return QString::number(dpi, 'f', 1).toStdString();
}

std::string formatFileSize(long long bytes) {
    if (bytes < 1) return "0 KB";
    static const char* const kUnits[] = {"B", "KB", "MB", "GB"};
    double v = static_cast<double>(bytes);
    int u = 0;
    // Stops at the last unit, so very large sizes stay in GB. 1536 bytes give "1.5 KB" and 500
    // give "500 B", without a decimal.
    while (v >= 1024 && u < 3) {
        v /= 1024;
        ++u;
    }
    return QString::number(v, 'f', u == 0 ? 0 : 1).toStdString() + " " + kUnits[u];
}

// The MIME types go to the file picker, and the extensions check what it returned. The references
// stay valid for the whole run, as both tables are static.
const ScrInputAcceptance& acceptanceOf(ScrInput input) {
    static const ScrInputAcceptance kPdf{
        {"application/pdf"}, {"pdf"}, "অনুগ্রহ করে একটি সঠিক PDF ফাইল নির্বাচন করুন।"};
    static const ScrInputAcceptance kImage{{"image/jpeg", "image/png", "image/tiff"},
                                           {"jpg", "jpeg", "png", "tif", "tiff"},
                                           "অনুগ্রহ করে JPG অথবা PNG ছবি নির্বাচন করুন।"};
    return input == ScrInput::image ? kImage : kPdf;
}

// ---- the screen state ----

namespace {

storage::PickedFile pickedFileOf(const ScrScreen& screen) {
    storage::PickedFile file;
    file.name = screen.pickedFileName().value_or(std::string());
    // The bytes are copied, so the result no longer depends on the session; without a file it has
    // an empty name and no bytes.
    if (const auto bytes = screen.pickedFileBytes())
        file.bytes.assign(bytes->begin(), bytes->end());
    return file;
}

// The open page converted in the app data folder's export folder.
framework::Future<ScrConversionResult> convertOpenPage(const ScrScreen& screen, double quality,
                                                       ScrProgressCallback progress) {
    // All that the conversion needs is taken from the screen now, because the continuation below
    // may run after the screen has closed or moved on to another page.
    const mapfolders::MapSourcePtr source = screen.job()->source();
    const std::string stem = cleanMapName(screen.pickedFileName().value_or(std::string()));
    const ScrRecipe recipe = screen.recipe();
    return storage::appDataFolder().then(
        [stem, recipe, source, quality, progress](const std::string& folder) {
            return runScrubConversion(stem, progress, recipe, source, folder, quality);
        });
}

// The chosen pages of the open file as one PDF or one ZIP.
framework::Future<ScrConversionResult> convertChosenPages(const ScrScreen& screen,
                                                          std::vector<int> pages,
                                                          ScrProgressCallback progress) {
    const mapfolders::MapSourcePtr source = screen.job()->source();
    const std::string stem = cleanMapName(screen.pickedFileName().value_or(std::string()));
    const ScrRecipe recipe = screen.recipe();
    const storage::PickedFile file = pickedFileOf(screen);
    ScrScreen* self = const_cast<ScrScreen*>(&screen);
    const std::weak_ptr<bool> alive = screen.aliveFlag();
    // The raw pointer is used only behind the alive flag, since the export can outlast the screen.
    std::function<void()> repaint = [self, alive] {
        if (isAlive(alive)) self->bumpPreviewRevision();
    };
    return storage::appDataFolder().then([=](const std::string& folder) {
        return exportScrubPages(stem, source, repaint, file, pages, progress, recipe, folder);
    });
}

}  // namespace

// Fills in the built-in service for each of these options left empty. pickFile is not among them;
// pickScrubFile falls back to the storage picker itself.
ScrScreen::ScrScreen(ScrScreenOptions options) : options_(std::move(options)) {
    if (!options_.engine) options_.engine = std::make_shared<MapScrubberEngine>();
    if (!options_.convertPage) options_.convertPage = convertOpenPage;
    if (!options_.convertPages) options_.convertPages = convertChosenPages;
    if (!options_.tileRenderers) options_.tileRenderers = defaultTileRenderers();
    if (!options_.openPrimer) options_.openPrimer = openPrimerMeasureWith;
}

// Lowers the flag here too, so callbacks are held off even if dispose was not called.
ScrScreen::~ScrScreen() {
    *alive_ = false;
}

void ScrScreen::initState() {
    const std::weak_ptr<bool> alive = alive_;
    // The session may call its hooks after the screen has gone, so each of them checks the flag
    // before using this.
    ScrubberSession::Hooks hooks;
    hooks.isOpen = [alive] { return isAlive(alive); };
    hooks.showToast = [this, alive](const std::string& text) {
        if (isAlive(alive)) showMessage(text);
    };
    hooks.onChanged = [this, alive] {
        if (isAlive(alive)) sessionChanged();
    };
    hooks.onTiles = [this, alive] {
        if (isAlive(alive)) bumpPreviewRevision();
    };
    session_ = ScrubberSession::create(options_.engine, std::move(hooks));
    // The observer holds the session weakly, so listening to the app's lifecycle does not keep a
    // finished session alive.
    const std::weak_ptr<ScrubberSession> weakSession = session_;
    lifecycle_ = framework::AppLifecycle::instance().observe(
        [weakSession](framework::AppLifecycleState state) {
            if (auto session = weakSession.lock()) session->lifecycleChanged(state);
        });
    restoreTask_ = mapfolders::restoreScrubberJob(session_);
}

// The flag goes down before the rest is taken apart, so a hook fired meanwhile, for instance while
// the session closes, no longer reaches the screen.
void ScrScreen::dispose() {
    *alive_ = false;
    lifecycle_ = framework::ListenerHandle();
    // The timer's callback uses this without asking the alive flag, so it has to be cancelled
    // here.
    cancelTimer(previewTimer_);
    previewTimer_ = 0;
    if (session_) session_->close();
}

// Compares the session with what was seen at the last call, because one hook reports every kind of
// change and only some of them move the step bar or the view.
void ScrScreen::sessionChanged() {
    const mapfolders::ScrubberStage stage = session_->stage();
    // Only the change into loading sets the step; later notifications during the same loading
    // leave it alone.
    if (stage == mapfolders::ScrubberStage::loading && seenStage_ != stage) step_ = 2;
    const ScrPreviewPtr& current = session_->preview();
    if (current && current != seenJob_) {
        step_ = 3;
        // Another page of the same file keeps the user's zoom and position; a new file is fitted.
        const bool sameFile = seenJob_ && sameBytes(seenBytes_, session_->fileBytes());
        // A fit still pending stays pending even for another page of the same file, because there
        // is no placed view to keep yet.
        if (!(sameFile && !view_.needsFit)) view_.needsFit = true;
    }
    // Remembered only after the comparisons above, which need the previous values.
    seenJob_ = current;
    seenStage_ = stage;
    seenBytes_ = session_->fileBytes();
    markNeedsRebuild();
}

ScrInput ScrScreen::inputKind() const {
    return session_->inputKind();
}
const ScrRecipe& ScrScreen::recipe() const {
    return session_->recipe();
}
const std::optional<std::string>& ScrScreen::pickedFileName() const {
    return session_->fileName();
}
mapfolders::SourceBytes ScrScreen::pickedFileBytes() const {
    return session_->fileBytes();
}
const ScrPreviewPtr& ScrScreen::job() const {
    return session_->preview();
}
int ScrScreen::page() const {
    return session_->page();
}
int ScrScreen::pageCount() const {
    const ScrPreviewPtr& j = job();
    return j && j->source() ? j->source()->pageCount() : 0;
}
const std::optional<ScrProgress>& ScrScreen::progress() const {
    return session_->progress();
}
const std::string& ScrScreen::errorText() const {
    return session_->error();
}

// The open file decides. The chosen input kind counts only while nothing is open.
bool ScrScreen::sourceIsImage() const {
    const ScrPreviewPtr& j = job();
    if (j && j->source()) return !j->source()->isPdf();
    return inputKind() == ScrInput::image;
}

std::optional<ScrOutputPlan> ScrScreen::plan() const {
    const ScrPreviewPtr& j = job();
    if (!j || !j->source()) return std::nullopt;
    return planScrubOutput(ScrPageGeometry::fromSource(*j->source()), recipe());
}

double ScrScreen::planScale() const {
    const auto p = plan();
    return p ? p->scale : 1.0;
}

bool ScrScreen::previewRefreshPending() const {
    return previewTimer_ != 0 && isTimerActive(previewTimer_);
}

bool ScrScreen::autosavePending() const {
    return session_->autosaveScheduled();
}

// ---- recipe ----

void ScrScreen::applyRecipe(const ScrRecipe& next, bool recordHistory, int previewDelayMs) {
    // An unchanged recipe stops here, so it adds no undo step, no preview refresh and no autosave.
    if (!mounted() || next.equals(recipe())) return;
    // Has to come before setRecipe, since recipe() reads the session and would already give the
    // new value.
    if (recordHistory) history_.push(recipe());
    session_->setRecipe(next);
    schedulePreviewRefresh(previewDelayMs);
    session_->scheduleAutosave();
}

// Stores the current recipe as an undo step without changing it, so a run of applyRecipe calls
// with recordHistory off can be undone as one.
void ScrScreen::recordRecipe() {
    history_.push(recipe());
    markNeedsRebuild();
}

// The current recipe moves to the redo list and the last undo entry takes its place: with A in the
// history and B current, A becomes current and B can be redone.
void ScrScreen::undo() {
    if (history_.undo.empty()) return;
    history_.redo.push_back(recipe());
    ScrRecipe previous = history_.undo.back();
    history_.undo.pop_back();
    // Recording is off because push would clear the redo list just added to.
    applyRecipe(previous, false);
    // The lists have changed even when applyRecipe returned early on an equal recipe, so the
    // rebuild is asked for here.
    markNeedsRebuild();
}

void ScrScreen::redo() {
    if (history_.redo.empty()) return;
    // Added directly and not through push, which would clear the remaining redo steps.
    history_.undo.push_back(recipe());
    ScrRecipe next = history_.redo.back();
    history_.redo.pop_back();
    applyRecipe(next, false);
    markNeedsRebuild();
}

void ScrScreen::schedulePreviewRefresh(int delayMs) {
    // Each call restarts the wait, so a quick run of changes leads to one refresh. The recipe is
    // read when the timer fires and is therefore the latest one.
    cancelTimer(previewTimer_);
    previewTimer_ = startTimer(std::chrono::milliseconds(std::max(0, delayMs)), [this] {
        previewTimer_ = 0;
        const ScrPreviewPtr current = job();
        // The job may have been dropped while the timer was running.
        if (!current) return;
        const std::weak_ptr<bool> alive = alive_;
        current->applyRecipe(recipe()).then([this, alive] {
            if (isAlive(alive)) bumpPreviewRevision();
        });
    });
}

// ---- progress and failures ----

void ScrScreen::setScrubProgress(const std::string& title, const std::string& detail,
                                 double fraction) {
    if (!mounted()) return;
    session_->setProgress(ScrProgress{title, detail, fraction});
}

void ScrScreen::failWith(std::exception_ptr error) {
    failWithText(mapfolders::mapScrubberErrorText(error));
}

void ScrScreen::failWithText(const std::string& text) {
    if (!mounted()) return;
    // A failure also ends the progress shown for the work that failed.
    session_->setProgress(std::nullopt);
    session_->setError(text);
}

void ScrScreen::bumpPreviewRevision() {
    if (!mounted()) return;
    // The number itself has no meaning; it goes up so that the value differs and its listeners
    // repaint.
    previewRevision_.setValue(previewRevision_.value() + 1);
}

void ScrScreen::showMessage(const std::string& text) {
    if (screen()) framework::showToast(screen(), QString::fromStdString(text));
}

// ---- actions ----

framework::Future<bool> ScrScreen::openScrubJob(storage::PickedFile file, int page) {
    if (!mounted()) return framework::readyFuture(false);
    return settleOpen(mapfolders::loadScrubberFile(session_, std::move(file), page));
}

// Hands on the bytes object already held instead of a copy, because sameBytes recognises another
// page of the same file by that pointer.
framework::Future<bool> ScrScreen::reopenScrubPage(int page) {
    if (!mounted()) return framework::readyFuture(false);
    return settleOpen(mapfolders::loadScrubberBytes(
        session_, pickedFileName().value_or(std::string()), pickedFileBytes(), page));
}

framework::Future<bool> ScrScreen::settleOpen(framework::Future<bool> opening) {
    // The step bar moves on to the last step only once the file has opened (sessionChanged); a
    // failed open changes nothing but the progress and the error, so the bar stays here even
    // while the previous job stays on screen.
    step_ = 2;
    markNeedsRebuild();
    return opening;
}

framework::Future<void> ScrScreen::pickScrubFile() {
    if (!mounted()) return framework::readyFuture();
    step_ = 2;
    markNeedsRebuild();
    const ScrInputAcceptance& accepted = acceptanceOf(inputKind());
    const std::weak_ptr<bool> alive = alive_;
    framework::Future<std::optional<storage::PickedFile>> picking;
    // A picker that throws at once is turned into a failed future, so catchError below handles
    // both kinds of failure.
    try {
        picking = options_.pickFile ? options_.pickFile(accepted.mimeTypes)
                                    : storage::pickSingleFile(accepted.mimeTypes);
    } catch (...) {
        picking =
            framework::Future<std::optional<storage::PickedFile>>::failed(std::current_exception());
    }
    return picking
        .then([this,
               alive](const std::optional<storage::PickedFile>& file) -> framework::Future<void> {
            // No file means that nothing was picked; the open job and its recipe are left as they
            // are.
            if (!file || !isAlive(alive)) return framework::readyFuture();
            // Looked up again because the input kind may have changed while the picker was open.
            const ScrInputAcceptance& kinds = acceptanceOf(inputKind());
            const std::string extension = storage::fileExtensionOf(*file);
            if (std::find(kinds.extensions.begin(), kinds.extensions.end(), extension) ==
                kinds.extensions.end()) {
                failWithText(kinds.refusal);
                return framework::readyFuture();
            }
            const int current = recipe().dpi;
            // An image starts at its own resolution, 0. A PDF keeps the current value, but takes
            // 300 when that is below 1, as it is after an image.
            const int target = inputKind() == ScrInput::image ? 0 : (current < 1 ? 300 : current);
            // Set on the session directly: applyRecipe would also schedule a preview refresh for
            // the job about to be replaced.
            if (target != current)
                session_->setRecipe(changedRecipe(recipe(), [target](auto& c) { c.dpi = target; }));
            // The old steps belong to the previous file and must not be undone into the new one.
            history_.clear();
            return openScrubJob(*file, 1).then([](bool) {});
        })
        .catchError([this, alive](std::exception_ptr error) {
            if (isAlive(alive)) failWith(error);
        });
}

framework::Future<void> ScrScreen::startNewScrubJob(bool showToast) {
    if (!mounted()) return framework::readyFuture();
    // A refresh still waiting belongs to the job being dropped.
    cancelTimer(previewTimer_);
    previewTimer_ = 0;
    session_->discardJob();
    view_.compare = false;
    view_.needsFit = true;
    step_ = 1;
    history_.clear();
    markNeedsRebuild();
    const std::weak_ptr<bool> alive = alive_;
    const auto folder = session_->jobFolder();
    // The screen is reset at once, while the folder is deleted only after a save under way has
    // ended; otherwise that save could write the old job back. The returned future completes after
    // the deletion.
    return session_->pendingSave()
        .then([folder]() -> framework::Future<void> {
            if (!folder) return framework::readyFuture();
            return clearScrubberJobFolder(folder);
        })
        .then([this, alive, showToast] {
            if (showToast && isAlive(alive)) showMessage(kNewJobMessage);
        })
        .catchError([](std::exception_ptr) {
            // The screen is already reset; the folder's queue goes on with its next task.
        });
}

framework::Future<void> ScrScreen::changeInputKind(ScrInput kind) {
    if (!mounted() || kind == inputKind()) return framework::readyFuture();
    session_->chooseInputKind(kind);
    framework::Future<void> dropped = framework::readyFuture();
    const ScrPreviewPtr& current = job();
    // True when the open file and the chosen kind disagree: a PDF with images chosen, or an image
    // with PDF chosen. A job of the matching kind stays open.
    if (current && current->source() && current->source()->isPdf() == (kind == ScrInput::image)) {
        dropped = startNewScrubJob(false);
    }
    const std::weak_ptr<bool> alive = alive_;
    return dropped.then([this, alive] {
        if (!isAlive(alive)) return;
        // Runs after the drop, whose reset has put the step back to 1.
        if (!pickedFileName()) step_ = 2;
        markNeedsRebuild();
    });
}

void ScrScreen::changeOutputKind(ScrOutput output) {
    if (!mounted()) return;
    applyRecipe(changedRecipe(recipe(), [output](auto& c) { c.output = output; }));
    if (!pickedFileName()) step_ = 2;
    markNeedsRebuild();
}

// Pages count from 1. A page outside the file or the one already shown is ignored, so nothing is
// loaded again needlessly.
framework::Future<void> ScrScreen::goToScrubPage(int k) {
    if (!job() || !pickedFileName() || k < 1 || k > pageCount() || k == page()) {
        return framework::readyFuture();
    }
    return reopenScrubPage(k).then([](bool) {});
}

namespace {

// The shared end of both exports. Only the progress and the error depend on the alive flag: a
// finished conversion is saved even when the screen has closed meanwhile.
framework::Future<void> saveAndFinish(ScrScreen& screen,
                                      framework::Future<ScrConversionResult> conversion) {
    const std::weak_ptr<bool> alive = screen.aliveFlag();
    ScrScreen* self = &screen;
    return conversion
        .then([self, alive](const ScrConversionResult& result) -> framework::Future<void> {
            if (isAlive(alive))
                self->setScrubProgress(kScrFilePreparingTitle, kScrSavingDetail, 1.0);
            return storage::saveExportFile(result.bytes, result.fileName, result.mimeType)
                .then([](const std::string&) {});
        })
        .then([self, alive] {
            if (isAlive(alive)) self->session()->setProgress(std::nullopt);
        })
        .catchError([self, alive](std::exception_ptr error) {
            if (isAlive(alive)) self->failWith(error);
        });
}

}  // namespace

framework::Future<void> ScrScreen::exportCurrentPage(double quality) {
    if (!job() || !pickedFileName() || busy() || !options_.convertPage) {
        return framework::readyFuture();
    }
    // Busy from the tap on, so that a second tap cannot start a second conversion before the
    // first band has been reported.
    setScrubProgress(kScrFilePreparingTitle,
                     recipe().clean ? kScrCleaningDetail : mapfolders::kScrColoursDetail, 0);
    const std::weak_ptr<bool> alive = alive_;
    ScrProgressCallback report = [this, alive](const std::string& title, const std::string& detail,
                                               double fraction) {
        if (isAlive(alive)) setScrubProgress(title, detail, fraction);
    };
    framework::Future<ScrConversionResult> conversion;
    // An exception thrown before there is a future becomes a failed one. Otherwise the progress
    // set above would never be cleared and the screen would stay busy.
    try {
        conversion = options_.convertPage(*this, quality, report);
    } catch (...) {
        conversion = framework::Future<ScrConversionResult>::failed(std::current_exception());
    }
    return saveAndFinish(*this, conversion);
}

framework::Future<void> ScrScreen::exportChosenPages(std::vector<int> pages) {
    // The check for an empty list also protects pages.front() below, which is undefined on an
    // empty vector.
    if (!job() || !pickedFileName() || pageCount() <= 1 || busy() || pages.empty() ||
        !options_.convertPages) {
        return framework::readyFuture();
    }
    setScrubProgress(kScrAllPagesTitle,
                     formatBengaliDigits("পৃষ্ঠা " + std::to_string(pages.front()) + "/" +
                                         std::to_string(pageCount())),
                     0);
    const std::weak_ptr<bool> alive = alive_;
    ScrProgressCallback report = [this, alive](const std::string& title, const std::string& detail,
                                               double fraction) {
        if (isAlive(alive)) setScrubProgress(title, detail, fraction);
    };
    framework::Future<ScrConversionResult> conversion;
    try {
        // The list is moved away here, so the progress text above has to read its first page
        // beforehand.
        conversion = options_.convertPages(*this, std::move(pages), report);
    } catch (...) {
        conversion = framework::Future<ScrConversionResult>::failed(std::current_exception());
    }
    return saveAndFinish(*this, conversion);
}

framework::Future<void> ScrScreen::sendToPrimerMeasure() {
    const std::optional<ScrOutputPlan> shownPlan = plan();
    if (!idleWithJob() || !pickedFileName() || !shownPlan) return framework::readyFuture();
    const std::weak_ptr<bool> alive = alive_;
    return showPrimerScaleSheet(screen(), shownPlan->width, shownPlan->height, shownPlan->dpi)
        .then([this, alive](const std::optional<double>& inchPerMile) -> framework::Future<void> {
            // The job may have changed or work started while the sheet was open.
            if (!inchPerMile || !isAlive(alive) || !idleWithJob() || !pickedFileName()) {
                return framework::readyFuture();
            }
            setScrubProgress(kScrPrimerBusyTitle, kScrPrimerBusyDetail, 0.1);
            // Taken after the sheet has closed, so the values belong to the job shown now, and
            // held by the continuations so that a later change on the screen does not mix two
            // jobs.
            const mapfolders::MapSourcePtr source = job()->source();
            const std::string fileName = *pickedFileName();
            const mapfolders::SourceBytes held = pickedFileBytes();
            const ScrRecipe chosenRecipe = recipe();
            const double scale = *inchPerMile;
            framework::Future<std::pair<std::vector<std::uint8_t>, ScrOutputPlan>> rendering;
            try {
                rendering = renderCleanedPng(source, chosenRecipe, options_.tileRenderers);
            } catch (...) {
                rendering =
                    framework::Future<std::pair<std::vector<std::uint8_t>, ScrOutputPlan>>::failed(
                        std::current_exception());
            }
            return rendering
                .then([source, fileName, held, chosenRecipe,
                       scale](const std::pair<std::vector<std::uint8_t>, ScrOutputPlan>& rendered) {
                    // The document gets its own copy of the source file's bytes, or an empty list
                    // when none are held.
                    const std::vector<std::uint8_t> bytes =
                        held ? std::vector<std::uint8_t>(held->begin(), held->end())
                             : std::vector<std::uint8_t>();
                    return buildScrubHandoffDocument(
                        scrHandoffInputFor(*source, fileName, bytes, rendered.first,
                                           rendered.second, scale, chosenRecipe));
                })
                .then([this,
                       alive](const nlohmann::ordered_json& document) -> framework::Future<void> {
                    // The document is dropped if the screen closed during the rendering, since the
                    // next tool opens from this screen.
                    if (!isAlive(alive)) return framework::readyFuture();
                    session_->setProgress(std::nullopt);
                    return options_.openPrimer ? options_.openPrimer(screen(), document)
                                               : framework::readyFuture();
                })
                .catchError([this, alive](std::exception_ptr error) {
                    // Placed at the end of the chain, so it covers rendering, building the
                    // document and opening the next tool.
                    if (isAlive(alive)) failWith(error);
                });
        });
}

void ScrScreen::retry() {
    if (!mounted()) return;
    session_->setError({});
    // With a file known the same page is loaded again; without one the picker opens, since there
    // is nothing to reload.
    if (pickedFileName()) {
        reopenScrubPage(page());
    } else {
        pickScrubFile();
    }
}

void ScrScreen::toggleCompare() {
    if (!idleWithJob()) return;
    view_.compare = !view_.compare;
    markNeedsRebuild();
}

// ---- view ----

QSizeF ScrScreen::pageSize() const {
    const ScrPreviewPtr& j = job();
    // Without a job this is QSizeF's default, the invalid size -1 x -1, so the callers below check
    // job() first.
    if (!j || !j->source()) return {};
    return {j->source()->sourceWidth(), j->source()->sourceHeight()};
}

void ScrScreen::fitPreview() {
    if (!job()) return;
    // A rebuild is asked for only if the fit was made, which needs a viewport with a size.
    if (view_.fit(pageSize(), planScale())) markNeedsRebuild();
}

void ScrScreen::zoomToPercent(double percent) {
    if (!job()) return;
    view_.zoomToPercent(percent, planScale());
    markNeedsRebuild();
}

void ScrScreen::layoutPreview(QSizeF viewport) {
    if (!job()) {
        // The size is recorded even without a job. When a file opens later, sessionChanged sets
        // needsFit, and the next layout fits the page although the size has not changed.
        view_.viewportSize = viewport;
        return;
    }
    view_.layout(viewport, pageSize(), planScale());
}

void ScrScreen::previewGestureStart(QPointF focal) {
    if (!job()) return;
    view_.gestureStart(focal);
}

void ScrScreen::previewGestureUpdate(QPointF focal, double scale) {
    if (!job()) return;
    view_.gestureUpdate(focal, scale, planScale());
    markNeedsRebuild();
}

void ScrScreen::dragDivider(double dx) {
    // Needs no job: the split depends on the viewport's width alone, and without a width the drag
    // is ignored.
    view_.dragDivider(dx);
    markNeedsRebuild();
}

}  // namespace quillmark::mapscrubber
