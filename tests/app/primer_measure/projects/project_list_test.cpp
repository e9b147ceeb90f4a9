// The project list page of the advanced editor: its rows over a project storage, opening a chosen
// project after the page has closed, deleting stored projects after the confirmation, the empty
// list, and the reload of the editor's saved-project list whenever the page closes.

#include <QPushButton>
#include <set>

#include "primer_measure/document/store_names.h"
#include "primer_measure/projects/measure_project_list.h"
#include "shell/kits/kit_label.h"
#include "shell/panels/kit_text.h"
#include "storage/primer_store/measure_editor_frame.h"
#include "storage/saved_projects/start_panel.h"
#include "tests/app/primer_measure/screen/screen_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasureProjectListServices;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A project storage in memory that records what it was asked.
class MemoryProjects : public SavedProjectSource {
  public:
    // The futures below are ready when returned, so a test waits only for the page to react and
    // not for the storage.
    explicit MemoryProjects(std::vector<SavedProjectItem> items) : items(std::move(items)) {}

    framework::Future<bool> needsFolder() override { return framework::readyFuture(false); }
    framework::Future<std::vector<SavedProjectItem>> listProjects() override {
        ++listCalls;
        return framework::readyFuture(items);
    }
    // The request is recorded before the item is erased, so a test can check both what was asked
    // for and what is left. Matching is by identifier, not by name, and an unknown identifier
    // still answers true.
    framework::Future<bool> deleteProject(const SavedProjectItem& project) override {
        deleted.push_back(project.identifier);
        std::erase_if(items, [&](const SavedProjectItem& item) {
            return item.identifier == project.identifier;
        });
        return framework::readyFuture(true);
    }
    framework::Future<bool> requestFolderAccess() override { return framework::readyFuture(true); }

    std::vector<SavedProjectItem> items;
    int listCalls = 0;
    std::vector<QString> deleted;
};

// Rows are looked up by the name, while opening and deleting are recorded by the identifier. The
// names must therefore differ from each other, or a row key would no longer point to one project.
std::vector<SavedProjectItem> twoProjects() {
    return {{u8("file:///store/PrimerMeasure-a.qmk"), u8("দাগ ১২"), std::nullopt, std::nullopt},
            {u8("file:///store/PrimerMeasure-b.qmk"), u8("পুকুর পাড়"), std::nullopt, std::nullopt}};
}

class ProjectListTest : public ScreenFixture {
  protected:
    // Opens the list over the editor with `source`; a chosen project is recorded.
    void openList(std::shared_ptr<MemoryProjects> source) {
        // The source is shared between the services and the test, so the test can still read its
        // counters and remaining items after the services have been moved into the page.
        MeasureProjectListServices services;
        services.source = source;
        services.openProject = [this](const SavedProjectItem& item) {
            // The page is gone before the project opens.
            pageGoneWhenOpened = pageShown() == nullptr;
            opened.push_back(item.identifier);
            return framework::readyFuture(openSucceeds);
        };
        // `closed` is set when the future of the whole list call completes, not when the page
        // disappears. Nothing here resets it, so a test that opens the list twice must clear it in
        // between.
        primer::openMeasureProjectList(*state, std::move(services)).then([this] { closed = true; });
        ASSERT_TRUE(pumpUntil([&] { return pageShown() != nullptr; }));
        ASSERT_TRUE(pumpUntil([&] { return source->listCalls > 0; }));
        pumpTurns();
    }
    // Null when there is no dialog page and also when the current one does not hold the project
    // list. Tests use this to wait for the list to leave as well as to appear.
    QWidget* pageShown() const {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(page, "saved-projects-page") : nullptr;
    }
    QWidget* row(const QString& name) const {
        QWidget* page = pageShown();
        return page ? framework::findByKey<QWidget>(page, QStringLiteral("saved-project-") + name)
                    : nullptr;
    }
    // Looks in whichever dialog page is current, unlike `row`, which needs the project list. This
    // is how the buttons of the confirmation are reached.
    QWidget* onTop(const char* key) const {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(page, QString::fromLatin1(key)) : nullptr;
    }
    // Text may sit in either of two label types, so both are searched; the match is on the whole
    // text, not a part of it.
    bool pageHasText(const QString& text) const {
        QWidget* page = pageShown();
        if (page == nullptr) return false;
        for (KitText* label : page->findChildren<KitText*>()) {
            if (label->text() == text) return true;
        }
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text() == text) return true;
        }
        return false;
    }

    std::vector<QString> opened;
    bool openSucceeds = true;
    // Starts false, so the check on it also fails if openProject is never called.
    bool pageGoneWhenOpened = false;
    bool closed = false;
};

