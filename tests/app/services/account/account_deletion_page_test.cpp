// The account deletion page offscreen against the fake web service: the agreement, the last
// question, the request sent, its errors in place and the hand-over after a deletion.
#include "services/account/account_deletion_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "account_fixture.h"

using namespace quillmark;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;

class AccountDeletionPageTest : public quillmark::testing::AccountScreenFixture {
  protected:
    // The blank page pushed first gives the deletion page a route to be opened from and to return
    // to. The email is a parameter because the warning line and the question change when it is
    // empty.
    void open(std::string email = "r@x.bd") {
        pushPage([](QWidget* parent) { return new QWidget(parent); });
        // The refused-deletion test finds these values again in the request: "Bearer acc" as the
        // authorization header and "ref" as refresh_token in the body.
        AuthSession session{"Bearer acc", "রহিম", email, "", std::string("ref")};
        AccountDeletionEnvironment environment;
        environment.account = account.get();
        closed = openAccountDeletionPage(
            navigator->currentRoute()->page(), session, [this] { ++afterDeletion; }, environment);
        // The page is looked up afresh on each try, since state() is null until the page is in the
        // window.
        ASSERT_TRUE(pumpUntil([&] { return state() && state()->mounted(); }));
        pumpTurns();
    }
    // Null while the page is not open; state() passes that null on, so a test that may have closed
    // the page has to check before it goes through either.
    AccountDeletionPage* page() const {
        return find<AccountDeletionPage>(QStringLiteral("account-deletion-page"));
    }
    AccountDeletionPageState* state() const { return page() ? page()->pageState() : nullptr; }
    QPushButton* deleteButton() const {
        return find<QPushButton>(QStringLiteral("delete-confirm"));
    }
    // Needs the page to be open. The pumped turns let the page take up the new agreement before a
    // test looks at the delete button.
    void agree() {
        find<QCheckBox>(QStringLiteral("delete-agree"))->setChecked(true);
        pumpTurns();
    }
    // Null once the dialog is gone, which the tests use as the sign that it has closed.
    QWidget* dialogButton(const QString& key) const { return find<QWidget>(key); }
    // Presses the delete button and answers the dialog with the button `key`.
    void confirmWith(const QString& key) {
        // agree() has to come first: Qt's click() does nothing on a disabled button, so no dialog
        // would come and the wait below would run out.
        deleteButton()->click();
        ASSERT_TRUE(pumpUntil([&] { return dialogButton(key) && dialogButton(key)->isVisible(); }));
        EXPECT_NE(find<QWidget>(QStringLiteral("delete-final-text")), nullptr);
        qobject_cast<QAbstractButton*>(dialogButton(key))->click();
        // Lets the answer travel back to the page. The outcome of a request is not awaited here,
        // so each caller waits for the state it needs.
        pumpTurns(6);
    }

    // Completes when the deletion page closes, so isCompleted() being false tells that the page is
    // still open.
    framework::Future<std::any> closed;
    // A count, not a flag, so that a test can ask for exactly one hand-over.
    int afterDeletion = 0;
};

TEST_F(AccountDeletionPageTest, TheDeleteButtonWaitsForTheAgreement) {
    open();
    EXPECT_FALSE(deleteButton()->isEnabled());
    // Goes past the disabled button straight to the state, which has to refuse by itself without
    // an agreement.
    state()->confirmDeletion();
    pumpTurns();
    EXPECT_EQ(dialogButton(QStringLiteral("delete-final-confirm")), nullptr) << "no dialog";
    agree();
    EXPECT_TRUE(deleteButton()->isEnabled());
    // For Qt a partly checked box also answers true to isChecked(), so an agreement read that way
    // would wrongly count here.
    find<QCheckBox>(QStringLiteral("delete-agree"))->setCheckState(Qt::PartiallyChecked);
    pumpTurns();
    EXPECT_FALSE(state()->agreed()) << "a partly checked box is not an agreement";
    EXPECT_EQ(find<QLabel>(QStringLiteral("delete-warning-line"))->text(),
              QStringLiteral("r@x.bd — এই কাজটি স্থায়ী, ফেরানো যাবে না।"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("delete-term-title-1"))->text(),
              QStringLiteral("1. অ্যাকাউন্ট স্থায়ীভাবে মুছে যাবে"));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("delete-term-body-1"))
                    ->text()
                    .startsWith(QStringLiteral("Quillmark অ্যাপ ও quillmark.example ওয়েবসাইট")));
}

