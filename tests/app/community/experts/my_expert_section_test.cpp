// The account's expert section offscreen against the fake web service: hidden when signed out,
// the loading placeholder, the join banner and its three ways on (wizard, own page, web page),
// the card with its status texts, warning and four actions, and the category and certificate
// sheets with their checks, sends and messages.
#include <QCheckBox>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

#include "community/experts/install_experts.h"
#include "community/experts/join_expert_wizard.h"
#include "framework/modal_route.h"
#include "framework/theme.h"
#include "my_expert_fixture.h"
#include "services/account_hub/install_account_hub.h"
#include "services/account_hub/profile_page.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/kits/surface_effect.h"
#include "shell/settings_page/settings_glyph.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::experts;

namespace {

// meWith offers no category 99, so that id stands for one whose name is not known.
Json expertJson(const std::string& status, bool published = false) {
    return Json{{"id", 8},
                {"status", status},
                {"is_published", published},
                {"name", "করিম"},
                {"designation", "আমিন"},
                {"district", "Gazipur"},
                {"upazila", "কালীগঞ্জ"},
                {"category_ids", {2, 99}}};
}

// A null expert gives the answer for a user without a listing. The slugs matter too: the sheet's
// check boxes are found under "cat-" and the slug, as in "cat-survey".
Json meWith(const Json& expert, int minCategories = 1) {
    return Json{{"expert", expert},
                {"categories",
                 {{{"id", 2}, {"name", "জরিপ"}, {"slug", "survey"}},
                  {{"id", 3}, {"name", "নামজারি"}, {"slug", "mutation"}},
                  {{"id", 4}, {"name", "দলিল"}, {"slug", "deed"}}}},
                {"min_categories", minCategories}};
}

class MyExpertSectionTest : public MyExpertPagesFixture {
  protected:
    MyExpertSection* addSection(bool showTitle = true) {
        // A test may add several sections, but a widget takes one layout, so it is created the
        // first time only.
        if (!root->layout()) new QVBoxLayout(root);
        // `section` points at the newest section. An earlier one remains a child of `root` until
        // the test deletes it.
        section = new MyExpertSection(
            showTitle,
            [this](const std::string& address) {
                // Takes the place of the browser: it notes the address and reads `webPageOpens` at
                // the time of the call, so a test can change the answer between two presses.
                openedPages.push_back(address);
                return framework::readyFuture(webPageOpens);
            },
            client.get(), root);
        root->layout()->addWidget(section);
        section->show();
        return section;
    }
    bool waitLoaded() {
        // The extra turns run only after loading has ended and let the widgets built from the
        // answer be laid out; a timeout gives false without them.
        return pumpUntil([&] { return !section->loading(); }, 10000) && (pumpTurns(4), true);
    }
    // An approved expert without categories opens the category sheet while the service offers
    // no category list: the sheet shows its empty state.
    void openCategorySheetWithoutAList() {
        Json me = meWith(expertJson("approved"));
        // Both sources of the list are emptied: the one in the user's own answer here and the
        // directory's below.
        me["categories"] = Json::array();
        routeMe(me);
        service.route("GET", directoryPath("/experts/categories"), ScriptedReply::json(200, "[]"));
        addSection();
        // A failed assert leaves this helper but not the test, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitLoaded());
        click(QStringLiteral("my-expert-categories"));
    }

    MyExpertSection* section = nullptr;
    std::vector<std::string> openedPages;
    bool webPageOpens = true;
};

TEST_F(MyExpertSectionTest, SignedOutTakesNoSpaceAndSendsNothing) {
    session.reset();
    addSection();
    // Loading ends without a session too, so whoever waits for it is not left hanging.
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(section->notSignedIn());
    EXPECT_FALSE(section->isVisibleTo(window.get()));
    EXPECT_FALSE(shown(QStringLiteral("my-expert-join")));
    EXPECT_TRUE(requestsTo(communityPath("/experts/me")).empty());
}

TEST_F(MyExpertSectionTest, LoadingShowsAPlaceholderThenTheBannerWithoutAListing) {
    // A reply that does not come holds the section in its loading state for as long as the test
    // looks at it.
    service.route("GET", communityPath("/experts/me"), ScriptedReply::hang());
    addSection();
    pumpTurns(4);
    EXPECT_TRUE(section->loading());
    EXPECT_TRUE(shown(QStringLiteral("my-expert-loading")));

    startCase(1);
    // The null expert is an ordinary answer, not a failure: it leads to the banner instead of the
    // card. The first section is still in the page, but `section` and waitLoaded now follow the
    // second.
    routeMe(meWith(Json()));
    addSection();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(shown(QStringLiteral("my-expert-join")));
    EXPECT_FALSE(shown(QStringLiteral("my-expert-card")));
}

TEST_F(MyExpertSectionTest, CardShowsTheStatusOfTheListing) {
    // The status is read without regard to case, and a status that is not known, such as "draft",
    // is shown as pending. The published flag changes the line of an approved listing only: a
    // rejected or a pending one keeps its own text although the flag is set.
    const struct {
        std::string status;
        bool published;
        QString chip;
        QString look;
        QString line;
    } cases[] = {
        {"approved", true, "অনুমোদিত", "ok", "আপনার প্রোফাইল তালিকায় দেখা যাচ্ছে।"},
        {"APPROVED", false, "অনুমোদিত", "ok", "অনুমোদিত — শীঘ্রই তালিকায় দেখাবে।"},
        {"rejected", true, "বাতিল", "danger", "আবেদন বাতিল হয়েছে — তথ্য ঠিক করে আবার জমা দিন।"},
        {"pending", true, "অপেক্ষমাণ", "waiting", "অপেক্ষমাণ — অ্যাডমিন অনুমোদনের পর তালিকায় দেখাবে।"},
        {"draft", false, "অপেক্ষমাণ", "waiting", "অপেক্ষমাণ — অ্যাডমিন অনুমোদনের পর তালিকায় দেখাবে।"},
    };
    int n = 0;
    for (const auto& c : cases) {
        startCase(++n);
        routeMe(meWith(expertJson(c.status, c.published)));
        // Without this the old card would stay in the page, and find, which returns the first
        // match, could read the texts of the case before.
        if (section) delete section;
        addSection();
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(shown(QStringLiteral("my-expert-card"))) << c.status;
        EXPECT_EQ(text(QStringLiteral("my-expert-status-line")), c.line) << c.status;
        auto* card = find(QStringLiteral("my-expert-card"));
        auto chips = card->findChildren<StatusChip*>();
        ASSERT_EQ(chips.size(), 1) << c.status;
        EXPECT_EQ(chips[0]->look(), c.look) << c.status;
        // The chip may hold several labels, so its text is looked for among them.
        QStringList labels;
        for (QLabel* l : chips[0]->findChildren<QLabel*>()) labels << l->text();
        EXPECT_TRUE(labels.contains(c.chip)) << c.status;
    }
    // The last card: name, designation, place; the chip of an unknown category is left out.
    EXPECT_EQ(text(QStringLiteral("my-expert-name")), QStringLiteral("করিম"));
    EXPECT_EQ(text(QStringLiteral("my-expert-title")), QStringLiteral("আমার বিশেষজ্ঞ প্রোফাইল"));
    // The upazila stands before the district, and the district sent as "Gazipur" is shown by its
    // Bengali name.
    EXPECT_EQ(text(QStringLiteral("my-expert-place")), QStringLiteral("কালীগঞ্জ, গাজীপুর"));
    QStringList chipTexts;
    for (QLabel* l : find(QStringLiteral("my-expert-categories-chips"))->findChildren<QLabel*>())
        chipTexts << l->text();
    EXPECT_EQ(chipTexts, QStringList{QStringLiteral("জরিপ")});
    EXPECT_FALSE(shown(QStringLiteral("my-expert-cert-warning")));
    EXPECT_FALSE(shown(QStringLiteral("my-expert-verified")));
}

TEST_F(MyExpertSectionTest, CertificateFlagsChangeTheTileAndTheWarning) {
    Json required = expertJson("approved");
    // Required but not given: has_certificate is absent from the answer and so reads as false. The
    // two flags together bring up the warning and mark the certificate tile.
    required["certificate_required"] = true;
    required["is_verified"] = true;
    routeMe(meWith(required));
    addSection();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(shown(QStringLiteral("my-expert-cert-warning")));
    EXPECT_TRUE(shown(QStringLiteral("my-expert-verified")));
    auto* tile = find<MyExpertActionTile>(QStringLiteral("my-expert-certificate"));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->highlighted());
    EXPECT_EQ(tile->text(), QStringLiteral("সনদ আপলোড করুন"));
    EXPECT_EQ(tile->glyphName(), QStringLiteral("upload_file"));
    EXPECT_FALSE(find<MyExpertActionTile>(QStringLiteral("my-expert-edit"))->highlighted());

