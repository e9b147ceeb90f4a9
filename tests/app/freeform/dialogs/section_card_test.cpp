// The titled section card: its header (icon, title, subtitle, trailing control) and body, the
// keys it gives its title and subtitle, and the body's replacement.

#include "freeform/dialogs/section_card.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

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
    // The body stands in the card's scroll area, so its place is taken in the card's terms.
    const QRect bodyBox(body->mapTo(&card, QPoint(0, 0)), body->size());
    EXPECT_LT(title->geometry().bottom(), bodyBox.top());
    EXPECT_GT(trailing->geometry().left(), title->geometry().left());
    EXPECT_GE(bodyBox.left(), 12);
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

// A body taller than the card scrolls in the height the header and the footer leave; the footer
// stays fixed at the card's foot and the header at its top while the wheel moves the body.
TEST_F(SectionCardTest, ATallBodyScrollsBetweenAFixedHeaderAndFooter) {
    auto* body = new QWidget();
    auto* rows = new QVBoxLayout(body);
    for (int i = 0; i < 30; ++i) rows->addWidget(new QLabel(QStringLiteral("সারি %1").arg(i)));
    auto* footer = new QPushButton(QStringLiteral("সেভ করুন"));
    SectionCard card(QStringLiteral("শিরোনাম"), {}, {}, body, nullptr, QMargins(16, 16, 16, 16),
                     QStringLiteral("tall-card"));
    card.setFooter(footer);
    EXPECT_EQ(card.footer(), footer);
    EXPECT_EQ(footer->objectName(), "tall-card-footer");
    card.resize(360, 260);
    card.show();
    QCoreApplication::processEvents();
    QScrollArea* scroll = card.findChild<QScrollArea*>(QStringLiteral("tall-card-scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(scroll->isAncestorOf(body));
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The footer stands whole under the body's view, at the card's foot.
    const QRect view(scroll->mapTo(&card, QPoint(0, 0)), scroll->size());
    EXPECT_GE(footer->geometry().top(), view.bottom());
    EXPECT_LE(footer->geometry().bottom(), card.height() - 16);
    EXPECT_LT(card.titleLabel()->geometry().bottom(), view.top());
    const QRect footerBefore = footer->geometry();
    const QRect titleBefore = card.titleLabel()->geometry();
    const QPointF at(scroll->viewport()->width() / 2.0, scroll->viewport()->height() / 2.0);
    QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll->viewport(), &wheel);
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(footer->geometry(), footerBefore);
    EXPECT_EQ(card.titleLabel()->geometry(), titleBefore);

    // A section inside a page neither closes nor scrolls on its own.
    card.setScrolling(false);
    card.setClosable(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.closeButton()->isVisible());
    EXPECT_FALSE(scroll->isVisible());
    EXPECT_EQ(body->parentWidget(), &card);
}

// The close button of a card on no route (a card shown on its own) does nothing.
TEST_F(SectionCardTest, TheCloseButtonOfACardOnNoRouteClosesNothing) {
    SectionCard card(QStringLiteral("শিরোনাম"), {}, {}, new QLabel(QStringLiteral("১")));
    card.resize(300, 160);
    card.show();
    QCoreApplication::processEvents();
    QPushButton* close = card.findChild<QPushButton*>(QStringLiteral("section-card-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    EXPECT_FALSE(card.closeSheet());
    close->click();
    EXPECT_TRUE(card.isVisible());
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
