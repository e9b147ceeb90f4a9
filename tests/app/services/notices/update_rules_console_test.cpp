// The owner's forced-update rules console against the fake service: the list as loaded, the
// switch, delete, edit and add with the rule editor, the one save of the whole list with the
// revision, the failures, and the editor's checks.
#include "services/notices/update_rules_console.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "framework/keys.h"
#include "services/client/rest_clients.h"
#include "shell/home/elided_text.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/service_client_fixture.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;
using quillmark::testing::FakeWebService;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;

namespace {

// Full path as the fake service sees it. It has to begin with the base path given to the client in
// SetUp, or the routes and posts() would match nothing.
const std::string kRulesPath = "/wp-json/quillmark/v1/admin/update-rules";

// Drives the real screen through a real REST client that talks HTTP to the fake service. A test
// sets the route first, then opens the screen or saves, then waits for a widget key or a recorded
// request, because replies arrive only while the event loop is pumped.
class UpdateRulesConsoleTest : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        SimpleRestClient::Collaborators c;
        c.base = service.origin() + "/wp-json/quillmark/v1";
        c.tokenProvider = [] { return framework::readyFuture(std::optional<std::string>("Bearer o")); };
        // The client gets a plain pointer, so the headers must outlive it. They do, being declared
        // before the client and thus destroyed after it.
        c.headers = &headers;
        c.http = std::make_shared<QtHttpClient>();
        client = std::make_unique<SimpleRestClient>(std::move(c));
    }

    // Returns without waiting for the list to load; callers follow it with waitShown on a key they
    // expect.
    void open() {
        openUpdateRulesScreen(anchor, updateRulesRequestOf(*client));
        pumpTurns();
    }
    // Returns the first visible widget with the key, so null means absent or hidden, and the tests
    // read it as "gone". Visibility is asked relative to the window, so the answer doesn't depend
    // on the window itself being on screen.
    template <class W = QWidget>
    W* find(const QString& key) {
        for (W* w : framework::findAllByKey<W>(window.get(), key))
            if (w->isVisibleTo(window.get())) return w;
        return nullptr;
    }
    bool waitShown(const QString& key) {
        return pumpUntil([&] { return find(key) != nullptr; }, 10000);
    }
    // The key may belong to a label, an elided text or a button, tried in that order. A missing
    // widget gives a marker naming the key, so a comparison fails with a readable message instead
    // of dereferencing null.
    QString text(const QString& key) {
        if (auto* label = find<QLabel>(key)) return label->text();
        if (auto* elided = dynamic_cast<ElidedText*>(find(key))) return elided->text();
        if (auto* button = find<QAbstractButton>(key)) return button->text();
        return QStringLiteral("<missing %1>").arg(key);
    }
    // Presses at half the height and no more than 12 pixels from the left edge: x is 12 on a
    // widget 400 wide and 8 on one 16 wide. The ASSERT leaves only this helper, not the calling
    // test, so a failed click is reported and the test goes on.
    void click(const QString& key) {
        QWidget* w = find(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(qMin(w->width() / 2, 12), w->height() / 2));
        pumpTurns(6);
    }
    // Selects and deletes the old content first, so the value replaces the text and is not added
    // to it. Key events are used instead of setText so that the field reacts as it does to a user.
    void type(const QString& key, const QString& value) {
        auto* field = find<QLineEdit>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, value);
    }
    // Steps a choice down to `index` with the keyboard.
    void choose(const QString& key, int index) {
        // The index must be one the box really has, because the loops below end only when the
        // current index reaches it.
        auto* box = find<QComboBox>(key);
        ASSERT_NE(box, nullptr) << key.toStdString();
        box->setFocus();
        while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
        pumpTurns();
    }
    // Opening the screen records a GET on the same path, so the method is checked too. The order
    // of arrival is kept, and posts()[0] is the first save.
    std::vector<quillmark::testing::RecordedRequest> posts() const {
        std::vector<quillmark::testing::RecordedRequest> out;
        for (const auto& r : service.requests)
            if (r.method == "POST" && r.path == kRulesPath) out.push_back(r);
        return out;
    }

    FakeWebService service;
    ClientHeaders headers{quillmark::testing::knownHeaderSources()};
    std::unique_ptr<SimpleRestClient> client;
};

