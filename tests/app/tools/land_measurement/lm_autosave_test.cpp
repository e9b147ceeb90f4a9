// The autosave file of the tool: writing only when the document's text changed, forgetting the
// last text after a failed write, the debounce, tolerant reading and the start-up choices.
#include "tools/land_measurement/lm_autosave.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::landmeasure;

namespace {

// The autosave reads the document through the callback, so a test changes the document and then
// asks for a save. Members are destroyed in reverse order, so the autosave goes before the
// document and the home folder it works with.
class LandAutosave : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    std::string folder() const { return landMeasureFolder(home.path()); }
    std::string file() const { return folder() + "/autosave.json"; }
    TemporaryHome home;
    LandMeasureDocument document;
    LandMeasureAutosave autosave{[this]() -> const LandMeasureDocument& { return document; }};
};

}  // namespace

TEST_F(LandAutosave, WritesOnlyWhenTheTextChanged) {
    EXPECT_EQ(folder(), home.path() + "/landmeasurement");
    // Without a folder the request settles without an error and starts no write.
    settle(autosave.schedule());
    EXPECT_EQ(autosave.writesStarted(), 0);  // no folder yet
    autosave.setFolder(folder());

    document.points = {{1, 2}, {3, 4}, {5, 7}};
    settle(scheduleLandMeasureAutosave(autosave));
    EXPECT_EQ(autosave.writesStarted(), 1);
    EXPECT_EQ(readWhole(file()), landMeasureText(document));
    // Scheduling, pausing the app and closing all ask for a save of the same text, and none of
    // them may start a second write.
    settle(autosave.schedule());
    autosave.lifecycleChanged(framework::AppLifecycleState::paused);
    settle(autosave.close());
    EXPECT_EQ(autosave.writesStarted(), 1);
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));

    const auto back = readLandMeasureAutosave(folder());
    ASSERT_TRUE(back);
    EXPECT_EQ(landMeasureText(*back), landMeasureText(document));
}

TEST_F(LandAutosave, StartingTextAndChangesAfterIt) {
    autosave.setFolder(folder());
    document.points = {{0, 0}, {4, 0}, {4, 3}};
    // Marks this text as already written, so the first save has nothing to do and no file appears.
    autosave.setLastWrittenText(landMeasureText(document));
    settle(autosave.schedule());
    EXPECT_EQ(autosave.writesStarted(), 0);
    EXPECT_FALSE(std::filesystem::exists(file()));

    document.snap = true;
    autosave.markChanged();
    EXPECT_TRUE(autosave.debouncing());
    ASSERT_TRUE(pumpUntil([this] { return autosave.writesStarted() == 1; }, 3000));
    // The counter rises when a write starts. The file may be read only after the pending write has
    // settled.
    settle(autosave.pending());
    EXPECT_EQ(readWhole(file()), landMeasureText(document));
    EXPECT_EQ(autosave.lastWrittenText(), landMeasureText(document));
}

TEST_F(LandAutosave, AFailedWriteIsRetriedWithTheNextSave) {
    autosave.setFolder(folder());
    document.points = {{0, 0}, {4, 0}, {4, 3}};
    // A non-empty folder in the place of the temporary file makes the write fail. The call also
    // creates the work folder above it.
    std::filesystem::create_directories(file() + ".tmp/block");
    const auto failed = settle(autosave.schedule());
    EXPECT_FALSE(failed.hasError());  // the user is not told
    // The last text must be forgotten, or the next save would see no change and skip the retry.
    EXPECT_FALSE(autosave.lastWrittenText());
    std::filesystem::remove_all(file() + ".tmp");
    settle(autosave.schedule());
    // The failed attempt counts as a start as well.
    EXPECT_EQ(autosave.writesStarted(), 2);
    EXPECT_EQ(readWhole(file()), landMeasureText(document));
}

TEST_F(LandAutosave, BrokenFilesCountAsNoAutosave) {
    EXPECT_FALSE(readLandMeasureAutosave(folder()));
    // An empty file, text that is not JSON, JSON that is not an object, and an object whose
    // corners are no list.
    for (const char* text : {"", "not json", "[1]", R"({"points": 5})"}) {
        writeWhole(file(), text);
        EXPECT_FALSE(readLandMeasureAutosave(folder())) << text;
    }
}

TEST_F(LandAutosave, StartUpRestoresWorkWithCorners) {
    const auto fresh = startLandMeasure(folder(), false);
    EXPECT_TRUE(fresh.document.points.empty());
    EXPECT_EQ(fresh.message, std::optional<std::string>(kLandPlaceCornersMessage));

    LandMeasureDocument saved;
    // A readable autosave without corners counts as nothing to restore and gives the same message
    // as a fresh start.
    writeWhole(file(), landMeasureText(saved));
    EXPECT_EQ(startLandMeasure(folder(), false).message,
              std::optional<std::string>(kLandPlaceCornersMessage));

    // Two corners, not yet a closed shape, are already work worth restoring.
    saved.points = {{0, 0}, {5, 0}};
    writeWhole(file(), landMeasureText(saved));
    const auto restored = startLandMeasure(folder(), false);
    EXPECT_EQ(restored.document.points, saved.points);
    EXPECT_EQ(restored.message, std::optional<std::string>(kLandRestoredMessage));
    EXPECT_FALSE(restored.document.fromFreeform);

    // Opened by the Freeform divider, the autosave is left alone.
    const auto divider = startLandMeasure(folder(), true);
    EXPECT_TRUE(divider.document.points.empty());
    EXPECT_TRUE(divider.document.fromFreeform);
    // Without a work folder the tool starts fresh.
    EXPECT_TRUE(startLandMeasure(std::nullopt, false).document.points.empty());
}
