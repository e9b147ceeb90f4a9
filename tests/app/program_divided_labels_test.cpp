// The labels of a divided plot in the Freeform divider of the assembled program, as the canvas
// paints them at the fitted view: a plot taken from a survey point file, divided among owners
// with the division panel, and every painted text read for its size, its way up and its room.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "tests/app/program_fixture.h"
#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_painted_text.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramDividedLabelsTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }
};

// A five-sided plot from a survey point file, divided equally among three owners from the
// start side the user taps: at the view the division leaves, every length and area on the canvas
// has digits at least as tall as the size its label is given (side lengths 10 pixels, areas 9,
// names 11), none is upside down, and no two labels lie on one another.
TEST_F(ProgramDividedLabelsTest, TheDividedPlotsLabelsAreLegibleUprightAndApart) {
    const QString points = Program::instance().home() + "/five-corners.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2130.000,10.0,BND\n"
            "3,1085.000,2150.000,10.0,BND\n4,1120.000,2060.000,10.0,BND\n"
            "5,1090.000,1995.000,10.0,BND\n");
    }
    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-survey")));
    click(waitShown(QStringLiteral("autoplot-auto")));
    click(waitShown(QStringLiteral("autoplot-accept")));
    ASSERT_TRUE(waitGone(QStringLiteral("autoplot-accept")));
    pumpTurns(30);
    shoot("freeform-undivided");

    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    shoot("freeform-divided");
    QWidget* canvas = waitShown(QStringLiteral("freeform-canvas"));
    ASSERT_NE(canvas, nullptr);

    const std::vector<PaintedText> texts = paintedTexts(canvas);
    int names = 0, areas = 0, sides = 0;
    for (const PaintedText& text : texts) {
        const std::string what = text.text.toStdString();
        double least = 0;
        if (text.text.startsWith(QStringLiteral("প্লট"))) {
            least = 11;
            ++names;
        } else if (text.text.endsWith(QStringLiteral("শতক"))) {
            least = 9;
            ++areas;
        } else if (text.text.contains(QLatin1Char('\''))) {
            least = 10;
            ++sides;
        }
        EXPECT_GE(text.inkHeight, least) << what << " stands " << text.inkHeight << " px";
        EXPECT_FALSE(text.upsideDown()) << what << " at " << text.angle << " degrees";
    }
    EXPECT_EQ(names, 3);
    EXPECT_EQ(areas, 3);
    EXPECT_GE(sides, 11);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(boxesOverlap(texts[i], texts[j]))
                << texts[i].text.toStdString() << " lies on " << texts[j].text.toStdString();
        }
    }
}

}  // namespace
}  // namespace quillmark::program_test
