// Text fields: grapheme deletion, input filters, the overridable delete intent.
#include "framework/text_field.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <memory>

#include "framework/intents.h"
#include "framework/scope.h"
#include "framework/shortcuts.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;

namespace {

class CountingAction : public DeleteCharacterAction {
  public:
    int calls = 0;
    bool passOn = true;
    void invoke(const DeleteCharacterIntent&, TextField&, const CallingAction& calling) override {
        ++calls;
        if (passOn) calling.invoke();
    }
};

}  // namespace

// Gives each test a fresh field in a shown parent, with focus requested. The parent matters beyond
// display: an ActionMap is provided on it, above the field.
class TextFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come first, since Qt cannot construct a widget before the application object
        // exists.
        ensureApp();
        rootWidget = std::make_unique<QWidget>();
        field = new TextField(rootWidget.get());
        rootWidget->show();
        field->setFocus();
    }
    std::unique_ptr<QWidget> rootWidget;
    // Owned by rootWidget through Qt parentage, so it must not be deleted here.
    TextField* field = nullptr;
};

TEST_F(TextFieldTest, BackspaceAndDeleteRemoveWholeGraphemeClusters) {
    // "a" + "কি" (consonant and vowel sign: one cluster) + "b"
    field->setText(QString::fromUtf16(u"a\u0995\u09BFb"));
    // Positions count UTF-16 units: the cluster fills units 1 and 2, so 3 lies just before "b".
    // Removing only one unit would leave the bare consonant and the caret at 2 instead of 1.
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->cursorPosition(), 1);
    field->setText(QString::fromUtf16(u"\u0995\u09BFx"));
    field->setCursorPosition(0);
    // Forward deletion from 0 must take both units of the cluster, leaving only "x".
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "x");
    field->undo();
    EXPECT_EQ(field->text(), QString::fromUtf16(u"\u0995\u09BFx"));  // an ordinary, undoable edit
}

