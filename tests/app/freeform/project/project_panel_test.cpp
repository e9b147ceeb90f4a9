// The project panel driven by its keys over a real workspace.

#include "freeform/project/project_panel.h"

#include <QLabel>
#include <QProgressBar>

#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/project_document.h"
#include "freeform/project/saved_project_row.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "project_test_support.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

// Drives the project panel through its object names: each test clicks or reads child widgets, then
// checks the workspace, its toasts or the memory store. Saved projects are written straight to the
// store, and the panel is then built over the fixture's workspace and pumped until its fetch ends.
// The count of close calls adds up over a whole test, even across several panels. Whatever the
// file picker should return must be set before the import button is clicked, because the picker
// copies it when it is called.
class ProjectPanelTest : public ProjectFixture {
  protected:
    // Stores an index of `names` with the given saving times, in that order.
    void storeIndex(const std::vector<std::pair<std::string, std::int64_t>>& entries) {
        freeform::ProjectIndex saved;
        int n = 0;
        for (const auto& [name, time] : entries) {
            Json data = Json::parse(R"({"schemaVersion":8,"points":[{"x":0,"y":0},{"x":9,"y":0},
                {"x":9,"y":9}]})");
            // Ids count up from 1 with the position, so two entries of one index never share a
            // project id.
            data["projectId"] = "project-" + std::to_string(++n);
            // Written through the document writer, as stored work always is.
            data = freeform::projectDocumentToJson(freeform::readProjectDocument(data));
            saved.put({name, time, data, false});
        }
        // Waits for the write to finish, so a panel opened next finds the whole index.
        awaitVoid(freeform::saveProjectsMap(store(), saved));
    }

    // The close handler only counts. The panel stays alive in the caller's hands, so a test can go
    // on clicking it after it has asked to be closed.
    std::unique_ptr<freeform::ProjectPanel> openPanel() {
        auto panel = std::make_unique<freeform::ProjectPanel>(ws());
        panel->setCloseHandler([this] { ++closes_; });
        panel->show();
        // The list arrives asynchronously; rows looked up before the fetch ends would not be there
        // yet.
        pumpUntil([&] { return !panel->fetching(); });
        return panel;
    }

    // The row names in the order shown.
    static std::vector<std::string> rowNames(QWidget* panel) {
        std::vector<std::string> names;
        auto* list = panel->findChild<QWidget*>("project-list");
        // Children come in the order they were added to the list, which matches the shown order as
        // long as rows are added from top to bottom.
        for (QObject* child : list->children()) {
            // The cast gives null for a layout or any other child that is not a row, and those are
            // passed over.
            auto* row = qobject_cast<freeform::SavedProjectRow*>(child);
            // Drops the 12 characters of "project-row-", so "project-row-নতুন" becomes "নতুন".
            if (row) names.push_back(row->objectName().mid(12).toStdString());
        }
        return names;
    }

    // Starts at 0 for each test, since the test framework makes a new fixture object every time.
    int closes_ = 0;
};

TEST_F(ProjectPanelTest, EmptyIndexShowsTheEmptyText) {
    auto panel = openPanel();
    auto* empty = panel->findChild<QLabel*>("project-list-empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), "এখনো কোনো প্রজেক্ট সেভ করা হয়নি।");
    // The bar still exists once the fetch is over, but it must be hidden.
    EXPECT_FALSE(panel->findChild<QProgressBar*>("project-list-progress")->isVisible());
    EXPECT_EQ(panel->objectName(), "project-sheet");
    // The panel is the titled section card of the project sheet.
    auto* card = qobject_cast<freeform::SectionCard*>(panel.get());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->hasIcon());
    EXPECT_EQ(panel->findChild<QLabel*>("project-sheet-title")->text(), "প্রজেক্ট সেভ/লোড");
    EXPECT_EQ(panel->findChild<QLabel*>("project-sheet-subtitle")->text(),
              "সর্বশেষ ২০টি drawing project রাখা হবে। মৌজা-map বা background image project-এ যুক্ত "
              "হবে না।");
    EXPECT_TRUE(card->body()->isAncestorOf(empty));
    EXPECT_EQ(panel->findChild<QPushButton*>("project-save-current")->text(), "বর্তমান কাজ সেভ করুন");
}

