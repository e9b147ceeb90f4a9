// The Freeform start page driven by its keys over a real workspace.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "framework/navigator.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/document/project_document.h"
#include "freeform/project/freeform_start_page.h"
#include "freeform/project/project_command_group.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "project_test_support.h"
#include "shell/panels/kit_text.h"

namespace quillmark::testing {
namespace {

// Opens the start page over the fixture's workspace, presses its controls by object name and
// checks the labels, toasts, dialogs and document that result. Requests and list rebuilds finish
// in later event turns, so the tests poll with pumpUntil and look widgets up again inside the
// wait. Later tests that need another surrounding build the page themselves: one puts it on a
// navigator page, and ProjectCommandsTest first swaps the workspace for one that knows the project
// commands.
class StartPageTest : public ProjectFixture {
  protected:
    // The page has no parent widget, so the returned unique_ptr is its owner and destroys it at
    // the end of the test body, while the fixture still exists. The wait lets the page's first
    // request for the list end before a test looks at the panel.
    std::unique_ptr<freeform::FreeformStartPage> openPage() {
        auto page = std::make_unique<freeform::FreeformStartPage>(ws());
        page->resize(600, 900);
        page->show();
        pumpUntil([&] { return !page->fetching(); });
        return page;
    }
};

TEST_F(StartPageTest, EmptyListAndTheChoices) {
    auto page = openPage();
    // The saved-projects panel, titled and saying it is empty.
    auto* title = page->findChild<KitText*>("saved-projects-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "সংরক্ষিত প্রজেক্ট");
    // The selection control belongs to a list with entries: it is absent here and present in the
    // later test with one saved project.
    EXPECT_EQ(page->findChild<QWidget*>("saved-projects-select"), nullptr);
    // A rebuilt list shows its new rows an event turn later.
    KitText* empty = nullptr;
    // The label is searched for on each poll, because a rebuild may replace the widget found a
    // moment earlier.
    EXPECT_TRUE(pumpUntil([&] {
        empty = page->findChild<KitText*>("saved-projects-message-text");
        return empty != nullptr && empty->isVisible();
    }));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।");
    // EXPECT with the key streamed names a missing button and still checks the rest of the list.
    for (const char* key : {"start-create-project", "start-load-project", "start-card-manual",
                            "start-card-land", "start-card-primer", "start-card-primer-2"}) {
        EXPECT_NE(page->findChild<QAbstractButton*>(key), nullptr) << key;
    }
    // Without "survey.import" there is no survey card.
    EXPECT_EQ(page->findChild<QAbstractButton*>("start-card-survey"), nullptr);
    // A plain QWidget has a maximum width of 16777215, so this fails if the page stops setting its
    // own cap.
    EXPECT_LE(page->maximumWidth(), 680);
}

TEST_F(StartPageTest, TheHowToDialogFramesItsTextInASectionCard) {
    // A failed ASSERT inside a helper returns from that helper alone; the wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(hostDialogs());
    auto page = openPage();
    page->findChild<QAbstractButton*>("start-card-land")->click();
    // A dialog of the workspace over its page, not a window of its own.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && widget->objectName() == "land-howto");
    // QPointer turns null when the dialog is deleted, which lets the last wait accept either a
    // deleted or a hidden dialog.
    QPointer<QWidget> howTo = route("land-howto");
    ASSERT_NE(howTo, nullptr);
    auto* card = howTo->findChild<freeform::SectionCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->hasIcon());
    auto* title = howTo->findChild<QLabel*>("land-howto-title");
    ASSERT_NE(title, nullptr);
    // Comparing pointers proves that the named label is the card's own title, not a second label
    // with the same words. The body is checked in the same way.
    EXPECT_EQ(title, card->titleLabel());
    EXPECT_EQ(title->text(), "সহজ অঙ্কন থেকে ভাগবণ্টন");
    EXPECT_EQ(card->body(), howTo->findChild<QLabel*>("land-howto-text"));
    howTo->findChild<QPushButton*>("land-howto-back")->click();
    EXPECT_TRUE(pumpUntil([&] { return !howTo || !howTo->isVisible(); }));
}

// The samples cover both ends and the middle. They fit 45% of the window height held between 200
// and 520: 800 gives 360, while 300 would give 135 and is raised to 200, and 2000 would give 900
// and is cut to 520.
TEST_F(StartPageTest, ListHeightLimit) {
    const std::vector<std::pair<int, int>> cases = {{300, 200}, {800, 360}, {2000, 520}};
    for (const auto& [window, limit] : cases) {
        EXPECT_EQ(freeform::FreeformStartPage::listHeightLimit(window), limit) << window;
    }
}

TEST_F(StartPageTest, ChoosingAnEntryOpensItAndAVanishedOneIsReported) {
    drawTriangle(12);
    freeform::ProjectIndex saved;
    // The document is captured while the triangle is still on the canvas. The blank start after
    // the save removes it, so three points later on can come only from loading this entry.
    saved.put({"খোলো", 10, freeform::projectDocumentToJson(ws().captureDocument()), false});
    awaitVoid(freeform::saveProjectsMap(store(), saved));
    freeform::startBlank(ws());
    auto page = openPage();
    // Its row in the panel, the title counting it (once the list the page asked for has come:
    // the blank start before it may have the page ask again).
    QWidget* row = nullptr;
    EXPECT_TRUE(pumpUntil([&] {
        auto* title = page->findChild<KitText*>("saved-projects-title");
        row = page->findChild<QWidget*>("saved-project-খোলো");
        return title != nullptr && title->text() == "সংরক্ষিত প্রজেক্ট (১)" && row != nullptr;
    }));
    EXPECT_EQ(page->findChild<KitText*>("saved-projects-title")->text(), "সংরক্ষিত প্রজেক্ট (১)");
    EXPECT_NE(page->findChild<QWidget*>("saved-projects-select"), nullptr);
    ASSERT_NE(row, nullptr);
    // The row is looked up as a plain QWidget, which has no click(), so a real mouse press and
    // release is sent to its centre.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return ws().document().points.size() == 3; }));
    EXPECT_TRUE(toastShown("\"খোলো\" প্রজেক্ট লোড হয়েছে।", ToastKind::success));

    // The index is erased directly in the store, without telling the page. Its row is therefore
    // still there to be clicked, and the lookup behind the click is what finds nothing.
    store().texts.erase(freeform::kProjectIndexKey);
    auto* stale = page->findChild<QWidget*>("saved-project-খোলো");
    ASSERT_NE(stale, nullptr);
    QTest::mouseClick(stale, Qt::LeftButton, {}, stale->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return toastShown("প্রজেক্টটি পাওয়া যায়নি।", ToastKind::error); }));
    // The counted change refreshes the list without the entry.
    ASSERT_TRUE(pumpUntil([&] {
        auto* empty = page->findChild<QWidget*>("saved-projects-message");
        return empty != nullptr && empty->isVisible();
    }));
}

