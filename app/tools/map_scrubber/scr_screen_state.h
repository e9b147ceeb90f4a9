#pragma once
// The Map Scrubber's screen state. The job itself (input kind, recipe, picked file, open preview,
// page, progress, error, job folder and its autosave) lives in the shared ScrubberSession; this
// state adds what only the screen needs: the recipe's undo and redo, the step shown, the
// preview's view (zoom, pan, before/after divider), the pending preview refresh and the actions
// that the header, the cards and the bottom bar start.

#include <QPointF>
#include <QSizeF>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/screen.h"
#include "shell/enums/sheet_tool_enums.h"
#include "storage/files/file_picking.h"
#include "tools/map_scrubber/scr_conversion.h"
#include "tools/map_scrubber/scr_recipe.h"
#include "tools/map_scrubber/scrubber_session.h"

namespace quillmark::mapscrubber {

using mapfolders::ScrPreviewPtr;
using mapfolders::ScrProgress;
using mapfolders::ScrRecipe;
using mapfolders::ScrubberSession;

inline constexpr const char* kMapScrubberSlug = "pdf-to-jpg";

// A copy of `recipe` through ScrRecipe::copyWith with the arguments `edit` sets.
template <class F>
ScrRecipe changedRecipe(const ScrRecipe& recipe, F edit) {
    mapfolders::ScrRecipeChanges changes;
    edit(changes);
    return recipe.copyWith(changes);
}

// Undo and redo of recipe changes: the undo list oldest first, the redo list with the most
// recently undone recipe last.
struct ScrRecipeHistory {
    static constexpr std::size_t kUndoLimit = 100;
    std::vector<ScrRecipe> undo;
    std::vector<ScrRecipe> redo;

    // Appends to the undo list (dropping the oldest beyond the limit) and empties the redo list.
    void push(const ScrRecipe& recipe);
    void clear();
};

// The preview's view: screen pixels per source unit, where the page's top-left corner lies in the
// viewport, and the before/after divider. Plain arithmetic; the screen rebuilds after changes.
struct ScrPreviewView {
    static constexpr double kFitMargin = 28;  // 14 around the fitted page
    static constexpr double kMinZoomPercent = 30;

    bool compare = false;
    double split = 0.5;
    double zoom = 1.0;
    double fitZoom = 1.0;
    QPointF offset{0, 0};
    QSizeF viewportSize{0, 0};
    bool needsFit = true;
    double gestureStartZoom = 1.0;
    QPointF lastFocalPoint{0, 0};

    // Fits `page` (source units) into the viewport, never above `planScale` screen pixels per
    // source unit; false (needsFit kept) when the viewport is empty.
    bool fit(QSizeF page, double planScale);
    // A layout of the viewport at `size`: a changed size is taken over and fits when the old one
    // was empty or a fit is due; an unchanged size fits only when one is due.
    void layout(QSizeF size, QSizeF page, double planScale);
    double maxZoomPercent(double planScale) const;
    int zoomPercent() const;
    // Zooms about the viewport's centre to `percent` of the fitted zoom (30 % up to the maximum).
    void zoomToPercent(double percent, double planScale);
    void gestureStart(QPointF focal);
    // A pinch (scale != 1) or a drag (scale 1) about `focal`.
    void gestureUpdate(QPointF focal, double scale, double planScale);
    // Moves the divider by a horizontal drag of `dx` screen pixels (kept within 2 % .. 98 %).
    void dragDivider(double dx);
};

// Latin digits with "," between groups of three: 12345 → "12,345".
std::string formatGroupedInt(long long value);
// The nearest integer when within 0.01 of it, else one decimal: 300.004 → "300", 299.5 → "299.5".
std::string formatDpiText(double dpi);
// "0 KB" below one byte; else B, KB, MB or GB (steps of 1024, at most GB), one decimal above B.
std::string formatFileSize(long long bytes);

// The file kinds an input kind accepts: MIME types for the dialog, extensions (lower case) and
// the refusal text.
struct ScrInputAcceptance {
    std::vector<std::string> mimeTypes;
    std::vector<std::string> extensions;
    const char* refusal;
};
const ScrInputAcceptance& acceptanceOf(ScrInput input);

class ScrScreen;

// What the screen takes from outside; tests give their own.
struct ScrScreenOptions {
    // The pixel work and the map sources.
    mapfolders::ScrubberEnginePtr engine;
    // The system file dialog unless given.
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)>
        pickFile;
    // Converts the open page of the screen at a JPEG quality (0..1), reporting its stages (the
    // page conversion into the app data folder unless given).
    std::function<framework::Future<ScrConversionResult>(const ScrScreen&, double,
                                                         ScrProgressCallback)>
        convertPage;
    // Converts the chosen pages (1-based, ascending) of the open file into one file (the
    // all-pages export unless given).
    std::function<framework::Future<ScrConversionResult>(const ScrScreen&, std::vector<int>,
                                                         ScrProgressCallback)>
        convertPages;
    // Renders the regions of the preview's sharp cleaned tiles (and of the page handed to
    // Primer Measure).
    ScrRendererFactory tileRenderers;
    // Opens Primer Measure on a hand-off document (the launcher's "measure-primer" unless given);
    // completes when that tool's route ends.
    std::function<framework::Future<void>(QWidget*, nlohmann::ordered_json)> openPrimer;
};

// The preview's sharp tiles are rendered through this (the page's native renderer unless given).
inline ScrRendererFactory defaultTileRenderers() {
    return [](const mapfolders::MapSourcePtr& source) { return sourceRegionRenderer(source); };
}