    // A change of the published state rebuilds the card without a new read.
    const std::size_t reads = requestsTo(communityPath("/experts/me")).size();
    // Works on a copy. Changing it does nothing to the page until setMyExpertState publishes it
    // and so tells the section.
    MyExpertState state = *myExpertState(*client);
    state.expert->certificateRequired = false;
    state.expert->hasCertificate = true;
    setMyExpertState(*client, state);
    pumpTurns(6);
    EXPECT_FALSE(shown(QStringLiteral("my-expert-cert-warning")));
    // Looked up again because the rebuild makes new tiles; the pointer from before must not be
    // used any more.
    tile = find<MyExpertActionTile>(QStringLiteral("my-expert-certificate"));
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->highlighted());
    EXPECT_EQ(tile->text(), QStringLiteral("সনদ বদলান"));
    EXPECT_EQ(tile->glyphName(), QStringLiteral("task"));
    EXPECT_EQ(requestsTo(communityPath("/experts/me")).size(), reads);
}

TEST_F(MyExpertSectionTest, ActionGridTakesTwoColumnsFromThreeHundredPixels) {
    EXPECT_EQ(MyExpertActionGrid::columnsFor(299), 1);
    EXPECT_EQ(MyExpertActionGrid::columnsFor(300), 2);
    std::vector<MyExpertAction> actions;
    for (int i = 0; i < 4; ++i)
        actions.push_back({QStringLiteral("t%1").arg(i),
                           QStringLiteral("edit"),
                           QStringLiteral("লেবেল"),
                           {},
                           false});
    MyExpertActionGrid grid(actions);
    // Two columns with 8 pixels between them: (408 - 8) / 2 = 200, so the second tile starts at
    // 200 + 8 = 208.
    grid.resize(408, 200);
    grid.show();
    pumpTurns(2);
    auto* first = framework::findByKey<QWidget>(&grid, QStringLiteral("t0"));
    auto* second = framework::findByKey<QWidget>(&grid, QStringLiteral("t1"));
    EXPECT_EQ(first->width(), 200);
    EXPECT_EQ(second->x(), 208);
    EXPECT_EQ(second->y(), first->y());
    // 280 is below the 300 where two columns begin, so a tile takes the full width and the second
    // moves below the first, with at least the same gap of 8.
    grid.resize(280, 400);
    pumpTurns(2);
    EXPECT_EQ(first->width(), 280);
    EXPECT_GE(second->y(), first->y() + first->height() + 8);
    // However short its label, a tile stays high enough to be hit with a finger.
    EXPECT_GE(first->height(), 48);
}

TEST_F(MyExpertSectionTest, WithoutSelfServiceTheBannerOpensTheRegistrationPage) {
    appServiceSeams().webHost = "https://service.test";
    // The service has no "/experts/me": the fake answers 404 with an empty body.
    addSection();
    ASSERT_TRUE(waitLoaded());
    // A missing route is kept apart from other failures: the banner still shows, but it leads to
    // the web page instead of the wizard.
    EXPECT_TRUE(section->noRoute());
    ASSERT_TRUE(shown(QStringLiteral("my-expert-join")));
    // The base for the count below, which expects two further reads after the key press, one of
    // them following the opening of the page.
    const std::size_t reads = requestsTo(communityPath("/experts/me")).size();
    // Return has to start the banner, so it can be used without a pointer.
    QTest::keyClick(find(QStringLiteral("my-expert-join")), Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !openedPages.empty(); }));
    EXPECT_EQ(openedPages[0], "https://service.test/add-expert/");
    // Opened: the section reads the state again.
    EXPECT_TRUE(
        pumpUntil([&] { return requestsTo(communityPath("/experts/me")).size() == reads + 2; }));

    // The opener now reports that nothing was opened, which must reach the user as a message.
    webPageOpens = false;
    QTest::keyClick(find(QStringLiteral("my-expert-join")), Qt::Key_Return);
    EXPECT_TRUE(waitMessage(QStringLiteral("লিংক খোলা যায়নি")));
}

TEST_F(MyExpertSectionTest, JoinStartsTheWizardOrTheOwnPageOrExplains) {
    routeMe(meWith(Json()));
    auto joined = startJoinAsExpert(root, {}, client.get());
    ASSERT_TRUE(waitShown(QStringLiteral("join-expert-wizard")));
    EXPECT_EQ(text(QStringLiteral("join-title")), QStringLiteral("বিশেষজ্ঞ হিসেবে যোগ দিন"));
    click(QStringLiteral("join-back"));
    ASSERT_TRUE(awaitFuture(joined));
    // True says that a page was opened, not that the user joined: the wizard was left by its back
    // button.
    EXPECT_TRUE(joined.value());

    // A listing that still waits for approval is enough to lead to the own page instead of the
    // wizard.
    routeMe(meWith(expertJson("pending")));
    auto own = startJoinAsExpert(root, {}, client.get());
    ASSERT_TRUE(waitShown(QStringLiteral("my-expert-profile-screen")));
    ASSERT_TRUE(waitShown(QStringLiteral("my-expert-card")));
    // The page shows the section without its title, as a section made with showTitle false would
    // be.
    EXPECT_FALSE(shown(QStringLiteral("my-expert-title")));
    EXPECT_TRUE(text(QStringLiteral("my-expert-profile-note")).contains("\"প্রফেশনাল সার্ভিস\""));
    // The future is awaited once the page has been popped, as the wizard's was after its back
    // button.
    navigator->pop();
    ASSERT_TRUE(awaitFuture(own));
    EXPECT_TRUE(own.value());

    // Signed out, the scripted 200 does not help: the user is told to log in. A message from the
    // service is shown in its own words but as plain text, so the <b> tags are taken out.
    const struct {
        ScriptedReply reply;
        bool signedIn;
        QString message;
    } failures[] = {
        {ScriptedReply::json(200, "{}"), false,
         "বিশেষজ্ঞ হিসেবে যোগ দিতে আগে প্রোফাইল থেকে লগইন করুন"},
        {ScriptedReply::json(500, R"({"message":"<b>ডাটাবেস</b> সমস্যা"})"), true, "ডাটাবেস সমস্যা"},
    };
    int n = 10;
    for (const auto& f : failures) {
        startCase(++n);
        // Set both ways in each round, so that one case's signed-out state does not pass into the
        // next.
        session = f.signedIn ? std::optional<AuthSession>(signedInAs("Bearer tok")) : std::nullopt;
        service.route("GET", communityPath("/experts/me"), f.reply);
        auto answer = startJoinAsExpert(root, {}, client.get());
        ASSERT_TRUE(awaitFuture(answer));
        EXPECT_FALSE(answer.value());
        EXPECT_TRUE(waitMessage(f.message)) << message().toStdString();
    }
}