// The first rule carries "note", a key the editor doesn't know, to show that it survives an edit.
// The second uses a version list and has no "url". Revision 4 is the number the save must send
// back.
const char* kTwoRules = R"({"rules":[
  {"enabled":true,"platform":"windows","channel":"direct","match":"below","below":120,
   "action":"block","message":"","url":"","note":"keep"},
  {"enabled":false,"platform":"android","channel":"all","match":"exact","versions":[5,6],
   "action":"warn","message":"আপডেট করুন"}],"revision":4})";

}  // namespace

TEST_F(UpdateRulesConsoleTest, EditsTheListAndSavesItWholeWithTheRevision) {
    service.route("GET", kRulesPath, ScriptedReply::json(200, kTwoRules));
    open();
    ASSERT_TRUE(waitShown("rule-1"));
    // The title joins platform, channel, match and action, with the build number in Bengali
    // digits. The empty message of this rule is shown below as the default-message text.
    EXPECT_EQ(text("rule-title-0"), "Windows · ওয়েবসাইটের কপি · build ১২০-এর নিচে · বন্ধ");
    EXPECT_EQ(text("rule-subtitle-0"), "ডিফল্ট বার্তা");
    EXPECT_EQ(text("rule-title-1"), "Android · সব কপি · build ৫, ৬ · সতর্কতা");
    EXPECT_EQ(text("rule-subtitle-1"), "আপডেট করুন");
    EXPECT_TRUE(find("rule-on-0")->property("on").toBool());
    EXPECT_FALSE(find("rule-on-1")->property("on").toBool());
    EXPECT_EQ(find<QAbstractButton>("rule-delete-0")->toolTip(), "মুছুন");
    EXPECT_FALSE(find<QAbstractButton>("rules-save")->isEnabled()) << "nothing changed yet";
    ASSERT_NE(find("rules-add"), nullptr);

    // Switching a rule is enough to enable the save. This rule is deleted further down, so the
    // switch itself never reaches the request.
    click("rule-on-1");
    EXPECT_TRUE(find<QAbstractButton>("rules-save")->isEnabled());

    // The first rule becomes an exact one; its "below" goes, its unknown key stays.
    click("rule-0");
    ASSERT_TRUE(waitShown("rule-dialog"));
    EXPECT_EQ(find<QLineEdit>("rule-a")->text(), "120");
    // Index 1 is the "exact" match, as the request checked below confirms.
    choose("rule-match", 1);
    // Blanks and commas both separate numbers, and "x1" is dropped as no number, which leaves 120,
    // 121 and 122.
    type("rule-a", "120, 121 x1 122");
    click("rule-ok");
    ASSERT_TRUE(pumpUntil([&] { return find("rule-dialog") == nullptr; }));
    EXPECT_EQ(text("rule-title-0"), "Windows · ওয়েবসাইটের কপি · build ১২০, ১২১, ১২২ · বন্ধ");

    // Card keys follow the position in the list. With one rule left, the rule added next takes
    // index 1.
    click("rule-delete-1");
    EXPECT_EQ(find("rule-1"), nullptr);

    click("rules-add");
    ASSERT_TRUE(waitShown("rule-dialog"));
    // Confirmed with the number still empty, so the editor must refuse and stay open.
    click("rule-ok");
    EXPECT_EQ(text("rule-problem"), "build সংখ্যা দিন") << "the editor stays open";
    type("rule-a", "300");
    click("rule-ok");
    ASSERT_TRUE(pumpUntil([&] { return find("rule-dialog") == nullptr; }));
    // Only the number was typed; Android, all channels, "below" and the warning are what a new
    // rule starts with.
    EXPECT_EQ(text("rule-title-1"), "Android · সব কপি · build ৩০০-এর নিচে · সতর্কতা");

    // The answer holds one rule although two are sent, so the screen can be seen to take over the
    // service's list and not keep its own.
    service.route("POST", kRulesPath,
                  ScriptedReply::json(200, R"({"rules":[{"enabled":true,"platform":"android",
                      "match":"below","below":300,"action":"warn"}],"revision":5})"));
    click("rules-save");
    ASSERT_TRUE(pumpUntil([&] { return !posts().empty(); }));
    const Json sent = Json::parse(posts()[0].body);
    // The revision goes back as it was loaded, with no counting up on this side; the new number,
    // 5, comes from the service.
    EXPECT_EQ(sent["revision"], 4);
    ASSERT_EQ(sent["rules"].size(), 2u);
    // Changing the match kind must remove the number key of the old kind, and the builds must be
    // sent as numbers, not as the typed text.
    const Json& first = sent["rules"][0];
    EXPECT_EQ(first["versions"], Json::array({120, 121, 122}));
    EXPECT_FALSE(first.contains("below"));
    EXPECT_EQ(first["note"], "keep");
    EXPECT_EQ(first["match"], "exact");
    // ordered_json compares objects key by key in order, so this also fixes the key order: the
    // number key comes last, after "url". The empty message and url are sent as well.
    EXPECT_EQ(sent["rules"][1],
              Json::parse(R"({"enabled":true,"platform":"android","channel":"all",
                  "match":"below","action":"warn","message":"","url":"","below":300})"));
    // The answer's list is built anew and shown on a later turn: wait for it, not only for the
    // old list to go.
    ASSERT_TRUE(pumpUntil([&] { return find("rule-0") && !find("rule-1"); }))
        << "the list is the service's answer";
    ASSERT_NE(find("rules-save"), nullptr);
    // Once the save has gone through, the list counts as unchanged again and the button goes back
    // to its plain label.
    EXPECT_FALSE(find<QAbstractButton>("rules-save")->isEnabled());
    EXPECT_EQ(text("rules-save"), "সংরক্ষণ");
}

