// The setup wizard drawn with the shared controls: the step header on every page, the two choice
// cards of the welcome page (highlighted one first, both reachable by mouse and keyboard, each
// keeping its look under its own key) and the page thumbnail of the check step.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <vector>

#include "tests/app/tools/print_desk/screen/pd_setup_fixture.h"
#include "tools/print_desk/screen/pd_profile_setup.h"
#include "tools/print_desk/screen/pd_template_gallery.h"
#include "tools/print_desk/screen/pd_wizard_parts.h"

namespace quillmark::printdesk::setup_test {
namespace {

class PdWizardPageTest : public PdSetupFixture {
  protected:
    void SetUp() override {
        PdSetupFixture::SetUp();
        page = place(new PdProfileSetup(*controller, [this] { ++closes; }),
                     QRect(0, 0, width, height));
        pumpTurns();
    }
    // The visible control of that key and class (the steps left behind are on their way out).
    // The shared controls have no meta-object of their own, so their class is told by RTTI.
    template <class W = QWidget>
    W* key(const char* name) {
        for (QWidget* w : page->findChildren<QWidget*>(QString::fromUtf8(name)))
            if (auto* typed = dynamic_cast<W*>(w); typed && w->isVisibleTo(page)) return typed;
        return nullptr;
    }
    std::vector<PdStepHeader*> visibleHeaders() {
        std::vector<PdStepHeader*> out;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (auto* h = dynamic_cast<PdStepHeader*>(w); h && w->isVisibleTo(page))
                out.push_back(h);
        return out;
    }
    PdStepHeader* header() {
        const auto all = visibleHeaders();
        return all.empty() ? nullptr : all.front();
    }
    void goTo(int step) {
        page->model().form["name"] = "রহিম";
        page->model().form["designation"] = "আমিন";
        page->model().form["phones"] = "০১৭";
        page->model().step = step;
        page->rebuild();
        pumpTurns();
    }

    PdProfileSetup* page = nullptr;
    int closes = 0;
};

TEST_F(PdWizardPageTest, EveryPageCarriesTheStepHeader) {
    struct Case {
        int step;
        const char* heading;
    };
    const Case cases[] = {{0, "স্বাগতম"},
                          {1, "ধাপ ১/৪ — আপনার পরিচিতি"},
                          {2, "ধাপ ২/৪ — প্রতিষ্ঠান ও ছবি"},
                          {3, "ধাপ ৩/৪ — প্যাডের ডিজাইন"},
                          {4, "ধাপ ৪/৪ — দেখে নিন ও সংরক্ষণ"}};
    for (const Case& c : cases) {
        goTo(c.step);
        PdStepHeader* strip = header();
        ASSERT_NE(strip, nullptr) << c.step;
        EXPECT_EQ(strip->step(), c.step);
        EXPECT_EQ(strip->heading()->text(), QString::fromUtf8(c.heading));
        auto* named = key<QLabel>("pd-profile-step");
        ASSERT_NE(named, nullptr) << c.step;
        EXPECT_EQ(named, strip->heading());
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(strip->segmentFilled(j), j <= c.step) << c.step;
        // Only one strip is on screen at a time.
        EXPECT_EQ(visibleHeaders().size(), 1u) << c.step;
    }
}

TEST_F(PdWizardPageTest, WelcomeOffersTwoChoiceCardsRecommendedFirst) {
    auto* start = key<PdChoiceCard>("pd-profile-start");
    auto* sample = key<PdChoiceCard>("pd-profile-sample");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(start->isHighlighted());
    EXPECT_FALSE(sample->isHighlighted());
    EXPECT_LT(start->geometry().top(), sample->geometry().top());
    // Each is as tall as its wrapped texts need at its width.
    for (PdChoiceCard* card : {start, sample}) {
        ASSERT_TRUE(card->hasHeightForWidth());
        EXPECT_GE(card->height(), card->layout()->totalHeightForWidth(card->width()));
    }

    // A tap on the start card moves to step 1.
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 4, start->height() / 2));
    pumpTurns();
    EXPECT_EQ(page->model().step, 1);
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->step(), 1);
}

TEST_F(PdWizardPageTest, SampleCardWorksFromTheKeyboard) {
    auto* sample = key<PdChoiceCard>("pd-profile-sample");
    ASSERT_NE(sample, nullptr);
    sample->setFocus();
    QTest::keyClick(sample, Qt::Key_Space);
    pumpTurns();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(page->isClosed());
    EXPECT_TRUE(controller->presets.onboardingDismissed);
    EXPECT_EQ(controller->document.headerText("profilePresetId"), kSampleProfileId);
}

TEST_F(PdWizardPageTest, KeyedCardsKeepTheirColours) {
    // The card's fill shows just inside its left edge, away from the rounded corners.
    const auto fillOf = [](PdChoiceCard* card) {
        const QImage shot = card->grab().toImage();
        return QColor(shot.pixel(4, shot.height() / 2));
    };
    auto* start = key<PdChoiceCard>("pd-profile-start");
    auto* sample = key<PdChoiceCard>("pd-profile-sample");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(fillOf(start), QColor(0x10, 0x3D, 0x32));
    EXPECT_EQ(fillOf(sample), QColor(Qt::white));
}

TEST_F(PdWizardPageTest, CheckStepShowsThePreviewAsAPageThumbnail) {
    goTo(4);
    auto* preview = key<PdPageThumbnail>("pd-profile-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_LE(preview->width(), 360);
    EXPECT_GT(preview->width(), 100);
    const PdPageSize size = page->model().preview().pageSize();
    ASSERT_GT(size.height, 0);
    EXPECT_NEAR(preview->pageAspect(), size.width / size.height, 1e-9);
    // Centred in its row.
    const QPoint centre = preview->mapTo(page, preview->rect().center());
    EXPECT_NEAR(centre.x(), page->width() / 2, 24);
    // It draws the page once painted.
    preview->repaint();
    EXPECT_TRUE(preview->recorded());

    // Drawn anew when the step is drawn again.
    goTo(3);
    goTo(4);
    auto* again = key<PdPageThumbnail>("pd-profile-preview");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, preview);
}

TEST_F(PdWizardPageTest, NarrowWindowKeepsThePreviewInside) {
    resizeTo(300, 700);
    page->setGeometry(0, 0, 300, 700);
    goTo(4);
    auto* preview = key<PdPageThumbnail>("pd-profile-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_LE(preview->width(), 300 - 32);
    EXPECT_GT(preview->height(), 0);
}

}  // namespace
}  // namespace quillmark::printdesk::setup_test
