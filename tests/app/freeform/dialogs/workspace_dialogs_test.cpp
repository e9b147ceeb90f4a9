// The workspace's dialogs and toast layer: where each dialog settles, that its content finds the
// workspace, that a tap on the barrier closes it with no answer, that the compact dialog keeps
// the toasts above it, and that a toast shows, fades and leaves.

#include "freeform/dialogs/workspace_dialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "framework/keys.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark {
namespace {

using testing::KitFixture;
using testing::pumpUntil;

class WorkspaceDialogsTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        FreeformWorkspaceOptions options;
        options.toastLifetime = std::chrono::milliseconds(120);
        options.toastFade = std::chrono::milliseconds(80);
        workspace = std::make_unique<FreeformWorkspace>(
            freeform::CommandGroupList{}, std::make_shared<freeform::MemoryProjectStore>(),
            options);
    }
    void TearDown() override {
        KitFixture::TearDown();
        workspace.reset();
    }
    // A content of the given height that records the workspace it finds.
    framework::ContentBuilder content(int height, FreeformWorkspace** found) {
        return [height, found](QWidget* parent) {
            auto* label = new QLabel(QStringLiteral("বিষয়বস্তু"), parent);
            label->setObjectName(QStringLiteral("dialog-content"));
            label->setMinimumHeight(height);
            *found = workspaceOf(parent);
            return label;
        };
    }
    QWidget* settledDialog(const char* key) {
        QWidget* dialog = nullptr;
        pumpUntil([&] {
            dialog = framework::findByKey<QWidget>(window.get(), QString::fromLatin1(key));
            return dialog && dialog->isVisible() &&
                   framework::findByKey<QWidget>(window.get(), "dialog-content") != nullptr;
        });
        QTest::qWait(400);
        return dialog;
    }

    std::unique_ptr<FreeformWorkspace> workspace;
};

TEST_F(WorkspaceDialogsTest, TheStandardDialogIsCentredWithinItsHeightShare) {
    FreeformWorkspace* found = nullptr;
    auto answer = showWorkspaceDialog(anchor, content(2000, &found), *workspace, 0.5, 400);
    QWidget* dialog = settledDialog("workspace-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(found, workspace.get());
    EXPECT_EQ(dialog->width(), 400);
    EXPECT_EQ(dialog->height(), height / 2);
    const QPoint centre = dialog->mapTo(window.get(), dialog->rect().center());
    EXPECT_NEAR(centre.x(), width / 2, 2);
    EXPECT_NEAR(centre.y(), height / 2, 2);
    EXPECT_FALSE(answer.isCompleted());
    // The barrier is announced as what a tap on it does.
    EXPECT_EQ(dialog->parentWidget()->accessibleName(), "বন্ধ করুন");
    // A tap on the barrier closes it with no answer.
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value().has_value());
}

TEST_F(WorkspaceDialogsTest, TheCompactDialogKeepsToastsAboveItsCard) {
    FreeformWorkspace* found = nullptr;
    showCompactWorkspaceDialog(anchor, content(100, &found), *workspace, 380);
    QWidget* dialog = settledDialog("compact-workspace-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(found, workspace.get());
    EXPECT_EQ(dialog->width(), 380);
    EXPECT_EQ(dialog->parentWidget()->accessibleName(), "বন্ধ করুন");
    // The layer stands over the whole dialog page, above the card.
    auto* toasts = dialog->parentWidget()->findChild<WorkspaceToastLayer*>(
        QStringLiteral("compact-dialog-toasts"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(toasts, nullptr);
    EXPECT_EQ(toasts->geometry(), dialog->parentWidget()->rect());
    const QObjectList& stack = dialog->parentWidget()->children();
    EXPECT_GT(stack.indexOf(toasts), stack.indexOf(dialog));
    workspace->showError("মাপ যাচাই করুন");
    ASSERT_EQ(toasts->shown().size(), 1u);
    EXPECT_EQ(toasts->shown()[0].text, QStringLiteral("মাপ যাচাই করুন"));
    EXPECT_FALSE(toasts->shown()[0].fading);
}

TEST_F(WorkspaceDialogsTest, AToastShowsThenFadesThenLeaves) {
    auto* layer = place(new WorkspaceToastLayer(*workspace, 8), QRect(0, 0, 600, 300));
    workspace->showSuccess("সেভ হয়েছে");
    ASSERT_EQ(layer->shown().size(), 1u);
    ASSERT_TRUE(
        pumpUntil([&] { return !layer->shown().empty() && layer->shown()[0].fading; }, 2000));
    ASSERT_TRUE(pumpUntil([&] { return layer->shown().empty(); }, 2000));
    // An empty text shows nothing.
    workspace->showToast("");
    EXPECT_TRUE(layer->shown().empty());
}

}  // namespace
}  // namespace quillmark
