// The KMZ quality dialog (estimates, the probe, refused levels, the answer) and the progress
// dialog (counts, remaining time, its two buttons).
#include "maps/georef/kmz_quality_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/pressable_card.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Width and overlay side both take `side`, while the height is half of it by integer division, so
// a side of 4096 gives 4096 x 2048 and a side of 1 gives a height of 0. Leaving `blocked` empty
// makes the level selectable and confirmable.
KmzQualityOption option(int level, int side, long long tiles,
                        std::optional<std::string> blocked = std::nullopt) {
    KmzQualityOption o;
    o.level = level;
    o.width = side;
    o.height = side / 2;
    o.overlaySide = side;
    o.tileCount = tiles;
    o.metresPerPixel = 0.125;
    o.blockedReason = std::move(blocked);
    return o;
}

// Entries run in level order, but sharpness does not: level 1 is the heaviest with 2400 tiles,
// then level 0 with 600, then 2 to 5. Only levels 1 and 0 can be refused here, through the two
// flags; the rest stay allowed.
std::vector<KmzQualityOption> sixOptions(bool sharpBlocked, bool fullBlocked = false) {
    return {option(0, 4096, 600, fullBlocked ? std::optional<std::string>("বড়") : std::nullopt),
            option(1, 4096, 2400, sharpBlocked ? std::optional<std::string>("অনেক বড়") : std::nullopt),
            option(2, 2048, 150), option(3, 1024, 40), option(4, 512, 0), option(5, 256, 0)};
}

// A missing label yields an empty string, so a comparison with expected text fails cleanly instead
// of dereferencing null.
QString textOf(QWidget* root, const QString& key) {
    auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QString();
}

