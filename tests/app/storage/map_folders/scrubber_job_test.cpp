// The Map Scrubber's job folder: the recipe record, saving and reading a job, and the folder queue.
#include <filesystem>

#include "map_folders_support.h"
#include "tools/map_scrubber/scr_job_folder.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::mapfolders;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The text is compared whole, so the order of the keys is part of the format along with their
// values. The ordered Json type keeps keys in the order they were added.
TEST(ScrRecipeRecord, WritesItsKeysAndReadsThemBack) {
    EXPECT_EQ(ScrRecipe().toJson().dump(),
              R"({"version":1,"output":"jpg","dpi":300,"clean":false,"threshold":128,)"
              R"("background":"#ffffff","foreground":"#111827","strength":40,)"
              R"("transparentForeground":"#111827","keepColors":true})");

    // The output, both numbers, both switches, the threshold and the background all leave their
    // defaults, so a key that toJson writes and fromJson ignores makes the comparison fail.
    ScrRecipe recipe;
    recipe.output = ScrOutput::tiffTransparent;
    recipe.dpi = 600;
    recipe.clean = true;
    recipe.threshold = 90;
    recipe.background = 0xfafafa;
    recipe.strength = 75;
    recipe.keepColors = false;
    EXPECT_EQ(ScrRecipe::fromJson(recipe.toJson()), recipe);

    // Wrong kinds keep the defaults; colour texts are read as hexadecimal in either case.
    const ScrRecipe odd = ScrRecipe::fromJson(Json::parse(
        R"({"output":"gif","dpi":"600","clean":1,"background":"#ABCDEF","foreground":"red"})"));
    // "gif" is not an output the recipe knows, "600" is text and not a number, and 1 is a number
    // and not a boolean. None of them is converted.
    EXPECT_EQ(odd.output, ScrOutput::jpg);
    EXPECT_EQ(odd.dpi, 300);
    EXPECT_FALSE(odd.clean);
    // "#ABCDEF" gives 0xabcdef, while "red" is not hexadecimal and leaves the foreground at
    // 0x111827.
    EXPECT_EQ(odd.background, 0xabcdefu);
    EXPECT_EQ(odd.foreground, 0x111827u);
}

// The key has two halves joined by "|": cleaning (threshold, background, foreground) and
// transparency (strength, foreground, keepColors). A half that does not apply is "-", and colours
// are in decimal: 0xffffff is 16777215 and 0x111827 is 1120295.
TEST(ScrRecipeRecord, OptionKeyNamesWhatChangesThePixels) {
    ScrRecipe cleaned;
    cleaned.clean = true;
    ScrRecipe transparent;
    transparent.output = ScrOutput::pngTransparent;
    ScrRecipe both = cleaned;
    both.output = ScrOutput::tiffTransparent;
    both.keepColors = false;
    // Choosing PDF changes only the container, so it shares the key "original" with the default
    // JPG recipe.
    ScrRecipe pdf;
    pdf.output = ScrOutput::pdf;
    const std::tuple<ScrRecipe, bool, const char*> cases[] = {
        {ScrRecipe(), false, "original"},
        {pdf, false, "original"},
        {cleaned, true, "128,16777215,1120295|-"},
        {transparent, true, "-|40,1120295,true"},
        {both, true, "128,16777215,1120295|40,1120295,false"},
    };
    for (const auto& [recipe, changes, key] : cases) {
        EXPECT_EQ(recipe.needsCleaning(), changes) << key;
        EXPECT_EQ(recipe.optionKey(), key);
    }
}

// Only what follows the last dot counts, so "scan.final.Tiff" gives "tiff". A name without a dot,
// or with a slash after its last dot, falls back to "bin", which keeps path parts of a job's file
// name out of the copy's name.
TEST(ScrubberCopyName, TakesTheLowerCasedExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mouza.PDF", "source.pdf"},
        {"scan.final.Tiff", "source.tiff"},
        {"khatian", "source.bin"},
        {"map.p/../../x", "source.bin"},
    };
    for (const auto& [name, copy] : cases) EXPECT_EQ(scrubberCopyName(name), copy);
}

namespace {

// Gives each test its own job folder under a fresh temporary home, so neither files nor the
// remembered lastBytes pass from one test to the next. `home` is declared before `folder` and is
// therefore destroyed after it.
class ScrJobFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        folder = std::make_shared<ScrJobFolder>(home.path() + "/mapscrubber/autosave");
    }
    std::string file(const std::string& name) const { return folder->fileNamed(name); }
    std::vector<std::string> contents() const { return listFolder(folder->directory()); }
    // Reads through a new ScrJobFolder on the same directory, so the answer comes from the files
    // and not from what `folder` remembers of its saves.
    std::optional<ScrJobSnapshot> read() {
        auto job = settle(readScrubberJobQueued(std::make_shared<ScrJobFolder>(folder->directory())));
        // A folder with no usable job is an empty value, not an error, so this must hold even for
        // the records that are refused.
        EXPECT_FALSE(job.hasError());
        return job.value();
    }

    TemporaryHome home;
    std::shared_ptr<ScrJobFolder> folder;
};

// Leaves the recipe at its defaults. The bytes are passed as a shared object, and a later save
// compares that object's identity, not its content.
ScrJobSnapshot jobOf(std::string name, SourceBytes bytes, ScrInput input = ScrInput::pdf, int page = 1) {
    ScrJobSnapshot job;
    job.fileName = std::move(name);
    job.bytes = std::move(bytes);
    job.input = input;
    job.page = page;
    return job;
}

}  // namespace

