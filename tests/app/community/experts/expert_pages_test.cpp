// The expert pages offscreen by their keys and Bengali texts, against the fake web service: the
// directory's list, search, paging, filters, failure and empty states; the profile's header,
// reviews, message and review actions; the services landing before and after its answers; and
// the home preview's buttons once the directory is installed.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "community/experts/community_expert_directory.h"
#include "community/experts/expert_directory_data.h"
#include "community/experts/expert_directory_screen.h"
#include "community/experts/expert_profile_screen.h"
#include "community/experts/expert_widgets.h"
#include "community/experts/install_experts.h"
#include "community/experts/services_landing.h"
#include "community/messages/messages_screens.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/app_keys.h"
#include "shell/community_kit/community_cards.h"
#include "shell/home/elided_text.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/home_panels/home_panel_slots.h"
#include "shell/kits/kit_label.h"
#include "shell/settings_page/service_blocks.h"
#include "tests/app/services/client/community_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::experts;
using Json = nlohmann::ordered_json;

namespace {

// The directory's own records, not the home preview's thinner ones of the same names.
using quillmark::experts::ExpertPage;
using quillmark::experts::ExpertProfile;
using quillmark::experts::ExpertQuery;
using quillmark::experts::loadFeaturedExperts;

// Districts are given in English, as the service stores them, and the pages show them in Bengali.
// There is no rating or review count, so the cards take the defaults for those.
Json expert(int id, const std::string& name, const std::string& district = "",
            const std::string& upazila = "") {
    return Json{{"id", id}, {"name", name}, {"district", district}, {"upazila", upazila}};
}

// Builds a small app window, a message host with a navigator inside it, so that pages, sheets and
// message bars appear as they do in the app. Tests script the service first, open a page with one
// of the open helpers, then look widgets up by key from the window down.
class ExpertPagesTest : public CommunityServiceFixture {
  protected:
    ExpertPagesTest() {
        setDirectoryClock(clock.clock());
        window = std::make_unique<QWidget>();
        window->resize(480, 900);
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 480, 900);
        // Made under the root navigator key, which lets code that is handed no navigator, such as
        // the home preview's actions, find this one.
        navigator = new framework::Navigator(nullptr, &rootNavigatorKey());
        host->setContent(navigator);
        // A blank page at the bottom, so that a page opened by a test lies over something and can
        // be popped again.
        navigator->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) -> QWidget* { return new QWidget(parent); }));
        window->show();
    }
    ~ExpertPagesTest() override {
        // The screens go first, while the clock, the client and the fake service are all still in
        // place; the host and the navigator go with the window.
        window.reset();
        setDirectoryClock({});
    }

    std::string directoryPath(const std::string& path) const {
        return prefix + "/wp-json/quillmark-directory/v1" + path;
    }
    // Takes the whole path, unlike the data tests' helper of the same name, because the tests ask
    // for directory and community paths alike. The method is not compared: a GET and a POST to the
    // same path both appear, in the order they arrived.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : service.requests)
            if (r.path == path) out.push_back(r);
        return out;
    }
    template <class W = QWidget>
    W* find(const QString& key) {
        return framework::findByKey<W>(window.get(), key);
    }
    // Asks whether the widget would show within the window, which holds as well for one scrolled
    // out of view. A missing widget counts as not shown.
    bool shown(const QString& key) {
        QWidget* w = find(key);
        return w && w->isVisibleTo(window.get());
    }
    // Looks for a label, then a button, then a self-drawn text. A missing key gives a text naming
    // it, so the comparison in the test fails with a readable reason.
    QString text(const QString& key) {
        if (auto* label = find<QLabel>(key)) return label->text();
        if (auto* button = find<QAbstractButton>(key)) return button->text();
        if (auto* drawn = dynamic_cast<ElidedText*>(find<QWidget>(key))) return drawn->text();
        return QStringLiteral("<missing %1>").arg(key);
    }
    // Every visible label text under the widget with `key`.
    QString textsUnder(const QString& key) {
        // Hidden labels are skipped. A missing root gives an empty text, so a check that something
        // is absent also passes when the whole block is missing.
        QWidget* root = find(key);
        if (!root) return {};
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(window.get())) texts << label->text();
        return texts.join(QLatin1Char('\n'));
    }
    QString message() {
        QWidget* bar = host->currentBar();
        if (!bar) return {};
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (!label->text().isEmpty()) return label->text();
        return {};
    }
    // The assertion leaves this helper, not the test that called it. QAbstractButton::click does
    // nothing on a disabled button, so the button must be enabled for the click to count.
    void click(const QString& key) {
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
    }
    // Gives null when the widget has not appeared in time, so the callers check the result before
    // using it.
    template <class Screen>
    Screen* waitFor(const QString& key) {
        Screen* screen = nullptr;
        pumpUntil([&] { return (screen = find<Screen>(key)) != nullptr; }, 5000);
        return screen;
    }
    // Waits for the first load to end, in success or failure, then lets the screen rebuild.
    // Opening already sends the request, so the service's replies have to be set up before this
    // call.
    ExpertDirectoryScreen* openDirectory(std::optional<ExpertQuery> query = std::nullopt) {
        openExpertDirectory(navigator, std::move(query));
        auto* screen = waitFor<ExpertDirectoryScreen>(QStringLiteral("expert-directory"));
        if (screen) pumpUntil([&] { return !screen->loading(); }, 10000);
        pumpTurns(10);
        return screen;
    }
    // Calls add up: a second call for the same path sets the reply after the first one's. The
    // query plays no part, so a reply goes to whichever filter or page asks next.
    void routeExperts(const Json& list,
                      std::vector<std::pair<std::string, std::string>> headers = {}) {
        ScriptedReply reply = ScriptedReply::json(200, list.dump());
        for (auto& h : headers) reply.headers.push_back(h);
        service.route("GET", directoryPath("/experts"), reply);
    }

    std::unique_ptr<QWidget> window;
    framework::MessageHost* host = nullptr;
    framework::Navigator* navigator = nullptr;
};

// ---- directory ----

TEST_F(ExpertPagesTest, TheDirectoryListsTheFirstPageAndSearchesTheLoadedExperts) {
    // Fails on purpose, to bring the built-in divisions into use.
    service.route("GET", directoryPath("/geo/divisions"), ScriptedReply::raw(500, ""));
    routeExperts(Json::array({expert(1, "রহিম", "Dhaka", "সাভার"), expert(2, "করিম", "Khulna")}),
                 {{"X-WP-Total", "40"}, {"X-WP-TotalPages", "2"}});
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text(QStringLiteral("expert-directory-title")), QStringLiteral("বিশেষজ্ঞ তালিকা"));
    // The number is the total from the header, not the two experts loaded.
    EXPECT_EQ(text(QStringLiteral("expert-count")), QStringLiteral("৪০ জন বিশেষজ্ঞ"));
    EXPECT_TRUE(shown(QStringLiteral("expert-1")));
    EXPECT_TRUE(shown(QStringLiteral("expert-2")));
    EXPECT_TRUE(textsUnder(QStringLiteral("expert-1")).contains(QStringLiteral("সাভার, ঢাকা")));
    EXPECT_TRUE(textsUnder(QStringLiteral("expert-1")).contains(QStringLiteral("এখনও রিভিউ নেই")));
    EXPECT_TRUE(shown(QStringLiteral("expert-load-more")));
    // A failed division list offers the eight built-in divisions.
    pumpUntil([&] { return screen->divisionChoices().size() == 8; });
    EXPECT_EQ(screen->divisionChoices().front(), QStringLiteral("ঢাকা"));

    // Searching in Bengali finds the district the service stores in English; the count line
    // counts against the loaded experts, and the end row hides.
    screen->setSearchText(QStringLiteral(" ঢাকা "));
    pumpTurns(4);
    EXPECT_EQ(screen->searchText(), QStringLiteral("ঢাকা"));
    EXPECT_TRUE(shown(QStringLiteral("expert-1")));
    EXPECT_FALSE(shown(QStringLiteral("expert-2")));
    EXPECT_EQ(text(QStringLiteral("expert-count")),
              QStringLiteral("১ জন মিলেছে (লোড হওয়া ২ জনের মধ্যে)"));
    EXPECT_FALSE(shown(QStringLiteral("expert-load-more")));
    // The stored English name is searched too, whatever its case.
    screen->setSearchText(QStringLiteral("KHULNA"));
    pumpTurns(4);
    EXPECT_TRUE(shown(QStringLiteral("expert-2")));
    EXPECT_TRUE(shown(QStringLiteral("expert-search-clear")));
    // With a search that matches nothing, the empty state advises changing the filters or the
    // name; the wording differs when the service itself has no experts.
    screen->setSearchText(QStringLiteral("নেই এমন"));
    pumpTurns(4);
    EXPECT_EQ(textsUnder(QStringLiteral("expert-empty"))
                  .contains(QStringLiteral("ফিল্টার বদলে বা অন্য নামে খুঁজে দেখুন")),
              true);
    click(QStringLiteral("expert-search-clear"));
    pumpTurns(4);
    EXPECT_TRUE(screen->searchText().isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("expert-2")));
    // No further request for searching.
    EXPECT_EQ(requestsTo(directoryPath("/experts")).size(), 1u);
}

