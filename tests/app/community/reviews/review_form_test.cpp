// Writing a review of the service from the customer reviews screen, against the fake web service
// through the real community client: the sign-in test and the permission check, the form with
// its validation, rating words, counter and contact switch, the post as it reaches the service,
// a failure that keeps the typed input, and the thank-you with the reload of the first page.
#include "community/reviews/review_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "community/reviews/customer_review_card.h"
#include "community/reviews/customer_reviews_screen.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "services/client/qt_http_client.h"
#include "services/client/rest_clients.h"
#include "shell/app_keys.h"
#include "shell/home_panels/home_panel_slots.h"
#include "shell/kits/settings_section.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::FakeWebService;
using quillmark::testing::pumpUntil;
using quillmark::testing::RecordedRequest;
using quillmark::testing::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

// The second path extends the first, so requests are counted by exact path. A prefix match would
// count permission checks as page loads.
const char* const kReviewsPath = "/wp-json/quillmark-community/v1/reviews";
const char* const kMinePath = "/wp-json/quillmark-community/v1/reviews/mine";

// Builds a one-page reply in which the reviews differ only by id, so tests can tell pages apart by
// how many reviews arrive. An empty `ids` gives an empty array, not a missing key.
std::string pageBody(std::vector<long long> ids) {
    Json body = {{"reviews", Json::array()}, {"pages", 1}};
    for (long long id : ids)
        body["reviews"].push_back(
            {{"id", id}, {"name", "গ্রাহক"}, {"rating", 5}, {"comment", "ভালো"}});
    return body.dump();
}