TEST_F(ProjectListTest, ChoosingAProjectClosesThePageThenOpensItAndReloadsTheList) {
    auto source = std::make_shared<MemoryProjects>(twoProjects());
    // The revision is compared with its value before the list opens, since the check is for
    // exactly one reload and not for a fixed number.
    const int revision = editor->projectsRevision;
    openList(source);
    // The page is titled as the menu entry and lists every stored project.
    EXPECT_TRUE(pageHasText(u8("প্রজেক্ট তালিকা")));
    ASSERT_TRUE(pumpUntil([&] { return row(u8("পুকুর পাড়")) != nullptr; }));
    ASSERT_NE(row(u8("দাগ ১২")), nullptr);
    auto* list = framework::findByKey<QWidget>(pageShown(), "saved-projects-page-list");
    ASSERT_NE(list, nullptr);
    EXPECT_LE(list->maximumWidth(), 620);

    // The second project is chosen on purpose: its identifier in `opened` shows that the clicked
    // row was passed on and not simply the first one.
    QTest::mouseClick(row(u8("পুকুর পাড়")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(opened, std::vector<QString>{u8("file:///store/PrimerMeasure-b.qmk")});
    EXPECT_TRUE(pageGoneWhenOpened);
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_EQ(editor->projectsRevision, revision + 1);
}

TEST_F(ProjectListTest, GoingBackOpensNothingButStillReloadsTheList) {
    auto source = std::make_shared<MemoryProjects>(twoProjects());
    const int revision = editor->projectsRevision;
    openList(source);
    auto* bar = framework::findByKey<QWidget>(pageShown(), "saved-projects-page-bar");
    ASSERT_NE(bar, nullptr);
    auto* back = framework::findByKey<QWidget>(bar, "tool-header-back");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(editor->projectsRevision, revision + 1);
}

TEST_F(ProjectListTest, AnEmptyFolderSaysSoAndOffersNoRows) {
    auto source = std::make_shared<MemoryProjects>(std::vector<SavedProjectItem>{});
    openList(source);
    // The message is waited for because the page can be up before the answer of the storage has
    // been turned into content.
    ASSERT_TRUE(pumpUntil([&] {
        return pageHasText(u8("এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।"));
    }));
    EXPECT_EQ(framework::findByKey<QWidget>(pageShown(), "saved-projects-select"), nullptr);
}

TEST_F(ProjectListTest, SelectedProjectsAreDeletedOnlyAfterTheConfirmation) {
    auto source = std::make_shared<MemoryProjects>(twoProjects());
    openList(source);
    ASSERT_TRUE(pumpUntil([&] { return row(u8("দাগ ১২")) != nullptr; }));
    // The widget is looked up again on each try, and must be enabled as well as present before it
    // is pressed. If the wait fails, the target may be null; the cast then gives null and no click
    // is sent.
    auto pressOnPage = [&](const char* key) {
        QWidget* target = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            target = pageShown() ? framework::findByKey<QWidget>(pageShown(), key) : nullptr;
            return target != nullptr && target->isEnabled();
        })) << key;
        if (auto* button = qobject_cast<QAbstractButton*>(target)) button->click();
        pumpTurns();
    };

    // Cancelling the question keeps everything.
    pressOnPage("saved-projects-select");
    ASSERT_TRUE(pumpUntil([&] { return row(u8("দাগ ১২")) != nullptr; }));
    // Once the select button has been pressed, a click on a row marks it instead of opening it.
    // The final check that nothing was opened depends on this.
    QTest::mouseClick(row(u8("দাগ ১২")), Qt::LeftButton);
    pumpTurns();
    pressOnPage("saved-projects-delete");
    ASSERT_TRUE(pumpUntil([&] { return onTop("saved-projects-delete-cancel") != nullptr; }));
    qobject_cast<QAbstractButton*>(onTop("saved-projects-delete-cancel"))->click();
    ASSERT_TRUE(pumpUntil([&] { return pageShown() != nullptr; }));
    EXPECT_TRUE(source->deleted.empty());
    EXPECT_EQ(source->items.size(), 2u);

    // Confirming deletes the selected project and the list shows what is left.
    pressOnPage("saved-projects-delete");
    // The row is not marked a second time: the deletion uses the selection made before the cancel,
    // so cancelling has to leave that selection in place.
    ASSERT_TRUE(pumpUntil([&] { return onTop("saved-projects-delete-ok") != nullptr; }));
    qobject_cast<QAbstractButton*>(onTop("saved-projects-delete-ok"))->click();
    ASSERT_TRUE(pumpUntil([&] { return !source->deleted.empty(); }));
    EXPECT_EQ(source->deleted, std::vector<QString>{u8("file:///store/PrimerMeasure-a.qmk")});
    // `row` is also null while the list is not the current page, so pageShown is tested first;
    // otherwise the wait could end with the confirmation still in front.
    ASSERT_TRUE(pumpUntil([&] { return pageShown() && row(u8("দাগ ১২")) == nullptr; }));
    EXPECT_NE(row(u8("পুকুর পাড়")), nullptr);
    // Deleting opened nothing.
    EXPECT_TRUE(opened.empty());
}

