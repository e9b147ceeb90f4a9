// The tutorial board by its keys and texts, the guide button over the two services, and the
// home screen's tutorials slots.

#include "community/tutorials/tutorial_board.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "community/tutorials/tutorial_install.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "guides_fixture.h"
#include "shell/home/home_screen.h"
#include "shell/kits/appear_transition.h"
#include "shell/tabs/desktop_tab_strip.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Drives the tutorial board from files written to the app folder and from values set on its
// services, then reads the result back by widget key. A test writes its caches first, because
// makeBoard() creates both services, gives them to the board and waits until the tutorial cache is
// read and no load runs. Later changes go through the board's own calls, its child widgets or the
// services' observable values, and each needs pumped turns before the rebuilt widgets are looked
// up again. The last tests use the same services for the guide button and the home slots without a
// board.
class TutorialBoardTest : public GuidesFixture {
  public:
    // Caches fetched "in the future", so the services only read them and never ask the service.
    void cacheCatalogue(const std::string& body) {
        Json cache = Json::parse(body);
        // Any time in the catalogue text is replaced, so the cache stays fresh on whatever day the
        // test runs.
        cache["fetched_at"] = "2099-01-01T00:00:00.000";
        writeFile("/tutorials.json", cache.dump());
    }
    void cacheToolVideos(const std::string& videos) {
        writeFile("/tool-videos.json",
                  R"({"fetched_at": "2099-01-01T00:00:00.000", "videos": )" + videos + "}");
    }
    // Write the caches before calling this, as the board starts loading when it is constructed.
    // The width decides the number of columns.
    TutorialBoard* makeBoard(int width = 600) {
        toolVideos = makeToolVideos();
        tutorials = makeTutorials();
        board = std::make_unique<TutorialBoard>(nullptr, toolVideos.get(), tutorials.get());
        board->resize(width, 900);
        board->show();
        // Waits for both signs, because a service that has not begun its load is not busy either.
        // The turns after it let the board rebuild from what was read.
        pumpUntil([&] { return tutorials->cacheRead() && !tutorials->busy().value(); });
        pumpTurns();
        return board.get();
    }
    // Returns the first match that is visible within the board. A rebuild can leave an old widget
    // with the same key around for a while, and a plain findChild() could return that one.
    template <class T = QWidget>
    T* find(const QString& key) const {
        for (T* widget : board->findChildren<T*>(key)) {
            if (widget->isVisibleTo(board.get())) return widget;
        }
        return nullptr;
    }
    QString text(const QString& key) const {
        auto* label = find<QLabel>(key);
        // An absent label gives an empty string, so a wrong key fails the comparison instead of
        // crashing the test.
        return label ? label->text() : QString();
    }

    // The order matters: members are destroyed last to first, so the board goes before the
    // services whose raw pointers it was given.
    std::unique_ptr<ToolVideoService> toolVideos;
    std::unique_ptr<TutorialService> tutorials;
    std::unique_ptr<TutorialBoard> board;
};

// Opening the board starts both loads at once: the per-tool videos first, then the tutorial
// list, each reaching for its cache in the app folder as it starts.
TEST_F(TutorialBoardTest, OpeningStartsTheToolVideosThenTheTutorials) {
    std::vector<std::string> started;
    const auto recording = [&started, this](const char* which) {
        VideoServiceCollaborators c = collaborators();
        // A copy of the fixture's collaborators with just the folder lookup replaced, so that each
        // service writes its own name when it reaches for its cache.
        c.appDataFolder = [&started, which] {
            started.push_back(which);
            // A future that is already complete and holds no folder, so the lookup finishes at
            // once and no cache file is read.
            return framework::readyFuture(std::optional<std::string>());
        };
        return c;
    };
    toolVideos = std::make_unique<ToolVideoService>(recording("tool videos"));
    tutorials = std::make_unique<TutorialService>(recording("tutorials"));
    board = std::make_unique<TutorialBoard>(nullptr, toolVideos.get(), tutorials.get());
    // No turns are pumped before this, so both loads must have begun inside the board's
    // constructor, in this order.
    EXPECT_EQ(started, (std::vector<std::string>{"tool videos", "tutorials"}));
}

