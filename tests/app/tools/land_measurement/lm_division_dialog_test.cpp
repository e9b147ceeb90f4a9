// The proportional division dialog, offscreen and by its control keys: the starting values, the
// rows made for a count and a mode, the share fields with their badge and bar, the division and
// its result, the report picture saved through a scripted native side, and closing.
#include "tools/land_measurement/lm_division_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>

#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/tool_buttons.h"
#include "storage/files/saved_exports.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/land_measurement/lm_report.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using namespace quillmark::testing;

namespace {

// A plot of 100 x 50 ft, 5000 sq ft. At 435.6 sq ft to the shatak that is about 11.478, the
// default total in open(). The corner order fixes the side letters: A-B is the edge y = 0 and B-C
// the edge x = 100.
const std::vector<LandPoint> kRectangle{{0, 0}, {100, 0}, {100, 50}, {0, 50}};

class DivisionDialogTest : public ::testing::Test {
  protected:
    // The feedback is set through a free function and not on the fixture's window, so it is
    // cleared here to keep one test's handler out of the next.
    void SetUp() override { storage::setSaveFeedback(nullptr); }

    // Returns void because the gtest ASSERT macros can only be used in such functions. Pass a
    // total that suits the points, since the areas of the pieces are shared out from it.
    void open(std::vector<LandPoint> points = kRectangle, std::optional<double> total = 11.478) {
        closed = showLandDivisionDialog(kit.page, std::move(points), total);
        // The screen does not have to be there when the call returns, so the wait covers both it
        // and its state, which the tests dereference without a check.
        ASSERT_TRUE(pumpUntil([&] { return screen() != nullptr && state() != nullptr; }));
        pumpTurns();
    }
    // Searches the window on each call instead of keeping a pointer, so the result turns null once
    // the dialog is gone. The closing test waits for exactly that.
    LandDivisionScreen* screen() const {
        return kit.window->findChild<LandDivisionScreen*>(QStringLiteral("lmprop-screen"));
    }
    LandDivisionState* state() const { return screen() ? screen()->pageState() : nullptr; }
    template <class W = QWidget>
    W* find(const QString& key) const {
        return framework::findByKey<W>(kit.window.get(), key);
    }
    // Joins a key prefix and a zero-based row index, such as lmprop-val-0. A row that does not
    // exist gives null, which the count test uses to find the end of the list.
    QLineEdit* field(const char* prefix, int index) const {
        return find<QLineEdit>(QString::fromLatin1(prefix) + QString::number(index));
    }
    // Checks visibility as well as existence, so a test cannot press a control that belongs to a
    // step not on show.
    void press(const char* key) {
        QWidget* button = find(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        ASSERT_TRUE(button->isVisible()) << key;
        tap(button);
        pumpTurns();
    }
    // QLineEdit::setText emits textChanged but not textEdited, so the new count reaches the dialog
    // through the former only.
    void setCount(const QString& text) {
        QLineEdit* count = find<QLineEdit>(QStringLiteral("lmprop-count"));
        ASSERT_NE(count, nullptr);
        count->setText(text);
        pumpTurns();
    }

    KitWindow kit{QSize(800, 900)};
    // Replaced by each open(); it completes when the dialog it came from has ended.
    framework::Future<void> closed;
};

}  // namespace

TEST(DivisionTexts, CountSharesLengthsAndSides) {
    struct Count {
        const char* typed;
        const char* shown;
        int read;
    };
    // Anything but a digit is dropped and the remaining digits join up, so a comma gives 12 and a
    // minus sign is lost. Empty text reads as 2, and ten nines are capped at 1000000. 25 passes
    // unchanged here, because the limit of 20 applies only when rows are made.
    const Count counts[] = {{"২", "২", 2},
                            {"২৫", "২৫", 25},
                            {"", "", 2},
                            {"a3b", "৩", 3},
                            {"১,২", "১২", 12},
                            {"-4", "৪", 4},
                            {"৯৯৯৯৯৯৯৯৯৯", "৯৯৯৯৯৯৯৯৯৯", 1000000}};
    for (const Count& c : counts) {
        EXPECT_EQ(normaliseCountText(c.typed), c.shown) << c.typed;
        EXPECT_EQ(readCountText(normaliseCountText(c.typed)), c.read) << c.typed;
    }
    // Text without digits falls back to 2 even when it was not normalised first.
    EXPECT_EQ(readCountText(" x "), 2);

    // Trailing zeros and a bare decimal point are left out: 50 stays a whole number, while 6.667
    // keeps its three decimals.
    EXPECT_EQ(shareFieldText(50), "৫০");
    EXPECT_EQ(shareFieldText(6.667), "৬.৬৬৭");
    EXPECT_EQ(shareFieldText(33.33), "৩৩.৩৩");

    struct Length {
        double feet;
        const char* text;
    };
    // Inches are rounded to whole numbers and 12 of them carry into the feet: 0.99 ft is 11.88 in,
    // so 12.99 becomes 13' 0". In 7.95 the rest is 11.4 in, which rounds down and does not carry.
    const Length lengths[] = {{12.99, "১৩' ০\""}, {12.5, "১২' ৬\""}, {0.04, "০' ০\""},
                              {100, "১০০' ০\""},  {7.96, "৮' ০\""},  {7.95, "৭' ১১\""}};
    // 7.96 ft is 7 ft 11.52 in, which rounds to a whole eighth foot.
    for (const Length& l : lengths) EXPECT_EQ(feetInchesText(l.feet), l.text) << l.feet;
    // A negative length is its size with a minus; one that rounds to 0' 0" has no minus.
    const Length negatives[] = {{-0.001, "০' ০\""},       {-0.5, "-০' ৬\""},
                                {-1234.5, "-১২৩৪' ৬\""},  {-0.004999, "০' ০\""},
                                {-11.96 / 12, "-১' ০\""}, {11.96 / 12, "১' ০\""}};
    // The sign is settled after rounding. -11.96 in rounds to a full foot and keeps its minus,
    // while -0.004999 ft is about 0.06 in and rounds to zero, so the minus goes.
    for (const Length& l : negatives) EXPECT_EQ(feetInchesText(l.feet), l.text) << l.feet;

    EXPECT_EQ(divisionSideLabel(0, 4), "A-B বাহু");
    EXPECT_EQ(divisionSideLabel(2, 4), "C-D বাহু");
    // The last side closes the outline, so its second letter wraps round to A.
    EXPECT_EQ(divisionSideLabel(3, 4), "D-A বাহু");
    // The number goes into the name in ASCII digits. This one has 13, the length that the pattern
    // in the download test asks for.
    EXPECT_EQ(divisionReportFileName(1765850000000), "Partition_Report_1765850000000.jpg");
}

TEST(DivisionTexts, BadgeSumsTheSharesAgainstTheTarget) {
    const auto rows = buildDefaultCoSharers(3, ShareMode::shatak, 20);
    // Three shares of 6.667 add up to 20.001, which two decimals show as 20.00.
    EXPECT_EQ(divisionShareBadge(rows, ShareMode::shatak, 20), "২০.০০ / ২০.০০ শতক");
    // Percent shares start at two decimals, so thirds are 33.33 and the badge shows 99.99, not a
    // rounded 100.
    EXPECT_EQ(divisionShareBadge(buildDefaultCoSharers(3, ShareMode::pct, 20), ShareMode::pct, 20),
              "৯৯.৯৯ / ১০০.০০ %");
    // Equal mode aims at 100 whatever the area of the plot; only shatak mode uses the total.
    EXPECT_DOUBLE_EQ(divisionShareTarget(ShareMode::equal, 20), 100);
    EXPECT_DOUBLE_EQ(divisionShareTarget(ShareMode::shatak, 20), 20);
}

TEST_F(DivisionDialogTest, StartsInTheSetupStepWithTwoCoSharersInPercent) {
    open();
    LandDivisionState* s = state();
    EXPECT_EQ(s->step(), DivisionStep::setup);
    EXPECT_EQ(s->mode(), LmPropMetric::pct);
    EXPECT_EQ(s->countText(), "২");
    EXPECT_EQ(s->sideIndex(), 0);
    // The default count of 2 makes no rows by itself; they wait for the generate button.
    EXPECT_TRUE(s->rows().empty());
    EXPECT_TRUE(s->pieces().empty());
    EXPECT_FALSE(s->saveError());
    auto* sides = find<QComboBox>(QStringLiteral("lmprop-side"));
    ASSERT_NE(sides, nullptr);
    ASSERT_EQ(sides->count(), 4);
    EXPECT_EQ(sides->itemText(1), QStringLiteral("B-C বাহু"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("lmprop-count"))->text(), QStringLiteral("২"));
    // The error label exists from the start and is merely hidden, so it can be found by key before
    // a save has failed.
    EXPECT_FALSE(find(QStringLiteral("lmprop-error"))->isVisible());
    // The dialog fills the window.
    EXPECT_EQ(screen()->width(), kit.navigator->width());
    EXPECT_EQ(screen()->height(), kit.navigator->height());
}

TEST_F(DivisionDialogTest, GeneratingAtOnceGivesTwoHalvesInRedAndBlue) {
    open();
    // "ঘর তৈরি করুন" carries the list icon.
    auto* generate = find<ToolPrimaryButton>(QStringLiteral("lmprop-gen"));
    ASSERT_NE(generate, nullptr);
    // QIcon has no comparison by content, so both icons are rendered at the same size and compared
    // as images. They are brought to one format first, because QImage treats images of different
    // formats as unequal.
    const QImage shown = generate->icon().pixmap(24, 24).toImage();
    const QImage list = namedFontIcon("list", Qt::white, 24).pixmap(24, 24).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              list.convertToFormat(QImage::Format_ARGB32));
    press("lmprop-gen");
    ASSERT_EQ(state()->step(), DivisionStep::fields);
    ASSERT_EQ(state()->rows().size(), 2u);
    const char* names[] = {"শরিক ১", "শরিক ২"};
    // Colours are packed as 0xAARRGGBB, with full alpha in the top byte.
    const std::uint32_t colours[] = {0xFFEF4444, 0xFF3B82F6};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(field("lmprop-name-", i), nullptr);
        EXPECT_EQ(field("lmprop-name-", i)->text(), QString::fromUtf8(names[i]));
        EXPECT_EQ(field("lmprop-val-", i)->text(), QStringLiteral("৫০"));
        EXPECT_EQ(state()->rows()[static_cast<std::size_t>(i)].colour, colours[i]);
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("lmprop-badge"))->text(),
              QStringLiteral("১০০.০০ / ১০০.০০ %"));
    // A swatch tap moves to the next palette colour.
    tap(find(QStringLiteral("lmprop-swatch-1")));
    // The second row started blue, so one tap takes it on to green.
    EXPECT_EQ(state()->rows()[1].colour, 0xFF22C55Eu);
}

