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

#include "tests/app/tools/print_desk/screen/pd_controller_fixture.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace pdalign {

using namespace quillmark::printdesk;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;

using pdtest::element;

class AlignFixture : public pdtest::PdControllerFixture {
  protected:
    void closeShown() override {
        delete shown;
        shown = nullptr;
    }
    std::string status() const { return controller->statusText.value().value_or(""); }

    // Shows `widget` on the home page in place of the one shown before.
    template <class W>
    W* show(W* widget, QRect rect = QRect(0, 0, 420, 900)) {
        delete shown;
        shown = place(widget, rect);
        pumpTurns();
        return widget;
    }
    QWidget* shown = nullptr;
};

}  // namespace pdalign
