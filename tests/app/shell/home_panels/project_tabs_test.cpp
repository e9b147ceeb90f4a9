// Project tabs inside a tool: the strip and the new-tab action appear only inside a tool session
// with two or more sessions of its slug; opening, switching, closing and renumbering through the
// session manager; the scope and theme around a new project's screen.
#include "shell/home_panels/project_tabs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSize>
#include <QTest>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

class ProjectTabsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        new QVBoxLayout(window.get());
        ProjectTabOperations operations;
        // Stands in for the launcher: a new session of the slug after the opener, in front.
        operations.openSession = [this](const std::shared_ptr<ToolSession>& opener,
                                        ScreenBuilder builder, const std::string& slug,
                                        ToolSessionManager& m) {
            auto session = m.addSession(slug);
            session->openerId = opener ? std::optional<int>(opener->id) : std::nullopt;
            session->screenBuilder = std::move(builder);
            m.setActiveSessionId(session->id);
            m.notifyListeners();
            opened.push_back(session);
            return framework::Future<std::any>(session->result.future());
        };
        installProjectTabOperations(operations);
    }
    void TearDown() override {
        window.reset();
        installProjectTabOperations({});
        pumpTurns();
    }
    // A holder standing for the content of `session` (what the tool tabs put around it).
    QWidget* holderFor(const std::shared_ptr<ToolSession>& session) {
        auto* holder = new QWidget(window.get());
        new QVBoxLayout(holder);
        provideToolSession(holder, session);
        provideToolSlug(holder, session->slug);
        window->layout()->addWidget(holder);
        return holder;
    }
    ToolProjectTabStrip* stripIn(QWidget* holder) {
        auto* strip =
            new ToolProjectTabStrip(builder(), false, QStringLiteral("প্রজেক্ট"), manager, holder);
        holder->layout()->addWidget(strip);
        return strip;
    }
    ScreenBuilder builder() {
        return [](QWidget* parent) -> QWidget* {
            auto* screen = new QLabel(QStringLiteral("নতুন"), parent);
            screen->setObjectName(QStringLiteral("fresh-project"));
            return screen;
        };
    }
    std::vector<QString> texts(ToolProjectTabStrip* strip) {
        std::vector<QString> out;
        for (auto* tab : strip->tabs()) out.push_back(tab->text());
        return out;
    }

    ToolSessionManager manager;
    std::unique_ptr<QWidget> window;
    std::vector<std::shared_ptr<ToolSession>> opened;
};

TEST_F(ProjectTabsTest, OutsideASessionNeitherStripNorActionTakesSpace) {
    auto* strip =
        new ToolProjectTabStrip(builder(), false, QStringLiteral("প্রজেক্ট"), manager, window.get());
    auto* action = new NewProjectTabAction(builder(), false, manager, window.get());
    manager.addSession("measure-primer");
    manager.notifyListeners();
    EXPECT_EQ(strip->height(), 0);
    EXPECT_TRUE(strip->tabs().empty());
    EXPECT_EQ(action->size(), QSize(0, 0));
    EXPECT_EQ(action->count(), 0);
}

