/*
 * Prepares an open document and wraps the steps of finding, awaiting and clicking dialog widgets
 * by key. Items are addressed by their index in the document, so an index from add() stays right
 * only while nothing is inserted or removed before it.
 */
#pragma once
// An editor state with a few plots, and the taps the sheet tests share.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "primer_measure/document/measure_history.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {

using Json = nlohmann::ordered_json;

class SheetFixture : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        editor->documentOpen = true;
        // At one foot per pixel, coordinates read directly as feet, so each side of square() is
        // 100 feet long.
        editor->document.feetPerPixel = 1;
    }

    // A square plot 100 wide at (x, 0) with the given data.
    primer::MeasureItem square(double x, Json data = Json::object()) {
        return primer::makeMeasureItem("plot", {{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}},
                                       data);
    }
    std::size_t add(primer::MeasureItem item) {
        editor->document.items.push_back(std::move(item));
        return editor->document.items.size() - 1;
    }
    primer::MeasureItem& item(std::size_t i) { return editor->document.items[i]; }
    const Json& data(std::size_t i) { return editor->document.items[i].data; }

    QWidget* dialogKey(const QString& name) const {
        // Null both when no dialog is open and when the key is absent, which lets waitFor() poll
        // it.
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(page, name) : nullptr;
    }
    bool waitFor(const QString& name) {
        return pumpUntil([&] { return dialogKey(name) != nullptr; });
    }
    void tap(const QString& name) {
        // A failure returns from tap() only; the calling test carries on.
        ASSERT_TRUE(waitFor(name)) << name.toStdString();
        QTest::mouseClick(dialogKey(name), Qt::LeftButton, {}, QPoint(4, 4));
        pumpTurns();
    }
    bool noDialog() {
        return pumpUntil([&] { return dialogPage() == nullptr; });
    }
    const std::vector<std::string>& undoLabels() const { return state->history.undoLabels; }
};

}  // namespace quillmark::testing
