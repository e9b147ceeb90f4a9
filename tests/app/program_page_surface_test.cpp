// Painted surfaces in the assembled program. The Print Desk work surface: the page lies on the
// desk as a sheet with a soft shadow and a thin border over the desk's grid, and an element that
// cannot be moved shows a dashed outline of even dashes and gaps. The survey point sheet's
// preview: its grid and its points' halos in the green of the points.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

QRect pageOf(const QImage& image);

class ProgramPageSurfaceTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
        // The pictures placed here are not left as last work for the tests that follow.
        QDir(appDataFolder() + QStringLiteral("/print_desk")).removeRecursively();
    }

    QWidget* openNewPage() {
        openFromCatalogue(QStringLiteral("print-desk-v2"));
        // The profile setup comes on the first visit only.
        pumpUntil([] {
            return findShown(QStringLiteral("pd-profile-sample")) ||
                   findShown(QStringLiteral("pd-recent-new"));
        });
        if (QWidget* sample = findShown(QStringLiteral("pd-profile-sample"))) click(sample);
        // Last work left by an earlier test is given up when the new pad asks about it.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QStringLiteral("pd-confirm")) return;
            if (auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("pd-confirm-yes"))) {
                QTest::mouseClick(yes, Qt::LeftButton);
            }
        });
        answer.start(20);
        click(waitShown(QStringLiteral("pd-recent-new")));
        answer.stop();
        QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"), 5000);
        // The page is fitted to the stage once the stage has its size: on a loaded machine that
        // comes some turns later, so the page is read once it lies in the same place in two looks.
        QRect last;
        pumpUntil(
            [&] {
                pumpTurns(3);
                const QRect now = pageOf(stage->grab().toImage());
                const bool same = now.isValid() && now == last;
                last = now;
                return same;
            },
            10000);
        return stage;
    }

    // Opens Print Desk on the page written as its last work, by the start screen's resume button.
    QWidget* openLastWork(const QByteArray& state) {
        const QString folder = appDataFolder() + QStringLiteral("/print_desk");
        QDir().mkpath(folder);
        {
            QFile file(folder + QStringLiteral("/state.json"));
            if (!file.open(QIODevice::WriteOnly)) return nullptr;
            file.write(state);
        }
        openFromCatalogue(QStringLiteral("print-desk-v2"));
        pumpUntil([] {
            return findShown(QStringLiteral("pd-profile-sample")) ||
                   findShown(QStringLiteral("pd-recent-open-last"));
        });
        if (QWidget* sample = findShown(QStringLiteral("pd-profile-sample"))) click(sample);
        click(waitShown(QStringLiteral("pd-recent-open-last")));
        QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"), 5000);
        QRect last;
        pumpUntil(
            [&] {
                pumpTurns(3);
                const QRect now = pageOf(stage->grab().toImage());
                const bool same = now.isValid() && now == last;
                last = now;
                return same;
            },
            10000);
        return stage;
    }
};

// The grey of black at `alpha` (out of 255) over the desk colour #DCE1DC.
QColor overDesk(int alpha) {
    const auto mix = [alpha](int c) {
        return static_cast<int>(std::lround(c * (255.0 - alpha) / 255));
    };
    return QColor(mix(0xDC), mix(0xE1), mix(0xDC));
}

bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool white(QColor c) {
    return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
}

// The page's white sheet found from the stage's middle row and column.
QRect pageOf(const QImage& image) {
    const int y = image.height() / 2;
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (!white(image.pixelColor(x, y))) continue;
        if (left < 0) left = x;
        right = x;
    }
    const int x = (left + right) / 2;
    int top = -1, bottom = -1;
    for (int yy = 0; yy < image.height(); ++yy) {
        if (!white(image.pixelColor(x, yy))) continue;
        if (top < 0) top = yy;
        bottom = yy;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::string describe(QColor c) {
    return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue()) + ")";
}