TEST_F(ProjectTabsTest, OpeningASecondProjectShowsTheStripAndBadge) {
    auto first = manager.addSession("measure-primer");
    manager.addSession("freeform");  // another tool's session is no tab of this strip
    manager.setActiveSessionId(first->id);
    QWidget* holder = holderFor(first);
    auto* strip = stripIn(holder);
    auto* action = new NewProjectTabAction(builder(), false, manager, holder);
    window->show();
    EXPECT_EQ(strip->height(), 0);
    EXPECT_EQ(action->count(), 1);
    auto* badge = framework::findByKey<QLabel>(holder, QStringLiteral("tool-header-new-tab-badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());

    // The action is a header button: a 40-pixel square with 12-pixel corners.
    QWidget* newTab = framework::findByKey<QWidget>(action, QStringLiteral("tool-header-new-tab"));
    ASSERT_NE(newTab, nullptr);
    EXPECT_EQ(newTab->size(), QSize(40, 40));
    QTest::mouseClick(newTab, Qt::LeftButton, Qt::NoModifier, newTab->rect().center());
    pumpTurns();
    ASSERT_EQ(opened.size(), 1u);
    const auto second = opened.front();
    EXPECT_EQ(second->slug, "measure-primer");
    EXPECT_EQ(second->openerId, first->id);
    EXPECT_EQ(manager.activeSessionId(), second->id);
    EXPECT_EQ(strip->height(), 40);
    EXPECT_EQ(texts(strip),
              (std::vector<QString>{QStringLiteral("প্রজেক্ট 1"), QStringLiteral("প্রজেক্ট 2")}));
    EXPECT_EQ(action->count(), 2);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("2"));

    // The new session's own strip marks its own tab.
    auto* secondStrip = stripIn(holderFor(second));
    ASSERT_EQ(secondStrip->tabs().size(), 2u);
    EXPECT_FALSE(secondStrip->tabs()[0]->selected());
    EXPECT_TRUE(secondStrip->tabs()[1]->selected());

    // The new project's screen stands in the tool's scope.
    QWidget* built = second->screenBuilder(window.get());
    auto* fresh = framework::findByKey<QWidget>(built, QStringLiteral("fresh-project"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(toolSlugOf(fresh), "measure-primer");
}

TEST_F(ProjectTabsTest, PressingTabsSwitchesAndTheSelectedOneIgnoresIt) {
    auto a = manager.addSession("measure-primer");
    auto b = manager.addSession("measure-primer");
    manager.setActiveSessionId(a->id);
    auto* strip = stripIn(holderFor(a));
    window->show();
    ASSERT_EQ(strip->tabs().size(), 2u);
    QTest::mouseClick(strip->tabs()[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(manager.activeSessionId(), a->id);
    QTest::mouseClick(strip->tabs()[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(manager.activeSessionId(), b->id);
}

TEST_F(ProjectTabsTest, ClosingTheFirstRenumbersDefaultLabelsAndKeepsTitles) {
    auto a = manager.addSession("measure-primer");
    auto b = manager.addSession("measure-primer");
    auto c = manager.addSession("measure-primer");
    manager.setActiveSessionId(c->id);
    b->title.setValue(QStringLiteral("দাগ ১২"));
    auto* strip = stripIn(holderFor(c));
    window->show();
    EXPECT_EQ(texts(strip),
              (std::vector<QString>{QStringLiteral("প্রজেক্ট 1"), QStringLiteral("দাগ ১২"),
                                    QStringLiteral("প্রজেক্ট 3")}));
    // The close button of the first tab: it comes to front, then closes after the frame.
    framework::findByKey<QAbstractButton>(strip, QStringLiteral("tool-project-tab-close-0"))
        ->click();
    EXPECT_EQ(manager.activeSessionId(), a->id);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return manager.sessions().size() == 2; }));
    pumpTurns(2);
    EXPECT_EQ(texts(strip),
              (std::vector<QString>{QStringLiteral("দাগ ১২"), QStringLiteral("প্রজেক্ট 2")}));
    // A title published later shows at once.
    c->title.setValue(QStringLiteral("মৌজা নকশা"));
    EXPECT_EQ(strip->tabs()[1]->text(), QStringLiteral("মৌজা নকশা"));
    // Back to one session: the strip takes no space again.
    manager.closeSession(b);
    pumpTurns(2);
    EXPECT_EQ(strip->height(), 0);
}

// A project's close button closes the tool as the desktop tab's does: the page in front is told
// that the tool is closing, so a page that turns a back into a step inside the tool lets it go,
// and the next press ends the session.
TEST_F(ProjectTabsTest, TheCloseButtonClosesTheProjectNotAStepBackInsideIt) {
    auto a = manager.addSession("measure-primer-easy");
    auto b = manager.addSession("measure-primer-easy");
    manager.setActiveSessionId(a->id);
    auto* strip = stripIn(holderFor(a));
    QWidget toolWindow;
    auto* nav = new framework::Navigator(&toolWindow, b->navigatorKey.get());
    const auto page = [](QWidget* parent) { return new QWidget(parent); };
    nav->push(std::make_shared<framework::PageRoute>(page));
    auto drawing = std::make_shared<framework::PageRoute>(page);
    nav->push(drawing);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !nav->isTransitioning(); }));
    // A half-drawn plot: a back only drops it; a close lets the page go.
    std::vector<bool> asked;
    auto guard = drawing->addPopGuard([&asked] {
        asked.push_back(toolCloseInProgress());
        return toolCloseInProgress();
    });
    window->show();
    framework::findByKey<QAbstractButton>(strip, QStringLiteral("tool-project-tab-close-1"))
        ->click();
    EXPECT_EQ(manager.activeSessionId(), b->id);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !asked.empty(); }));
    EXPECT_EQ(asked, std::vector<bool>{true});
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !drawing->isActive(); }));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !nav->isTransitioning(); }));
    framework::findByKey<QAbstractButton>(strip, QStringLiteral("tool-project-tab-close-1"))
        ->click();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return manager.sessions().size() == 1; }));
    EXPECT_EQ(manager.sessions().front()->id, a->id);
}

// A tab whose place changes from another project to this one glides from the look it showed to
// the selected one while its strip is on screen, and takes the new look at once while it is not.
TEST_F(ProjectTabsTest, ATabThatBecomesSelectedGlidesOnScreenAndJumpsOffIt) {
    auto a = manager.addSession("measure-primer");
    auto b = manager.addSession("measure-primer");
    auto c = manager.addSession("measure-primer");
    auto d = manager.addSession("measure-primer");
    manager.setActiveSessionId(d->id);
    auto* strip = stripIn(holderFor(d));
    window->show();
    pumpTurns(2);
    const ProjectTabLook plain = projectTabLook(false, false);
    const ProjectTabLook chosen = projectTabLook(true, false);
    ASSERT_EQ(strip->tabs().size(), 4u);
    EXPECT_EQ(strip->tabs()[2]->shownLook(), plain);

    // The first project closes: this project's tab comes to the third place, which showed c's.
    manager.closeSession(a);
    pumpTurns(1);
    ASSERT_EQ(strip->tabs().size(), 3u);
    ToolProjectTab* third = strip->tabs()[2];
    EXPECT_TRUE(third->selected());
    EXPECT_NE(third->shownLook(), chosen) << "the new look came at once";
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return strip->tabs()[2]->shownLook() == chosen; }, 2000));

    // Off screen the next change is taken at once.
    window->hide();
    manager.closeSession(b);
    pumpTurns(1);
    ASSERT_EQ(strip->tabs().size(), 2u);
    EXPECT_EQ(strip->tabs()[1]->shownLook(), chosen);
    EXPECT_EQ(strip->tabs()[0]->shownLook(), plain);
}

}  // namespace
