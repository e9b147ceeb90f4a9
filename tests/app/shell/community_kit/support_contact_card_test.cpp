// The support contact card: the chat number rules, the prefilled report, the links its buttons
// open, which buttons show, and the frame that rebuilds the card when the contact changes.

#include "shell/community_kit/support_contact_card.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "tests/app/shell/settings/settings_test_support.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;

namespace {

// Each row runs through chatNumber on a fresh contact, with the helpline number passed as the
// fallback. In the first row the blank and hyphen go, leaving 01712345678, and the leading 0 gains
// 88 in front to give 8801712345678. A number that already starts with 880 loses only its plus
// sign and blanks, so the prefix is not added twice.
TEST(SupportContact, ChatNumberRules) {
    struct Case {
        const char* number;
        const char* expected;
    };
    const Case cases[] = {
        {"017 1234-5678", "8801712345678"},  // national with blanks and a hyphen
        {"+880 1712 345678", "8801712345678"},
        {"1712345678", "1712345678"},  // ten digits, neither 0 nor 880 first
        {"", "8801999999999"},         // no number: the helpline's
        {"--", "8801999999999"},       // no digit at all: the helpline's
    };
    for (const Case& c : cases) {
        SupportContact contact;
        contact.number = c.number;
        EXPECT_EQ(contact.chatNumber("8801999999999"), c.expected) << c.number;
    }
}

// The same contact is asked before and after the alternate is set, so the answer has to follow the
// fields as they are at the time of the call.
TEST(SupportContact, DisplayNumberPrefersTheAlternate) {
    SupportContact contact;
    contact.number = "01711111111";
    EXPECT_EQ(contact.displayNumber(), "01711111111");
    contact.alternateNumber = "01822222222";
    EXPECT_EQ(contact.displayNumber(), "01822222222");
}

TEST(SupportMessageBody, LinesOnlyForWhatIsKnown) {
    // A missing name and id drop their whole lines, labels included. The last line ends in a colon
    // and a blank with no newline, so the user can type the problem straight after it.
    EXPECT_EQ(supportMessageBody("প্রোফাইল", std::nullopt, std::nullopt, "2.4.1 (57)"),
              "Quillmark — সাহায্য দরকার\nটুল/পাতা: প্রোফাইল\nঅ্যাপ ভার্শন: 2.4.1 (57)\nসমস্যা: ");
    // A user id of 0 and a blank name add nothing; a known name and id are trimmed and written.
    EXPECT_EQ(supportMessageBody("  ", std::string("  "), 0, ""),
              "Quillmark — সাহায্য দরকার\nসমস্যা: ");
    // The empty version drops its line here although the other three are present, so each line is
    // decided on its own.
    EXPECT_EQ(supportMessageBody("x", std::string(" রহিম "), 42, ""),
              "Quillmark — সাহায্য দরকার\nটুল/পাতা: x\nনাম: রহিম\nইউজার আইডি: 42\nসমস্যা: ");
}

TEST(SupportMessageBody, UriComponentEncodingKeepsOnlyUnreservedCharacters) {
    // The blank must become %20, and the characters ?, & and = must be escaped too: left as they
    // are, they would cut the report short inside the link's query.
    EXPECT_EQ(encodeUriComponent("a-b_c.d~e f/g?&="), "a-b_c.d~e%20f%2Fg%3F%26%3D");
    // Escaping works on UTF-8 bytes, not on characters: this single letter is three bytes and so
    // becomes three escapes with upper-case hex digits.
    EXPECT_EQ(encodeUriComponent("ক"), "%E0%A6%95");
}

// Widgets need a running QApplication, so the suite makes sure of one before any card is built.
// The chat settings are shared by all cards and are written anew before each test, which fixes the
// base address and fallback number that the link tests compare against.
class SupportCardUi : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { quillmark::testing::ensureApp(); }
    void SetUp() override { supportChatSettings() = {"https://chat.example/", "8801999999999"}; }
};