// The fields of a form-encoded body in their order, decoded.
std::vector<std::pair<std::string, QString>> formFields(const std::string& body) {
    std::vector<std::pair<std::string, QString>> fields;
    // The split comes before any decoding. An ampersand inside a value is still written as %26
    // here, so it cannot cut the field in two.
    for (const QByteArray& part : QByteArray::fromStdString(body).split('&')) {
        const qsizetype eq = part.indexOf('=');
        QByteArray value = part.mid(eq + 1);
        // Plus signs become spaces before percent-decoding. In the other order, a real plus sent
        // as %2B would be decoded first and then turned into a space.
        value.replace('+', ' ');
        fields.emplace_back(part.left(eq).toStdString(),
                            QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

// Types `text` as key presses carrying each character (also Bengali ones), then lets the form
// rebuild.
void typeInto(QWidget* field, const QString& text) {
    // The loop runs over UTF-16 units, so a Bengali vowel sign or joiner arrives as its own key
    // press after its consonant. Such characters have no key code here, hence `Key_unknown` with
    // the character carried as the event's text.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    quillmark::testing::pumpTurns();
}

std::size_t countRequests(const FakeWebService& web, const std::string& method,
                          const std::string& path) {
    std::size_t n = 0;
    // The comparison yields a bool that adds 0 or 1. Both method and path must match exactly, and
    // the query string is not considered.
    for (const RecordedRequest& r : web.requests) n += r.method == method && r.path == path;
    return n;
}

const RecordedRequest* lastPost(const FakeWebService& web) {
    // Each POST overwrites the previous one, so the latest wins, and null means none was sent. The
    // pointer refers to an element of `web.requests`, so read it before `web` is replaced.
    const RecordedRequest* post = nullptr;
    for (const RecordedRequest& r : web.requests)
        if (r.method == "POST") post = &r;
    return post;
}

}  // namespace

// Calls the rule function directly, with no widgets. Several rows sit on either side of a limit,
// and the row with neither star nor comment breaks two rules to prove that the star is reported
// first.
TEST(ReviewFormRules, ValidationGivesTheFirstBrokenRuleLiterally) {
    // Thirteen characters as typed, but exactly ten once the two leading spaces and the trailing
    // one are trimmed, which is the shortest accepted comment.
    const QString ten = QStringLiteral("  ১২৩৪৫৬৭৮৯০ ");
    const struct {
        const char* what;
        int rating;
        QString comment;
        // No value means the form has no contact options, so the switch is ignored. An empty or
        // blank string means the field exists but was left unfilled, which is an error only while
        // the switch is on.
        std::optional<QString> number;
        bool show;
        // No value means the input is accepted. A filled-in number is checked even with the switch
        // off: 01212345678 has eleven digits but is refused for its third digit, with a different
        // message from the one for a missing number.
        std::optional<QString> error;
    } cases[] = {
        {"no star", 0, QString(20, u'ক'), std::nullopt, false, QStringLiteral("তারকা বেছে নিন")},
        {"no star, empty comment", 0, QString(), std::nullopt, false,
         QStringLiteral("তারকা বেছে নিন")},
        {"nine after trimming", 3, QStringLiteral("  ১২৩৪৫৬৭৮৯  "), std::nullopt, false,
         QStringLiteral("অন্তত ১০ অক্ষর লিখুন")},
        {"ten after trimming", 3, ten, std::nullopt, false, std::nullopt},
        {"a thousand", 5, QString(1000, u'a'), std::nullopt, false, std::nullopt},
        {"a thousand and one", 5, QString(1001, u'a'), std::nullopt, false,
         QStringLiteral("সর্বোচ্চ ১০০০ অক্ষর")},
        {"third digit 2, switch off", 4, ten, QStringLiteral("01212345678"), false,
         QStringLiteral("সঠিক ১১ সংখ্যার মোবাইল নম্বর দিন (যেমন ০১৭XXXXXXXX)")},
        {"switch on without number", 4, ten, QStringLiteral("  "), true,
         QStringLiteral("WhatsApp দেখাতে সঠিক ১১ সংখ্যার মোবাইল নম্বর দিন")},
        {"empty number, switch off", 4, ten, QString(), false, std::nullopt},
        {"Bengali digits, switch on", 4, ten, QStringLiteral("০১৭১২৩৪৫৬৭৮"), true, std::nullopt},
        {"no contact options, switch on", 4, ten, std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message, since every row fails on the same line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reviewFormError(c.rating, c.comment, c.number, c.show), c.error);
    }
}

class ReviewWritingTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }
    void TearDown() override {
        // The widgets go first, and the turns pumped afterwards let leftover work finish while the
        // client, session and web service still exist. Those members are destroyed only after
        // TearDown returns.
        window.reset();
        quillmark::testing::pumpTurns();
    }

    // Builds the client on first use and then keeps it. The service's origin is read at that
    // moment, so a test that replaces `web` must also reset `client_`, or requests would go to the
    // old address.
    CommunityRestClient& client() {
        if (!client_) {
            CommunityRestClient::Collaborators c;
            c.communityBase = web->origin() + "/wp-json/quillmark-community/v1";
            c.directoryBase = web->origin() + "/wp-json/quillmark-directory/v1";
            c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
            // Reads the `session` member when called, not when the client is built, so a test may
            // change the session beforehand.
            c.loadSession = [this] { return framework::readyFuture(session); };
            c.clock = systemNow;
            client_ = std::make_unique<CommunityRestClient>(std::move(c));
        }
        return *client_;
    }

    // Opens the reviews screen on a navigator and waits for its first page.
    CustomerReviewsScreenState& open(bool openForm) {
        // Assigning the new window destroys the one from an earlier call together with its
        // widgets, so pointers obtained before this call must not be used afterwards.
        window = std::make_unique<QWidget>();
        window->resize(800, 900);
        host = new framework::MessageHost(window.get());
        // The window has no layout, so the host is given the window's size by hand.
        host->setGeometry(0, 0, 800, 900);
        auto* nav = new framework::Navigator();
        host->setContent(nav);
        CustomerReviewsScreenOptions options;
        options.openFormOnArrival = openForm;
        options.client = &client();
        // `options` is captured by copy because it is a local of this function and the route keeps
        // the builder. The builder also stores the screen in the fixture, which is how the code
        // below reaches its state.
        nav->push(
            std::make_shared<framework::PageRoute>([this, options](QWidget* parent) -> QWidget* {
                screen = buildCustomerReviewsScreen(options, parent);
                return screen;
            }));
        window->show();
        // The state is fetched only once the screen is mounted. EXPECT is used because ASSERT
        // works only in functions returning void, and this one returns a reference.
        EXPECT_TRUE(pumpUntil([&] { return screen && screen->isMounted(); }));
        auto& s = *screen->stateAs<CustomerReviewsScreenState>();
        EXPECT_TRUE(pumpUntil([&] { return !s.loading(); }, 10000));
        return s;
    }

    template <class W = QWidget>
    W* find(const QString& key) {
        // Gives null before a window has been opened, so the helpers built on this can be called
        // at any time.
        return window ? framework::findByKey<W>(window.get(), key) : nullptr;
    }
    // Looks the form up afresh on each call and returns null unless it is present and mounted.
    // Tests therefore use null as the sign that the form has closed, and should not hold on to the
    // result across pumped turns.
    ReviewFormState* form() {
        auto* w = find<framework::Screen>(QStringLiteral("review-form"));
        return w && w->isMounted() ? w->stateAs<ReviewFormState>() : nullptr;
    }
    bool waitForForm() {
        return pumpUntil([&] { return form() != nullptr; }, 10000);
    }
    // Returns what a reader would see: markup in a label is reduced to plain text. If neither a
    // label nor a button has the key, the result names the key, so a comparison fails with a
    // useful message instead of a null dereference.
    QString text(const QString& key) {
        if (auto* label = find<QLabel>(key)) {
            return Qt::mightBeRichText(label->text())
                       ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                       : label->text();
        }
        if (auto* button = find<QAbstractButton>(key)) return button->text();
        return QStringLiteral("<missing %1>").arg(key);
    }
    // The first label with text in the current message bar, or an empty string when no bar is
    // showing. Tests rely on the empty result to prove that nothing was announced.
    QString message() {
        QWidget* bar = host ? host->currentBar() : nullptr;
        if (!bar) return {};
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (!label->text().isEmpty()) return label->text();
        return {};
    }
    // Replaces the whole comment by real key presses, so the form reacts as it does to a user.
    // `typeInto` pumps the turns, so the counter and error are up to date on return.
    void typeComment(const QString& typed) {
        auto* field = find<QPlainTextEdit>(QStringLiteral("review-comment"));
        ASSERT_NE(field, nullptr);
        field->clear();
        typeInto(field, typed);
    }
    // Presses the button and lets the form rebuild before returning. A failed assertion inside
    // leaves only this helper, and the calling test carries on.
    void click(const QString& key) {
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        quillmark::testing::pumpTurns();
    }

    // Declaration order matters: members are destroyed in reverse, so the client goes before the
    // session its loader reads and before the service it talks to.
    std::unique_ptr<FakeWebService> web = std::make_unique<FakeWebService>();
    // The first value is sent unchanged as the authorization header, scheme included, as the
    // header checks below show.
    std::optional<AuthSession> session =
        AuthSession{"Bearer tok-7", "করিম", "k@x.bd", "", std::nullopt};
    std::unique_ptr<CommunityRestClient> client_;
    std::unique_ptr<QWidget> window;
    // Neither pointer owns its widget. Both belong to the tree under `window` and are valid only
    // as long as it is.
    framework::MessageHost* host = nullptr;
    framework::Screen* screen = nullptr;
};

