// The review sheet of a point file: its chips, list and preview texts, the swap and unit choices
// re-reading the file, its answers, and the easy workspace's import going through it.
#include "survey_points/survey_review_sheet.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cstring>

#include "easy_measure/workspace/easy_main_menu.h"
#include "framework/keys.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "shell/common/bengali_qstring.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::survey {
namespace {

using easy::testing_support::EasyScreenFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using survey::kFeetPerMetre;
using survey::parseSurveyPointFile;

// Four corners in metres: 3,000 m east-west and 1,000 m north-south; one row unreadable.
const char* const kFieldCsv =
    "Point,Northing,Easting,Elevation,Code\n"
    "1,5000.0,1000.0,10.5,BM\n"
    "2,5000.0,4000.0,11.0,POST\n"
    "3,4000.0,4000.0,,\n"
    "4,4000.0,1000.0,9.0,CORNER\n"
    "5,x,1000.0,,\n";

const char* const kRtkCsv =
    "P1,23.7801,90.4012,10.2\n"
    "P2,23.7811,90.4020,10.4\n"
    "P3,23.7805,90.4031,10.1\n";

QString bnText(const char* ascii) {
    return formatBengaliDigits(QString::fromUtf8(ascii));
}

TEST(SurveyReviewTexts, ChipsNameCountLayoutUnitSkippedLinesAndExtent) {
    const ParsedPointFile file = parseSurveyPointFile(kFieldCsv);
    const auto chips = surveyInfoChips(
        file, [](double feet) { return QString::number(feet, 'f', 0) + QStringLiteral(" ft"); });
    ASSERT_EQ(chips.size(), 5u);
    EXPECT_EQ(chips[0].text, bnText("4") + QStringLiteral("টি পয়েন্ট"));
    EXPECT_EQ(chips[1].text, QStringLiteral("P, N, E, Z, কোড"));
    EXPECT_EQ(chips[2].text, QStringLiteral("মিটার"));
    EXPECT_EQ(chips[3].text, bnText("1") + QStringLiteral(" লাইন পড়া যায়নি"));
    EXPECT_TRUE(chips[3].warning);
    EXPECT_EQ(chips[4].text,
              QString::number(3000 * kFeetPerMetre, 'f', 0) + QStringLiteral(" ft × ") +
                  QString::number(1000 * kFeetPerMetre, 'f', 0) + QStringLiteral(" ft"));
    // An RTK file: its layout and "RTK (GPS)", no skipped-line chip.
    const auto rtk = surveyInfoChips(parseSurveyPointFile(kRtkCsv), {});
    ASSERT_EQ(rtk.size(), 4u);
    EXPECT_EQ(rtk[1].text, QStringLiteral("অক্ষাংশ, দ্রাঘিমাংশ (RTK)"));
    EXPECT_EQ(rtk[2].text, QStringLiteral("RTK (GPS)"));
    EXPECT_FALSE(rtk[3].warning);
}

TEST(SurveyReviewTexts, ListHeadersAndCellsFollowTheLayoutAndUnit) {
    const QString n = QStringLiteral("N (নর্দিং)");
    const QString e = QStringLiteral("E (ইস্টিং)");
    for (auto [layout, first, second] :
         {std::tuple{SurveyLayout::pnezd, n, e}, std::tuple{SurveyLayout::nez, n, e},
          std::tuple{SurveyLayout::penzd, e, n}, std::tuple{SurveyLayout::enz, e, n},
          std::tuple{SurveyLayout::latLon, QStringLiteral("অক্ষাংশ"),
                     QStringLiteral("দ্রাঘিমাংশ")}}) {
        EXPECT_EQ(surveyPointListHeader(layout),
                  (QStringList{QStringLiteral("ID"), first, second, QStringLiteral("Z"),
                               QStringLiteral("কোড")}))
            << enumName(layout);
    }
    const ParsedPointFile metres = parseSurveyPointFile(kFieldCsv);
    // The elevation as the file wrote it, two decimals; a missing one and an empty code "—".
    EXPECT_EQ(surveyPointListCells(metres, 0),
              (QStringList{QStringLiteral("1"), bnText("5000.000"), bnText("1000.000"),
                           bnText("10.50"), QStringLiteral("BM")}));
    EXPECT_EQ(surveyPointListCells(metres, 2)[3], QStringLiteral("—"));
    EXPECT_EQ(surveyPointListCells(metres, 2)[4], QStringLiteral("—"));
    const ParsedPointFile feet = parseSurveyPointFile(kFieldCsv, std::nullopt, SurveyUnit::foot);
    EXPECT_EQ(surveyPointListCells(feet, 0)[3], bnText("10.50"));
    const ParsedPointFile rtk = parseSurveyPointFile(kRtkCsv);
    EXPECT_EQ(surveyPointListCells(rtk, 1),
              (QStringList{QStringLiteral("P2"), bnText("23.7811000"), bnText("90.4020000"),
                           bnText("10.40"), QStringLiteral("—")}));
    // Eight rows are in view; the rest scrolls.
    for (auto [count, height] :
         {std::pair{0, 0}, std::pair{3, 102}, std::pair{8, 272}, std::pair{20, 272}}) {
        EXPECT_EQ(surveyPointListHeight(static_cast<std::size_t>(count)), height) << count;
    }
}

TEST(SurveyReviewTexts, ThePreviewFitsThePointsNorthUpAndCentresOneSpot) {
    std::vector<ParsedPoint> points(3);
    points[1].x = 100;  // 100 ft east
    points[2].y = 50;   // 50 ft north
    const auto at = surveyPreviewPositions(points, 336, 176);
    ASSERT_EQ(at.size(), 3u);
    // Scale min(300 / 100, 140 / 50) = 2.8: the figure is 280 × 140, centred.
    EXPECT_DOUBLE_EQ(at[0].x(), 28);
    EXPECT_DOUBLE_EQ(at[0].y(), 158);
    EXPECT_DOUBLE_EQ(at[1].x(), 308);
    EXPECT_DOUBLE_EQ(at[2].y(), 18);
    // Coinciding points stand at the centre of the box, with no division by zero. No size or no
    // points paint nothing.
    std::vector<ParsedPoint> same(2);
    const auto centre = surveyPreviewPositions(same, 400, 176);
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_DOUBLE_EQ(centre[0].x(), 200);
    EXPECT_DOUBLE_EQ(centre[0].y(), 88);
    EXPECT_DOUBLE_EQ(centre[1].x(), 200);
    // Points in one east-west row: the row lies across the middle of the box.
    std::vector<ParsedPoint> row(2);
    row[1].x = 1000;
    const auto across = surveyPreviewPositions(row, 400, 176);
    ASSERT_EQ(across.size(), 2u);
    EXPECT_NEAR(across[0].x(), 18, 1e-9);
    EXPECT_NEAR(across[1].x(), 382, 1e-9);
    EXPECT_NEAR(across[0].y(), 88, 1e-6);
    EXPECT_TRUE(surveyPreviewPositions(points, 0, 176).empty());
    EXPECT_TRUE(surveyPreviewPositions({}, 400, 176).empty());
}

// The preview's painter: the joining line up to 400 points only, coinciding points at the
// centre with the amber first point, the north arrow near the top right, nothing without points.
TEST(SurveyReviewTexts, ThePreviewPainterJoinsUpTo400PointsAndMarksTheFirstAndNorth) {
    const QSize box(300, 177);
    const auto painted = [&](const std::vector<ParsedPoint>& points) {
        QImage image(box, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        SurveyPointPreviewPainter(points).paint(p, QSizeF(box));
        p.end();
        return image;
    };
    const auto point = [](double x, double y) {
        ParsedPoint p;
        p.x = x;
        p.y = y;
        return p;
    };
    // The first point apart, every other one on one spot: the line runs from the first to the
    // second position, and its middle lies clear of the dots.
    const auto file = [&](std::size_t count) {
        std::vector<ParsedPoint> points{point(0, 0)};
        while (points.size() < count) points.push_back(point(100, 50));
        return points;
    };
    const auto at = surveyPreviewPositions(file(2), box.width(), box.height());
    ASSERT_EQ(at.size(), 2u);
    const QPoint middle = ((at[0] + at[1]) / 2).toPoint();
    // The greenest pixel about the middle: the faint line, or only the fainter grid.
    const auto greenest = [&](const QImage& image) {
        int most = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                most = std::max(most, image.pixelColor(middle + QPoint(dx, dy)).green());
        return most;
    };
    const int joined = greenest(painted(file(400)));
    const int apart = greenest(painted(file(401)));
    EXPECT_GT(joined, apart + 15) << joined << " " << apart;

    // Points that all coincide: the first point's amber disc at the centre of the box.
    const QImage one = painted({point(5, 5), point(5, 5), point(5, 5)});
    const QColor centre = one.pixelColor(box.width() / 2, box.height() / 2);
    EXPECT_GT(centre.red(), 180) << centre.name().toStdString();
    EXPECT_GT(centre.green(), 130) << centre.name().toStdString();
    EXPECT_LT(centre.blue(), 110) << centre.name().toStdString();
    // The north arrow's amber shape below its tip at (W − 20, 16).
    const QColor arrow = one.pixelColor(box.width() - 20, 24);
    EXPECT_GT(arrow.red(), 180) << arrow.name().toStdString();
    EXPECT_LT(arrow.blue(), 110) << arrow.name().toStdString();

    // No points, or no size: nothing painted.
    const QImage none = painted({});
    EXPECT_EQ(none.pixelColor(box.width() - 20, 24), QColor(Qt::black));
    EXPECT_EQ(none.pixelColor(0, 0), QColor(Qt::black));
}

// The sheet's parts on their own: the unit chooser answers the tapped unit and is inert and
// faded for latitude and longitude; a warning chip is red; the list box is 34 per row up to 272.
TEST(SurveyReviewTexts, TheUnitChooserChipsAndListStandOnTheirOwn) {
    const ParsedPointFile metres = parseSurveyPointFile(kFieldCsv);
    const ParsedPointFile rtk = parseSurveyPointFile(kRtkCsv);
    for (const bool latLon : {false, true}) {
        QWidget window;
        window.resize(400, 200);
        std::vector<SurveyUnit> chosen;
        QWidget* chooser =
            surveyUnitChooser(latLon ? rtk : metres, SurveyUnit::meter,
                              [&](SurveyUnit unit) { chosen.push_back(unit); }, &window);
        chooser->setGeometry(0, 0, 400, 200);
        window.show();
        pumpTurns();
        auto* foot = framework::findByKey<QWidget>(chooser, QStringLiteral("easy-survey-unit-foot"));
        auto* meter =
            framework::findByKey<QWidget>(chooser, QStringLiteral("easy-survey-unit-meter"));
        ASSERT_NE(foot, nullptr);
        ASSERT_NE(meter, nullptr);
        EXPECT_TRUE(meter->property("selected").toBool());
        EXPECT_FALSE(foot->property("selected").toBool());
        QTest::mouseClick(foot, Qt::LeftButton, {}, foot->rect().center());
        pumpTurns();
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(chooser->graphicsEffect());
        QStringList captions;
        for (auto* label : chooser->findChildren<QLabel*>()) captions << label->text();
        if (latLon) {
            EXPECT_TRUE(chosen.empty());
            ASSERT_NE(fade, nullptr);
            EXPECT_DOUBLE_EQ(fade->opacity(), 0.45);
            EXPECT_TRUE(captions.contains(QStringLiteral("একক: RTK — মিটার")));
        } else {
            EXPECT_EQ(chosen, std::vector<SurveyUnit>{SurveyUnit::foot});
            EXPECT_EQ(fade, nullptr);
            EXPECT_TRUE(captions.contains(QStringLiteral("ফাইলের একক")));
        }
    }

    QWidget holder;
    const auto chipColour = [&](bool warning) {
        QWidget* chip = surveyInfoChip({QStringLiteral("x"), warning, "info"}, &holder);
        QLabel* text = nullptr;
        for (auto* label : chip->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("x")) text = label;
        }
        return text ? text->palette().color(QPalette::WindowText) : QColor();
    };
    EXPECT_EQ(chipColour(true), QColor(0xF8, 0x71, 0x71));
    EXPECT_NE(chipColour(false), chipColour(true));

    std::vector<ParsedPoint> many(20, metres.points.front());
    ParsedPointFile twenty = metres;
    twenty.points = many;
    for (const auto& [file, rows] :
         {std::pair{metres, 4}, std::pair{twenty, 8}, std::pair{rtk, 3}}) {
        QWidget* list = surveyPointList(file, &holder);
        QWidget* header =
            framework::findByKey<QWidget>(list, QStringLiteral("easy-survey-points-header"));
        QWidget* body = framework::findByKey<QWidget>(list, QStringLiteral("easy-survey-points"));
        ASSERT_NE(header, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(header->property("cells").toStringList(), surveyPointListHeader(file.layout));
        EXPECT_EQ(body->height(), rows * kSurveyListRowHeight);
    }
}

TEST(SurveyManualEntry, TypedCoordinatesAndTheirWayBackUseOneUnitRule) {
    // Only "foot" is feet; any other unit text (an older or foreign record) is metres both ways,
    // so a typed point shows again with the numbers it was typed with.
    for (const char* unit : {"foot", "meter", "", "metre"}) {
        for (const char* layout : {"pnezd", "penzd", "nez", "enz", "latLon"}) {
            easy::EasySurveyFrame frame;
            frame.layout = layout;
            frame.unit = unit;
            const bool latLon = std::string(layout) == "latLon";
            frame.a0 = latLon ? 23.78 : 2534100;
            frame.b0 = latLon ? 90.40 : 512880;
            const double first = latLon ? 23.781 : 2534125.5;
            const double second = latLon ? 90.402 : 512870.25;
            const easy::EasyPoint feet = easy::surveyOffsetFeet(frame, first, second);
            const auto back = easy::surveyFileCoordinates(frame, 3.0, feet.x, feet.y);
            // The dialog shows the northing (or latitude) first whatever the file's order.
            EXPECT_NEAR(back.north, first, 1e-7) << unit << layout;
            EXPECT_NEAR(back.east, second, 1e-7) << unit << layout;
            const double f = latLon ? kFeetPerMetre : easy::surveyUnitFeet(unit);
            EXPECT_NEAR(*back.z, 3.0 / f, 1e-12) << unit << layout;
        }
    }
}

class SurveyReviewSheetTest : public EasyScreenFixture {
  protected:
    QWidget* sheetKey(const char* name) {
        if (nav->routeCount() < 2) return nullptr;
        return framework::findByKey<QWidget>(nav->currentRoute()->page(), QString::fromUtf8(name));
    }
    QWidget* waitSheet(const char* name) {
        EXPECT_TRUE(pumpUntil([&] { return sheetKey(name) != nullptr; })) << name;
        return sheetKey(name);
    }
    void tap(const char* name) {
        QWidget* w = waitSheet(name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
        pumpTurns();
    }
    EasySurveyImportSheet* sheet() {
        return dynamic_cast<EasySurveyImportSheet*>(waitSheet("easy-survey-import"));
    }
    QStringList listHeader() {
        QWidget* header = waitSheet("easy-survey-points-header");
        return header ? header->property("cells").toStringList() : QStringList();
    }
    void waitClosed() {
        EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    }

    // The easy screen with its file choice answering `next`.
    easy::EasyWorkspace& openWithPicker() {
        easy::EasyMeasureOptions o = options();
        o.maps.pickFile = [this](std::vector<std::string>) { return framework::readyFuture(next); };
        screen = place(new easy::EasyMeasureScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->workspace();
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp().isCompleted(); }));
        pumpTurns();
        return *state;
    }
    std::optional<storage::PickedFile> next;
};

TEST_F(SurveyReviewSheetTest, SwapAndUnitRereadTheFileAndPlaceAnswersTheCurrentReading) {
    const ParsedPointFile file = parseSurveyPointFile(kFieldCsv);
    auto answer = showEasySurveyImportSheet(anchor, file, QStringLiteral("field"), {});
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(waitSheet("easy-survey-import-source"))->text(),
              QStringLiteral("field"));
    EXPECT_EQ(listHeader(), surveyPointListHeader(SurveyLayout::pnezd));
    EXPECT_EQ(waitSheet("easy-survey-points")->height(), 4 * kSurveyListRowHeight);
    EXPECT_EQ(waitSheet("easy-survey-swap")->property("on").toBool(), false);

