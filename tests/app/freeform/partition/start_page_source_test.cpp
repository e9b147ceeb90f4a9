// The start page's saved-project source: it follows the source's count of listed projects and
// makes a new source, with a new count, when it is given another workspace.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/opening/freeform_store_source.h"
#include "freeform/project/freeform_start_page.h"
#include "freeform/store/project_index.h"
#include "freeform/store/project_store.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

class StartPageSourceTest : public ::testing::Test {
  protected:
    StartPageSourceTest() : app_(ensureApp()) {}

    // Writes an index holding `names` (saved at 10, 20, ...) into `store`.
    static void saveIndex(freeform::MemoryProjectStore& store,
                          const std::vector<std::string>& names) {
        freeform::ProjectIndex index;
        std::int64_t at = 10;
        for (const std::string& name : names) {
            index.put(
                {name, at, freeform::projectDocumentToJson(freeform::ProjectDocument{}), false});
            at += 10;
        }
        auto done = freeform::saveProjectsMap(store, index);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    }

    std::unique_ptr<freeform::FreeformStartPage> openPage(FreeformWorkspace& workspace) {
        auto page = std::make_unique<freeform::FreeformStartPage>(workspace);
        page->resize(600, 900);
        page->show();
        EXPECT_TRUE(pumpUntil([&] { return !page->fetching(); }));
        return page;
    }

    // The project rows the list shows.
    static std::vector<QWidget*> rows(QWidget& page) {
        std::vector<QWidget*> out;
        for (auto* row : page.findChildren<QWidget*>()) {
            const QString key = row->objectName();
            if (key.startsWith("saved-project-") && key != "saved-project-check" &&
                key != "saved-project-name" && key != "saved-project-detail" && row->isVisible()) {
                out.push_back(row);
            }
        }
        return out;
    }

    static std::vector<std::string> rowKeys(QWidget& page) {
        std::vector<std::string> keys;
        for (QWidget* row : rows(page)) keys.push_back(row->objectName().toStdString());
        return keys;
    }

    static std::vector<std::string> names(int count) {
        std::vector<std::string> out;
        for (int i = 1; i <= count; ++i) out.push_back("জমি " + std::to_string(i));
        return out;
    }

    QApplication* app_;
    WorkspaceHarness first_;
};

TEST_F(StartPageSourceTest, TheListFollowsTheSourceCount) {
    auto page = openPage(first_.ws());
    ASSERT_NE(page->source(), nullptr);
    ASSERT_NE(page->listedCount(), nullptr);
    EXPECT_EQ(page->listedCount()->value(), 0);
    auto* list = page->findChild<QScrollArea*>("saved-projects-scroll");
    ASSERT_NE(list, nullptr);
    const int limit = freeform::FreeformStartPage::listHeightLimit(page->window()->height());
    // Without projects the list is as tall as its message, under the limit.
    // A rebuilt list shows its new rows an event turn later.
    QWidget* message = nullptr;
    EXPECT_TRUE(pumpUntil([&] {
        message = page->findChild<QWidget*>("saved-projects-message");
        return message != nullptr && message->isVisible();
    }));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return list->height() == list->widget()->sizeHint().height(); }))
        << list->height() << " for a message of " << message->height();
    EXPECT_LT(list->height(), limit);

    saveIndex(*first_.store, {"ক", "খ", "গ"});
    first_.ws().markChanged();
    ASSERT_TRUE(pumpUntil([&] { return page->listedCount()->value() == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return !page->fetching() && rows(*page).size() == 3; }));
    EXPECT_TRUE(pumpUntil([&] { return list->height() == list->widget()->sizeHint().height(); }));
    EXPECT_LT(list->height(), limit);
    EXPECT_EQ(page->findChild<QWidget*>("saved-projects-message"), nullptr);

    // The list is read through the page's source: the count it sets is the page's.
    const auto items = page->source()->listProjects();
    ASSERT_TRUE(pumpUntil([&] { return items.isCompleted(); }));
    ASSERT_EQ(items.value().size(), 3u);
    EXPECT_EQ(items.value().front().name, "গ");  // newest first

    // Rows past the limit: the list is held to it and scrolls.
    saveIndex(*first_.store, names(20));
    first_.ws().markChanged();
    ASSERT_TRUE(pumpUntil([&] { return page->listedCount()->value() == 20; }));
    EXPECT_TRUE(pumpUntil([&] { return list->height() == limit; })) << list->height();
    EXPECT_GT(list->widget()->height(), limit);

    saveIndex(*first_.store, {});
    first_.ws().markChanged();
    ASSERT_TRUE(pumpUntil([&] { return page->listedCount()->value() == 0; }));
    EXPECT_TRUE(pumpUntil([&] { return list->height() < limit; })) << list->height();
}

