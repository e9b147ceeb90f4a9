// The easy workspace's start-up order over a recording host: settings and server defaults, the
// restore candidate of its tab, the autosave timer, and a map transfer after the first frame.
#include "storage/primer_store/easy_workspace_start.h"

#include <gtest/gtest.h>

#include "primer_test_support.h"
#include "storage/map_folders/map_tool_autosave.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

// Each request is logged as a short text in the order it arrives, so one vector comparison checks
// both which steps ran and their sequence. Futures are returned already complete, apart from those
// that come from the saving code or a busy task.
class RecordingHost : public primer_store::EasyWorkspaceHost {
  public:
    bool mounted() const override { return isMounted; }
    // Selects the autosave folder of one tab; a test that prepares a project for restoring must
    // write it under the same suffix.
    std::string autosaveSuffix() const override { return "-tab2"; }
    void takeSettings(const primer_store::EasyMeasureSettings& read) override {
        log.push_back("settings");
        settings = read;
    }
    // The result tells the caller whether the defaults changed anything. When they do, labelSize
    // is set too, so the later save has a value that can be found in the file.
    framework::Future<bool> applyServerDefaults() override {
        log.push_back("defaults");
        if (defaultsChange) settings.viewSettings["labelSize"] = 14;
        return framework::readyFuture(defaultsChange);
    }
    // Goes through the real settings writer, which lets a test read the outcome back from disk.
    framework::Future<void> saveSettings() override {
        log.push_back("save settings");
        return primer_store::saveEasyMeasureSettings(settings);
    }
    void notify() override { log.push_back("notify"); }
    void useAutosaveFolder(workfolders::ToolWorkFolder folder) override {
        log.push_back("folder");
        autosaveFolder = folder.folder();
    }
    // An empty snapshot is logged as well, so dropping a candidate is as visible as setting one.
    void setRestoreCandidate(std::optional<primer_store::EasyAutosaveSnapshot> snapshot) override {
        log.push_back(snapshot ? "candidate" : "no candidate");
        candidate = std::move(snapshot);
    }
    void startAutosaveTimer(std::chrono::milliseconds period) override {
        log.push_back("timer " + std::to_string(period.count()));
    }
    void autosaveNow(bool force) override { log.push_back(force ? "autosave forced" : "autosave"); }
    // Runs the task at once and passes its future on untouched; the log entry shows that the work
    // was started under the busy text.
    framework::Future<std::optional<std::string>> runBusy(
        const QString& text,
        std::function<framework::Future<std::optional<std::string>>()> task) override {
        log.push_back("busy " + text.toStdString());
        return task();
    }
    void showHint(const QString& text) override { log.push_back("hint " + text.toStdString()); }
    void fitMapToView(double topReserve) override {
        log.push_back("fit " + std::to_string(static_cast<int>(topReserve)));
    }
    // The mere presence of the key refuses the transfer, whatever its value. An accepted transfer
    // leaves no log entry.
    bool refuseTransfer(const Json& transfer) override {
        if (!transfer.contains("refused")) return false;
        log.push_back("refused");
        return true;
    }
    // The throw comes before the log entry and before the layers are taken, so a failed placement
    // leaves the host as it was.
    void placeTransferredMaps(primer_store::TransferredMaps maps) override {
        if (placeFails) throw std::runtime_error("wrong shape");
        log.push_back(maps.adaptLabelSize ? "placed, adapt" : "placed");
        layers = std::move(maps.layers);
    }
    // Steps are kept instead of run; a test plays the first frame by calling them itself, at the
    // moment it chooses.
    void afterFirstFrame(std::function<void()> step) override { frameSteps.push_back(step); }
    void placeSurveyPoints() override { log.push_back("survey"); }
    void importDxf() override { log.push_back("dxf"); }

    bool isMounted = true;
    bool defaultsChange = false;
    bool placeFails = false;
    std::vector<std::string> log;
    std::vector<std::function<void()>> frameSteps;
    std::optional<primer_store::EasyAutosaveSnapshot> candidate;
    primer_store::EasyMeasureSettings settings;
    std::string autosaveFolder;
    std::vector<mapfolders::MapImageLayer> layers;
};