TEST_F(SupportCardUi, ButtonsFollowTheContact) {
    SupportContact bare;
    bare.number = "01712345678";
    // Switched off explicitly, so the missing call button below does not depend on the field's
    // default.
    bare.call = false;
    SupportContactCard none(QStringLiteral("প্রোফাইল"), bare);
    EXPECT_EQ(framework::findByKey<QWidget>(&none, QStringLiteral("support-email")), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(&none, QStringLiteral("support-call")), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(&none, QStringLiteral("support-note")), nullptr);

    SupportContact full = bare;
    full.email = "help@example.org";
    full.call = true;
    full.note = "শুক্রবার বন্ধ";
    full.alternateNumber = "01822222222";
    SupportContactCard card(QStringLiteral("প্রোফাইল"), full);
    EXPECT_NE(framework::findByKey<QWidget>(&card, QStringLiteral("support-email")), nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(&card, QStringLiteral("support-call")), nullptr);
    auto* number = framework::findByKey<QPushButton>(&card, QStringLiteral("support-number"));
    ASSERT_NE(number, nullptr);
    // The button shows the alternate number, not the 017 one, with its digits turned into Bengali
    // numerals behind the label.
    EXPECT_EQ(number->text(), QStringLiteral("মোবাইল: ০১৮২২২২২২২২"));
}

// The note reads in lines 1.45 times as tall as its 12.5-pixel type, every line of it shown.
TEST_F(SupportCardUi, TheNotesLinesAreOneAndAHalfTimesItsType) {
    SupportContact contact;
    contact.number = "01712345678";
    contact.note = "শুক্রবার বন্ধ\nশনিবার সকাল ১০টা থেকে\nবাকি দিন সকাল ৯টা থেকে রাত ৯টা";
    SupportContactCard card(QStringLiteral("প্রোফাইল"), contact);
    // heightForWidth gives -1 when a widget's height does not depend on its width; the card then
    // gets 400 pixels.
    card.resize(320, card.heightForWidth(320) > 0 ? card.heightForWidth(320) : 400);
    card.show();
    QWidget* note = framework::findByKey<QWidget>(&card, QStringLiteral("support-note"));
    ASSERT_NE(note, nullptr);
    // Three lines of 12.5 × 1.45 = 18.125 pixels make 54.375, and the tolerance of 1 absorbs
    // rounding to whole pixels. One wrapped or lost line would shift the result by about 18, so
    // the width of 300 has to hold each line unbroken.
    EXPECT_NEAR(note->heightForWidth(300), 3 * 12.5 * 1.45, 1.0);
}

// The e-mail and copy buttons lead with the icon font's mail and copy marks, drawn on every
// platform (no desktop icon theme is asked for them).
TEST_F(SupportCardUi, TheEmailAndCopyButtonsLeadWithTheirMarks) {
    SupportContact contact;
    contact.number = "01712345678";
    contact.email = "help@example.org";
    contact.call = true;
    SupportContactCard card(QStringLiteral("প্রোফাইল"), contact);
    const struct {
        const char* key;
        // The copy mark belongs to the button whose key is support-call. The property tells which
        // mark was chosen, while the icon check below tells that something was made from it.
        const char* glyph;
    } cases[] = {{"support-email", "mail_outline"}, {"support-call", "content_copy"}};
    for (const auto& c : cases) {
        auto* button = framework::findByKey<QPushButton>(&card, QString::fromLatin1(c.key));
        ASSERT_NE(button, nullptr) << c.key;
        EXPECT_EQ(button->property("glyph").toString(), QString::fromLatin1(c.glyph)) << c.key;
        EXPECT_FALSE(button->icon().isNull()) << c.key;
        EXPECT_EQ(button->iconSize(), QSize(18, 18)) << c.key;
    }
}