TEST_F(UpdateRulesConsoleTest, AnEmptyListSaysSoAndTheSaveWaitsForAChange) {
    service.route("GET", kRulesPath, ScriptedReply::json(200, R"({"rules":[],"revision":1})"));
    open();
    ASSERT_TRUE(waitShown("rules-empty"));
    EXPECT_EQ(text("rules-empty"), "এখনো কোনো নিয়ম নেই");
    EXPECT_FALSE(find<QAbstractButton>("rules-save")->isEnabled());
}

TEST_F(UpdateRulesConsoleTest, FailuresShowTheServiceMessageAndKeepTheEdits) {
    // The text in the error object is what the user must see, not a general message made up on
    // this side.
    service.route("GET", kRulesPath,
                  ScriptedReply::json(400, R"({"error":{"code":"x","message":"নিয়ম পড়া যায়নি"}})"));
    open();
    ASSERT_TRUE(waitShown("rules-load-error"));
    EXPECT_EQ(text("rules-load-error"), "নিয়ম পড়া যায়নি");
    EXPECT_EQ(find("rules-add"), nullptr) << "no adding before the list is there";

    // Opening the screen again loads anew, so the earlier failure doesn't stick.
    service.replaceRoute("GET", kRulesPath, ScriptedReply::json(200, kTwoRules));
    openUpdateRulesScreen(anchor, updateRulesRequestOf(*client));
    ASSERT_TRUE(waitShown("rule-1"));
    service.route("POST", kRulesPath,
                  ScriptedReply::json(409, R"({"error":{"code":"stale","message":"অন্য কেউ বদলেছে"}})"));
    click("rule-delete-0");
    click("rules-save");
    ASSERT_TRUE(waitShown("rules-error"));
    // The loaded list had two rules, so a missing second card means the deletion was kept; a
    // reload after the refusal would have brought it back.
    EXPECT_EQ(find("rule-1"), nullptr) << "the edit stays";
    EXPECT_EQ(text("rules-error-message"), "অন্য কেউ বদলেছে");
    click("rules-error-ok");
    ASSERT_TRUE(pumpUntil([&] { return find("rules-error") == nullptr; }));
    // A refused save must leave the list marked as changed, or the user would have to make another
    // edit before trying again.
    EXPECT_TRUE(find<QAbstractButton>("rules-save")->isEnabled()) << "it may be saved again";
}