class ScrScreen : public framework::ScreenState {
  public:
    static constexpr int kSliderPreviewDelayMs = 110;

    explicit ScrScreen(ScrScreenOptions options = {});
    ~ScrScreen() override;

    const std::shared_ptr<ScrubberSession>& session() const { return session_; }
    const ScrScreenOptions& options() const { return options_; }

    // ---- the job (held by the session) ----
    ScrInput inputKind() const;
    const ScrRecipe& recipe() const;
    const std::optional<std::string>& pickedFileName() const;
    mapfolders::SourceBytes pickedFileBytes() const;
    const ScrPreviewPtr& job() const;
    int page() const;
    int pageCount() const;
    const std::optional<ScrProgress>& progress() const;
    // Empty when there is no error.
    const std::string& errorText() const;
    bool busy() const { return progress().has_value(); }
    // A job is open and nothing runs: the compare toggle, the hand-off and the downloads act.
    bool idleWithJob() const { return job() && !busy(); }
    // The source counts as an image: the open job's source is not a PDF, or without a job the
    // chosen input kind is image.
    bool sourceIsImage() const;
    std::optional<ScrOutputPlan> plan() const;
    double planScale() const;

    // ---- the screen's own fields ----
    const ScrRecipeHistory& history() const { return history_; }
    int step() const { return step_; }
    ScrPreviewView& view() { return view_; }
    const ScrPreviewView& view() const { return view_; }
    framework::ValueNotifier<int>& previewRevision() { return previewRevision_; }
    int controlsScroll() const { return controlsScroll_; }
    void setControlsScroll(int value) { controlsScroll_ = value; }
    bool previewRefreshPending() const;
    bool autosavePending() const;

    // ---- the recipe ----
    // Makes `recipe` current: an equal recipe is ignored; otherwise the current one is recorded
    // (unless told not to), the preview is cleaned again after `previewDelayMs` and the job saved
    // 500 ms after the last change.
    void applyRecipe(const ScrRecipe& recipe, bool recordHistory = true, int previewDelayMs = 0);
    // Records the current recipe (a slider drag's start).
    void recordRecipe();
    void undo();
    void redo();

    // ---- progress and failures ----
    void setScrubProgress(const std::string& title, const std::string& detail, double fraction);
    // Clears the progress and shows the failure's user text.
    void failWith(std::exception_ptr error);
    void failWithText(const std::string& text);
    void bumpPreviewRevision();
    void showMessage(const std::string& text);

    // ---- actions ----
    // Opens `file` on `page`; true when it became the job (the previous job stays on failure).
    framework::Future<bool> openScrubJob(storage::PickedFile file, int page = 1);
    // Opens another page of the open file (or the same page again) from the bytes already held.
    framework::Future<bool> reopenScrubPage(int page);
    framework::Future<void> pickScrubFile();
    framework::Future<void> startNewScrubJob(bool showToast = true);
    // The input kind chosen in the format card.
    framework::Future<void> changeInputKind(ScrInput kind);
    // The output kind chosen in the format card.
    void changeOutputKind(ScrOutput output);
    framework::Future<void> goToScrubPage(int page);
    framework::Future<void> exportCurrentPage(double quality = 1.0);
    // The all-pages action: the page selection sheet, then the export of the chosen pages.
    framework::Future<void> exportAllScrubPages();
    framework::Future<void> exportChosenPages(std::vector<int> pages);
    // The format card's and the pages card's choices (each opens its option sheet).
    framework::Future<void> chooseScrInput();
    framework::Future<void> chooseScrOutput();
    framework::Future<void> chooseScrubPage();
    // The bottom bar's "Primer": the scale sheet, then the page rendered cleaned at the export
    // DPI and handed to Primer Measure as a measuring document. Nothing unless a job is open, a
    // file picked, a plan made and nothing runs; a dismissed sheet changes nothing.
    framework::Future<void> sendToPrimerMeasure();
    // The header's help: the how-to sheet.
    void showHowTo();
    // The error card's retry.
    void retry();
    void toggleCompare();

    // ---- the preview's view ----
    QSizeF pageSize() const;
    void fitPreview();
    void zoomToPercent(double percent);
    void layoutPreview(QSizeF viewport);
    void previewGestureStart(QPointF focal);
    void previewGestureUpdate(QPointF focal, double scale);
    void dragDivider(double dx);

    // False once the screen has closed: continuations check it.
    std::shared_ptr<bool> aliveFlag() const { return alive_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    // The step bar while a file opens.
    framework::Future<bool> settleOpen(framework::Future<bool> opening);
    void sessionChanged();
    void schedulePreviewRefresh(int delayMs);

    ScrScreenOptions options_;
    std::shared_ptr<ScrubberSession> session_;
    ScrRecipeHistory history_;
    int step_ = 1;
    ScrPreviewView view_;
    framework::ValueNotifier<int> previewRevision_{0};
    int controlsScroll_ = 0;
    TimerId previewTimer_ = 0;
    framework::ListenerHandle lifecycle_;
    framework::Future<void> restoreTask_ = framework::readyFuture();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // What the session showed last, to tell a newly installed job and a started load.
    ScrPreviewPtr seenJob_;
    mapfolders::ScrubberStage seenStage_ = mapfolders::ScrubberStage::empty;
    mapfolders::SourceBytes seenBytes_;

    // The screen's widgets, built once and refreshed on every build; owned by the screen widget.
    class ScrScreenView* ui_ = nullptr;
};

}  // namespace quillmark::mapscrubber
