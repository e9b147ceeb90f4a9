// Loading a file into the Map Scrubber (progress, preview, recipe, failures), its autosave into
// the job folder, and the restore at start-up.
#include <atomic>
#include <filesystem>
#include <future>

#include "storage/files/storage_folders.h"
#include "tests/app/storage/map_folders/map_folders_support.h"
#include "tools/map_scrubber/scrubber_session.h"

namespace quillmark::mapfolders {
namespace {

using quillmark::testing::EncodableValue;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::errorText;
using quillmark::testing::listFolder;
using quillmark::testing::MemoryMapSource;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::readWhole;
using quillmark::testing::ScriptedNative;
using quillmark::testing::settle;
using quillmark::testing::TemporaryHome;
using quillmark::testing::writeWhole;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Opens files from memory; a name containing "locked" fails like a password-protected PDF. The
// paper colour is the first pixel; the recipe paints every colour channel with its threshold,
// and a recipe with `heldThreshold` waits for `held` first.
class MemoryEngine : public ScrubberEngine {
  public:
    // A locked file is reported through a failed future, not a throw, so the loader meets the
    // error where it awaits the source. Each source that does open is also kept in opened, which
    // lets a test count its closings after the session has let go of it. The pixel's alpha of 0
    // makes flattening visible.
    framework::Future<MapSourcePtr> openMapSource(const storage::PickedFile& file, int page,
                                                  TileUpdateCallback) const override {
        if (file.name.find("locked") != std::string::npos) {
            return framework::Future<MapSourcePtr>::failed(
                std::make_exception_ptr(std::runtime_error("password required")));
        }
        const bool pdf = storage::fileExtensionOf(file) == "pdf";
        auto source = std::make_shared<MemoryMapSource>(
            file.name, std::string(file.bytes.begin(), file.bytes.end()), pdf, false, page);
        source->width = previewWidth;
        source->pixel = {10, 20, 30, 0};
        opened.push_back(source);
        return framework::readyFuture<MapSourcePtr>(source);
    }
    ScrColour estimateBorderColour(const std::vector<std::uint8_t>& rgba, int, int) const override {
        return {rgba[0], rgba[1], rgba[2]};
    }
    // Painting the threshold into the colour channels lets a test read from any pixel which recipe
    // produced an image. Alpha, every fourth byte, is left alone.
    void applyScrubRecipe(std::vector<std::uint8_t>& rgba, int, int, const ScrRecipe& recipe,
                          ScrColour) const override {
        ++recipeRuns;
        // The wait is bounded so that a test which fails before releasing it cannot hang the run.
        // The future must be valid by the time heldThreshold matches.
        if (recipe.threshold == heldThreshold) held.wait_for(std::chrono::seconds(10));
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            if (i % 4 != 3) rgba[i] = static_cast<std::uint8_t>(recipe.threshold);
        }
    }
    // An exception_ptr gives up its message only by being rethrown. The added prefix shows that a
    // session's error text came through the engine.
    std::string errorText(std::exception_ptr error) const override {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return std::string("খোলা যায়নি: ") + e.what();
        }
    }

    // Setting this to 0 yields a source that opens but from which no preview can be built.
    int previewWidth = 2;
    mutable std::vector<std::shared_ptr<MemoryMapSource>> opened;
    // Atomic because recipes can run beside the test's own thread: one application may still be
    // waiting on held while a second one finishes.
    mutable std::atomic<int> recipeRuns{0};
    // No recipe within the limits has a threshold of -1, so nothing waits until a test sets this.
    int heldThreshold = -1;
    std::shared_future<void> held;
};

storage::PickedFile pickedFile(std::string name, std::string content) {
    storage::PickedFile file;
    file.name = std::move(name);
    file.bytes.assign(content.begin(), content.end());
    return file;
}