TEST_F(TextFieldTest, ReadOnlyFieldIgnoresTheIntent) {
    field->setText("abc");
    field->setReadOnly(true);
    field->setCursorPosition(3);
    // Hands the intent straight to the field, so the result does not depend on key handling. The
    // false return reports that nothing was done.
    EXPECT_FALSE(field->handleDeleteCharacter(DeleteCharacterIntent{false}));
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(TextFieldTest, InputFiltersShapeUserEdits) {
    field->addInputFilter(allowPatternFilter(QRegularExpression("[0-9]*")));
    field->addInputFilter(lengthLimitFilter(4));
    int edits = 0;
    QObject::connect(field, &TextField::edited, [&] { ++edits; });
    // Each key is filtered as its own edit: "1" and "2" pass, "a" breaks the digit pattern, "3"
    // and "4" pass, and "5" would make a fifth character. A refused key does not stop the ones
    // after it.
    QTest::keyClicks(field, "12a345");
    EXPECT_EQ(field->text(), "1234");
    // The result would be "x234", still four characters, so the length limit alone would let it
    // through.
    field->replaceRangeByKeyboard(0, 1, "x");  // refused by the pattern filter
    EXPECT_EQ(field->text(), "1234");
    // The end of the range is exclusive: units 0 and 1, "12", give way to "9", and the caret lands
    // behind the inserted text.
    field->replaceRangeByKeyboard(0, 2, "9");
    EXPECT_EQ(field->text(), "934");
    EXPECT_EQ(field->cursorPosition(), 1);
    // Only asks that user edits are announced; how many signals a refused or replaced edit gives
    // is left open.
    EXPECT_GT(edits, 0);
}

TEST_F(TextFieldTest, ActionMapAboveOverridesBeforeTheFieldsOwnHandling) {
    ActionMap map;
    auto action = std::make_shared<CountingAction>();
    map.setDeleteCharacterAction(action);
    // The map is registered by address on the field's parent, so it has to stay alive for as long
    // as it is provided.
    provide<ActionMap>(rootWidget.get(), &map);
    field->setText("xyz");
    field->setCursorPosition(3);
    // The key becomes an intent, the action found above the field counts it, and calling.invoke()
    // brings it back to the field, which deletes "z".
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(action->calls, 1);
    EXPECT_EQ(field->text(), "xy");  // passed on to the field's handling
    action->passOn = false;
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(action->calls, 2);
    EXPECT_EQ(field->text(), "xy");  // the override decided to do nothing
    // passOn is still false, so the text could not show a difference here; the unchanged count is
    // what proves the action was not asked.
    field->setReadOnly(true);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(action->calls, 2);  // not enabled where the field has no handling
    // The map is a local and dies before the fixture's widgets do, so it is withdrawn first to
    // leave no dangling pointer on rootWidget.
    provide<ActionMap>(rootWidget.get(), static_cast<ActionMap*>(nullptr));
}

TEST_F(TextFieldTest, TracksInputMethodComposition) {
    EXPECT_FALSE(field->isComposing());
    // A preedit is text still being composed: the field shows it, but it is not yet part of
    // text().
    QInputMethodEvent preedit(QString::fromUtf16(u"\u0995"), {});
    QCoreApplication::sendEvent(field, &preedit);
    EXPECT_TRUE(field->isComposing());
    EXPECT_TRUE(field->editingValue().composing);
    // This event has a commit string and an empty preedit, which ends the composition. The letter
    // must then appear once, not once for the preedit and once for the commit.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"\u0995"));
    QCoreApplication::sendEvent(field, &commit);
    EXPECT_FALSE(field->isComposing());
    EXPECT_EQ(field->text(), QString::fromUtf16(u"\u0995"));
}

TEST_F(TextFieldTest, SelectionMenuUsesTheLabelsGiven) {
    setTextSelectionLabels({"কাট", "কপি", "পেস্ট", "সব সিলেক্ট"});
    EXPECT_EQ(textSelectionLabels().copy, QString("কপি"));
    // The labels belong to no field and would outlive this test, so they are emptied again.
    setTextSelectionLabels({});
    EXPECT_TRUE(textSelectionLabels().copy.isEmpty());
}

// Every text editor's own menu takes the labels as it is polished for showing, the one-line
// field and the plain multi-line editors alike; the shortcut beside an entry and the entries
// without a label of the program's stay as the toolkit has them.
TEST_F(TextFieldTest, EveryEditorsMenuTakesTheLabels) {
    setTextSelectionLabels({"কাট", "কপি", "পেস্ট", "সব সিলেক্ট"});
    QLineEdit line;
    TextField own;
    QPlainTextEdit plain;
    QTextEdit rich;
    // The editors share no base class that offers createStandardContextMenu, so each is wrapped in
    // a function. The name beside it identifies the editor in failure messages.
    const std::vector<std::pair<const char*, std::function<QMenu*()>>> editors = {
        {"line", [&] { return line.createStandardContextMenu(); }},
        {"text field", [&] { return own.createStandardContextMenu(); }},
        {"plain", [&] { return plain.createStandardContextMenu(); }},
        {"rich", [&] { return rich.createStandardContextMenu(); }},
    };
    for (const auto& [name, make] : editors) {
        // The caller owns a standard context menu, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(make());
        // Triggers the polish step that puts the labels in, without opening the menu on screen.
        menu->ensurePolished();
        QStringList shown;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) shown << action->text();
        }
        // In a menu text, a tab separates the label from the shortcut hint. The hint is built from
        // the platform's own Cut key, so the test does not fix one spelling such as Ctrl+X.
        EXPECT_TRUE(
            shown.contains(QStringLiteral("কাট\t") +
                           QKeySequence(QKeySequence::Cut).toString(QKeySequence::NativeText)))
            << name << ": " << shown.join('|').toStdString();
        for (const char* label : {"কপি", "পেস্ট", "সব সিলেক্ট"}) {
            // Compares only the part before the tab, which is the whole text when there is none.
            // Exactly one match also catches a label that was put on two entries.
            EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                    [&](const QString& t) {
                                        return t.section('\t', 0, 0) == QString::fromUtf8(label);
                                    }),
                      1)
                << name << " " << label;
        }
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& t) {
            return t.startsWith(QStringLiteral("&Undo"));
        })) << name;
    }
    // The checks in the loop are EXPECTs, which do not leave the test, so a failed label still
    // gets to this reset.
    setTextSelectionLabels({});
}

TEST(Shortcuts, RunWhileFocusIsInsideTheirScope) {
    ensureApp();
    QWidget window;
    auto* scope = new QWidget(&window);
    auto* inside = new TextField(scope);
    auto* outside = new TextField(&window);
    int runs = 0;
    // The scope is an ancestor of inside but only a sibling of outside; that difference is what
    // the two key clicks test.
    addShortcut(scope, QKeySequence(Qt::CTRL | Qt::Key_K), [&] { ++runs; });
    window.show();
    window.activateWindow();
    // Activation is asynchronous and focus takes effect only in an active window. Without it the
    // later checks would mean nothing, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);  // outside the scope: not for this shortcut
}