// The ASSERT needs a void function and leaves only this helper, so after a missing key the calling
// test carries on with its next line. The click is sent whether or not the widget is enabled,
// which lets a test press a disabled button.
void tap(QWidget* root, const QString& key) {
    QWidget* w = findByKey<QWidget>(root, key);
    ASSERT_NE(w, nullptr) << key.toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace

TEST(KmzEstimates, SecondsMinutesAndHours) {
    struct Case {
        long long seconds;
        const char* text;
    };
    // Minutes round up, so 61 seconds reads as 2 minutes and 3599 as 60. From 3600 on the text
    // switches to hours with one decimal: 5400 / 3600 = 1.5.
    for (const Case& c : {Case{0, "০ সেকেন্ড"}, Case{59, "৫৯ সেকেন্ড"}, Case{60, "১ মিনিট"},
                          Case{61, "২ মিনিট"}, Case{3599, "৬০ মিনিট"}, Case{3600, "১.০ ঘণ্টা"},
                          Case{5400, "১.৫ ঘণ্টা"}}) {
        EXPECT_EQ(formatEstimateSeconds(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    }
}

TEST(KmzEstimates, BoundsFromSideTilesAndRate) {
    EXPECT_EQ(estimateText(option(2, 4096, 300), false, 0.05),
              QStringLiteral("আনুমানিক ১৩ সেকেন্ড – ৩৯ সেকেন্ড"));
    // With no tiles to fetch the range is still above zero, so the estimate does not rest on the
    // tile count alone.
    EXPECT_EQ(estimateText(option(2, 1000, 0), false, 0.05),
              QStringLiteral("আনুমানিক ২ সেকেন্ড – ৫ সেকেন্ড"));
    // Never below one and two seconds.
    EXPECT_EQ(estimateBounds(option(5, 1, 0), 0.0), (std::pair<long long, long long>{2, 4}));
    KmzQualityOption none = option(5, 1, 0);
    EXPECT_GE(estimateBounds(none, 0.0).first, 1);
    // Without a rate the flag picks the message: true means measuring is still under way, false
    // means it ended with no result.
    EXPECT_EQ(estimateText(option(2, 4096, 300), true, std::nullopt),
              QStringLiteral("কম্পিউটারে সময়ের আন্দাজ করা হচ্ছে…"));
    EXPECT_EQ(estimateText(option(2, 4096, 300), false, std::nullopt),
              QStringLiteral("সময় মাপা যায়নি — তৈরির সময় আপডেট হবে"));
}

TEST(KmzEstimates, TheCompatibleLevelIsTheLargestAllowedBelow) {
    // Level 0 counts as below level 1 despite its smaller number. When 0 is refused as well, the
    // search moves on to 2, and when everything is refused it answers with no level.
    EXPECT_EQ(compatibleLevel(sixOptions(true), 1), std::optional<int>(0));
    EXPECT_EQ(compatibleLevel(sixOptions(true, true), 1), std::optional<int>(2));
    auto allBlocked = sixOptions(false);
    for (auto& o : allBlocked) o.blockedReason = "না";
    EXPECT_FALSE(compatibleLevel(allBlocked, 1).has_value());
}

TEST(KmzQualityDialog, StartsOnStandardAndWaitsForTheProbe) {
    ensureApp();
    framework::Promise<double> probe;
    // The outer optional tells whether the close callback ran; the inner one holds the chosen
    // level, or nothing after a cancel.
    std::optional<std::optional<int>> closed;
    KmzQualityPanel panel(sixOptions(false), QStringLiteral("ছবির মূল রেজল্যুশন"),
                          [&] { return probe.future(); },
                          [&](std::optional<int> level) { closed = level; });
    panel.show();
    EXPECT_EQ(panel.selected(), 2);
    EXPECT_TRUE(panel.probing());
    EXPECT_FALSE(panel.confirmEnabled());
    EXPECT_TRUE(findByKey<QWidget>(&panel, "kmz-export-probe-status")->isVisible());
    // The fastest level is listed first, the sharpest last.
    auto* firstRow = findByKey<QWidget>(&panel, "kmz-export-quality-5");
    auto* lastRow = findByKey<QWidget>(&panel, "kmz-export-quality-1");
    ASSERT_TRUE(firstRow && lastRow);
    // Both positions are mapped into the panel's coordinates, since a row's own y is relative to
    // its direct parent.
    EXPECT_LT(firstRow->mapTo(&panel, QPoint()).y(), lastRow->mapTo(&panel, QPoint()).y());

    // The panel is checked only after the event loop has been pumped, so that its reaction to the
    // completed probe has had a chance to run.
    probe.complete(0.05);
    pumpTurns();
    EXPECT_FALSE(panel.probing());
    EXPECT_EQ(panel.secondsPerTile(), std::optional<double>(0.05));
    EXPECT_TRUE(panel.confirmEnabled());
    EXPECT_FALSE(findByKey<QWidget>(&panel, "kmz-export-probe-status")->isVisible());
    // Level 0 (600 tiles) is slow; the standard level is not; 2x shows the high-quality note.
    EXPECT_FALSE(panel.slowNoticeShown());
    tap(&panel, "kmz-export-quality-0");
    EXPECT_EQ(panel.selected(), 0);
    EXPECT_TRUE(panel.slowNoticeShown());
    tap(&panel, "kmz-export-confirm");
    ASSERT_TRUE(closed.has_value());
    // Level 0 is a valid answer and must stay distinct from an empty one, so the test compares the
    // whole optional rather than its truth value.
    EXPECT_EQ(*closed, std::optional<int>(0));
}

TEST(KmzQualityDialog, ARefusedLevelCannotBeConfirmedAndOffersTheNextLower) {
    ensureApp();
    std::optional<std::optional<int>> closed;
    KmzQualityPanel panel(sixOptions(true), QStringLiteral("PDF · অন্তত ৩০০ DPI ও ৪× প্রিভিউ"),
                          [] { return framework::Future<double>::failed(
                                   std::make_exception_ptr(std::runtime_error("no tile"))); },
                          [&](std::optional<int> level) { closed = level; });
    panel.show();
    pumpTurns();
    // A failed probe ends the waiting just as a successful one does, but leaves the rate empty.
    // Confirming does not depend on a rate: the button becomes enabled further down once an
    // allowed level is selected.
    EXPECT_FALSE(panel.probing());
    EXPECT_FALSE(panel.secondsPerTile().has_value());
    // A refused level can still be selected; that is what brings up its reason and the offer of
    // another level. Only confirming is held back.
    tap(&panel, "kmz-export-quality-1");
    EXPECT_EQ(panel.selected(), 1);
    EXPECT_FALSE(panel.confirmEnabled());
    EXPECT_EQ(textOf(&panel, "kmz-export-blocked-reason"), QStringLiteral("অনেক বড়"));
    auto* offer = findByKey<PanelButton>(&panel, "kmz-export-select-compatible");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isVisible());
    EXPECT_EQ(offer->text(), QStringLiteral("পূর্ণ মান বাছুন"));
    // Pressing the disabled button must not reach the close callback.
    tap(&panel, "kmz-export-confirm");
    EXPECT_FALSE(closed.has_value());
    // The offer moves the selection from 1 to 0, the level `compatibleLevel` gives for these
    // options.
    tap(&panel, "kmz-export-select-compatible");
    EXPECT_EQ(panel.selected(), 0);
    EXPECT_TRUE(panel.confirmEnabled());
    tap(&panel, "kmz-export-cancel");
    ASSERT_TRUE(closed.has_value());
    // Cancel does run the callback, but with no level, even though level 0 was selected and could
    // have been confirmed.
    EXPECT_FALSE(closed->has_value());
}

TEST(KmzQualityDialog, OpenedOverANavigatorItAnswersTheChosenLevel) {
    ensureApp();
    QWidget window;
    window.resize(700, 800);
    framework::MediaSettingsHost media(&window, framework::MediaSettings{QSizeF(700, 800), 1.0, true});
    auto* nav = new framework::Navigator(&window);
    nav->setGeometry(0, 0, 700, 800);
    // The anchor has no parent until the route's builder runs and places it in the page.
    auto* anchor = new QWidget();
    nav->push(std::make_shared<framework::PageRoute>([anchor](QWidget* parent) {
        anchor->setParent(parent);
        return anchor;
    }));
    window.show();
    auto answer = showKmzQualityDialog(anchor, sixOptions(false), QStringLiteral("TIFF-এর মূল রেজল্যুশন"),
                                       [] { return framework::readyFuture(0.01); });
    // The dialog's widgets are looked up from the navigator, not the anchor, and may take some
    // event loop turns to appear.
    ASSERT_TRUE(pumpUntil([&] { return findByKey<QWidget>(nav, "kmz-export-confirm") != nullptr; }));
    EXPECT_NE(findByKey<QWidget>(nav, "kmz-export-quality"), nullptr);
    // Even a ready probe needs turns to reach the panel, and confirm stays disabled until it does.
    pumpTurns();
    tap(nav, "kmz-export-quality-3");
    tap(nav, "kmz-export-confirm");
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), std::optional<int>(3));
}

