// The launcher's Freeform page over the real workspace: preparing shows the frame, keys reach the
// active tool, the opening argument opens the last project, closing saves and disposing stops
// the autosave.

#include <QKeyEvent>
#include <QLineEdit>

#include "frame_test_support.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/store/project_store.h"
#include "shell/launcher/freeform_screen.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/handoff_arguments.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;

// The store and the key list are held by shared pointer because the closures made by services()
// keep their own references. A test can therefore still read both after the page or screen that
// used them is gone.
struct PageSetup {
    std::shared_ptr<MemoryProjectStore> store = std::make_shared<MemoryProjectStore>();
    std::shared_ptr<std::vector<int>> keys = std::make_shared<std::vector<int>>();

    // Each call returns new closures over the same store and key list, so pages prepared from one
    // setup see each other's autosave.
    FreeformOpeningServices services() {
        FreeformOpeningServices s;
        auto held = store;
        // The future is already complete, so opening the store adds no wait of its own. A test
        // that needs the wait puts a promise's future here instead.
        s.openStore = [held] {
            return framework::readyFuture(std::shared_ptr<ProjectStore>(held));
        };
        // Captures a copy of the pointer rather than the setup itself, so the key hook does not
        // depend on the setup's lifetime.
        auto seen = keys;
        s.buildGroups = [seen] {
            CommandGroupList groups = freeformCommandGroups();
            // The groups are the real ones. Only the drawing tool's key hook is replaced, before
            // the list is handed over to the workspace.
            featureToolOf(groups, "draw")->spec().onKey = [seen](FreeformWorkspace&,
                                                                 const CanvasKeyEvent& event) {
                // A release is declined and not recorded, so one press and its release leave a
                // single entry.
                if (!event.down) return false;
                seen->push_back(event.key);
                return true;
            };
            return groups;
        };
        s.options = testsupport::frameOptions();
        return s;
    }
};

// Runs the preparation to its end and returns the page as its concrete type. A failure or a
// timeout leaves the pointer null, and the cast of null is null again, so callers assert on the
// result before using it.
std::shared_ptr<FreeformPageAdapter> prepare(PageSetup& setup) {
    std::shared_ptr<FreeformPageWorkspace> page;
    prepareFreeformPage(setup.services())
        .onComplete([&page](const framework::Future<std::shared_ptr<FreeformPageWorkspace>>& f) {
            if (!f.hasError()) page = f.value();
        });
    quillmark::testing::pumpUntil([&] { return page != nullptr; });
    return std::dynamic_pointer_cast<FreeformPageAdapter>(page);
}

TEST(FreeformPage, PrepareBuildsTheWorkspaceAndItsFrame) {
    quillmark::testing::ensureApp();
    PageSetup setup;
    auto page = prepare(setup);
    ASSERT_NE(page, nullptr);
    // Addresses are compared, because the workspace must work on the very store the opener
    // supplied.
    EXPECT_EQ(&page->workspace().store(), setup.store.get());
    EXPECT_NE(featureGroupNamed(page->workspace().groups(), "drawing"), nullptr);
    // Declared after the page, so it is destroyed first at the end of the test, while the page
    // object is still held.
    QWidget parent;
    QWidget* view = page->buildView(&parent);
    auto* frame = qobject_cast<FreeformWorkspaceFrame*>(view);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(&frame->workspace(), &page->workspace());
    EXPECT_FALSE(page->hasContent());
    page->dispose();
    EXPECT_TRUE(page->isDisposed());
}