TEST_F(AccountDeletionPageTest, AnsweringCancelOrPressingEscapeSendsNothing) {
    open();
    agree();
    confirmWith(QStringLiteral("delete-final-cancel"));
    ASSERT_TRUE(
        pumpUntil([&] { return dialogButton(QStringLiteral("delete-final-cancel")) == nullptr; }));

    // The first dialog has to be gone before this press, or the lookup below could find the old
    // one's button.
    deleteButton()->click();
    ASSERT_TRUE(
        pumpUntil([&] { return dialogButton(QStringLiteral("delete-final-confirm")) != nullptr; }));
    // The key is sent to the confirm button itself: even from there Escape has to count as a
    // refusal and not as a press.
    QTest::keyClick(dialogButton(QStringLiteral("delete-final-confirm")), Qt::Key_Escape);
    ASSERT_TRUE(
        pumpUntil([&] { return dialogButton(QStringLiteral("delete-final-confirm")) == nullptr; }));
    // Gives a request sent by mistake the time to arrive before the list is checked for being
    // empty.
    pumpTurns(6);
    EXPECT_TRUE(service.requests.empty());
    EXPECT_FALSE(state()->busy());
    EXPECT_EQ(afterDeletion, 0);
    EXPECT_FALSE(closed.isCompleted()) << "the page stays open";
}

TEST_F(AccountDeletionPageTest, AnEmptyEmailChangesTheWarningAndTheQuestion) {
    open("");
    EXPECT_EQ(find<QLabel>(QStringLiteral("delete-warning-line"))->text(),
              QStringLiteral("এই কাজটি স্থায়ী, ফেরানো যাবে না।"));
    // Read from the state without opening the dialog, so no agreement is needed first.
    EXPECT_EQ(state()->dialogText(), QStringLiteral("এই অ্যাকাউন্ট স্থায়ীভাবে মুছে ফেলা হবে।"));
}

TEST_F(AccountDeletionPageTest, ARefusedDeletionShowsTheMessageAndAllowsAnotherTry) {
    // The body holds no error code, so the admin message expected below has to follow from the
    // status 403.
    service.route("DELETE", endpoint("account"), ScriptedReply::json(403, "{}"));
    open();
    agree();
    confirmWith(QStringLiteral("delete-final-confirm"));
    // Waits for both, because the error text and the end of the busy state need not come in the
    // same turn.
    ASSERT_TRUE(pumpUntil([&] { return state()->errorText().has_value() && !state()->busy(); }));
    pumpTurns();
    auto* error = find<QLabel>(QStringLiteral("delete-error"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("অ্যাডমিন অ্যাকাউন্ট অ্যাপ থেকে মোছা যাবে না"));
    EXPECT_TRUE(state()->agreed());
    EXPECT_TRUE(deleteButton()->isEnabled());
    EXPECT_EQ(afterDeletion, 0);
    EXPECT_FALSE(closed.isCompleted());
    const auto deletes = requestsTo(endpoint("account"));
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].method, "DELETE");
    EXPECT_EQ(deletes[0].header("authorization"), "Bearer acc");
    EXPECT_EQ(deletes[0].body, "refresh_token=ref");
}

TEST_F(AccountDeletionPageTest, WhileTheDeletionRunsThePageStaysAndASecondPressDoesNothing) {
    // The reply never comes, so the page stays busy for the rest of the test and its busy look can
    // be checked without a race.
    service.route("DELETE", endpoint("account"), ScriptedReply::hang());
    open();
    agree();
    confirmWith(QStringLiteral("delete-final-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return state()->busy(); }));
    pumpTurns();
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("delete-confirm-label"))->text(),
              QStringLiteral("মুছে ফেলা হচ্ছে..."));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("delete-cancel"))->isEnabled());
    // The button is disabled by now, so the second press is made on the state directly.
    state()->confirmDeletion();
    EXPECT_FALSE(navigator->maybePop()) << "the back action is refused while busy";
    pumpTurns();
    EXPECT_NE(page(), nullptr);
    // Busy may begin before the request reaches the service. Wait for the first request, then pump
    // further turns in which a second one would show up.
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo(endpoint("account")).empty(); }));
    pumpTurns(6);
    EXPECT_EQ(requestsTo(endpoint("account")).size(), 1u);
}

TEST_F(AccountDeletionPageTest, ADeletionClosesThePageSaysSoAndHandsOver) {
    service.route("DELETE", endpoint("account"), ScriptedReply::json(200, "{}"));
    open();
    agree();
    confirmWith(QStringLiteral("delete-final-confirm"));
    // The hand-over and the closing of the page are awaited one by one, so the test does not
    // depend on which comes first.
    ASSERT_TRUE(pumpUntil([&] { return afterDeletion == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    ASSERT_NE(window->currentBar(), nullptr);
    // The bar belongs to the window's message host and not to the page, so it can still be read
    // after the page has closed. The message is searched among all its labels, whatever else the
    // bar shows.
    const auto labels = window->currentBar()->findChildren<QLabel*>();
    bool said = false;
    for (QLabel* label : labels)
        said = said || label->text() == QStringLiteral("আপনার অ্যাকাউন্ট মুছে ফেলা হয়েছে");
    EXPECT_TRUE(said);
}