TEST_F(StartPageTest, NewProjectAndMissingSheetAndMissingTool) {
    // The page as the divider shows it: on a page of the screen's navigator, which the
    // workspace's prompts open over.
    QWidget window;
    window.resize(700, 900);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new framework::Navigator(&window);
    layout->addWidget(navigator);
    QPointer<freeform::FreeformStartPage> shownPage;
    (void)navigator->push(std::make_shared<framework::PageRoute>([&](QWidget* parent) {
        // The parent passed in by the route owns the page, so the test keeps just a QPointer to
        // it.
        shownPage = new freeform::FreeformStartPage(ws(), parent);
        return shownPage.data();
    }));
    window.show();
    // The pointer is tested first because it stays null until the route's builder has run.
    ASSERT_TRUE(pumpUntil([&] { return shownPage && !shownPage->fetching(); }));
    freeform::FreeformStartPage* page = shownPage.data();
    page->findChild<QAbstractButton*>("start-create-project")->click();
    // The workspace's one-value prompt, with the name typed into its text entry.
    const auto shown = [](const QString& key) -> QWidget* {
        // The prompt opens over the navigator and not inside the page, so the search covers the
        // application's widgets and skips hidden ones with the same name.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() == key && widget->isVisible()) return widget;
        }
        return nullptr;
    };
    // ASSERT needs a function returning void, so failures are passed on by the
    // ASSERT_NO_FATAL_FAILURE around each call.
    const auto answer = [&](const QString& text) {
        QLineEdit* field = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            field = qobject_cast<QLineEdit*>(shown(QStringLiteral("create-project-text")));
            return field != nullptr;
        }));
        field->setFocus();
        // Selecting first makes insert() replace the old text: the second answer overwrites the
        // three spaces left by the refused one.
        field->selectAll();
        // Bengali letters have no key of the test keyboard: they are put in as typed text.
        field->insert(text);
        QWidget* save = shown(QStringLiteral("create-project-save"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    };
    auto* title = qobject_cast<QLabel*>(shown(QStringLiteral("create-project-message")));
    ASSERT_TRUE(pumpUntil([&] {
        title = qobject_cast<QLabel*>(shown(QStringLiteral("create-project-message")));
        return title != nullptr;
    }));
    EXPECT_EQ(title->text(), QStringLiteral("নাম দেওয়ার পর canvas-এ নিজে plot আঁকুন"));
    auto* field = qobject_cast<QLineEdit*>(shown(QStringLiteral("create-project-text")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("যেমন: রহিম সাহেবের জমি"));
    // A name of spaces only is refused, and the prompt stays open.
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("   ")));
    // A prompt that stays open gives no event to wait for, so a few turns are run to let a wrong
    // close show itself.
    pumpTurns(2);
    EXPECT_TRUE(toastShown("Project-এর নাম দিন।", ToastKind::error));
    EXPECT_NE(shown(QStringLiteral("create-project-text")), nullptr);
    EXPECT_EQ(ws().tabs().active(), nullptr);
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral(" বাগান ")));
    ASSERT_TRUE(pumpUntil([&] { return ws().tabs().active() != nullptr; }));
    // The spaces around the typed name are trimmed before it becomes the tab's title.
    EXPECT_EQ(ws().tabs().active()->title, "বাগান");
    EXPECT_EQ(ws().phase(), FreeformWorkflow::drawing);
    EXPECT_TRUE(toastShown("\"বাগান\" project শুরু হয়েছে।", ToastKind::success));

    page->findChild<QAbstractButton*>("start-load-project")->click();
    // In this workspace the tile answers with a toast; with ProjectCommandGroup present, as in
    // ProjectCommandsTest, the same tile opens the sheet.
    EXPECT_EQ(ws().toasts().back().text, "Project sheet এখনো যুক্ত হয়নি।");
    freeform::setCatalogToolLauncher({});
    page->findChild<QAbstractButton*>("start-card-primer")->click();
    EXPECT_EQ(ws().toasts().back().text, "এই টুলটি এখনো পাওয়া যাচ্ছে না।");
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