TEST_F(ReviewWritingTest, AFirstReviewIsPostedThenTheFormClosesAndTheFirstPageReloads) {
    // Replies for the same path are used in the order they were added: the first load gets one
    // review and the reload gets two. The growth from one to two later proves that the reload's
    // reply was applied.
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1})));
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1, 2})));
    // The proposed number carries a country code, a space and a hyphen. The form shows it as
    // eleven Bengali digits, and the post must carry it as 01712345678.
    web->route(
        "GET", kMinePath,
        ScriptedReply::json(200, R"({"can_review":true,"whatsapp_default":"+880 1712-345678"})"));
    web->route("POST", kReviewsPath,
               ScriptedReply::json(200, R"({"review":{"id":2,"rating":4,"status":"pending"}})"));
    auto& s = open(/*openForm=*/true);
    ASSERT_TRUE(waitForForm());
    EXPECT_EQ(text(QStringLiteral("review-form-title")), QStringLiteral("আপনার রিভিউ দিন"));
    EXPECT_EQ(text(QStringLiteral("review-note")),
              QStringLiteral("রিভিউ যাচাইয়ের পর প্রকাশিত হবে। সম্পাদনা করলে আবার যাচাই হবে।"));
    EXPECT_TRUE(text(QStringLiteral("review-submit")).endsWith(QStringLiteral("রিভিউ পাঠান")));
    EXPECT_EQ(text(QStringLiteral("review-rating-word")), QStringLiteral("তারকা চাপুন"));
    // The proposed number shows in Bengali digits and the switch starts on because of it.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("review-whatsapp-number"))->text(),
              QStringLiteral("০১৭১২৩৪৫৬৭৮"));
    EXPECT_TRUE(find<SwitchRow>(QStringLiteral("review-show-whatsapp"))->value());

    // Nothing is sent while a rule is broken.
    click(QStringLiteral("review-submit"));
    // The comment is empty too, but only the first broken rule is shown.
    EXPECT_EQ(text(QStringLiteral("review-error")), QStringLiteral("তারকা বেছে নিন"));
    click(QStringLiteral("star-pick-4"));
    // Picking a star clears the message straight away, without another press of the submit button.
    EXPECT_FALSE(form()->error().has_value());
    EXPECT_EQ(text(QStringLiteral("review-rating-word")), QStringLiteral("ভালো"));
    typeComment(QStringLiteral("  ছোট  "));
    click(QStringLiteral("review-submit"));
    EXPECT_EQ(text(QStringLiteral("review-error")), QStringLiteral("অন্তত ১০ অক্ষর লিখুন"));
    // Two submissions have been attempted by now, and both were stopped inside the form.
    EXPECT_EQ(countRequests(*web, "POST", kReviewsPath), 0u);

    typeComment(QStringLiteral("  মাপ নির্ভুল, ধন্যবাদ & শুভেচ্ছা  "));
    // The counter works on the trimmed text in UTF-16 units, so vowel signs and joiners count
    // separately: 35 units were typed, and 31 remain without the two spaces at each end.
    EXPECT_EQ(text(QStringLiteral("review-comment-count")), QStringLiteral("৩১/১০০০"));
    click(QStringLiteral("review-submit"));
    // Waiting for the second page request also covers the post, because the reload follows only a
    // finished submission.
    ASSERT_TRUE(pumpUntil([&] { return countRequests(*web, "GET", kReviewsPath) == 2; }, 10000));

    const RecordedRequest* post = lastPost(*web);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->path, kReviewsPath);
    EXPECT_EQ(post->header("authorization"), "Bearer tok-7");
    EXPECT_EQ(post->header("content-type"), "application/x-www-form-urlencoded");
    // The comparison includes field order. The comment must arrive trimmed, with its ampersand
    // intact, which works only if the client percent-encodes it. The rating and number use ASCII
    // digits although the form shows Bengali ones.
    const std::vector<std::pair<std::string, QString>> expected{
        {"comment", QStringLiteral("মাপ নির্ভুল, ধন্যবাদ & শুভেচ্ছা")},
        {"rating", QStringLiteral("4")},
        {"show_whatsapp", QStringLiteral("1")},
        {"whatsapp_number", QStringLiteral("01712345678")}};
    EXPECT_EQ(formFields(post->body), expected);

    // The permission was asked once, signed in; the reload asks for the first page again.
    EXPECT_EQ(countRequests(*web, "GET", kMinePath), 1u);
    for (const RecordedRequest& r : web->requests) {
        if (r.path == kMinePath) {
            EXPECT_EQ(r.header("authorization"), "Bearer tok-7");
        }
    }
    // The reload must be the last request recorded, so nothing else may be sent after it.
    EXPECT_EQ(web->requests.back().query, "page=1&per_page=10&sort=top");
    // The request being recorded does not mean its reply has been processed, so the list and then
    // the closing of the form are each waited for separately.
    ASSERT_TRUE(pumpUntil([&] { return s.reviews().size() == 2 && !s.loading(); }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return form() == nullptr; }));
    EXPECT_EQ(message(), QStringLiteral("ধন্যবাদ! রিভিউ যাচাইয়ের পর প্রকাশিত হবে।"));
    // The reload does not open the form a second time.
    quillmark::testing::pumpTurns(10);
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(countRequests(*web, "GET", kMinePath), 1u);
}

