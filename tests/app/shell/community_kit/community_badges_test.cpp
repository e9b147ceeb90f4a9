// The display parts of the community screens offscreen: the status chip's tones, the
// administrator badge, the load-failed display in both forms, the avatar without a usable
// photo, and the section header's count.
#include "shell/community_kit/community_badges.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/community_kit/community_cards.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Searches all descendants, not just direct children, and joins the texts with a bar. An exact
// match therefore also proves that the widget shows no other label text.
QString labelsOf(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
    return texts.join(QLatin1Char('|'));
}

class CommunityBadgesTest : public ::testing::Test {
  protected:
    // Widgets cannot be created before the application object exists, so this has to run ahead of
    // each test body.
    void SetUp() override { ensureApp(); }
};

TEST_F(CommunityBadgesTest, StatusChipsTakeTheirToneOrTheWaitingLook) {
    struct Case {
        const char* tone;
        const char* look;
        QColor lightText;
    };
    // A tone without a look of its own, including the empty one, falls back to the waiting look.
    // The object name keeps the tone as given, so "pending" is found as "status-pending" although
    // its look is "waiting". The colours are those of the light theme.
    const Case cases[] = {
        {"ok", "ok", QColor(0x0E, 0x6B, 0x4B)},
        {"danger", "danger", QColor(0xDC, 0x26, 0x26)},
        {"pending", "waiting", QColor(0xB4, 0x53, 0x09)},
        {"", "waiting", QColor(0xB4, 0x53, 0x09)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        StatusChip chip(QStringLiteral("যাচাই চলছে"), QString::fromLatin1(c.tone));
        EXPECT_EQ(chip.objectName(), QStringLiteral("status-") + QString::fromLatin1(c.tone));
        EXPECT_EQ(chip.look(), QString::fromLatin1(c.look));
        EXPECT_EQ(chip.textColour(), c.lightText);
        EXPECT_EQ(labelsOf(&chip), QStringLiteral("যাচাই চলছে"));
    }
}

TEST_F(CommunityBadgesTest, TheAdminBadgeAndTheVerifiedMarks) {
    AdminBadge admin;
    EXPECT_EQ(admin.objectName(), QStringLiteral("admin-badge"));
    EXPECT_EQ(labelsOf(&admin), QStringLiteral("অ্যাডমিন"));
    VerifiedChip full(false);
    EXPECT_EQ(labelsOf(&full), QStringLiteral("যাচাইকৃত"));
    VerifiedChip compact(true);
    // The compact chip shows no words; a null and an empty QString compare equal, so this holds
    // with no label at all or with one empty label.
    EXPECT_EQ(labelsOf(&compact), QString());
    // The pointer takes ownership, because no parent widget here would delete the badge.
    std::unique_ptr<QWidget> disc(makeVerifiedBadge(false, true));
    EXPECT_EQ(disc->size(), QSize(22, 22));
    EXPECT_EQ(disc->toolTip(), QStringLiteral("যাচাইকৃত"));
}

TEST_F(CommunityBadgesTest, BothFormsOfTheLoadFailedDisplayCallTheSameRetry) {
    struct Case {
        bool compact;
        QString button;
        bool titled;
    };
    const Case cases[] = {{false, QStringLiteral("আবার চেষ্টা করুন"), true},
                          {true, QStringLiteral("আবার চেষ্টা"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compact ? "compact" : "full");
        int retries = 0;
        // The callback refers to the counter, which is declared before the card and so outlives
        // it.
        LoadFailedCard card(
            QStringLiteral("ইন্টারনেট সংযোগ পরীক্ষা করুন"), [&] { ++retries; }, c.compact);
        auto* retry = framework::findByKey<QPushButton>(&card, QStringLiteral("community-retry"));
        // Stops the test here if the button is missing, before the pointer is used.
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->text(), c.button);
        EXPECT_EQ(labelsOf(&card).contains(QStringLiteral("লোড করা যায়নি")), c.titled);
        EXPECT_TRUE(labelsOf(&card).contains(QStringLiteral("ইন্টারনেট সংযোগ পরীক্ষা করুন")));
        retry->click();
        // The second click shows that the button stays usable after a retry and that each click
        // calls back once.
        retry->click();
        EXPECT_EQ(retries, 2);
    }
}

TEST_F(CommunityBadgesTest, AnAvatarWithoutAUsablePhotoShowsItsInitials) {
    CommunityAvatar::Options options;
    options.name = QStringLiteral("  ");
    options.photoUrl = QStringLiteral("not a link");
    options.radius = 24;
    CommunityAvatar avatar(options);
    // The side is twice the radius, so 24 gives 48.
    EXPECT_EQ(avatar.size(), QSize(48, 48));
    // The condition is never met, so this just runs the event loop up to its limit, giving a photo
    // the chance to appear before its absence is checked.
    pumpUntil([] { return false; }, 30);
    EXPECT_FALSE(avatar.showsPhoto());
    EXPECT_EQ(avatar.photoOpacity(), 0.0);
    // A highlighted avatar leaves room for its ring.
    options.highlighted = true;
    CommunityAvatar ringed(options);
    // The ring adds 4 px on each side: 48 + 2 * 4 = 56.
    EXPECT_EQ(ringed.size(), QSize(56, 56));
}

// The avatar's border lies on the shape, inside its edge: nothing of it spills into the space
// between the shape and the gold ring of a highlighted avatar.
TEST_F(CommunityBadgesTest, TheAvatarsBorderStaysInsideItsShape) {
    CommunityAvatar::Options options;
    options.name = QStringLiteral("রহিম");
    options.radius = 24;
    options.squared = true;
    options.highlighted = true;
    QWidget window;
    // The window is the parent and deletes the avatar.
    auto* avatar = new CommunityAvatar(options, &window);
    window.resize(avatar->size());
    window.show();
    pumpUntil([] { return false; }, 30);
    // The grab comes after the window is shown and events have run, so the picture has the final
    // layout. The points below are picture pixels, which match widget units at a device pixel
    // ratio of 1.
    const QImage picture = window.grab().toImage();
    // The shape spans 4 to 52 on both axes, the ring's line 0.4 to 2.0 outside it; the border,
    // 2 px in the card surface's colour, lies on the shape's first two pixels.
    const QColor surface = framework::themeOf(avatar).palette.cardSurface;
    const auto isSurface = [&](QPoint at) {
        const QColor c = picture.pixelColor(at);
        // The differences of the three channels are summed, and less than 12 counts as equal,
        // which leaves room for slight blending at the edges.
        return std::abs(c.red() - surface.red()) + std::abs(c.green() - surface.green()) +
                   std::abs(c.blue() - surface.blue()) <
               12;
    };
    // The middle of each side is sampled, with 28 as the centre of 56. The shape ends before 52,
    // so its last pixel is 51.
    for (const QPoint inside : {QPoint(4, 28), QPoint(28, 4), QPoint(51, 28), QPoint(28, 51)}) {
        EXPECT_TRUE(isSurface(inside)) << inside.x() << "," << inside.y();
    }
    // One pixel further out on each side, where the surface colour would mean that the border
    // spills over.
    for (const QPoint gap : {QPoint(3, 28), QPoint(28, 3), QPoint(52, 28), QPoint(28, 52)}) {
        EXPECT_FALSE(isSurface(gap)) << gap.x() << "," << gap.y();
    }
}

TEST_F(CommunityBadgesTest, SectionHeaderCountsInAsciiDigits) {
    SectionHeader header(QStringLiteral("বিশেষজ্ঞ"), 12, QStringLiteral("জন"));
    auto* count = framework::findByKey<QLabel>(&header, QStringLiteral("section-count"));
    ASSERT_TRUE(count);
    // The count stays in ASCII digits even beside a Bangla unit, with one space between them.
    EXPECT_EQ(count->text(), QStringLiteral("12 জন"));
}

TEST_F(CommunityBadgesTest, ASampleNoteAndATappableCard) {
    SampleNote note(QStringLiteral("নমুনা তথ্য দেখানো হচ্ছে"));
    EXPECT_EQ(note.objectName(), QStringLiteral("community-sample-note"));
    EXPECT_EQ(labelsOf(&note), QStringLiteral("নমুনা তথ্য দেখানো হচ্ছে"));
    int taps = 0;
    CommunityCard card(new QLabel(QStringLiteral("ভেতরে")), 16, [&] { ++taps; });
    // A card is tappable exactly when a callback is given; the plain card below has none.
    EXPECT_TRUE(card.tappable());
    // The size is set first so that the click at (20, 20) falls inside the card.
    card.resize(200, 80);
    card.show();
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 1);
    CommunityCard plain(new QLabel(QStringLiteral("ভেতরে")), 16);
    EXPECT_FALSE(plain.tappable());
}

}  // namespace