TEST_F(ExpertPagesTest, FurtherPagesAppendAndTheirFailureKeepsTheList) {
    // Replies in turn: the first page, the second, then a failure.
    routeExperts(Json::array({expert(1, "এক")}), {{"X-WP-TotalPages", "3"}});
    service.route("GET", directoryPath("/experts"),
                  ScriptedReply::json(200, Json::array({expert(2, "দুই")}).dump()));
    service.route("GET", directoryPath("/experts"), ScriptedReply::json(500, "{}"));
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    click(QStringLiteral("expert-load-more"));
    ASSERT_TRUE(pumpUntil([&] { return screen->experts().size() == 2 && !screen->loadingMore(); }));
    EXPECT_EQ(screen->query().page, 2);
    const auto asked = requestsTo(directoryPath("/experts"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].query, "sort=newest&per_page=20&page=2");
    // The second answer had no paging headers and one expert for 20: the last page.
    EXPECT_FALSE(screen->hasMore());

    // A failing further page keeps what is loaded and says so.
    auto more = screen->loadMore();
    ASSERT_TRUE(awaitFuture(more));
    EXPECT_EQ(screen->experts().size(), 2u);
    EXPECT_EQ(message(), QStringLiteral("আরও লোড করা যায়নি"));
}

TEST_F(ExpertPagesTest, AFailedFirstPageShowsTheMessageAndRetries) {
    // The first load takes the failure, the retry the empty list.
    service.route("GET", directoryPath("/experts"), ScriptedReply::json(503, "{}"));
    service.route("GET", directoryPath("/experts"), ScriptedReply::json(200, "[]"));
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->error().has_value());
    EXPECT_EQ(*screen->error(), QStringLiteral("সার্ভারে সমস্যা হয়েছে (503)"));
    EXPECT_TRUE(
        textsUnder(QStringLiteral("expert-load-failed")).contains(QStringLiteral("লোড করা যায়নি")));
    // After a failure there is no number to give, so the count line must not stand there with a
    // zero.
    EXPECT_FALSE(shown(QStringLiteral("expert-count")));
    // The retry button leads with the refresh glyph.
    auto* retry = find<QPushButton>(QStringLiteral("community-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->property("glyph").toString(), QStringLiteral("refresh"));
    EXPECT_FALSE(retry->icon().isNull());
    click(QStringLiteral("community-retry"));
    // Both conditions are needed: right after the click the screen may not be loading yet while
    // the old error still stands, and waiting for the loading alone would end too early.
    ASSERT_TRUE(pumpUntil([&] { return !screen->loading() && !screen->error(); }));
    pumpTurns(4);
    EXPECT_TRUE(textsUnder(QStringLiteral("expert-empty"))
                    .contains(QStringLiteral("কোনো বিশেষজ্ঞ পাওয়া যায়নি")));
    EXPECT_TRUE(textsUnder(QStringLiteral("expert-empty"))
                    .contains(QStringLiteral("শীঘ্রই নতুন বিশেষজ্ঞ যুক্ত হবে")));
    EXPECT_EQ(text(QStringLiteral("expert-count")), QStringLiteral("০ জন বিশেষজ্ঞ"));
}

// Loading a further page shows the small turning ring where "আরও দেখুন" stood, not a bar; the
// search field and the filter chips belong to the page and scroll away with the list.
TEST_F(ExpertPagesTest, LoadingMoreShowsTheRingAndTheSearchScrollsWithTheList) {
    Json page = Json::array();
    // Twelve cards make the list taller than the 900-pixel window, so it can scroll. They also
    // make "11" a search with exactly one match.
    for (int id = 1; id <= 12; ++id) page.push_back(expert(id, "বিশেষজ্ঞ " + std::to_string(id)));
    routeExperts(page, {{"X-WP-TotalPages", "3"}});
    // The second page never arrives, which holds the screen in its loading state for as long as
    // the checks need.
    service.route("GET", directoryPath("/experts"), ScriptedReply::hang());
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->hasMore());
    auto* list = find<QScrollArea>(QStringLiteral("expert-list"));
    auto* search = find<QLineEdit>(QStringLiteral("expert-search"));
    QWidget* chips = find(QStringLiteral("filter-division"));
    ASSERT_TRUE(list && search && chips);
    EXPECT_TRUE(list->widget()->isAncestorOf(search));
    EXPECT_TRUE(list->widget()->isAncestorOf(chips));
    // Places are measured against the viewport, so after scrolling by 100 both the field and the
    // chips must stand exactly 100 higher.
    const int searchTop = search->mapTo(list->viewport(), QPoint(0, 0)).y();
    const int chipsTop = chips->mapTo(list->viewport(), QPoint(0, 0)).y();
    // Typing keeps the field, its text and its focus while the list follows the search.
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("11"));
    pumpTurns(4);
    // The same pointer shows that the field was not built anew while the list changed; a new field
    // would have lost the focus and the cursor.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("expert-search")), search);
    EXPECT_EQ(search->text(), QStringLiteral("11"));
    EXPECT_EQ(screen->visibleExperts().size(), 1u);
    EXPECT_TRUE(search->hasFocus());
    // The search has to go before scrolling: one match alone would leave too little to scroll, and
    // the row for loading more is hidden while a search is on.
    search->clear();
    pumpTurns(4);
    list->verticalScrollBar()->setValue(100);
    pumpTurns(4);
    // The chips are built anew with the list; the one shown now stands where the first stood,
    // scrolled up with the page.
    chips = find(QStringLiteral("filter-division"));
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(list->verticalScrollBar()->value(), 100);
    EXPECT_EQ(search->mapTo(list->viewport(), QPoint(0, 0)).y(), searchTop - 100);
    EXPECT_EQ(chips->mapTo(list->viewport(), QPoint(0, 0)).y(), chipsTop - 100);

    // The scrolling above may have started the next page already. The button has then given way to
    // the ring, so it is pressed just when no load is running.
    if (!screen->loadingMore()) click(QStringLiteral("expert-load-more"));
    ASSERT_TRUE(pumpUntil([&] { return screen->loadingMore(); }));
    pumpTurns(4);
    QWidget* ring = find(QStringLiteral("expert-loading-more"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisibleTo(window.get()));
    EXPECT_EQ(qobject_cast<QProgressBar*>(ring), nullptr) << "a bar, not the ring";
    EXPECT_LE(ring->width(), 30);
    EXPECT_LE(ring->height(), 30);
    EXPECT_FALSE(shown(QStringLiteral("expert-load-more")));
}

