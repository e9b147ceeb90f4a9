// The Freeform divider's canvas in the assembled program, painting what a project file holds
// beside its plot: free texts, CAD lines and boundaries, survey points and merged source plots.
#include <QColor>
#include <QImage>
#include <algorithm>

#include "tests/app/program_freeform_canvas.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramFreeformLayersTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }
};

// A project file of a measured 120 by 90 ft rectangle in the result step, with `extra` keys
// (each "key":value, comma-led) added to the document.
QString writeRectangleProject(const QString& name, const QString& extra) {
    return writeResultStepProject(
        name,
        QStringLiteral(
            "{\"x\":0,\"y\":0},{\"x\":120,\"y\":0},{\"x\":120,\"y\":90},{\"x\":0,\"y\":90}"),
        QStringLiteral(
            "{\"side_0\":120,\"side_1\":90,\"side_2\":120,\"side_3\":90,\"diag_0_2\":150,"
            "\"diag_1_3\":150}"),
        QStringLiteral("{}"), extra);
}

bool near(QRgb c, QColor target, int tolerance) {
    return std::abs(qRed(c) - target.red()) + std::abs(qGreen(c) - target.green()) +
               std::abs(qBlue(c) - target.blue()) <
           tolerance;
}

// A selected free text is framed where it is drawn: the dashed frame stands a few pixels off the
// text's ink on both sides, as the edit tool's box (7 pixels around the text) does, whatever the
// text's face makes of its width.
TEST_F(ProgramFreeformLayersTest, ASelectedTextIsFramedAroundItsInk) {
    struct TextCase {
        const char* name;
        const char* text;
        const char* bold;
    };
    const TextCase cases[] = {
        {"two-lines-bold", "উত্তর দিক\\nNorth 12", "true"},
        {"digits-regular", "১২৩৪৫৬ দাগ", "false"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeRectangleProject(
            QString::fromLatin1(c.name),
            QStringLiteral(",\"customTexts\":[{\"id\":\"T1\",\"text\":\"%1\",\"x\":60,"
                           "\"y\":30,\"bold\":%2,\"size\":22}]")
                .arg(QString::fromUtf8(c.text), QString::fromLatin1(c.bold)));
        ASSERT_NO_FATAL_FAILURE(openDividerProjectFile(path));
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        const QImage unselected = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The text's ink: the pixels of its colour.
        const QColor ink(0x1E, 0x3A, 0x8A);
        QRect inkBox;
        for (int y = 0; y < unselected.height(); ++y)
            for (int x = 0; x < unselected.width(); ++x)
                if (near(unselected.pixel(x, y), ink, 60)) inkBox |= QRect(x, y, 1, 1);
        ASSERT_FALSE(inkBox.isEmpty()) << "the text is not painted";

        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, inkBox.center());
        pumpTurns(20);
        const QImage selected = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The frame's top edge: the highest row with a long run of the frame's indigo dashes.
        const QColor indigo(0x4F, 0x46, 0xE5);
        int top = -1, left = selected.width(), right = -1;
        for (int y = 0; y < inkBox.top() && top < 0; ++y) {
            int count = 0, first = selected.width(), last = -1;
            for (int x = 0; x < selected.width(); ++x) {
                if (!near(selected.pixel(x, y), indigo, 60)) continue;
                ++count;
                first = std::min(first, x);
                last = std::max(last, x);
            }
            if (count >= 20) top = y, left = first, right = last;
        }
        ASSERT_GE(top, 0) << "no selection frame above the text";
        if (std::string(c.name) == "two-lines-bold") shoot(QStringLiteral("text-frame"));
        EXPECT_GE(inkBox.left() - left, 3)
            << "frame from " << left << " to " << right << ", ink from " << inkBox.left() << " to "
            << inkBox.right();
        EXPECT_LE(inkBox.left() - left, 12)
            << "frame from " << left << " to " << right << ", ink from " << inkBox.left() << " to "
            << inkBox.right();
        EXPECT_GE(right - inkBox.right(), 3) << "frame from " << left << " to " << right;
        EXPECT_LE(right - inkBox.right(), 12) << "frame from " << left << " to " << right;
        closeEveryTool();
    }
}

// How much a column of the canvas darkens the red of what lies under a line across it, summed
// over the rows around `row`: the line's colour weight, whatever its antialiasing.
int redTakenAround(const QImage& picture, int x, int row) {
    const int ground = qRed(picture.pixel(x, row - 9));
    int taken = 0;
    for (int y = row - 4; y <= row + 4; ++y)
        taken += std::max(0, ground - qRed(picture.pixel(x, y)));
    return taken;
}