TEST_F(MyExpertSectionTest, CategorySheetNeedsTheMinimumAndPublishesTheSave) {
    Json expert = expertJson("approved");
    // One category is ticked at the start and three are asked for. The first further tick makes
    // two, which the button counts and the save refuses; the second makes three and the save goes
    // out.
    expert["category_ids"] = {2};
    routeMe(meWith(expert, 3));
    service.route("POST", communityPath("/experts/me/categories"),
                  ScriptedReply::json(200, R"({"expert":{"id":8,"category_ids":[2,3,4]}})"));
    addSection();
    ASSERT_TRUE(waitLoaded());
    click(QStringLiteral("my-expert-categories"));
    ASSERT_TRUE(waitShown(QStringLiteral("expert-category-sheet")));
    // The sheet opens at 70 % of the window's height.
    auto* route = find<QWidget>(QStringLiteral("expert-category-sheet-route"));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->height(), qRound(navigator->height() * 0.7));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("cat-survey"))->isChecked());
    click(QStringLiteral("cat-mutation"));
    EXPECT_EQ(text(QStringLiteral("cat-save")), QStringLiteral("সংরক্ষণ করুন (২টি)"));
    click(QStringLiteral("cat-save"));
    EXPECT_EQ(text(QStringLiteral("cat-error")), QStringLiteral("কমপক্ষে ৩টি ক্যাটাগরি বেছে নিন"));
    // The refusal comes from the sheet itself, so no request has been sent yet.
    EXPECT_TRUE(requestsTo(communityPath("/experts/me/categories")).empty());
    // Ticking clears the error.
    click(QStringLiteral("cat-deed"));
    EXPECT_FALSE(shown(QStringLiteral("cat-error")));
    click(QStringLiteral("cat-save"));
    EXPECT_TRUE(waitMessage(QStringLiteral("কাজের ক্যাটাগরি আপডেট হয়েছে")));
    EXPECT_TRUE(pumpUntil([&] { return !shown(QStringLiteral("expert-category-sheet")); }));
    EXPECT_EQ(Json::parse(requestsTo(communityPath("/experts/me/categories")).at(0).body),
              Json({{"category_ids", {2, 3, 4}}}));
    // The answer of the save has been published, so the card behind the sheet works with the new
    // ids without another read.
    EXPECT_EQ(myExpertState(*client)->expert->categoryIds, (std::vector<std::int64_t>{2, 3, 4}));
}

TEST_F(MyExpertSectionTest, TheSheetsButtonsTurnAWhiteRingWhileTheirRequestRuns) {
    Json expert = expertJson("approved");
    // With three categories ticked and a minimum of 1, the save can be pressed without any choice
    // being made first.
    expert["category_ids"] = {2, 3, 4};
    routeMe(meWith(expert, 1));
    // Requests that stay unanswered keep the busy state in place while the button and its ring are
    // examined.
    service.route("POST", communityPath("/experts/me/categories"), ScriptedReply::hang());
    service.route("POST", communityPath("/experts/me/certificate"), ScriptedReply::hang());
    addSection();
    ASSERT_TRUE(waitLoaded());
    // The keys for one round, from the tile on the card through the sheet and its button to the
    // ring, and the button's text while it is busy.
    struct Case {
        const char* open;
        const char* sheet;
        const char* button;
        const char* ring;
        const char* busyText;
    };
    const Case cases[] = {
        {"my-expert-categories", "expert-category-sheet", "cat-save", "cat-save-busy",
         "সংরক্ষণ হচ্ছে…"},
        {"my-expert-certificate", "certificate-upload-sheet", "cert-upload", "cert-upload-busy",
         "আপলোড হচ্ছে…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        click(QString::fromLatin1(c.open));
        ASSERT_TRUE(waitShown(QString::fromLatin1(c.sheet)));
        EXPECT_FALSE(shown(QString::fromLatin1(c.ring)));
        // Without a file the certificate sheet shows an error instead of sending, and its button
        // would not become busy.
        if (QString::fromLatin1(c.button) == QStringLiteral("cert-upload")) {
            picks.push_back({pickedFile("c.pdf", 1000), true});
            click(QStringLiteral("cert-pick"));
            pumpTurns(4);
        }
        click(QString::fromLatin1(c.button));
        ASSERT_TRUE(pumpUntil(
            [&] { return text(QString::fromLatin1(c.button)) == QString::fromUtf8(c.busyText); }));
        QWidget* ring = find<QWidget>(QString::fromLatin1(c.ring));
        ASSERT_NE(ring, nullptr);
        auto* button = find<QAbstractButton>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        // The ring is inside the button, so it moves and disappears with it.
        EXPECT_TRUE(button->isAncestorOf(ring));
        EXPECT_EQ(ring->size(), QSize(18, 18));
        // The ring is painted in white on the button.
        const QImage painted = ring->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The limits on alpha and on the channels leave out smoothed edge pixels, so what is
        // counted is clearly white and not a pale mixture with the button's colour.
        int white = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                const QColor p = painted.pixelColor(x, y);
                if (p.alpha() > 200 && p.red() > 240 && p.green() > 240 && p.blue() > 240) ++white;
            }
        EXPECT_GT(white, 10);
        // Pictures of the sheets are written only when the environment variable names a directory,
        // one file for each button; an ordinary run writes nothing.
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
            find<QWidget>(QString::fromLatin1(c.sheet))
                ->grab()
                .save(dir + "/" + QString::fromLatin1(c.button) + ".png");
        // The request is still open, so the sheet is closed from outside. It has to be gone before
        // the next round presses a tile on the card beneath it.
        framework::closeModal(find<QWidget>(QString::fromLatin1(c.sheet)));
        ASSERT_TRUE(pumpUntil([&] { return !shown(QString::fromLatin1(c.sheet)); }));
    }
}

TEST_F(MyExpertSectionTest, CategoryUpdateExplainsWhenItCannotStart) {
    // The first answer means that the service does not have the feature, the second that the user
    // has no listing. They need different texts, since only in the second case can the user do
    // something about it.
    const struct {
        ScriptedReply reply;
        QString message;
    } cases[] = {
        {ScriptedReply::json(404, R"({"code":"rest_no_route","message":"No route"})"),
         "এই সুবিধাটি শীঘ্রই আসছে"},
        {ScriptedReply::json(200, meWith(Json()).dump()), "আগে বিশেষজ্ঞ হিসেবে যোগ দিন"},
    };
    int n = 0;
    for (const auto& c : cases) {
        startCase(++n);
        service.route("GET", communityPath("/experts/me"), c.reply);
        // Called directly, without a section in the page, so this entry has to find out the state
        // for itself. When it cannot start, the answer is an empty optional and the reason is
        // shown as a message.
        auto answer = openCategoryUpdate(root, *client);
        ASSERT_TRUE(awaitFuture(answer));
        EXPECT_FALSE(answer.value().has_value());
        EXPECT_TRUE(waitMessage(c.message)) << c.message.toStdString();
    }
}