// Gives each test its own home folder, a native side that answers with the app folder inside it,
// and a session whose hooks write into the fixture. Toasts and progress steps collect in the
// vectors, and a test closes the screen by setting open to false.
class ScrubberLoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        // The remembered app data folder is dropped before and after each test; otherwise a path
        // from one temporary home could be used in the next.
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(appData()));
        engine = std::make_shared<MemoryEngine>();
        ScrubberSession::Hooks hooks;
        // The flag is read at each call, not copied, so changing it during a load takes effect at
        // the session's next look.
        hooks.isOpen = [this] { return open; };
        hooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
        // onChanged reports any change, so a step is recorded only when it differs from the last
        // one recorded, and moments without progress are skipped. It reads the session member,
        // which is assigned after create returns, and so follows whichever session the fixture
        // currently holds.
        hooks.onChanged = [this] {
            const auto& progress = session->progress();
            if (progress && (progresses.empty() || progresses.back() != *progress))
                progresses.push_back(*progress);
        };
        session = ScrubberSession::create(engine, hooks);
    }
    void TearDown() override {
        session->close();
        storage::forgetAppDataFolder();
    }

    std::string appData() const { return home.path() + "/app"; }
    std::string jobFile(const std::string& name) const {
        return appData() + "/mapscrubber/autosave/" + name;
    }
    // Waits for the load to finish. False covers both a failed future and a load that ended
    // without taking the file; tests tell them apart by the session's error text.
    bool load(storage::PickedFile file, int page = 1, bool suppress = false) {
        auto loaded = settle(loadScrubberFile(session, std::move(file), page, suppress));
        return !loaded.hasError() && loaded.value();
    }

    // Members are destroyed in reverse order, so the folder outlives the engine and session
    // declared after it.
    TemporaryHome home;
    ScriptedNative native;
    std::shared_ptr<MemoryEngine> engine;
    std::shared_ptr<ScrubberSession> session;
    std::vector<ScrProgress> progresses;
    std::vector<std::string> toasts;
    bool open = true;
};

}  // namespace

TEST_F(ScrubberLoadingTest, APdfLoadsWithItsProgressAndPreview) {
    ASSERT_TRUE(load(pickedFile("Mouza.pdf", "PDF"), 3));
    // The whole list is compared, which fixes the order and fractions of the steps as well as
    // their texts. Afterwards the progress is cleared, not left at its last step.
    EXPECT_EQ(progresses, (std::vector<ScrProgress>{
                              {kScrCheckingTitle, kScrReadingDetail, 0.08},
                              {kScrCheckingTitle, kScrPdfDetail, 0.24},
                              {kScrPreviewTitle, kScrResolutionDetail, 0.34},
                              {kScrPreviewTitle, kScrColoursDetail, 0.72},
                          }));
    EXPECT_EQ(session->stage(), ScrubberStage::ready);
    EXPECT_FALSE(session->progress());
    EXPECT_EQ(session->error(), "");
    EXPECT_EQ(session->fileName(), "Mouza.pdf");
    EXPECT_EQ(session->page(), 3);
    ASSERT_TRUE(session->preview());
    // The transparent preview is flattened on white; its paper colour is taken from it.
    EXPECT_EQ(session->preview()->basePixels(), (std::vector<std::uint8_t>(16, 255)));
    EXPECT_EQ(session->preview()->borderColour(), (ScrColour{255, 255, 255}));
    EXPECT_TRUE(session->autosaveScheduled());

    // An image has no PDF step; the earlier preview is disposed once.
    progresses.clear();
    ASSERT_TRUE(load(pickedFile("scan.png", "PNG")));
    EXPECT_EQ(progresses.size(), 3u);
    EXPECT_EQ(progresses[1].detail, kScrResolutionDetail);
    // Exactly one close is expected: 0 would leak the replaced source and 2 would close it twice.
    // The source now on show stays open.
    EXPECT_EQ(engine->opened[0]->closeCount, 1);
    EXPECT_EQ(engine->opened[1]->closeCount, 0);
}

TEST_F(ScrubberLoadingTest, FailuresShowTheToolsErrorText) {
    EXPECT_FALSE(load(pickedFile("locked.pdf", "PDF")));
    EXPECT_EQ(session->error(), "খোলা যায়নি: password required");
    EXPECT_FALSE(session->progress());
    EXPECT_FALSE(session->preview());

    // A preview that cannot be built closes the source it came from.
    engine->previewWidth = 0;
    EXPECT_FALSE(load(pickedFile("blank.png", "PNG")));
    // Here the source did open, so the failure path owns it and has to close it; the locked file
    // never produced one.
    EXPECT_EQ(engine->opened.back()->closeCount, 1);
    EXPECT_FALSE(session->error().empty());
    // A failed load schedules no save, so a broken file does not become the kept job.
    EXPECT_FALSE(session->autosaveScheduled());

    // A later good file clears the error.
    engine->previewWidth = 2;
    EXPECT_TRUE(load(pickedFile("good.png", "PNG")));
    EXPECT_EQ(session->error(), "");
}