TEST(KmzProgressDialog, CountsRemainingTimeAndItsButtons) {
    ensureApp();
    // The state is shared between the panel and whoever renders. Here the test plays the renderer
    // by writing to it directly, with `total` set before the panel is built.
    auto state = std::make_shared<KmzProgressState>();
    state->total = 600;
    int closes = 0;
    KmzProgressPanel panel(state, [&] { ++closes; });
    panel.show();
    EXPECT_TRUE(panel.remainingText().isEmpty());  // nothing to go by before the first tile
    EXPECT_TRUE(panel.slowNoticeShown());          // 600 tiles
    EXPECT_EQ(textOf(&panel, "kmz-hq-progress-count"), QStringLiteral("মূল ফাইলের পরিষ্কার অংশ — ০/৬০০"));
    state->stopwatch.start();
    // Setting the value updates the label at once; no event loop turn is pumped before the next
    // check.
    state->done.setValue(3);
    EXPECT_EQ(textOf(&panel, "kmz-hq-progress-count"), QStringLiteral("মূল ফাইলের পরিষ্কার অংশ — ৩/৬০০"));
    // Only the prefix is compared, because the remaining time depends on how long the stopwatch
    // has really been running.
    EXPECT_TRUE(panel.remainingText().startsWith(QStringLiteral("সম্ভাব্য বাকি: ")));
    // Asking for lower quality is also a cancel: both flags are set, so `cancelled` alone does not
    // tell the two buttons apart.
    tap(&panel, "kmz-hq-progress-lower");
    EXPECT_TRUE(state->cancelled);
    EXPECT_TRUE(state->lowerQualityWanted);
    EXPECT_EQ(closes, 1);

    auto small = std::make_shared<KmzProgressState>();
    small->total = 10;
    KmzProgressPanel second(small, [&] { ++closes; });
    EXPECT_FALSE(second.slowNoticeShown());
    tap(&second, "kmz-hq-progress-cancel");
    EXPECT_TRUE(small->cancelled);
    EXPECT_FALSE(small->lowerQualityWanted);
    // The driver's end of rendering closes it too.
    small->finished.setValue(true);
    // The counter carries over from the first panel: 1 there, 2 after this cancel, 3 after
    // `finished`. One panel can therefore call its close callback twice, and the callback has to
    // cope with that.
    EXPECT_EQ(closes, 3);
}

TEST(KmzResultFile, NamedAfterTheSource) {
    EXPECT_EQ(kmzFileName(QStringLiteral("mouza 12.tif")), QStringLiteral("mouza 12.kmz"));
    // Only the last extension is replaced, so earlier dots survive, as do spaces. An empty source
    // name falls back to a fixed one.
    EXPECT_EQ(kmzFileName(QStringLiteral("a.b.pdf")), QStringLiteral("a.b.kmz"));
    EXPECT_EQ(kmzFileName(QString()), QStringLiteral("mouza-map.kmz"));
}
