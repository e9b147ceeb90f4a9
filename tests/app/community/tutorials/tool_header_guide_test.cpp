// The tool header bar inside and outside a tool (the guide button, the minimise button, the
// trailing row and the menu) and the video guide's list, button and sheet.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "community/tutorials/tool_video_guide.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpTurns;

// Checks how the tool header bar and the video guide behave with a guide source whose lists the
// test sets by hand. A test fills the fake's fields and calls publish(), upon which the button or
// sheet that listens reads the lists again through the ToolGuideSource interface. HeaderFixture
// puts that source and a counter behind the header's two global hooks, then restores the hooks
// when it ends. Layout, scrolling and fading are settled by pumping the event loop, so sizes,
// positions and painted pixels are read after pumpTurns() or pumpUntil().
class FakeGuideSource final : public ToolGuideSource {
  public:
    void refresh() override { ++refreshes; }
    std::vector<GuideVideo> ownVideosFor(const std::string& slug) const override {
        // Any other slug gets an empty list, so a widget asking for the wrong tool shows up as a
        // count of zero.
        return slug == "tetrawise" ? own : std::vector<GuideVideo>{};
    }
    std::vector<GuideVideo> tutorialsFor(const std::string& slug) const override {
        return slug == "tetrawise" ? tutorials : std::vector<GuideVideo>{};
    }
    // The lists are plain fields, and changing them tells nobody. Listeners look again when this
    // is called.
    void publish() { notifyListeners(); }
    QString toolTitleFor(const std::string& slug) const override {
        // An empty title falls back to the base class, so just the tests that set one override the
        // tool's name.
        return toolTitle.isEmpty() ? ToolGuideSource::toolTitleFor(slug) : toolTitle;
    }

    int refreshes = 0;
    std::vector<GuideVideo> own;
    std::vector<GuideVideo> tutorials;
    QString toolTitle;
};

GuideVideo video(const char* title, const char* url) {
    return GuideVideo{QString::fromUtf8(title), QString::fromUtf8(url), QString()};
}

// Reduces a merged list to its titles, so one comparison covers which videos were kept and in what
// order.
std::vector<QString> titles(const std::vector<GuideVideo>& videos) {
    std::vector<QString> list;
    for (const auto& v : videos) list.push_back(v.title);
    return list;
}

// tut-1 carries the same id as own-1 in another link form and with an extra parameter, so it goes.
// tut-3 equals own-2 once its spaces are trimmed and letter case is ignored. tut-2 and tut-4 match
// nothing before them and stay in their order.
TEST(ToolVideoGuide, OwnVideosComeFirstAndTutorialsOfTheSameVideoAreDropped) {
    FakeGuideSource source;
    source.own = {video("own-1", "https://youtu.be/abcdefghijk"),
                  video("own-2", "https://example.org/Guide.mp4")};
    source.tutorials = {video("tut-1", "https://www.youtube.com/watch?v=abcdefghijk&t=5"),
                        video("tut-2", "https://www.youtube.com/watch?v=ZYXWVUTSRQP"),
                        video("tut-3", "  HTTPS://example.org/guide.mp4 "),
                        video("tut-4", "https://youtube.com/shorts/0123456789a")};
    EXPECT_EQ(titles(mergeGuideVideos(source.ownVideosFor("tetrawise"),
                                      source.tutorialsFor("tetrawise"))),
              (std::vector<QString>{"own-1", "own-2", "tut-2", "tut-4"}));
}

// Repeats inside the first list are kept, while the second list is checked against everything
// accepted so far: "same" matches the own id, and "again" matches "other", which was taken just
// before it.
TEST(ToolVideoGuide, ACatalogueVideoListedAgainWithAnotherSpellingIsCountedOnce) {
    const GuideVideo own = video("own", "https://www.youtube.com/watch?v=abcdef1");
    const auto merged = mergeGuideVideos(
        {own, own}, {video("same", "https://youtu.be/abcdef1"), video("other", " HTTPS://x.org/A "),
                     video("again", "https://x.org/a")});
    EXPECT_EQ(titles(merged), (std::vector<QString>{"own", "own", "other"}));
    // The trimmed, case-blind form serves for comparing alone; the kept video holds its link
    // exactly as given, spaces and capitals included.
    EXPECT_EQ(merged[2].url, " HTTPS://x.org/A ");
}