TEST_F(ReviewWritingTest, AFailedPostKeepsTheFormOpenWithTheTypedInputAndItsMessage) {
    const struct {
        const char* what;
        ScriptedReply reply;
        // Empty marks the row in which the form should close instead of showing an error. The 409
        // has no body, so its text cannot come from the service, while the 500 shows the service's
        // own message with the tags removed.
        QString shown;
    } cases[] = {
        {"already reviewed", ScriptedReply::raw(409, ""),
         QStringLiteral("আপনি আগেই রিভিউ দিয়েছেন")},
        {"service message",
         ScriptedReply::json(500, R"({"code":"x","message":"<b>সার্ভার</b> ব্যস্ত"})"),
         QStringLiteral("সার্ভার ব্যস্ত")},
        {"reply that is not a review still closes", ScriptedReply::raw(200, "not json"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each row starts with no recorded requests, so the counts below are per
        // row. The client is dropped with it so that the next one picks up the new origin.
        web = std::make_unique<FakeWebService>();
        client_.reset();
        web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1})));
        web->route("GET", kMinePath, ScriptedReply::json(200, R"({"can_review":true})"));
        web->route("POST", kReviewsPath, c.reply);
        auto& s = open(/*openForm=*/false);
        click(QStringLiteral("reviews-write"));
        ASSERT_TRUE(waitForForm());
        // Without a proposed number the switch starts off and an empty number is accepted.
        EXPECT_FALSE(find<SwitchRow>(QStringLiteral("review-show-whatsapp"))->value());
        click(QStringLiteral("star-pick-5"));
        const QString typed = QStringLiteral("খুব ভালো সেবা পেয়েছি");
        typeComment(typed);
        // A second press while the first submission runs sends nothing more.
        auto* send = find<QAbstractButton>(QStringLiteral("review-submit"));
        // Clicks directly instead of through the `click` helper, which pumps turns and could let
        // the submission finish before `busy()` is checked.
        send->click();
        EXPECT_TRUE(form()->busy());
        // Calling `submit()` bypasses the button, so this tests the form's own guard and not just
        // a disabled control.
        form()->submit();
        // Covers both outcomes: a success removes the form, while a failure leaves it open but no
        // longer busy.
        ASSERT_TRUE(pumpUntil([&] { return !form() || !form()->busy(); }, 10000));
        quillmark::testing::pumpTurns();
        EXPECT_EQ(countRequests(*web, "POST", kReviewsPath), 1u);
        ASSERT_NE(lastPost(*web), nullptr);
        // Fields are read by position below, so the count is checked first. A switch that is off
        // and an empty number are still sent, as "0" and an empty value, not left out.
        const auto fields = formFields(lastPost(*web)->body);
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[2], (std::pair<std::string, QString>{"show_whatsapp", "0"}));
        EXPECT_EQ(fields[3], (std::pair<std::string, QString>{"whatsapp_number", ""}));
        // Only the success row ends here. The remaining checks need a form that is still open.
        if (c.shown.isEmpty()) {
            ASSERT_TRUE(pumpUntil([&] { return form() == nullptr; }));
            continue;
        }
        ASSERT_NE(form(), nullptr);
        EXPECT_EQ(text(QStringLiteral("review-error")), c.shown);
        EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("review-comment"))->toPlainText(), typed);
        EXPECT_EQ(form()->rating(), 5);
        EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("review-submit"))->isEnabled());
        // Any edit clears the message; no reload happened.
        typeInto(find<QPlainTextEdit>(QStringLiteral("review-comment")), QStringLiteral("।"));
        // The label stays in the form but is hidden. Visibility is asked relative to the form, so
        // the state of the surrounding windows does not affect the answer.
        EXPECT_FALSE(find<QLabel>(QStringLiteral("review-error"))->isVisibleTo(form()->screen()));
        // One request means just the initial load, so a failed post must not refresh the list.
        EXPECT_EQ(countRequests(*web, "GET", kReviewsPath), 1u);
        EXPECT_EQ(s.reviews().size(), 1u);
    }
}