TEST(FreeformPage, ScreenShowsTheFrameAndRoutesKeysToTheActiveTool) {
    quillmark::testing::ensureApp();
    PageSetup setup;
    // This installs a preparer that outlives the screen, so the test empties it again at its end.
    // Otherwise a later test could prepare pages over this test's store.
    installFreeformPage(setup.services());
    // The catalogue's tile builds the page through the tool registry.
    ScreenBuilder build = toolRegistry().builderFor("freeform-divider");
    ASSERT_TRUE(build);
    std::unique_ptr<FreeformScreen> screen(dynamic_cast<FreeformScreen*>(build(nullptr)));
    ASSERT_NE(screen, nullptr);
    screen->resize(1000, 700);
    screen->show();
    // The screen prepares its page asynchronously, so the frame is looked up only after this and a
    // few more turns of the event loop.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return screen->prepared(); }));
    quillmark::testing::pumpTurns(3);
    auto* frame =
        screen->findChild<FreeformWorkspaceFrame*>(QStringLiteral("freeform-workspace-frame"));
    ASSERT_NE(frame, nullptr);
    FreeformWorkspace& ws = frame->workspace();
    // The phase is set first, because the key below must find the drawing tool active.
    ws.setPhase(P::drawing);
    ASSERT_EQ(ws.activeTool()->id(ws), "draw");

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers synchronously, so the recorded keys can be checked at once without
    // pumping.
    QCoreApplication::sendEvent(screen.get(), &key);
    EXPECT_EQ(*setup.keys, (std::vector<int>{Qt::Key_Delete}));
    EXPECT_TRUE(key.isAccepted());
    // Typing in a field never reaches the tool.
    QLineEdit field;
    EXPECT_FALSE(routeFreeformKey(screen->workspace(), &field, &key));
    EXPECT_EQ(setup.keys->size(), 1u);

    // Closing the page keeps work that has content, then tears the workspace down.
    ws.applyChange([](ProjectDocument& d) { d.points.push_back(testing::point(1, 1)); });
    ws.applyChange([](ProjectDocument& d) { d.points.push_back(testing::point(5, 1)); });
    screen.reset();
    // The write finishes after the screen is gone, so the loop is pumped until the store, which
    // the setup still holds, has an autosave.
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return setup.store->readAutosave().has_value(); }));
    EXPECT_EQ(setup.store->readAutosave()->data["points"].size(), 2u);
    setFreeformWorkspacePreparer({});
}

// The workspace is made only for a page that is still there once its store has opened: a page
// closed while the store opens leaves no workspace behind, and its command groups are not built.
TEST(FreeformPage, APageClosedWhileItsStoreOpensMakesNoWorkspace) {
    quillmark::testing::ensureApp();
    PageSetup setup;
    FreeformOpeningServices services = setup.services();
    // Stays incomplete until the test completes it, which holds the page at the stage where its
    // store is still opening. The lambda's copy shares state with this one, so completing this one
    // resolves the future the page received.
    framework::Promise<std::shared_ptr<ProjectStore>> opening;
    services.openStore = [opening] { return opening.future(); };
    auto groups = std::make_shared<int>(0);
    // The original builder is copied out first, so the counting wrapper calls it and not itself.
    const auto build = services.buildGroups;
    services.buildGroups = [build, groups] {
        ++*groups;
        return build();
    };
    installFreeformPage(services);
    ScreenBuilder builder = toolRegistry().builderFor("freeform-divider");
    ASSERT_TRUE(builder);
    std::unique_ptr<FreeformScreen> screen(dynamic_cast<FreeformScreen*>(builder(nullptr)));
    ASSERT_NE(screen, nullptr);
    screen->resize(800, 600);
    screen->show();
    quillmark::testing::pumpTurns(3);
    ASSERT_FALSE(screen->prepared());
    // The order is the point of the test: the page goes away first, and only then does the store
    // arrive.
    screen.reset();
    opening.complete(std::shared_ptr<ProjectStore>(setup.store));
    quillmark::testing::pumpTurns(5);
    EXPECT_EQ(*groups, 0) << "no workspace is made for a page that was closed";

    // A page that is still shown gets its workspace once the store is there.
    framework::Promise<std::shared_ptr<ProjectStore>> second;
    // The services are changed and then installed again for the second page. The counting builder
    // is still in place, so the count goes from 0 to 1 when this page gets its workspace.
    services.openStore = [second] { return second.future(); };
    installFreeformPage(services);
    std::unique_ptr<FreeformScreen> shown(
        dynamic_cast<FreeformScreen*>(toolRegistry().builderFor("freeform-divider")(nullptr)));
    ASSERT_NE(shown, nullptr);
    shown->resize(800, 600);
    shown->show();
    quillmark::testing::pumpTurns(3);
    EXPECT_FALSE(shown->prepared());
    second.complete(std::shared_ptr<ProjectStore>(setup.store));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return shown->prepared(); }));
    EXPECT_EQ(*groups, 1);
    shown.reset();
    setFreeformWorkspacePreparer({});
}

