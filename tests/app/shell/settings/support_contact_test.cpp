// The support actions: which links open, what the snack bars say (Bengali digits), the clipboard,
// and that nothing is shown once the calling screen is gone.
#include "shell/settings/support_contact.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/screen.h"
#include "settings_test_support.h"

using namespace quillmark;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpTurns;
using quillmark::testing::settle;

namespace {

// Runs the support actions from a widget inside a mounted screen and observes them through the
// links a scripted launcher records, the clipboard and the snack bar text. An action returns a
// future, which a test settles before it reads the results. The support number and chat link come
// from the app-wide service links, which the fixture fills before a test and puts back afterwards.
class EmptyState : public framework::ScreenState {};

}  // namespace

// The raw pointers belong to the widget tree under window. A test may still delete screen itself:
// Qt then takes it out of its parent, so resetting window does not delete it twice.
class SupportContactTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        saved = serviceLinks();
        serviceLinks().supportNumber = "01700000000";
        serviceLinks().supportChatLink = "https://chat.example/8801700000000";
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(640, 480), 1.0, true});
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 640, 480);
        screen = new framework::Screen(std::make_unique<EmptyState>());
        host->setContent(screen);
        context = new QWidget(screen);
        window->show();
        screen->mount();
    }
    void TearDown() override {
        serviceLinks() = saved;
        window.reset();
        pumpTurns();
    }
    // The text of the snack bar on show, empty when none; then clears every bar.
    QString takeMessage() {
        pumpTurns();
        QWidget* bar = host->currentBar();
        auto* label = bar ? framework::findByKey<QLabel>(bar, "message-text") : nullptr;
        const QString text = label ? label->text() : QString();
        // Without this, a text expected twice in a row would pass even if the second action showed
        // nothing.
        host->clearSnackBars();
        return text;
    }

    ServiceLinks saved;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    framework::MessageHost* host = nullptr;
    framework::Screen* screen = nullptr;
    QWidget* context = nullptr;
};

TEST_F(SupportContactTest, OpenSafeLinkOpensOnlySafeHttpsLinks) {
    NativeSide native;
    native.installLauncher(
        [](const std::string& url) { return url.find("fails") == std::string::npos; });
    // launched says that the launch method was called, not that the link opened.
    struct Case {
        const char* link;
        bool launched;
        const char* message;
    };
    // The "fails" row still counts as launched: the script gives canLaunch and launch the same
    // answer, so openSafeLink launches without depending on a yes from canLaunch. The links it
    // turns down itself, such as plain http, one with a user name before the host or an empty one,
    // bring no message.
    const Case cases[] = {
        {"https://service.example/news", true, ""},
        {"https://service.example/fails", true, "লিংকটি খোলা যায়নি।"},
        {"http://service.example/news", false, ""},
        {"https://user@service.example/", false, ""},
        {"javascript:alert(1)", false, ""},
        {"tel:01700000000", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Recorded calls pile up across the rows, and the checks below count from zero.
        native.calls.clear();
        ASSERT_TRUE(settle(openSafeLink(context, c.link)));
        EXPECT_EQ(native.launched().size(), c.launched ? 1u : 0u);
        if (!c.launched) {
            EXPECT_TRUE(native.calls.empty());  // not even asked
        }
        EXPECT_EQ(takeMessage(), QString::fromUtf8(c.message));
    }
}

TEST_F(SupportContactTest, SupportChatOpensWhenItCanElseSaysSo) {
    NativeSide native;
    bool canOpen = true;
    // Captured by reference, so changing canOpen later changes the script's answer.
    native.installLauncher([&](const std::string&) { return canOpen; });
    ASSERT_TRUE(settle(openSupportChat(context)));
    EXPECT_EQ(native.launched(), std::vector<std::string>{"https://chat.example/8801700000000"});
    EXPECT_EQ(takeMessage(), "");

    canOpen = false;
    native.calls.clear();
    ASSERT_TRUE(settle(openSupportChat(context)));
    // A no from canLaunch ends this action before launch, unlike openSafeLink, which launches
    // regardless.
    EXPECT_TRUE(native.launched().empty());
    EXPECT_EQ(native.asked().size(), 1u);
    EXPECT_EQ(takeMessage(), "হোয়াটসঅ্যাপ খোলা যায়নি");

    serviceLinks().supportChatLink.clear();  // not configured
    ASSERT_TRUE(settle(openSupportChat(context)));
    EXPECT_EQ(takeMessage(), "হোয়াটসঅ্যাপ খোলা যায়নি");
}

TEST_F(SupportContactTest, CallingShowsTheNumberInBengaliWhenTheLinkDoesNotOpen) {
    NativeSide native;
    native.installLauncher([](const std::string&) { return false; });
    ASSERT_TRUE(settle(callSupportNumber(context, "tel:01700000000")));
    // The link keeps its ASCII digits; the message shows them in Bengali. launch is tried although
    // canLaunch would also say no.
    EXPECT_EQ(native.launched(), std::vector<std::string>{"tel:01700000000"});
    EXPECT_EQ(takeMessage(), "খোলা যায়নি। নম্বর: ০১৭০০০০০০০০");
}

TEST_F(SupportContactTest, CopyingPutsAsciiDigitsOnTheClipboard) {
    ASSERT_TRUE(settle(copySupportNumber(context)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "01700000000");
    EXPECT_EQ(takeMessage(), "নম্বর কপি হয়েছে: ০১৭০০০০০০০০ — ফোন থেকে কল করুন");

    // The second string is used when it is not empty, with its plus sign, space and hyphen kept.
    // The next call leaves it empty and falls back to the first.
    ASSERT_TRUE(settle(copyContactNumber(context, {"01800000000", "+880 1800-000000"})));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "+880 1800-000000");
    EXPECT_EQ(takeMessage(), "নম্বর কপি হয়েছে: +৮৮০ ১৮০০-০০০০০০ — ফোন থেকে কল করুন");

    ASSERT_TRUE(settle(copyContactNumber(context, {"01900000000", ""})));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "01900000000");
    EXPECT_EQ(takeMessage(), "নম্বর কপি হয়েছে: ০১৯০০০০০০০০ — ফোন থেকে কল করুন");

    serviceLinks().supportNumber.clear();
    ASSERT_TRUE(settle(copySupportNumber(context)));
    // An empty number is reported as a failed copy; its place in the text stays empty, which
    // leaves two spaces.
    EXPECT_EQ(takeMessage(), "কপি করা যায়নি। নম্বর:  — ফোন থেকে কল করুন");
}