TEST_F(ScrubberLoadingTest, AScreenClosedDuringTheLoadGetsNothing) {
    auto loading = loadScrubberFile(session, pickedFile("map.png", "PNG"));
    // The flag changes while the load is under way and before settle lets it finish. The source is
    // opened all the same, and since no session takes it over, the load closes it itself and
    // answers false without an error.
    open = false;
    settle(loading);
    EXPECT_FALSE(loading.value());
    EXPECT_FALSE(session->preview());
    ASSERT_EQ(engine->opened.size(), 1u);
    EXPECT_EQ(engine->opened[0]->closeCount, 1);
}

TEST_F(ScrubberLoadingTest, TheRecipeIsAppliedOnlyWhenItsKeyChanges) {
    ScrRecipe recipe;
    recipe.clean = true;
    // The recipe is set before loading, so the load itself makes the first application: one run
    // and generation 1.
    session->setRecipe(recipe);
    ASSERT_TRUE(load(pickedFile("map.png", "PNG")));
    const ScrPreviewPtr preview = session->preview();
    ASSERT_TRUE(preview->cleanedImage());
    // Four pixels painted with the threshold 128; alpha is 255 because the preview was flattened
    // before the recipe ran.
    EXPECT_EQ(preview->cleanedImage()->rgba,
              (std::vector<std::uint8_t>{128, 128, 128, 255, 128, 128, 128, 255, 128, 128, 128, 255,
                                         128, 128, 128, 255}));
    EXPECT_EQ(preview->optionKey(), recipe.optionKey());
    EXPECT_EQ(preview->generation(), 1);

    recipe.dpi = 600;  // not part of the key
    settle(preview->applyRecipe(recipe));
    EXPECT_EQ(engine->recipeRuns, 1);
    EXPECT_EQ(preview->generation(), 1);

    // A recipe that changes no pixels drops the cleaned image, and this counts as a new
    // generation.
    settle(preview->applyRecipe(ScrRecipe()));
    EXPECT_FALSE(preview->cleanedImage());
    EXPECT_EQ(preview->optionKey(), "original");
    EXPECT_EQ(preview->generation(), 2);

    // A slower application overtaken by a newer one lets its image go.
    std::promise<void> release;
    // The future is put in place before the threshold that makes the engine wait on it.
    engine->held = release.get_future().share();
    engine->heldThreshold = 10;
    ScrRecipe slow = recipe;
    slow.threshold = 10;
    ScrRecipe fast = recipe;
    fast.threshold = 20;
    // The slow application starts first and is stuck in the engine when the fast one starts and
    // completes. Its late result must not replace the newer image.
    auto overtaken = preview->applyRecipe(slow);
    auto newest = preview->applyRecipe(fast);
    settle(newest);
    ASSERT_TRUE(preview->cleanedImage());
    EXPECT_EQ(preview->cleanedImage()->rgba[0], 20);
    // Released before settling, or the slow run would sit out its full wait.
    release.set_value();
    settle(overtaken);
    EXPECT_EQ(preview->cleanedImage()->rgba[0], 20);
    EXPECT_EQ(preview->optionKey(), fast.optionKey());
    // From generation 2, the slow request makes 3 and the fast one 4: the count moves with each
    // request, including one whose image is discarded.
    EXPECT_EQ(preview->generation(), 4);
}

TEST_F(ScrubberLoadingTest, TheJobIsKeptAndRestoredAtTheNextStart) {
    settle(restoreScrubberJob(session));  // an empty folder restores nothing
    EXPECT_TRUE(toasts.empty());
    // The job folder has to be known after a restore even when nothing was found, since the later
    // saves go into it.
    ASSERT_TRUE(session->jobFolder());

    ScrRecipe recipe;
    recipe.output = ScrOutput::pngTransparent;
    session->setRecipe(recipe);
    session->setInputKind(ScrInput::pdf);
    ASSERT_TRUE(load(pickedFile("Mouza.PDF", "PDF-BYTES"), 2));
    settle(session->autosave());
    // The copy has a fixed name with the extension in lower case. The name as picked, Mouza.PDF,
    // comes back from the state file after the restart.
    EXPECT_EQ(listFolder(appData() + "/mapscrubber/autosave"),
              (std::vector<std::string>{"source.pdf", "state.json"}));
    EXPECT_EQ(Json::parse(readWhole(jobFile("state.json")))["recipe"], recipe.toJson());
    session->close();

    // The next start brings the same file, page, input and recipe back, and says so.
    open = true;
    // The hooks are copied out first because the next line replaces the session they are read
    // from.
    ScrubberSession::Hooks hooks = session->hooks();
    session = ScrubberSession::create(engine, hooks);
    settle(restoreScrubberJob(session));
    // The toast may follow the end of the restore, so it is waited for.
    ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts, (std::vector<std::string>{kScrRestoredMessage}));
    EXPECT_EQ(session->fileName(), "Mouza.PDF");
    EXPECT_EQ(session->page(), 2);
    EXPECT_EQ(session->recipe(), recipe);
    EXPECT_EQ(session->inputKind(), ScrInput::pdf);
    // Restoring loads a file but schedules no save, because the job on disk is already current.
    EXPECT_FALSE(session->autosaveScheduled());

    // The restored job's copy is not written again by the next save.
    writeWhole(jobFile("source.pdf"), "edited on disk");
    settle(session->autosave());
    EXPECT_EQ(readWhole(jobFile("source.pdf")), "edited on disk");
}