TEST(ToolVideoGuide, OwnVideosSharingAKeyAreAllKept) {
    FakeGuideSource source;
    source.own = {video("a", "https://youtu.be/abcdefghijk"),
                  video("b", "https://youtube.com/embed/abcdefghijk")};
    EXPECT_EQ(
        mergeGuideVideos(source.ownVideosFor("tetrawise"), source.tutorialsFor("tetrawise")).size(),
        2u);
    // The short link and the mobile watch link give one key, so the key rests on the video id and
    // not on the host or the form of the link.
    EXPECT_EQ(guideVideoKey("https://youtu.be/abcdefghijk"),
              guideVideoKey("https://m.youtube.com/watch?v=abcdefghijk"));
    // An id of the wrong length is no video id: the link itself is the key.
    EXPECT_NE(guideVideoKey("https://youtu.be/short"), guideVideoKey("https://youtu.be/other"));
}

TEST(ToolVideoGuide, ButtonLabelAndDotFollowTheCount) {
    KitWindow window;
    FakeGuideSource source;
    auto* button = window.place(
        new ToolVideoGuideButton("tetrawise", 40, 12, 20, Qt::white, Qt::black, Qt::gray, &source));
    // Being placed and shown has already asked for one refresh. The lists are still empty, so the
    // name carries no count and there is no dot.
    EXPECT_EQ(source.refreshes, 1);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("ভিডিও গাইড"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("ভিডিও গাইড"));
    EXPECT_FALSE(button->showsDot());
    source.own = {video("1", "https://youtu.be/aaaaaaaaaaa"),
                  video("2", "https://youtu.be/bbbbbbbbbbb")};
    source.tutorials = {video("3", "https://youtu.be/ccccccccccc"),
                        video("4", "https://youtu.be/ddddddddddd")};
    source.publish();
    // Two own videos and two tutorials with four different ids: nothing merges, so the count is 4.
    EXPECT_EQ(button->videoCount(), 4);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("ভিডিও গাইড (4টি)"));
    EXPECT_TRUE(button->showsDot());
}

// The catalogues are asked to refresh when the button first comes into view, not while it waits
// unseen (a page built behind another), and not again when it shows once more.
TEST(ToolVideoGuide, TheButtonRefreshesTheCataloguesWhenFirstShown) {
    KitWindow window;
    FakeGuideSource source;
    auto* holder = window.place(new QWidget());
    // Hidden before the button is made, so the button is built as the child of an unseen page and
    // gets no show event of its own.
    holder->hide();
    auto* button = new ToolVideoGuideButton("tetrawise", 40, 12, 20, Qt::white, Qt::black,
                                            Qt::gray, &source, holder);
    // Several turns give a refresh that was wrongly queued at construction the time to happen
    // before the count is read.
    pumpTurns(4);
    EXPECT_EQ(source.refreshes, 0);
    holder->show();
    pumpTurns(4);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(source.refreshes, 1);
    holder->hide();
    holder->show();
    pumpTurns(4);
    EXPECT_EQ(source.refreshes, 1);
}

TEST(ToolVideoGuide, SheetReplacesTheEmptyCardWhenVideosArrive) {
    KitWindow window;
    FakeGuideSource source;
    auto* sheet = window.place(new ToolVideoGuideSheet("tetrawise", &source), true);
    auto visible = [&](const char* key) {
        // Looks through every widget with the key, since a rebuilt sheet may hold a hidden one
        // beside a shown one. isVisibleTo() judges visibility relative to the sheet, whatever the
        // state of the window around it.
        for (auto* w : framework::findAllByKey<QWidget>(sheet, key)) {
            if (w->isVisibleTo(sheet)) return true;
        }
        return false;
    };
    EXPECT_TRUE(visible("tool-guide-empty"));
    EXPECT_FALSE(visible("tool-guide-video-0"));
    source.own = {video("প্রথম ভিডিও", "https://youtu.be/aaaaaaaaaaa")};
    source.publish();
    pumpTurns();
    EXPECT_FALSE(visible("tool-guide-empty"));
    EXPECT_TRUE(visible("tool-guide-video-0"));
    EXPECT_TRUE(visible("tool-guide-support"));
}