TEST(UpdateRuleEditorChecks, NumbersByMatchKind) {
    struct Case {
        const char* match;
        const char* build;
        const char* end;
        std::string problem;  // empty when accepted
        Json keys;            // the match keys of the accepted rule
    };
    // "below" takes the first number and ignores the rest, so "120, 130" gives 120. "exact" keeps
    // every number and drops words. "range" needs both ends with the start not above the end: 200
    // to 150 is refused, 150 to 150 is accepted.
    const std::vector<Case> cases = {
        {"below", "120, 130", "", "", {{"below", 120}}},
        {"below", " , ", "", "build সংখ্যা দিন", nullptr},
        {"exact", "7 8,9 ab", "", "", {{"versions", {7, 8, 9}}}},
        {"exact", "ab", "", "অন্তত একটি build দিন", nullptr},
        {"range", "200", "150", "শুরু আর শেষ build ঠিক দিন", nullptr},
        {"range", "150", " 150 ", "", {{"from", 150}, {"to", 150}}},
        {"range", "150", "x", "শুরু আর শেষ build ঠিক দিন", nullptr},
    };
    for (const Case& c : cases) {
        // The copy starts with "below" set to 1, which must be replaced or removed, and with an
        // unknown key that must come through untouched.
        Json working = updateRuleWorkingCopy(Json{{"match", c.match}, {"below", 1}, {"x", 2}});
        auto result = validateUpdateRule(working, {c.build, c.end, "  m ", " https://a/ "});
        // The result is either a text naming the problem or the finished rule.
        if (!c.problem.empty()) {
            ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.match << c.build;
            EXPECT_EQ(std::get<std::string>(result), c.problem);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Json>(result)) << c.match << c.build;
        const Json& rule = std::get<Json>(result);
        // Each match key must be present exactly when the case lists it, which catches a key left
        // over from another kind, such as the starting "below" in an exact rule.
        for (const char* key : {"below", "versions", "from", "to"})
            EXPECT_EQ(rule.contains(key), c.keys.contains(key)) << c.match << " " << key;
        for (auto it = c.keys.begin(); it != c.keys.end(); ++it)
            EXPECT_EQ(rule[it.key()], it.value()) << c.match;
        EXPECT_EQ(rule["x"], 2) << "unknown keys stay";
        EXPECT_EQ(rule["message"], "m");
        EXPECT_EQ(rule["url"], "https://a/");
    }
    // The way back from rule to fields: versions are joined with a comma and a blank, a form the
    // editor's own check can read again.
    EXPECT_EQ(updateRuleFieldsOf(Json{{"versions", {3, 4}}}).build, "3, 4");
    EXPECT_EQ(updateRuleFieldsOf(Json{{"from", 3}, {"to", 9}}).endBuild, "9");
    // Gaps are filled for display: no platform reads as Android, no action as a warning and no
    // upper end as 0. The fraction is cut, not rounded, so 10.7 shows as 10.
    EXPECT_EQ(describeUpdateRule(Json{{"match", "range"}, {"from", 10.7}, {"channel", "store"}}),
              "Android · Microsoft Store কপি · build ১০–০ · সতর্কতা");
}

