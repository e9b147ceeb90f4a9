// The titled section card: its header (icon, title, subtitle, trailing control) and body, the
// keys it gives its title and subtitle, and the body's replacement.

#include "freeform/dialogs/section_card.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

QIcon folderIcon() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::black);
    return QIcon(pixmap);
}

class SectionCardTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }
};

TEST_F(SectionCardTest, AKeyedCardKeysItsTitleAndSubtitle) {
    auto* body = new QLabel(QStringLiteral("ভিতরের অংশ"));
    auto* trailing = new QPushButton(QStringLiteral("সব"));
    SectionCard card(QStringLiteral("প্রজেক্ট সেভ/লোড"), QStringLiteral("সর্বশেষ ২০টি"), folderIcon(),
                     body, trailing, QMargins(12, 10, 12, 10), QStringLiteral("project-sheet"));
    EXPECT_EQ(card.objectName(), "project-sheet");
    auto* title = card.findChild<QLabel*>("project-sheet-title");
    auto* subtitle = card.findChild<QLabel*>("project-sheet-subtitle");
    ASSERT_TRUE(title && subtitle);
    EXPECT_EQ(title->text(), "প্রজেক্ট সেভ/লোড");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(subtitle->text(), "সর্বশেষ ২০টি");
    EXPECT_EQ(card.title(), "প্রজেক্ট সেভ/লোড");
    EXPECT_EQ(card.subtitle(), "সর্বশেষ ২০টি");
    EXPECT_TRUE(card.hasIcon());
    EXPECT_EQ(card.body(), body);
    EXPECT_EQ(card.trailing(), trailing);
    EXPECT_TRUE(card.isAncestorOf(body));
    EXPECT_TRUE(card.isAncestorOf(trailing));
    EXPECT_EQ(card.padding(), QMargins(12, 10, 12, 10));

    // Laid out: the header (title, trailing) above the body, the trailing control at the right.
    card.resize(400, card.heightForWidth(400) > 0 ? card.heightForWidth(400) : 200);
    card.show();
    QCoreApplication::processEvents();
    EXPECT_LT(title->geometry().bottom(), body->geometry().top());
    EXPECT_GT(trailing->geometry().left(), title->geometry().left());
    EXPECT_GE(body->geometry().left(), 12);
}

TEST_F(SectionCardTest, OptionalPartsAreLeftOut) {
    SectionCard card(QStringLiteral("সহজ অঙ্কন থেকে ভাগবণ্টন"));
    EXPECT_TRUE(card.objectName().isEmpty());
    EXPECT_EQ(card.subtitleLabel(), nullptr);
    EXPECT_TRUE(card.subtitle().isEmpty());
    EXPECT_FALSE(card.hasIcon());
    EXPECT_EQ(card.body(), nullptr);
    EXPECT_EQ(card.trailing(), nullptr);
    EXPECT_EQ(card.padding(), QMargins(16, 16, 16, 16));
    EXPECT_TRUE(card.titleLabel()->objectName().isEmpty());
}

TEST_F(SectionCardTest, ANewBodyReplacesTheOld) {
    auto* first = new QLabel(QStringLiteral("১"));
    SectionCard card(QStringLiteral("শিরোনাম"), {}, {}, first);
    QPointer<QLabel> old(first);
    auto* second = new QLabel(QStringLiteral("২"));
    card.setBody(second);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(card.body(), second);
    EXPECT_TRUE(card.isAncestorOf(second));
    card.setBody(nullptr);
    EXPECT_EQ(card.body(), nullptr);
}

TEST_F(SectionCardTest, TheCardIsAWhiteRoundedFrame) {
    SectionCard card(QStringLiteral("শিরোনাম"));
    card.resize(300, 120);
    QImage image(card.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(150, 100), QColor(Qt::white));
    // The corners are rounded off: the very corner is left unpainted.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

}  // namespace
}  // namespace quillmark::freeform