// A map source without bytes or pixels. What counts is closed, which shows whether the loader let
// go of a source that was not placed.
class NullSource : public mapfolders::MapSource {
  public:
    std::string fileName() const override { return "map1.png"; }
    mapfolders::SourceBytes bytes() const override { return nullptr; }
    bool isPdf() const override { return false; }
    bool isTiff() const override { return false; }
    int page() const override { return 1; }
    int previewWidth() const override { return 10; }
    int previewHeight() const override { return 10; }
    std::vector<std::uint8_t> rgba(int, int) const override { return {}; }
    void close() override { closed = true; }
    bool closed = false;
};

// The opener ignores the file data and hands out a new source on each call. If a list is given it
// also keeps every source, and that list must outlive the opener because only its pointer is
// captured.
primer_store::EasyMapOpener nullOpener(std::vector<std::shared_ptr<NullSource>>* opened = nullptr) {
    return [opened](const std::string&, const std::vector<std::uint8_t>&, int) {
        auto source = std::make_shared<NullSource>();
        if (opened) opened->push_back(source);
        return framework::readyFuture(mapfolders::MapSourcePtr(source));
    };
}

// A transfer with a single map. The openers in these tests do not look at the image data, so it
// need not be a whole picture.
const char* const kOneMap =
    R"({"mapLayersData":[{"imageDataUrl":"data:image/png;base64,iVBORw0KGgo="}]})";

class EasyStart : public PrimerFixture {};