TEST_F(TutorialBoardTest, CatalogueShowsGroupsChipsCardsAndFooter) {
    cacheCatalogue(twoChannelCatalogue());
    makeBoard();
    // The cache is dated far ahead, so the board must have filled itself without a request.
    EXPECT_EQ(requestsTo(kTutorialsPath), 0);
    ASSERT_TRUE(find("tutorial-group-cat-a"));
    // Videos that belong to no category are grouped by channel under an uncat: key, and that group
    // takes the channel's name as its title.
    ASSERT_TRUE(find("tutorial-group-uncat:b"));
    // Two channels: the second group's heading names its channel under the title.
    EXPECT_TRUE(find("tutorial-group-cat-a")->findChild<QLabel*>("tutorial-group-channel"));
    EXPECT_EQ(find("tutorial-group-cat-a")->findChild<QLabel*>("tutorial-group-count")->text(),
              QStringLiteral("2 ভিডিও"));
    EXPECT_EQ(find("tutorial-group-uncat:b")->findChild<QLabel*>("tutorial-group-title")->text(),
              QStringLiteral("Second"));
    EXPECT_TRUE(find<QPushButton>("tutorial-chip-all")->isChecked());
    EXPECT_TRUE(find<QPushButton>("tutorial-chip-cat-a"));
    EXPECT_EQ(text("tutorials-footer"), QStringLiteral("ওয়েবসাইটের ব্যবহারবিধি থেকে · 3টি ভিডিও"));

    QWidget* first = find("tutorial-video-v1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accessibleName(), QStringLiteral("ভিডিও: প্রথম"));
    EXPECT_EQ(first->findChild<QLabel*>("tutorial-badge")->text(), QStringLiteral("নতুন"));
    EXPECT_EQ(first->findChild<QLabel*>("tutorial-video-label")->text(), QStringLiteral("শুরু"));
    QWidget* tagged = find("tutorial-video-v2");
    ASSERT_TRUE(tagged);
    // A video tagged with a tool shows that tool's name in its pill; the first video has no such
    // tag here and shows another label.
    EXPECT_EQ(tagged->findChild<QLabel*>("tutorial-video-label")->text(),
              toolNameForSlug("freeform-divider"));
}

TEST_F(TutorialBoardTest, ChipFiltersAndAnUpdateWithoutTheGroupDropsTheSelection) {
    cacheCatalogue(twoChannelCatalogue());
    makeBoard();
    find<QPushButton>("tutorial-chip-uncat:b")->click();
    pumpTurns();
    EXPECT_EQ(board->selectedKey(), std::optional<std::string>("uncat:b"));
    EXPECT_FALSE(find("tutorial-group-cat-a"));
    EXPECT_TRUE(find("tutorial-group-uncat:b"));

    TutorialCatalog next = tutorials->catalog().value();
    // Works on a copy and takes off the last video, the one that made up the uncat:b group, so the
    // selected group ceases to exist.
    next.videos.pop_back();
    tutorials->catalog().setValue(next);
    pumpTurns();
    // Were the selection kept, the board would filter by a group that is gone and show nothing, so
    // it falls back to all groups.
    EXPECT_FALSE(board->selectedKey());
    EXPECT_TRUE(find("tutorial-group-cat-a"));
}

// A chip built for a new choice passes from its old look to the new one, the new selection
// turning to the ink fill and the old one back to the plain pill.
TEST_F(TutorialBoardTest, AChipChangesItsLookGradually) {
    cacheCatalogue(twoChannelCatalogue());
    makeBoard();
    EXPECT_EQ(find<QPushButton>("tutorial-chip-all")->property("level").toDouble(), 1.0);
    EXPECT_EQ(find<QPushButton>("tutorial-chip-cat-a")->property("level").toDouble(), 0.0);
    find<QPushButton>("tutorial-chip-cat-a")->click();
    QPushButton* chosen = nullptr;
    // Right after the click the old chip and its replacement can both exist under one key, so all
    // of them are searched and the checked one is taken as the new chip.
    for (QPushButton* chip : board->findChildren<QPushButton*>("tutorial-chip-cat-a"))
        if (chip->isChecked()) chosen = chip;
    ASSERT_TRUE(chosen);
    // Read before any turn is pumped: a chip that jumped straight to its chosen look would already
    // be at 1.0.
    EXPECT_LT(chosen->property("level").toDouble(), 1.0);
    pumpTurns();
    ASSERT_TRUE(find<QPushButton>("tutorial-chip-all"));
    // Both chips are looked up again on every pass, since a rebuild may replace them while the
    // change runs, and they have to reach their ends together.
    ASSERT_TRUE(pumpUntil([&] {
        QPushButton* chip = find<QPushButton>("tutorial-chip-cat-a");
        QPushButton* all = find<QPushButton>("tutorial-chip-all");
        return chip && all && chip->property("level").toDouble() == 1.0 &&
               all->property("level").toDouble() == 0.0;
    }));
}

TEST_F(TutorialBoardTest, SearchWithoutMatchShowsNoMatchCardAndShowAllClearsBoth) {
    cacheCatalogue(twoChannelCatalogue());
    makeBoard();
    board->selectGroup("cat-a");
    auto* search = find<QLineEdit>("tutorials-search");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->placeholderText(), QStringLiteral("ভিডিও খুঁজুন…"));
    search->setText(QStringLiteral("  zzz "));
    pumpTurns();
    // The query is the trimmed text, so spaces typed around a word do not affect the match.
    EXPECT_EQ(board->query(), QStringLiteral("zzz"));
    ASSERT_TRUE(find("tutorials-no-match"));
    EXPECT_TRUE(find("tutorial-chips"));
    EXPECT_TRUE(find("tutorials-search-clear"));
    // The button has to clear the search text and the chosen group alike. With one of them left,
    // the other group would stay filtered out.
    find<QPushButton>("tutorials-show-all")->click();
    pumpTurns();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(board->selectedKey());
    EXPECT_TRUE(find("tutorial-group-uncat:b"));

    search->setText(QStringLiteral("প্রথম"));
    pumpTurns();
    EXPECT_TRUE(find("tutorial-video-v1"));
    EXPECT_FALSE(find("tutorial-video-v2"));
}

