/*
 * Holds the state of one opened map file and runs the asynchronous steps that fill it. A load
 * passes the file to the engine, builds a preview from the source, applies the recipe and ends in
 * install(), which swaps the finished job in as a whole. A restore reads the saved job, sets its
 * input kind and recipe, then takes the same path without scheduling a save. The continuations
 * hold the session by shared pointer, so it can outlive its screen; they test isOpen() before
 * installing. Saves go through chain_, whose callback reads the fields when a snapshot is asked
 * for.
 */
#include "tools/map_scrubber/scrubber_session.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <initializer_list>
#include <new>
#include <utility>

#include "storage/files/storage_folders.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::mapfolders {

namespace {
constexpr std::chrono::milliseconds kAutosaveDelay{500};

// Folds byte by byte, so ASCII letters match in either case: "Bad PASSWORD" contains "password".
// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// bytes of UTF-8 text can be where char is signed.
bool containsFolded(std::string_view text, std::string_view part) {
    const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    std::string folded(text.size(), ' ');
    std::transform(text.begin(), text.end(), folded.begin(), lower);
    std::string wanted(part.size(), ' ');
    std::transform(part.begin(), part.end(), wanted.begin(), lower);
    return folded.find(wanted) != std::string::npos;
}
}  // namespace

// The order of the tests decides when a text mentions several causes: "password needed, file
// corrupt" gets the password message. Case is ignored but spacing is not, so each part must appear
// exactly as written. A text without any of them, an empty one included, falls through to the last
// message.
std::string mapScrubberErrorText(std::string_view t) {
    const auto any = [t](std::initializer_list<std::string_view> parts) {
        return std::any_of(parts.begin(), parts.end(),
                           [t](std::string_view part) { return containsFolded(t, part); });
    };
    if (any({"password"})) return "পাসওয়ার্ড-সুরক্ষিত PDF এই অ্যাপে খোলা যাচ্ছে না।";
    if (t.find("CANVAS_LIMIT") != std::string_view::npos ||
        any({"canvas", "memory", "allocation", "OutOfMemory"})) {
        return "ফাইলটি ডিভাইসের ধারণক্ষমতার তুলনায় বড়। ১৫০ DPI নির্বাচন করে আবার চেষ্টা করুন।";
    }
    if (any({"InvalidPDF", "MissingPDF", "UnexpectedResponse", "not a PDF", "corrupt"})) {
        return "PDF ফাইলটি অসম্পূর্ণ অথবা ক্ষতিগ্রস্ত হতে পারে।";
    }
    return "ফাইলটি প্রসেস করা যায়নি। ফাইলটি যাচাই করে অথবা কম DPI-তে আবার চেষ্টা করুন।";
}

std::string mapScrubberErrorText(std::exception_ptr failure) {
    std::string text;
    try {
        // Rethrowing is how the type behind an exception_ptr is reached. A null pointer must not
        // be rethrown, so it leaves the text empty and ends in the general message. The bad_alloc
        // handler has to stand before the std::exception one, its base class.
        if (failure) std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        // The allocator's own text ("std::bad_alloc") does not say what it is.
        text = "OutOfMemory";
    } catch (const std::exception& error) {
        text = error.what();
    } catch (...) {
    }
    return mapScrubberErrorText(text);
}

std::shared_ptr<ScrubberSession> ScrubberSession::create(ScrubberEnginePtr engine, Hooks hooks) {
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    return std::shared_ptr<ScrubberSession>(
        new ScrubberSession(std::move(engine), std::move(hooks)));
}

ScrubberSession::ScrubberSession(ScrubberEnginePtr engine, Hooks hooks)
    : engine_(std::move(engine)), hooks_(std::move(hooks)) {
    workfolders::AutosaveOptions options;
    options.debounce = kAutosaveDelay;
    options.chained = true;
    options.lifecycleKeepsTimer = true;
    // The callback captures plain `this` because the session owns chain_; a shared pointer here
    // would make the session keep itself alive.
    chain_ = std::make_unique<workfolders::AutosaveChain>(
        options, [this]() -> std::optional<workfolders::AutosaveSnapshot> {
            if (!jobFolder_ || !fileName_) return std::nullopt;
            // The job is copied at this moment, so edits made during the write do not mix into it.
            // The file's bytes are shared, not duplicated, and the folder is captured as well, so
            // the write needs nothing from the session.
            ScrJobSnapshot job{*fileName_, fileBytes_, input_, recipe_, page_};
            auto folder = jobFolder_;
            return workfolders::AutosaveSnapshot{
                std::nullopt, [folder, job] { return saveScrubberJob(folder, job); }};
        });
}

ScrubberSession::~ScrubberSession() {
    // Covers a session dropped without close(). After close() the pointer is still set, so
    // dispose() must accept a second call.
    if (preview_) preview_->dispose();
}

void ScrubberSession::changed() {
    if (hooks_.onChanged) hooks_.onChanged();
}

void ScrubberSession::setJobFolder(std::shared_ptr<ScrJobFolder> folder) {
    jobFolder_ = std::move(folder);
}

