// Start steps of screens owned by other areas, driven by injected sources.

#include "shell/settings_page/start_steps.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/listenable.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::ensureApp;
using testing::pumpTurns;

// Runs the start steps against callbacks, promises and a notifier that the tests own, so each
// load, label and rebuild can be counted without the real screens. Results that arrive through a
// future or a scroll change are checked after pumpTurns(). Where a step is tied to a widget, the
// test destroys that widget and then fires the source, which must have no effect.
class StartStepsTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureApp(); }
};

TEST_F(StartStepsTest, ListsAndTutorialsStartTheirLoads) {
    std::vector<bool> refreshes;
    startNoticesRefresh([&](bool force) { refreshes.push_back(force); });
    // A list with one true in it proves two things: the refresh ran exactly once, and it was
    // forced. The tutorials below are loaded without force, after the videos.
    EXPECT_EQ(refreshes, std::vector<bool>{true});
    std::vector<std::string> calls;
    startTutorialLoads(
        [&] { calls.push_back("videos"); },
        [&](bool force) { calls.push_back(force ? "tutorials-forced" : "tutorials"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"videos", "tutorials"}));
}

TEST_F(StartStepsTest, SupportVersionLabelOnlyWhileShownAndOnSuccess) {
    EXPECT_EQ(supportVersionText("3.2.0", "57"), QStringLiteral("3.2.0 (57) Windows"));
    QString label;
    auto dialog = std::make_unique<QWidget>();
    framework::Promise<PackageVersion> info;
    startSupportVersion(
        dialog.get(), [&] { return info.future(); }, [&](const QString& text) { label = text; });
    info.complete(PackageVersion{"3.2.0", "57"});
    pumpTurns();
    EXPECT_EQ(label, QStringLiteral("3.2.0 (57) Windows"));

    // Emptied so that the check after the failure can't be confused with the text set by the first
    // run.
    label.clear();
    framework::Promise<PackageVersion> failing;
    startSupportVersion(
        dialog.get(), [&] { return failing.future(); }, [&](const QString& text) { label = text; });
    failing.completeError(std::make_exception_ptr(std::runtime_error("no package info")));
    pumpTurns();
    EXPECT_TRUE(label.isEmpty());

    framework::Promise<PackageVersion> late;
    startSupportVersion(
        dialog.get(), [&] { return late.future(); }, [&](const QString& text) { label = text; });
    // The dialog goes while the request is still open. label itself is alive, so a late write
    // would show up in the check.
    dialog.reset();
    late.complete(PackageVersion{"1.0.0", "1"});
    pumpTurns();
    EXPECT_TRUE(label.isEmpty());
}

TEST_F(StartStepsTest, ReviewsFollowHelpfulMarksOnlyWhileShown) {
    framework::ChangeNotifier marks;
    int rebuilds = 0;
    auto page = std::make_unique<QWidget>();
    // The handle is kept to the end of the test, so the silence after page.reset() comes from the
    // page being gone and not from a dropped handle.
    auto handle = followHelpfulMarks(page.get(), marks, [&] { ++rebuilds; });
    marks.notifyListeners();
    EXPECT_EQ(rebuilds, 1);
    page.reset();
    marks.notifyListeners();
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(StartStepsTest, StripHintsFollowThePosition) {
    QScrollArea strip;
    strip.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    content->setFixedSize(200, 40);
    strip.setWidget(content);
    strip.resize(300, 60);
    int changes = 0;
    auto* hints = new ScrollEndHints(&strip, [&] { ++changes; });
    strip.show();
    pumpTurns();
    // The content fits: neither hint.
    EXPECT_FALSE(hints->back());
    EXPECT_FALSE(hints->forward());

    // The content is now about 600 wider than the view. At position 0 there is more only ahead, at
    // the maximum only behind, and at 100 on both sides.
    content->setFixedSize(900, 40);
    pumpTurns();
    EXPECT_FALSE(hints->back());
    EXPECT_TRUE(hints->forward());
    strip.horizontalScrollBar()->setValue(strip.horizontalScrollBar()->maximum());
    pumpTurns();
    EXPECT_TRUE(hints->back());
    EXPECT_FALSE(hints->forward());
    strip.horizontalScrollBar()->setValue(100);
    pumpTurns();
    EXPECT_TRUE(hints->back());
    EXPECT_TRUE(hints->forward());
    // One call for each change of state: forward only, back only, then both. The first state, with
    // neither hint, is not reported.
    EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace quillmark