TEST_F(TutorialBoardTest, EmptyCardWordingFollowsTheStatus) {
    cacheCatalogue(R"({"videos": []})");
    makeBoard();
    ASSERT_TRUE(find("tutorials-empty"));
    EXPECT_FALSE(find("tutorials-search"));
    EXPECT_EQ(text("tutorials-empty-title"), QStringLiteral("ব্যবহারবিধির ভিডিও শীঘ্রই আসছে"));
    EXPECT_EQ(text("tutorials-empty-text"),
              QStringLiteral("ব্যবহারে সমস্যা হলে আমাদের WhatsApp এ জানান, আমরা দেখিয়ে দেব।"));
    EXPECT_EQ(find<QPushButton>("tutorials-whatsapp")->text(),
              QStringLiteral("WhatsApp এ সাহায্য নিন"));

    // Sets the service's observable value directly, so the offline wording is tested without a
    // network failure.
    tutorials->status().setValue(TutorialStatus::offline);
    pumpTurns();
    EXPECT_EQ(text("tutorials-empty-title"), QStringLiteral("ভিডিও আনা যায়নি"));
    EXPECT_EQ(text("tutorials-empty-text"), QStringLiteral("ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।"));

    tutorials->busy().setValue(true);
    pumpTurns();
    // While a load runs the skeleton takes the place of the empty card, even though the status is
    // still offline.
    EXPECT_TRUE(find("tutorials-skeleton"));
    EXPECT_FALSE(find("tutorials-empty"));
    tutorials->busy().setValue(false);
    pumpTurns();

    // Retry forces a request although the cache is fresh.
    service.route("GET", kTutorialsPath, ScriptedReply::json(404, "{}"));
    find<QPushButton>("tutorials-retry")->click();
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(kTutorialsPath) == 1; }));
}