// Closing with a scheduled save must still write the job, and closing without one must leave the
// files alone. Both rows then check that a closed session writes nothing further.
TEST_F(ScrubberLoadingTest, ClosingWritesOnlyAJobSaveStillWaitingForItsTimer) {
    struct Case {
        const char* what;
        bool savedBeforeClosing;
    };
    const Case cases[] = {{"closed within the save delay after a change", false},
                          {"closed with nothing waiting", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open = true;
        session = ScrubberSession::create(engine, session->hooks());
        // Removes the job of the previous row, which would otherwise be restored into this one.
        fs::remove_all(appData() + "/mapscrubber");
        settle(restoreScrubberJob(session));
        ASSERT_TRUE(session->jobFolder());
        ScrRecipe recipe;
        recipe.threshold = 90;
        session->setRecipe(recipe);
        ASSERT_TRUE(load(pickedFile("map.png", "PNG")));
        ASSERT_TRUE(session->autosaveScheduled());
        if (c.savedBeforeClosing) {
            settle(session->autosave());
            // With the save already done, a marker replaces the state file; any write made by
            // closing would overwrite it.
            writeWhole(jobFile("state.json"), "sentinel");
        }

        session->close();
        EXPECT_FALSE(session->autosaveScheduled());
        // Closing does not wait for the write it starts, so the test does before reading the file.
        settle(session->pendingSave());
        ASSERT_TRUE(fs::exists(jobFile("state.json")));
        if (c.savedBeforeClosing) {
            EXPECT_EQ(readWhole(jobFile("state.json")), "sentinel");
        } else {
            EXPECT_EQ(Json::parse(readWhole(jobFile("state.json")))["recipe"], recipe.toJson());
        }
        // Nothing of the closed screen writes any more.
        writeWhole(jobFile("state.json"), "after");
        session->scheduleAutosave();
        settle(session->autosave());
        // The condition is never true, so the loop runs its full time and gives a timer left
        // running the chance to fire and overwrite the marker.
        pumpUntil([] { return false; }, 700);
        EXPECT_EQ(readWhole(jobFile("state.json")), "after");
        ASSERT_EQ(engine->opened.size(), 1u);
        EXPECT_EQ(engine->opened[0]->closeCount, 1) << "the preview's map source was not closed";
        // Emptied so that the next row again finds exactly one opened source.
        engine->opened.clear();
    }
}

TEST_F(ScrubberLoadingTest, ARestoredFileThatNoLongerOpensShowsNoMessage) {
    writeWhole(jobFile("source.pdf"), "PDF");
    // The engine decides by the stored filename, not by the copy's name, so this job exists on
    // disk but fails to open.
    writeWhole(jobFile("state.json"), R"({"filename":"locked.pdf","file":"source.pdf"})");
    settle(restoreScrubberJob(session));
    // Some extra turns give a late toast time to appear before its absence is checked.
    pumpTurns();
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(session->error().empty());
}

// Fractions outside 0 to 1 are pulled to the nearer end: 1.7 becomes 1.0 and -0.2 becomes 0.0.
TEST_F(ScrubberLoadingTest, ProgressIsClamped) {
    session->setProgress(ScrProgress{"a", "b", 1.7});
    EXPECT_EQ(session->progress()->fraction, 1.0);
    session->setProgress(ScrProgress{"a", "b", -0.2});
    EXPECT_EQ(session->progress()->fraction, 0.0);
}

}  // namespace quillmark::mapfolders