TEST_F(ProgramPageSurfaceTest, ThePageLiesOnTheGridWithAShadowUnderItAndAThinBorder) {
    QWidget* stage = openNewPage();
    ASSERT_NE(stage, nullptr);
    shoot(QStringLiteral("page-surface"));
    const QImage image = stage->grab().toImage();
    const QRect page = pageOf(image);
    ASSERT_TRUE(page.isValid());
    ASSERT_GT(page.width(), 100);
    ASSERT_GT(image.height() - page.bottom(), 8) << "room for the shadow under the page";

    // Away from the page the desk shows only its own colour and the two greys of the grid lines:
    // the shadow has faded there.
    const QColor desk(0xDC, 0xE1, 0xDC);
    const QColor minor = overDesk(18);
    const QColor major = overDesk(31);
    int minors = 0, majors = 0, others = 0;
    std::string firstOther;
    const QRect clear = page.adjusted(-40, -40, 40, 40);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (clear.contains(x, y)) continue;
            const QColor c = image.pixelColor(x, y);
            if (near(c, desk, 1)) continue;
            if (near(c, minor, 1)) {
                ++minors;
            } else if (near(c, major, 1)) {
                ++majors;
            } else {
                // Where two lines cross, both greys lie on one another.
                if (++others == 1 && !near(c, overDesk(18 + 31 - 18 * 31 / 255), 2) &&
                    !near(c, overDesk(18 + 18 - 18 * 18 / 255), 2) &&
                    !near(c, overDesk(31 + 31 - 31 * 31 / 255), 2)) {
                    firstOther = describe(c) + " at " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    EXPECT_GT(minors, 0);
    EXPECT_GT(majors, 0);
    EXPECT_TRUE(firstOther.empty()) << firstOther;

    // Under the page, in the middle, the shadow darkens the desk more than any grid line alone.
    const int middle = page.center().x();
    for (int dy = 2; dy <= 6; ++dy) {
        const QColor c = image.pixelColor(middle, page.bottom() + dy);
        EXPECT_LT(c.green(), desk.green() - 12)
            << "row " << dy << " under the page " << describe(c);
    }
    // The sheet's edge is drawn in a neutral grey, darker than the white page, on every side.
    // The page lies at a fraction of a pixel that depends on the stage's size, so the line's
    // pixel is shared with the white page (a neutral grey) or with the greenish shadow outside
    // (then darker than that shadow, which a page's edge over the shadow alone never is).
    const auto greyEdge = [&](QPoint from, QPoint step, QPoint out) {
        const QColor outside = image.pixelColor(out);
        for (int i = 0; i < 3; ++i) {
            const QColor c = image.pixelColor(from + step * i);
            const bool neutral =
                std::abs(c.red() - c.green()) <= 1 && std::abs(c.green() - c.blue()) <= 1;
            if ((neutral && c.green() <= 246) || c.green() < outside.green() - 8) return true;
        }
        return false;
    };
    const int mid = page.center().y();
    EXPECT_TRUE(greyEdge(QPoint(page.left() - 2, mid), QPoint(1, 0), QPoint(page.left() - 6, mid)))
        << "left edge";
    EXPECT_TRUE(greyEdge(QPoint(page.right(), mid), QPoint(1, 0), QPoint(page.right() + 6, mid)))
        << "right edge";
    EXPECT_TRUE(
        greyEdge(QPoint(middle, page.top() - 2), QPoint(0, 1), QPoint(middle, page.top() - 6)))
        << "top edge";
}

// The outline's blue #2563EB, also where it is drawn only partly over a pixel of the light page.
bool selectionBlue(QColor c) {
    return c.blue() >= 200 && c.red() <= 150 && c.blue() - c.red() > 80;
}

// The lengths of the runs of outline pixels along row `y` and of the gaps between them, without
// the first and the last run (the corners).
struct Runs {
    std::vector<int> dashes;
    std::vector<int> gaps;
};
Runs runsAlong(const QImage& image, int y) {
    Runs runs;
    int x = 0;
    while (x < image.width() && !selectionBlue(image.pixelColor(x, y))) ++x;
    std::vector<std::pair<int, int>> found;
    while (x < image.width()) {
        const int start = x;
        while (x < image.width() && selectionBlue(image.pixelColor(x, y))) ++x;
        found.emplace_back(start, x);
        while (x < image.width() && !selectionBlue(image.pixelColor(x, y))) ++x;
    }
    for (std::size_t i = 1; i + 1 < found.size(); ++i) {
        runs.dashes.push_back(found[i].second - found[i].first);
    }
    for (std::size_t i = 1; i < found.size(); ++i) {
        runs.gaps.push_back(found[i].first - found[i - 1].second);
    }
    return runs;
}

int median(std::vector<int> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST_F(ProgramPageSurfaceTest, ALockedElementShowsAnOutlineOfEvenDashesAndGaps) {
    QWidget* stage = openNewPage();
    ASSERT_NE(stage, nullptr);
    const QRect page = pageOf(stage->grab().toImage());
    // The header's title band of the classic frame is part of the frame and cannot be moved.
    const QPoint title(page.center().x(), page.top() + page.height() * 21 / 100);
    QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, title);
    pumpTurns(10);
    const QImage image = stage->grab().toImage();
    shoot(QStringLiteral("page-surface-dashed"));
    // The outline's top edge: the row above the title with the most outline pixels.
    int edge = -1, most = 0;
    for (int y = std::max(0, title.y() - 40); y < title.y(); ++y) {
        int count = 0;
        for (int x = page.left(); x <= page.right(); ++x)
            count += selectionBlue(image.pixelColor(x, y));
        if (count > most) {
            most = count;
            edge = y;
        }
    }
    ASSERT_GE(edge, 0) << "no outline over the title";
    const Runs runs = runsAlong(image, edge);
    std::string dump;
    for (int d : runs.dashes) dump += std::to_string(d) + " ";
    dump += "| ";
    for (int g : runs.gaps) dump += std::to_string(g) + " ";
    ASSERT_GT(runs.dashes.size(), 10u) << "a dashed edge, not a solid line: " << dump;
    // Dashes of 4 pixels alternate with gaps of 4, in screen pixels at every zoom.
    const int dash = median(runs.dashes);
    const int gap = median(runs.gaps);
    EXPECT_GE(dash, 3) << dump;
    EXPECT_LE(dash, 5) << dump;
    EXPECT_GE(gap, 3) << dump;
    EXPECT_LE(gap, 5) << dump;
    EXPECT_LE(std::abs(dash - gap), 1) << dump;
}

// `colour` at `alpha` over `under`.
QColor over(QColor under, QColor colour, int alpha) {
    const auto mix = [alpha](int u, int c) {
        return static_cast<int>(std::lround(u + (c - u) * alpha / 255.0));
    };
    return QColor(mix(under.red(), colour.red()), mix(under.green(), colour.green()),
                  mix(under.blue(), colour.blue()));
}

TEST_F(ProgramPageSurfaceTest,
       TheSurveyPointPreviewDrawsItsGridAndHalosGreenAndItsStartAndNorthGold) {
    const QString points = Program::instance().home() + "/preview-square.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
            "3,1100.000,2100.000,10.0,BND\n4,1100.000,2000.000,10.0,BND\n");
    }
    openFromCatalogue(QStringLiteral("measure-primer-easy"));
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(points.toStdString())})}}}));
    click(waitShown(QStringLiteral("easy-start-survey")));
    QWidget* preview = waitShown(QStringLiteral("easy-survey-preview"));
    ASSERT_NE(preview, nullptr);
    pumpTurns(5);
    shoot(QStringLiteral("survey-point-sheet"));
    const QImage image = preview->grab().toImage();
    if (qEnvironmentVariableIsSet("QM_SHOT_DIR")) {
        image.save(qEnvironmentVariable("QM_SHOT_DIR") + "/survey-point-preview.png");
    }
    const QColor box(0x0B, 0x12, 0x20);
    const QColor green(0x34, 0xD3, 0x99);

    // A horizontal grid line at y = 22, away from the points: its 1-pixel pen on a whole pixel
    // boundary covers two rows half each, so the two rows together hold the line's 15 of 255.
    const int x = 11;
    const QColor upper = image.pixelColor(x, 21);
    const QColor lower = image.pixelColor(x, 22);
    const double shareOfGreen = ((upper.green() - box.green()) + (lower.green() - box.green())) /
                                double(green.green() - box.green());
    EXPECT_NEAR(shareOfGreen * 255, 15, 3) << describe(upper) << " " << describe(lower);
    const double shareOfRed =
        ((upper.red() - box.red()) + (lower.red() - box.red())) / double(green.red() - box.red());
    EXPECT_NEAR(shareOfRed * 255, 15, 6) << "the grid is green, not white";

    // The square's corner opposite the start: its halo ring at 51 of 255 around the dot. The
    // points fill a 140 x 140 square centred in the box; halo pixels lie 3.5 pixels out along a
    // diagonal, off the square's edges.
    const double side = std::min(image.width() - 36.0, 176 - 36.0);
    const double left = (image.width() - side) / 2;
    const double top = (176 - side) / 2;
    int halos = 0;
    int judged = 0;
    std::string seen;
    for (const QPointF corner : {QPointF(left, top), QPointF(left + side, top),
                                 QPointF(left, top + side), QPointF(left + side, top + side)}) {
        for (const QPointF d :
             {QPointF(-2.5, -2.5), QPointF(2.5, -2.5), QPointF(-2.5, 2.5), QPointF(2.5, 2.5)}) {
            const QPoint at = (corner + d).toPoint();
            const QColor c = image.pixelColor(at);
            seen += describe(c) + " ";
            // A grid line every 22 pixels covers the two pixels beside it: those are left out.
            const auto onGrid = [](int v) { return v % 22 == 21 || v % 22 == 0; };
            if (onGrid(at.x()) || onGrid(at.y())) continue;
            ++judged;
            if (near(c, over(box, green, 51), 2)) ++halos;
        }
    }
    // Three corners are plain points (the start wears its marker), with halo pixels on the
    // diagonals that lie off the outline's edges; at least two of those lie off the grid.
    ASSERT_GE(judged, 4) << seen;
    EXPECT_GE(halos, 2) << seen;

    // The start marker on the first point (east 2000, north 1000: the bottom left corner) and the
    // north arrow in the top right corner are gold.
    const QColor gold(0xD4, 0xA2, 0x4C);
    const QColor start = image.pixelColor(QPointF(left, top + side).toPoint());
    EXPECT_TRUE(near(start, gold, 3)) << describe(start);
    const QColor arrow = image.pixelColor(image.width() - 20, 26);
    EXPECT_TRUE(near(arrow, gold, 3)) << describe(arrow);
}