class ProjectCommandsTest : public ProjectFixture {};

TEST_F(ProjectCommandsTest, TheStartTileOpensThePanelAndTheResetCommandItsDialog) {
    // The old harness goes before its successor is built, so the two do not exist side by side.
    harness_.reset();
    FreeformWorkspaceOptions options = fastOptions();
    options.toastLifetime = std::chrono::minutes(5);
    harness_ = std::make_unique<WorkspaceHarness>(true, options);
    harness_->workspace = std::make_unique<FreeformWorkspace>(
        freeform::CommandGroupList{harness_->group,
                                   std::make_shared<freeform::ProjectCommandGroup>()},
        harness_->store, options);
    // Dialog hosting is set up after the swap, so that it serves the new workspace.
    ASSERT_NO_FATAL_FAILURE(hostDialogs());
    auto page = std::make_unique<freeform::FreeformStartPage>(ws());
    // click() works on a button that is not on screen, so this page is neither shown nor waited
    // for.
    page->findChild<QAbstractButton*>("start-load-project")->click();
    QWidget* sheet = route("project-sheet-dialog");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->findChild<QWidget*>("project-sheet"), nullptr);
    sheet->findChild<QPushButton*>("project-sample-0")->click();
    pumpTurns();
    EXPECT_EQ(ws().tabs().active()->title, "নমুনা: নিয়মিত গ্রিড ভাগ");

    ws().runCommand("projects.reset");
    EXPECT_NE(route("reset-dialog"), nullptr);

    // The header's download runs the export of the open project: its file-name prompt.
    ASSERT_TRUE(ws().hasCommand("projects.exportCurrent"));
    // The sample opened above is the current project that this export works on.
    ws().runCommand("projects.exportCurrent");
    pumpTurns();
    EXPECT_NE(dialog("export-name"), nullptr);
}

}  // namespace
}  // namespace quillmark::testing