// The tool's name under the heading keeps to one line with an ellipsis, and a video card takes a
// new theme's surface over its look's change rather than at once.
TEST(ToolVideoGuide, SheetCutsTheToolNameAndCardsEaseIntoANewTheme) {
    KitWindow window(QSize(360, 700), true);
    FakeGuideSource source;
    // Set before the sheet is built, and far too long for one line in a window 360 pixels wide.
    source.toolTitle =
        QStringLiteral("চার বাহুর জমি ভাগ করার হিসাব, ক্ষেত্রফল ও সীমানা মিলিয়ে দেখার পূর্ণাঙ্গ সরঞ্জাম");
    source.own = {video("প্রথম ভিডিও", "https://youtu.be/aaaaaaaaaaa")};
    auto* holder = window.place(new QWidget(), true);
    // The override sits on the holder, and the sheet is created beneath it afterwards, so
    // setData() later changes the theme for this sheet while it is on show.
    framework::ThemeHost* theme = framework::overrideTheme(
        holder, framework::ThemeData::fromPalette(framework::Brightness::light));
    auto* column = new QVBoxLayout(holder);
    auto* sheet = new ToolVideoGuideSheet("tetrawise", &source, holder);
    column->addWidget(sheet);
    pumpTurns(4);
    auto* name = framework::findByKey<QWidget>(sheet, "tool-guide-tool-title");
    ASSERT_NE(name, nullptr);
    const QStringList lines = name->property("shownLines").toStringList();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QChar(0x2026))) << lines.first().toStdString();

    auto* card = framework::findByKey<QWidget>(sheet, "tool-guide-video-0");
    ASSERT_NE(card, nullptr);
    const QPoint at(card->width() / 2, card->height() - 3);
    // Each reading paints the card afresh and samples the same pixel, so a difference between two
    // readings comes from the card's look and not from the place sampled.
    const auto painted = [&] { return card->grab().toImage().pixelColor(at); };
    // Must be read before the theme changes, as it is the reference for the old surface.
    const QColor light = painted();
    theme->setData(framework::ThemeData::fromPalette(framework::Brightness::dark));
    // At the change itself the card still shows its old surface...
    const QColor atChange = painted();
    // ...and reaches the new one once its look has run.
    QColor settled;
    ASSERT_TRUE(testing::pumpUntil([&] {
        const QColor before = painted();
        pumpTurns(30);
        settled = painted();
        // Two equal readings 30 turns apart mean the colour has stopped moving. Equality alone
        // would also hold before the change had begun, hence the second condition that it has left
        // the colour seen at the change.
        return before == settled && settled != atChange;
    }));
    EXPECT_NE(settled, light);
    EXPECT_NE(atChange, settled);
}

// Stands in for the app around a header bar. The two hooks are global and returned by reference,
// so the fixture saves them, points them at its own source and counter, and puts them back.
// holder() must come before bar(), because the bar is built under the page and finds its tool
// scope and session there.
struct HeaderFixture {
    HeaderFixture() {
        // Saved before being overwritten below; the destructor has no other copy to restore.
        previousGuide = toolHeaderGuideBuilder();
        previousMinimise = toolHeaderMinimiseAction();
        toolHeaderGuideBuilder() = [this](QWidget* parent, const std::string& slug,
                                          const ToolHeaderBarStyle& style) -> QWidget* {
            return new ToolVideoGuideButton(slug, style.buttonSize, style.cornerRadius,
                                            style.iconSize, style.surface, style.ink, Qt::gray,
                                            &source, parent);
        };
        toolHeaderMinimiseAction() = [this](QWidget*) { ++minimised; };
    }
    ~HeaderFixture() {
        // The replacement hooks capture this fixture, so leaving them installed would let a later
        // header bar call into a destroyed object.
        toolHeaderGuideBuilder() = previousGuide;
        toolHeaderMinimiseAction() = previousMinimise;
    }

    // A holder that stands for a tool page: optionally in a tool scope and a tool session.
    QWidget* holder(bool inScope, bool inSession) {
        auto* page = new QWidget();
        // bar() adds its widget to this layout, so a page without one could not be used there.
        page->setLayout(new QVBoxLayout());
        // Scope and session are attached while the page is still empty, so a bar created under it
        // later finds them from the start.
        if (inScope) provideToolSlug(page, "tetrawise");
        if (inSession) {
            auto session = std::make_shared<ToolSession>();
            session->id = 7;
            session->slug = "tetrawise";
            provideToolSession(page, session);
        }
        return window.place(page, true);
    }