TEST_F(SupportCardUi, LinksCarryTheReport) {
    SupportContact contact;
    contact.number = "017 1234 5678";
    contact.email = "help@example.org";
    SupportContactCard card(QStringLiteral("প্রোফাইল"), contact);
    card.setVersionText("2.4.1");
    // The expected body comes from the same function the previous tests pin down, so this test is
    // about how the links wrap and escape it. The version has to be set on the card first, or its
    // line would be missing from both links.
    const std::string body = supportMessageBody("প্রোফাইল", std::nullopt, std::nullopt, "2.4.1");
    EXPECT_EQ(card.chatLink(),
              "https://chat.example/8801712345678?text=" + encodeUriComponent(body));
    EXPECT_EQ(card.emailLink(),
              "mailto:help@example.org?subject=" + encodeUriComponent("Quillmark — সাহায্য দরকার") +
                  "&body=" + encodeUriComponent(body));
}

TEST_F(SupportCardUi, TheNumberLineCopiesTheStoredDigits) {
    SupportContact contact;
    contact.number = "01712345678";
    SupportContactCard card(QStringLiteral("প্রোফাইল"), contact);
    // The clipboard outlives a single test, so text left there earlier could otherwise pass for
    // the result of this click.
    QApplication::clipboard()->clear();
    QTest::mouseClick(framework::findByKey<QPushButton>(&card, QStringLiteral("support-number")),
                      Qt::LeftButton);
    // The button's label carries a prefix and Bengali numerals; the clipboard must get the plain
    // stored number, which can be pasted into a dialler.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("01712345678"));
}

TEST_F(SupportCardUi, TheFrameRebuildsOnEveryChangeAndKeepsTheUser) {
    SupportContact first;
    first.number = "01711111111";
    // The record is shared, and it is filled before the frame exists so that the first card is
    // built from this contact.
    supportContactRecord().setValue(first);
    SupportContactFrame frame(QStringLiteral("প্রোফাইল"));
    frame.setUser(std::string("রহিম"), 7);
    ASSERT_NE(frame.card(), nullptr);
    EXPECT_EQ(frame.card()->contact().number, "01711111111");
    EXPECT_NE(frame.card()->chatLink().find(encodeUriComponent("নাম: রহিম")), std::string::npos);

    SupportContact second = first;
    second.number = "01822222222";
    supportContactRecord().setValue(second);
    // The card is fetched again because a rebuild may replace it; a pointer kept from before
    // setValue could dangle. No events are pumped in between, so the rebuild has to happen within
    // setValue itself.
    ASSERT_NE(frame.card(), nullptr);
    EXPECT_EQ(frame.card()->contact().number, "01822222222");
    EXPECT_NE(frame.card()->chatLink().find(encodeUriComponent("ইউজার আইডি: 7")),
              std::string::npos);
}

// The frame reads the installed version once and names this platform after it, so a report
// says which build on which system needs help.
TEST_F(SupportCardUi, TheFrameWritesTheVersionBuildAndPlatform) {
    quillmark::testing::NativeSide native;
    // The answer is in place before the frame is built, since the frame asks for the version by
    // itself. Declaring the native side first also makes it outlive the frame.
    native.answer("quillmark_plugins/package_info", "getAll", [](const embedding::EncodableValue&) {
        return embedding::EncodableValue(embedding::EncodableMap{
            {embedding::EncodableValue("packageName"), embedding::EncodableValue("quillmark")},
            {embedding::EncodableValue("version"), embedding::EncodableValue("3.2.0")},
            {embedding::EncodableValue("buildNumber"), embedding::EncodableValue("57")}});
    });
    SupportContact contact;
    contact.number = "01711111111";
    supportContactRecord().setValue(contact);
    SupportContactFrame frame(QStringLiteral("প্রোফাইল"));
    // The closing newline pins the end of the line, so nothing may follow the platform name.
    const std::string line = encodeUriComponent("অ্যাপ ভার্শন: 3.2.0 (57) Windows\n");
    // The version arrives later through the event loop. Waiting for the label alone lets a wrong
    // version reach the check below, which prints the whole link, instead of ending as a bare
    // timeout.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        return frame.card() && frame.card()->chatLink().find(encodeUriComponent("অ্যাপ ভার্শন"))
                                   != std::string::npos;
    }));
    EXPECT_NE(frame.card()->chatLink().find(line), std::string::npos) << frame.card()->chatLink();
}

}  // namespace