TEST_F(ProjectPanelTest, RowsAreNewestFirstAndEqualTimesKeepIndexOrder) {
    // The two entries at 5000 are the tie. 9000 goes first and 1000 last, and the tied pair must
    // keep the order it has here.
    storeIndex({{"পুরনো", 1000}, {"সমান-ক", 5000}, {"সমান-খ", 5000}, {"নতুন", 9000}});
    auto panel = openPanel();
    EXPECT_EQ(rowNames(panel.get()), (std::vector<std::string>{"নতুন", "সমান-ক", "সমান-খ", "পুরনো"}));
    auto* row = panel->findChild<QWidget*>("project-row-নতুন");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->findChild<QLabel*>("project-row-detail")->text().endsWith(" · Drawing only"));
    // The four icon buttons, each keyed by its action and the project's name.
    for (const char* key : {"project-open", "project-rename", "project-export", "project-delete"}) {
        // Builds names such as "project-open-নতুন", so buttons of different rows can be told
        // apart.
        const QString keyed = QString::fromLatin1(key) + QStringLiteral("-নতুন");
        auto* button = row->findChild<QAbstractButton*>(keyed);
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
        EXPECT_FALSE(button->toolTip().isEmpty()) << key;
    }
}

TEST_F(ProjectPanelTest, TheListIsFetchedAgainOnlyWhenTheRevisionMoved) {
    auto panel = openPanel();
    const std::int64_t first = panel->fetchedRevision();
    EXPECT_EQ(first, ws().revision());
    // Goes to the store behind the workspace's back, so the revision does not move and the open
    // panel has no reason to fetch.
    storeIndex({{"পরে", 10}});
    // A notification without a counted change: the list stays.
    ws().openProjectTab("ক");
    ws().renameActiveTab("খ");
    pumpTurns();
    EXPECT_TRUE(rowNames(panel.get()).empty());
    // Moves the revision; only now does the entry stored above reach the list.
    ws().markChanged();
    pumpUntil([&] { return !rowNames(panel.get()).empty(); });
    EXPECT_EQ(rowNames(panel.get()), std::vector<std::string>{"পরে"});
    // The panel must also remember the revision it fetched for, or it could not tell the next
    // change from this one.
    EXPECT_EQ(panel->fetchedRevision(), ws().revision());
}

TEST_F(ProjectPanelTest, OpeningARowClosesThePanelAndLoadsTheProject) {
    storeIndex({{"খোলো", 10}});
    auto panel = openPanel();
    auto* open = panel->findChild<QWidget*>("project-row-খোলো")
                     ->findChild<QAbstractButton*>("project-open-খোলো");
    ASSERT_NE(open, nullptr);
    open->click();
    // Read without pumping: the close handler runs inside the click itself.
    EXPECT_EQ(closes_, 1);
    // The tab must be there at once too. If loading failed, the last toast is printed as the
    // likely reason.
    ASSERT_NE(ws().tabs().active(), nullptr)
        << (ws().toasts().empty() ? "" : ws().toasts().back().text);
    EXPECT_EQ(ws().tabs().active()->title, "খোলো");
    EXPECT_EQ(ws().document().points.size(), 3u);
    EXPECT_TRUE(toastShown("\"খোলো\" প্রজেক্ট লোড হয়েছে।", ToastKind::success));
}

TEST_F(ProjectPanelTest, SaveThenTheRowAppears) {
    drawTriangle();
    auto panel = openPanel();
    panel->findChild<QPushButton*>("project-save-current")->click();
    // Waits for the prompt that the click opens, types the name and confirms.
    answerPrompt("save-name", "নতুন দাগ");
    // The row has to appear in the panel that is already open, without opening it again.
    ASSERT_TRUE(pumpUntil([&] { return panel->findChild<QWidget*>("project-row-নতুন দাগ"); }));
    EXPECT_FALSE(panel->findChild<QLabel*>("project-list-empty")->isVisible());
}