TEST_F(TutorialBoardTest, ToolVideosStandInWhileTheCatalogueHasNone) {
    cacheCatalogue(R"({"videos": []})");
    cacheToolVideos(R"({"freeform-divider": [{"url": "https://x.org/1", "title": "ভাগ"}]})");
    makeBoard();
    // makeBoard() waits for the tutorials alone, so the tool videos may arrive later and are
    // awaited here.
    ASSERT_TRUE(pumpUntil([&] { return find("tutorial-group-tool:freeform-divider") != nullptr; }));
    QWidget* group = find("tutorial-group-tool:freeform-divider");
    EXPECT_EQ(group->findChild<QLabel*>("tutorial-group-title")->text(),
              toolNameForSlug("freeform-divider"));
    EXPECT_FALSE(group->findChild<QLabel*>("tutorial-group-channel"));
    EXPECT_EQ(text("tutorials-footer"), QStringLiteral("টুলের ভিডিও গাইড · 1টি ভিডিও"));
    // The key joins the slug and the link, since these videos come without an id of their own.
    QWidget* card = find("tutorial-video-tool:freeform-divider:https://x.org/1");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel*>("tutorial-video-label")->text(),
              toolNameForSlug("freeform-divider"));
}

TEST_F(TutorialBoardTest, GridHasThreeColumnsOnlyAbove680) {
    // The step lies between 680 and 681, so a board of exactly 680 still has two columns.
    EXPECT_EQ(TutorialBoard::columnsFor(681), 3);
    EXPECT_EQ(TutorialBoard::columnsFor(680), 2);
    cacheCatalogue(twoChannelCatalogue());
    makeBoard(900);
    EXPECT_EQ(board->columns(), 3);
    // Resizing a board that is already built must bring the column count down, not just a new
    // construction.
    board->resize(500, 900);
    pumpTurns();
    EXPECT_EQ(board->columns(), 2);
}

// A card's title keeps to two lines with an ellipsis; every row of a grid is as tall as a
// column's 16:9 picture plus the text under it; the first group's cards enter one after
// another, later groups' at once; the footer leads with a cloud mark.
TEST_F(TutorialBoardTest, CardsKeepTheirRowHeightTitlesAndEntrance) {
    std::string catalogue = twoChannelCatalogue();
    const std::string longTitle(
        "একাধিক মৌজা ম্যাপের শিট জোড়া দেওয়া, মাপ মেলানো, কোণ ঘুরিয়ে বসানো এবং শেষে জোড়া ম্যাপটি ছবি বা "
        "পিডিএফ হিসেবে সেভ করার পুরো নিয়ম");
    const std::string first = "\"title\": \"প্রথম\"";
    // Swaps the title inside the JSON text. If the fixture's wording changed, find() would return
    // npos and replace() would throw, so the mismatch cannot pass unnoticed.
    catalogue.replace(catalogue.find(first), first.size(), "\"title\": \"" + longTitle + "\"");
    cacheCatalogue(catalogue);
    makeBoard(600);
    QWidget* card = find("tutorial-video-v1");
    ASSERT_TRUE(card);
    auto* title = card->findChild<QLabel*>("tutorial-video-title");
    ASSERT_TRUE(title);
    // The label holds its broken lines as text with line feeds between them, so the cut can be
    // read without painting.
    const QStringList lines = title->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2) << title->text().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << title->text().toStdString();

    // Two columns share 600 pixels with a gap of 12, which leaves 294 each. The row is then 294 *
    // 9 / 16 + 26 + 58 = 249.4, rounded to 249.
    const int column = (600 - 12) / 2;
    const int row = static_cast<int>(std::lround(column * 9.0 / 16.0 + 26 + 58));
    for (const char* key : {"tutorial-video-v1", "tutorial-video-v2", "tutorial-video-v3"}) {
        QWidget* tile = find(QString::fromLatin1(key));
        ASSERT_TRUE(tile) << key;
        QWidget* cell = tile->parentWidget();
        ASSERT_TRUE(cell) << key;
        EXPECT_NEAR(cell->height(), row, 1) << key;
    }
    const auto entranceOf = [](QWidget* tile) {
        // The cast gives null when the parent is some other widget, hence the assertion below
        // before index() is called.
        return qobject_cast<AppearTransition*>(tile->parentWidget());
    };
    ASSERT_TRUE(entranceOf(find("tutorial-video-v2")));
    EXPECT_EQ(entranceOf(find("tutorial-video-v1"))->index(), 0);
    EXPECT_EQ(entranceOf(find("tutorial-video-v2"))->index(), 1);
    // A card outside the first group carries 99 instead of its place, which marks it as one that
    // does not wait for its turn.
    EXPECT_EQ(entranceOf(find("tutorial-video-v3"))->index(), 99);

    QWidget* cloud = find("tutorials-footer-icon");
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->property("glyph").toString(), QStringLiteral("cloud_done"));
}