TEST_F(MyExpertSectionTest, CertificateSheetChecksPicksAndUploads) {
    routeMe(meWith(expertJson("approved")));
    service.route("POST", communityPath("/experts/me/certificate"),
                  ScriptedReply::json(200, R"({"id":8,"has_certificate":true})"));
    addSection();
    ASSERT_TRUE(waitLoaded());
    click(QStringLiteral("my-expert-certificate"));
    ASSERT_TRUE(waitShown(QStringLiteral("certificate-upload-sheet")));
    // The button can be pressed without a file, and the press explains what is missing; click
    // would fail on a disabled one.
    click(QStringLiteral("cert-upload"));
    EXPECT_EQ(text(QStringLiteral("cert-error")), QStringLiteral("আগে সনদের ছবি বা PDF বাছুন"));

    picks.push_back({pickedFile("c.pdf", 1000), true});
    click(QStringLiteral("cert-pick"));
    pumpTurns(4);
    // Both kinds are offered to the picker, though the system may still hand over something else;
    // the sheet therefore checks the file it gets.
    EXPECT_EQ(pickedMimeTypes.back(), (std::vector<std::string>{"image/*", "application/pdf"}));
    EXPECT_TRUE(text(QStringLiteral("cert-pick")).startsWith(QStringLiteral("c.pdf (")));
    // A rejected pick drops the file taken before.
    picks.push_back({pickedFile("big.pdf", 3'000'000), true});
    click(QStringLiteral("cert-pick"));
    pumpTurns(4);
    EXPECT_TRUE(text(QStringLiteral("cert-error")).startsWith(QStringLiteral("PDF-টি ")));
    EXPECT_EQ(text(QStringLiteral("cert-pick")), QStringLiteral("ছবি বা PDF বাছুন"));
    // A failing picker keeps what was there.
    picks.push_back({pickedFile("c.pdf", 1000), true});
    click(QStringLiteral("cert-pick"));
    pumpTurns(4);
    picks.push_back({std::nullopt, false});
    click(QStringLiteral("cert-pick"));
    pumpTurns(4);
    // A failed pick differs from a refused file: c.pdf stays in the button beside the error and is
    // what gets uploaded below.
    EXPECT_EQ(text(QStringLiteral("cert-error")), QStringLiteral("ফাইল বাছাই করা যায়নি"));
    EXPECT_TRUE(text(QStringLiteral("cert-pick")).startsWith(QStringLiteral("c.pdf (")));

    // A blank registration number counts as not filled in, so its part is missing from the body
    // below.
    find<QLineEdit>(QStringLiteral("cert-reg"))->setText(QStringLiteral("  "));
    click(QStringLiteral("cert-upload"));
    EXPECT_TRUE(waitMessage(QStringLiteral("সনদ জমা হয়েছে — অ্যাডমিন যাচাই করবেন")));
    const auto sent = requestsTo(communityPath("/experts/me/certificate"));
    // Just one request in the whole test: neither the press without a file nor the picks sent
    // anything.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body.find("cert_reg_no"), std::string::npos);
    EXPECT_TRUE(myExpertState(*client)->expert->hasCertificate);
    pumpTurns(6);
    // The tile behind the sheet has changed its text, so the published answer has reached the card
    // without a reload.
    EXPECT_EQ(find<MyExpertActionTile>(QStringLiteral("my-expert-certificate"))->text(),
              QStringLiteral("সনদ বদলান"));
}

// A long file name stands on one line in the pick button, cut with an ellipsis, and the sheet
// keeps its width; the whole name is the button's tooltip.
TEST_F(MyExpertSectionTest, ALongCertificateFileNameIsCutOnOneLine) {
    routeMe(meWith(expertJson("approved")));
    addSection();
    ASSERT_TRUE(waitLoaded());
    click(QStringLiteral("my-expert-certificate"));
    ASSERT_TRUE(waitShown(QStringLiteral("certificate-upload-sheet")));
    auto* sheet = find<QWidget>(QStringLiteral("certificate-upload-sheet"));
    ASSERT_NE(sheet, nullptr);
    // Measured before the pick, so that a sheet stretched by the long name would be noticed.
    const int sheetWidth = sheet->width();
    // 30 + 1 + 60 + 4 = 95 characters without a space, so there is no word boundary at which the
    // text could wrap.
    const std::string name = std::string(30, 'x') + "_" + std::string(60, 'y') + ".png";
    picks.push_back({pickedFile(name, 1000), true});
    click(QStringLiteral("cert-pick"));
    pumpTurns(4);
    auto* button = find<QAbstractButton>(QStringLiteral("cert-pick"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().startsWith(QStringLiteral("xxxx"))) << button->text().toStdString();
    EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
    EXPECT_FALSE(button->text().contains(QLatin1Char('\n')));
    EXPECT_TRUE(button->toolTip().startsWith(QString::fromStdString(name) + QStringLiteral(" (")));
    // The text is measured in the button's own font, which shows that the cut was made for the
    // width the button has and not for a fixed number of characters.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width());
    EXPECT_EQ(sheet->width(), sheetWidth);
    EXPECT_LE(button->geometry().right(), sheet->width());
}

// The card's name, designation and place each keep to one line cut with an ellipsis, however long
// they are, and the card keeps the window's width.
TEST_F(MyExpertSectionTest, TheCardsNameDesignationAndPlaceKeepToOneLine) {
    Json expert = expertJson("approved");
    // The run of 40 letters has no space in it. A label that wrapped would break before it, and
    // one that did not cut would widen the card.
    expert["name"] = "মোহাম্মদ আবদুর রহমান চৌধুরী " + std::string(40, 'x');
    // The plain designation from expertJson is too short to be cut, so the ellipsis checked below
    // comes from this custom text.
    expert["designation_custom"] = "সিনিয়র সার্ভেয়ার ও ভূমি পরামর্শক " + std::string(40, 'y');
    expert["upazila"] = "কালীগঞ্জ " + std::string(60, 'z');
    routeMe(meWith(expert));
    addSection();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(shown(QStringLiteral("my-expert-card")));
    for (const char* key : {"my-expert-name", "my-expert-designation", "my-expert-place"}) {
        auto* label = find<QLabel>(QString::fromLatin1(key));
        ASSERT_NE(label, nullptr) << key;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << key << " " << label->text().toStdString();
        EXPECT_FALSE(label->text().contains(QLatin1Char('\n'))) << key;
        // The ellipsis alone would not prove that the cut text fits, so its width is compared with
        // the label's as well.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << key;
    }
    auto* card = find<CommunityCard>(QStringLiteral("my-expert-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->width(), window->width());
    // The content stands inside the card's rounded edge, not on it.
    const QRect inner = card->child()->geometry();
    // QRect::right() is the last column inside the rectangle, one less than left + width.
    EXPECT_GE(inner.left(), 12);
    EXPECT_GE(inner.top(), 12);
    EXPECT_LE(inner.right(), card->width() - 12);
}

// An action's label takes two lines at most, the second ending in an ellipsis.
TEST_F(MyExpertSectionTest, AnActionsLabelTakesTwoLinesAtMost) {
    const QString label = QStringLiteral("কাজের ক্যাটাগরি আপডেট করুন এবং তালিকায় নতুন সেবা যোগ করুন, "
                                         "তারপর অ্যাডমিনের অনুমোদনের জন্য অপেক্ষা করুন");
    MyExpertActionGrid grid({{QStringLiteral("long"), QStringLiteral("edit"), label, {}, false}});
    // 200 is below the 300 for two columns, so the tile has these 200 pixels to itself and the
    // label still does not fit into two lines.
    grid.resize(200, 300);
    grid.show();
    pumpTurns(4);
    auto* tile = framework::findByKey<QWidget>(&grid, QStringLiteral("long"));
    ASSERT_NE(tile, nullptr);
    QLabel* shownLabel = nullptr;
    // The tile may hold labels without text, which are passed over; the last one with text is
    // taken.
    for (QLabel* l : tile->findChildren<QLabel*>())
        if (!l->text().isEmpty()) shownLabel = l;
    ASSERT_NE(shownLabel, nullptr);
    // The label is broken into lines by '\n' in its own text, so they can be counted without
    // measuring.
    const QStringList lines = shownLabel->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2) << shownLabel->text().toStdString();
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << shownLabel->text().toStdString();
    // Two lines and 20 further pixels are the most a tile may take, so a third line would show
    // here even if the text were still split in two.
    EXPECT_LE(tile->height(), 2 * shownLabel->fontMetrics().lineSpacing() + 2 * 8 + 4);
}

// The category rows: a ticked box is drawn in gold, an empty one has no gold in it.
TEST_F(MyExpertSectionTest, ATickedCategoryBoxIsGold) {
    Json expert = expertJson("approved");
    expert["category_ids"] = {2};
    routeMe(meWith(expert, 1));
    addSection();
    ASSERT_TRUE(waitLoaded());
    click(QStringLiteral("my-expert-categories"));
    ASSERT_TRUE(waitShown(QStringLiteral("expert-category-sheet")));
    pumpTurns(6);
    // Counts the pixels whose red, green and blue together differ by less than 60 from the gold of
    // the box's own theme. A missing box gives -1, which passes neither of the checks below: it is
    // not above 10 and not 0.
    const auto goldIn = [&](const QString& key) {
        auto* box = find<QCheckBox>(key);
        if (box == nullptr) return -1;
        const QImage picture = box->grab().toImage();
        const QColor gold = framework::themeOf(box).palette.gold;
        int count = 0;
        // The box leads the row: its first 30 pixels.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < std::min(30, picture.width()); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - gold.red()) + std::abs(c.green() - gold.green()) +
                        std::abs(c.blue() - gold.blue()) <
                    60)
                    ++count;
            }
        }
        return count;
    };
    EXPECT_GT(goldIn(QStringLiteral("cat-survey")), 10);
    EXPECT_EQ(goldIn(QStringLiteral("cat-mutation")), 0);
}

