// The share-unit cell's number picker: its title, the numbers 0 to the unit's largest value in
// four columns, a pick handed to the cell, and a dismissal that changes nothing.
#include "calculators/shares/share_unit_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using quillmark::framework::findByKey;

namespace {

class ShareUnitPickerTest : public KitFixture {};

TEST_F(ShareUnitPickerTest, PickingANumberHandsItToTheCell) {
    std::vector<int> changes;
    auto closed = openShareUnitPicker(
        anchor, {QStringLiteral("গণ্ডা"), 19, [&](int n) { changes.push_back(n); }});
    pumpTurns();
    QWidget* page = nav->currentRoute()->page();
    auto* title = findByKey<QLabel>(page, "share-unit-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("কত গণ্ডা?"));
    for (int n = 0; n <= 19; ++n) {
        EXPECT_NE(findByKey<QPushButton>(page, "share-unit-" + QString::number(n)), nullptr) << n;
    }
    EXPECT_EQ(findByKey<QPushButton>(page, "share-unit-20"), nullptr);
    auto* twelve = findByKey<QPushButton>(page, "share-unit-12");
    EXPECT_EQ(twelve->text(), QStringLiteral("১২"));
    // Four to a row: 12 stands in row 3, column 0.
    auto* grid = twelve->parentWidget()->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(twelve), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 0);

    QTest::mouseClick(twelve, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_EQ(changes, std::vector<int>{12});
}

TEST_F(ShareUnitPickerTest, DismissingChangesNothing) {
    std::vector<int> changes;
    auto closed = openShareUnitPicker(
        anchor, {QStringLiteral("কড়া"), 3, [&](int n) { changes.push_back(n); }});
    pumpTurns();
    EXPECT_NE(findByKey<QPushButton>(nav->currentRoute()->page(), "share-unit-3"), nullptr);
    nav->pop();
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_TRUE(changes.empty());
}

}  // namespace