TEST_F(ProjectListTest, AnOpenedProjectStartsAFreshHistory) {
    openSquares(1);
    // Puts an entry in the history first, so that finding it empty later proves it was cleared.
    primer::pushMeasureUndo(*state, "প্লট সম্পন্ন");
    auto source = std::make_shared<MemoryProjects>(twoProjects());
    openList(source);
    ASSERT_TRUE(pumpUntil([&] { return row(u8("দাগ ১২")) != nullptr; }));
    QTest::mouseClick(row(u8("দাগ ১২")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(pumpUntil([&] { return state->history.undoEntries.empty(); }));

    // A project that did not open keeps the history of the drawing still shown.
    primer::pushMeasureUndo(*state, "প্লট সম্পন্ন");
    openSucceeds = false;
    // The first opening left this true; without the reset the wait below would pass before the
    // second opening had finished.
    closed = false;
    openList(source);
    ASSERT_TRUE(pumpUntil([&] { return row(u8("দাগ ১২")) != nullptr; }));
    QTest::mouseClick(row(u8("দাগ ১২")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    // Gives a late clearing of the history time to run, so the count below would catch it. The
    // first opening emptied the history and one entry was pushed since, hence exactly one.
    pumpTurns();
    EXPECT_EQ(state->history.undoEntries.size(), 1u);
}

// Works on the editor's own project source instead of the one in memory, with the native side set
// to answer the deletion with true. No page is opened; the source is called directly.
TEST_F(ProjectListTest, DeletingTheOpenDocumentMakesTheEditorForgetIt) {
    editor->documentUri = "file:///store/PrimerMeasure-a.qmk";
    editor->nameAtLastDocumentSave = "দাগ ১২";
    native.reply(kFiles, "deleteProjectDocument", EncodableValue(true));
    auto source = primer_store::measureProjectsOf(editor);
    bool deleted = false;
    // The other project goes first: a successful deletion must not be enough to clear the link,
    // only one whose identifier equals the open document's address.
    source->deleteProject(twoProjects()[1]).then([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(pumpUntil([&] { return deleted; }));
    EXPECT_EQ(editor->documentUri, std::optional<std::string>("file:///store/PrimerMeasure-a.qmk"));

    // Cleared so that the next wait is for the second deletion and not satisfied by the first.
    deleted = false;
    source->deleteProject(twoProjects()[0]).then([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(pumpUntil([&] { return deleted; }));
    EXPECT_FALSE(editor->documentUri.has_value());
    EXPECT_FALSE(editor->nameAtLastDocumentSave.has_value());
}

}  // namespace
}  // namespace quillmark::testing