TEST_F(ReviewWritingTest, EditingShowsTheOwnReviewAndTheSwitchFollowsTheNumberOnlyOnAFirstReview) {
    web->route("GET", kReviewsPath,
               ScriptedReply::json(200, R"({"reviews":[{"id":9,"rating":4,"is_mine":true},
                                                      {"id":10,"rating":5}]})"));
    // This reply offers two numbers on purpose. The one saved with the review must win over the
    // proposed one, so 8801812345678 appears as 01812345678 in Bengali digits.
    web->route("GET", kMinePath, ScriptedReply::json(200, R"({"can_review":true,
        "review":{"id":9,"rating":4,"comment":"আগের মন্তব্য লেখা ছিল","show_whatsapp":false,
                  "whatsapp_number":"8801812345678"},
        "whatsapp_default":"01712345678"})"));
    // Answers the second permission check, later in the test. Without a review in it, the form
    // opens as a first review.
    web->route("GET", kMinePath, ScriptedReply::json(200, R"({"can_review":true})"));
    open(/*openForm=*/false);
    // Only the viewer's own review offers the edit action, which runs the write flow.
    EXPECT_EQ(find(QStringLiteral("review-edit-10")), nullptr);
    click(QStringLiteral("review-edit-9"));
    ASSERT_TRUE(waitForForm());
    EXPECT_EQ(text(QStringLiteral("review-form-title")), QStringLiteral("আপনার রিভিউ সম্পাদনা"));
    EXPECT_TRUE(text(QStringLiteral("review-submit")).endsWith(QStringLiteral("পরিবর্তন পাঠান")));
    EXPECT_EQ(text(QStringLiteral("review-note")),
              QStringLiteral("সম্পাদনার পর রিভিউ আবার যাচাই হবে। তারকা কমানো যায় না।"));
    EXPECT_EQ(form()->rating(), 4);
    EXPECT_EQ(text(QStringLiteral("review-rating-word")), QStringLiteral("ভালো"));
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("review-comment"))->toPlainText(),
              QStringLiteral("আগের মন্তব্য লেখা ছিল"));
    auto* number = find<QLineEdit>(QStringLiteral("review-whatsapp-number"));
    auto* toggle = find<SwitchRow>(QStringLiteral("review-show-whatsapp"));
    EXPECT_EQ(number->text(), QStringLiteral("০১৮১২৩৪৫৬৭৮"));
    EXPECT_FALSE(toggle->value());
    // Editing: typing never moves the switch.
    number->clear();
    typeInto(number, QStringLiteral("01912345678"));
    // The field went from filled to empty to filled, and the switch kept its saved setting
    // throughout.
    EXPECT_FALSE(toggle->value());
    // A dismissed form sends nothing, shows nothing and reloads nothing.
    framework::closeModal(form()->screen());
    ASSERT_TRUE(pumpUntil([&] { return form() == nullptr; }));
    quillmark::testing::pumpTurns(10);
    EXPECT_EQ(countRequests(*web, "POST", kReviewsPath), 0u);
    EXPECT_EQ(countRequests(*web, "GET", kReviewsPath), 1u);
    EXPECT_TRUE(message().isEmpty());
    ASSERT_NE(find(QStringLiteral("review-9")), nullptr);

    // A first review: the switch follows the number until it is used once.
    click(QStringLiteral("reviews-write"));
    ASSERT_TRUE(waitForForm());
    // The earlier pointers belonged to the dismissed form, so both widgets must be looked up
    // again.
    number = find<QLineEdit>(QStringLiteral("review-whatsapp-number"));
    toggle = find<SwitchRow>(QStringLiteral("review-show-whatsapp"));
    EXPECT_EQ(form()->rating(), 0);
    EXPECT_FALSE(toggle->value());
    typeInto(number, QStringLiteral("০১৭"));
    // Three digits are enough: the switch reacts to the field being non-empty, not to the number
    // being valid.
    EXPECT_TRUE(toggle->value());
    number->selectAll();
    QTest::keyClick(number, Qt::Key_Backspace);
    quillmark::testing::pumpTurns();
    EXPECT_FALSE(toggle->value());
    // Turning the switch on by hand while the number is empty creates a state that following the
    // number could not produce, and marks the switch as used.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    quillmark::testing::pumpTurns();
    EXPECT_TRUE(toggle->value());
    EXPECT_TRUE(form()->switchTouched());
    // Fills and empties the field again. The same steps turned the switch off earlier, so its
    // staying on shows that the manual choice now holds.
    typeInto(number, QStringLiteral("0"));
    number->selectAll();
    QTest::keyClick(number, Qt::Key_Backspace);
    quillmark::testing::pumpTurns();
    EXPECT_TRUE(toggle->value());
    // The comment field takes no more than a thousand characters.
    find<QPlainTextEdit>(QStringLiteral("review-comment"))->setPlainText(QString(1001, u'ক'));
    quillmark::testing::pumpTurns();
    // The text was set in one go, not typed, so the limit is enforced on the field's content and
    // not just on key presses. The 1001st character is dropped.
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("review-comment"))->toPlainText().size(), 1000);
    EXPECT_EQ(text(QStringLiteral("review-comment-count")), QStringLiteral("১০০০/১০০০"));
}