TEST_F(StartPageSourceTest, AnotherWorkspaceGetsANewSourceAndCount) {
    // The second workspace has its own store and offers the survey import.
    auto log = newLog();
    auto surveyGroup = std::make_shared<RecordingGroup>("survey", log);
    surveyGroup->commandList = {
        {"survey.import",
         [](QWidget*, FreeformWorkspace&, const std::any&) { return framework::readyFuture(); }}};
    auto secondStore = std::make_shared<freeform::MemoryProjectStore>();
    FreeformWorkspace second(freeform::CommandGroupList{surveyGroup}, secondStore, fastOptions());

    saveIndex(*first_.store, {"ক"});
    saveIndex(*secondStore, {"খ", "গ"});
    auto page = openPage(first_.ws());
    // The count is set as the list is read; its rows follow once the panel has the answer.
    const std::vector<std::string> firstRows{"saved-project-ক"};
    ASSERT_TRUE(pumpUntil([&] { return page->listedCount()->value() == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return rowKeys(*page) == firstRows; }));
    EXPECT_EQ(rowKeys(*page), firstRows);
    EXPECT_EQ(page->findChild<QAbstractButton*>("start-card-survey"), nullptr);

    const auto oldSource = page->source();
    const auto oldCount = page->listedCount();
    // The same workspace again keeps its source.
    page->setWorkspace(first_.ws());
    EXPECT_EQ(page->source(), oldSource);

    page->setWorkspace(second);
    EXPECT_EQ(&page->workspace(), &second);
    EXPECT_NE(page->source(), oldSource);
    EXPECT_NE(page->listedCount(), oldCount);
    EXPECT_TRUE(oldCount->disposed());
    EXPECT_FALSE(page->source()->sameStorageAs(*oldSource));
    ASSERT_TRUE(pumpUntil([&] { return page->listedCount()->value() == 2 && !page->fetching(); }));
    // The replaced rows are deleted later.
    const auto sortedKeys = [&] {
        auto keys = rowKeys(*page);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const std::vector<std::string> secondRows{"saved-project-খ", "saved-project-গ"};
    EXPECT_TRUE(pumpUntil([&] { return sortedKeys() == secondRows; }));
    EXPECT_EQ(sortedKeys(), secondRows);
    EXPECT_NE(page->findChild<QAbstractButton*>("start-card-survey"), nullptr);

    // Changes of the old workspace no longer reach the page; the new one's do.
    const std::int64_t fetched = page->fetchedRevision();
    first_.ws().markChanged();
    pumpTurns();
    EXPECT_EQ(page->fetchedRevision(), fetched);
    second.markChanged();
    EXPECT_TRUE(pumpUntil([&] { return page->fetchedRevision() == second.revision(); }));

    // Choosing an entry opens it in the workspace now shown.
    auto* row = page->findChild<QWidget*>("saved-project-খ");
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return second.tabs().active() != nullptr; }));
    EXPECT_EQ(second.tabs().active()->title, "খ");
    EXPECT_EQ(first_.ws().tabs().active(), nullptr);

    // Back to the first: its list again, without the survey card.
    page->setWorkspace(first_.ws());
    ASSERT_TRUE(pumpUntil([&] { return page->listedCount()->value() == 1 && !page->fetching(); }));
    EXPECT_TRUE(pumpUntil([&] { return rowKeys(*page) == firstRows; }));
    EXPECT_EQ(rowKeys(*page), firstRows);
    EXPECT_EQ(page->findChild<QAbstractButton*>("start-card-survey"), nullptr);
    page.reset();
    second.dispose();
}

}  // namespace
}  // namespace quillmark::testing
