#pragma once
// A Freeform workspace with the survey commands (import, hub, export sheet) over the kits' test
// window, loaded with the small export project (a 30 x 40 ft plot with one sub-plot), its
// solved corners and two survey reference points; exported files are caught instead of saved.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "freeform/export/survey_export_actions.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/survey/survey_export_sheet.h"
#include "freeform/survey/survey_hub_sheet.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/freeform/export/export_fixture.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::survey {

struct CaughtFile {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::string mime;
};

inline Json measuredProjectJson() {
    Json json = quillmark::testing::rectangleProjectJson();
    json["exactPoints"] = json["points"];
    json["surveyPoints"] = Json::parse(
        R"([{"id": "BM1", "x": 30, "y": 40, "z": 12.5, "code": "BM"},
            {"id": "BM2", "x": 60, "y": 10, "code": "PEG"}])");
    return json;
}

class SurveyExportFixture : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        auto groups = freeform::freeformCommandGroups();
        freeform::survey::installSurveyCommands(groups);
        installSurveyHubCommands(groups);
        FreeformWorkspaceOptions options;
        options.toastLifetime = std::chrono::minutes(5);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
        auto files = caught;
        freeform::setExportFileSaver(
            [files](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
                files->push_back({std::move(bytes), name, std::move(mime)});
                return framework::readyFuture(name);
            });
    }
    void TearDown() override {
        freeform::setExportFileSaver({});
        KitFixture::TearDown();
        workspace->dispose();
        workspace.reset();
    }
    void loadMeasured() {
        workspace->loadDocument(quillmark::testing::documentOf(measuredProjectJson()));
    }

    // The visible control of that key on the open page (a rebuilt sheet keeps its old controls
    // hidden until they are deleted).
    template <class W = QWidget>
    W* visible(const QString& key) {
        if (nav->routeCount() < 2) return nullptr;
        for (W* w : framework::findAllByKey<W>(nav->currentRoute()->page(), key)) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    }
    template <class W = QWidget>
    W* waitVisible(const QString& key) {
        W* found = nullptr;
        quillmark::testing::pumpUntil([&] {
            found = visible<W>(key);
            return found != nullptr;
        });
        return found;
    }
    SurveyExportSheet* openSheet(const std::string& format) {
        workspace->runCommand(kSurveyExportCommand, anchor, format);
        return waitVisible<SurveyExportSheet>(QStringLiteral("survey-export-sheet"));
    }
    void press(const QString& key) {
        auto* button = waitVisible<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        quillmark::testing::pumpTurns();
    }

    std::unique_ptr<FreeformWorkspace> workspace;
    std::shared_ptr<std::vector<CaughtFile>> caught = std::make_shared<std::vector<CaughtFile>>();
};

}  // namespace quillmark::survey
