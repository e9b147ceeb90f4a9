// The start-up veil: at least 1.1 s, at most 8 s, gone as soon as the first screen is ready after
// that; it takes the pointer until it fades, and runs once per process.
#include "shell/frame/splash_overlay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fake_timers.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "shell/frame/splash_pieces.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::ensureApp;
using quillmark::testing::FakeTimers;
using quillmark::testing::pumpUntil;

class SplashOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureApp(); }
    void TearDown() override { framework::setPlatformDisableAnimations(false); }

    std::shared_ptr<SplashOverlayState> model() {
        return std::make_shared<SplashOverlayState>(timers.arm(), &ready);
    }

    FakeTimers timers;
    framework::ValueNotifier<bool> ready{false};
};

TEST_F(SplashOverlayTest, ReadyAtStartStillShowsForTheMinimum) {
    ready.setValue(true);
    auto veil = model();
    veil->start();
    timers.advance(1099ms);
    EXPECT_FALSE(veil->minimumShown());
    EXPECT_FALSE(veil->fading());
    timers.advance(1ms);
    EXPECT_TRUE(veil->minimumShown());
    EXPECT_TRUE(veil->fading());
}

TEST_F(SplashOverlayTest, NeverReadyFadesAtTheMaximum) {
    auto veil = model();
    veil->start();
    timers.advance(7999ms);
    EXPECT_TRUE(veil->minimumShown());
    EXPECT_FALSE(veil->fading());
    timers.advance(1ms);
    EXPECT_TRUE(veil->fading());
}

TEST_F(SplashOverlayTest, LeavesWhenReadyAfterTheMinimum) {
    struct Case {
        std::chrono::milliseconds readyAt;
        std::chrono::milliseconds fadesAt;
    };
    for (const Case& c : {Case{500ms, 1100ms}, Case{1100ms, 1100ms}, Case{3000ms, 3000ms},
                          Case{7999ms, 7999ms}, Case{9000ms, 8000ms}}) {
        FakeTimers clock;
        framework::ValueNotifier<bool> flag{false};
        SplashOverlayState veil(clock.arm(), &flag);
        std::optional<std::chrono::milliseconds> fadedAt;
        auto listener = veil.listen([&] {
            if (veil.fading() && !fadedAt) fadedAt = clock.now();
        });
        veil.start();
        clock.advance(c.readyAt);
        flag.setValue(true);
        clock.advance(10000ms);
        ASSERT_TRUE(fadedAt.has_value()) << c.readyAt.count();
        EXPECT_EQ(*fadedAt, c.fadesAt) << c.readyAt.count();
    }
}

TEST_F(SplashOverlayTest, FadeOnlyOnceAndRemovalStopsTheTimers) {
    auto veil = model();
    int notified = 0;
    auto listener = veil->listen([&] { ++notified; });
    veil->start();
    veil->start();  // once
    EXPECT_EQ(timers.armed(), 2);
    veil->dismiss();
    veil->dismiss();
    EXPECT_EQ(notified, 1);
    veil->markRemoved();
    EXPECT_TRUE(veil->removed());
    EXPECT_EQ(timers.armed(), 0);
    veil->dismiss();
    EXPECT_EQ(notified, 2);
}

TEST_F(SplashOverlayTest, VeilBlocksInputUntilItFadesThenBecomesEmpty) {
    auto veilModel = model();
    QWidget window;
    window.resize(800, 600);
    auto* veil = new SplashOverlay(veilModel, &window);
    veil->resize(window.size());
    window.show();
    EXPECT_TRUE(veilModel->started());
    EXPECT_TRUE(veil->blocksInput());
    EXPECT_DOUBLE_EQ(veil->opacity(), 1.0);

    // The branded content, by its keys.
    auto* tagline = framework::findByKey<QLabel>(veil, QStringLiteral("splash-tagline"));
    ASSERT_NE(tagline, nullptr);
    EXPECT_EQ(tagline->text(), QStringLiteral("জমি মাপ ও নকশার ডিজিটাল সহায়ক"));
    EXPECT_TRUE(tagline->font().bold());
    EXPECT_NE(framework::findByKey<SplashLogo>(veil, QStringLiteral("splash-logo")), nullptr);
    auto* progress = framework::findByKey<SplashProgress>(veil, QStringLiteral("splash-progress"));
    ASSERT_NE(progress, nullptr);
    // The bar fills as the content comes in.
    ASSERT_TRUE(pumpUntil([&] { return veil->entrance() >= 1.0; }, 3000));
    EXPECT_DOUBLE_EQ(progress->value(), 1.0);
    QStringList chips;
    for (SplashChip* chip :
         framework::findByKey(veil, QStringLiteral("splash-chips"))->findChildren<SplashChip*>()) {
        chips << chip->text();
    }
    EXPECT_EQ(chips, (QStringList{QStringLiteral("মাপ"), QStringLiteral("নকশা"),
                                  QStringLiteral("ভাগবণ্টন"), QStringLiteral("রিপোর্ট")}));

    ready.setValue(true);
    timers.advance(1100ms);
    EXPECT_TRUE(veilModel->fading());
    // Fading: the screen below takes the pointer at once.
    EXPECT_FALSE(veil->blocksInput());
    ASSERT_TRUE(pumpUntil([&] { return veilModel->removed(); }, 3000));
    EXPECT_DOUBLE_EQ(veil->opacity(), 0.0);
    EXPECT_EQ(framework::findByKey(veil, QStringLiteral("splash-tagline")), nullptr);

    // A veil built after the run is an empty box from the start.
    auto* later = new SplashOverlay(veilModel, &window);
    EXPECT_FALSE(later->blocksInput());
    EXPECT_EQ(framework::findByKey(later, QStringLiteral("splash-content")), nullptr);
}