TEST_F(MyExpertSectionTest, CertificateUploadFailuresShowInTheSheet) {
    // The first failure is known by its code. The second has an empty body, so its text has to
    // come from the status 413 alone.
    const struct {
        ScriptedReply reply;
        QString error;
    } cases[] = {
        {ScriptedReply::json(404, R"({"code":"rest_no_route"})"), "এই সুবিধাটি শীঘ্রই আসছে"},
        {ScriptedReply::json(413, ""), "ফাইলটি খুব বড়, ছোট ফাইল দিন"},
    };
    int n = 0;
    for (const auto& c : cases) {
        startCase(++n);
        service.route("POST", communityPath("/experts/me/certificate"), c.reply);
        // As a notice opens it: the certificate is required.
        auto answer = openCertificateUploadFromNotice(root);
        ASSERT_TRUE(waitShown(QStringLiteral("certificate-upload-sheet")));
        EXPECT_TRUE(text(QStringLiteral("cert-explanation"))
                        .startsWith(QStringLiteral("আপনার প্রোফাইল যাচাইকৃত")));
        picks.push_back({pickedFile("c.png", 100), true});
        click(QStringLiteral("cert-pick"));
        pumpTurns(4);
        click(QStringLiteral("cert-upload"));
        ASSERT_TRUE(pumpUntil([&] { return text(QStringLiteral("cert-error")) == c.error; }))
            << c.error.toStdString();
        // After a failure the button can be pressed again, and the sheet stays open for another
        // try.
        EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("cert-upload"))->isEnabled());
        // Closing the sheet after a failed upload ends the waiting future with false: no
        // certificate was handed in.
        navigator->pop();
        ASSERT_TRUE(awaitFuture(answer));
        EXPECT_FALSE(answer.value());
    }
}

}  // namespace

