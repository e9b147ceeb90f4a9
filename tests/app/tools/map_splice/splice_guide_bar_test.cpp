// Map Splice's guide bar under the canvas: for each state of the work its text and whether it
// offers a step, and that the offered step is the one that runs.
#include "tests/app/tools/map_splice/map_splice_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class GuideBarTest : public MapSpliceFixture {
  protected:
    QString hintText() {
        auto* label = framework::findByKey<QWidget>(screen, "splice-step-hint");
        return label ? label->property("text").toString() : QStringLiteral("(none)");
    }
    QPushButton* stepButton() {
        return framework::findByKey<QPushButton>(screen, "splice-step-action");
    }
    void scaleReference() {
        state->updateProject([](SpliceProject& p) {
            p.findSheet(1)->inchPerMile = 16;
            p.findSheet(1)->dpi = 300;
        });
        pumpTurns();
    }
};

TEST_F(GuideBarTest, EachStateOfTheWorkShowsItsNextStep) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string text;
        std::optional<std::string> label;
        // The dialog the step opens (a key in it), when it opens one.
        const char* opens;
    };
    const std::vector<Case> cases = {
        {"new work", [] {}, "পরের ধাপ: সিট ১ (রেফারেন্স) আপলোড করুন", "আপলোড", nullptr},
        {"the reference loaded, no overlay sheet left",
         [this] {
             load(1, "one.png", 1);
             state->updateProject([](SpliceProject& p) { removeSheet(p, 2); });
         },
         "পরের ধাপ: পাশের সিট যোগ করুন", "সিট যোগ", "splice-new-map-dialog"},
        {"both loaded, the reference without scale",
         [this] {
             load(1, "one.png", 1);
             load(2, "two.png", 2);
         },
         "পরের ধাপ: সিট ১-এর স্কেল দিন", "স্কেল", "sheet-scale-dialog"},
        {"a sheet to join",
         [this] {
             load(1, "one.png", 1);
             load(2, "two.png", 2);
             scaleReference();
         },
         std::string("পরের ধাপ: ") + "সিট ২" + " জয়েন্ট করুন", "জয়েন্ট", "point-count-dialog"},
        {"everything joined",
         [this] {
             load(1, "one.png", 1);
             load(2, "two.png", 2);
             scaleReference();
             state->updateProject([](SpliceProject& p) {
                 p.findSheet(2)->joined = true;
                 p.joints[2] = SheetJoint{2, {}, {}, {}, RescAlignMode::similarity, {}, {}};
             });
         },
         "সব সিট জোড়া হয়েছে · সিম যাচাই করে সেভ বা পরিমাপ করুন", "যাচাই", "seam-check-dialog"},
        {"joined marks without any joint",
         [this] {
             load(1, "one.png", 1);
             load(2, "two.png", 2);
             scaleReference();
             state->updateProject([](SpliceProject& p) { p.findSheet(2)->joined = true; });
         },
         "সিট টেনে সরান · খালি জায়গা টেনে প্যান", std::nullopt, nullptr},
        {"a touch tool explains its gesture instead",
         [this] { state->setToolForTest(SplTool::brush); }, "আঙুল টেনে ইরেজ করুন · দুই আঙুলে জুম",
         std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStarted();
        c.setUp();
        pumpTurns();
        EXPECT_EQ(hintText(), QString::fromStdString(c.text));
        QPushButton* button = stepButton();
        ASSERT_EQ(button != nullptr, c.label.has_value());
        if (button) {
            EXPECT_EQ(button->text(), QString::fromStdString(*c.label));
            if (c.opens) {
                const int routes = nav->routeCount();
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_NE(waitForDialogControl(c.opens), nullptr);
                // Closes the dialog without an answer.
                nav->maybePop();
                pumpUntil([&] { return nav->routeCount() == routes; });
                pumpTurns();
            }
        }
        delete screen;
        screen = nullptr;
        state = nullptr;
        pumpTurns();
        storage::forgetAppDataFolder();
    }
}

TEST_F(GuideBarTest, TheUploadStepLoadsTheReferenceSheet) {
    SpliceWorkspace& s = openStarted();
    nextPick = fileNamed("reference.png", 7);
    QTest::mouseClick(stepButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return s.project().findSheet(1)->source.has_value(); }));
    EXPECT_EQ(s.project().findSheet(1)->source->filename, "reference.png");
    EXPECT_FALSE(s.project().findSheet(2)->source);
}

TEST_F(GuideBarTest, WithoutAReferenceSheetTheUploadStepIsOfferedAndDoesNothing) {
    SpliceWorkspace& s = openStarted();
    s.updateProject([](SpliceProject& p) {
        std::erase_if(p.maps, [](const SpliceSheetLayer& l) { return l.group == RescGroup::base; });
    });
    pumpTurns();
    EXPECT_EQ(hintText(), QStringLiteral("পরের ধাপ: সিট ১ (রেফারেন্স) আপলোড করুন"));
    EXPECT_NE(framework::findByKey<QWidget>(screen, "splice-step-flag"), nullptr);
    QPushButton* button = stepButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("আপলোড"));
    const std::size_t sheets = s.project().maps.size();
    nextPick = fileNamed("reference.png", 7);
    QTest::mouseClick(button, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(s.project().maps.size(), sheets);
    for (const SpliceSheetLayer& sheet : s.project().maps) EXPECT_FALSE(sheet.source);
}

