#pragma once
// The Map Scrubber's job as its screen holds it: the opened file and its preview, the input kind,
// the recipe and the page, the loading progress and error, the job folder and the autosave that
// keeps the job there (0.5 s after a change, and when the app leaves the resumed state). The
// screen draws from this state and is told of every change through `onChanged`.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/workfolders/autosave_chain.h"
#include "tools/map_scrubber/scr_job_folder.h"
#include "tools/map_scrubber/scr_preview.h"

namespace quillmark::mapfolders {

// Shown while a file loads.
struct ScrProgress {
    std::string title;
    std::string detail;
    double fraction = 0;  // 0..1
    bool operator==(const ScrProgress&) const = default;
};

enum class ScrubberStage { empty, loading, ready };

class ScrubberSession : public std::enable_shared_from_this<ScrubberSession> {
  public:
    struct Hooks {
        // False once the screen has closed.
        std::function<bool()> isOpen;
        // A floating message (not an error).
        std::function<void(const std::string&)> showToast;
        // Any change of the state below.
        std::function<void()> onChanged;
        TileUpdateCallback onTiles;
    };

    static std::shared_ptr<ScrubberSession> create(ScrubberEnginePtr engine, Hooks hooks);
    ~ScrubberSession();

    bool isOpen() const { return !closed_ && (!hooks_.isOpen || hooks_.isOpen()); }
    const ScrubberEnginePtr& engine() const { return engine_; }
    const Hooks& hooks() const { return hooks_; }

    // The job folder; none until opened (or when the app data folder cannot be had).
    const std::shared_ptr<ScrJobFolder>& jobFolder() const { return jobFolder_; }
    void setJobFolder(std::shared_ptr<ScrJobFolder> folder);

    ScrInput inputKind() const { return input_; }
    void setInputKind(ScrInput input);
    // The user's own choice of the input kind. A restore still under way yields to it: a saved
    // job of the other kind is then neither installed nor removed from the folder.
    void chooseInputKind(ScrInput input);
    // How many times the user has chosen the input kind.
    unsigned inputChoices() const { return inputChoices_; }
    const ScrRecipe& recipe() const { return recipe_; }
    void setRecipe(ScrRecipe recipe);

    ScrubberStage stage() const { return stage_; }
    void enterLoadingStage();
    const std::optional<ScrProgress>& progress() const { return progress_; }
    // The fraction is clamped to 0..1; none clears the progress.
    void setProgress(std::optional<ScrProgress> progress);
    const std::string& error() const { return error_; }
    void setError(std::string error);

    // The loaded file (none before the first load), its page and its preview.
    const std::optional<std::string>& fileName() const { return fileName_; }
    const SourceBytes& fileBytes() const { return fileBytes_; }
    int page() const { return page_; }
    const ScrPreviewPtr& preview() const { return preview_; }
    // Takes a freshly loaded file: the previous preview is disposed, the progress cleared and the
    // stage becomes ready.
    void install(ScrPreviewPtr preview, std::string fileName, SourceBytes bytes, int page);
    // Drops the job (a new job starts): the preview is disposed; the file, page, progress and
    // error are cleared and the stage is empty again. A save still waiting for its timer then
    // finds nothing to write.
    void discardJob();
    // A load whose file no longer fits the input kind ends without installing anything: the
    // progress goes and the stage is what the loaded job (if any) leaves it.
    void abandonLoad();

    // Restarts the 0.5 s autosave timer.
    void scheduleAutosave();
    // Saves the job now (chained after the pending save; errors are swallowed).
    framework::Future<void> autosave();
    void lifecycleChanged(framework::AppLifecycleState state);
    framework::Future<void> pendingSave() const { return chain_->pending(); }
    bool autosaveScheduled() const { return chain_->debouncing(); }

    // The screen closes: timers stop (a job save still waiting for its timer is written at once),
    // the preview is disposed.
    void close();

  private:
    ScrubberSession(ScrubberEnginePtr engine, Hooks hooks);
    void changed();

    ScrubberEnginePtr engine_;
    Hooks hooks_;
    std::shared_ptr<ScrJobFolder> jobFolder_;
    ScrInput input_ = ScrInput::pdf;
    unsigned inputChoices_ = 0;
    ScrRecipe recipe_;
    ScrubberStage stage_ = ScrubberStage::empty;
    std::optional<ScrProgress> progress_;
    std::string error_;
    std::optional<std::string> fileName_;
    SourceBytes fileBytes_;
    int page_ = 1;
    ScrPreviewPtr preview_;
    std::unique_ptr<workfolders::AutosaveChain> chain_;
    bool closed_ = false;
};

// Opens the file in the tool: checks, opens it on `page`, builds the preview, applies the current
// recipe and installs it, reporting progress on the way. True when the file is open; false
// (with the tool's error text set) when it failed, or when the screen closed meanwhile.
framework::Future<bool> loadScrubberFile(std::shared_ptr<ScrubberSession> session,
                                         storage::PickedFile file, int page = 1,
                                         bool suppressAutosave = false);

// The same for a file already held as shared bytes (another page of the open file): the bytes are
// neither copied nor, since the job folder knows them, written to the folder again.
framework::Future<bool> loadScrubberBytes(std::shared_ptr<ScrubberSession> session,
                                          std::string fileName, SourceBytes bytes, int page);

// Runs once as the tool starts: opens the job folder and, when it holds a job, brings its file,
// page, input kind and recipe back and says so.
framework::Future<void> restoreScrubberJob(std::shared_ptr<ScrubberSession> session);

// The user's message for a failure of opening, converting or exporting, by what its text
// mentions: a password, the canvas or memory, a damaged PDF, or anything else.
std::string mapScrubberErrorText(std::string_view failureText);
// The same for a caught failure (its what(); an empty text for one without).
std::string mapScrubberErrorText(std::exception_ptr failure);

// The Bengali texts the loading and the restore show.
inline constexpr const char* kScrCheckingTitle = "ফাইল যাচাই হচ্ছে";
inline constexpr const char* kScrReadingDetail = "ডাটা নিরাপদভাবে পড়া হচ্ছে…";
inline constexpr const char* kScrPdfDetail = "PDF ডাটা লোড হচ্ছে…";
inline constexpr const char* kScrPreviewTitle = "হাই-কোয়ালিটি প্রিভিউ তৈরি হচ্ছে";
inline constexpr const char* kScrResolutionDetail = "রেজোলিউশন প্রস্তুত করা হচ্ছে…";
inline constexpr const char* kScrColoursDetail = "রং ও লাইন প্রস্তুত হচ্ছে…";
inline constexpr const char* kScrRestoredMessage = "আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে";

}  // namespace quillmark::mapfolders