namespace {

// Whether `label` asks, at its width, for the height of a whole number of lines `spacing` pixels
// apart (a text style's size times its line height), not of the font's own line spacing.
::testing::AssertionResult standsAtLineHeight(const QWidget* label, double spacing) {
    // The null check lets callers pass the result of a lookup straight in; a missing label then
    // fails with a text instead of crashing.
    if (label == nullptr) return ::testing::AssertionFailure() << "no label";
    const int height = label->heightForWidth(label->width());
    // The number of lines is found by rounding, so a text may wrap to however many lines it needs.
    // With a spacing of 17.5, a height of 35 is two lines and passes, 18 is one line and passes,
    // being 17.5 rounded up, while 36 is taken for two lines and fails.
    const int lines = std::max(1, static_cast<int>(std::lround(height / spacing)));
    const int expected = static_cast<int>(std::ceil(lines * spacing));
    if (height == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "height " << height << " for " << lines << " lines "
                                         << spacing << " apart (" << expected << ")";
}

QLabel* labelWithText(QWidget* in, const QString& text) {
    // Accepting null allows it to wrap find, so a missing parent ends as "no label" in
    // standsAtLineHeight.
    if (in == nullptr) return nullptr;
    for (QLabel* label : in->findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

TEST_F(MyExpertSectionTest, TheListingsTextsStandAtTheirLineHeights) {
    // Without a listing: the join banner's line.
    routeMe(Json{{"expert", nullptr}, {"categories", Json::array()}});
    addSection();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(shown(QStringLiteral("my-expert-join")));
    EXPECT_TRUE(standsAtLineHeight(
        labelWithText(find(QStringLiteral("my-expert-join")),
                      QStringLiteral("সার্ভেয়ার, আমিন বা আইনজীবী? তালিকায় নাম তুলুন, নতুন গ্রাহক পান")),
        12.5 * 1.35));

    // With one: the status line, the certificate warning and an action's label.
    Json required = expertJson("pending");
    required["certificate_required"] = true;
    routeMe(meWith(required, 2));
    // The old section would keep its banner in the page; the new one reads the answer with the
    // listing when it is added.
    delete section;
    addSection();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(shown(QStringLiteral("my-expert-card")));
    EXPECT_TRUE(standsAtLineHeight(find(QStringLiteral("my-expert-status-line")), 12.5 * 1.4));
    EXPECT_TRUE(standsAtLineHeight(
        labelWithText(
            find(QStringLiteral("my-expert-cert-warning")),
            QStringLiteral("সনদ দেওয়া হয়নি। সনদ আপলোড না করলে অ্যাডমিন যাচাই বাতিল করতে পারেন।")),
        12.5 * 1.4));
    auto* tile = find<MyExpertActionTile>(QStringLiteral("my-expert-categories"));
    ASSERT_NE(tile, nullptr);
    QLabel* tileLabel = nullptr;
    // Labels without text are passed over, so this is the one that shows the action's words.
    for (QLabel* l : tile->findChildren<QLabel*>())
        if (!l->text().isEmpty()) tileLabel = l;
    ASSERT_NE(tileLabel, nullptr);
    // The lines are counted by the breaks in the text, one more than there are '\n'. A line takes
    // 12.5 × 1.25 = 15.625 pixels, so one line asks for 16 and two for 31.25, that is 32: the sum
    // is rounded up once, not line by line.
    EXPECT_EQ(
        tileLabel->heightForWidth(tileLabel->width()),
        static_cast<int>(std::ceil(12.5 * 1.25 * tileLabel->text().count('\n') + 12.5 * 1.25)));

    // The category sheet's hint.
    click(QStringLiteral("my-expert-categories"));
    ASSERT_TRUE(waitShown(QStringLiteral("cat-hint")));
    EXPECT_TRUE(standsAtLineHeight(find(QStringLiteral("cat-hint")), 13 * 1.4));
    // The next press goes to a tile on the card, so the sheet over it has to be gone first.
    navigator->pop();
    ASSERT_TRUE(pumpUntil([&] { return !shown(QStringLiteral("expert-category-sheet")); }));

    // The certificate sheet's explanation.
    click(QStringLiteral("my-expert-certificate"));
    ASSERT_TRUE(waitShown(QStringLiteral("cert-explanation")));
    EXPECT_TRUE(standsAtLineHeight(find(QStringLiteral("cert-explanation")), 13 * 1.45));
    navigator->pop();
    ASSERT_TRUE(pumpUntil([&] { return !shown(QStringLiteral("certificate-upload-sheet")); }));

    // The own-profile page's note.
    openMyExpertProfile(root, client.get());
    ASSERT_TRUE(waitShown(QStringLiteral("my-expert-profile-note")));
    pumpTurns(6);
    EXPECT_TRUE(standsAtLineHeight(find(QStringLiteral("my-expert-profile-note")), 13 * 1.45));
}

// An empty state's message (here the category sheet's, when no category list comes).
TEST_F(MyExpertSectionTest, AnEmptyStatesMessageStandsAtItsLineHeight) {
    // Stops the test if the helper failed; without this the lines below would search for a sheet
    // that was not opened.
    ASSERT_NO_FATAL_FAILURE(openCategorySheetWithoutAList());
    ASSERT_TRUE(waitShown(QStringLiteral("empty-message")));
    pumpTurns(6);
    EXPECT_EQ(text(QStringLiteral("empty-message")),
              QStringLiteral("ইন্টারনেট দেখে আবার চেষ্টা করুন"));
    EXPECT_TRUE(standsAtLineHeight(find(QStringLiteral("empty-message")), 13 * 1.45));
    // The column keeps together in the middle of the sheet's room: title and message 10 apart,
    // whatever height the sheet gives it.
    QWidget* title = find(QStringLiteral("empty-title"));
    QWidget* message = find(QStringLiteral("empty-message"));
    ASSERT_NE(title, nullptr);
    const QWidget* sheet = find(QStringLiteral("expert-category-sheet"));
    // Both points are expressed in the sheet's coordinates: the top of the message less the bottom
    // of the title. This holds even if the two stand in different parents.
    EXPECT_EQ(message->mapTo(sheet, QPoint(0, 0)).y() -
                  title->mapTo(sheet, QPoint(0, title->height())).y(),
              10);
    // The message has just the height it asks for, so spare room in the sheet does not stretch it
    // and push the text away from the title.
    EXPECT_EQ(message->height(), message->heightForWidth(message->width()));
}

// With no category list to offer, the sheet's empty state carries the category mark, the one of
// the card's category action, not a clipboard.
TEST_F(MyExpertSectionTest, TheCategorySheetWithoutAListShowsTheCategoryMark) {
    ASSERT_NO_FATAL_FAILURE(openCategorySheetWithoutAList());
    ASSERT_TRUE(waitShown(QStringLiteral("empty-title")));
    pumpTurns(4);
    EXPECT_EQ(text(QStringLiteral("empty-title")), QStringLiteral("ক্যাটাগরি তালিকা পাওয়া যায়নি"));
    QWidget* sheet = find(QStringLiteral("expert-category-sheet"));
    ASSERT_NE(sheet, nullptr);
    QStringList marks;
    for (QWidget* child : sheet->findChildren<QWidget*>()) {
        // A widget without this property gives an empty text and is skipped, so the list holds the
        // names of the marks in view.
        const QString glyph = child->property("glyph").toString();
        if (!glyph.isEmpty() && child->isVisibleTo(sheet)) marks << glyph;
    }
    EXPECT_TRUE(marks.contains(QStringLiteral("category"))) << marks.join(',').toStdString();
    EXPECT_FALSE(marks.contains(QStringLiteral("assignment")));
}

// The filled buttons of both sheets carry their icons as white marks on clear ground, not as
// squares of the window's colour.
TEST_F(MyExpertSectionTest, TheSheetsFilledButtonsShowTheirIconsInWhite) {
    routeMe(meWith(expertJson("approved")));
    addSection();
    ASSERT_TRUE(waitLoaded());
    const auto iconIsAWhiteMark = [](const QAbstractButton* button) {
        if (button == nullptr || button->icon().isNull()) return false;
        // ARGB32 keeps the alpha channel, without which clear ground could not be told from
        // painted ground.
        const QImage image =
            button->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        // Two counts are needed. An icon on a filled square has too few clear pixels, however
        // white its mark is, and an empty icon has no white ones. Of 24 × 24 = 576 pixels more
        // than 192 have to be clear.
        int clear = 0;
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 0) ++clear;
                if (c.alpha() > 200 && c.red() > 230 && c.green() > 230 && c.blue() > 230) ++white;
            }
        }
        // Mostly clear around a mark of some white pixels.
        return clear > image.width() * image.height() / 3 && white > 10;
    };
    for (const auto& [action, sheet, button] :
         {std::tuple{"my-expert-categories", "expert-category-sheet", "cat-save"},
          std::tuple{"my-expert-certificate", "certificate-upload-sheet", "cert-upload"}}) {
        SCOPED_TRACE(button);
        click(QString::fromUtf8(action));
        ASSERT_TRUE(waitShown(QString::fromUtf8(sheet)));
        EXPECT_TRUE(iconIsAWhiteMark(find<QAbstractButton>(QString::fromUtf8(button))));
        // The sheet covers the card, and the next round starts from a tile on that card.
        navigator->pop();
        ASSERT_TRUE(pumpUntil([&] { return !shown(QString::fromUtf8(sheet)); }));
    }
}

// On a short window the certificate sheet scrolls, so its upload button can be reached whole.
TEST_F(MyExpertSectionTest, OnAShortWindowTheCertificateSheetScrollsToItsUploadButton) {
    routeMe(meWith(expertJson("approved")));
    addSection();
    ASSERT_TRUE(waitLoaded());
    window->resize(480, 320);
    // The host is placed by hand and not by a layout, so it has to follow the window's new size
    // here.
    host->setGeometry(0, 0, 480, 320);
    pumpTurns(4);
    click(QStringLiteral("my-expert-certificate"));
    ASSERT_TRUE(waitShown(QStringLiteral("certificate-upload-sheet")));
    pumpTurns(10);
    QWidget* sheet = find(QStringLiteral("certificate-upload-sheet"));
    auto* upload = find<QAbstractButton>(QStringLiteral("cert-upload"));
    ASSERT_NE(upload, nullptr);
    // The sheet is shorter than its column: the column scrolls rather than being squeezed.
    EXPECT_LT(sheet->height(), sheet->heightForWidth(sheet->width()));
    EXPECT_GE(upload->height(), 48);
    QScrollArea* scroll = nullptr;
    // Climbs from the button to the sheet and keeps the last scroll area it meets, the outermost
    // one within the sheet. Without one the button could not be brought into view and the assert
    // below fails.
    for (QWidget* w = upload->parentWidget(); w && w != sheet; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) scroll = area;
    ASSERT_NE(scroll, nullptr);
    // With margins of 0 the area scrolls no further than it takes to show the button.
    scroll->ensureWidgetVisible(upload, 0, 0);
    pumpTurns(4);
    // The button's rectangle in the viewport's coordinates; contained in the viewport means
    // visible as a whole, not just at an edge.
    const QRect inViewport(upload->mapTo(scroll->viewport(), QPoint(0, 0)), upload->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport));
    // click() works wherever the button stands, so it is the rectangle above that shows it can be
    // reached; this press shows that it still answers.
    click(QStringLiteral("cert-upload"));
    EXPECT_EQ(text(QStringLiteral("cert-error")), QStringLiteral("আগে সনদের ছবি বা PDF বাছুন"));
}