TEST_F(ReviewWritingTest, TheWriteActionExplainsEveryRefusalBeforeAnyForm) {
    const struct {
        const char* what;
        bool signedIn;
        // The scripted answer to the permission check. No value means that no such request may be
        // made at all, which the count at the end of the loop verifies.
        std::optional<ScriptedReply> mine;
        QString shown;  // a message, or empty for the not-allowed dialog
        QString dialogText;
        // Whether the screen should switch to its sample reviews. Only the 404 does this; the 401
        // and 503 leave the loaded list in place.
        bool sample;
    } cases[] = {
        {"signed out",
         false,
         std::nullopt,
         QStringLiteral("রিভিউ দিতে আগে প্রোফাইল থেকে লগইন করুন"),
         {},
         false},
        {"sign-in no longer valid",
         true,
         ScriptedReply::json(401, R"({"code":"jwt_expired"})"),
         QStringLiteral("আবার লগইন করুন"),
         {},
         false},
        {"endpoint not offered",
         true,
         ScriptedReply::json(404, R"({"code":"rest_no_route"})"),
         QStringLiteral("রিভিউ দেওয়ার সুবিধা শীঘ্রই আসছে"),
         {},
         true},
        {"other service error",
         true,
         ScriptedReply::json(503, R"({"message":"রক্ষণাবেক্ষণ চলছে"})"),
         QStringLiteral("রক্ষণাবেক্ষণ চলছে"),
         {},
         false},
        {"not allowed, with reason",
         true,
         ScriptedReply::json(200, R"({"can_review":false,"reason":"আগে একটি সেবা নিন।"})"),
         {},
         QStringLiteral("আগে একটি সেবা নিন।"),
         false},
        {"not allowed, no reason",
         true,
         ScriptedReply::json(200, R"({"can_review":"0"})"),
         {},
         QStringLiteral("শুধু আমাদের গ্রাহকরা রিভিউ দিতে পারেন।"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        web = std::make_unique<FakeWebService>();
        client_.reset();
        // The explicit optional gives both branches a common type, since a session and `nullopt`
        // have none.
        session = c.signedIn ? std::optional<AuthSession>(AuthSession{"Bearer t", "", "", "", {}})
                             : std::nullopt;
        web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1})));
        if (c.mine) web->route("GET", kMinePath, *c.mine);
        auto& s = open(/*openForm=*/true);
        if (!c.shown.isEmpty()) {
            // The form was requested on arrival, so the refusal appears without any press.
            ASSERT_TRUE(pumpUntil([&] { return !message().isEmpty(); }, 10000));
            EXPECT_EQ(message(), c.shown);
        } else {
            ASSERT_TRUE(pumpUntil(
                [&] { return find(QStringLiteral("review-not-allowed")) != nullptr; }, 10000));
            EXPECT_EQ(text(QStringLiteral("review-not-allowed")), c.dialogText);
            click(QStringLiteral("review-not-allowed-ok"));
            ASSERT_TRUE(
                pumpUntil([&] { return find(QStringLiteral("review-not-allowed")) == nullptr; }));
        }
        // In the sample row the service did deliver one review, so a count of five shows that the
        // loaded list was replaced.
        EXPECT_EQ(s.sampleMode(), c.sample);
        if (c.sample) {
            EXPECT_EQ(s.reviews().size(), 5u);
        }
        EXPECT_EQ(form(), nullptr);
        // Signed out, the count is zero: the session is checked before the service is asked. Every
        // other row asks exactly once.
        EXPECT_EQ(countRequests(*web, "GET", kMinePath), c.mine ? 1u : 0u);
    }
}

