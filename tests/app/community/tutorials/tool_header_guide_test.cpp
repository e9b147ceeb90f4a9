// The tool header bar inside and outside a tool (the guide button, the minimise button, the
// trailing row and the menu) and the video guide's list, button and sheet.

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "community/tutorials/tool_video_guide.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpTurns;

class FakeGuideSource final : public ToolGuideSource {
  public:
    void refresh() override { ++refreshes; }
    std::vector<GuideVideo> ownVideosFor(const std::string& slug) const override {
        return slug == "tetrawise" ? own : std::vector<GuideVideo>{};
    }
    std::vector<GuideVideo> tutorialsFor(const std::string& slug) const override {
        return slug == "tetrawise" ? tutorials : std::vector<GuideVideo>{};
    }
    void publish() { notifyListeners(); }
    QString toolTitleFor(const std::string& slug) const override {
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

std::vector<QString> titles(const std::vector<GuideVideo>& videos) {
    std::vector<QString> list;
    for (const auto& v : videos) list.push_back(v.title);
    return list;
}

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

TEST(ToolVideoGuide, ACatalogueVideoListedAgainWithAnotherSpellingIsCountedOnce) {
    const GuideVideo own = video("own", "https://www.youtube.com/watch?v=abcdef1");
    const auto merged = mergeGuideVideos(
        {own, own}, {video("same", "https://youtu.be/abcdef1"), video("other", " HTTPS://x.org/A "),
                     video("again", "https://x.org/a")});
    EXPECT_EQ(titles(merged), (std::vector<QString>{"own", "own", "other"}));
    EXPECT_EQ(merged[2].url, " HTTPS://x.org/A ");
}

TEST(ToolVideoGuide, OwnVideosSharingAKeyAreAllKept) {
    FakeGuideSource source;
    source.own = {video("a", "https://youtu.be/abcdefghijk"),
                  video("b", "https://youtube.com/embed/abcdefghijk")};
    EXPECT_EQ(
        mergeGuideVideos(source.ownVideosFor("tetrawise"), source.tutorialsFor("tetrawise")).size(),
        2u);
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
    EXPECT_EQ(source.refreshes, 1);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("ভিডিও গাইড"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("ভিডিও গাইড"));
    EXPECT_FALSE(button->showsDot());
    source.own = {video("1", "https://youtu.be/aaaaaaaaaaa"),
                  video("2", "https://youtu.be/bbbbbbbbbbb")};
    source.tutorials = {video("3", "https://youtu.be/ccccccccccc"),
                        video("4", "https://youtu.be/ddddddddddd")};
    source.publish();
    EXPECT_EQ(button->videoCount(), 4);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("ভিডিও গাইড (4টি)"));
    EXPECT_TRUE(button->showsDot());
}

TEST(ToolVideoGuide, SheetReplacesTheEmptyCardWhenVideosArrive) {
    KitWindow window;
    FakeGuideSource source;
    auto* sheet = window.place(new ToolVideoGuideSheet("tetrawise", &source), true);
    auto visible = [&](const char* key) {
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
    source.toolTitle =
        QStringLiteral("চার বাহুর জমি ভাগ করার হিসাব, ক্ষেত্রফল ও সীমানা মিলিয়ে দেখার পূর্ণাঙ্গ সরঞ্জাম");
    source.own = {video("প্রথম ভিডিও", "https://youtu.be/aaaaaaaaaaa")};
    auto* holder = window.place(new QWidget(), true);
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
    const auto painted = [&] { return card->grab().toImage().pixelColor(at); };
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
        return before == settled && settled != atChange;
    }));
    EXPECT_NE(settled, light);
    EXPECT_NE(atChange, settled);
}

struct HeaderFixture {
    HeaderFixture() {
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
        toolHeaderGuideBuilder() = previousGuide;
        toolHeaderMinimiseAction() = previousMinimise;
    }

    // A holder that stands for a tool page: optionally in a tool scope and a tool session.
    QWidget* holder(bool inScope, bool inSession) {
        auto* page = new QWidget();
        page->setLayout(new QVBoxLayout());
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
        made->show();
        pumpTurns();
        return made;
    }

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
    EXPECT_FALSE(row->isVisibleTo(bar));
}

TEST(ToolHeaderBarInTools, InsideAToolScopeTheGuideButtonEndsTheTrailingRow) {
    HeaderFixture f;
    ToolHeaderBar* bar = f.bar(f.holder(true, false));
    ASSERT_NE(bar->guideButton(), nullptr);
    EXPECT_EQ(framework::keyOf(bar->guideButton()), QStringLiteral("tool-guide-button"));
    EXPECT_TRUE(bar->guideButton()->isVisibleTo(bar));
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
    EXPECT_EQ(minimise->x() - (bar->backButton()->x() + bar->backButton()->width()), 6);
    testing::tap(minimise);
    EXPECT_EQ(f.minimised, 1);
    ASSERT_NE(bar->moreButton(), nullptr);
    EXPECT_EQ(framework::keyOf(bar->moreButton()), QStringLiteral("tool-header-more"));
}

TEST(ToolHeaderBarInTools, TrailingRowTakesAtMostItsShare) {
    EXPECT_EQ(ToolHeaderBar::trailingLimitFor(1000), 560);
    EXPECT_EQ(ToolHeaderBar::trailingLimitFor(QWIDGETSIZE_MAX), 400);
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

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
    EXPECT_EQ(ToolHeaderBarStyle::onDark().surface.alpha(), 38);
    EXPECT_EQ(ToolHeaderBarStyle::quiet().border, QColor(0xE0, 0xE3, 0xDE));
}

}  // namespace
}  // namespace quillmark