// Pixels of `image` within 12 of `colour` in every channel.
int pixelsNear(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += near(image.pixelColor(x, y), colour, 12);
    }
    return count;
}

TEST_F(ProgramPageSurfaceTest, TheQuestionOfANewPadRefusesByATextButtonAndGoesAheadByAFilledOne) {
    QWidget* stage = openNewPage();
    ASSERT_NE(stage, nullptr);
    QImage no, yes;
    QString question;
    bool answered = false;
    // The question waits for its answer in a loop of its own: it is looked at and refused there.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QStringLiteral("pd-confirm") || answered) return;
        auto* refuse = dialog->findChild<QPushButton*>(QStringLiteral("pd-confirm-no"));
        auto* accept = dialog->findChild<QPushButton*>(QStringLiteral("pd-confirm-yes"));
        if (!refuse || !accept || !refuse->isVisible()) return;
        answered = true;
        if (QWidget* message = dialog->findChild<QWidget*>(QStringLiteral("pd-confirm-message"))) {
            question = message->property("text").toString();
        }
        no = refuse->grab().toImage();
        yes = accept->grab().toImage();
        EXPECT_TRUE(accept->font().bold());
        EXPECT_EQ(accept->font().pixelSize(), 14);
        EXPECT_TRUE(refuse->font().bold());
        EXPECT_EQ(refuse->font().pixelSize(), 14);
        shoot(QStringLiteral("print-desk-confirm"));
        dialog->grab().save(qEnvironmentVariable("QM_SHOT_DIR", QStringLiteral("/tmp")) +
                            "/print-desk-confirm-dialog.png");
        QTest::mouseClick(refuse, Qt::LeftButton);
    });
    watcher.start(20);
    click(waitShown(QStringLiteral("pd-header-new")));
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    watcher.stop();
    EXPECT_TRUE(question.contains(QStringLiteral("নতুন প্যাড শুরু করবেন?"))) << question.toStdString();
    const QColor green(0x10, 0x3D, 0x32);
    // "ঠিক আছে" is filled with the green and written in white; "বাতিল" has no fill and green text.
    EXPECT_GT(pixelsNear(yes, green), yes.width() * yes.height() / 2);
    EXPECT_GT(pixelsNear(yes, Qt::white), 10);
    EXPECT_LT(pixelsNear(no, green), no.width() * no.height() / 4);
    EXPECT_GT(pixelsNear(no, green), 10) << "the refusal's text is in the green";
    // Refused: the page is still there.
    EXPECT_NE(findShown(QStringLiteral("pd-layout-stage")), nullptr);
}

