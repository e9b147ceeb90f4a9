// The setup wizard's step header and choice card.

#include "tools/print_desk/screen/pd_wizard_parts.h"

#include <QMouseEvent>

#include "align_support.h"

namespace pdalign {
namespace {

// Shows the step header and the choice cards through the shared fixture, looks up the header's
// parts by key and sends mouse clicks to the cards. Counters behind the card callbacks tell which
// card was hit and how often.
class WizardPartsTest : public AlignFixture {};

TEST_F(WizardPartsTest, TheHeaderNamesThePageAndFillsTheStepsDone) {
    struct Case {
        int step;
        const char* heading;
        int filled;
    };
    const Case cases[] = {{0, "স্বাগতম", 0},
                          {1, "ধাপ ১/৪ — আপনার পরিচিতি", 1},
                          {2, "ধাপ ২/৪ — প্রতিষ্ঠান ও ছবি", 2},
                          {4, "ধাপ ৪/৪ — দেখে নিন ও সংরক্ষণ", 4}};
    for (const Case& c : cases) {
        show(new PdStepHeader(c.step), QRect(0, 0, 400, 60));
        EXPECT_EQ(key<QLabel>("pd-step-header-title")->text(), QString::fromUtf8(c.heading));
        // Segments are numbered from 1 and fill up to the current step: step 2 fills 1 and 2, and
        // the welcome page, step 0, fills none.
        for (int j = 1; j <= 4; ++j) {
            QWidget* segment = key(QStringLiteral("pd-step-segment-%1").arg(j));
            ASSERT_NE(segment, nullptr);
            EXPECT_EQ(segment->property("filled").toBool(), j <= c.filled) << c.step << " " << j;
        }
    }
}

TEST_F(WizardPartsTest, BothChoiceCardsReactToATapAnywhere) {
    int plain = 0, highlighted = 0;
    auto* holder = new QWidget();
    auto* a =
        new PdChoiceCard({QStringLiteral("✨"), QStringLiteral("এখন নয়"), QStringLiteral("পরে"),
                          [&plain] { ++plain; }, false, QStringLiteral("card-plain")},
                         holder);
    auto* b = new PdChoiceCard(
        {QStringLiteral("🪪"), QStringLiteral("সেটআপ"), QStringLiteral("২ মিনিট"),
         [&highlighted] { ++highlighted; }, true, QStringLiteral("card-high")},
        holder);
    a->setGeometry(0, 0, 380, 90);
    b->setGeometry(0, 100, 380, 90);
    // The cards are children of the holder, so showing it shows both.
    show(holder);
    EXPECT_FALSE(a->isHighlighted());
    EXPECT_TRUE(b->isHighlighted());
    // Spots near two corners and in the middle are tried, so the whole card has to react.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(370, 80));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(200, 45));  // over the title
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(highlighted, 2);
    // The highlight must change the look as well as the flag.
    EXPECT_NE(a->styleSheet(), b->styleSheet());
}

}  // namespace
}  // namespace pdalign