// The columns of `image` within `rows` where a pixel stands out from `ground`: the first and the
// last such column, or -1, -1.
std::pair<int, int> inkColumns(const QImage& image, const QColor& ground, int top, int bottom) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = top; y < bottom; ++y) {
            const QColor c = image.pixelColor(x, y);
            // Adds up the differences of the three colour channels, from 0 to 765. A limit of 90
            // passes over faint smoothing at the edges of letters.
            const int diff = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                             std::abs(c.blue() - ground.blue());
            if (diff > 90) {
                if (first < 0) first = x;
                last = x;
                // One pixel that stands out settles the column, so the rest of its rows are not
                // read.
                break;
            }
        }
    }
    return {first, last};
}

// A card's pill shows its whole label when the card has room for it: the text painted in the
// padded pill is as wide as the same text painted with room to spare, none of it cut at the
// pill's inner edge.
TEST_F(TutorialBoardTest, ACardsPillPaintsItsWholeLabel) {
    cacheCatalogue(twoChannelCatalogue());
    makeBoard(720);
    for (const char* key : {"tutorial-video-v2", "tutorial-video-v3"}) {
        QWidget* card = find(QString::fromLatin1(key));
        ASSERT_TRUE(card) << key;
        auto* pill = card->findChild<QLabel*>("tutorial-video-label");
        ASSERT_TRUE(pill) << key;
        const QString label = std::string(key) == "tutorial-video-v2"
                                  ? toolNameForSlug("freeform-divider")
                                  : QStringLiteral("Second");
        EXPECT_EQ(pill->text(), label) << key;
        ASSERT_LT(pill->width(), card->width()) << "the card has room for the whole label";

        const QImage painted = pill->grab().toImage();
        // Taken three pixels in from the left at mid height, inside the pill's padding and before
        // the text, so it is the pill's own fill.
        const QColor fill = painted.pixelColor(3, painted.height() / 2);
        const auto [from, to] =
            inkColumns(painted, fill, painted.height() / 4, painted.height() * 3 / 4);
        ASSERT_GE(from, 0) << key;

        QLabel loose(label);
        loose.setFont(pill->font());
        loose.setAutoFillBackground(true);
        QPalette colours = loose.palette();
        colours.setColor(QPalette::Window, Qt::white);
        colours.setColor(QPalette::WindowText, Qt::black);
        loose.setPalette(colours);
        // Forty pixels more than the text needs, so nothing can be cut here and the measured width
        // is the label's full one.
        loose.resize(loose.sizeHint().width() + 40, pill->height());
        const QImage reference = loose.grab().toImage();
        const auto [refFrom, refTo] =
            inkColumns(reference, Qt::white, reference.height() / 4, reference.height() * 3 / 4);
        ASSERT_GE(refFrom, 0) << key;
        // Text in the same font should cover the same span in both pictures; one pixel of slack
        // allows for smoothing against different colours.
        EXPECT_GE(to - from, refTo - refFrom - 1) << key << ": the label is cut";
        EXPECT_LT(to, pill->width() - 3) << key << ": the text keeps clear of the pill's end";
    }
}

// While the board waits with nothing to show, each placeholder card holds a picture block of
// 16:9 of a column's width, for two columns and for three.
TEST_F(TutorialBoardTest, ThePlaceholderCardsPicturesKeepSixteenByNine) {
    cacheCatalogue(R"({"videos": []})");
    for (const int width : {600, 900}) {
        makeBoard(width);
        // Busy with an empty catalogue is the state that shows placeholders, and it is set by hand
        // so that it lasts while they are measured.
        tutorials->busy().setValue(true);
        pumpTurns();
        const int columns = TutorialBoard::columnsFor(width);
        // At 600 this is (600 - 12) / 2 = 294, with pictures about 165 high; at 900 it is (900 -
        // 24) / 3 = 292 and about 164.
        const double column = (width - 12.0 * (columns - 1)) / columns;
        int blocks = 0;
        for (QWidget* block : board->findChildren<QWidget*>("tutorials-skeleton-picture")) {
            if (!block->isVisibleTo(board.get())) continue;
            ++blocks;
            EXPECT_NEAR(block->height(), column * 9.0 / 16.0, 1) << width;
            EXPECT_NEAR(block->width(), column, 1) << width;
        }
        // One visible block for each column, so the placeholders fill a single row.
        EXPECT_EQ(blocks, columns) << width;
    }
}

