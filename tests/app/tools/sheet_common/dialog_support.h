#pragma once
// A window with a navigator for the sheet dialogs, and ways to reach the controls of the dialog
// on top and to choose in its drop-downs as a user would.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "shell/kits/kit_label.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets::testing_support {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// Finds a control of the top dialog; a rebuilt dialog's retired controls are gone after a pump.
template <class W = QWidget>
W* topControl(framework::Navigator* nav, const QString& key) {
    pumpTurns();
    if (nav->routeCount() < 2) return nullptr;
    return framework::findByKey<W>(nav->currentRoute()->page(), key);
}

// Picks the entry whose data matches, as a user's choice does.
inline bool chooseIn(QComboBox* box, const QVariant& value) {
    if (!box) return false;
    const int row = box->findData(value);
    if (row < 0) return false;
    box->setCurrentIndex(row);
    emit box->activated(row);
    return true;
}
// Picks the entry with this text.
inline bool chooseText(QComboBox* box, const QString& text) {
    if (!box) return false;
    const int row = box->findText(text);
    if (row < 0) return false;
    box->setCurrentIndex(row);
    emit box->activated(row);
    return true;
}

// A sheet with an image of 200 × 100 pixels.
inline SheetLayer loadedSheet(std::int64_t id, const std::string& name) {
    SheetLayer sheet;
    sheet.id = id;
    sheet.name = name;
    sheet.source = SheetSourceFile(
        name + ".png", "image/png",
        std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{1, 2, 3}),
        200, 100, 1);
    return sheet;
}

}  // namespace quillmark::sheets::testing_support