TEST_F(ReviewWritingTest, ThePreviewsWriteActionOpensTheReviewsPageWithTheFormOnTheRootNavigator) {
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1})));
    web->route("GET", kMinePath, ScriptedReply::json(200, R"({"can_review":true})"));
    window = std::make_unique<QWidget>();
    window->resize(800, 900);
    host = new framework::MessageHost(window.get());
    host->setGeometry(0, 0, 800, 900);
    // The navigator is registered under the root key because the action invoked below takes no
    // arguments and has to find its navigator by other means.
    auto* root = new framework::Navigator(nullptr, &rootNavigatorKey());
    host->setContent(root);
    // An empty page stands in for the home screen, so the reviews page is pushed on top of an
    // existing route.
    root->push(std::make_shared<framework::PageRoute>(
        [](QWidget* parent) -> QWidget* { return new QWidget(parent); }));
    window->show();
    // The actions are shared beyond this fixture, so they are cleared first. The two assertions
    // below then prove that the next call installed them.
    installCommunityPreviewActions({});
    installCustomerReviewsActions(&client());
    ASSERT_TRUE(communityPreviewActions().openWriteReview);
    ASSERT_TRUE(communityPreviewActions().openAllReviews);
    communityPreviewActions().openWriteReview();
    ASSERT_TRUE(waitForForm());
    EXPECT_EQ(text(QStringLiteral("review-form-title")), QStringLiteral("আপনার রিভিউ দিন"));
    EXPECT_EQ(countRequests(*web, "GET", kReviewsPath), 1u);
    EXPECT_EQ(countRequests(*web, "GET", kMinePath), 1u);
    // Clears the shared actions before the fixture goes, since they were installed with a pointer
    // to its client.
    installCommunityPreviewActions({});
}