    ToolHeaderBar* bar(QWidget* holder, ToolHeaderBarConfig config = {}) {
        auto* made = new ToolHeaderBar(std::move(config), holder);
        holder->layout()->addWidget(made);
        // A child added to a parent that is already visible stays hidden until it is shown, and
        // the turns after this let the layout give it its final place.
        made->show();
        pumpTurns();
        return made;
    }

    // Members are destroyed in reverse order, so the window goes before this source, to which the
    // guide buttons were given a pointer.
    FakeGuideSource source;
    KitWindow window;
    int minimised = 0;
    ToolHeaderGuideBuilder previousGuide;
    std::function<void(QWidget*)> previousMinimise;
};

TEST(ToolHeaderBarInTools, OutsideAToolTheBackButtonStandsAloneWithNoTrailingRow) {
    HeaderFixture f;
    ToolHeaderBar* bar = f.bar(f.holder(false, false));
    EXPECT_EQ(bar->minimiseButton(), nullptr);
    EXPECT_EQ(bar->guideButton(), nullptr);
    EXPECT_EQ(bar->moreButton(), nullptr);
    auto* row = framework::findByKey<QWidget>(bar, "tool-header-actions");
    ASSERT_NE(row, nullptr);
    // The row exists even with nothing in it but is hidden, so it is found by key first and then
    // checked for visibility.
    EXPECT_FALSE(row->isVisibleTo(bar));
}

TEST(ToolHeaderBarInTools, InsideAToolScopeTheGuideButtonEndsTheTrailingRow) {
    HeaderFixture f;
    ToolHeaderBar* bar = f.bar(f.holder(true, false));
    ASSERT_NE(bar->guideButton(), nullptr);
    EXPECT_EQ(framework::keyOf(bar->guideButton()), QStringLiteral("tool-guide-button"));
    EXPECT_TRUE(bar->guideButton()->isVisibleTo(bar));
    // A tool scope alone brings the guide button. The minimise button needs a session as well,
    // which this holder lacks.
    EXPECT_EQ(bar->minimiseButton(), nullptr);
}

TEST(ToolHeaderBarInTools, InsideASessionTheMinimiseButtonFollowsBackAndMinimises) {
    HeaderFixture f;
    ToolHeaderBarConfig config;
    config.menuAction = [] {};
    config.menuTooltip = QStringLiteral("মেনু");
    ToolHeaderBar* bar = f.bar(f.holder(true, true), std::move(config));
    ToolIconButton* minimise = bar->minimiseButton();
    ASSERT_NE(minimise, nullptr);
    EXPECT_EQ(framework::keyOf(minimise), QStringLiteral("tool-header-minimize"));
    EXPECT_EQ(minimise->toolTip(),
              QStringLiteral("মিনিমাইজ · কাজ চালু থাকবে, নিচের \"ট্যাব\" থেকে ফিরে আসুন"));
    EXPECT_GT(minimise->x(), bar->backButton()->x());
    // Measures the gap between the two buttons: the left edge of minimise less the right edge of
    // back is 6 pixels.
    EXPECT_EQ(minimise->x() - (bar->backButton()->x() + bar->backButton()->width()), 6);
    testing::tap(minimise);
    // The counter is raised by the fixture's hook, so this shows that the tap went through
    // toolHeaderMinimiseAction().
    EXPECT_EQ(f.minimised, 1);
    ASSERT_NE(bar->moreButton(), nullptr);
    EXPECT_EQ(framework::keyOf(bar->moreButton()), QStringLiteral("tool-header-more"));
}