// The empty card's two buttons stand side by side, and the second goes under the first when the
// card is too narrow for both; neither is squeezed below its own width.
TEST_F(TutorialBoardTest, TheEmptyCardsButtonsWrapWhenTheyDoNotFit) {
    cacheCatalogue(R"({"videos": []})");
    for (const int width : {600, 240}) {
        makeBoard(width);
        auto* chat = find<QPushButton>("tutorials-whatsapp");
        auto* retry = find<QPushButton>("tutorials-retry");
        ASSERT_TRUE(chat && retry) << width;
        // A button squeezed below its size hint would cut its text, so both widths are checked
        // before the positions.
        EXPECT_GE(chat->width(), chat->sizeHint().width()) << width;
        EXPECT_GE(retry->width(), retry->sizeHint().width()) << width;
        // Both corners are mapped to the board, because the buttons' own coordinates are relative
        // to their parents and could not otherwise be compared.
        const QPoint chatAt = chat->mapTo(board.get(), QPoint(0, 0));
        const QPoint retryAt = retry->mapTo(board.get(), QPoint(0, 0));
        if (width == 600) {
            EXPECT_EQ(retryAt.y(), chatAt.y());
            EXPECT_GT(retryAt.x(), chatAt.x() + chat->width());
        } else {
            EXPECT_GE(retryAt.y(), chatAt.y() + chat->height());
        }
    }
}

// A group's heading keeps its long title and channel name to one line within the board, and a
// card's long label to one line within its card: none of them widens the board.
TEST_F(TutorialBoardTest, LongHeadingsAndLabelsKeepToOneLineWithinTheBoard) {
    const std::string longName =
        "মৌজা ম্যাপের শিট জোড়া দেওয়া মাপ মেলানো কোণ ঘুরিয়ে বসানো এবং শেষে জোড়া ম্যাপটি ছবি বা "
        "পিডিএফ হিসেবে সেভ করার পুরো নিয়ম ধাপে ধাপে";
    // The long name is spliced into the raw JSON for a channel and two categories, with different
    // endings so that the two category names stay distinct.
    cacheCatalogue(R"({
      "channels": [{"id": "a", "name": ")" + longName + R"(", "order": 1},
                   {"id": "b", "name": "Second", "order": 2}],
      "categories": [{"id": "cat-a", "name": ")" + longName + R"( ১", "channel_id": "a"},
                     {"id": "cat-b", "name": ")" + longName + R"( ২", "channel_id": "a"}],
      "videos": [{"id": "v1", "title": "প্রথম", "url": "https://example.org/v1",
                  "channel_id": "a", "category_id": "cat-a", "order": 1},
                 {"id": "v2", "title": "দ্বিতীয়", "url": "https://example.org/v2",
                  "channel_id": "a", "category_id": "cat-b", "order": 2}]})");
    makeBoard(600);
    pumpTurns();
    EXPECT_EQ(board->width(), 600);
    // The actual width was set by the test and proves little alone. The minimum size hint shows
    // whether some long line would push a layout wider than the board.
    EXPECT_LE(board->minimumSizeHint().width(), 600);
    QWidget* heading = find("tutorial-group-cat-b");
    ASSERT_TRUE(heading);
    for (const char* key : {"tutorial-group-title", "tutorial-group-channel"}) {
        QWidget* line = heading->findChild<QWidget*>(key);
        ASSERT_TRUE(line) << key;
        const QRect inBoard(line->mapTo(board.get(), QPoint(0, 0)), line->size());
        EXPECT_LE(inBoard.right(), board->width()) << key;
        // Less than twice the line spacing means that the text did not wrap onto a second line.
        EXPECT_LT(line->height(), 2 * line->fontMetrics().lineSpacing()) << key;
    }
    QWidget* card = find("tutorial-video-v1");
    ASSERT_TRUE(card);
    QWidget* label = card->findChild<QWidget*>("tutorial-video-label");
    ASSERT_TRUE(label);
    EXPECT_LE(label->mapTo(card, QPoint(label->width(), 0)).x(), card->width());
}