// A number written with Bengali digits (in the settings or on a contact card) still reaches the
// clipboard in ASCII digits, the form a government form or a phone's dialler takes.
TEST_F(SupportContactTest, BengaliDigitsOfANumberAreCopiedAsAscii) {
    struct Case {
        std::string support;
        SupportContactNumber contact;
        QString supportCopied;
        QString contactCopied;
    };
    // The second support number mixes both scripts: ০১৭-০০০ 1234 becomes 017-000 1234, so digits
    // are converted singly and other characters stay.
    const Case cases[] = {
        {"০১৭০০০০০০০০", {"০১৮০০০০০০০০", "+৮৮০ ১৮০০-০০০০০০"}, "01700000000", "+880 1800-000000"},
        {"০১৭-০০০ 1234", {"০১৯০০০০০০০০", ""}, "017-000 1234", "01900000000"},
    };
    for (const Case& c : cases) {
        serviceLinks().supportNumber = c.support;
        ASSERT_TRUE(settle(copySupportNumber(context)));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.supportCopied);
        // The message shows Bengali digits although the clipboard got ASCII ones. Both support
        // numbers start with ০১৭; the contact numbers differ, so further down just the shared
        // wording is compared.
        EXPECT_TRUE(takeMessage().startsWith(QStringLiteral("নম্বর কপি হয়েছে: ০১৭")));
        ASSERT_TRUE(settle(copyContactNumber(context, c.contact)));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.contactCopied);
        EXPECT_TRUE(takeMessage().startsWith(QStringLiteral("নম্বর কপি হয়েছে: ")));
    }
}

TEST_F(SupportContactTest, OpenLinkOrExplainShowsTheGivenMessage) {
    NativeSide native;
    // Refuses mailto: links and accepts the rest, sms: included.
    native.installLauncher([](const std::string& url) { return url.rfind("mailto:", 0) != 0; });
    ASSERT_TRUE(settle(openLinkOrExplain(context, "tel:01700000000", "কল করা যায়নি।")));
    EXPECT_EQ(takeMessage(), "");
    ASSERT_TRUE(settle(openLinkOrExplain(context, "mailto:help@service.example",
                                         "ইমেইল খোলা যায়নি: help@service.example")));
    EXPECT_EQ(takeMessage(), "ইমেইল খোলা যায়নি: help@service.example");
    // A scheme the launcher is never asked about fails the same way.
    ASSERT_TRUE(settle(openLinkOrExplain(context, "sms:0170", "WhatsApp খোলা যায়নি।")));
    // The script would have accepted the sms: link, so this message comes from a refusal ahead of
    // the launcher.
    EXPECT_EQ(takeMessage(), "WhatsApp খোলা যায়নি।");
}

TEST_F(SupportContactTest, NothingIsShownOnceTheScreenIsGone) {
    NativeSide native;
    native.installLauncher([](const std::string&) { return false; });
    // The launcher says no, so a message would be due. Settling waits until after the unmount,
    // which makes the screen go away in the middle of the action.
    auto done = openLinkOrExplain(context, "tel:1", "কল করা যায়নি।");
    screen->unmount();
    ASSERT_TRUE(settle(done));
    EXPECT_EQ(takeMessage(), "");

    auto again = openSafeLink(context, "https://service.example/");
    // context is a child of screen and is deleted with it, so the pending action must not use it
    // without checking that it still exists. The message host survives and can still be asked for
    // a bar.
    delete screen;
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(takeMessage(), "");
}