TEST_F(DivisionDialogTest, TheCountFieldDecidesHowManyRows) {
    struct Case {
        QString typed;
        QString shown;
        std::size_t rows;
    };
    // The number of rows is held between 2 and 20 while the field keeps what was typed: 25 still
    // reads 25 but makes 20 rows, and 1 makes 2.
    const Case cases[] = {{QStringLiteral("২৫"), QStringLiteral("২৫"), 20},
                          {QString(), QString(), 2},
                          {QStringLiteral("a3b"), QStringLiteral("৩"), 3},
                          {QStringLiteral("1"), QStringLiteral("১"), 2}};
    open();
    for (const Case& c : cases) {
        setCount(c.typed);
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("lmprop-count"))->text(), c.shown);
        press("lmprop-gen");
        EXPECT_EQ(state()->rows().size(), c.rows) << c.typed.toStdString();
        // Indices start at zero, so the last row is at count - 1. Finding it and missing the next
        // one pins the number of fields, not just the size of the state's list.
        EXPECT_NE(field("lmprop-name-", static_cast<int>(c.rows) - 1), nullptr);
        EXPECT_EQ(field("lmprop-name-", static_cast<int>(c.rows)), nullptr);
        // Back to the setup step, where the next round can type a count and find the generate
        // button visible.
        press("lmprop-back");
        ASSERT_EQ(state()->step(), DivisionStep::setup);
    }
}

