// The share-unit cell's tap: the cell's picker opens on a bottom sheet, a number picked there goes
// to the cell's change action, and a dismissal changes nothing.
#include "calculators/shares/share_unit_picker.h"

#include <QtTest/QTest>

#include "calculators/shares/ana_ganda_elements.h"
#include "shell/panels/pressable_card.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using quillmark::calc::AnaUnit;
using quillmark::calc::anaUnitPickerSheet;
using quillmark::framework::findByKey;

namespace {

// The fixture adds nothing of its own: the `anchor` and `nav` used in the tests come from
// KitFixture.
class ShareUnitPickerTest : public KitFixture {};

TEST_F(ShareUnitPickerTest, PickingANumberHandsItToTheCell) {
    std::vector<int> changes;
    // The change action holds `changes` by reference, so the list has to outlive the sheet;
    // waiting for `closed` before the checks sees to that.
    auto closed = openShareUnitPicker(anchor, {anaUnitPickerSheet(AnaUnit::ganda, 0, 700),
                                               [&](int n) { changes.push_back(n); }});
    pumpTurns();
    QWidget* page = nav->currentRoute()->page();
    ASSERT_NE(findByKey<QWidget>(page, "share-unit-picker"), nullptr);
    auto* twelve = findByKey<PressableCard>(page, "ana-pick-12");
    ASSERT_NE(twelve, nullptr);
    // The click below aims at the middle of the card's rectangle, which means nothing until the
    // card has been laid out with a size.
    ASSERT_TRUE(pumpUntil([&] { return twelve->isVisible() && !twelve->size().isEmpty(); }));
    QTest::mouseClick(twelve, Qt::LeftButton, Qt::NoModifier, twelve->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    // Comparing the whole list also catches a second call of the change action, not just a wrong
    // number.
    EXPECT_EQ(changes, std::vector<int>{12});
}

TEST_F(ShareUnitPickerTest, DismissingChangesNothing) {
    std::vector<int> changes;
    auto closed = openShareUnitPicker(anchor, {anaUnitPickerSheet(AnaUnit::kora, 1, 700),
                                               [&](int n) { changes.push_back(n); }});
    pumpTurns();
    // Shows that the sheet really offered its numbers before it is dismissed; without this, a
    // picker that never opened would pass the test as well.
    EXPECT_NE(findByKey<PressableCard>(nav->currentRoute()->page(), "ana-pick-3"), nullptr);
    nav->pop();
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_TRUE(changes.empty());
}

}  // namespace