// Does not count as a user's choice, which is why the restore uses it; chooseInputKind() is the
// one that counts.
void ScrubberSession::setInputKind(ScrInput input) {
    input_ = input;
    changed();
}

void ScrubberSession::chooseInputKind(ScrInput input) {
    // Counted even when the same kind is chosen again, and before the listeners are told, so a
    // restore under way can tell that the user has acted.
    ++inputChoices_;
    setInputKind(input);
}

// Stores the recipe without recolouring the preview or scheduling a save; both are left to the
// caller. A load reads it when its preview is built, so a recipe set before then is the one
// applied.
void ScrubberSession::setRecipe(ScrRecipe recipe) {
    recipe_ = std::move(recipe);
    changed();
}

void ScrubberSession::enterLoadingStage() {
    stage_ = ScrubberStage::loading;
    changed();
}

void ScrubberSession::setProgress(std::optional<ScrProgress> progress) {
    // Late steps of a load still report after the screen has closed; they are dropped here. While
    // open, a fraction of 1.3 is stored as 1.0 and -0.2 as 0.0.
    if (!isOpen()) return;
    if (progress) progress->fraction = std::clamp(progress->fraction, 0.0, 1.0);
    progress_ = std::move(progress);
    changed();
}

void ScrubberSession::setError(std::string error) {
    error_ = std::move(error);
    changed();
}

void ScrubberSession::install(ScrPreviewPtr preview, std::string fileName, SourceBytes bytes,
                              int page) {
    // The old preview is kept aside until the new state is complete, and the listeners are told
    // once, at the end, so they do not see a new preview beside an old file name.
    ScrPreviewPtr previous = std::exchange(preview_, std::move(preview));
    fileName_ = std::move(fileName);
    fileBytes_ = std::move(bytes);
    page_ = page;
    progress_.reset();
    stage_ = ScrubberStage::ready;
    // Installing the preview already held must not dispose it.
    if (previous && previous != preview_) previous->dispose();
    changed();
}

// The input kind and the recipe stay as they are, so the next file opens with them.
void ScrubberSession::discardJob() {
    ScrPreviewPtr previous = std::exchange(preview_, nullptr);
    fileName_.reset();
    fileBytes_.reset();
    page_ = 1;
    progress_.reset();
    error_.clear();
    stage_ = ScrubberStage::empty;
    if (previous) previous->dispose();
    changed();
}

void ScrubberSession::abandonLoad() {
    progress_.reset();
    // A preview from an earlier file is still installed at this point, so the screen goes back to
    // it; without one the stage is empty.
    stage_ = preview_ ? ScrubberStage::ready : ScrubberStage::empty;
    changed();
}

void ScrubberSession::scheduleAutosave() {
    chain_->changed();
}

framework::Future<void> ScrubberSession::autosave() {
    return chain_->saveNow();
}

void ScrubberSession::lifecycleChanged(framework::AppLifecycleState state) {
    chain_->lifecycleChanged(state);
}

void ScrubberSession::close() {
    if (closed_) return;
    // Set first, so isOpen() is already false for any load still running: it disposes its own
    // preview instead of installing it.
    closed_ = true;
    // A change still waiting for its save timer is written now, before the preview goes, so
    // closing the tool right after an edit keeps it; without one closing writes nothing. Either
    // way nothing writes afterwards, and a save under way finishes.
    if (chain_->debouncing()) chain_->close();
    chain_->stop();
    if (preview_) preview_->dispose();
}

