// The workspace's dialogs and toast layer: where each dialog settles, that its content finds the
// workspace, that a tap on the barrier closes it with no answer, that the compact dialog keeps
// the toasts above it, and that a toast shows, fades and leaves.

#include "freeform/dialogs/workspace_dialogs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <optional>

#include "framework/dialogs.h"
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

// The workspace sheet stands at the bottom centre of the window within its height share.
TEST_F(WorkspaceDialogsTest, TheStandardDialogStandsAtTheBottomWithinItsHeightShare) {
    FreeformWorkspace* found = nullptr;
    auto answer = showWorkspaceDialog(anchor, content(2000, &found), *workspace, 0.5, 400);
    QWidget* dialog = settledDialog("workspace-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(found, workspace.get());
    EXPECT_EQ(dialog->width(), 400);
    EXPECT_EQ(dialog->height(), height / 2);
    const QPoint centre = dialog->mapTo(window.get(), dialog->rect().center());
    EXPECT_NEAR(centre.x(), width / 2, 2);
    EXPECT_EQ(dialog->mapTo(window.get(), QPoint(0, dialog->height())).y(), height)
        << "its bottom on the window's bottom edge";
    // White with its top corners rounded: the top corner pixel shows the barrier, the bottom
    // corner pixel the card; a grab handle stands at its top middle.
    const QImage shown = window->grab().toImage();
    const QPoint topLeft = dialog->mapTo(window.get(), QPoint(1, 1));
    const QPoint bottomLeft = dialog->mapTo(window.get(), QPoint(1, dialog->height() - 2));
    EXPECT_LT(shown.pixelColor(topLeft).lightness(), 200);
    EXPECT_GT(shown.pixelColor(bottomLeft).lightness(), 240);
    const QPoint handle = dialog->mapTo(window.get(), QPoint(dialog->width() / 2, 9));
    EXPECT_LT(shown.pixelColor(handle).lightness(), 235) << "the grab handle";
    // The workspace's toasts show over the sheet's own area, above its card.
    auto* toasts = dialog->findChild<WorkspaceToastLayer*>(
        QStringLiteral("workspace-dialog-toasts"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(toasts, nullptr);
    EXPECT_EQ(toasts->geometry(), dialog->rect());
    const QObjectList& stack = dialog->children();
    EXPECT_EQ(stack.indexOf(toasts), stack.size() - 1) << "above the card";
    workspace->showSuccess("সেভ হয়েছে");
    ASSERT_EQ(toasts->shown().size(), 1u);
    EXPECT_TRUE(toasts->drawsToasts());
    EXPECT_FALSE(answer.isCompleted());
    // The barrier is announced as what a tap on it does.
    EXPECT_EQ(dialog->parentWidget()->accessibleName(), "বন্ধ করুন");
    // A tap on the barrier closes it with no answer.
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value().has_value());
}

// A toast raised over a short sheet stands 8 below the sheet's top, over the sheet, and not at
// the top of the window over the dimmed workspace.
TEST_F(WorkspaceDialogsTest, AToastOverAShortSheetStandsAtTheSheetsTop) {
    FreeformWorkspace* found = nullptr;
    showWorkspaceDialog(anchor, content(200, &found), *workspace);
    QWidget* dialog = settledDialog("workspace-dialog");
    ASSERT_NE(dialog, nullptr);
    const int sheetTop = dialog->mapTo(window.get(), QPoint(0, 0)).y();
    ASSERT_GT(sheetTop, 100) << "the sheet leaves the window's top free";
    workspace->showError("মাপ যাচাই করুন");
    QTest::qWait(50);
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb red = qRgb(0xEF, 0x44, 0x44);
    std::optional<int> firstRed;
    for (int y = 0; y < shown.height() && !firstRed; ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == red) {
                firstRed = y;
                break;
            }
        }
    }
    ASSERT_TRUE(firstRed.has_value()) << "the toast is painted";
    EXPECT_GE(*firstRed, sheetTop + 8);
    EXPECT_LE(*firstRed, sheetTop + 12);
}

// Only the uppermost route shows the workspace's toasts: under a dialog that is none of the
// workspace's own (and so has no toasts of its own) the screen's toasts stay hidden, and they show
// again once it closes.
TEST_F(WorkspaceDialogsTest, ToastsHideWhileAnotherRouteIsOnTop) {
    auto* layer = place(new WorkspaceToastLayer(*workspace, 8), QRect(0, 0, width, height));
    workspace->showError("মাপ যাচাই করুন");
    ASSERT_TRUE(layer->drawsToasts());
    auto answer = framework::showAppDialog(anchor, [](QWidget* parent) {
        auto* label = new QLabel(QStringLiteral("প্রশ্ন"), parent);
        label->setObjectName(QStringLiteral("other-dialog"));
        return label;
    });
    QTest::qWait(400);
    workspace->showError("আবার যাচাই করুন");
    EXPECT_FALSE(layer->drawsToasts());
    const QImage shown = layer->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool red = false;
    for (int y = 0; y < shown.height() && !red; ++y)
        for (int x = 0; x < shown.width() && !red; ++x)
            red = shown.pixel(x, y) == qRgb(0xEF, 0x44, 0x44);
    EXPECT_FALSE(red) << "no toast painted under the other dialog";
    nav->pop();
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    QTest::qWait(400);
    EXPECT_TRUE(layer->drawsToasts());
}