TEST_F(GuideBarTest, ALongStepTextStopsAfterTwoLinesWithAnEllipsis) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    scaleReference();
    std::string longName;
    for (int i = 0; i < 40; ++i) longName += "অনেক লম্বা সিটের নাম ";
    s.updateProject([&](SpliceProject& p) { p.findSheet(2)->name = longName; });
    pumpTurns();
    auto* label = framework::findByKey<QWidget>(screen, "splice-step-hint");
    ASSERT_NE(label, nullptr);
    const QStringList lines = label->property("shownLines").toStringList();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
    // The bar stays within the screen: the text does not widen it past the canvas.
    EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

// The step's button is a compact text button: its label with 10 px of room on either side and
// at least 30 px high.
TEST_F(GuideBarTest, TheStepButtonLeavesTenPixelsBesideItsLabel) {
    openStarted();
    pumpTurns();
    QPushButton* button = stepButton();
    ASSERT_NE(button, nullptr);
    const int label = button->fontMetrics().horizontalAdvance(button->text());
    // A pixel either way is the label measured by its box rather than its advance.
    EXPECT_NEAR(button->width(), label + 20, 1) << button->width() << " for a label of " << label;
    EXPECT_GE(button->height(), 30);
}

// The bar is one row: the step's text stands level with the flag before it and the button after
// it, whatever height the button gives the row.
TEST_F(GuideBarTest, TheStepTextStandsLevelWithItsFlagAndButton) {
    openStarted();
    pumpTurns();
    auto* text = framework::findByKey<QWidget>(screen, "splice-step-hint");
    auto* flag = framework::findByKey<QWidget>(screen, "splice-step-flag");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(stepButton(), nullptr);
    QWidget* bar = text->parentWidget();
    const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shown.devicePixelRatio();
    // The rows of the bar where the widget's own area holds ink darker than the white bar.
    const auto inkRows = [&](const QWidget* w) {
        int top = -1;
        int bottom = -1;
        const QRect area = w->geometry();
        for (int y = 0; y < bar->height(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (QColor(shown.pixel(QPointF(x * ratio, y * ratio).toPoint())).lightness() <
                    160) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
            }
        }
        return std::pair(top, bottom);
    };
    const auto [textTop, textBottom] = inkRows(text);
    const auto [flagTop, flagBottom] = inkRows(flag);
    ASSERT_GE(textTop, 0);
    ASSERT_GE(flagTop, 0);
    const double textMiddle = (textTop + textBottom) / 2.0;
    const double flagMiddle = (flagTop + flagBottom) / 2.0;
    EXPECT_NEAR(textMiddle, flagMiddle, 2.5)
        << "text ink " << textTop << ".." << textBottom << ", flag " << flagTop << ".."
        << flagBottom << " in a bar " << bar->height() << " high";
    EXPECT_NEAR(textMiddle, bar->height() / 2.0, 2.5);
}

// The screen's hint carries the operation of its button with its label, and neither while a
// touch tool explains its gesture or when nothing is left to do.
TEST_F(GuideBarTest, TheScreensHintCarriesTheOperationWithItsLabel) {
    SpliceWorkspace& s = openStarted();
    NextStepHint hint = s.nextStepHint();
    EXPECT_EQ(hint.text, "পরের ধাপ: সিট ১ (রেফারেন্স) আপলোড করুন");
    ASSERT_EQ(hint.label, std::optional<std::string>("আপলোড"));
    ASSERT_TRUE(hint.action);
    // The operation is the step itself: it loads one file into the reference sheet.
    nextPick = fileNamed("reference.png", 7);
    hint.action();
    ASSERT_TRUE(pumpUntil([&] { return s.project().findSheet(1)->source.has_value(); }));
    EXPECT_EQ(s.project().findSheet(1)->source->filename, "reference.png");
    EXPECT_FALSE(s.project().findSheet(2)->source);
    pumpTurns();

    load(2, "two.png", 2);
    scaleReference();
    s.updateProject([](SpliceProject& p) { p.findSheet(2)->joined = true; });
    pumpTurns();
    hint = s.nextStepHint();
    EXPECT_EQ(hint.text, "সিট টেনে সরান · খালি জায়গা টেনে প্যান");
    EXPECT_FALSE(hint.label);
    EXPECT_FALSE(hint.action);

    s.setToolForTest(SplTool::pen);
    pumpTurns();
    hint = s.nextStepHint();
    EXPECT_EQ(hint.text, "ট্যাপ করে অংশটি ঘিরুন");
    EXPECT_FALSE(hint.label);
    EXPECT_FALSE(hint.action);
}

}  // namespace
}  // namespace quillmark::sheets
