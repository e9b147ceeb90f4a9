#pragma once
// A Print Desk controller over a scratch folder and a hand-driven clock, whose confirmation
// questions are recorded and answered as the test says, and small element builders.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/print_desk/print_page_names.h"

namespace pdacttest {

using namespace quillmark::printdesk;

class ControllerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        scheduler = std::make_shared<pdtest::ManualScheduler>();
        PdControllerSetup setup;
        setup.folder = dir.path().toStdString();
        setup.scheduler = scheduler;
        setup.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        setup.openSteps.applySampleDefaults = [this](PdDocument& page) {
            ++sampleDefaultsRuns;
            page.header["title"] = "sample title";
        };
        controller = std::make_unique<PdController>(std::move(setup));
        controller->commit();  // the history starts at the empty page
    }
    void TearDown() override {
        controller->dispose();
        pdFrameHooks() = PdFrameHooks();
    }

    PdElement& add(PdJson map) {
        controller->document.elements.emplace_back(std::move(map));
        return controller->document.elements.back();
    }
    PdElement* find(const std::string& id) { return controller->document.elementById(id); }
    std::string folder() const { return dir.path().toStdString(); }
    // One edit happened after this one when the clock has moved past the merge window.
    void later() { scheduler->advance(2000); }

    QTemporaryDir dir;
    std::shared_ptr<pdtest::ManualScheduler> scheduler;
    std::unique_ptr<PdController> controller;
    std::vector<std::string> questions;
    bool answer = true;
    int sampleDefaultsRuns = 0;
};

inline PdJson element(const std::string& id, const std::string& type, const std::string& zone,
                      double x = 100, double y = 400, double w = 200, double h = 100) {
    return PdJson{{"id", id}, {"type", type}, {"zone", zone}, {"x", x},
                  {"y", y},   {"w", w},       {"h", h}};
}

}  // namespace pdacttest