// A tile whose colour changes with the listing fades from the old colour to the new one; the
// card's rebuild does not make it jump.
TEST_F(MyExpertSectionTest, ATileThatChangesColourFadesToItsNewOne) {
    Json required = expertJson("approved");
    required["certificate_required"] = true;
    routeMe(meWith(required));
    addSection();
    ASSERT_TRUE(waitLoaded());
    // Samples one pixel near the left edge at half height and takes it for the tile's fill. A
    // missing tile gives an invalid colour, which equals neither of the two compared below.
    const auto fillOf = [&](const QString& key) {
        auto* tile = find<MyExpertActionTile>(key);
        if (tile == nullptr) return QColor();
        const QImage image = tile->grab().toImage();
        return image.pixelColor(4, image.height() / 2);
    };
    const QColor warning(0xFF, 0xF4, 0xE0);
    const QColor raised = framework::themeOf(section).palette.raisedSurface;
    // Asserted first, because a fade can be observed only if the tile really starts from the
    // warning colour.
    ASSERT_EQ(fillOf(QStringLiteral("my-expert-certificate")), warning);
    ASSERT_EQ(fillOf(QStringLiteral("my-expert-edit")), raised);

    MyExpertState state = *myExpertState(*client);
    state.expert->certificateRequired = false;
    // After this only layout requests are delivered. Timers get no chance to run, so an animation
    // cannot take a step; pumpTurns in its place could let the fade advance before the first look.
    setMyExpertState(*client, state);
    // Laid out, but no time has passed: the new tile still shows the colour it comes from.
    for (int i = 0; i < 6; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(fillOf(QStringLiteral("my-expert-certificate")), warning);
    // The edit tile has the same colour before and after, so it must not flicker through another
    // one during the rebuild.
    EXPECT_EQ(fillOf(QStringLiteral("my-expert-edit")), raised);
    // The fade ends on the ordinary colour.
    EXPECT_TRUE(
        pumpUntil([&] { return fillOf(QStringLiteral("my-expert-certificate")) == raised; }));
}

// The certificate sheet keeps 10 px above its error only while there is one.
TEST_F(MyExpertSectionTest, TheCertificateSheetLeavesNoGapForAnAbsentError) {
    routeMe(meWith(expertJson("approved")));
    addSection();
    ASSERT_TRUE(waitLoaded());
    click(QStringLiteral("my-expert-certificate"));
    ASSERT_TRUE(waitShown(QStringLiteral("certificate-upload-sheet")));
    pumpTurns(6);
    // Measures from the bottom of the last input to the top of the upload button. The widgets are
    // looked up on each call, so the measure holds after the sheet has been laid out again.
    const auto gap = [&] {
        QWidget* board = find(QStringLiteral("cert-board"));
        QWidget* upload = find(QStringLiteral("cert-upload"));
        const QWidget* sheet = find(QStringLiteral("certificate-upload-sheet"));
        return upload->mapTo(sheet, QPoint(0, 0)).y() -
               board->mapTo(sheet, QPoint(0, board->height())).y();
    };
    EXPECT_EQ(gap(), 14);
    click(QStringLiteral("cert-upload"));
    pumpTurns(6);
    ASSERT_TRUE(shown(QStringLiteral("cert-error")));
    QWidget* error = find(QStringLiteral("cert-error"));
    // The error adds its own height and the 10 above it, while the 14 before the button stay. An
    // error 20 pixels high gives 10 + 20 + 14 = 44, where a label that was merely emptied would
    // have left a gap in the first measure.
    EXPECT_EQ(gap(), 10 + error->height() + 14);
}

TEST_F(MyExpertSectionTest, InstallingPutsTheSectionInTheHubAndTheJoinOnTheLanding) {
    ProfilePageEnvironment& hub = profilePageEnvironment();
    // The environment is shared by the process. The builder is kept for putting back at the end
    // and cleared first, so that a builder found after installing can only come from
    // installExperts.
    const ProfilePageEnvironment::LinkedBuilder before = hub.expertCard;
    hub.expertCard = {};
    MainShellPages pages;
    installExperts(pages);
    ASSERT_TRUE(static_cast<bool>(hub.expertCard));
    // Built without a parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QWidget> card(hub.expertCard(nullptr, {}));
    auto* built = qobject_cast<MyExpertSection*>(card.get());
    ASSERT_NE(built, nullptr);
    // The section starts to load when it is built, and no turn of the event loop has passed in
    // which an answer could have arrived.
    EXPECT_TRUE(built->loading());
    ASSERT_TRUE(pumpUntil([&] { return !built->loading(); }));
    // Destroyed before the listing's route is set, so this section takes no part in what follows.
    card.reset();
    hub.expertCard = before;

    // The landing's join invitation runs the join entry: a listing opens the own page.
    routeMe(meWith(expertJson("approved", true)));
    ASSERT_TRUE(static_cast<bool>(pages.servicesPage));
    if (!root->layout()) new QVBoxLayout(root);
    QWidget* landing = pages.servicesPage(root);
    // The landing page becomes a child of `root`, where find can see it and the join entry can
    // reach the navigator.
    root->layout()->addWidget(landing);
    landing->show();
    ASSERT_TRUE(waitShown(QStringLiteral("services-join")));
    QTest::mouseClick(find(QStringLiteral("services-join")), Qt::LeftButton);
    EXPECT_TRUE(waitShown(QStringLiteral("my-expert-profile-screen")));
}

}  // namespace

namespace {

// How many pixels of the picture lie within a small distance of the colour.
int pixelsNear(const QImage& picture, const QColor& colour, int tolerance = 40) {
    // The distance is the sum of the differences in red, green and blue; alpha is not looked at.
    // Callers lower the tolerance to 6 or 20 where the colours of the two themes must not be taken
    // for one another.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                tolerance)
                ++count;
        }
    }
    return count;
}