TEST_F(DivisionDialogTest, ShatakModeStartsEachRowAtItsPartOfThePlot) {
    // 87.12 x 100 ft is 20 shatak.
    open({{0, 0}, {87.12, 0}, {87.12, 100}, {0, 100}}, 20);
    // The mode has to be set before generating, because the rows take their starting shares from
    // it.
    state()->setMode(LmPropMetric::shatak);
    setCount(QStringLiteral("৩"));
    press("lmprop-gen");
    ASSERT_EQ(state()->rows().size(), 3u);
    // 20 / 3 is kept to three decimals in this mode, where percent uses two.
    EXPECT_EQ(field("lmprop-val-", 2)->text(), QStringLiteral("৬.৬৬৭"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lmprop-badge"))->text(),
              QStringLiteral("২০.০০ / ২০.০০ শতক"));
}

TEST_F(DivisionDialogTest, TheBarTurnsRedOnlyBeyondTheTarget) {
    open();
    press("lmprop-gen");
    struct Case {
        QString first;
        QString second;
        bool over;
        double firstShare;
    };
    // 60 + 50 is clearly over 100, but 100.05 still counts as within the target, so the check has
    // a small tolerance. The danda in the third case is read as a decimal point, and text without
    // digits gives a share of 0.
    const Case cases[] = {{QStringLiteral("৬০"), QStringLiteral("৫০"), true, 60},
                          {QStringLiteral("50.05"), QStringLiteral("৫০"), false, 50.05},
                          {QStringLiteral("৪৯।৫"), QStringLiteral("৫০"), false, 49.5},
                          {QStringLiteral("abc"), QStringLiteral("৫০"), false, 0}};
    for (const Case& c : cases) {
        // Both fields are written in each round, so no case depends on what the one before left
        // behind.
        field("lmprop-val-", 0)->setText(c.first);
        field("lmprop-val-", 1)->setText(c.second);
        pumpTurns();
        EXPECT_DOUBLE_EQ(state()->rows()[0].share, c.firstShare) << c.first.toStdString();
        auto* bar = find<QProgressBar>(QStringLiteral("lmprop-bar"));
        EXPECT_EQ(bar->property("over").toBool(), c.over) << c.first.toStdString();
    }
    // The cleaned text is shown in Bengali digits.
    field("lmprop-val-", 0)->setText(QStringLiteral("12.5x"));
    pumpTurns();
    EXPECT_EQ(field("lmprop-val-", 0)->text(), QStringLiteral("১২.৫"));
}

TEST_F(DivisionDialogTest, EqualSharesCannotBeEditedAndDivideEvenly) {
    open();
    state()->setMode(LmPropMetric::equal);
    setCount(QStringLiteral("৪"));
    press("lmprop-gen");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(field("lmprop-val-", i)->isEnabled());
    press("lmprop-execute");
    ASSERT_EQ(state()->step(), DivisionStep::result);
    ASSERT_EQ(state()->pieces().size(), 4u);
    for (const DivisionPiece& piece : state()->pieces()) {
        // The areas follow the total given to open(), not the drawing: 11.478 / 4 is 2.8695, while
        // 5000 sq ft at 435.6 would give 2.8696, outside this tolerance.
        EXPECT_NEAR(piece.areaShatak, 11.478 / 4, 1e-6);
        EXPECT_NEAR(piece.percent, 25, 1e-6);
    }
}

TEST_F(DivisionDialogTest, DividingShowsThePiecesAndTheStepsGoBack) {
    open();
    press("lmprop-gen");
    press("lmprop-execute");
    ASSERT_EQ(state()->step(), DivisionStep::result);
    ASSERT_EQ(state()->pieces().size(), 2u);
    EXPECT_EQ(find<QLabel>(QStringLiteral("lmprop-total"))->text(),
              QStringLiteral("মোট: ১১.৪৮ শতক"));
    EXPECT_NE(find(QStringLiteral("lmprop-piece-1")), nullptr);
    EXPECT_EQ(find(QStringLiteral("lmprop-piece-2")), nullptr);
    // "আবার" with its replay icon, the download with its own.
    for (const char* key : {"lmprop-again", "lmprop-download"}) {
        QWidget* button = find(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        // Reading the icon as a Qt property works for any button class, so the test needs no cast
        // to a concrete type.
        EXPECT_FALSE(button->property("icon").value<QIcon>().isNull()) << key;
    }

    press("lmprop-again");
    EXPECT_EQ(state()->step(), DivisionStep::setup);
    EXPECT_EQ(state()->pieces().size(), 2u);  // kept until rebuilt
    EXPECT_EQ(state()->rows().size(), 2u);
    // Another side: the first co-sharer's piece lies against B-C (x = 100).
    find<QComboBox>(QStringLiteral("lmprop-side"))->setCurrentIndex(1);
    pumpTurns();
    EXPECT_EQ(state()->sideIndex(), 1);
    press("lmprop-gen");
    press("lmprop-execute");
    // Starts above any corner of the plot so that the first point replaces it. With half the area
    // lying against x = 100, the piece spans x from 50 to 100 and the minimum is 50; cut along A-B
    // it would reach x = 0.
    double minX = 1e9;
    for (const LandPoint& p : state()->pieces()[0].polygon) minX = std::min(minX, p.x);
    EXPECT_NEAR(minX, 50, 1e-6);
}

TEST_F(DivisionDialogTest, DownloadSavesTheReportPictureAsJpeg) {
    ScriptedNative native;
    // The reply is scripted before download is pressed, so it is ready when the save call arrives.
    native.reply("quillmark/app_dir", "saveToDownloads",
                 EncodableValue(EncodableMap{{"path", "/d/Quillmark/report.jpg"}}));
    open();
    press("lmprop-gen");
    press("lmprop-execute");
    press("lmprop-download");
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == 1; }));
    // Takes the latest native call, which relies on the save being the last one made at this
    // point.
    const EncodableValue& arguments = native.calls.back().arguments;
    const auto* name = embedding::findStringKey(arguments, "filename");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Partition_Report_\\d{13}\\.jpg$"))
                    .match(QString::fromStdString(*name->getIf<std::string>()))
                    .hasMatch());
    EXPECT_EQ(*embedding::findStringKey(arguments, "mime"),
              EncodableValue(std::string("image/jpeg")));
    const auto* bytes =
        embedding::findStringKey(arguments, "bytes")->getIf<std::vector<std::uint8_t>>();
    ASSERT_NE(bytes, nullptr);
    // Decoding the bytes as JPEG proves that the content matches the declared type, not only the
    // file name.
    const QImage page = QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes->data()),
                                                    static_cast<qsizetype>(bytes->size())),
                                         "JPEG");
    EXPECT_EQ(page.size(), QSize(1240, 1754));
    // Lets the native reply reach the dialog first; otherwise the missing error would prove
    // nothing.
    pumpTurns();
    EXPECT_FALSE(state()->saveError());
}