// A success toast leads with a check in a filled circle: the circle's top, above where a bare
// check would reach, and its left part are white.
TEST_F(WorkspaceDialogsTest, ASuccessToastLeadsWithACheckCircle) {
    auto* layer = place(new WorkspaceToastLayer(*workspace, 8), QRect(0, 0, 600, 200));
    workspace->showSuccess("সেভ হয়েছে");
    const QImage shown = layer->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb green = qRgb(0x05, 0x96, 0x69);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != green) continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    }
    ASSERT_GE(top, 0) << "the pill is painted";
    const int middle = (top + bottom) / 2;
    int left = -1;
    for (int x = 0; x < shown.width() && left < 0; ++x)
        if (shown.pixel(x, middle) == green) left = x;
    ASSERT_GE(left, 0);
    // The 15-pixel icon stands 12 inside the pill, centred on its middle.
    EXPECT_GT(shown.pixelColor(left + 12 + 7, middle - 4).lightness(), 200)
        << "the upper part of the circle";
    EXPECT_GT(shown.pixelColor(left + 12 + 3, middle - 2).lightness(), 200) << "its left part";
}

// In a window narrower than the sheet's width limit the sheet takes the window's whole width,
// and a short content gets a sheet only as tall as itself: its handle and the content.
TEST_F(WorkspaceDialogsTest, TheStandardDialogIsAsWideAsANarrowWindowAndAsTallAsItsContent) {
    resizeTo(500, 700);
    FreeformWorkspace* found = nullptr;
    showWorkspaceDialog(anchor, content(60, &found), *workspace);
    QWidget* dialog = settledDialog("workspace-dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width(), 500);
    QWidget* shown = framework::findByKey<QWidget>(window.get(), "dialog-content");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(dialog->height(), shown->mapTo(dialog, QPoint(0, shown->height())).y());
    EXPECT_LT(dialog->height(), 100);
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

// The colours of the toast rows painted from the top down, one entry per row.
std::vector<QRgb> paintedToastRows(QWidget* layer) {
    const QImage picture = layer->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fills[] = {qRgb(0xEF, 0x44, 0x44), qRgb(0x05, 0x96, 0x69), qRgb(0x1E, 0x29, 0x3B)};
    std::vector<QRgb> rows;
    bool inRow = false;
    for (int y = 0; y < picture.height(); ++y) {
        std::optional<QRgb> found;
        for (int x = 0; x < picture.width() && !found; ++x) {
            for (const QRgb fill : fills) {
                if (picture.pixel(x, y) == fill) found = fill;
            }
        }
        if (found && !inRow) rows.push_back(*found);
        inRow = found.has_value();
    }
    return rows;
}

// Five toasts at once: the oldest four show, each in its kind's colour; the fifth shows once the
// first has left. The column keeps 12 px from the sides and a pill is at most the width less 28,
// so the longest row stands 14 px from each side.
TEST_F(WorkspaceDialogsTest, TheOldestFourToastsShowInTheirKindsColours) {
    auto* layer = place(new WorkspaceToastLayer(*workspace, 8), QRect(0, 0, 600, 400));
    workspace->showError("প্রথম");
    workspace->showSuccess("দ্বিতীয়");
    workspace->showToast("তৃতীয়");
    workspace->showError(std::string(40, 'x') + " একটি খুব লম্বা বার্তা যা জানালায় ধরে না " +
                         std::string(60, 'y'));
    QTest::qWait(40);  // the fifth is raised after the others, so it outlives them
    workspace->showSuccess("পঞ্চম");
    ASSERT_EQ(layer->shown().size(), 4u);
    EXPECT_EQ(layer->shown()[0].text, QStringLiteral("প্রথম"));
    EXPECT_EQ(layer->shown()[3].text.left(4), QStringLiteral("xxxx"));
    EXPECT_EQ(paintedToastRows(layer),
              (std::vector<QRgb>{qRgb(0xEF, 0x44, 0x44), qRgb(0x05, 0x96, 0x69),
                                 qRgb(0x1E, 0x29, 0x3B), qRgb(0xEF, 0x44, 0x44)}));
    // The long row runs from 14 px to 14 px short of the right side.
    const QImage picture = layer->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The middle line of the last red row, away from its rounded corners.
    std::vector<int> redLines;
    for (int y = 0; y < picture.height(); ++y) {
        if (picture.pixel(20, y) == qRgb(0xEF, 0x44, 0x44)) redLines.push_back(y);
    }
    ASSERT_FALSE(redLines.empty());
    std::size_t first = redLines.size() - 1;
    while (first > 0 && redLines[first - 1] == redLines[first] - 1) --first;
    const int longRowY = (redLines[first] + redLines.back()) / 2;
    EXPECT_EQ(picture.pixel(14, longRowY), qRgb(0xEF, 0x44, 0x44));
    EXPECT_NE(picture.pixel(13, longRowY), qRgb(0xEF, 0x44, 0x44));
    EXPECT_EQ(picture.pixel(585, longRowY), qRgb(0xEF, 0x44, 0x44));
    EXPECT_NE(picture.pixel(586, longRowY), qRgb(0xEF, 0x44, 0x44));

    // The first four leave together; the fifth, raised later, is then the only one.
    ASSERT_TRUE(pumpUntil([&] { return layer->shown().size() == 1; }, 5000));
    EXPECT_EQ(layer->shown()[0].text, QStringLiteral("পঞ্চম"));
}

}  // namespace
}  // namespace quillmark