TEST_F(ScrJobFolderTest, SavingTheSameBytesTwiceWritesTheCopyOnce) {
    // Both saves get this one object, which is the condition for leaving the copy alone the second
    // time.
    auto bytes = bytesOf("PDF-DATA");
    settle(saveScrubberJob(folder, jobOf("Mouza.PDF", bytes, ScrInput::pdf, 1)));
    EXPECT_EQ(contents(), (std::vector<std::string>{"source.pdf", "state.json"}));
    EXPECT_EQ(readWhole(file("source.pdf")), "PDF-DATA");
    EXPECT_EQ(readWhole(file("state.json")),
              R"({"version":1,"filename":"Mouza.PDF","file":"source.pdf","input":"pdf",)"
              R"("page":1,"recipe":{"version":1,"output":"jpg","dpi":300,"clean":false,)"
              R"("threshold":128,"background":"#ffffff","foreground":"#111827",)"
              R"("strength":40,"transparentForeground":"#111827","keepColors":true}})");

    // Changing the copy behind the folder's back shows whether the next save writes it: a rewrite
    // would bring "PDF-DATA" back.
    writeWhole(file("source.pdf"), "edited on disk");
    settle(saveScrubberJob(folder, jobOf("Mouza.PDF", bytes, ScrInput::pdf, 3)));
    EXPECT_EQ(readWhole(file("source.pdf")), "edited on disk");
    // The record is still rewritten when the copy is skipped, here with page 3 in place of page 1.
    EXPECT_EQ(Json::parse(readWhole(file("state.json")))["page"], 3);

    // Equal content in a new object, or a missing copy, is written again.
    settle(saveScrubberJob(folder, jobOf("Mouza.PDF", bytesOf("PDF-DATA"))));
    EXPECT_EQ(readWhole(file("source.pdf")), "PDF-DATA");
    fs::remove(file("source.pdf"));
    // lastBytes is the object of the save before, so identity alone would skip the copy. Only the
    // missing file makes this save write it.
    settle(saveScrubberJob(folder, jobOf("Mouza.PDF", folder->lastBytes)));
    EXPECT_EQ(readWhole(file("source.pdf")), "PDF-DATA");
}

TEST_F(ScrJobFolderTest, ANewFileReplacesTheOldCopyOnlyOnceItsRecordIsWritten) {
    settle(saveScrubberJob(folder, jobOf("map.pdf", bytesOf("PDF"))));
    // Stands for the remains of an interrupted write under a name that no later save in this test
    // uses.
    writeWhole(file("source.jpg.tmp"), "stale");

    // The record cannot be written: the old copy and the old record stay.
    const std::string oldRecord = readWhole(file("state.json"));
    // The record goes through this temporary name first, so blocking it makes the save fail after
    // the point where the new copy could be written.
    blockWritesOf(file("state.json.tmp"));
    auto failed =
        settle(saveScrubberJob(folder, jobOf("scan.png", bytesOf("PNG"), ScrInput::image)));
    EXPECT_TRUE(failed.hasError());
    // The old record still names source.pdf, so a folder whose save failed keeps reading back as
    // the old job.
    EXPECT_EQ(readWhole(file("source.pdf")), "PDF");
    EXPECT_EQ(readWhole(file("state.json")), oldRecord);

    unblockWritesOf(file("state.json.tmp"));
    settle(saveScrubberJob(folder, jobOf("scan.png", bytesOf("PNG"), ScrInput::image)));
    // The exact listing shows that a successful save also removes source.pdf, the stale
    // source.jpg.tmp and its own temporary files.
    EXPECT_EQ(contents(), (std::vector<std::string>{"source.png", "state.json"}));
    const auto job = read();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->fileName, "scan.png");
    EXPECT_EQ(job->input, ScrInput::image);

    settle(saveScrubberJob(folder, jobOf("khatian", bytesOf("RAW"))));
    EXPECT_EQ(contents(), (std::vector<std::string>{"source.bin", "state.json"}));
}

