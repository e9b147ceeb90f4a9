#pragma once
// A Print Desk controller on a hand-driven clock in a kit window, with recorded confirmation
// questions answered as the test says, element builders and lookups of controls by key: what the
// tests of Print Desk's panels and sheets share.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "framework/keys.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tools/print_desk/print_page_names.h"

namespace pdtest {

inline quillmark::loose_json::PdJson element(const std::string& id, const std::string& type,
                                             double x = 100, double y = 400, double w = 200,
                                             double h = 100) {
    return quillmark::loose_json::PdJson{{"id", id}, {"type", type}, {"zone", "body"}, {"x", x},
                                         {"y", y},   {"w", w},       {"h", h}};
}

class PdControllerFixture : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(quillmark::framework::MotionLevel::off);
        scheduler = std::make_shared<ManualScheduler>();
        quillmark::printdesk::PdControllerSetup setup;
        setup.folder = dir.path().toStdString();
        setup.scheduler = scheduler;
        setup.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        controller = std::make_unique<quillmark::printdesk::PdController>(std::move(setup));
        controller->commit();
    }
    void TearDown() override {
        closeShown();
        controller->dispose();
        KitFixture::TearDown();
    }
    // Deletes what the test showed, before the controller goes.
    virtual void closeShown() {}

    quillmark::printdesk::PdElement& add(quillmark::loose_json::PdJson map) {
        controller->document.elements.emplace_back(std::move(map));
        return controller->document.elements.back();
    }
    quillmark::printdesk::PdElement* find(const std::string& id) {
        return controller->document.elementById(id);
    }
    // Commits what the test put on the page and moves past the merge window.
    void settle() {
        controller->commit();
        later();
    }
    void later() { scheduler->advance(2000); }

    template <class W = QWidget>
    W* key(const QString& name) {
        return quillmark::framework::findByKey<W>(window.get(), name);
    }
    template <class W = QWidget>
    W* key(const char* name) {
        return key<W>(QString::fromUtf8(name));
    }
    // Clicks the button keyed `name`; with `clicksMustBeEnabled` a disabled one fails the test.
    void click(const char* name) {
        auto* b = key<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        if (clicksMustBeEnabled) {
            ASSERT_TRUE(b->isEnabled()) << name;
        }
        b->click();
        quillmark::testing::pumpTurns();
    }

    QTemporaryDir dir;
    std::shared_ptr<ManualScheduler> scheduler;
    std::unique_ptr<quillmark::printdesk::PdController> controller;
    std::vector<std::string> questions;
    bool answer = true;
    bool clicksMustBeEnabled = false;
};

}  // namespace pdtest