namespace {

// The number field's chat mark is drawn in the WhatsApp green of the review cards' contact
// button.
TEST(ReviewFormLook, TheNumberFieldsChatMarkIsTheCardsWhatsAppGreen) {
    ReviewFormOptions options;
    options.title = QStringLiteral("আপনার রিভিউ দিন");
    options.onSubmit = [](const ReviewSubmission&) { return framework::readyFuture(); };
    options.whatsAppOptions = WhatsAppOptions{false, QString(), true};
    QWidget holder;
    holder.resize(420, 700);
    framework::Screen* form = buildReviewForm(options, &holder);
    form->resize(420, 700);
    holder.show();
    QCoreApplication::processEvents();
    auto* field = framework::findByKey<QLineEdit>(form, QStringLiteral("review-whatsapp-number"));
    ASSERT_NE(field, nullptr);
    QAction* mark = field->findChild<QAction*>(QStringLiteral("review-whatsapp-icon"));
    ASSERT_NE(mark, nullptr);
    // With a high pixel density the image can be larger than 20 by 20, so the loops use its actual
    // size.
    const QImage picture = mark->icon().pixmap(20, 20).toImage();
    const QColor green = whatsAppGreen(field);
    int inGreen = 0;
    int other = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Skips the background and the soft edges, where partial transparency makes the colour
            // unreliable. Only practically opaque pixels are compared.
            if (c.alpha() < 250) continue;
            // Adds up the differences of the three channels. A pixel off by 3, 4 and 4 totals 11
            // and passes as green, while 4 in each gives 12 and does not.
            const int off = std::abs(c.red() - green.red()) + std::abs(c.green() - green.green()) +
                            std::abs(c.blue() - green.blue());
            (off < 12 ? inGreen : other) += 1;
        }
    }
    // The lower bound keeps an empty or fully transparent picture from passing, since that would
    // also have no pixels of another colour.
    EXPECT_GT(inGreen, 10);
    EXPECT_EQ(other, 0);
}

}  // namespace