    // The swap: east-west now reads north-south, and the headers follow.
    tap("easy-survey-swap");
    ASSERT_TRUE(sheet()->state().swapped());
    EXPECT_EQ(sheet()->state().current().layout, SurveyLayout::penzd);
    EXPECT_TRUE(waitSheet("easy-survey-swap")->property("on").toBool());
    EXPECT_NEAR(sheet()->state().current().points[1].y, 3000 * kFeetPerMetre, 1e-6);
    EXPECT_EQ(listHeader(), surveyPointListHeader(SurveyLayout::penzd));

    // Feet, keeping the swap; a tap on the chosen chip keeps it.
    tap("easy-survey-unit-foot");
    EXPECT_EQ(sheet()->state().unit(), SurveyUnit::foot);
    EXPECT_TRUE(sheet()->state().swapped());
    EXPECT_NEAR(sheet()->state().current().points[1].y, 3000, 1e-6);
    tap("easy-survey-unit-foot");
    EXPECT_EQ(sheet()->state().unit(), SurveyUnit::foot);
    EXPECT_EQ(sheetKey("easy-survey-import-error"), nullptr);

    tap("easy-survey-place");
    waitClosed();
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    const std::optional<ParsedPointFile> placed = answer.value();
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->layout, SurveyLayout::penzd);
    EXPECT_EQ(placed->unit, SurveyUnit::foot);
    EXPECT_EQ(placed->skippedRows, 1);
    EXPECT_NEAR(placed->points[1].y, 3000, 1e-6);
}

