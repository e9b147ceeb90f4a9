// The Freeform divider's measuring step in the assembled program: a plot drawn by hand, closed
// and named, then measured in the workspace's one-value dialog.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "tests/app/program_freeform_canvas.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramFreeformMeasureTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }
};

// The dock's main button once it reads `label`.
QAbstractButton* dockMainReading(const QString& label) {
    QAbstractButton* main = nullptr;
    pumpUntil([&] {
        main = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("dock-main")));
        return main && main->text() == label;
    });
    return main && main->text() == label ? main : nullptr;
}

// Four corners clicked on the canvas, the outline closed on the first and named in the dag
// prompt, and the measuring begun in feet.
void drawNameAndStartMeasuring() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-manual")));
    QWidget* canvas = waitShown(QStringLiteral("freeform-canvas"));
    ASSERT_NE(canvas, nullptr);
    pumpTurns(20);
    const QPoint centre = canvas->rect().center();
    const QPoint corners[] = {centre + QPoint(-160, 90), centre + QPoint(150, 90),
                              centre + QPoint(170, -110), centre + QPoint(-140, -100)};
    for (const QPoint corner : corners) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
        pumpTurns(6);
    }
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(2, 1));
    ASSERT_NE(waitShown(QStringLiteral("dag-text")), nullptr) << shownKeys();
    shoot(QStringLiteral("freeform-dag-prompt"));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("dag-text"), QStringLiteral("12")));
    click(waitShown(QStringLiteral("dag-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("dag-text")));
    QAbstractButton* measure = dockMainReading(QStringLiteral("পরিমাপ দিন"));
    ASSERT_NE(measure, nullptr) << shownKeys();
    click(measure);
    click(waitShown(QStringLiteral("unit-ft")));
    click(waitShown(QStringLiteral("unit-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("unit-confirm")));
}

TEST_F(ProgramFreeformMeasureTest, TheSidePromptOffersToCurveTheSideWithAnOutlinedButton) {
    ASSERT_NO_FATAL_FAILURE(drawNameAndStartMeasuring());
    QAbstractButton* next = dockMainReading(QStringLiteral("পরিমাপ দিন..."));
    ASSERT_NE(next, nullptr) << shownKeys();
    click(next);
    QWidget* field = waitShown(QStringLiteral("measure-single"));
    ASSERT_NE(field, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(field));
    shoot(QStringLiteral("freeform-side-prompt"));

    // Under the field, the sheets' outlined button that makes the side curved: white inside a
    // line-grey border, a gesture icon beside its label, 38 high and 8 below the field.
    auto* curve = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("measure-add-curve")));
    ASSERT_NE(curve, nullptr) << shownKeys();
    EXPECT_EQ(curve->text(), QStringLiteral("এই বাহু বাঁকা করুন"));
    EXPECT_FALSE(curve->icon().isNull()) << "no gesture icon";
    EXPECT_EQ(curve->height(), 38);
    const QRect fieldBox = rectIn(field, programView());
    const QRect curveBox = rectIn(curve, programView());
    EXPECT_EQ(curveBox.top() - (fieldBox.bottom() + 1), 8);
    const QImage face = curve->grab().toImage();
    const QColor inside = face.pixelColor(12, face.height() / 2);
    EXPECT_GE(std::min({inside.red(), inside.green(), inside.blue()}), 250)
        << inside.name().toStdString();
    const QColor edge = face.pixelColor(face.width() / 2, 0);
    EXPECT_LT(
        std::abs(edge.red() - 0xE0) + std::abs(edge.green() - 0xE3) + std::abs(edge.blue() - 0xDE),
        40)
        << edge.name().toStdString();

    // Pressing it leaves the prompt for the side's curve settings.
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(curve));
    EXPECT_TRUE(waitGone(QStringLiteral("measure-single")));
    QWidget* sheet = waitShown(QStringLiteral("curve-side-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    shoot(QStringLiteral("freeform-curve-side-sheet"));
}

}  // namespace
}  // namespace quillmark::program_test