// More actions than the bar's share holds scroll sideways: each keeps its whole square, the view
// stays within the share, the wheel brings the last one into view, and the view fades out at
// each edge beyond which actions lie.
TEST(ToolHeaderBarInTools, ActionsThatDoNotFitScrollSidewaysAndFadeAtTheirEdges) {
    HeaderFixture f;
    ToolHeaderBarConfig config;
    config.title = QStringLiteral("একটি টুল");
    // Fourteen squares of 40 with 13 gaps of 6 need 638 pixels, more than the whole 600-pixel bar,
    // so the row is certain to overflow.
    for (int i = 0; i < 14; ++i) {
        auto* action = new ToolIconButton(QIcon(), [] {}, QStringLiteral("কাজ %1").arg(i),
                                          QColor(0x0F, 0x1B, 0x2D));
        action->setObjectName(QStringLiteral("action-%1").arg(i));
        config.trailing.push_back(action);
    }
    ToolHeaderBar* bar = f.bar(f.holder(false, false), std::move(config));
    bar->resize(600, bar->height());
    pumpTurns(3);
    QScrollArea* view = bar->actionsRow();
    EXPECT_EQ(view, framework::findByKey<QWidget>(bar, QStringLiteral("tool-header-actions")));
    ASSERT_NE(view, nullptr);
    EXPECT_LE(view->width(), ToolHeaderBar::trailingLimitFor(bar->width()));
    const auto* first = framework::findByKey<QWidget>(bar, QStringLiteral("action-0"));
    const auto* last = framework::findByKey<QWidget>(bar, QStringLiteral("action-13"));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(last->size(), QSize(40, 40));
    // Each step is a 40-pixel square and a 6-pixel gap, so thirteen steps make 598. A smaller
    // distance would mean the buttons had been squeezed to fit.
    EXPECT_EQ(last->x() - first->x(), 13 * 46);
    // Maps the widget's corner into the viewport and asks that its whole box lie inside, so an
    // action that is cut by an edge counts as out of view.
    const auto inView = [view](const QWidget* w) {
        const QRect box(w->mapTo(view->viewport(), QPoint(0, 0)), w->size());
        return view->viewport()->rect().contains(box);
    };
    EXPECT_TRUE(inView(first));
    EXPECT_FALSE(inView(last));
    EXPECT_FALSE(bar->actionsFadeAtStart());
    EXPECT_TRUE(bar->actionsFadeAtEnd());
    // The view leaves room for the title and its 8-pixel gap.
    EXPECT_GE(view->x(), bar->findChild<QWidget*>(QStringLiteral("tool-header-title"))
                                 ->geometry()
                                 .right());

    // The limit of 20 turns a view that does not scroll into a failed expectation instead of an
    // endless loop.
    for (int i = 0; i < 20 && !inView(last); ++i) {
        // An angle delta of -120 is one notch of an ordinary wheel turned down. It is a vertical
        // movement, so the view itself has to turn it into a sideways scroll.
        QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        pumpTurns();
    }
    EXPECT_TRUE(inView(last));
    EXPECT_TRUE(bar->actionsFadeAtStart());
    EXPECT_FALSE(bar->actionsFadeAtEnd());

    // A few actions fit whole: no scrolling, no fade.
    ToolHeaderBarConfig few;
    few.trailing.push_back(new ToolIconButton(QIcon(), [] {}, QStringLiteral("এক"),
                                              QColor(0x0F, 0x1B, 0x2D)));
    ToolHeaderBar* small = f.bar(f.holder(false, false), std::move(few));
    small->resize(600, small->height());
    pumpTurns(3);
    // One 40-pixel button makes a row exactly 40 wide: the view shrinks to its contents rather
    // than filling its share of the bar.
    EXPECT_EQ(small->actionsRow()->width(), 40);
    EXPECT_FALSE(small->actionsFadeAtStart());
    EXPECT_FALSE(small->actionsFadeAtEnd());
}