TEST_F(ScrJobFolderTest, ReadingTakesTheRecordWithItsDefaults) {
    writeWhole(file("source.pdf"), "PDF");
    const std::string recipe = R"("recipe":{"output":"png","clean":true,"threshold":100})";
    // When `restores` is false, the fields after it are only fillers, because the loop stops
    // before comparing them.
    struct Case {
        std::string record;
        bool restores;
        ScrInput input;
        int page;
        bool defaultRecipe;
    };
    // The first row reads page 2.9 as 2 and the unknown input "scan" as pdf. In the second, a
    // recipe that is text gives the default recipe and a missing page gives 1. A complete record
    // without "file" is refused, yet one cut short before that key still finds source.pdf.
    const Case cases[] = {
        {R"({"filename":"a.pdf","file":"source.pdf","input":"scan","page":2.9,)" + recipe + "}",
         true, ScrInput::pdf, 2, false},
        {R"({"filename":"a.pdf","file":"source.pdf","input":"image","recipe":"x"})", true,
         ScrInput::image, 1, true},
        {R"({"filename":"a.pdf","file":"source.png"})", false, ScrInput::pdf, 1, true},
        {R"({"filename":"a.pdf","file":"../source.pdf"})", false, ScrInput::pdf, 1, true},
        {R"({"filename":"a.pdf"})", false, ScrInput::pdf, 1, true},
        // A whole record whose copy name is no text names no copy.
        {R"({"filename":"a.pdf","file":5})", false, ScrInput::pdf, 1, true},
        {R"({"filename":"a.pdf","file":null})", false, ScrInput::pdf, 1, true},
        {R"(["source.pdf"])", false, ScrInput::pdf, 1, true},
        // Cut short: what reads of it restores, the rest takes its defaults.
        {R"({"file":"source.pdf",)", true, ScrInput::pdf, 1, true},
        {R"({"filename":"a.pdf","pa)", true, ScrInput::pdf, 1, true},
        // A page that is there but is no number says the record is not one of ours.
        {R"({"filename":"a.pdf","file":"source.pdf","page":"2"})", false, ScrInput::pdf, 1, true},
        {R"({"filename":"a.pdf","file":"source.pdf","page":null})", false, ScrInput::pdf, 1, true},
        {R"({"filename":"a.pdf","file":"source.pdf","page":[2]})", false, ScrInput::pdf, 1, true},
    };
    for (const Case& c : cases) {
        writeWhole(file("state.json"), c.record);
        const auto job = read();
        ASSERT_EQ(job.has_value(), c.restores) << c.record;
        if (!job) continue;
        EXPECT_EQ(job->input, c.input) << c.record;
        EXPECT_EQ(job->page, c.page) << c.record;
        EXPECT_EQ(job->recipe == ScrRecipe(), c.defaultRecipe) << c.record;
        EXPECT_EQ(std::string(job->bytes->begin(), job->bytes->end()), "PDF");
    }
    // The copy is still there, but without a record, or a temporary one, it makes no job.
    fs::remove(file("state.json"));
    EXPECT_FALSE(read());
}

