#pragma once
// A Print Desk controller on a hand-driven clock in a kit window, with recorded confirmation
// questions, element builders and lookups of controls by key.

#include <gtest/gtest.h>

#include <QLabel>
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
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace pdalign {

using namespace quillmark::printdesk;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;

inline PdJson element(const std::string& id, const std::string& type, double x = 100,
                      double y = 400, double w = 200, double h = 100) {
    return PdJson{{"id", id}, {"type", type}, {"zone", "body"}, {"x", x},
                  {"y", y},   {"w", w},       {"h", h}};
}

class AlignFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(quillmark::framework::MotionLevel::off);
        scheduler = std::make_shared<pdtest::ManualScheduler>();
        PdControllerSetup setup;
        setup.folder = dir.path().toStdString();
        setup.scheduler = scheduler;
        setup.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        controller = std::make_unique<PdController>(std::move(setup));
        controller->commit();
    }
    void TearDown() override {
        delete shown;
        shown = nullptr;
        controller->dispose();
        KitFixture::TearDown();
    }

    PdElement& add(PdJson map) {
        controller->document.elements.emplace_back(std::move(map));
        return controller->document.elements.back();
    }
    PdElement* find(const std::string& id) { return controller->document.elementById(id); }
    // Commits what the test put on the page and moves past the merge window.
    void settle() {
        controller->commit();
        later();
    }
    void later() { scheduler->advance(2000); }
    std::string status() const { return controller->statusText.value().value_or(""); }

    // Shows `widget` on the home page in place of the one shown before.
    template <class W>
    W* show(W* widget, QRect rect = QRect(0, 0, 420, 900)) {
        delete shown;
        shown = place(widget, rect);
        pumpTurns();
        return widget;
    }
    template <class W = QWidget>
    W* key(const QString& name) {
        return quillmark::framework::findByKey<W>(window.get(), name);
    }
    template <class W = QWidget>
    W* key(const char* name) {
        return key<W>(QString::fromUtf8(name));
    }
    void click(const char* name) {
        auto* b = key<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        pumpTurns();
    }

    QTemporaryDir dir;
    std::shared_ptr<pdtest::ManualScheduler> scheduler;
    std::unique_ptr<PdController> controller;
    std::vector<std::string> questions;
    bool answer = true;
    QWidget* shown = nullptr;
};

}  // namespace pdalign
