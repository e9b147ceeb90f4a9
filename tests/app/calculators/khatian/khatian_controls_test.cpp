// The wizard's own controls and the searchable pick list, offscreen: label marks, the two input
// filters, the picker's disabled look, the item header, the action row, and the pick list's
// search, write-yourself entry and answers.
#include "calculators/khatian/khatian_controls.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>

#include "calculators/khatian/khatian_draft.h"
#include "calculators/khatian/khatian_pick_list.h"
#include "framework/text_field.h"
#include "shell/panels/kit_text.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using namespace quillmark::khatian;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::tap;

namespace {

// Sends one key event per character, so the field's filter runs after each one on the text kept so
// far, as it does with real typing. The text is added to what the field already holds; clear the
// field first to replace it.
void pressKeys(framework::TextField* field, const QString& text) {
    field->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    pumpTurns();
}

TEST(KhatianControls, LabelMarks) {
    EXPECT_EQ(khatianFieldLabelText(QStringLiteral("A"), false, false), QStringLiteral("A"));
    EXPECT_EQ(khatianFieldLabelText(QStringLiteral("A"), true, false),
              QStringLiteral("A  (ঐচ্ছিক)"));
    EXPECT_EQ(khatianFieldLabelText(QStringLiteral("A"), false, true), QStringLiteral("A *"));
    // With both marks the optional note comes before the star.
    EXPECT_EQ(khatianFieldLabelText(QStringLiteral("A"), true, true),
              QStringLiteral("A  (ঐচ্ছিক) *"));
}

TEST(KhatianControls, TextFieldsFilterWhatIsTyped) {
    KitWindow window;
    struct Case {
        bool numeric;
        const char* typed;
        const char* kept;
    };
    // A numeric field keeps the first decimal point and drops later ones, turns a danda into a
    // point, and drops letters, spaces, commas and the minus sign. Its digits stay in the script
    // they were typed in. A plain text field keeps everything but turns Latin digits into Bengali
    // ones.
    const Case cases[] = {
        {true, "12.5.3", "12.53"}, {true, "৩৩।৫", "৩৩.৫"},    {true, "a 1,-2", "12"},
        {false, "356", "৩৫৬"},     {false, "দাগ 1", "দাগ ১"},
    };
    for (const Case& c : cases) {
        TextController controller;
        QString reported;
        KhatianTextFieldOptions options;
        options.label = QStringLiteral("L");
        options.numeric = c.numeric;
        options.onChange = [&reported](const QString& text) { reported = text; };
        auto* field = window.place(new KhatianTextField(&controller, options));
        pressKeys(field->field(), QString::fromUtf8(c.typed));
        // The visible text, the controller and the reported value must all hold the filtered text.
        // If one of them kept the raw input, the draft and the screen would differ.
        EXPECT_EQ(field->field()->text(), QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(controller.value(), QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(reported, QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(field->suffix(), nullptr);
        // The field holds a pointer to the controller, and its callback refers to a string that
        // lives only for this pass of the loop. It is deleted here, before both go out of scope.
        delete field;
    }
    TextController controller(QStringLiteral("৫"));
    KhatianTextFieldOptions options;
    options.label = QStringLiteral("মোবাইল");
    options.keyboard = KhatianKeyboard::phone;
    options.suffix = QStringLiteral("শতক");
    auto* field = window.place(new KhatianTextField(&controller, options));
    EXPECT_EQ(field->field()->text(), QStringLiteral("৫"));
    EXPECT_EQ(field->keyboard(), KhatianKeyboard::phone);
    ASSERT_NE(field->suffix(), nullptr);
    EXPECT_EQ(field->suffix()->text(), QStringLiteral("শতক"));
    // The binding works in both directions: a value set from code reaches the visible field
    // without any typing.
    controller.setValue(QStringLiteral("৭"));
    EXPECT_EQ(field->field()->text(), QStringLiteral("৭"));
}

TEST(KhatianControls, PickerWithoutTapIsFadedAndInert) {
    KitWindow window;
    int taps = 0;
    // The null callback is what disables the picker. There is no separate enabled flag, and the
    // fade is an opacity effect on the box.
    auto* picker = window.place(new KhatianPickerField(QStringLiteral("উপজেলা"), QString(),
                                                       QStringLiteral("hint"), nullptr));
    EXPECT_TRUE(picker->showsHint());
    EXPECT_EQ(picker->shownText(), QStringLiteral("hint"));
    EXPECT_NE(qobject_cast<QGraphicsOpacityEffect*>(picker->box()->graphicsEffect()), nullptr);
    tap(picker->box());
    EXPECT_EQ(taps, 0);
    // An update replaces the value and the callback together. Once there is a callback the effect
    // must be gone completely, not just set to full opacity, and the tap must get through.
    picker->update(QStringLiteral("সাভার"), QStringLiteral("hint"), [&taps] { ++taps; });
    pumpTurns();
    EXPECT_EQ(picker->box()->graphicsEffect(), nullptr);
    EXPECT_EQ(picker->shownText(), QStringLiteral("সাভার"));
    tap(picker->box());
    EXPECT_EQ(taps, 1);
}

TEST(KhatianControls, HeaderAndActionRow) {
    KitWindow window;
    auto* plain = window.place(new KhatianItemHeader(QStringLiteral("দাগ ১"), Qt::green, nullptr));
    // Whether an item can be removed is decided by the callback alone: without one, no delete
    // button is created.
    EXPECT_EQ(plain->deleteButton(), nullptr);
    int removed = 0;
    auto* removable = window.place(
        new KhatianItemHeader(QStringLiteral("দাগ ২"), Qt::green, [&removed] { ++removed; }));
    ASSERT_NE(removable->deleteButton(), nullptr);
    tap(removable->deleteButton());
    EXPECT_EQ(removed, 1);

    QStringList ran;
    std::vector<KhatianAction> actions;
    // The label pointer is captured by value and points to a string literal, so it stays valid
    // after the loop. Capturing the loop variable by reference would leave it dangling.
    for (const char* label : {"এক", "দুই", "তিন", "চার"})
        actions.push_back({QIcon(),
                           QString::fromUtf8(label),
                           [&ran, label] { ran.append(QString::fromUtf8(label)); },
                           {}});
    auto* row = window.place(new KhatianActionRow(actions));
    row->setFixedWidth(400);
    pumpTurns();
    ASSERT_EQ(row->tiles().size(), 4u);
    // Four tiles share the width left after three gaps of 8: (400 - 24) / 4 = 94.
    for (PressableCard* tile : row->tiles()) EXPECT_EQ(tile->width(), (400 - 3 * 8) / 4);
    tap(row->tiles()[2]);
    EXPECT_EQ(ran, QStringList{QStringLiteral("তিন")});
}

TEST(KhatianPickList, FilterIgnoresLatinCaseAndSpaces) {
    const QStringList items = {QStringLiteral("Alpha"), QStringLiteral("beta"),
                               QStringLiteral("নবাবগঞ্জ"), QStringLiteral("কিশোরগঞ্জ")};
    // An empty search, or one of spaces only, filters nothing and returns the full list in its
    // order. Other searches are trimmed and match anywhere in an item, so গঞ্জ finds names that
    // end with it.
    EXPECT_EQ(filterPickItems(items, QString()), items);
    EXPECT_EQ(filterPickItems(items, QStringLiteral("  ")), items);
    EXPECT_EQ(filterPickItems(items, QStringLiteral(" ALP ")),
              QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(filterPickItems(items, QStringLiteral("BETA")), QStringList{QStringLiteral("beta")});
    EXPECT_EQ(filterPickItems(items, QStringLiteral("গঞ্জ")),
              (QStringList{QStringLiteral("নবাবগঞ্জ"), QStringLiteral("কিশোরগঞ্জ")}));
    EXPECT_TRUE(filterPickItems(items, QStringLiteral("zz")).isEmpty());

    // Searching "গঞ্জ" among the districts keeps the sorted order.
    const QStringList districts = sortedDistricts();
    const QStringList found = filterPickItems(districts, QStringLiteral("গঞ্জ"));
    EXPECT_FALSE(found.isEmpty());
    // The expected list is built by walking the sorted districts in order, so the comparison fails
    // on a missing match as well as on a changed order.
    QStringList expected;
    for (const QString& d : districts)
        if (d.contains(QStringLiteral("গঞ্জ"))) expected.append(d);
    EXPECT_EQ(found, expected);
}

// Each test opens one sheet in its own window. Every text the sheet reports is added to answers,
// so comparing the whole list also catches a double or unwanted report.
class PickListTest : public ::testing::Test {
  protected:
    KhatianPickListSheet* open(QStringList items, QString current, bool allowCustom) {
        PickListInputs inputs{
            QStringLiteral("T"),      items,      current, QStringLiteral("search"),
            QStringLiteral("custom"), allowCustom};
        sheet = window.place(
            new KhatianPickListSheet(inputs, [this](const QString& text) { answers.append(text); }),
            true);
        return sheet;
    }
    KitWindow window{QSize(500, 900)};
    KhatianPickListSheet* sheet = nullptr;
    QStringList answers;
};

TEST_F(PickListTest, EmptyListOpensWithTheWriteYourselfField) {
    open({}, QString(), true);
    // With nothing to search the sheet has no search field and shows the entry field at once,
    // without a tap on a row first.
    EXPECT_EQ(sheet->searchField(), nullptr);
    ASSERT_NE(sheet->notFoundLine(), nullptr);
    EXPECT_EQ(sheet->notFoundLine()->text(), QStringLiteral("পাওয়া যায়নি — নিচে নিজে লিখুন"));
    ASSERT_NE(sheet->customField(), nullptr);
    pressKeys(sheet->customField(), QStringLiteral("আমার উপজেলা "));
    tap(sheet->addButton());
    // The typed text ends in a space, and the answer comes back trimmed.
    EXPECT_EQ(answers, QStringList{QStringLiteral("আমার উপজেলা")});
}

TEST_F(PickListTest, SearchWithoutMatchesFillsTheCustomText) {
    open({QStringLiteral("alpha"), QStringLiteral("beta")}, QStringLiteral("beta"), true);
    // The marked index is the position of the current value in the list; beta is the second item,
    // so it is 1.
    EXPECT_EQ(sheet->markedIndex(), 1);
    ASSERT_NE(sheet->customRow(), nullptr);
    // While items are shown there is only the row that offers custom entry. The field itself
    // appears after a tap on that row or, as below, when a search finds nothing.
    EXPECT_EQ(sheet->customField(), nullptr);
    pressKeys(sheet->searchField(), QStringLiteral(" Zeta "));
    EXPECT_TRUE(sheet->shownItems().isEmpty());
    EXPECT_EQ(sheet->notFoundLine()->text(), QStringLiteral("পাওয়া যায়নি — নিচে নিজে লিখুন"));
    ASSERT_NE(sheet->customField(), nullptr);
    // The field starts with the trimmed search text, so what was searched for can be added without
    // typing it again.
    EXPECT_EQ(sheet->customField()->text(), QStringLiteral("Zeta"));
    tap(sheet->addButton());
    EXPECT_EQ(answers, QStringList{QStringLiteral("Zeta")});
}

TEST_F(PickListTest, WriteYourselfRowTakesTheSearchUnlessTextWasTyped) {
    open({QStringLiteral("alpha"), QStringLiteral("alpine")}, QStringLiteral("none"), true);
    // A current value that is not in the list marks nothing, and the index is -1.
    EXPECT_EQ(sheet->markedIndex(), -1);
    pressKeys(sheet->searchField(), QStringLiteral("alp "));
    // The space after alp is ignored, so both items still match.
    ASSERT_EQ(sheet->shownItems().size(), 2);
    tap(sheet->customRow());
    ASSERT_NE(sheet->customField(), nullptr);
    EXPECT_TRUE(sheet->customEntry());
    // Tapping the row opens the field even though the search has matches, and takes over the
    // trimmed search text. The field also gets the focus, so typing can go on at once.
    EXPECT_EQ(sheet->customField()->text(), QStringLiteral("alp"));
    EXPECT_TRUE(sheet->customField()->hasFocus());
    // Spaces only: nothing happens and the sheet stays.
    sheet->customField()->clear();
    pressKeys(sheet->customField(), QStringLiteral("   "));
    tap(sheet->addButton());
    EXPECT_TRUE(answers.isEmpty());
    // The item rows still work while the entry field is open. The single answer also confirms that
    // the blank text added before it was not reported.
    tap(sheet->itemRows()[1]);
    EXPECT_EQ(answers, QStringList{QStringLiteral("alpine")});
}

TEST_F(PickListTest, WithoutCustomEntryThereIsNoWriteYourselfField) {
    open({QStringLiteral("alpha")}, QString(), false);
    EXPECT_EQ(sheet->customRow(), nullptr);
    pressKeys(sheet->searchField(), QStringLiteral("zz"));
    ASSERT_NE(sheet->notFoundLine(), nullptr);
    // The notice is the shorter one, without the hint to write the name below, because there is no
    // field to write it in. An empty search result must not open one when custom entry is off.
    EXPECT_EQ(sheet->notFoundLine()->text(), QStringLiteral("পাওয়া যায়নি"));
    EXPECT_EQ(sheet->customField(), nullptr);
}

}  // namespace