TEST_F(ProjectPanelTest, ImportClosesOnlyOnSuccess) {
    auto panel = openPanel();
    *picked_ = pickedFile("empty.json", {});
    panel->findChild<QPushButton*>("project-import-file")->click();
    // There is no event to wait for when nothing should happen, so a fixed number of turns gives a
    // wrong close the chance to show.
    pumpTurns(10);
    EXPECT_EQ(closes_, 0);
    EXPECT_TRUE(toastShown("ফাইলটি পড়া যায়নি — সঠিক প্রজেক্ট ফাইল নয়।", ToastKind::error));

    // A round trip through the reader and writer gives the file the form of a stored project.
    const std::string text =
        freeform::projectDocumentToJson(freeform::readProjectDocument(Json::parse(
                                            R"({"schemaVersion":8,"projectId":"project-7",
            "points":[{"x":0,"y":0},{"x":5,"y":0},{"x":5,"y":5}]})")))
            .dump();
    *picked_ = pickedFile("plot7.json", bytesOf(text));
    panel->findChild<QPushButton*>("project-import-file")->click();
    // The failed import left the count at 0, so reaching 1 belongs to this import alone.
    ASSERT_TRUE(pumpUntil([&] { return closes_ == 1; })) << ws().toasts().back().text;
    // The tab takes the file name without its extension: "plot7.json" gives "plot7".
    EXPECT_EQ(ws().tabs().active()->title, "plot7");
}

TEST_F(ProjectPanelTest, SampleCardClosesThenLoads) {
    auto panel = openPanel();
    auto* sample = panel->findChild<QPushButton*>("project-sample-0");
    EXPECT_EQ(sample->text(), "নমুনা: নিয়মিত গ্রিড ভাগ");
    sample->click();
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(ws().tabs().active()->title, "নমুনা: নিয়মিত গ্রিড ভাগ");
    EXPECT_EQ(ws().document().subPlots.size(), 4u);
}

TEST_F(ProjectPanelTest, SurveyButtonsFollowTheWorkspaceCommands) {
    {
        // With no survey commands in the group, neither button is built. The block ends this panel
        // before the harness under it is replaced.
        auto panel = openPanel();
        EXPECT_EQ(panel->findChild<QWidget*>("project-survey-hub"), nullptr);
        EXPECT_EQ(panel->findChild<QWidget*>("project-export-dxf"), nullptr);
    }
    // Shared with the command lambdas, which live in the harness and so outlast this function's
    // locals.
    auto calls = std::make_shared<std::vector<std::string>>();
    harness_.reset();
    FreeformWorkspaceOptions options = fastOptions();
    harness_ = std::make_unique<WorkspaceHarness>(true, options);
    auto contexts = std::make_shared<std::vector<QWidget*>>();
    for (const char* id : {"survey.openHub", "survey.export"}) {
        harness_->group->commandList.push_back(
            {id, [calls, contexts, id](QWidget* context, FreeformWorkspace&,
                                       const std::any& argument) {
                 std::string text = id;
                 // The pointer form of any_cast gives null instead of throwing when the argument
                 // is not a string. The hub is therefore recorded as its bare id, the export as
                 // "survey.export:acad".
                 if (const auto* value = std::any_cast<std::string>(&argument))
                     text += ":" + *value;
                 calls->push_back(text);
                 contexts->push_back(context);
                 return framework::readyFuture();
             }});
    }
    // Built anew after the commands were added to the group, over the harness's own store.
    harness_->workspace = std::make_unique<FreeformWorkspace>(
        freeform::CommandGroupList{harness_->group}, harness_->store, options);
    {
        // No screen to run the hub over: the panel closes and nothing opens.
        auto panel = openPanel();
        panel->findChild<QPushButton*>("project-survey-hub")->click();
        pumpTurns();
        EXPECT_EQ(closes_, 1);
        EXPECT_TRUE(calls->empty());
    }
    QWidget screen;
    setWorkspaceDialogHost(ws(), &screen);
    auto panel = openPanel();
    panel->findChild<QPushButton*>("project-export-dxf")->click();
    panel->findChild<QPushButton*>("project-survey-hub")->click();
    pumpTurns();
    // One close from the first panel plus one for each of the two clicks here.
    EXPECT_EQ(closes_, 3);
    EXPECT_EQ(*calls, (std::vector<std::string>{"survey.export:acad", "survey.openHub"}));
    ASSERT_EQ(contexts->size(), 2u);
    // The hub was clicked second, so its context is the last one recorded.
    EXPECT_EQ(contexts->back(), &screen) << "the hub opens over the workspace's screen";
    // The workspace lives until TearDown but the screen ends with this function, so the host is
    // taken back first.
    setWorkspaceDialogHost(ws(), nullptr);
}

}  // namespace
}  // namespace quillmark::testing