// Turning the wheel further up at the top of the list pulls it: the first page is asked of the
// service again past the cached one; a wheel turned down only scrolls.
TEST_F(ExpertPagesTest, PullingTheListDownLoadsTheFirstPageAgainFromTheService) {
    Json page = Json::array();
    for (int id = 1; id <= 12; ++id) page.push_back(expert(id, "বিশেষজ্ঞ " + std::to_string(id)));
    // Two replies in turn: a list long enough to scroll, and after the pull a single new expert
    // whose id 40 is not in the first.
    routeExperts(page, {{"X-WP-TotalPages", "1"}});
    routeExperts(Json::array({expert(40, "নতুন বিশেষজ্ঞ")}), {{"X-WP-TotalPages", "1"}});
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    auto* list = find<QScrollArea>(QStringLiteral("expert-list"));
    ASSERT_NE(list, nullptr);
    const std::string experts = directoryPath("/experts");
    ASSERT_EQ(requestsTo(experts).size(), 1u);
    // Sends one wheel notch straight to the viewport. A delta of 120 is one step of a common
    // wheel, positive for turning up; the event is placed near the top edge, in the middle of the
    // width.
    const auto turn = [&](int delta) {
        const QPointF at(list->viewport()->width() / 2.0, 20);
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
        pumpTurns(2);
    };
    turn(-120);
    turn(-120);
    EXPECT_EQ(requestsTo(experts).size(), 1u) << "scrolling down asks nothing";
    // A pull starts at the top of the list, so the two notches down are undone first.
    list->verticalScrollBar()->setValue(0);
    pumpTurns(2);
    // The pull shows at once as the screen loading; its request reaches the service on its own
    // time, so a busy machine must not make the test pull twice.
    for (int i = 0; i < 4 && !screen->loading(); ++i) turn(120);
    pumpUntil([&] { return requestsTo(experts).size() > 1u; });
    ASSERT_EQ(requestsTo(experts).size(), 2u);
    // One expert instead of thirteen: the new first page replaces the list and is not added to it.
    ASSERT_TRUE(pumpUntil([&] { return !screen->loading() && screen->experts().size() == 1u; }));
    pumpTurns(4);
    EXPECT_TRUE(shown(QStringLiteral("expert-40")));
    EXPECT_FALSE(shown(QStringLiteral("expert-1")));
}

// A card's long name stops at two lines ending in an ellipsis, the whole name its tooltip; a
// service chip too long for the card is cut on its line with an ellipsis; the compact card cuts
// its institution at two lines.
TEST_F(ExpertPagesTest, CardsCutLongNamesServicesAndInstitutionsWithAnEllipsis) {
    const std::string longName =
        "মোহাম্মদ আব্দুল করিম চৌধুরী সাহেব এর সুদীর্ঘ নাম যা কোনোভাবেই দুই লাইনে আঁটবে না "
        "কারণ এটি অনেক অনেক লম্বা এবং আরও লম্বা";
    const std::string longService =
        "জমি জরিপ ও সীমানা নির্ধারণ এবং নামজারি ও খতিয়ান সংশোধনের পূর্ণাঙ্গ সেবা একসঙ্গে";
    Json one = expert(1, longName);
    one["primary_services"] = Json::array({Json{{"name", longService}}});
    routeExperts(Json::array({one}));
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    QWidget* card = find(QStringLiteral("expert-1"));
    ASSERT_NE(card, nullptr);
    auto* name = card->findChild<QLabel*>(QStringLiteral("expert-name"));
    ASSERT_NE(name, nullptr);
    // The label breaks its text itself with newline characters, so the lines can be counted and
    // measured one by one.
    const QStringList nameLines = name->text().split(QLatin1Char('\n'));
    EXPECT_EQ(nameLines.size(), 2) << name->text().toStdString();
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    EXPECT_LE(card->width(), window->width());
    EXPECT_EQ(name->toolTip(), QString::fromStdString(longName));
    // Measured with the label's own font; the one pixel allows for rounding.
    for (const QString& line : nameLines)
        EXPECT_LE(name->fontMetrics().horizontalAdvance(line), name->width() + 1);
    QLabel* chipLabel = nullptr;
    // The chip's text is cut, so it is found by its tooltip, which keeps the whole service name.
    for (QLabel* label : find(QStringLiteral("expert-services"))->findChildren<QLabel*>()) {
        if (label->toolTip() == QString::fromStdString(longService)) chipLabel = label;
    }
    ASSERT_NE(chipLabel, nullptr);
    EXPECT_TRUE(chipLabel->text().endsWith(QChar(0x2026))) << chipLabel->text().toStdString();
    EXPECT_FALSE(chipLabel->text().contains(QLatin1Char('\n')));
    EXPECT_LE(chipLabel->fontMetrics().horizontalAdvance(chipLabel->text()),
              chipLabel->width() + 1);
    // The chip's right edge in the card's coordinates: the label may fit its own width and still
    // run out of the card.
    EXPECT_LE(chipLabel->mapTo(card, QPoint(chipLabel->width(), 0)).x(), card->width());

    ExpertProfile profile;
    profile.id = 2;
    profile.name = "করিম";
    profile.institution =
        "বাংলাদেশ ভূমি জরিপ ও রেকর্ড অধিদপ্তরের জেলা কার্যালয়ের উপজেলা পর্যায়ের অফিস, যেখানে "
        "অনেক কাজ হয় এবং যার নাম অনেক লম্বা";
    // The compact card is tried on its own in a holder 220 pixels wide, narrow enough for the
    // institution to need more than two lines.
    auto* holder = new QWidget(window.get());
    holder->setGeometry(0, 0, 220, 400);
    auto* column = new QVBoxLayout(holder);
    column->addWidget(makeExpertCard(profile, {}, true, QStringLiteral("প্রোফাইল"), holder));
    holder->show();
    pumpTurns(4);
    auto* institution = holder->findChild<QLabel*>(QStringLiteral("expert-institution"));
    ASSERT_NE(institution, nullptr);
    EXPECT_EQ(institution->text().split(QLatin1Char('\n')).size(), 2)
        << institution->text().toStdString();
    EXPECT_TRUE(institution->text().endsWith(QChar(0x2026)));
}

TEST_F(ExpertPagesTest, FiltersPickedInTheSheetNarrowTheQuery) {
    service.route("GET", directoryPath("/geo/divisions"),
                  ScriptedReply::json(200, R"(["ঢাকা","খুলনা"])"));
    // This failure makes the screen offer the built-in districts.
    service.route("GET", directoryPath("/geo/districts"), ScriptedReply::raw(500, ""));
    // Two categories share one name and differ in their slug. The sheet shows names, so the pick
    // must still lead to one slug: the first, "legal-a".
    service.route("GET", directoryPath("/experts/categories"),
                  ScriptedReply::json(200, R"([{"id":1,"name":"আইনি","slug":"legal-a"},
                                               {"id":2,"name":"আইনি","slug":"legal-b"}])"));
    routeExperts(Json::array({expert(1, "এক", "Dhaka", "সাভার")}));
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !screen->categories().empty(); }));
    pumpTurns(4);
    EXPECT_FALSE(shown(QStringLiteral("filter-upazila")));
    EXPECT_FALSE(shown(QStringLiteral("filter-clear")));

    screen->pickDivision();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("pick-ঢাকা")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("pick-title")), QStringLiteral("বিভাগ বেছে নিন"));
    click(QStringLiteral("pick-ঢাকা"));
    // Waits for the load to end as well as for the filter, so that the next sheet opens over a
    // settled screen.
    ASSERT_TRUE(
        pumpUntil([&] { return screen->query().division.has_value() && !screen->loading(); }));
    // The query holds the English name the service expects, while the screen keeps the chosen
    // Bengali one for its chip.
    EXPECT_EQ(*screen->query().division, "Dhaka");
    EXPECT_EQ(screen->chosenDivision(), std::optional<QString>(QStringLiteral("ঢাকা")));
    // The district list failed: all 64 districts are offered.
    ASSERT_TRUE(pumpUntil([&] { return screen->districtChoices().size() == 64; }));

    screen->pickDistrict();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("pick-গাজীপুর")) != nullptr; }));
    click(QStringLiteral("pick-গাজীপুর"));
    ASSERT_TRUE(
        pumpUntil([&] { return screen->query().district.has_value() && !screen->loading(); }));
    pumpTurns(6);
    // Picking a district raises the page size from 20 to 100. The upazilas offered are those found
    // among the loaded experts: expert 1 alone gives সাভার, and this test scripts no upazila list.
    EXPECT_EQ(screen->query().perPage, 100);
    EXPECT_TRUE(shown(QStringLiteral("filter-upazila")));
    EXPECT_EQ(screen->upazilaChoices(), (std::vector<QString>{QStringLiteral("সাভার")}));

    screen->pickCategory();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("pick-আইনি")) != nullptr; }));
    click(QStringLiteral("pick-আইনি"));
    ASSERT_TRUE(
        pumpUntil([&] { return screen->query().category.has_value() && !screen->loading(); }));
    EXPECT_EQ(*screen->query().category, "legal-a");
    screen->toggleVerified();
    ASSERT_TRUE(pumpUntil([&] { return !screen->loading(); }));
    pumpTurns(4);
    // The last request carries all the picked filters together, in the service's order and with
    // English area names. No upazila was picked, so none is sent.
    EXPECT_EQ(
        requestsTo(directoryPath("/experts")).back().query,
        "division=Dhaka&district=Gazipur&category=legal-a&verified=1&sort=newest&per_page=100&"
        "page=1");

    // Choosing a division again clears the district and the upazila.
    screen->pickDivision();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("pick-খুলনা")) != nullptr; }));
    click(QStringLiteral("pick-খুলনা"));
    ASSERT_TRUE(pumpUntil(
        [&] { return screen->query().division == std::optional<std::string>("Khulna"); }));
    // A district belongs to its division: keeping Gazipur under Khulna would ask for a place that
    // doesn't exist.
    EXPECT_FALSE(screen->query().district.has_value());
    EXPECT_FALSE(screen->chosenDistrict().has_value());

    pumpUntil([&] { return !screen->loading(); });
    pumpTurns(4);
    click(QStringLiteral("filter-clear"));
    // Equal to a default query as a whole, so the page size raised for the district is back at 20
    // and the verified flag is off.
    EXPECT_EQ(screen->query(), ExpertQuery());
    EXPECT_FALSE(screen->chosenDivision().has_value());
}