TEST_F(DivisionDialogTest, AFailedSaveShowsItsMessageAndTheDialogStaysUsable) {
    ScriptedNative native;
    native.fail("quillmark/app_dir", "saveToDownloads", "save-failed", "disk full");
    open();
    press("lmprop-gen");
    press("lmprop-execute");
    press("lmprop-download");
    ASSERT_TRUE(pumpUntil([&] { return state()->saveError().has_value(); }));
    EXPECT_EQ(*state()->saveError(), "রিপোর্ট সেভ করা যায়নি।");
    pumpTurns();
    auto* error = find<QLabel>(QStringLiteral("lmprop-error"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("রিপোর্ট সেভ করা যায়নি।"));
    press("lmprop-again");
    EXPECT_EQ(state()->step(), DivisionStep::setup);
    // Going back to setup does not clear the message; it stays on show across the steps.
    EXPECT_TRUE(find(QStringLiteral("lmprop-error"))->isVisible());
}

TEST_F(DivisionDialogTest, CloseAndCancelEndTheDialog) {
    for (const char* key : {"lmprop-close", "lmprop-cancel"}) {
        open();
        press(key);
        ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); })) << key;
        // The future may complete before the screen is removed. Waiting for the removal matters
        // for the second round, since open() would otherwise accept the old screen as the new one.
        EXPECT_TRUE(pumpUntil([&] { return screen() == nullptr; })) << key;
    }
}

