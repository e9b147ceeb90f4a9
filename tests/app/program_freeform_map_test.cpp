// A scanned mouza map in the Freeform divider of the assembled program, opened from the
// catalogue and driven with real mouse events: uploaded through the file dialog, given its
// printed scale, traced on, and the dock's way back to the map's scale step.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

class ProgramFreeformMapTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

// A scanned sheet: a white page ruled with plot lines, written as a PNG at 254 DPI (ten
// thousand dots a metre, which PNG stores exactly).
QString writeMap(const QString& name) {
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(90, 60, 30), 3));
        for (int x = 60; x < image.width(); x += 120)
            painter.drawLine(x, 0, x + 40, image.height());
        for (int y = 50; y < image.height(); y += 100) painter.drawLine(0, y, image.width(), y);
    }
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    const QString path = Program::instance().home() + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

template <typename T>
T* shownAs(const QString& key) {
    return qobject_cast<T*>(waitShown(key));
}

// The dock's main button once it reads `label`.
QPushButton* dockMainReading(const QString& label) {
    QPushButton* main = nullptr;
    pumpUntil([&] {
        main = qobject_cast<QPushButton*>(findShown(QStringLiteral("dock-main")));
        return main && main->text() == label;
    });
    return main && main->text() == label ? main : nullptr;
}

TEST_F(ProgramFreeformMapTest, BackFromTracingReopensTheMapScaleStepWithTheScaleItWasGiven) {
    const QString map = writeMap(QStringLiteral("mouza-sheet.png"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(waitShown(QStringLiteral("start-card-manual")));

    // The map comes in through the map tools and the file dialog.
    click(waitShown(QStringLiteral("map-tools-toggle")));
    answerFileDialog(map);
    click(waitShown(QStringLiteral("map-tool-import")));
    click(waitShown(QStringLiteral("map-loaded-yes"), 60000));
    ASSERT_NE(waitShown(QStringLiteral("map-scale-panel")), nullptr) << shownKeys();

    // Its printed scale: 330 ft of ground to a map inch, applied, then tracing starts.
    click(waitShown(QStringLiteral("map-scale-ground")));
    click(waitShown(QStringLiteral("map-ground-330-ft")));
    click(waitShown(QStringLiteral("map-apply-printed-scale")));
    click(waitShown(QStringLiteral("map-start-trace")));
    ASSERT_TRUE(waitGone(QStringLiteral("map-scale-panel"))) << "tracing takes the canvas";
    ASSERT_NE(dockMainReading(QStringLiteral("ভাগবণ্টন")), nullptr) << "the dock of a trace";

    // Back: the scale step of that map again, with the scale given and its calibration.
    QWidget* back = waitShown(QStringLiteral("dock-back"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled()) << "a map is open";
    click(back);
    ASSERT_NE(waitShown(QStringLiteral("map-scale-panel")), nullptr) << shownKeys();
    auto* ground = shownAs<QPushButton>(QStringLiteral("map-scale-ground"));
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->isChecked());
    auto* distance = shownAs<QLineEdit>(QStringLiteral("map-ground-distance"));
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->text(), QStringLiteral("330"));
    auto* unit = shownAs<QComboBox>(QStringLiteral("map-ground-unit"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->currentData().toString(), QStringLiteral("ft"));
    EXPECT_NE(waitShown(QStringLiteral("map-auto-calibrated")), nullptr);
    // The image's own DPI stands in the scale step.
    auto* dpi = shownAs<QLineEdit>(QStringLiteral("map-dpi-input"));
    ASSERT_NE(dpi, nullptr);
    EXPECT_EQ(dpi->text(), QStringLiteral("254"));
}

}  // namespace
}  // namespace quillmark::program_test