// On a narrow window the chips overflow the row: its sideways scroll bar lies under them, and
// every chip is shown at its whole height.
TEST_F(ExpertPagesTest, OverflowingFilterChipsKeepTheirWholeHeight) {
    service.route("GET", directoryPath("/experts/categories"),
                  ScriptedReply::json(200, R"([{"id":1,"name":"আইনি","slug":"legal"}])"));
    routeExperts(Json::array({expert(1, "এক", "Dhaka", "সাভার")}));
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("filter-category")); }));
    pumpTurns(6);
    // Three steps up from a chip: the row's content widget, the scroll area's viewport, and the
    // scroll area itself. Another widget wrapped around the chips would break this climb, and the
    // check for null catches that.
    auto* row = qobject_cast<QScrollArea*>(find(QStringLiteral("filter-verified"))
                                                ->parentWidget()
                                                ->parentWidget()
                                                ->parentWidget());
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->horizontalScrollBar()->maximum(), 0) << "the chips overflow 480 pixels";
    ASSERT_TRUE(row->horizontalScrollBar()->isVisible());
    for (const char* key :
         {"filter-division", "filter-district", "filter-category", "filter-verified"}) {
        QWidget* chip = find(QString::fromLatin1(key));
        ASSERT_NE(chip, nullptr) << key;
        EXPECT_GE(chip->height(), 44) << key;
        // The chip's rectangle in viewport coordinates. QRect::bottom() is the last pixel inside,
        // hence the height less 1 in the comparison below.
        const QRect inView(chip->mapTo(row->viewport(), QPoint(0, 0)), chip->size());
        EXPECT_GE(inView.top(), 0) << key;
        EXPECT_LE(inView.bottom(), row->viewport()->height() - 1) << key << ": cut by the bar";
    }
}

TEST_F(ExpertPagesTest, AChoiceSheetWithoutChoicesOnlyDismisses) {
    routeExperts(Json::array());
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    auto picked = showChoiceSheet(screen, QStringLiteral("উপজেলা বেছে নিন"), {}, std::nullopt,
                                  QStringLiteral("সব উপজেলা"));
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("pick-empty")); }));
    EXPECT_TRUE(
        textsUnder(QStringLiteral("pick-empty")).contains(QStringLiteral("তালিকা পাওয়া যায়নি")));
    // There is nothing to choose and nothing chosen, so the row for clearing the choice is left
    // out.
    EXPECT_EQ(find(QStringLiteral("pick-clear")), nullptr);
    // The sheet opens at 60 % of the window's height, whatever its list holds.
    auto* sheet = find<QWidget>(QStringLiteral("choice-sheet"));
    ASSERT_NE(sheet, nullptr);
    // In a navigator 900 pixels high the sheet is 540 high.
    EXPECT_EQ(sheet->height(), qRound(navigator->height() * 0.6));
    navigator->pop();
    ASSERT_TRUE(awaitFuture(picked));
    // A dismissal completes the future without a value, which lets the caller tell it from a pick.
    EXPECT_FALSE(picked.value().has_value());
}

TEST_F(ExpertPagesTest, TwoQuickFilterChangesShowOnlyTheSecondAnswer) {
    routeExperts(Json::array({expert(1, "প্রথম")}));
    service.route("GET", directoryPath("/experts"),
                  ScriptedReply::json(200, Json::array({expert(7, "সাত")}).dump()));
    service.route("GET", directoryPath("/experts"),
                  ScriptedReply::json(200, Json::array({expert(8, "আট")}).dump()));
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    // Counted before the change, so the wait below sees the first change's own request and not the
    // one that opened the page.
    const auto before = requestsTo(directoryPath("/experts")).size();
    screen->toggleVerified();
    // The fake service answers in the order requests reach it; the second change goes out once
    // the first has arrived, so "seven" is the answer to the first change and "eight" to the
    // second, and the first may still come back after the second was sent.
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(directoryPath("/experts")).size() > before; }));
    auto second = screen->reload(true);
    ASSERT_TRUE(awaitFuture(second));
    // Extra turns give a late answer to the first change the chance to arrive. Were it not
    // ignored, expert 7 would replace expert 8 here.
    pumpTurns(20);
    ASSERT_EQ(screen->experts().size(), 1u);
    EXPECT_EQ(screen->experts()[0].id, 8);
}

TEST_F(ExpertPagesTest, ACardOpensTheProfileOverTheDirectory) {
    routeExperts(Json::array({expert(3, "সালমা", "Rajshahi")}));
    // Opening a profile reads the expert's reviews, so that path needs a reply too.
    service.route("GET", directoryPath("/experts/3/reviews"),
                  ScriptedReply::json(200, R"({"reviews":[],"avg_rating":0,"review_count":0})"));
    auto* screen = openDirectory();
    ASSERT_NE(screen, nullptr);
    auto* card = find<CommunityCard>(QStringLiteral("expert-3"));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    auto* profile = waitFor<ExpertProfileScreen>(QStringLiteral("expert-profile"));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->expert().name, "সালমা");
}

// ---- profile ----

class ExpertProfileTest : public ExpertPagesTest {
  protected:
    // Waits until the reviews have been read or have failed, then lets the page rebuild. The
    // reviews' reply must be in place before this call.
    ExpertProfileScreen* openProfile(const ExpertProfile& e) {
        openExpertProfile(navigator, e);
        auto* screen = waitFor<ExpertProfileScreen>(QStringLiteral("expert-profile"));
        if (screen) pumpUntil([&] { return !screen->reviewsLoading(); }, 10000);
        pumpTurns(10);
        return screen;
    }
    // The rating 3 and the count 1 differ from what the reviews answer later, so a test can see
    // which of the two the header shows. The upazila is left empty, to be skipped in the place
    // line.
    ExpertProfile sample() {
        ExpertProfile e;
        e.id = 5;
        e.name = "রহিমা বেগম";
        e.designation = "আমিন";
        e.institution = "ভূমি অফিস";
        e.village = "চরপাড়া";
        e.district = "Dhaka";
        e.division = "Dhaka";
        e.primaryServices = {"সার্ভে সেবা"};
        e.isVerified = true;
        e.avgRating = 3;
        e.reviewCount = 1;
        return e;
    }
};