TEST_F(SurveyReviewSheetTest, CancelAndCloseAnswerNothingAndAnRtkUnitDoesNotChange) {
    for (const char* leave : {"easy-survey-cancel", "easy-survey-import-close"}) {
        auto answer =
            showEasySurveyImportSheet(anchor, parseSurveyPointFile(kRtkCsv), QString(), {});
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheetKey("easy-survey-import-source"), nullptr);
        tap("easy-survey-unit-foot");
        EXPECT_EQ(sheet()->state().unit(), SurveyUnit::meter) << leave;
        // The swap of an RTK file exchanges latitude and longitude, layout unchanged.
        tap("easy-survey-swap");
        EXPECT_EQ(sheet()->state().current().layout, SurveyLayout::latLon);
        EXPECT_EQ(sheet()->state().current().points[0].sourceA, 90.4012);
        tap(leave);
        waitClosed();
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); })) << leave;
        EXPECT_FALSE(answer.value().has_value()) << leave;
    }
}

// On a narrow window the swap tile's title and hint and the file's name keep to two lines each
// and end in an ellipsis; a name that fits stays whole.
TEST_F(SurveyReviewSheetTest, LongTextsKeepToTwoLinesEndingInAnEllipsis) {
    resizeTo(300, 700);
    const QString longName = QStringLiteral(
        "মৌজা-জরিপ-খতিয়ান-নম্বর-একশত-বাইশ-দক্ষিণ-পাড়া-পূর্ব-অংশের-সংশোধিত-পয়েন্ট-তালিকা "
        "দ্বিতীয় খসড়া সংস্করণ যা মাঠে নেওয়া হয়েছিল");
    auto answer = showEasySurveyImportSheet(anchor, parseSurveyPointFile(kRtkCsv), longName, {});
    ASSERT_NE(sheet(), nullptr);
    pumpTurns();
    struct Case {
        const char* key;
        QString full;
    };
    const Case cases[] = {
        {"easy-survey-swap-title", QStringLiteral("অক্ষাংশ/দ্রাঘিমাংশ অদলবদল")},
        {"easy-survey-swap-hint", QStringLiteral("ছবি উল্টো দেখালে চাপুন")},
        {"easy-survey-import-source", longName},
    };
    for (const Case& c : cases) {
        auto* label = qobject_cast<QLabel*>(waitSheet(c.key));
        ASSERT_NE(label, nullptr) << c.key;
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 2) << c.key;
        EXPECT_TRUE(lines.back().endsWith(QStringLiteral("…"))) << c.key << " " << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), c.full) << c.key;
        // Every shown line fits the label's width.
        for (const QString& line : lines) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << c.key;
        }
    }
    EXPECT_EQ(waitSheet("easy-survey-swap")->height(), 62);
    tap("easy-survey-cancel");
    waitClosed();
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));

    // A short name on a wide window is shown as it is.
    resizeTo(900, 700);
    auto whole = showEasySurveyImportSheet(anchor, parseSurveyPointFile(kRtkCsv),
                                           QStringLiteral("rtk"), {});
    ASSERT_NE(sheet(), nullptr);
    pumpTurns();
    EXPECT_EQ(qobject_cast<QLabel*>(waitSheet("easy-survey-swap-title"))->text(),
              QStringLiteral("অক্ষাংশ/দ্রাঘিমাংশ অদলবদল"));
    EXPECT_EQ(qobject_cast<QLabel*>(waitSheet("easy-survey-import-source"))->text(),
              QStringLiteral("rtk"));
    tap("easy-survey-cancel");
    waitClosed();
}

