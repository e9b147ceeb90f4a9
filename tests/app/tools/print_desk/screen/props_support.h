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

#include "tests/app/tools/print_desk/screen/pd_controller_fixture.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_properties_sheet.h"

namespace pdprops {

using namespace quillmark::printdesk;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

using pdtest::element;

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

class PropsFixture : public pdtest::PdControllerFixture {
  protected:
    void SetUp() override {
        PdControllerFixture::SetUp();
        clicksMustBeEnabled = true;
    }
    void closeShown() override {
        delete sheet;
        sheet = nullptr;
    }

    // The sheet of an element on the home page; `closed` counts its close requests.
    PdPropertiesSheet& openSheet(const std::string& id, std::function<void()> link = {}) {
        delete sheet;
        sheet = place(new PdPropertiesSheet(*controller, id, std::move(link), [this] { ++closed; }),
                      QRect(0, 0, 600, 700));
        pumpTurns();
        return *sheet;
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

    PdPropertiesSheet* sheet = nullptr;
    int closed = 0;
};

}  // namespace pdprops