// The colour that results from laying a translucent paint on an opaque ground, channel by channel.
// A ground of 100 under a paint of 200 at 0.22 gives 100 + 100 × 0.22 = 122.
QColor over(const QColor& ground, const QColor& paint, double opacity) {
    const auto mix = [opacity](int a, int b) { return qRound(a + (b - a) * opacity); };
    return QColor(mix(ground.red(), paint.red()), mix(ground.green(), paint.green()),
                  mix(ground.blue(), paint.blue()));
}

bool near(const QColor& a, const QColor& b) {
    // A total of 9, such as 3 in each channel, is allowed for rounding when translucent colours
    // are blended.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           9;
}

}  // namespace

// In the dark theme the listing's card is drawn in that theme's colours from the start: its status
// chip, the certificate tile's warning fill and colour, the ordinary tiles and the category chips,
// with no shadow under the card; the certificate sheet's buttons take the dark theme too.
TEST_F(MyExpertSectionTest, InTheDarkThemeTheCardAndTheCertificateSheetTakeItsColours) {
    const framework::ThemeData dark =
        framework::ThemeData::fromPalette(framework::Brightness::dark);
    // Set before the section is added, so its widgets are built in the dark theme and do not
    // merely change to it afterwards.
    framework::overrideTheme(window.get(), dark);
    Json required = expertJson("approved");
    required["certificate_required"] = true;
    required["is_verified"] = true;
    routeMe(meWith(required));
    addSection();
    ASSERT_TRUE(waitLoaded());
    pumpTurns(6);

    auto* chip = find<StatusChip>(QStringLiteral("status-ok"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->textColour().name().toStdString(), "#7fdcb4");
    // The colour the chip reports is not enough: it also has to be found among the pixels it
    // paints.
    EXPECT_GT(pixelsNear(chip->grab().toImage(), QColor(0x7F, 0xDC, 0xB4)), 10);

    struct TileCase {
        const char* key;
        QColor fill;  // over the ground the tile stands on, at `opacity`
        double opacity;
        QColor mark;  // the icon's and the label's colour
    };
    // The certificate tile's warning fill is translucent, so what is seen depends on the ground
    // beneath it. At an opacity of 1.0 `over` returns the fill itself, and the ground plays no
    // part for the edit tile.
    const TileCase tiles[] = {
        {"my-expert-certificate", QColor(0xB4, 0x53, 0x09), 0.22, QColor(0xF2, 0xC2, 0x7B)},
        {"my-expert-edit", dark.palette.raisedSurface, 1.0, dark.palette.ink},
    };
    for (const TileCase& c : tiles) {
        SCOPED_TRACE(c.key);
        auto* tile = find<MyExpertActionTile>(QString::fromLatin1(c.key));
        ASSERT_NE(tile, nullptr);
        const QImage picture = tile->grab().toImage();
        // The corner pixel is taken as the ground. The fill is sampled at the same place as in the
        // fading test above.
        const QColor ground = picture.pixelColor(0, 0);
        const QColor fill = picture.pixelColor(4, picture.height() / 2);
        EXPECT_TRUE(near(fill, over(ground, c.fill, c.opacity)))
            << fill.name().toStdString() << " on " << ground.name().toStdString();
        EXPECT_GT(pixelsNear(picture, c.mark), 10);
    }

    QWidget* chips = find(QStringLiteral("my-expert-categories-chips"));
    ASSERT_NE(chips, nullptr);
    // The tolerance of 6 keeps this to the chips' own surface, where the default of 40 could take
    // in neighbouring dark tones.
    EXPECT_GT(pixelsNear(chips->grab().toImage(), dark.palette.raisedSurface, 6), 50);
    // The counter-check: a single chip still painted in the light theme's surface would make this
    // count rise above 0.
    EXPECT_EQ(
        pixelsNear(
            chips->grab().toImage(),
            framework::ThemeData::fromPalette(framework::Brightness::light).palette.raisedSurface,
            6),
        0);

    QWidget* card = find(QStringLiteral("my-expert-card"));
    ASSERT_NE(card, nullptr);
    // Climbs from the card to just below the section, because the shadow could also sit on a
    // widget wrapped around the card. No effect at all counts as no shadow.
    for (QWidget* w = card; w && w != section; w = w->parentWidget()) {
        auto* effect = qobject_cast<kit::SurfaceEffect*>(w->graphicsEffect());
        EXPECT_TRUE(effect == nullptr || effect->shadows().empty()) << w->metaObject()->className();
    }

    click(QStringLiteral("my-expert-certificate"));
    ASSERT_TRUE(waitShown(QStringLiteral("certificate-upload-sheet")));
    pumpTurns(6);
    auto* upload = find<QAbstractButton>(QStringLiteral("cert-upload"));
    ASSERT_NE(upload, nullptr);
    const QImage face = upload->grab().toImage();
    // Sampled 12 pixels from the right edge at half height, where the button's face is expected
    // rather than its icon or text.
    EXPECT_TRUE(near(face.pixelColor(face.width() - 12, face.height() / 2), dark.primary))
        << face.pixelColor(face.width() - 12, face.height() / 2).name().toStdString();
    auto* pick = find<QAbstractButton>(QStringLiteral("cert-pick"));
    ASSERT_NE(pick, nullptr);
    EXPECT_GT(pixelsNear(pick->grab().toImage(), dark.palette.ink), 10);
}

// Without a listing, the dark theme's join banner casts no shadow, and the category sheet opens in
// the dark theme's colours: its explanation is in that theme's muted text.
TEST_F(MyExpertSectionTest, InTheDarkThemeTheBannerAndTheCategorySheetTakeItsColours) {
    const framework::ThemeData dark =
        framework::ThemeData::fromPalette(framework::Brightness::dark);
    const framework::ThemeData light =
        framework::ThemeData::fromPalette(framework::Brightness::light);
    framework::overrideTheme(window.get(), dark);
    routeMe(Json{{"expert", nullptr}});
    addSection();
    ASSERT_TRUE(waitLoaded());
    QWidget* banner = find(QStringLiteral("my-expert-join"));
    ASSERT_NE(banner, nullptr);
    auto* effect = qobject_cast<kit::SurfaceEffect*>(banner->graphicsEffect());
    // Either form is accepted: no effect on the banner at all, or a surface effect whose list of
    // shadows is empty.
    EXPECT_TRUE(effect == nullptr || effect->shadows().empty());

    Json expert = expertJson("approved");
    expert["category_ids"] = {2};
    routeMe(meWith(expert, 1));
    // The same section reads again and goes from the banner to the card, so the theme has to hold
    // through a rebuild too.
    section->load();
    // Waits for the card and not for the end of loading, since the card is what the next press
    // needs.
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("my-expert-card")); }));
    click(QStringLiteral("my-expert-categories"));
    ASSERT_TRUE(waitShown(QStringLiteral("expert-category-sheet")));
    pumpTurns(6);
    QWidget* hint = find(QStringLiteral("cat-hint"));
    ASSERT_NE(hint, nullptr);
    const QImage picture = hint->grab().toImage();
    // Glyph edges blend into the background, so a small number of pixels close to the pure colour
    // is enough. The check for the light theme's muted text then rules out that the hint kept the
    // wrong palette.
    EXPECT_GT(pixelsNear(picture, dark.palette.mutedText, 20), 10);
    EXPECT_EQ(pixelsNear(picture, light.palette.mutedText, 20), 0);
}