TEST_F(SurveyReviewSheetTest, TheChipsStartAtTheLeftInTheirOrder) {
    // Three chips of an RTK file take less than a line: they stand from the left edge, one after
    // the other, the way the row is read.
    auto answer = showEasySurveyImportSheet(anchor, parseSurveyPointFile(kRtkCsv), QString(), {});
    ASSERT_NE(sheet(), nullptr);
    QWidget* box = waitSheet("easy-survey-chips");
    ASSERT_NE(box, nullptr);
    pumpTurns();
    QList<QWidget*> chips;
    for (QWidget* child : box->findChildren<QWidget*>(QStringLiteral("easy-survey-chip"),
                                                      Qt::FindDirectChildrenOnly)) {
        chips << child;
    }
    ASSERT_EQ(chips.size(), 4);
    int used = 0;
    for (QWidget* chip : chips) used += chip->width();
    ASSERT_LT(used, box->width() - 60) << "the fixture's chips must leave room on their line";
    EXPECT_EQ(chips[0]->x(), 0);
    for (int i = 1; i < chips.size(); ++i) {
        EXPECT_NEAR(chips[i]->y(), chips[0]->y(), 3);  // one line
        EXPECT_GT(chips[i]->x(), chips[i - 1]->geometry().right());
    }
    tap("easy-survey-cancel");
    waitClosed();
}