TEST(DivisionReport, PageDecodesAsA4JpegWithThePlanAndLegend) {
    // Drawing text needs a Qt GUI application, and this plain test has no fixture window.
    ensureApp();
    const auto rows = buildDefaultCoSharers(2, ShareMode::pct, 11.478);
    // Side 0 is the edge y = 0, the top of the plan, so the first co-sharer's piece ends up above
    // the second.
    const auto pieces = divideByParallelCuts(kRectangle, 0, rows, ShareMode::pct, 11.478);
    const QByteArray jpeg = renderDivisionReportJpeg(pieces, "5/1/2026", "example.org");
    const QImage page = QImage::fromData(jpeg, "JPEG");
    ASSERT_EQ(page.size(), QSize(1240, 1754));
    // The plan is centred on (620, 620): the first piece (red) lies above the second (blue).
    const QColor upper = page.pixelColor(400, 500);
    const QColor lower = page.pixelColor(400, 760);
    // Compares channels with a margin instead of exact colours, because JPEG is lossy and the fill
    // need not be the pure palette colour.
    EXPECT_GT(upper.red(), upper.blue() + 40);
    EXPECT_GT(lower.blue(), lower.red() + 40);
    // The legend swatch of the first piece at (120, 1220).
    const QColor swatch = page.pixelColor(138, 1238);
    EXPECT_GT(swatch.red(), 200);
    EXPECT_LT(swatch.green(), 110);
}
