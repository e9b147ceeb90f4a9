// Autosave scheduling through the editor state: a burst of changes is written once after the
// last one, a failed write is tried again, a closed workspace keeps only the style, and leaving
// the foreground writes at once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "framework/app_lifecycle.h"
#include "state_test_support.h"

namespace quillmark::testing {
namespace {

class AutosaveSchedule : public StateFixture {
  protected:
    // An open document that also lives in the storage folder, so each write is one native save.
    void openStoredDocument() {
        openDocument("দাগ ৯");
        editor->documentUri = "file://" + kStore + "PrimerMeasure-A.qmk";
        editor->nameAtLastDocumentSave = editor->document.name;
    }
    bool idle() const { return !editor->saving && !editor->autosaveArmed(); }
};

TEST_F(AutosaveSchedule, BurstOfChangesIsWrittenOnceAfterTheLast) {
    openStoredDocument();
    // The changes come faster than the timer: each one re-arms it.
    for (int i = 0; i < 10; ++i) state->scheduleAutosave();
    EXPECT_TRUE(editor->dirty);
    EXPECT_TRUE(editor->autosaveArmed());
    EXPECT_EQ(native.count("saveProjectDocument"), 0) << "nothing is written at once";
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveProjectDocument") == 1 && idle(); }));
    EXPECT_FALSE(editor->dirty);
    EXPECT_TRUE(std::filesystem::exists(bundlePath()));
    pumpTurns();
    EXPECT_EQ(native.count("saveProjectDocument"), 1);
}

TEST_F(AutosaveSchedule, FailedWriteIsTriedAgain) {
    openStoredDocument();
    // The first write fails; the store answers every later one.
    int answered = 0;
    native.on(kFiles, "saveProjectDocument",
              [&answered](const EncodableValue& args, embedding::MethodResult& result) {
                  if (answered++ == 0) {
                      result.error("native-file-error", "disk full");
                      return;
                  }
                  const std::string file = argText(args, "filename");
                  result.success(EncodableValue(EncodableMap{
                      {EncodableValue("uri"), EncodableValue("file://" + kStore + file)},
                      {EncodableValue("path"), EncodableValue(kStore + file)}}));
              });
    state->scheduleAutosave();
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveProjectDocument") == 2 && idle(); }));
    EXPECT_FALSE(editor->dirty) << "the retry wrote the drawing";
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer_store::kAutosaveFailedStatus))
        << "the failure was reported";
    pumpTurns();
    EXPECT_EQ(native.count("saveProjectDocument"), 2);
}

TEST_F(AutosaveSchedule, ClosedWorkspaceKeepsOnlyTheStyle) {
    editor->document.drawingStyle = nlohmann::ordered_json{{"lineWidth", 1.5}};
    state->scheduleAutosave();
    const std::string styleFile = appFolder + "/measure-style.json";
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(styleFile) && !editor->dirty; }));
    EXPECT_FALSE(std::filesystem::exists(bundlePath()));
    EXPECT_EQ(native.count("saveProjectDocument"), 0);
}

TEST_F(AutosaveSchedule, LeavingTheForegroundWritesAtOnce) {
    openStoredDocument();
    editor->autosaveDelay = std::chrono::minutes(10);
    state->init();
    state->scheduleAutosave();
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationInactive);
    ASSERT_TRUE(
        pumpUntil([&] { return native.count("saveProjectDocument") == 1 && !editor->saving; }));
    EXPECT_FALSE(editor->dirty);
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
}

}  // namespace
}  // namespace quillmark::testing