TEST_F(ExpertProfileTest, TheDirectoryAndAProfileStartOnTheirLoadingPlaceholders) {
    // Made but not yet shown: nothing is asked of the service, and both lists already stand as
    // loading, so their first frame shows the placeholders.
    auto directory = std::make_unique<ExpertDirectoryScreen>(std::nullopt, client.get());
    auto profile = std::make_unique<ExpertProfileScreen>(sample(), client.get());
    EXPECT_TRUE(directory->loading());
    EXPECT_TRUE(directory->searchText().isEmpty());
    auto* search =
        framework::findByKey<QLineEdit>(directory.get(), QStringLiteral("expert-search"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_NE(framework::findByKey(directory.get(), QStringLiteral("expert-loading")), nullptr);
    EXPECT_TRUE(profile->reviewsLoading());
    EXPECT_NE(framework::findByKey(profile.get(), QStringLiteral("expert-reviews-loading")),
              nullptr);
    pumpTurns(4);
    // Even after a few turns of the event loop nothing has been asked: making a screen does not
    // start its loading.
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(ExpertProfileTest, TheHeaderTakesTheRatingOfTheReviewsRead) {
    service.route("GET", directoryPath("/experts/5/reviews"),
                  ScriptedReply::json(200, R"({"avg_rating":"4.5","review_count":7,"reviews":[
                      {"rating":9,"comment":"খুব ভালো"},{"rating":0,"comment":"   "},
                      {"rating":4,"comment":"ভালো"}]})"));
    // With this path failing, the name, the designation and the place below can come only from the
    // record handed to the page.
    service.route("GET", directoryPath("/experts/5"), ScriptedReply::raw(500, ""));
    auto* screen = openProfile(sample());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text(QStringLiteral("expert-profile-title")), QStringLiteral("বিশেষজ্ঞ প্রোফাইল"));
    EXPECT_EQ(text(QStringLiteral("expert-profile-name")), QStringLiteral("রহিমা বেগম"));
    EXPECT_EQ(text(QStringLiteral("expert-profile-designation")), QStringLiteral("আমিন"));
    // The reviews' answer wins over the record: 4.5 and 7, not the sample's 3 and 1.
    EXPECT_EQ(text(QStringLiteral("expert-profile-rating")), QStringLiteral("৪.৫ · ৭টি রিভিউ"));
    // Village, district and division in Bengali. District and division share a name here, and it
    // is shown for both.
    EXPECT_EQ(text(QStringLiteral("expert-profile-place")), QStringLiteral("চরপাড়া, ঢাকা, ঢাকা"));
    EXPECT_TRUE(shown(QStringLiteral("expert-profile-verified")));
    EXPECT_TRUE(textsUnder(QStringLiteral("expert-profile-services"))
                    .contains(QStringLiteral("সার্ভে সেবা")));
    ASSERT_TRUE(screen->reviewPage().has_value());
    // The counts are made from the three reviews received, not from the stated seven. The rating 9
    // is brought down to five stars, 4 counts as it is, and 0 falls in no group.
    EXPECT_EQ(expertRatingCounts(*screen->reviewPage()),
              (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}}));
    EXPECT_TRUE(shown(QStringLiteral("expert-review-0")));
    // A comment of blanks has no comment line.
    EXPECT_FALSE(textsUnder(QStringLiteral("expert-review-1")).contains(QStringLiteral("   ")));
    EXPECT_EQ(find(QStringLiteral("expert-review-1"))
                  ->findChildren<QLabel*>(QStringLiteral("expert-review-comment"))
                  .size(),
              0);
    EXPECT_EQ(text(QStringLiteral("rating-summary-count")), QStringLiteral("৭টি রিভিউ"));
    // No contact field shows.
    EXPECT_FALSE(textsUnder(QStringLiteral("expert-profile")).contains(QStringLiteral("017")));
}

TEST_F(ExpertProfileTest, ReviewFailuresAndTheEmptyState) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        QString expected;
    };
    // The service's own message is shown as it is, a dropped connection gives the advice to check
    // the internet, and an empty list is no error at all.
    const Case cases[] = {
        {"service message", ScriptedReply::json(500, R"({"message":"ব্যস্ত"})"),
         QStringLiteral("ব্যস্ত")},
        {"dropped", ScriptedReply::drop(), QStringLiteral("ইন্টারনেট সংযোগ পরীক্ষা করুন")},
        {"empty", ScriptedReply::json(200, R"({"reviews":[]})"), QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase(++n);
        service.route("GET", directoryPath("/experts/5/reviews"), c.reply);
        ExpertProfile e = sample();
        // With the sample's count of 1 the header would still show a rating; zero lets it say that
        // there are no reviews yet.
        e.reviewCount = 0;
        auto* screen = openProfile(e);
        ASSERT_NE(screen, nullptr);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(screen->reviewsError().has_value());
            EXPECT_TRUE(textsUnder(QStringLiteral("expert-reviews-empty"))
                            .contains(QStringLiteral("এখনও কোনো রিভিউ নেই")));
            EXPECT_TRUE(shown(QStringLiteral("expert-review-empty-write")));
            EXPECT_EQ(text(QStringLiteral("expert-profile-rating")),
                      QStringLiteral("এখনও রিভিউ নেই"));
        } else {
            EXPECT_EQ(screen->reviewsError(), std::optional<QString>(c.expected));
            EXPECT_TRUE(textsUnder(QStringLiteral("expert-reviews-failed")).contains(c.expected));
        }
        // The next case opens a profile of its own, and the lookup by key must not find this one
        // again.
        navigator->pop();
        pumpTurns(20);
    }
}

TEST_F(ExpertProfileTest, MessagingSignedOutWithoutTheServiceAndOpened) {
    service.route("GET", directoryPath("/experts/5/reviews"), ScriptedReply::json(200, "{}"));
    // Signed out before the page opens, so both actions below have to refuse with their own hint.
    session.reset();
    auto* screen = openProfile(sample());
    ASSERT_NE(screen, nullptr);
    auto signedOut = screen->messageExpert();
    ASSERT_TRUE(awaitFuture(signedOut));
    EXPECT_EQ(message(), QStringLiteral("বার্তা পাঠাতে আগে প্রোফাইল থেকে লগইন করুন"));
    EXPECT_FALSE(screen->openingThread());
    auto review = screen->writeReview();
    ASSERT_TRUE(awaitFuture(review));
    // The bar may still show the hint about messages, so the wait is for the text to change, not
    // for a bar to appear.
    pumpUntil([&] { return message() == QStringLiteral("রিভিউ দিতে আগে প্রোফাইল থেকে লগইন করুন"); });
    EXPECT_EQ(message(), QStringLiteral("রিভিউ দিতে আগে প্রোফাইল থেকে লগইন করুন"));

    // Signed in, the service has no messaging yet: the coming-soon sheet.
    session = signedInAs("Bearer tok");
    // Assigning the new client lets go of the old one, so the plain pointer the app uses has to be
    // replaced straight after. The open screen goes on with the new client.
    client = makeClient();
    useServiceRestClient(client.get());
    // Replies in turn: no messaging yet, then the thread.
    service.route("POST", communityPath("/messages/threads"), ScriptedReply::raw(404, ""));
    service.route(
        "POST", communityPath("/messages/threads"),
        ScriptedReply::json(200, R"({"thread":{"id":77,"expert":{"name":"রহিমা বেগম"}}})"));
    screen->messageExpert();
    // True at once, before the event loop turns: this is what keeps a second tap from sending a
    // second request.
    EXPECT_TRUE(screen->openingThread());
    ASSERT_TRUE(pumpUntil([&] {
        auto* button = find<QAbstractButton>(QStringLiteral("expert-message"));
        return button && !button->isEnabled();
    }));
    // A second tap while the request runs does nothing.
    screen->messageExpert();
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("expert-message-unavailable")); }));
    EXPECT_TRUE(textsUnder(QStringLiteral("expert-message-unavailable"))
                    .contains(QStringLiteral("বার্তা শীঘ্রই চালু হচ্ছে")));
    const auto posts = requestsTo(communityPath("/messages/threads"));
    // One request in all: the signed-out tap sent none, and neither did the tap made while the
    // first was running.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, "expert_id=5");
    EXPECT_EQ(posts[0].header("authorization"), "Bearer tok");
    // Closes the coming-soon sheet, which leaves the profile on top for the next try.
    navigator->pop();
    pumpTurns(20);

    // The thread comes back: the conversation opens as a visitor.
    service.route("GET", communityPath("/messages/threads/77"), ScriptedReply::json(200, "{}"));
    screen->messageExpert();
    auto* conversation = waitFor<community::ConversationScreen>(QStringLiteral("conversation"));
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->role(), "visitor");
    EXPECT_EQ(conversation->controller().thread().id, 77);
}

