// The getting-started help card: its texts, a dialog no wider than 560 on wide windows, a
// bottom sheet on compact ones, and "সহায়তা নিন" closing the card before the chat opens.

#include "program/help_card.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpTurns;
using testing::pumpUntil;

TEST(HelpCard, ShowsTheStepsAndTheTip) {
    KitWindow window;
    // The second argument is left empty, since this test reads the texts and presses nothing.
    QWidget* card = window.place(buildHelpCard(nullptr, {}), true);
    auto* title = framework::findByKey<QLabel>(card, "help-card-title");
    auto* text = framework::findByKey<QLabel>(card, "help-card-text");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("কাজ শুরু করা সহজ"));
    // The steps and the tip share one label, so the line breaks and the blank line before the tip
    // are part of what is compared.
    EXPECT_EQ(text->text(), QStringLiteral("১. মাপের জন্য মৌজা ম্যাপ পরিমাপ (সহজ বা অ্যাডভান্স) খুলুন।\n"
                                           "২. Cloud বা Device থেকে নকশা বেছে নিন।\n"
                                           "৩. স্কেল ঠিক করে প্লট আঁকুন।\n\n"
                                           "পছন্দের টুলের পিন চাপলে সেটি সহজে খুঁজে পাবেন।"));
}

TEST(HelpCard, WideWindowShowsADialogAndSupportClosesItFirst) {
    KitWindow window(QSize(1200, 800));
    bool cardGoneWhenChatOpened = false;
    int chats = 0;
    auto done = openHelpCard(window.page, [&](QWidget* context) {
        // The state is noted inside the callback, because after the click the card would be gone
        // whichever came first. The context has to be the page that opened the card, as the card's
        // own widgets are on their way out.
        ++chats;
        // The card's route is already off the stack when the chat opens.
        cardGoneWhenChatOpened = context == window.page && !window.navigator->canPop();
        return framework::readyFuture();
    });
    pumpTurns(10);
    auto* dialog = framework::findByKey<QWidget>(window.window.get(), "adaptive-sheet-dialog");
    ASSERT_NE(dialog, nullptr);
    // The window is 1200 wide, so it is the card's own limit that keeps the dialog at 560 or less.
    EXPECT_LE(dialog->width(), 560);
    auto* support = framework::findByKey<QPushButton>(window.window.get(), "help-card-support");
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->text(), QStringLiteral("সহায়তা নিন"));
    support->click();
    // Checked without pumping turns: the chat has to open within the click itself. The future from
    // openHelpCard may complete later, which is why it is polled for.
    EXPECT_EQ(chats, 1);
    EXPECT_TRUE(cardGoneWhenChatOpened);
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST(HelpCard, CompactWindowShowsABottomSheet) {
    KitWindow window(QSize(480, 800));
    openHelpCard(window.page, [](QWidget*) { return framework::readyFuture(); });
    pumpTurns(10);
    // The card is there but the dialog around it is not, so the same content has been put into the
    // other kind of container.
    EXPECT_NE(framework::findByKey<QWidget>(window.window.get(), "help-card"), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(window.window.get(), "adaptive-sheet-dialog"), nullptr);
}

}  // namespace
}  // namespace quillmark