// The column of the veil: the logo, 30 px, the 21 px bold tagline, 12 px, the chips 6 px apart,
// 34 px and the progress bar, at rest once the entrance has run.
TEST_F(SplashOverlayTest, TheContentStandsAtItsGaps) {
    auto veilModel = model();
    QWidget window;
    window.resize(800, 600);
    auto* veil = new SplashOverlay(veilModel, &window);
    veil->resize(window.size());
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return veil->entrance() >= 1.0; }, 3000));
    pumpTurns(4);
    auto box = [&](const char* key) {
        auto* w = framework::findByKey<QWidget>(veil, QString::fromLatin1(key));
        return w ? QRect(w->mapTo(veil, QPoint(0, 0)), w->size()) : QRect();
    };
    const QRect logo = box("splash-logo");
    const QRect tagline = box("splash-tagline");
    const QRect chips = box("splash-chips");
    const QRect progress = box("splash-progress");
    ASSERT_TRUE(logo.isValid() && tagline.isValid() && chips.isValid() && progress.isValid());
    EXPECT_EQ(tagline.top() - logo.bottom() - 1, 30);
    EXPECT_EQ(chips.top() - tagline.bottom() - 1, 12);
    EXPECT_EQ(progress.top() - chips.bottom() - 1, 34);
    auto* taglineLabel = framework::findByKey<QLabel>(veil, QStringLiteral("splash-tagline"));
    ASSERT_NE(taglineLabel, nullptr);
    EXPECT_EQ(taglineLabel->font().pixelSize(), 21);
    QList<SplashChip*> shown =
        framework::findByKey(veil, QStringLiteral("splash-chips"))->findChildren<SplashChip*>();
    ASSERT_EQ(shown.size(), 4);
    std::sort(shown.begin(), shown.end(),
              [](SplashChip* a, SplashChip* b) { return a->x() < b->x(); });
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i]->x() - (shown[i - 1]->x() + shown[i - 1]->width()), 6) << i;
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        veil->grab().save(dir + QStringLiteral("/startup-veil.png"));
}