namespace {

// A preview without a source counts as an image.
ScrInput inputKindOf(const ScrPreviewPtr& preview) {
    return preview->source() && preview->source()->isPdf() ? ScrInput::pdf : ScrInput::image;
}

// Judges by the extension alone, as the file is not open yet: "plan.pdf" gives pdf, "plan.png"
// gives image. The temporary PickedFile exists because fileExtensionOf takes one.
ScrInput inputKindOfFile(const std::string& fileName) {
    storage::PickedFile file;
    file.name = fileName;
    return storage::fileExtensionOf(file) == "pdf" ? ScrInput::pdf : ScrInput::image;
}

// The future completes with false instead of failing: errors thrown before the first future exists
// go through the catch block, later ones through catchError, and both end in `fail`. The earlier
// job stays installed until install() replaces it.
framework::Future<bool> loadBytes(std::shared_ptr<ScrubberSession> session, std::string name,
                                  SourceBytes bytes, int page, bool suppressAutosave) {
    auto fail = [session](std::exception_ptr error) {
        session->setProgress(std::nullopt);
        const ScrubberEnginePtr& engine = session->engine();
        session->setError(engine ? engine->errorText(error) : std::string());
        return false;
    };
    // Compared again before installing. A PDF picked under the image kind still opens if the kind
    // was left alone; one whose kind was switched to image meanwhile is abandoned.
    const ScrInput kindAtStart = session->inputKind();
    try {
        session->setError({});
        session->enterLoadingStage();
        storage::PickedFile file;
        file.name = name;
        // The engine takes a PickedFile, so it gets a copy; the shared `bytes` object itself is
        // what install() stores. Null bytes leave the file empty.
        if (bytes) file.bytes.assign(bytes->begin(), bytes->end());
        session->setProgress(ScrProgress{kScrCheckingTitle, kScrReadingDetail, 0.08});
        if (storage::fileExtensionOf(file) == "pdf") {
            session->setProgress(ScrProgress{kScrCheckingTitle, kScrPdfDetail, 0.24});
        }
        const ScrubberEnginePtr engine = session->engine();
        if (!engine) throw std::logic_error("the Map Scrubber has no engine");
        return engine->openMapSource(file, page, session->hooks().onTiles)
            .then([session, engine](const MapSourcePtr& source) {
                session->setProgress(ScrProgress{kScrPreviewTitle, kScrResolutionDetail, 0.34});
                return ScrPreview::build(source, engine, session->hooks().onTiles)
                    .catchError([source](std::exception_ptr error) -> ScrPreviewPtr {
                        // No preview took over the source when the build failed, so it is closed
                        // here; the rethrow lets the outer catchError report the error.
                        if (source) source->close();
                        std::rethrow_exception(error);
                    });
            })
            .then([session](const ScrPreviewPtr& preview) {
                session->setProgress(ScrProgress{kScrPreviewTitle, kScrColoursDetail, 0.72});
                // The future of applyRecipe does not hand on the preview, so the inner step passes
                // it to the next one.
                return preview->applyRecipe(session->recipe()).then([preview] { return preview; });
            })
            .then([session, name, bytes, suppressAutosave,
                   kindAtStart](const ScrPreviewPtr& preview) {
                if (!session->isOpen()) {
                    // Nothing else holds the finished preview once the screen has closed, so it is
                    // disposed here, and no error is set.
                    preview->dispose();
                    return false;
                }
                // The user chose the other input kind while the file opened: a PDF never shows
                // under the image kind (nor an image under PDF), and no save pairs them.
                if (session->inputKind() != kindAtStart &&
                    inputKindOf(preview) != session->inputKind()) {
                    preview->dispose();
                    session->abandonLoad();
                    return false;
                }
                // The page is read back from the source, so the saved job records the page the
                // source reports and not the one asked for.
                session->install(preview, name, bytes, preview->source()->page());
                if (!suppressAutosave) session->scheduleAutosave();
                return true;
            })
            .catchError(fail);
    } catch (...) {
        return framework::readyFuture(fail(std::current_exception()));
    }
}

}  // namespace

framework::Future<bool> loadScrubberFile(std::shared_ptr<ScrubberSession> session,
                                         storage::PickedFile file, int page,
                                         bool suppressAutosave) {
    // The one copy into a shared buffer; the session and its save snapshots then share it.
    auto bytes =
        std::make_shared<const std::vector<unsigned char>>(file.bytes.begin(), file.bytes.end());
    return loadBytes(std::move(session), file.name, std::move(bytes), page, suppressAutosave);
}

framework::Future<bool> loadScrubberBytes(std::shared_ptr<ScrubberSession> session,
                                          std::string fileName, SourceBytes bytes, int page) {
    // Autosave stays on, since a change of page is part of the saved job.
    return loadBytes(std::move(session), std::move(fileName), std::move(bytes), page, false);
}

framework::Future<void> restoreScrubberJob(std::shared_ptr<ScrubberSession> session) {
    // Read before the first asynchronous step, so a choice made at any time during the restore
    // shows as a different count.
    const unsigned choicesAtStart = session->inputChoices();
    return storage::appDataFolder()
        .then([session](const std::string& appData) {
            auto folder = std::make_shared<ScrJobFolder>(workfolders::toolFolderPath(
                appData, {workfolders::kMapScrubberFolder, workfolders::kAutosaveSubfolder}));
            // Set even when the folder turns out to hold no job, because later saves need it.
            session->setJobFolder(folder);
            return readScrubberJobQueued(folder);
        })
        .then(
            [session, choicesAtStart](const std::optional<ScrJobSnapshot>& job) -> framework::Future<void> {
                if (!job || !session->isOpen()) return framework::readyFuture();
                // The kind the job's file opens as. A job once saved with the other kind beside its
                // file is brought back whole, under the kind its file has.
                const ScrInput kind = inputKindOfFile(job->fileName);
                // The user chose another kind while the job was read: that later choice stands,
                // and the saved job stays in the folder untouched until something else is saved.
                if (session->inputChoices() != choicesAtStart && session->inputKind() != kind) {
                    return framework::readyFuture();
                }
                // Kind and recipe must be in place before loadBytes, which notes the kind at its
                // start and applies the recipe to the new preview.
                session->setInputKind(kind);
                session->setRecipe(job->recipe);
                // The job's own bytes object is kept, so the next save does not copy the file
                // again.
                return loadBytes(session, job->fileName, job->bytes, job->page, true)
                    .then([session](bool loaded) {
                        if (loaded && session->isOpen() && session->hooks().showToast) {
                            session->hooks().showToast(kScrRestoredMessage);
                        }
                    });
            })
        .catchError([](std::exception_ptr) {
            // No app data folder: the tool works without a job folder.
        });
}

}  // namespace quillmark::mapfolders
