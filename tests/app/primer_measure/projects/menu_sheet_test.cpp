// The workspace menu sheet: its entries three to a row on wide windows and two on narrow ones, its
// close button, which runs nothing, and the storage entry, which loads the saved-project list
// again once the folder choice is over.

#include <QPushButton>

#include "framework/modal_route.h"
#include "primer_measure/screen/measure_workspace_menu.h"
#include "tests/app/primer_measure/screen/screen_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorState;
using primer::MeasureMenuHandlers;

class MenuSheetTest : public ScreenFixture {
  protected:
    MeasureMenuHandlers handlers() {
        primer::MeasureEditorCommands commands;
        commands.addMapFromFile = [this](MeasureEditorState&, bool) { ran.push_back("device"); };
        MeasureMenuHandlers all = primer::builtInMenuHandlers(commands);
        for (auto& [key, command] : all) {
            if (key == "storage") continue;
            command = [this, k = key](MeasureEditorState&) { ran.push_back(k); };
        }
        return all;
    }
    QWidget* sheet() const {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(page, "measure-menu-sheet") : nullptr;
    }
    QWidget* tile(const char* key) const {
        return framework::findByKey<QWidget>(sheet(), QString::fromLatin1(key));
    }
    // The rows of the map section's tiles, by their tops.
    std::vector<int> tops(const std::vector<const char*>& keys) const {
        std::vector<int> out;
        for (const char* key : keys) out.push_back(tile(key)->mapTo(sheet(), QPoint()).y());
        return out;
    }
    std::vector<std::string> ran;
};

TEST(MenuColumns, ThreeToARowFromSixHundredPixelsElseTwo) {
    const std::vector<std::pair<int, int>> cases = {{320, 2}, {599, 2}, {600, 3}, {1280, 3}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(primer::measureMenuColumns(width), columns) << width;
    }
}

TEST_F(MenuSheetTest, EntriesFillRowsByTheWindowWidth) {
    openSquares(1);
    const std::vector<const char*> map = {"measure-menu-insert", "measure-menu-scale",
                                          "measure-menu-calibration", "measure-menu-maps"};
    for (const auto& [width, perRow] : std::vector<std::pair<int, int>>{{900, 3}, {420, 2}}) {
        SCOPED_TRACE(width);
        resizeTo(width, 900);
        primer::openMeasureWorkspaceMenu(*state, handlers());
        ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
        pumpTurns();
        const std::vector<int> rows = tops(map);
        // The first `perRow` tiles share a row; the next one starts the row below.
        for (int i = 1; i < perRow; ++i) EXPECT_EQ(rows[i], rows[0]) << i;
        EXPECT_GT(rows[perRow], rows[0]);
        EXPECT_LE(sheet()->height(), static_cast<int>(900 * 0.9));
        framework::closeModal(sheet());
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }
    EXPECT_TRUE(ran.empty());
}

TEST_F(MenuSheetTest, CloseButtonRunsNothing) {
    primer::openMeasureWorkspaceMenu(*state, handlers());
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    auto* close = framework::findByKey<QPushButton>(sheet(), "measure-menu-close");
    ASSERT_NE(close, nullptr);
    // The close cross carries its name as the tooltip.
    EXPECT_EQ(close->toolTip(), QString::fromUtf8("বন্ধ করুন"));
    EXPECT_FALSE(close->icon().isNull());
    close->click();
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    pumpTurns();
    EXPECT_TRUE(ran.empty());
}

TEST_F(MenuSheetTest, StorageEntryReloadsTheSavedProjectList) {
    // The folder question is answered by the native side with the store.
    const int revision = editor->projectsRevision;
    primer::openMeasureWorkspaceMenu(*state, handlers());
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
    framework::findByKey<QPushButton>(sheet(), "measure-menu-storage")->click();
    ASSERT_TRUE(pumpUntil([&] {
        // The storage set-up may ask over the editor; any dialog it leaves is dismissed.
        if (dialogPage() != nullptr && sheet() == nullptr) framework::closeModal(dialogPage());
        return editor->projectsRevision == revision + 1;
    }));
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace quillmark::testing