// The content rises into place: it first stands 10 pixels below where it rests, in a window
// tall enough to centre it and in one so low that it scrolls.
TEST_F(SplashOverlayTest, TheContentRisesTenPixelsIntoPlace) {
    for (int height : {600, 260}) {
        SCOPED_TRACE(height);
        auto veilModel = model();
        QWidget window;
        window.resize(800, height);
        auto* veil = new SplashOverlay(veilModel, &window);
        veil->resize(window.size());
        window.show();
        // Only the layouts settle here; the entrance has not taken a step yet.
        auto settleLayouts = [] {
            for (int i = 0; i < 6; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        auto taglineTop = [&] {
            auto* tagline = framework::findByKey<QWidget>(veil, QStringLiteral("splash-tagline"));
            return tagline ? tagline->mapTo(veil, QPoint(0, 0)).y() : -1000;
        };
        settleLayouts();
        ASSERT_EQ(veil->entrance(), 0.0);
        const int first = taglineTop();
        ASSERT_TRUE(pumpUntil([&] { return veil->entrance() >= 1.0; }, 3000));
        pumpTurns(4);
        settleLayouts();
        EXPECT_EQ(first - taglineTop(), 10);
    }
}

// The tagline's lines stand 1.3 times its 21-pixel type apart: one line in a wide window, and
// each further line of a narrow one 27.3 pixels below the one before, centred.
TEST_F(SplashOverlayTest, TheTaglinesLinesStandAtOnePointThreeTimesItsSize) {
    framework::setPlatformDisableAnimations(true);
    const struct {
        int width;
        int lines;
    } cases[] = {{800, 1}, {200, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto veilModel = model();
        QWidget window;
        window.resize(c.width, 640);
        auto* veil = new SplashOverlay(veilModel, &window);
        veil->resize(window.size());
        window.show();
        auto* tagline = framework::findByKey<QLabel>(veil, QStringLiteral("splash-tagline"));
        ASSERT_NE(tagline, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return tagline->isVisible() && tagline->width() > 0; }, 3000));
        QCoreApplication::processEvents();
        // The rows of the veil's picture where the tagline's white letters are.
        const QImage picture = veil->grab().toImage();
        const QRect box(tagline->mapTo(veil, QPoint(0, 0)), tagline->size());
        const double ratio = picture.devicePixelRatio();
        std::vector<int> inked;
        for (int y = 0; y < box.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < box.width() && !ink; ++x) {
                const QColor pixel = picture.pixelColor(static_cast<int>((box.left() + x) * ratio),
                                                        static_cast<int>((box.top() + y) * ratio));
                ink = pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200;
            }
            if (ink) inked.push_back(y);
        }
        ASSERT_FALSE(inked.empty());
        // Runs of inked rows, one per line of text (a line's marks never leave a 4-row gap).
        std::vector<std::pair<int, int>> runs;
        for (int y : inked) {
            if (runs.empty() || y - runs.back().second > 4) runs.emplace_back(y, y);
            runs.back().second = y;
        }
        ASSERT_EQ(static_cast<int>(runs.size()), c.lines);
        EXPECT_NEAR(tagline->height(), c.lines * 27.3, 1.0);
        for (std::size_t i = 1; i < runs.size(); ++i) {
            const double apart = (runs[i].second - runs[i - 1].second);
            EXPECT_NEAR(apart, 27.3, 2.0) << i;
        }
        // Centred: as much room left of the letters as right of them, on the last line.
        int left = box.width(), right = -1;
        for (int y = runs.back().first; y <= runs.back().second; ++y) {
            for (int x = 0; x < box.width(); ++x) {
                const QColor pixel = picture.pixelColor(static_cast<int>((box.left() + x) * ratio),
                                                        static_cast<int>((box.top() + y) * ratio));
                if (pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_LE(std::abs(left - (box.width() - 1 - right)), 3) << left << " / " << right;
    }
}

TEST_F(SplashOverlayTest, WithoutAnimationsTheFadeEndsAtOnce) {
    framework::setPlatformDisableAnimations(true);
    auto veilModel = model();
    QWidget window;
    auto* veil = new SplashOverlay(veilModel, &window);
    window.show();
    // The content is shown at once, without its entrance.
    EXPECT_DOUBLE_EQ(veil->entrance(), 1.0);
    timers.advance(8000ms);
    ASSERT_TRUE(pumpUntil([&] { return veilModel->removed(); }, 1000));
}

TEST_F(SplashOverlayTest, ClosingDuringStartUpStopsTheTimersAndTheReadyListener) {
    auto veilModel = model();
    const std::size_t readyListenersBefore = ready.listenerCount();
    {
        QWidget window;
        auto* veil = new SplashOverlay(veilModel, &window);
        // Covering from the first frame: nothing has fired yet.
        EXPECT_FALSE(veilModel->minimumShown());
        EXPECT_FALSE(veilModel->fading());
        EXPECT_FALSE(veilModel->removed());
        EXPECT_TRUE(veil->blocksInput());
        EXPECT_DOUBLE_EQ(veil->opacity(), 1.0);
        EXPECT_EQ(timers.armed(), 2);
        EXPECT_EQ(ready.listenerCount(), readyListenersBefore + 1);
        window.show();
        timers.advance(500ms);
    }
    EXPECT_EQ(timers.armed(), 0);
    EXPECT_EQ(ready.listenerCount(), readyListenersBefore);
    // The run is over: the ready flag and the clock reach nothing any more.
    int notified = 0;
    auto listening = veilModel->listen([&] { ++notified; });
    ready.setValue(true);
    timers.advance(10s);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(veilModel->fading());
    EXPECT_TRUE(veilModel->removed());
}

// The feature chips stand in a centred wrap: on a narrow window they take more lines, 6 apart in
// a line and between lines, and none is cut by the window's edge.
TEST_F(SplashOverlayTest, TheChipsWrapOnANarrowWindowAndStayWhole) {
    framework::setPlatformDisableAnimations(true);
    const struct {
        int width;
        bool oneLine;
    } cases[] = {{800, true}, {260, false}, {200, false}, {150, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto veilModel = model();
        QWidget window;
        window.resize(c.width, 640);
        auto* veil = new SplashOverlay(veilModel, &window);
        veil->resize(window.size());
        window.show();
        auto* row = framework::findByKey<QWidget>(veil, QStringLiteral("splash-chips"));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return row->isVisible() && row->width() > 0; }, 3000));
        QCoreApplication::processEvents();
        const QList<SplashChip*> chips = row->findChildren<SplashChip*>();
        ASSERT_EQ(chips.size(), 4);
        QMap<int, QList<QRect>> lines;  // by top edge, in the veil's coordinates
        for (SplashChip* chip : chips) {
            const QRect box(chip->mapTo(veil, QPoint(0, 0)), chip->size());
            EXPECT_TRUE(chip->isVisible()) << chip->text().toStdString();
            EXPECT_EQ(chip->size(), chip->sizeHint()) << chip->text().toStdString();
            EXPECT_TRUE(veil->rect().contains(box)) << chip->text().toStdString();
            lines[box.top()].append(box);
        }
        EXPECT_EQ(lines.size() == 1, c.oneLine) << lines.size() << " lines";
        int previousBottom = -1;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            QList<QRect> line = it.value();
            std::sort(line.begin(), line.end(),
                      [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
            for (int i = 1; i < line.size(); ++i) {
                EXPECT_EQ(line[i].left() - line[i - 1].right() - 1, 6);
            }
            // Centred in the row.
            const int rowLeft = row->mapTo(veil, QPoint(0, 0)).x();
            const int left = line.first().left() - rowLeft;
            const int right = rowLeft + row->width() - 1 - line.last().right();
            EXPECT_LE(std::abs(left - right), 1) << left << " / " << right;
            if (previousBottom >= 0) {
                EXPECT_EQ(it.key() - previousBottom - 1, 6);
            }
            previousBottom = line.first().bottom();
        }
        // The progress bar stays below the last line.
        auto* progress =
            framework::findByKey<SplashProgress>(veil, QStringLiteral("splash-progress"));
        ASSERT_NE(progress, nullptr);
        EXPECT_GT(progress->mapTo(veil, QPoint(0, 0)).y(), previousBottom);
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
            veil->grab().save(dir + QStringLiteral("/splash-%1.png").arg(c.width));
        }
    }
}

// In a window too low for it the splash scrolls: the wheel brings the progress bar into view,
// and the content keeps the window's width, its chips whole. In a window tall enough nothing
// scrolls and the content stands in the middle.
TEST_F(SplashOverlayTest, TheSplashScrollsInAWindowTooLowForIt) {
    framework::setPlatformDisableAnimations(true);
    const struct {
        QSize window;
        bool scrolls;
    } cases[] = {{{800, 600}, false}, {{420, 300}, true}, {{360, 220}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.height());
        auto veilModel = model();
        QWidget window;
        window.resize(c.window);
        auto* veil = new SplashOverlay(veilModel, &window);
        veil->resize(window.size());
        window.show();
        auto* scroll = framework::findByKey<QScrollArea>(veil, QStringLiteral("splash-scroll"));
        ASSERT_NE(scroll, nullptr);
        auto* progress =
            framework::findByKey<SplashProgress>(veil, QStringLiteral("splash-progress"));
        auto* logo = framework::findByKey<SplashLogo>(veil, QStringLiteral("splash-logo"));
        ASSERT_TRUE(progress && logo);
        ASSERT_TRUE(pumpUntil([&] { return progress->isVisible() && progress->width() > 0; }));
        QCoreApplication::processEvents();
        QScrollBar* bar = scroll->verticalScrollBar();
        const auto inView = [&](QWidget* w) {
            return veil->rect().contains(QRect(w->mapTo(veil, QPoint(0, 0)), w->size()));
        };
        EXPECT_EQ(bar->maximum() > 0, c.scrolls) << bar->maximum();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "never sideways";
        if (!c.scrolls) {
            EXPECT_TRUE(inView(logo));
            EXPECT_TRUE(inView(progress));
            // Centred: as much room above the logo as below the progress bar.
            const int above = logo->mapTo(veil, QPoint(0, 0)).y();
            const int below =
                veil->height() - progress->mapTo(veil, QPoint(0, 0)).y() - progress->height();
            EXPECT_LE(std::abs(above - below), 2) << above << " / " << below;
            continue;
        }
        EXPECT_FALSE(inView(progress)) << "the bar starts below the window";
        // The wheel over the splash scrolls it down until the bar is in view.
        for (int turn = 0; turn < 40 && !inView(progress); ++turn) {
            const QPoint at = scroll->viewport()->rect().center();
            QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(inView(progress)) << "the wheel did not bring the bar into view";
        EXPECT_GT(bar->value(), 0);
        for (SplashChip* chip : veil->findChildren<SplashChip*>())
            EXPECT_EQ(chip->size(), chip->sizeHint()) << chip->text().toStdString();
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
            veil->grab().save(dir +
                              QStringLiteral("/splash-low-%1-scrolled.png").arg(c.window.height()));
        }
    }
}