// Sets up the state a kill leaves between writing the temporary record and moving it into place.
TEST_F(ScrJobFolderTest, ACrashThatLeftOnlyTheTemporaryRecordStillRestores) {
    writeWhole(file("source.tif"), "TIFF");
    writeWhole(file("state.json.tmp"),
               R"({"version":1,"filename":"sheet.tif","file":"source.tif","input":"image",)"
               R"("page":1})");
    const auto job = read();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->fileName, "sheet.tif");

    // The record itself wins over a temporary file beside it.
    writeWhole(file("state.json"), R"({"filename":"kept.tif","file":"source.tif"})");
    // Both records name the same copy, so only the file name tells which of them was read.
    EXPECT_EQ(read()->fileName, "kept.tif");
}

TEST_F(ScrJobFolderTest, AJobReadBackIsNotCopiedAgainAtTheNextSave) {
    settle(saveScrubberJob(folder, jobOf("map.pdf", bytesOf("PDF"))));
    // A second folder object has seen no save, so what it knows about the copy can only come from
    // reading.
    auto reader = std::make_shared<ScrJobFolder>(folder->directory());
    auto job = settle(readScrubberJobQueued(reader)).value();
    ASSERT_TRUE(job);
    // This compares pointers: reading must remember the very object it hands out, or the next save
    // would take the job for a new file and copy it again.
    EXPECT_EQ(reader->lastBytes, job->bytes);
    writeWhole(file("source.pdf"), "edited on disk");
    settle(saveScrubberJob(reader, *job));
    EXPECT_EQ(readWhole(file("source.pdf")), "edited on disk");
}

TEST(JobFolderQueue, RunsOperationsOfOneFolderOneAfterAnother) {
    ensureCoreApp();
    std::vector<std::string> log;
    // Holds the first operation open until the test completes it, which fixes the order of events
    // without any timing.
    framework::Promise<void> firstGate;
    auto first = runInJobFolderQueue<void>("/queue/a", [&]() {
        log.push_back("first starts");
        return firstGate.future().then([&] {
            log.push_back("first fails");
            throw std::runtime_error("disk full");
        });
    });
    auto second = runInJobFolderQueue<int>("/queue/a", [&]() {
        log.push_back("second starts");
        return framework::readyFuture(7);
    });
    auto other = runInJobFolderQueue<int>("/queue/b", [&]() {
        log.push_back("other folder");
        return framework::readyFuture(1);
    });
    // Finishing this while the first operation still waits shows that another folder has a queue
    // of its own.
    settle(other);
    // Gives the second operation turns in which it could wrongly start, so its absence from the
    // log means something.
    pumpTurns();
    EXPECT_EQ(log, (std::vector<std::string>{"first starts", "other folder"}));
    firstGate.complete();
    settle(second);
    // The failure stays with the operation that threw. The next in the queue still runs and
    // returns its own value.
    EXPECT_TRUE(first.hasError());
    EXPECT_EQ(second.value(), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"first starts", "other folder", "first fails",
                                             "second starts"}));
}

TEST(JobFolderQueue, OneFolderNamedTwoWaysIsStillOneQueue) {
    ensureCoreApp();
    // The same folder reached through a relative name and through its full path: the two
    // operations must still take turns.
    const std::string relative = "./queue-relative-folder";
    // Built from the current directory at run time, so both spellings mean one folder wherever the
    // test is started. The queue has to compare resolved paths, not the texts it is given.
    const std::string absolute =
        (std::filesystem::current_path() / "queue-relative-folder").string();
    std::vector<std::string> log;
    framework::Promise<void> firstGate;
    auto first = runInJobFolderQueue<void>(relative, [&]() {
        log.push_back("first starts");
        return firstGate.future().then([&] { log.push_back("first ends"); });
    });
    auto second = runInJobFolderQueue<int>(absolute, [&]() {
        log.push_back("second starts");
        return framework::readyFuture(2);
    });
    pumpTurns();
    EXPECT_EQ(log, (std::vector<std::string>{"first starts"}));
    firstGate.complete();
    settle(second);
    EXPECT_EQ(log, (std::vector<std::string>{"first starts", "first ends", "second starts"}));
}
