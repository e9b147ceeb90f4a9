// The side marks both measuring modes put on plot sides, and the editor strip that reports the
// user's choices.
#include "measuring/side_mark_editor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <limits>
#include <vector>

#include "framework/keys.h"

using namespace quillmark;
using namespace quillmark::measuring;

namespace {

TEST(SideMarks, StoredChoicesAreMadeUsable) {
    struct Row {
        SideMark given, expected;
    };
    const Row rows[] = {
        {{"label", "middle"}, {"label", "middle"}},
        {{"dimension", "middle"}, {"dimension", "outside"}},  // a dimension sits off the line
        {{"dimension", "inside"}, {"dimension", "inside"}},
        {{"arrow", "inside"}, {"label", "inside"}},
        {{"none", "anywhere"}, {"none", "outside"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(normalizedSideMark(row.given), row.expected) << row.given.kind;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ((SideMarkScale{5, 0.1}.normalized()), (SideMarkScale{2.0, 0.5}));
    EXPECT_EQ((SideMarkScale{1.234, nan}.normalized()), (SideMarkScale{1.23, 1.0}));
}

QPushButton* button(QWidget& editor, const char* key) {
    return framework::findByKey<QPushButton>(&editor, QString::fromLatin1(key));
}

void tap(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

TEST(SideMarkEditor, ChipsReportNormalisedChoicesAndTheSizeRowSteps) {
    std::vector<SideMark> marks;
    std::vector<SideMarkScale> scales;
    SideMarkEditorInputs inputs;
    inputs.annotation = {"label", "middle"};
    inputs.onAnnotation = [&](const SideMark& m) { marks.push_back(m); };
    inputs.scale = {2.0, 1.0};
    inputs.onScale = [&](const SideMarkScale& s) { scales.push_back(s); };
    SideMarkEditor editor(inputs);
    editor.show();
    EXPECT_EQ(editor.objectName(), QString::fromLatin1(kSideMarkEditorKey));
    EXPECT_TRUE(button(editor, "side-annotation-place-middle")->isChecked());

    // A dimension cannot sit on the line: the choice comes back outside.
    tap(button(editor, "side-annotation-kind-dimension"));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.back(), (SideMark{"dimension", "outside"}));

    EXPECT_EQ(button(editor, "side-annotation-text-plus"), nullptr);
    tap(button(editor, "side-annotation-scale-toggle"));
    EXPECT_TRUE(editor.sizeRowOpen());
    ASSERT_NE(button(editor, "side-annotation-text-plus"), nullptr);
    EXPECT_FALSE(button(editor, "side-annotation-text-plus")->isEnabled());  // at its top
    tap(button(editor, "side-annotation-line-plus"));
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales.back(), (SideMarkScale{2.0, 1.1}));
    tap(button(editor, "side-annotation-scale-reset"));
    EXPECT_EQ(scales.back(), (SideMarkScale{1.0, 1.0}));

    // The size row stays open through new inputs; "none" leaves only the kind chips.
    inputs.annotation = {"none", "outside"};
    editor.setInputs(inputs);
    EXPECT_TRUE(editor.sizeRowOpen());
    EXPECT_EQ(button(editor, "side-annotation-place-outside"), nullptr);
    EXPECT_EQ(button(editor, "side-annotation-scale-toggle"), nullptr);
}

TEST(SideMarkEditor, ResetOnlyForATargetWithItsOwnSettings) {
    int resets = 0;
    SideMarkEditorInputs inputs;
    inputs.hasTarget = true;
    inputs.targetName = QStringLiteral("দাগ ৭");
    inputs.onReset = [&] { ++resets; };
    SideMarkEditor editor(inputs);
    editor.show();
    EXPECT_EQ(button(editor, "side-annotation-reset"), nullptr);
    auto* name = framework::findByKey<QLabel>(&editor, QStringLiteral("side-annotation-target"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("দাগ ৭"));

    inputs.hasOwnSettings = true;
    editor.setInputs(inputs);
    tap(button(editor, "side-annotation-reset"));
    EXPECT_EQ(resets, 1);
}

}  // namespace