TEST_F(SurveyReviewSheetTest, TheEasyImportPlacesWhatTheSheetAnswers) {
    easy::EasyWorkspace& s = openWithPicker();
    const int entries = s.model().history.size();
    next = storage::PickedFile{
        "field.csv", {kFieldCsv, kFieldCsv + std::strlen(kFieldCsv)}, std::nullopt, std::nullopt};
    // Cancelled: nothing placed, no history.
    auto cancelled = easy::runMainMenuEntry(s, "survey-import");
    ASSERT_NE(sheet(), nullptr);
    tap("easy-survey-cancel");
    waitClosed();
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_TRUE(s.model().drawing().surveyPoints.empty());
    EXPECT_FALSE(s.model().drawing().surveyFrame.has_value());
    EXPECT_EQ(s.model().history.size(), entries);

    // Swapped and placed: the frame and points carry the swapped reading.
    easy::runMainMenuEntry(s, "survey-import");
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(waitSheet("easy-survey-import-source"))->text(),
              QStringLiteral("field"));
    tap("easy-survey-swap");
    tap("easy-survey-place");
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().surveyPoints.size() == 4; }));
    const easy::EasyDrawing& d = s.model().drawing();
    ASSERT_TRUE(d.surveyFrame.has_value());
    EXPECT_EQ(d.surveyFrame->layout, "penzd");
    EXPECT_EQ(d.surveyFrame->source, "field");
    // Point 2 lies 3,000 m north of point 1 now, so it is drawn above it.
    EXPECT_NEAR(d.surveyPoints[1].y, 3000 * kFeetPerMetre, 1e-6);
    EXPECT_LT(d.surveyPoints[1].py, d.surveyPoints[0].py);
}

}  // namespace
}  // namespace quillmark::survey