TEST_F(ProgramPageSurfaceTest, AHalfStrengthPictureShowsItsOverlappingShapesAsOne) {
    // Two overlapping red squares of one picture: at half strength the overlap is no darker.
    const QString path = Program::instance().home() + "/overlap.svg";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100" viewBox="0 0 300 100">)svg"
            R"svg(<rect x="0" y="0" width="200" height="100" fill="#ff0000"/>)svg"
            R"svg(<rect x="100" y="0" width="200" height="100" fill="#ff0000"/></svg>)svg");
    }
    QWidget* stage = openNewPage();
    ASSERT_NE(stage, nullptr);
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(path.toStdString())})}}}));
    click(waitShown(QStringLiteral("pd-add-picture")));
    const QColor red(0xFF, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return pixelsNear(stage->grab().toImage(), red) > 400; }));
    // The new picture is the selection: its bar steps the strength down to half.
    QWidget* down = waitShown(QStringLiteral("pd-quick-opacity-down"), 5000);
    if (!down) {
        const QRect page = pageOf(stage->grab().toImage());
        QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, page.center());
        down = waitShown(QStringLiteral("pd-quick-opacity-down"), 5000);
    }
    ASSERT_NE(down, nullptr);
    for (int i = 0; i < 5; ++i) click(down);
    const QColor half(0xFF, 0x80, 0x80);   // red at half strength over the white page
    const QColor twice(0xFF, 0x40, 0x40);  // red at half strength laid twice
    int halves = 0, twices = 0;
    ASSERT_TRUE(pumpUntil([&] {
        const QImage image = stage->grab().toImage();
        halves = pixelsNear(image, half);
        twices = pixelsNear(image, twice);
        return halves > 400 && pixelsNear(image, red) < 20;
    })) << halves
        << " half-strength pixels";
    shoot(QStringLiteral("page-surface-half-strength"));
    EXPECT_LT(twices, 20) << "the overlap shows darker: " << twices << " pixels";
}