TEST(FreeformPage, OpeningArgumentBringsTheLastProjectBack) {
    quillmark::testing::ensureApp();
    PageSetup setup;
    {
        // A project autosaved by an earlier run.
        FreeformWorkspace earlier(CommandGroupList{}, setup.store, testsupport::frameOptions());
        earlier.loadDocument(newProjectDocument(earlier.ids()), P::drawing);
        // Gives the points (0, 0), (3, 1), (6, 0) and (9, 1). Their number is what the reopened
        // project is checked by.
        earlier.applyChange([](ProjectDocument& d) {
            for (int i = 0; i < 4; ++i) d.points.push_back(testing::point(i * 3, i % 2));
        });
        // The flag only says that the save has finished, whatever its outcome. That the project
        // was really stored shows below, when four points come back.
        bool saved = false;
        earlier.autosaveNow(true).onComplete(
            [&saved](const framework::Future<bool>&) { saved = true; });
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return saved; }));
        earlier.dispose();
    }
    auto page = prepare(setup);
    ASSERT_NE(page, nullptr);
    // An empty argument names no project, and the page then restores the autosaved one.
    page->applyOpeningArgument(std::any());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return page->opening().isCompleted(); }));
    EXPECT_EQ(page->workspace().document().points.size(), 4u);
    EXPECT_TRUE(page->hasContent());
    // One tab means that the restored project does not sit beside an extra blank one.
    EXPECT_EQ(page->workspace().tabs().tabs().size(), 1u);
    page->dispose();
}

TEST(FreeformPage, DisposeStopsThePendingAutosave) {
    quillmark::testing::ensureApp();
    PageSetup setup;
    auto page = prepare(setup);
    ASSERT_NE(page, nullptr);
    FreeformWorkspace& ws = page->workspace();
    ws.setPhase(P::drawing);
    ws.applyChange([](ProjectDocument& d) { d.points.push_back(testing::point(1, 1)); });
    // Without a pending save, the zero writes checked below would prove nothing.
    ASSERT_TRUE(ws.autosavePending());
    // Disposing directly drops the pending save, whereas closing the whole screen, as in the key
    // routing test, writes the work first.
    page->dispose();
    // Well past the autosave delay: nothing was written.
    quillmark::testing::pumpUntil([] { return false; }, 400);
    EXPECT_EQ(setup.store->autosaveWrites, 0);
    EXPECT_FALSE(setup.store->readAutosave().has_value());
}

// A survey file handed to the page opens its preview over the page, once; a page that is gone
// by the time the preview would open gets none.
TEST(FreeformPage, HandedSurveyFileOpensItsPreviewOnlyOverALivePage) {
    quillmark::testing::ensureApp();
    for (const bool pageStays : {true, false}) {
        SCOPED_TRACE(pageStays ? "page still shown" : "page gone");
        PageSetup setup;
        FreeformOpeningServices services = setup.services();
        // Collects the widget each preview was opened over, so both the number of previews and
        // their place can be checked.
        auto contexts = std::make_shared<std::vector<QWidget*>>();
        const auto build = services.buildGroups;
        services.buildGroups = [build, contexts] {
            CommandGroupList groups = build();
            // Stands in for the real preview: the command is found by its name, records its
            // context and completes at once.
            auto preview = std::make_shared<FeatureGroup>("preview");
            preview->addCommand("survey.openPreview",
                                [contexts](QWidget* context, FreeformWorkspace&, const std::any&) {
                                    contexts->push_back(context);
                                    return framework::readyFuture();
                                });
            groups.push_back(preview);
            return groups;
        };
        // Does the work of prepare() by hand, because that helper would use the setup's own
        // services without the preview group.
        std::shared_ptr<FreeformPageWorkspace> prepared;
        prepareFreeformPage(services).onComplete(
            [&prepared](const framework::Future<std::shared_ptr<FreeformPageWorkspace>>& f) {
                if (!f.hasError()) prepared = f.value();
            });
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return prepared != nullptr; }));
        auto page = std::dynamic_pointer_cast<FreeformPageAdapter>(prepared);
        ASSERT_NE(page, nullptr);

        auto host = std::make_unique<QWidget>();
        QWidget* const hostAddress = host.get();
        page->buildView(host.get());
        FreeformArguments arguments;
        arguments.surveyImport = SurveyImport{std::any(std::string("parsed")), QString()};
        page->applyOpeningArgument(std::any(arguments));
        // The host goes after the argument is applied but before the event loop turns again, so a
        // preview that is opened later finds no page to show it over.
        if (!pageStays) host.reset();
        quillmark::testing::pumpUntil([&] { return page->opening().isCompleted(); });
        // The extra turns give a late or second preview the chance to appear, which gives weight
        // to both the count of one and the empty list.
        quillmark::testing::pumpTurns(8);

        if (pageStays) {
            ASSERT_EQ(contexts->size(), 1u);
            EXPECT_EQ(contexts->front(), hostAddress);
        } else {
            EXPECT_TRUE(contexts->empty()) << "no preview without a page to show it over";
        }
        page->dispose();
    }
}

}  // namespace
}  // namespace quillmark::freeform