TEST_F(ExpertProfileTest, AReviewPostedTwiceIsRefusedInTheFormAndAcceptedOnceDropsTheCache) {
    service.route("GET", directoryPath("/experts/5/reviews"), ScriptedReply::json(200, "{}"));
    auto* screen = openProfile(sample());
    ASSERT_NE(screen, nullptr);
    // Fills the caches by hand: one stored page, the reviewed expert 5, and expert 6, who has
    // nothing to do with the review.
    client->directoryPages()["x"] = "{}";
    client->expertProfiles()["5"] = "{}";
    client->expertProfiles()["6"] = "{}";
    service.route("POST", directoryPath("/experts/5/reviews"),
                  ScriptedReply::json(409, R"({"code":"already","message":"x"})"));
    service.route("POST", directoryPath("/experts/5/reviews"), ScriptedReply::json(200, "{}"));
    auto refused = postExpertReview(*client, "ভালো কাজ", 5, 4);
    ASSERT_TRUE(awaitFuture(refused));
    ASSERT_TRUE(refused.hasError());
    EXPECT_EQ(failureOf<CommunityRestError>(refused)->status, 409);
    // A refused review changes nothing on the service, so both stored experts and the page stay.
    EXPECT_EQ(client->expertProfiles().size(), 2u);
    EXPECT_EQ(client->directoryPages().size(), 1u);
    auto posted = postExpertReview(*client, "ভালো কাজ", 5, 4);
    ASSERT_TRUE(awaitFuture(posted));
    EXPECT_FALSE(posted.hasError());
    const auto posts = requestsTo(directoryPath("/experts/5/reviews"));
    // The path also received the GET made when the profile opened, so the number is a lower bound
    // and the post is taken from the end.
    ASSERT_GE(posts.size(), 2u);
    EXPECT_EQ(posts.back().method, "POST");
    EXPECT_EQ(
        posts.back().body,
        "comment=%E0%A6%AD%E0%A6%BE%E0%A6%B2%E0%A7%8B%20%E0%A6%95%E0%A6%BE%E0%A6%9C&rating=4");
    // After an accepted review all stored pages go, since a page may list the expert with the old
    // rating. Of the single experts just number 5 is dropped, and 6 stays.
    EXPECT_TRUE(client->directoryPages().empty());
    EXPECT_EQ(client->expertProfiles().count("5"), 0u);
    EXPECT_EQ(client->expertProfiles().count("6"), 1u);
}

TEST_F(ExpertProfileTest, TheReviewFormSaysWhenTheExpertWasReviewedAlreadyAndThanksOnSuccess) {
    service.route("GET", directoryPath("/experts/5/reviews"), ScriptedReply::json(200, "{}"));
    service.route("POST", directoryPath("/experts/5/reviews"),
                  ScriptedReply::json(409, R"({"code":"dup","message":"Duplicate"})"));
    service.route("POST", directoryPath("/experts/5/reviews"), ScriptedReply::json(201, "{}"));
    auto* screen = openProfile(sample());
    ASSERT_NE(screen, nullptr);
    click(QStringLiteral("expert-review"));
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("review-form")); }));
    EXPECT_EQ(text(QStringLiteral("review-form-title")), QStringLiteral("রহিমা বেগম সম্পর্কে রিভিউ"));
    EXPECT_EQ(
        text(QStringLiteral("review-note")),
        QStringLiteral("রিভিউ যাচাইয়ের পর প্রকাশিত হবে। একজন বিশেষজ্ঞকে একবারই রিভিউ দেওয়া যায়।"));
    click(QStringLiteral("star-pick-4"));
    auto* comment = find<QPlainTextEdit>(QStringLiteral("review-comment"));
    ASSERT_NE(comment, nullptr);
    comment->setPlainText(QStringLiteral("সময়মতো মাপজোখ করে দিয়েছেন"));
    click(QStringLiteral("review-submit"));
    ASSERT_TRUE(pumpUntil([&] {
        // The 409 decides the text: the form shows its own sentence in Bengali, not the service's
        // "Duplicate".
        return text(QStringLiteral("review-error")) ==
               QStringLiteral("আপনি এই বিশেষজ্ঞকে আগেই রিভিউ দিয়েছেন");
    }));
    // The form stays open with the stars and the comment in it, so the second submit needs nothing
    // filled in again.
    EXPECT_TRUE(shown(QStringLiteral("review-form")));
    click(QStringLiteral("review-submit"));
    ASSERT_TRUE(pumpUntil(
        [&] { return message() == QStringLiteral("ধন্যবাদ! রিভিউ যাচাইয়ের পর প্রকাশিত হবে।"); }));
    // The reviews are read again after the thank-you.
    ASSERT_TRUE(
        pumpUntil([&] { return requestsTo(directoryPath("/experts/5/reviews")).size() == 4; }));
    const auto asked = requestsTo(directoryPath("/experts/5/reviews"));
    EXPECT_EQ(asked[1].header("authorization"), "Bearer tok");
    EXPECT_EQ(asked.back().method, "GET");
}

// ---- widgets ----

TEST(ExpertWidgets, StarsAndLabels) {
    using F = StarFill;
    // The fraction decides the fifth star: 0.2 leaves an outline, 0.3 gives a half star, and 0.75
    // already fills it.
    EXPECT_EQ(starFills(4.2), (std::array<F, 5>{F::full, F::full, F::full, F::full, F::outline}));
    EXPECT_EQ(starFills(4.3), (std::array<F, 5>{F::full, F::full, F::full, F::full, F::half}));
    EXPECT_EQ(starFills(4.75), (std::array<F, 5>{F::full, F::full, F::full, F::full, F::full}));
    // One decimal, rounded, in Bengali digits. A rating of 0 means none was given and shows a
    // dash.
    EXPECT_EQ(ratingLabel(4.66), QStringLiteral("৪.৭"));
    EXPECT_EQ(ratingLabel(0), QStringLiteral("—"));
    EXPECT_EQ(ratingLine(4.5, 12), QStringLiteral("৪.৫ · ১২টি রিভিউ"));
    // Without reviews the rating is not shown, even if one is passed in.
    EXPECT_EQ(ratingLine(4.5, 0), QStringLiteral("এখনও রিভিউ নেই"));
    const auto fractions = ratingBarFractions({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 3}});
    EXPECT_DOUBLE_EQ(fractions.at(5), 1.0);
    EXPECT_DOUBLE_EQ(fractions.at(4), 0.0);
    // Without reviews the fractions are zero, not the result of a division by zero, and the entry
    // for five stars is still there to read.
    EXPECT_DOUBLE_EQ(ratingBarFractions({}).at(5), 0.0);
    EXPECT_EQ(landingTotalText(std::nullopt), QStringLiteral("সারা দেশের বিশেষজ্ঞ"));
    EXPECT_EQ(landingTotalText(125), QStringLiteral("১২৫ জন বিশেষজ্ঞ যুক্ত আছেন"));
}

// ---- services landing ----

