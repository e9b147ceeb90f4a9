// The message host: toasts replace each other, snack bars queue, no host means no message.
#include "framework/message_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using std::chrono::milliseconds;

class MessageHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        media = std::make_unique<MediaSettingsHost>(window.get(),
                                                    MediaSettings{QSizeF(640, 480), 1.0, true});
        host = new MessageHost(window.get(), &key);
        host->setGeometry(0, 0, 640, 480);
        inner = new QWidget();
        host->setContent(inner);
        window->show();
    }
    void TearDown() override {
        window.reset();
        pumpTurns();
    }
    QString shownText() const {
        QWidget* bar = host->currentBar();
        auto* label = bar ? findByKey<QLabel>(bar, "message-text") : nullptr;
        return label ? label->text() : QString();
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<MediaSettingsHost> media;
    MessageHostKey key;
    MessageHost* host = nullptr;
    QWidget* inner = nullptr;
};

TEST_F(MessageHostTest, ToastIsOneFloatingBarThatASecondToastReplaces) {
    showToast(inner, "first");
    EXPECT_EQ(shownText(), "first");
    QWidget* bar = host->currentBar();
    EXPECT_EQ(bar->x(), 16);
    EXPECT_EQ(bar->width(), 640 - 32);
    EXPECT_EQ(bar->geometry().bottom(), 480 - 20 - 1);
    showToast(inner, "second", true);
    EXPECT_EQ(shownText(), "second");  // at once
    EXPECT_EQ(host->queuedCount(), 0);
    EXPECT_EQ(key.currentWidget(), host);
}

// A bar of actions at the foot of a page deep in the content, marked to be kept clear, has the
// toast rise above it; hidden, or unmarked, it leaves the toast where it stands.
TEST_F(MessageHostTest, AToastRisesAboveAMarkedBarOfActionsDeepInTheContent) {
    inner->setGeometry(0, 0, 640, 480);
    auto* page = new QWidget(inner);
    page->setGeometry(40, 30, 560, 430);
    page->show();
    const struct {
        bool marked;
        bool shown;
        bool risen;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "marked " << c.marked << ", shown " << c.shown);
        auto actions = std::make_unique<QWidget>(page);
        actions->setGeometry(0, 360, 560, 60);  // 390 to 449 in the host
        if (c.marked) keepMessagesClearOf(actions.get());
        actions->setVisible(c.shown);
        pumpTurns();
        showToast(inner, QStringLiteral("saved"));
        QWidget* bar = host->currentBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->geometry().bottom(), c.risen ? 390 - 8 - 1 : 480 - 20 - 1);
    }
    // A page whose bar comes while the toast is up has the toast rise then, and fall back when
    // the page goes.
    auto later = std::make_unique<QWidget>(page);
    later->setGeometry(0, 380, 560, 50);  // 410 to 459 in the host
    keepMessagesClearOf(later.get());
    showToast(inner, QStringLiteral("saved"));
    QWidget* bar = host->currentBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry().bottom(), 480 - 20 - 1);
    later->show();
    EXPECT_EQ(bar->geometry().bottom(), 410 - 8 - 1);
    later->hide();
    EXPECT_EQ(bar->geometry().bottom(), 480 - 20 - 1);
}

// A page that slides in (as a page transition moves it) carries its marked button with it: a
// toast shown while the page was still partly out of sight rises above the button once the page
// has come to rest, and a page made before its button stood in it counts too.
TEST_F(MessageHostTest, AToastFollowsAMarkedButtonWhoseCarryingPageMoves) {
    inner->setGeometry(0, 0, 640, 480);
    auto* page = new QWidget(inner);
    page->setGeometry(500, 0, 640, 480);  // mostly out of sight, as early in a slide
    page->show();
    auto* button = new QWidget();
    keepMessagesClearOf(button);  // marked before it stands in the page
    button->setParent(page);
    button->setGeometry(520, 400, 100, 40);  // 400 to 439, out of sight until the page rests
    button->show();
    pumpTurns();
    showToast(inner, QStringLiteral("saved"));
    QWidget* bar = host->currentBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry().bottom(), 480 - 20 - 1) << "the button is not in sight yet";
    page->move(0, 0);
    EXPECT_EQ(bar->geometry().bottom(), 400 - 8 - 1) << "the toast stays over the button";
}

TEST_F(MessageHostTest, ToastGoesAwayAfterItsTime) {
    host->showToast("short");
    ASSERT_NE(host->currentBar(), nullptr);
    pumpUntil([] { return false; }, 1000);
    EXPECT_NE(host->currentBar(), nullptr);  // still there before 1.9 s
    ASSERT_TRUE(pumpUntil([&] { return host->currentBar() == nullptr; }, 5000));
}

TEST_F(MessageHostTest, SnackBarsQueueAndReportWhyTheyClosed) {
    int acted = 0;
    SnackBar withAction;
    withAction.message = "saved";
    withAction.actionLabel = "open";
    withAction.onAction = [&] { ++acted; };
    auto first = host->showSnackBar(withAction);
    SnackBar plain;
    plain.message = "next";
    plain.duration = milliseconds(20);
    auto second = host->showSnackBar(plain);
    EXPECT_EQ(shownText(), "saved");
    EXPECT_EQ(host->queuedCount(), 1);
    QTest::mouseClick(findByKey<QPushButton>(host, "message-action"), Qt::LeftButton);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(shownText(), "next");
    ASSERT_TRUE(pumpUntil([&] { return second.isCompleted(); }));
    EXPECT_EQ(first.value(), SnackBarClosedReason::action);
    EXPECT_EQ(second.value(), SnackBarClosedReason::timeout);
}

TEST_F(MessageHostTest, WithoutAHostAToastIsDropped) {
    QWidget lonely;
    showToast(&lonely, "nobody hears this");
    EXPECT_EQ(host->currentBar(), nullptr);
}
