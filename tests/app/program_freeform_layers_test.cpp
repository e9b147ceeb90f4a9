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

}  // namespace
}  // namespace quillmark::program_test