class ServicesLandingTest : public ExpertPagesTest {
  protected:
    ServicesLandingTest() : directory(std::make_shared<CommunityExpertDirectory>()) {}
    // Opens the landing with links that merely record what was asked for. The tests can thus check
    // the query or the expert's id without a directory, a profile or a chat really opening.
    ServicesLanding* openLanding() {
        ServicesLandingLinks links;
        links.directory = directory.get();
        links.openDirectory = [this](QWidget*, std::optional<ExpertQuery> q) {
            openedQueries.push_back(q);
        };
        links.openProfile = [this](QWidget*, const ExpertProfile& e) {
            openedProfiles.push_back(e.id);
        };
        links.openSupportChat = [this](QWidget*) { ++chatsOpened; };
        auto* landing = new ServicesLanding(links);
        navigator->push(
            std::make_shared<framework::PageRoute>([landing](QWidget* parent) -> QWidget* {
                landing->setParent(parent);
                return landing;
            }));
        // Waits until the landing has begun its loading; what has arrived by then depends on the
        // replies the test set up.
        pumpUntil([&] { return landing->started(); });
        return landing;
    }
    std::shared_ptr<CommunityExpertDirectory> directory;
    std::vector<std::optional<ExpertQuery>> openedQueries;
    std::vector<std::int64_t> openedProfiles;
    int chatsOpened = 0;
};

TEST_F(ServicesLandingTest, BeforeAnswersThenTheBuiltInCategoriesWithTheirCounts) {
    // None of the three requests is ever answered, so the page stays as it looks before any data.
    service.route("GET", directoryPath("/experts/categories"), ScriptedReply::hang());
    service.route("GET", directoryPath("/experts/marquee"), ScriptedReply::hang());
    service.route("GET", directoryPath("/experts"), ScriptedReply::hang());
    auto* landing = openLanding();
    ASSERT_NE(landing, nullptr);
    pumpTurns(6);
    EXPECT_EQ(text(QStringLiteral("services-title")), QStringLiteral("প্রফেশনাল সার্ভিস"));
    EXPECT_TRUE(shown(QStringLiteral("services-grid-loading")));
    EXPECT_TRUE(shown(QStringLiteral("services-featured-loading")));
    // The line has a wording without a number for as long as the total is unknown.
    EXPECT_EQ(text(QStringLiteral("services-total")), QStringLiteral("সারা দেশের বিশেষজ্ঞ"));
    EXPECT_TRUE(shown(QStringLiteral("services-whatsapp")));
    EXPECT_EQ(text(QStringLiteral("services-whatsapp")),
              QStringLiteral("সাহায্য দরকার? WhatsApp করুন"));
    click(QStringLiteral("services-whatsapp"));
    EXPECT_EQ(chatsOpened, 1);
    click(QStringLiteral("services-find"));
    ASSERT_EQ(openedQueries.size(), 1u);
    // The button for finding experts passes no query at all, leaving the directory to open on its
    // defaults.
    EXPECT_FALSE(openedQueries[0].has_value());
}

// The green card at the top casts its shadow in its own green: the page just under the card is
// darker, and greener, than the page just above it.
TEST_F(ServicesLandingTest, TheHeroCardCastsItsGreenShadow) {
    service.route("GET", directoryPath("/experts/categories"), ScriptedReply::hang());
    service.route("GET", directoryPath("/experts/marquee"), ScriptedReply::hang());
    service.route("GET", directoryPath("/experts"), ScriptedReply::hang());
    auto* landing = openLanding();
    ASSERT_NE(landing, nullptr);
    QWidget* hero = find<QWidget>(QStringLiteral("services-hero"));
    ASSERT_NE(hero, nullptr);
    // The grab takes the page as it stands at that moment, so the wait comes before it.
    QTest::qWait(600);
    QWidget* page = landing;
    const QImage shot = page->grab().toImage();
    const QRect box(hero->mapTo(page, QPoint(0, 0)), hero->size());
    // Takes a point in the page's own units and scales it by the image's pixel ratio, so the right
    // pixel is read on high-density screens too.
    const auto at = [&](int x, int y) {
        return shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio());
    };
    const int x = box.center().x();
    // Three pixels above the card, but never outside the page, should the card begin at its very
    // top.
    const QColor above = at(x, std::max(0, box.top() - 3));
    const QColor below = at(x, box.bottom() + 5);
    // The page below must be darker by more than 6 steps of lightness, so a faint difference in
    // colour does not pass for a shadow.
    EXPECT_LT(below.lightness() + 6, above.lightness())
        << "above " << above.name().toStdString() << " below " << below.name().toStdString();
    // Green less red measures the tint: a grey shadow would darken the page and leave this
    // difference as it was.
    EXPECT_GT(below.green() - below.red(), above.green() - above.red());
}

// The join banner passes to a new theme's card surface over its look's change, not at once; the
// page itself stays as it was built.
TEST_F(ServicesLandingTest, TheJoinBannerEasesIntoANewTheme) {
    service.route("GET", directoryPath("/experts/categories"), ScriptedReply::hang());
    service.route("GET", directoryPath("/experts/marquee"), ScriptedReply::hang());
    service.route("GET", directoryPath("/experts"), ScriptedReply::hang());
    // The theme is placed on the window before the landing opens, so the banner is first painted
    // in the light colours that the check below compares with.
    framework::ThemeHost* theme = framework::overrideTheme(
        window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
    auto* landing = openLanding();
    ASSERT_NE(landing, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("services-join")); }));
    // A guarded pointer turns null if the banner is deleted. Its still being set at the end shows
    // that the same widget changed its look and was not built anew.
    QPointer<QWidget> banner = find<QWidget>(QStringLiteral("services-join"));
    ASSERT_TRUE(banner);
    pumpTurns(4);
    // Inside the rounded card, clear of its icon and texts.
    const auto painted = [&] {
        return banner->grab().toImage().pixelColor(QPoint(6, banner->height() / 2) *
                                                   banner->devicePixelRatioF());
    };
    const QColor light = painted();
    const framework::ThemeData dark = framework::ThemeData::fromPalette(framework::Brightness::dark);
    EXPECT_EQ(light.name().toStdString(), framework::ThemeData::fromPalette(framework::Brightness::light)
                                              .palette.cardSurface.name()
                                              .toStdString());
    theme->setData(dark);
    // At the change itself the banner still shows its old surface...
    EXPECT_EQ(painted().name().toStdString(), light.name().toStdString());
    // ...and reaches the new one once its look has run.
    ASSERT_TRUE(pumpUntil(
        [&] { return banner && painted().name() == dark.palette.cardSurface.name(); }, 5000))
        << painted().name().toStdString();
    EXPECT_TRUE(banner);
}

