#pragma once
// A Print Desk controller on a hand-driven clock in a window with a navigator (for the sheets and
// dialogs), whose confirmation questions are recorded and answered as the test says, and small
// element builders.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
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
#include "tools/print_desk/screen/pd_properties_sheet.h"

namespace pdprops {

using namespace quillmark::printdesk;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

inline PdJson element(const std::string& id, const std::string& type, double x = 100,
                      double y = 400, double w = 200, double h = 100) {
    return PdJson{{"id", id}, {"type", type}, {"zone", "body"}, {"x", x},
                  {"y", y},   {"w", w},       {"h", h}};
}

// A plot drawing whose payload is `W` × `H` with one square plot stroked 2 wide.
inline PdJson drawing(const std::string& id, double x, double y, double w, double h, double W,
                      double H, PdJson labels = PdJson::array(),
                      PdJson dimensions = PdJson::array()) {
    PdJson d = element(id, "drawing", x, y, w, h);
    d["raw"] = {{"W", W},
                {"H", H},
                {"shapes",
                 PdJson::array({{{"x", 10}, {"y", 10}, {"w", 50}, {"h", 50}, {"strokeWidth", 2}}})},
                {"labels", std::move(labels)},
                {"dimensions", std::move(dimensions)}};
    return d;
}

class PropsFixture : public KitFixture {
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
        delete sheet;
        sheet = nullptr;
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

    // The sheet of an element on the home page; `closed` counts its close requests.
    PdPropertiesSheet& openSheet(const std::string& id, std::function<void()> link = {}) {
        delete sheet;
        sheet = place(new PdPropertiesSheet(*controller, id, std::move(link), [this] { ++closed; }),
                      QRect(0, 0, 600, 700));
        pumpTurns();
        return *sheet;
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
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
        pumpTurns();
    }
    // The value text of a slider row.
    QString pill(const char* row) {
        auto* w = key(row);
        if (!w) return {};
        // The pill is the one label of its own kind (the controls carry no meta-object).
        for (QLabel* label : w->findChildren<QLabel*>()) {
            if (auto* p = dynamic_cast<PdPill*>(label)) return p->text();
        }
        return {};
    }
    void slide(const char* row, int position) {
        auto* r = dynamic_cast<PdSliderRow*>(key(row));
        ASSERT_NE(r, nullptr) << row;
        r->moveSliderTo(position);
        pumpTurns();
    }

    QTemporaryDir dir;
    std::shared_ptr<pdtest::ManualScheduler> scheduler;
    std::unique_ptr<PdController> controller;
    std::vector<std::string> questions;
    bool answer = true;
    PdPropertiesSheet* sheet = nullptr;
    int closed = 0;
};

}  // namespace pdprops