TEST_F(EasyStart, RestoresInOrderAndLoadsTheTransferAfterTheFirstFrame) {
    writeWhole(primer_store::easySettingsFile(appFolder),
               R"({"qm_mp_prefs":{"strokeColor":"#FF0000"}})");
    // An empty map list is enough for the project to be offered as a restore candidate.
    writeWhole(mapfolders::easyAutosaveFolder(appFolder, "-tab2") + "/project.json",
               R"({"version":"qme-v2","maps":[]})");
    auto host = std::make_shared<RecordingHost>();
    host->defaultsChange = true;
    primer_store::EasyWorkspaceArguments arguments;
    arguments.mapTransfer = Json::parse(kOneMap);
    settle(primer_store::restoreEasyWorkspace(host, arguments, nullOpener()));

    // The stored strokeColor is read into viewSettings under the name lineColor.
    EXPECT_EQ(host->settings.viewSettings.at("lineColor"), "#FF0000");
    // The changed defaults were written back to the settings file.
    EXPECT_NE(readWhole(primer_store::easySettingsFile(appFolder)).find(R"("labelSize":14)"),
              std::string::npos);
    ASSERT_TRUE(host->candidate.has_value());
    // The screen is notified once after the stored settings and again after the server defaults,
    // and the save follows because those defaults changed something. No transfer step appears
    // here, since the map waits for the first frame.
    EXPECT_EQ(host->log,
              (std::vector<std::string>{"settings", "notify", "defaults", "notify", "save settings",
                                        "folder", "candidate", "timer 5000"}));
    // The workspace's own autosave writes into the folder the candidate came from.
    EXPECT_EQ(host->autosaveFolder, mapfolders::easyAutosaveFolder(appFolder, "-tab2"));

    ASSERT_EQ(host->frameSteps.size(), 1u);
    host->log.clear();
    host->frameSteps[0]();
    // The frame step returns nothing to wait on, so the test runs the event loop until the six
    // expected entries are there.
    ASSERT_TRUE(pumpUntil([&] { return host->log.size() >= 6; }));
    // The restore candidate is dropped and the autosave forced only after the maps are placed, so
    // a transfer that fails earlier cannot cost the user the saved project.
    EXPECT_EQ(host->log, (std::vector<std::string>{"busy ম্যাপ লোড হচ্ছে...", "placed, adapt",
                                                   "hint ✓ রিস্কেলার থেকে ১টি ম্যাপ সঠিক স্কেলে এসেছে",
                                                   "fit 100", "no candidate", "autosave forced"}))
        << host->log.size();
    EXPECT_EQ(host->layers.size(), 1u);
}

TEST_F(EasyStart, TransferWithoutMapsSaysSoAndKeepsTheCandidate) {
    auto host = std::make_shared<RecordingHost>();
    settle(primer_store::loadTransferredMaps(host, Json::parse(R"({"mapLayersData":[]})"),
                                             nullOpener()));
    // The log ends with the hint: no fit, no dropped candidate and no forced autosave follow an
    // empty transfer.
    EXPECT_EQ(host->log,
              (std::vector<std::string>{"busy ম্যাপ লোড হচ্ছে...", "hint ম্যাপ খোলা যায়নি"}));

    // Survey and DXF imports wait for the first frame and a mounted screen.
    primer_store::EasyWorkspaceArguments arguments;
    arguments.surveyImport = true;
    arguments.dxfImport = true;
    settle(primer_store::restoreEasyWorkspace(host, arguments, nullOpener()));
    // One step for the survey and one for the DXF file, queued in that order.
    ASSERT_EQ(host->frameSteps.size(), 2u);
    host->log.clear();
    host->frameSteps[0]();
    // The screen goes away between the two steps. The second still runs but must not reach
    // importDxf(), so being mounted is checked when a step runs, not when it is queued.
    host->isMounted = false;
    host->frameSteps[1]();
    EXPECT_EQ(host->log, (std::vector<std::string>{"survey"}));
}

TEST_F(EasyStart, ATransferThatCannotBePlacedLeavesNoMapOpen) {
    // opened is the number of sources the loader should have asked for; each of them must be
    // closed at the end, whatever stopped the transfer.
    struct Case {
        const char* what;
        std::string transfer;
        bool placeFails;
        bool goneWhileReading;
        std::vector<std::string> log;
        std::size_t opened;
    };
    const Case cases[] = {
        {"refused before anything opens",
         R"({"refused":true,"mapLayersData":[]})",
         false,
         false,
         {"refused"},
         0},
        {"a document the workspace cannot read",
         kOneMap,
         true,
         false,
         {"busy ম্যাপ লোড হচ্ছে...", "hint ম্যাপ খোলা যায়নি"},
         1},
        {"the screen went away while the map opened",
         kOneMap,
         false,
         true,
         {"busy ম্যাপ লোড হচ্ছে..."},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = std::make_shared<RecordingHost>();
        host->placeFails = c.placeFails;
        std::vector<std::shared_ptr<NullSource>> opened;
        // Holds the opener's answer back in the last case, so the screen can go away while the map
        // is still being read.
        framework::Promise<mapfolders::MapSourcePtr> pending;
        // Captures the loop's locals by reference, which works because the load is settled before
        // the iteration ends.
        primer_store::EasyMapOpener open = [&](const std::string&, const std::vector<std::uint8_t>&,
                                               int) {
            opened.push_back(std::make_shared<NullSource>());
            if (!c.goneWhileReading)
                return framework::readyFuture(mapfolders::MapSourcePtr(opened.back()));
            return pending.future();
        };
        auto loading = primer_store::loadTransferredMaps(host, Json::parse(c.transfer), open);
        if (c.goneWhileReading) {
            // Unmounting has to come before the promise is completed; the other way round, the
            // loader could place the map on a screen that is still there.
            host->isMounted = false;
            pending.complete(opened.back());
        }
        settle(loading);
        EXPECT_EQ(host->log, c.log);
        ASSERT_EQ(opened.size(), c.opened);
        // A source that never reached the host has no other owner to close it, so the loader must
        // do so both after a failed placement and after the screen has gone.
        for (const auto& source : opened) EXPECT_TRUE(source->closed);
        EXPECT_TRUE(host->layers.empty());
    }
}

}  // namespace