// The fade runs over the outer 12 % of the row's box at each side beyond which actions lie: dark
// squares there are drawn ever closer to the bar's own background, and an end with nothing
// beyond it is drawn whole.
TEST(ToolHeaderBarInTools, TheRowFadesOverItsOuterTwelvePercentBeyondWhichActionsLie) {
    HeaderFixture f;
    ToolHeaderBarConfig config;
    config.title = QStringLiteral("একটি টুল");
    std::vector<QWidget*> squares;
    for (int i = 0; i < 14; ++i) {
        auto* square = new QWidget();
        square->setFixedSize(40, 40);
        // Without this Qt would leave the plain widget's background unpainted, and the black set
        // in its palette would not show.
        square->setAutoFillBackground(true);
        QPalette palette = square->palette();
        palette.setColor(QPalette::Window, Qt::black);
        square->setPalette(palette);
        squares.push_back(square);
        config.trailing.push_back(square);
    }
    ToolHeaderBar* bar = f.bar(f.holder(false, false), std::move(config));
    bar->resize(600, bar->height());
    pumpTurns(3);
    QScrollArea* view = bar->actionsRow();
    const int box = view->viewport()->width();
    ASSERT_GT(box, 200);
    QWidget* window = bar->window();
    const int middle =
        view->viewport()->mapTo(window, QPoint(0, view->viewport()->height() / 2)).y();
    // Two pixels above the view lies the bar's bare ground, which is read in the same column as
    // the square so that the two can be compared.
    const int top = view->mapTo(window, QPoint(0, 0)).y() - 2;

    // How much of a square's darkness shows at column x of the box (1 whole, 0 none), or -1 when
    // no square covers it well inside.
    const auto shown = [&](const QImage& image, int x) -> double {
        for (QWidget* square : squares) {
            const int left = square->mapTo(view->viewport(), QPoint(0, 0)).x();
            // Keeps to the columns 3 to 36 of a 40-pixel square, away from its edges, where
            // blending with the gap would spoil the reading.
            if (x < left + 3 || x > left + 36) continue;
            const int at = view->viewport()->mapTo(window, QPoint(x, 0)).x();
            const QColor ground = image.pixelColor(at, top);
            const QColor drawn = image.pixelColor(at, middle);
            // The squares are black, so the share of ground showing through is drawn / ground: a
            // ground of 240 drawn as 120 gives 0.5. The lower bound of 1 keeps a black ground from
            // dividing by zero.
            return 1.0 - double(drawn.red()) / std::max(1, ground.red());
        }
        return -1;
    };
    // The share of a square that the ramp lets through at column x, given which ends fade.
    const auto ramp = [box](int x, bool start, bool end) {
        // Takes the middle of the column as a share of the width. In a box of 300, column 17 lies
        // at 17.5 / 300 = 0.058, and 0.058 / 0.12 lets about 0.49 of the square through.
        const double at = (x + 0.5) / box;
        double a = 1.0;
        if (start && at < 0.12) a = at / 0.12;
        if (end && at > 0.88) a = (1.0 - at) / 0.12;
        return a;
    };
    const auto check = [&](bool start, bool end) {
        // Drawn over an opaque ground, as the screen shows it.
        QImage image(window->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        window->render(&image);
        int checked = 0;
        for (int x = 0; x < box; ++x) {
            const double got = shown(image, x);
            if (got < 0) continue;
            ++checked;
            EXPECT_NEAR(got, ramp(x, start, end), 0.08) << "column " << x << " of " << box;
        }
        // Readable columns are 34 out of every 46, roughly three quarters, so a check that covered
        // half or less would mean that the squares were not where they were expected.
        EXPECT_GT(checked, box / 2);
    };
    // The measure divides by the ground's red value, so the ground has to be bright for the
    // tolerance of 0.08 to mean anything.
    ASSERT_GT(window->grab().toImage().pixelColor(view->mapTo(window, QPoint(0, 0)).x(), top).red(),
              200);
    check(false, true);
    // Half way along, actions lie beyond both edges, so both ends must fade at once; at the
    // maximum just the start does.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
    pumpTurns();
    check(true, true);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    pumpTurns();
    check(true, false);
}

TEST(ToolHeaderBarInTools, TrailingRowTakesAtMostItsShare) {
    EXPECT_EQ(ToolHeaderBar::trailingLimitFor(1000), 560);
    // A width of QWIDGETSIZE_MAX is Qt's value for no limit, and a share of it would be no bound
    // at all, so a fixed 400 applies.
    EXPECT_EQ(ToolHeaderBar::trailingLimitFor(QWIDGETSIZE_MAX), 400);
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

// Without a style of its own the title is drawn at 15 in weight 800 with lines 1.2 apart, the
// subtitle at 11 in weight 600 in the muted colour.
TEST(ToolHeaderBarInTools, TitleAndSubtitleTakeTheBarsDefaultStyle) {
    HeaderFixture f;
    ToolHeaderBarConfig config;
    config.title = QStringLiteral("একটি টুলের অনেক লম্বা নাম যা এক লাইনে ধরে না এবং দুই লাইনে যায়");
    config.subtitle = QStringLiteral("ছোট বিবরণ");
    config.titleMaxLines = 2;
    config.style = ToolHeaderBarStyle::standard();
    ToolHeaderBar* bar = f.bar(f.holder(false, false), std::move(config));
    auto* title = framework::findByKey<KitText>(bar, QStringLiteral("tool-header-title"));
    auto* subtitle = framework::findByKey<KitText>(bar, QStringLiteral("tool-header-subtitle"));
    ASSERT_TRUE(title && subtitle);
    // QFontInfo reports the font really in use, so this checks the drawn size and not just the
    // size that was asked for.
    EXPECT_EQ(QFontInfo(title->font()).pixelSize(), 15);
    EXPECT_EQ(title->font().weight(), 800);
    EXPECT_EQ(title->colour(), QColor(0x0F, 0x1B, 0x2D));
    EXPECT_EQ(QFontInfo(subtitle->font()).pixelSize(), 11);
    EXPECT_EQ(subtitle->font().weight(), 600);
    EXPECT_EQ(subtitle->colour(), QColor(0x4A, 0x5A, 0x70));
    // Two lines of the title, each 1.2 times the size.
    ASSERT_EQ(title->linesAt(160).size(), 2);
    // One line is 15 * 1.2 = 18 pixels high, so two lines take 36. The line count is asserted
    // first because the height depends on it.
    EXPECT_EQ(title->heightForWidth(160), 36);
}

// The header's buttons are announced as buttons named by their tooltips; pressing one through
// assistive technology runs it, and an action without a press is announced, disabled, and does
// nothing.
TEST(ToolHeaderBarInTools, ItsButtonsAreAnnouncedByTheirTooltipsAndPress) {
    HeaderFixture f;
    int pressed = 0;
    ToolHeaderBarConfig config;
    config.title = QStringLiteral("একটি টুল");
    config.backTooltip = QStringLiteral("ফিরে যান");
    auto* act = new ToolIconButton(QIcon(), [&] { ++pressed; }, QStringLiteral("ছাপুন"),
                                   QColor(0x0F, 0x1B, 0x2D));
    // A null action is what makes this button announce itself as disabled.
    auto* idle = new ToolIconButton(QIcon(), nullptr, QStringLiteral("আবার করুন"),
                                    QColor(0x0F, 0x1B, 0x2D));
    config.trailing = {act, idle};
    ToolHeaderBar* bar = f.bar(f.holder(false, false), std::move(config));
    (void)bar;

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(act);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("ছাপুন"));
    EXPECT_FALSE(node->state().disabled);
    ASSERT_NE(node->actionInterface(), nullptr);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, 1);

    QAccessibleInterface* still = QAccessible::queryAccessibleInterface(idle);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->role(), QAccessible::Button);
    EXPECT_EQ(still->text(QAccessible::Name), QStringLiteral("আবার করুন"));
    EXPECT_TRUE(still->state().disabled);
    // A disabled button may offer no action interface at all. Whether it does or not, the count
    // below must still be 1 from the first button.
    if (still->actionInterface()) {
        still->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(pressed, 1);

    QAccessibleInterface* back = QAccessible::queryAccessibleInterface(
        framework::findByKey<QWidget>(bar, QStringLiteral("tool-header-back")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->role(), QAccessible::Button);
    EXPECT_EQ(back->text(QAccessible::Name), QStringLiteral("ফিরে যান"));
}

TEST(ToolHeaderBarInTools, StylePresetsCarryTheirSizesAndColours) {
    struct Case {
        ToolHeaderBarStyle style;
        QColor ink;
        int size;
        int radius;
        int icon;
    };
    const std::vector<Case> cases{
        {ToolHeaderBarStyle::standard(), QColor(0x0F, 0x1B, 0x2D), 40, 12, 20},
        {ToolHeaderBarStyle::quiet(), QColor(0x4A, 0x5A, 0x70), 40, 12, 20},
        {ToolHeaderBarStyle::onDark(), QColor(Qt::white), 40, 12, 20},
        {ToolHeaderBarStyle::large(), QColor(0x0F, 0x1B, 0x2D), 42, 13, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.style.ink, c.ink);
        EXPECT_EQ(c.style.buttonSize, c.size);
        EXPECT_EQ(c.style.cornerRadius, c.radius);
        EXPECT_EQ(c.style.iconSize, c.icon);
    }
    // Alpha 38 of 255 is about 15 percent, a thin veil that lets a dark header show through.
    EXPECT_EQ(ToolHeaderBarStyle::onDark().surface.alpha(), 38);
    EXPECT_EQ(ToolHeaderBarStyle::quiet().border, QColor(0xE0, 0xE3, 0xDE));
}

}  // namespace
}  // namespace quillmark
