// The QR dialog: its opening state from the page, the checks of "প্রয়োগ করুন" with their
// messages, the live preview, the own picture picked or failing, and the three ways it closes.
#include "tools/print_desk/screen/pd_qr_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"

namespace quillmark::printdesk {
namespace {

using testing_support::PdScreenFixture;

// A 1 × 1 PNG as a data URL.
const char* kPngUrl =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGA"
    "hKmMIQAAAABJRU5ErkJggg==";

// Checks the QR dialog on two levels: the plain functions that build its opening state and judge
// it on apply, and the widget driven through its fields, modes and buttons. The widget reports its
// end through a callback, which the fixture records in an Outcome. That callback carries an
// optional spec, so a filled answer, a blank spec and no answer at all can be told apart. A
// refused apply leaves the dialog open and puts its message into the state, where the next change
// clears it.
class PdQrDialogTest : public PdScreenFixture {
  protected:
    // An empty answer means either that the dialog has not ended or that it ended without one; the
    // count of closes tells the two apart.
    struct Outcome {
        int closes = 0;
        std::optional<PdQrSpec> answer;
    };
    // The callback keeps a reference to the outcome, so the Outcome must be declared before the
    // dialog and outlive it. Without a picker argument the dialog gets an empty function.
    std::unique_ptr<QrDialog> dialog(Outcome& outcome, QrDialog::PicturePicker picker = {}) {
        return std::make_unique<QrDialog>(
            controller(),
            [&outcome](std::optional<PdQrSpec> spec) {
                ++outcome.closes;
                outcome.answer = std::move(spec);
            },
            std::move(picker));
    }
    QString errorText(QrDialog& d) {
        return framework::findByKey<QLabel>(&d, QStringLiteral("pd-qr-error"))->text();
    }
};

TEST_F(PdQrDialogTest, OpensInLinkModeWithTheContactFromTheProfile) {
    open();
    PdDocument& page = controller().document;
    putKey(page.header, "profileName", "করিম");
    // Phones and emails are comma lists of which the contact takes the first, trimmed: " ০১৭১১ ,
    // ০১৮১১" gives "০১৭১১".
    putKey(page.header, "profilePhones", " ০১৭১১ , ০১৮১১");
    putKey(page.header, "profileEmails", "a@b.com,c@d.com");
    putKey(page.header, "profileCompany", "সার্ভে");
    putKey(page.header, "profileAddress", "ঢাকা");
    QrDialogState state = qrDialogOpenState(page);
    EXPECT_EQ(state.mode, PdQrMode::link);
    EXPECT_TRUE(state.link.empty());
    EXPECT_TRUE(state.text.empty());
    EXPECT_EQ(state.contact, (PdQrContact{"করিম", "০১৭১১", "a@b.com", "সার্ভে", "ঢাকা"}));

    // A stored contact with any field filled is kept as it is.
    PdQrSpec stored;
    stored.mode = PdQrMode::contact;
    // One filled field is enough to keep the stored contact whole. The other four stay blank below
    // and are not filled up from the profile, which still has values for them.
    stored.contact.address = "রাজশাহী";
    storePageQrSpec(page, stored);
    state = qrDialogOpenState(page);
    EXPECT_EQ(state.mode, PdQrMode::contact);
    EXPECT_EQ(state.contact, (PdQrContact{"", "", "", "", "রাজশাহী"}));
}

TEST_F(PdQrDialogTest, ApplyNamesWhatIsMissing) {
    open();
    struct Case {
        PdQrMode mode;
        std::string link;
        std::string text;
        PdQrContact contact;
        std::string picture;
        const char* error;  // nullptr: accepted
    };
    // Lower-case letters need the QR byte mode, where even the largest code holds 2953 bytes, so
    // 4000 cannot fit.
    const std::string tooLong(4000, 'x');
    // Blanks count as empty in link, name and text. A contact with nothing but an email passes,
    // and a picture must be a data URL: the web address is refused with the same message as no
    // picture.
    const Case cases[] = {
        {PdQrMode::link, "   ", "", {}, "", "লিংক লিখুন"},
        {PdQrMode::link, "facebook.com/me", "", {}, "", nullptr},
        {PdQrMode::contact, "", "", {" ", "", "", "", ""}, "", "অন্তত নাম বা মোবাইল লিখুন"},
        {PdQrMode::contact, "", "", {"", "", "a@b.com", "", ""}, "", nullptr},
        {PdQrMode::text, "", "  ", {}, "", "লেখা দিন"},
        {PdQrMode::text, "", tooLong, {}, "", "লেখা অনেক বড় — QR-এ আঁটছে না, ছোট করুন"},
        {PdQrMode::image, "", "", {}, "", "আগে QR ছবি বাছাই করুন"},
        {PdQrMode::image, "", "", {}, "https://x/y.png", "আগে QR ছবি বাছাই করুন"},
        {PdQrMode::image, "", "", {}, kPngUrl, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps the error of one row from showing up in the next.
        QrDialogState state;
        state.mode = c.mode;
        state.link = c.link;
        state.text = c.text;
        state.contact = c.contact;
        state.picture = c.picture;
        // The outcome comes back by two ways: a spec as the return value, or no value and the
        // message written into the state passed in.
        const std::optional<PdQrSpec> answer = qrDialogApply(state);
        if (c.error) {
            EXPECT_FALSE(answer.has_value()) << c.error;
            EXPECT_EQ(state.error.value_or(""), c.error);
        } else {
            ASSERT_TRUE(answer.has_value()) << static_cast<int>(c.mode);
            EXPECT_EQ(answer->mode, c.mode);
        }
    }
}

TEST_F(PdQrDialogTest, PreviewFollowsTypingAndChangesClearTheError) {
    open();
    Outcome outcome;
    auto d = dialog(outcome);
    // previewKind() gives "code" or "picture" when there is something to draw, and otherwise the
    // placeholder text itself.
    EXPECT_EQ(d->previewKind(), QStringLiteral("এখানে QR দেখাবে"));
    d->apply();
    // A refused apply must not run the callback, or the dialog would end with its message unread.
    EXPECT_EQ(outcome.closes, 0);
    EXPECT_EQ(errorText(*d), QStringLiteral("লিংক লিখুন"));
    d->setField("link", QStringLiteral("example.com"));
    EXPECT_TRUE(d->state().error == std::nullopt);
    EXPECT_EQ(d->previewKind(), QStringLiteral("code"));
    // Text too long for a code brings the placeholder back, so the code of the earlier link does
    // not stay on show.
    d->setField("link", QString::fromStdString(std::string(4000, 'y')));
    EXPECT_EQ(d->previewKind(), QStringLiteral("এখানে QR দেখাবে"));

    // The link field still holds the 4000 letters, so this apply fails and leaves an error for the
    // mode change to clear.
    d->apply();
    EXPECT_TRUE(d->state().error.has_value());
    d->setMode(PdQrMode::text);
    EXPECT_FALSE(d->state().error.has_value());
    // The fields of the mode that was left are gone from the dialog, not just hidden: the lookup
    // finds nothing.
    EXPECT_NE(framework::findByKey<QWidget>(d.get(), QStringLiteral("pd-qr-field-text")), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(d.get(), QStringLiteral("pd-qr-field-link")), nullptr);
}

TEST_F(PdQrDialogTest, OwnPictureIsPickedOrKeptWhenThePickFails) {
    open();
    Outcome outcome;
    // The future is already fulfilled, so the pick needs no real file dialog, only the turns that
    // settle() gives it.
    framework::Future<std::optional<std::string>> next =
        framework::readyFuture(std::optional<std::string>(kPngUrl));
    bool fail = false;
    auto d = dialog(outcome, [&]() -> framework::Future<std::optional<std::string>> {
        // The failure is thrown out of the picker call itself and does not arrive through the
        // future. pickPicture() has to turn it into an error message. The flag is captured by
        // reference, so setting it later changes the same picker.
        if (fail) throw std::runtime_error("unreadable");
        return next;
    });
    d->setMode(PdQrMode::image);
    EXPECT_EQ(d->previewKind(), QStringLiteral("ছবি নেই"));
    d->apply();
    EXPECT_EQ(d->state().error.value_or(""), "আগে QR ছবি বাছাই করুন");
    d->pickPicture();
    settle();
    EXPECT_EQ(d->state().picture, kPngUrl);
    EXPECT_FALSE(d->state().error.has_value());
    EXPECT_EQ(d->previewKind(), QStringLiteral("picture"));

    fail = true;
    d->pickPicture();
    settle();
    EXPECT_EQ(d->state().error.value_or(""), "ছবি খোলা যায়নি — PNG বা JPG বাছাই করুন");
    // A failed pick leaves the earlier picture in place and only adds the message.
    EXPECT_EQ(d->state().picture, kPngUrl);

    // The answer carries every field, not only the image.
    d->setMode(PdQrMode::link);
    // The link is typed in link mode and must survive the change back to image mode, to be found
    // in the answer below.
    d->setField("link", QStringLiteral("example.com"));
    d->setMode(PdQrMode::image);
    d->apply();
    // Exactly one close: the apply refused earlier, when no picture was set, did not count.
    ASSERT_EQ(outcome.closes, 1);
    EXPECT_EQ(outcome.answer->mode, PdQrMode::image);
    EXPECT_EQ(outcome.answer->image, kPngUrl);
    EXPECT_EQ(outcome.answer->link, "example.com");
}

TEST_F(PdQrDialogTest, RemoveAndCloseAnswerDifferently) {
    open();
    Outcome removed;
    auto d = dialog(removed);
    QTest::mouseClick(framework::findByKey<QPushButton>(d.get(), QStringLiteral("pd-qr-remove")),
                      Qt::LeftButton);
    ASSERT_TRUE(removed.answer.has_value());
    // Remove answers with a default spec, which is a present value; close, further down, hands
    // over no value.
    EXPECT_EQ(*removed.answer, PdQrSpec());

    Outcome closed;
    auto e = dialog(closed);
    QTest::mouseClick(framework::findByKey<QPushButton>(e.get(), QStringLiteral("pd-qr-close")),
                      Qt::LeftButton);
    EXPECT_EQ(closed.closes, 1);
    EXPECT_FALSE(closed.answer.has_value());
    // A classic pad has no QR cell: the dialog says so.
    EXPECT_FALSE(pageShowsQrCell(controller().document));
    EXPECT_NE(framework::findByKey<QWidget>(e.get(), QStringLiteral("pd-qr-no-cell")), nullptr);
}

}  // namespace
}  // namespace quillmark::printdesk