// The first and last row of the band [left, right) between `top` and `bottom` that holds a
// pixel of ink (a grid line or a cell's text of a table on the white page); -1 when none does.
std::pair<int, int> inkRows(const QImage& image, int left, int right, int top, int bottom) {
    int first = -1, last = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) < 225) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(ProgramPageSurfaceTest, AFlippedPlotTableTurnsAboutTheMiddleOfItsRows) {
    // Two plot tables of 25 rows side by side at the same height, the right one flipped upside
    // down. A table is as tall as its rows (its stored height is larger: it grows to its rows but
    // never shrinks), and the editor turns and outlines it about the middle of its rows; the
    // flipped one has to cover the same rows of the page as the other one, only upside down.
    const QByteArray rows =
        R"({"serial":"1","dag":"100","area":"1.0"},{"serial":"2","dag":"101","area":"1.0"},{"serial":"3","dag":"102","area":"1.0"},{"serial":"4","dag":"103","area":"1.0"},{"serial":"5","dag":"104","area":"1.0"},{"serial":"6","dag":"105","area":"1.0"},{"serial":"7","dag":"106","area":"1.0"},{"serial":"8","dag":"107","area":"1.0"},{"serial":"9","dag":"108","area":"1.0"},{"serial":"10","dag":"109","area":"1.0"},{"serial":"11","dag":"110","area":"1.0"},{"serial":"12","dag":"111","area":"1.0"},{"serial":"13","dag":"112","area":"1.0"},{"serial":"14","dag":"113","area":"1.0"},{"serial":"15","dag":"114","area":"1.0"},{"serial":"16","dag":"115","area":"1.0"},{"serial":"17","dag":"116","area":"1.0"},{"serial":"18","dag":"117","area":"1.0"},{"serial":"19","dag":"118","area":"1.0"},{"serial":"20","dag":"119","area":"1.0"},{"serial":"21","dag":"120","area":"1.0"},{"serial":"22","dag":"121","area":"1.0"},{"serial":"23","dag":"122","area":"1.0"},{"serial":"24","dag":"123","area":"1.0"},{"serial":"25","dag":"124","area":"1.0"})";
    const QByteArray state =
        R"({"layoutVersion":5,"step":1,"zoom":0.85,"elements":[)"
        R"({"id":"t1","type":"table","zone":"body","sourceTool":"measure_primer",)"
        R"("x":60,"y":330,"w":300,"h":50,"rows":[)" +
        rows +
        R"(]},)"
        R"({"id":"t2","type":"table","zone":"body","sourceTool":"measure_primer",)"
        R"("x":420,"y":330,"w":300,"h":50,"scaleY":-1,"rows":[)" +
        rows +
        R"(]}],)"
        R"("header":{},"footer":{},"paper":"a4","landscape":false,"bodyScale":1})";
    QWidget* stage = openLastWork(state);
    ASSERT_NE(stage, nullptr);
    shoot(QStringLiteral("page-surface-flipped-table"));
    const QImage image = stage->grab().toImage();
    const QRect page = pageOf(image);
    ASSERT_TRUE(page.isValid());
    // Page units to stage pixels; an a4 page is 794 units wide.
    const double k = (page.width() + 1) / 794.0;
    const auto px = [&](double x) { return page.left() + static_cast<int>(std::lround(x * k)); };
    const auto py = [&](double y) { return page.top() + static_cast<int>(std::lround(y * k)); };
    // The body between the frame's title band and its footer holds nothing but the two tables.
    const auto plain = inkRows(image, px(64), px(356), py(315), py(905));
    const auto flipped = inkRows(image, px(424), px(716), py(315), py(905));
    ASSERT_GE(plain.first, 0) << "the table is not painted";
    ASSERT_GE(flipped.first, 0) << "the flipped table is not painted";
    // 25 rows of 20 under a header of 25: 525 units from the top at 330.
    EXPECT_NEAR(plain.first, py(330), 2);
    EXPECT_NEAR(plain.second, py(855), 2);
    EXPECT_NEAR(flipped.first, plain.first, 2) << "the flipped table's top";
    EXPECT_NEAR(flipped.second, plain.second, 2) << "the flipped table's bottom";
    // Upside down: its header band, a light grey, lies at its bottom.
    const QColor header(0xF1, 0xF5, 0xF9);
    EXPECT_TRUE(near(image.pixelColor(px(125), py(342)), header, 3))
        << "the plain table's header at its top";
    EXPECT_TRUE(near(image.pixelColor(px(485), py(843)), header, 3))
        << "the flipped table's header at its bottom";
}

}  // namespace
}  // namespace quillmark::program_test