// The chips' row is 38 times the text scale plus 6 high.
TEST_F(TutorialBoardTest, TheChipsRowGrowsWithTheTextScale) {
    cacheCatalogue(twoChannelCatalogue());
    makeBoard(600);
    QWidget* strip = find("tutorial-chips");
    ASSERT_TRUE(strip);
    // At a text scale of 1 the height is 38 * 1 + 6 = 44; at 1.5 it is 38 * 1.5 + 6 = 63, as
    // expected further down.
    EXPECT_EQ(strip->height(), 44);
    framework::MediaSettings larger;
    larger.textScale = 1.5;
    framework::MediaSettingsHost media(board.get(), larger);
    // The small change of width makes the board lay itself out again after the new scale has been
    // put on it.
    board->resize(610, 900);
    pumpTurns();
    EXPECT_EQ(strip->height(), 63);
}

// The empty card leads with a video-collection mark, and while offline with a no-connection one.
TEST_F(TutorialBoardTest, TheEmptyCardsMarkFollowsTheStatus) {
    cacheCatalogue(R"({"videos": []})");
    makeBoard();
    QWidget* icon = find("tutorials-empty-video-icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("glyph").toString(), QStringLiteral("video_library"));
    tutorials->status().setValue(TutorialStatus::offline);
    pumpTurns();
    // The offline mark has a key of its own, so it is looked up afresh instead of reusing the
    // earlier pointer.
    icon = find("tutorials-empty-offline-icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("glyph").toString(), QStringLiteral("wifi_off"));
}

TEST_F(TutorialBoardTest, GuideButtonCountsAVideoListedTwiceOnce) {
    cacheCatalogue(R"({"videos": [{"id": "v", "url": "https://youtu.be/abcdef1",
                                   "tool_slugs": ["tetrawise"]}]})");
    cacheToolVideos(R"({"tetrawise": [{"url": "https://www.youtube.com/watch?v=abcdef1"}]})");
    toolVideos = makeToolVideos();
    tutorials = makeTutorials();
    // Joins both services behind the one interface the button listens to, so the same video can
    // reach it from either side and in either order.
    VideoServicesGuideSource source(*toolVideos, *tutorials);
    ToolVideoGuideButton button("tetrawise", 42, 13, 19, Qt::white, Qt::black, Qt::gray, &source);
    // Shown, as in a header: its first showing asks the catalogues for their videos.
    button.show();
    ASSERT_TRUE(pumpUntil([&] { return button.videoCount() == 1; }));
    // The count may pass through 1 after the first catalogue arrives. The extra turns let the
    // second one in, which would make it 2 if the two links were not seen as one video.
    pumpTurns();
    EXPECT_EQ(button.videoCount(), 1);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("ভিডিও গাইড (1টি)"));
    EXPECT_TRUE(button.showsDot());
    EXPECT_EQ(source.toolTitleFor("no-such-tool"), QStringLiteral("এই টুল"));
    const std::vector<GuideVideo> videos =
        mergeGuideVideos(source.ownVideosFor("tetrawise"), source.tutorialsFor("tetrawise"));
    ASSERT_EQ(videos.size(), 1u);
    // Neither cache names a picture, so the address is derived from the video id that the link
    // holds.
    EXPECT_EQ(videos[0].thumbnailUrl,
              QStringLiteral("https://img.youtube.com/vi/abcdef1/hqdefault.jpg"));
}

TEST_F(TutorialBoardTest, InstallFillsTheHomeTutorialsSlots) {
    HomeScreenSlots home;
    installTutorials(home);
    // Both slots start out unset in a new HomeScreenSlots, so a filled one must have come from
    // installTutorials().
    EXPECT_TRUE(home.tutorials);
    EXPECT_TRUE(home.refreshTutorials);
    // The install also sets the app-wide guide source. The cast works on its address and gives
    // null for any other type of source.
    EXPECT_NE(dynamic_cast<VideoServicesGuideSource*>(&toolGuideSource()), nullptr);
}

}  // namespace
}  // namespace quillmark::testing