TEST_F(UpdateRulesConsoleTest, AValueTheEditorDoesNotOfferIsKeptUntilChosen) {
    // The box has no entry for "ios", so it shows its first one. Confirming the editor must not
    // write that shown entry into the rule; otherwise changing only the link would move the rule
    // to another platform.
    service.route("GET", kRulesPath, ScriptedReply::json(200, R"({"rules":[
        {"enabled":true,"platform":"ios","channel":"all","match":"below","below":9,
         "action":"warn"}],"revision":1})"));
    open();
    ASSERT_TRUE(waitShown("rule-0"));
    click("rule-0");
    ASSERT_TRUE(waitShown("rule-dialog"));
    EXPECT_EQ(find<QComboBox>("rule-platform")->currentText(), "Android") << "shown as the first";
    type("rule-url", "https://example.org/get");
    click("rule-ok");
    ASSERT_TRUE(pumpUntil([&] { return find("rule-dialog") == nullptr; }));
    service.route("POST", kRulesPath, ScriptedReply::json(200, R"({"rules":[],"revision":2})"));
    click("rules-save");
    ASSERT_TRUE(pumpUntil([&] { return !posts().empty(); }));
    const Json sent = Json::parse(posts()[0].body);
    EXPECT_EQ(sent["rules"][0]["platform"], "ios");
    EXPECT_EQ(sent["rules"][0]["url"], "https://example.org/get");
}

// A build number the service sent as text opens in the editor as the number its card names, and
// is saved back as a number, for each kind of match.
TEST_F(UpdateRulesConsoleTest, BuildNumbersSentAsTextOpenInTheEditor) {
    // The builds are JSON strings here, and "channel" is left out, which the cards show as all
    // copies.
    service.route("GET", kRulesPath, ScriptedReply::json(200, R"({"rules":[
        {"enabled":true,"platform":"windows","match":"below","below":"120","action":"block"},
        {"enabled":true,"platform":"windows","match":"range","from":"150","to":"180",
         "action":"warn"}],"revision":3})"));
    open();
    ASSERT_TRUE(waitShown("rule-1"));
    EXPECT_EQ(text("rule-title-0"), "Windows · সব কপি · build ১২০-এর নিচে · বন্ধ");
    EXPECT_EQ(text("rule-title-1"), "Windows · সব কপি · build ১৫০–১৮০ · সতর্কতা");

    // A null end marks a rule with a single number; the second field is looked up only for the
    // range.
    const struct {
        const char* card;
        const char* build;
        const char* end;
    } cases[] = {{"rule-0", "120", nullptr}, {"rule-1", "150", "180"}};
    for (const auto& c : cases) {
        click(c.card);
        ASSERT_TRUE(waitShown("rule-dialog")) << c.card;
        EXPECT_EQ(find<QLineEdit>("rule-a")->text(), c.build) << c.card;
        if (c.end) {
            ASSERT_NE(find<QLineEdit>("rule-b"), nullptr) << c.card;
            EXPECT_EQ(find<QLineEdit>("rule-b")->text(), c.end) << c.card;
        }
        // Nothing is typed, so the editor's check runs on just what was filled in from the rule.
        // An empty field would be refused and the dialog would stay open.
        click("rule-ok");
        ASSERT_TRUE(pumpUntil([&] { return find("rule-dialog") == nullptr; }, 5000))
            << c.card << ": the editor refused what the card shows";
    }
    service.route("POST", kRulesPath, ScriptedReply::json(200, R"({"rules":[],"revision":4})"));
    click("rules-save");
    ASSERT_TRUE(pumpUntil([&] { return !posts().empty(); }));
    const Json sent = Json::parse(posts()[0].body);
    // In JSON the text "120" is not equal to the number 120, so these checks fail if the string
    // was passed through unconverted.
    EXPECT_EQ(sent["rules"][0]["below"], 120);
    EXPECT_EQ(sent["rules"][1]["from"], 150);
    EXPECT_EQ(sent["rules"][1]["to"], 180);
}
