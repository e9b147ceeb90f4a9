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

class RecordingHost : public primer::EasyWorkspaceHost {
  public:
    bool mounted() const override { return isMounted; }
    std::string tabSuffix() const override { return "-tab2"; }
    primer::EasyMeasureSettings& settings() override { return settings_; }
    mapfolders::EasyWorkspaceModel& model() override { return model_; }
    framework::Future<bool> applyServerDefaults() override {
        log.push_back("defaults");
        if (defaultsChange) settings_.viewSettings["labelSize"] = 14;
        return framework::readyFuture(defaultsChange);
    }
    void notify() override { log.push_back("notify"); }
    void setRestoreCandidate(std::optional<primer::EasyAutosaveSnapshot> snapshot) override {
        log.push_back(snapshot ? "candidate" : "no candidate");
        candidate = std::move(snapshot);
    }
    void startAutosaveTimer(std::chrono::milliseconds period) override {
        log.push_back("timer " + std::to_string(period.count()));
    }
    void autosaveNow(bool force) override { log.push_back(force ? "autosave forced" : "autosave"); }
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
    void afterProjectLoaded(bool adapt) override {
        log.push_back(adapt ? "loaded, adapt" : "loaded");
    }
    void afterFirstFrame(std::function<void()> step) override { frameSteps.push_back(step); }
    void placeSurveyPoints() override { log.push_back("survey"); }
    void importDxf() override { log.push_back("dxf"); }

    bool isMounted = true;
    bool defaultsChange = false;
    std::vector<std::string> log;
    std::vector<std::function<void()>> frameSteps;
    std::optional<primer::EasyAutosaveSnapshot> candidate;

  private:
    primer::EasyMeasureSettings settings_;
    mapfolders::EasyWorkspaceModel model_;
};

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
    void close() override {}
};

primer::EasyMapOpener nullOpener() {
    return [](const std::string&, const std::vector<std::uint8_t>&, int) {
        return framework::readyFuture(mapfolders::MapSourcePtr(std::make_shared<NullSource>()));
    };
}

class EasyStart : public PrimerFixture {};

TEST_F(EasyStart, RestoresInOrderAndLoadsTheTransferAfterTheFirstFrame) {
    writeWhole(primer::easySettingsFile(appFolder), R"({"qm_mp_prefs":{"strokeColor":"#FF0000"}})");
    writeWhole(mapfolders::easyAutosaveFolder(appFolder, "-tab2") + "/project.json",
               R"({"version":"qme-v2","maps":[]})");
    auto host = std::make_shared<RecordingHost>();
    host->defaultsChange = true;
    primer::EasyWorkspaceArguments arguments;
    arguments.mapTransfer =
        Json::parse(R"({"mapLayersData":[{"imageDataUrl":"data:image/png;base64,iVBORw0KGgo="}]})");
    settle(primer::restoreEasyWorkspace(host, arguments, nullOpener()));

    EXPECT_EQ(host->settings().viewSettings.at("lineColor"), "#FF0000");
    // The changed defaults were written back to the settings file.
    EXPECT_NE(readWhole(primer::easySettingsFile(appFolder)).find(R"("labelSize":14)"),
              std::string::npos);
    ASSERT_TRUE(host->candidate.has_value());
    EXPECT_EQ(host->log, (std::vector<std::string>{"notify", "defaults", "notify", "candidate",
                                                   "timer 5000"}));

    ASSERT_EQ(host->frameSteps.size(), 1u);
    host->log.clear();
    host->frameSteps[0]();
    ASSERT_TRUE(pumpUntil([&] { return host->log.size() >= 6; }));
    EXPECT_EQ(host->log, (std::vector<std::string>{"busy ম্যাপ লোড হচ্ছে...", "loaded, adapt",
                                                   "hint ✓ রিস্কেলার থেকে ১টি ম্যাপ সঠিক স্কেলে এসেছে",
                                                   "fit 100", "no candidate", "autosave forced"}))
        << host->log.size();
    EXPECT_EQ(host->model().layers.size(), 1u);
}

TEST_F(EasyStart, TransferWithoutMapsSaysSoAndKeepsTheCandidate) {
    auto host = std::make_shared<RecordingHost>();
    settle(primer::loadTransferredMaps(host, Json::parse(R"({"mapLayersData":[]})"), nullOpener()));
    EXPECT_EQ(host->log,
              (std::vector<std::string>{"busy ম্যাপ লোড হচ্ছে...", "hint ম্যাপ খোলা যায়নি"}));

    // Survey and DXF imports wait for the first frame and a mounted screen.
    primer::EasyWorkspaceArguments arguments;
    arguments.surveyImport = true;
    arguments.dxfImport = true;
    settle(primer::restoreEasyWorkspace(host, arguments, nullOpener()));
    ASSERT_EQ(host->frameSteps.size(), 2u);
    host->log.clear();
    host->frameSteps[0]();
    host->isMounted = false;
    host->frameSteps[1]();
    EXPECT_EQ(host->log, (std::vector<std::string>{"survey"}));
}

}  // namespace
