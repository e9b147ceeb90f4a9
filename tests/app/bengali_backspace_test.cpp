// The Bengali-aware backspace: which deletions remove one code unit and which go to the field.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <memory>

#include "framework/text_field.h"
#include "shell/bengali_backspace_action.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::CallingAction;
using framework::DeleteCharacterIntent;
using framework::TextField;
using quillmark::testing::ensureApp;

// The table calls the static rule directly, without a field. A position counts UTF-16 units, and
// the unit judged is the one just before it: in the first row position 2 looks at U+09BF, inside
// U+0980 to U+09FF, so the answer is true. A joiner lies outside that block and depends on the
// unit before it, so it is true after U+0995 but false after a Latin letter or at the start.
TEST(BengaliBackspaceRule, CodeUnitBeforeTheCaret) {
    struct Case {
        const char16_t* text;
        int pos;
        bool oneUnit;
    };
    const Case cases[] = {
        {u"\u0995\u09BF", 2, true},        // vowel sign after a consonant
        {u"\u0995\u09CD\u09B7", 3, true},  // conjunct: the last consonant only
        {u"\u0995\u09CD", 2, true},        // virama
        {u"\u0980", 1, true},              // first of the block
        {u"\u09FF", 1, true},              // last of the block
        {u"\u0A00", 1, false},             // just past the block
        {u"\u097F", 1, false},             // just before it
        {u"\u0995\u200C", 2, true},        // non-joiner after Bengali
        {u"\u0995\u200D", 2, true},        // joiner after Bengali
        {u"\u200D", 1, false},             // joiner at the start
        {u"a\u200D", 2, false},            // joiner after Latin
        {u"ab", 2, false},                 // Latin
        {u"\u0995", 0, false},             // caret at the start
        {u"\u0995", 2, false},             // caret past the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BengaliBackspaceAction::deletesOneCodeUnit(QString::fromUtf16(c.text), c.pos),
                  c.oneUnit)
            << QString::fromUtf16(c.text).toStdString() << " at " << c.pos;
    }
}

// Gives each test a fresh field and a backspace that puts the action in front of the field's own
// deletion.
class BengaliBackspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An application object has to exist before a Qt widget is constructed, so this comes
        // before the field.
        ensureApp();
        field = std::make_unique<TextField>();
        field->show();
    }

    // Runs the action once; answers whether the field's own handling was used.
    bool backspace(bool forward = false) {
        bool usedDefault = false;
        // The first callback answers whether the field can delete; the second deletes and notes
        // that it ran. Both use the same intent, so the direction agrees. If isEnabled refuses,
        // invoke is skipped and the result is false, just as when the action edits the text
        // itself.
        CallingAction calling{
            [this, forward] { return field->canDeleteCharacter(DeleteCharacterIntent{forward}); },
            [this, forward, &usedDefault] {
                usedDefault = true;
                field->deleteCharacter(DeleteCharacterIntent{forward});
            }};
        BengaliBackspaceAction action;
        if (action.isEnabled(DeleteCharacterIntent{forward}, *field, calling)) {
            action.invoke(DeleteCharacterIntent{forward}, *field, calling);
        }
        return usedDefault;
    }

    std::unique_ptr<TextField> field;
};

TEST_F(BengaliBackspaceTest, Cases) {
    struct Case {
        const char* name;
        const char16_t* text;
        int selectionStart;
        int selectionEnd;  // == start: caret
        bool readOnly;
        bool forward;
        const char16_t* expected;
        int expectedCaret;
        bool usesDefault;
    };
    const Case cases[] = {
        {"vowel sign goes alone", u"\u0995\u09BF", 2, 2, false, false, u"\u0995", 1, false},
        {"conjunct loses its last code point", u"\u0995\u09CD\u09B7", 3, 3, false, false,
         u"\u0995\u09CD", 2, false},
        {"mid-text after a vowel sign", u"\u0995\u09BF\u0996", 2, 2, false, false, u"\u0995\u0996",
         1, false},
        {"joiner after Bengali goes alone", u"\u0995\u200D", 2, 2, false, false, u"\u0995", 1,
         false},
        {"selection of two characters removed whole", u"\u0995\u09BF\u0996", 1, 3, false, false,
         u"\u0995", 1, true},
        {"read-only field unchanged", u"\u0995\u09BF", 2, 2, true, false, u"\u0995\u09BF", 2, true},
        {"offset 0 unchanged", u"\u0995\u09BF", 0, 0, false, false, u"\u0995\u09BF", 0, true},
        {"Latin letter by the default", u"ab", 2, 2, false, false, u"a", 1, true},
        {"joiner at offset 1 by the default", u"\u200Dx", 1, 1, false, false, u"x", 0, true},
        {"joiner after Latin goes with its cluster", u"a\u200D", 2, 2, false, false, u"", 0, true},
        {"forward deletion is the field's", u"\u0995\u09BFx", 0, 0, false, true, u"x", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One field serves the whole table, so a read-only state left by an earlier row is cleared
        // before text and selection are set, and the row's own state is applied last.
        field->setReadOnly(false);
        field->setText(QString::fromUtf16(c.text));
        if (c.selectionStart == c.selectionEnd) {
            field->setCursorPosition(c.selectionStart);
        } else {
            // setSelection takes a start and a length, while the row holds two offsets: 1 and 3
            // become start 1, length 2.
            field->setSelection(c.selectionStart, c.selectionEnd - c.selectionStart);
        }
        field->setReadOnly(c.readOnly);
        const bool usedDefault = backspace(c.forward);
        EXPECT_EQ(field->text(), QString::fromUtf16(c.expected));
        EXPECT_EQ(field->cursorPosition(), c.expectedCaret);
        // A refusal by isEnabled also gives false, so for a read-only field the flag can't be
        // relied on; text and caret decide there.
        if (!c.readOnly) {
            EXPECT_EQ(usedDefault, c.usesDefault);
        }
    }
}

TEST_F(BengaliBackspaceTest, DuringAnInputMethodCompositionTheFieldHandles) {
    field->setText(QString::fromUtf16(u"\u0995\u09BF"));
    field->setCursorPosition(2);
    // The preedit letter is not part of the field's text. With the same text and caret but no
    // composition, the first row of the table above removes the vowel sign alone and leaves
    // U+0995.
    QInputMethodEvent preedit(QString::fromUtf16(u"\u0996"), {});
    QCoreApplication::sendEvent(field.get(), &preedit);
    ASSERT_TRUE(field->isComposing());
    EXPECT_TRUE(backspace());
    EXPECT_EQ(field->text(), QString());  // the whole cluster, as the field does it
}

TEST_F(BengaliBackspaceTest, ReplacementIsAnUndoableKeyboardEdit) {
    int edits = 0;
    // Connected before setText, so a total of 1 also shows that setting text from code does not
    // count as an edit.
    QObject::connect(field.get(), &TextField::edited, [&] { ++edits; });
    field->setText(QString::fromUtf16(u"\u0995\u09BF"));
    field->setCursorPosition(2);
    backspace();
    EXPECT_EQ(edits, 1);
    field->undo();
    EXPECT_EQ(field->text(), QString::fromUtf16(u"\u0995\u09BF"));
}
