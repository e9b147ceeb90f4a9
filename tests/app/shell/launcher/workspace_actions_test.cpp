// The print and project modules' top-bar entries: their table, their order among each other,
// and that each runs the handler installed for its id.
#include "shell/launcher/workspace_actions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;

// Checks the entry tables as plain data, then calls their actions to see which handler runs. The
// project entries and the single print entry are joined and sorted by their order field, as they
// share one bar. Handlers are looked up by id when an action is called, so installing or clearing
// one takes effect on entries that already exist.
TEST(WorkspaceActionsTest, EntriesMatchTheirTableAndSortDownloadResetProjectPrint) {
    std::vector<ToolActionSpec> all = projectActionEntries();
    all.push_back(printActionEntries().front());
    ASSERT_EQ(printActionEntries().size(), 1u);
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    std::vector<QString> ids;
    for (const auto& e : all) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<QString>{"download", "reset", "project", "print"}));

    // Indexes follow the project table's own sequence: 0 is download, 1 reset, 2 project.
    const ToolActionSpec& reset = projectActionEntries()[1];
    EXPECT_EQ(reset.label.toStdString(), "সব রিসেট");
    EXPECT_EQ(reset.tag, QString("RESET"));
    EXPECT_EQ(reset.colour, QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(reset.icon, ToolActionIcon::none);
    EXPECT_EQ(printActionEntries()[0].label.toStdString(), "প্রিন্ট/PDF");
    EXPECT_EQ(projectActionEntries()[0].label.toStdString(), "প্রজেক্ট ডাউনলোড");
    EXPECT_EQ(projectActionEntries()[2].label.toStdString(), "প্রজেক্ট খুলুন");
    for (const auto& e : all) {
        EXPECT_FALSE(e.flag) << e.id.toStdString();
        EXPECT_EQ(e.colour.has_value(), e.id == "reset");
    }
}

TEST(WorkspaceActionsTest, EachEntryRunsTheHandlerInstalledForItsId) {
    quillmark::testing::ensureCoreApp();
    std::vector<QString> ran;
    // The handler captures the local `ran` by reference, so it must not stay installed after this
    // test returns.
    setWorkspaceActionHandler("print", [&](QWidget*, FreeformWorkspace*) {
        ran.push_back("print");
        return framework::readyFuture();
    });
    FreeformWorkspace* workspace = nullptr;
    EXPECT_TRUE(printActionEntries()[0].action(nullptr, workspace).isCompleted());
    // Nothing installed for "download": completes without doing anything.
    EXPECT_TRUE(projectActionEntries()[0].action(nullptr, workspace).isCompleted());
    EXPECT_EQ(ran, std::vector<QString>{"print"});
    // A null handler uninstalls the entry's work: the call below adds nothing and `ran` stays at
    // one item.
    setWorkspaceActionHandler("print", nullptr);
    (void)printActionEntries()[0].action(nullptr, workspace);
    EXPECT_EQ(ran.size(), 1u);
}