TEST_F(ServicesLandingTest, TheServiceAnswersFillTilesFeaturedAndTotal) {
    service.route("GET", directoryPath("/experts/categories"), ScriptedReply::json(200, "[]"));
    service.route(
        "GET", directoryPath("/experts/marquee"),
        ScriptedReply::json(
            200,
            Json::array({Json{{"id", 9}, {"name", "নাসির"}, {"designation", "সার্ভেয়ার"}}}).dump()));
    // The list is empty but the header says 125. This one reply serves the total and the category
    // counts alike, which is why both show the same number further down.
    ScriptedReply counted = ScriptedReply::json(200, "[]");
    counted.headers.emplace_back("X-WP-Total", "125");
    service.route("GET", directoryPath("/experts"), counted);
    auto* landing = openLanding();
    ASSERT_NE(landing, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("services-featured")); }, 10000));
    ASSERT_TRUE(pumpUntil(
        [&] {
            return text(QStringLiteral("services-total")) ==
                   QStringLiteral("১২৫ জন বিশেষজ্ঞ যুক্ত আছেন");
        },
        10000));
    // The service answered no categories: the six built-in tiles, each with its own count.
    for (const NamedItem& c : fallbackServiceCategories())
        EXPECT_TRUE(shown(QStringLiteral("service-") + QString::fromStdString(c.slug)));
    ASSERT_TRUE(pumpUntil(
        [&] {
            auto* card = find<ServiceCard>(QStringLiteral("service-legal-advice"));
            return card && card->countLine()->text() == QStringLiteral("১২৫ জন বিশেষজ্ঞ →");
        },
        10000));
    // Each slug was counted; a tile without an answer would still show its wording without a
    // number.
    EXPECT_EQ(landing->countedSlugs().size(), 6u);
    // A set, because the order in which the counts go out is of no interest here.
    std::set<std::string> categoryQueries;
    for (const auto& r : requestsTo(directoryPath("/experts"))) categoryQueries.insert(r.query);
    EXPECT_TRUE(categoryQueries.count("category=legal-advice&sort=newest&per_page=1&page=1"));
    EXPECT_TRUE(categoryQueries.count("sort=newest&per_page=1&page=1"));
    EXPECT_TRUE(
        textsUnder(QStringLiteral("services-featured")).contains(QStringLiteral("সার্ভেয়ার")));

    // The tiles share the grid's width evenly, each at most 260 wide and 168 high.
    {
        QWidget* grid = find<QWidget>(QStringLiteral("services-grid"));
        ASSERT_NE(grid, nullptr);
        const int width = grid->width();
        // This is the width divided by 272, a tile of 260 and a gap of 12, rounded up. A grid 448
        // wide gives 719 / 272, so 2 columns, and tiles of (448 - 12) / 2 = 218.
        const int columns = std::max(1, (width + 12 + 259) / 272);
        const int tileWidth = (width - (columns - 1) * 12) / columns;
        int rightmost = 0;
        for (const NamedItem& c : fallbackServiceCategories()) {
            auto* card = find<ServiceCard>(QStringLiteral("service-") + QString::fromStdString(c.slug));
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->width(), tileWidth) << c.slug;
            EXPECT_LE(card->width(), 260) << c.slug;
            EXPECT_EQ(card->height(), 168) << c.slug;
            rightmost = std::max(rightmost, card->geometry().right());
        }
        // Whole-number division can leave up to columns - 1 pixels over at the right, and
        // QRect::right() lies one pixel inside the edge; together that makes the allowance of
        // `columns`.
        EXPECT_GE(rightmost, width - columns) << "the row spans the grid";
    }

    // The legal advice tile opens the directory for that category, verified off, page 1, 20.
    auto* tile = find<ServiceCard>(QStringLiteral("service-legal-advice"));
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_EQ(openedQueries.size(), 1u);
    ASSERT_TRUE(openedQueries[0].has_value());
    EXPECT_EQ(openedQueries[0]->category, std::optional<std::string>("legal-advice"));
    EXPECT_FALSE(openedQueries[0]->verified);
    EXPECT_EQ(openedQueries[0]->perPage, 20);
    // The tile's click was merely recorded, so the landing is still on top and its featured card
    // can be clicked next.
    auto* card = find<CommunityCard>(QStringLiteral("services-expert-9"));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(openedProfiles, (std::vector<std::int64_t>{9}));

    // A refresh answers the featured list from memory.
    auto refreshed = landing->refresh();
    ASSERT_TRUE(awaitFuture(refreshed));
    // The count includes the load made on opening, so the refresh itself sent no request for the
    // featured list.
    EXPECT_EQ(requestsTo(directoryPath("/experts/marquee")).size(), 1u);
}

TEST_F(ServicesLandingTest, AnUnreachableDirectoryShowsNoCountsNoFeaturedAndTheBuiltInTiles) {
    service.route("GET", directoryPath("/experts/categories"), ScriptedReply::drop());
    service.route("GET", directoryPath("/experts/marquee"), ScriptedReply::drop());
    service.route("GET", directoryPath("/experts"), ScriptedReply::drop());
    auto* landing = openLanding();
    ASSERT_NE(landing, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("services-featured-empty")); }, 10000));
    EXPECT_EQ(text(QStringLiteral("services-featured-empty")),
              QStringLiteral("এখন তালিকা আনা যায়নি — নিচে টেনে আবার চেষ্টা করুন।"));
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("service-survey")); }, 10000));
    pumpTurns(20);
    // With the count unreachable the tile invites a look at the experts, where it would otherwise
    // give a number.
    EXPECT_EQ(find<ServiceCard>(QStringLiteral("service-survey"))->countLine()->text(),
              QStringLiteral("বিশেষজ্ঞ দেখুন →"));
    EXPECT_EQ(text(QStringLiteral("services-total")), QStringLiteral("সারা দেশের বিশেষজ্ঞ"));
}

TEST_F(ServicesLandingTest, AWindowGrowingToExpandedSwitchesToTwoPanesWithoutLoading) {
    service.route("GET", directoryPath("/experts/categories"), ScriptedReply::json(200, "[]"));
    service.route("GET", directoryPath("/experts/marquee"),
                  ScriptedReply::json(200, Json::array({expert(9, "নাসির")}).dump()));
    service.route("GET", directoryPath("/experts"), ScriptedReply::json(200, "[]"));
    window->resize(800, 900);
    // No layout ties the host to the window, so it has to be resized by hand along with it, here
    // and again below.
    host->setGeometry(0, 0, 800, 900);
    auto* landing = openLanding();
    ASSERT_NE(landing, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("services-featured")); }, 10000));
    pumpTurns(20);
    EXPECT_FALSE(landing->wideLayout());
    EXPECT_TRUE(shown(QStringLiteral("services-list")));
    EXPECT_FALSE(shown(QStringLiteral("services-list-end")));
    // Requests to all paths are counted, so that any load set off by the change of layout shows
    // up.
    const std::size_t asked = service.requests.size();

    window->resize(1100, 900);
    host->setGeometry(0, 0, 1100, 900);
    ASSERT_TRUE(pumpUntil([&] { return landing->wideLayout(); }));
    pumpTurns(10);
    EXPECT_TRUE(shown(QStringLiteral("services-list")));
    EXPECT_TRUE(shown(QStringLiteral("services-list-end")));
    EXPECT_TRUE(shown(QStringLiteral("services-expert-9")));
    EXPECT_EQ(service.requests.size(), asked);
}

// ---- installation ----

TEST_F(ExpertPagesTest, InstallingMakesTheHomePreviewButtonsOpenThePages) {
    // Starts from empty actions, so those found below must have been put there by installExperts.
    installCommunityPreviewActions({});
    MainShellPages pages;
    installExperts(pages);
    ASSERT_TRUE(pages.servicesPage);
    ASSERT_TRUE(communityPreviewActions().openExpertsDirectory);
    ASSERT_TRUE(communityPreviewActions().openExpertProfile);
    ASSERT_TRUE(community::messagesScreenLinks().openExpertDirectory);

    routeExperts(Json::array({expert(11, "জামাল", "Sylhet")}));
    service.route("GET", directoryPath("/experts/11/reviews"), ScriptedReply::json(200, "{}"));
    communityPreviewActions().openExpertsDirectory();
    auto* screen = waitFor<ExpertDirectoryScreen>(QStringLiteral("expert-directory"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !screen->loading(); }));

    // The preview's showcase now comes from the directory; its thin record opens the full one.
    service.route("GET", directoryPath("/experts/marquee"), ScriptedReply::raw(404, ""));
    auto showcase = communityPreviewLoads().loadExpertShowcase();
    ASSERT_TRUE(awaitFuture(showcase));
    ASSERT_EQ(showcase.value().size(), 1u);
    // The preview's record has the district in Bengali for showing, while the full profile opened
    // from it keeps the service's "Sylhet".
    EXPECT_EQ(showcase.value()[0].district, QStringLiteral("সিলেট"));
    communityPreviewActions().openExpertProfile(showcase.value()[0]);
    auto* profile = waitFor<ExpertProfileScreen>(QStringLiteral("expert-profile"));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->expert().district, "Sylhet");

    // Made without a parent, so the test owns the page and deletes it itself.
    QWidget* page = pages.servicesPage(nullptr);
    EXPECT_NE(dynamic_cast<ServicesLanding*>(page), nullptr);
    delete page;
    // These hooks are shared by the whole process. They are put back to empty or fresh ones so
    // that tests run later don't meet the pages installed here.
    installCommunityPreviewActions({});
    installCommunityPreviewLoads({});
    community::messagesScreenLinks() = community::MessagesScreenLinks();
    setExpertDirectory(std::make_shared<CommunityExpertDirectory>());
}

}  // namespace
