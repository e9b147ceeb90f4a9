// Pictures placed on a Print Desk page in the assembled program: an SVG file chosen through the
// open-file dialog is drawn on the page by the program's own SVG reader.
#include <QFile>
#include <QImage>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

class ProgramPicturesTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

// Pixels of the widget's picture within `tolerance` of the colour in every channel.
int pixelsOf(const QImage& image, QColor colour, int tolerance = 24) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) <= tolerance &&
                std::abs(p.green() - colour.green()) <= tolerance &&
                std::abs(p.blue() - colour.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(ProgramPicturesTest, AnSvgFileChosenForThePageIsDrawnByTheProgramsReader) {
    // Both halves sit in a "switch", which this reader draws whole; the right half is clipped by
    // a clip of the program's own SVG writer and the left half is at half opacity over white.
    const QString path = Program::instance().home() + "/plan.svg";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)svg"
            R"svg(<defs><clipPath id="as-clip-1"><path d="M 100 0 h 100 v 100 h -100 Z"/></clipPath></defs>)svg"
            R"svg(<switch><rect x="0" y="0" width="100" height="100" fill="#00a040" opacity="0.5"/>)svg"
            R"svg(<g clip-path="url(#as-clip-1)"><rect width="200" height="100" fill="#1040d0"/></g>)svg"
            R"svg(</switch></svg>)svg");
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    click(waitShown(QStringLiteral("pd-profile-sample")));
    // The start screen's recent work: a new page.
    click(waitShown(QStringLiteral("pd-recent-new")));
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"), 5000);
    if (!stage) {
        QStringList names;
        for (QWidget* w : programView()->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith("pd-")) names << w->objectName();
        ADD_FAILURE() << names.join(" ").toStdString();
    }
    ASSERT_NE(stage, nullptr);
    pumpTurns(10);
    const QImage before = stage->grab().toImage();
    const QColor blue(0x10, 0x40, 0xd0);
    const QColor paleGreen(0x80, 0xcf, 0x9f);  // #00a040 at half opacity over white
    EXPECT_LT(pixelsOf(before, blue), 20) << "the empty page shows no blue";

    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(
                            embedding::EncodableList{EncodableValue(path.toStdString())})}}}));
    click(waitShown(QStringLiteral("pd-add-picture")));
    int blues = 0;
    int greens = 0;
    ASSERT_TRUE(pumpUntil([&] {
        const QImage after = stage->grab().toImage();
        blues = pixelsOf(after, blue);
        greens = pixelsOf(after, paleGreen, 16);
        return blues > 400 && greens > 400;
    })) << "blue " << blues << ", pale green " << greens;
    // The two halves are about the same size: the clip kept the blue to its own half.
    EXPECT_LT(std::abs(blues - greens), (blues + greens) / 4) << blues << " / " << greens;
}

}  // namespace
}  // namespace quillmark::program_test