// A CAD line is drawn in its own colour, the colour's alpha included: a half-transparent blue
// line takes about half of what an opaque blue line takes from the plot's fill under it.
TEST_F(ProgramFreeformLayersTest, ACadLineKeepsTheAlphaOfItsColour) {
    const QString path = writeRectangleProject(
        QStringLiteral("cad-alpha"),
        QStringLiteral(",\"cadLines\":[{\"id\":\"L1\",\"p1\":{\"x\":5,\"y\":45},"
                       "\"p2\":{\"x\":55,\"y\":45},\"color\":\"#00f\"},"
                       "{\"id\":\"L2\",\"p1\":{\"x\":5,\"y\":58},\"p2\":{\"x\":55,"
                       "\"y\":58},\"color\":\"rgba(0,0,255,0.5)\"}]"));
    ASSERT_NO_FATAL_FAILURE(openDividerProjectFile(path));
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    const QRect plot = settledPlotBox(canvas);
    ASSERT_GT(plot.width(), 100);
    const QImage picture = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 12 ft in from the left side, clear of the lines' end dots and their length captions.
    const int x = plot.left() + plot.width() * 12 / 120;
    const int opaque = redTakenAround(picture, x, plot.top() + plot.height() * 45 / 90);
    const int translucent = redTakenAround(picture, x, plot.top() + plot.height() * 58 / 90);
    shoot(QStringLiteral("cad-alpha"));
    EXPECT_GT(opaque, 150) << "the opaque line is not painted there";
    EXPECT_GT(translucent, 40) << "the half-transparent line is not painted there";
    EXPECT_LT(translucent, opaque * 3 / 4) << opaque << " against " << translucent;
}

// How much a vertical line near column `x` takes from the red of the canvas in row `y`: the drop
// below the ground a few pixels either side, summed over the columns the line covers.
int redTakenAcross(const QImage& picture, int x, int y) {
    const int ground = std::max(qRed(picture.pixel(x - 8, y)), qRed(picture.pixel(x + 8, y)));
    int taken = 0;
    for (int c = x - 4; c <= x + 4; ++c) taken += std::max(0, ground - qRed(picture.pixel(c, y)));
    return taken;
}

// While the outline is still being drawn, the dashed segment that shows how it will close is the
// line colour at alpha 0.55 whatever alpha the colour itself has: with a half-transparent line
// colour a dash stands about as strong as the solid sides, not at half their strength.
TEST_F(ProgramFreeformLayersTest, TheClosingDashOfAnOpenOutlineTakesItsOwnAlpha) {
    const QString json = QStringLiteral(
        "{\"schemaVersion\":8,\"projectId\":\"closing-dash\",\"workflowState\":\"DRAWING\","
        "\"points\":[{\"x\":0,\"y\":0},{\"x\":120,\"y\":0},{\"x\":120,\"y\":90},"
        "{\"x\":0,\"y\":90}],\"exactPoints\":[],\"inputs\":{},\"inputUnit\":\"ftin\",\"areaDisplay\":{\"mainLineColor\":\"rgba(37,99,235,0.5)\"}}");
    const QString path = Program::instance().home() + "/closing-dash.json";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.toUtf8());
    }
    ASSERT_NO_FATAL_FAILURE(openDividerProjectFile(path));
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    pumpTurns(40);
    const QImage picture = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shoot(QStringLiteral("closing-dash"));
    // The two upright sides, found across the middle rows by the columns the blue darkens most:
    // the closing dash on the left (from the last corner back to the first), a solid side on
    // the right.
    const int middle = picture.height() / 2;
    std::vector<int> darkest(static_cast<std::size_t>(picture.width()), 255);
    for (int y = middle - 12; y <= middle + 12; ++y)
        for (int x = 0; x < picture.width(); ++x)
            darkest[static_cast<std::size_t>(x)] =
                std::min(darkest[static_cast<std::size_t>(x)], qRed(picture.pixel(x, y)));
    int left = -1, right = -1;
    for (int x = 10; x < picture.width() - 10; ++x) {
        if (darkest[static_cast<std::size_t>(x)] > 200) continue;
        if (left < 0) left = x;
        right = x;
    }
    ASSERT_GE(left, 0) << "no upright side painted across the middle rows";
    ASSERT_GT(right - left, 100) << "only one upright side found";
    // The strongest row of each line: a dash's middle for the dashed one.
    int dash = 0, solid = 0;
    for (int y = middle - 12; y <= middle + 12; ++y) {
        dash = std::max(dash, redTakenAcross(picture, left + 1, y));
        solid = std::max(solid, redTakenAcross(picture, right - 1, y));
    }
    EXPECT_GT(solid, 150) << "the solid side is not painted there";
    // Width 0.8 of the sides' at alpha 0.55 against alpha 0.5: about 0.88 of a side.
    EXPECT_GT(dash, solid * 7 / 10) << solid << " against " << dash;
    EXPECT_LT(dash, solid * 11 / 10) << solid << " against " << dash;
}

}  // namespace
}  // namespace quillmark::program_test
