// The divider's A4 print page painted on a recording canvas and into a picture: the header,
// rules, drawing area and footer where the page layout puts them, the texts that become real
// text items and those that stay toolkit text, the page zoom, and the text layout.

#include <QImage>
#include <QTextLayout>
#include <cmath>

#include "freeform/document/annotation_records.h"
#include "freeform/document/project_document.h"
#include "freeform/tools/annotation_layers.h"
#include "print_test_support.h"

namespace quillmark::freeform {
namespace {

using namespace printtest;

constexpr double m = 53.85714285714286;
constexpr double kRight = 1077.142857142857;

TEST(PrintPageConstants, MarginsAndWidthsAsThePageLaysThemOut) {
    EXPECT_DOUBLE_EQ(kPrintMargin, m);
    EXPECT_DOUBLE_EQ(kPrintContentWidth, 1023.2857142857142);
    EXPECT_DOUBLE_EQ(kPrintRight, kRight);
    EXPECT_DOUBLE_EQ(kPrintSignatureLeft + kPrintSignerWidth, kRight);
}

TEST(PrintPageGeometry, HeaderRulesAreaAndFooterSitWhereTheLayoutPutsThem) {
    auto sight = std::make_shared<ProbeSight>();
    CanvasHarness h({probeLayer(sight)});
    const RecordedPage page = recordPage(h.ws(), presetWith(QStringLiteral("Plot Report")));

    // The one-line title: 30 units high (24 x 1.25), its box centred on the content, top at m.
    const drawing_export::TextOp* title = textNamed(page, "Plot Report");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->x, m + kPrintContentWidth / 2);
    EXPECT_DOUBLE_EQ(title->y, m + 15 + 0.2375 * 24);
    EXPECT_EQ(title->size, 24);

    // An empty subtitle leaves no gap: the header rule is 14 below the title.
    const std::vector<Rule> rules = rulesOf(page);
    ASSERT_EQ(rules.size(), 3u);
    const double headerRuleY = m + 30 + 14;
    EXPECT_DOUBLE_EQ(rules[0].bounds.top(), headerRuleY);
    EXPECT_DOUBLE_EQ(rules[0].bounds.left(), m);
    EXPECT_DOUBLE_EQ(rules[0].bounds.right(), kRight);
    EXPECT_EQ(rules[0].colour, 0xFFCBD5E1u);
    EXPECT_EQ(rules[0].width, 1);
    EXPECT_DOUBLE_EQ(rules[1].bounds.top(), 1449.2);
    EXPECT_DOUBLE_EQ(rules[1].bounds.left(), m);
    EXPECT_DOUBLE_EQ(rules[1].bounds.right(), kRight);
    EXPECT_EQ(rules[1].colour, 0xFFCBD5E1u);
    // The signature line is dark and spans the signer's width up to the right margin.
    EXPECT_DOUBLE_EQ(rules[2].bounds.top(), 1495.7325714285714);
    EXPECT_DOUBLE_EQ(rules[2].bounds.left(), 780.9285714285713);
    EXPECT_DOUBLE_EQ(rules[2].bounds.right(), kRight);
    EXPECT_EQ(rules[2].colour, 0xFF0F1B2Du);

    // The drawing area: from 8 below the header rule to 1441.2, between the margins; the drawing
    // is painted for an area of that size at its top-left corner.
    ASSERT_EQ(sight->paints, 1);
    const QRectF area(QPointF(m, headerRuleY + 8), QPointF(kRight, 1441.2));
    EXPECT_NEAR(sight->clip.left(), area.left(), 1e-9);
    EXPECT_NEAR(sight->clip.top(), area.top(), 1e-9);
    EXPECT_NEAR(sight->clip.right(), area.right(), 1e-9);
    EXPECT_NEAR(sight->clip.bottom(), area.bottom(), 1e-9);
    EXPECT_DOUBLE_EQ(sight->area.width, area.width());
    EXPECT_DOUBLE_EQ(sight->area.height, area.height());
    EXPECT_NEAR(sight->transform.m11(), 1, 1e-12);
    EXPECT_NEAR(sight->transform.dx(), area.left(), 1e-9);
    EXPECT_NEAR(sight->transform.dy(), area.top(), 1e-9);

    // The signer (bold) centred under the signature line; the note (regular) at the left margin,
    // vertically centred on the line.
    const drawing_export::TextOp* signer = textNamed(page, "Surveyor");
    ASSERT_NE(signer, nullptr);
    EXPECT_TRUE(signer->bold);
    EXPECT_EQ(signer->align, drawing_export::PdTextAlign::centre);
    EXPECT_DOUBLE_EQ(signer->x, 780.9285714285713 + 296.2142857142857 / 2);
    EXPECT_DOUBLE_EQ(signer->y, 1499.7325714285714 + 17.5 / 2 + 0.2375 * 14);
    EXPECT_EQ(signer->colour, 0xFF0F1B2Du);
    const drawing_export::TextOp* note = textNamed(page, "Signature area");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->bold);
    EXPECT_EQ(note->size, 11);
    EXPECT_EQ(note->colour, 0xFF4A5A70u);
    const double noteWidth =
        layoutPrintText(QStringLiteral("Signature area"), 11, kPrintNoteWidth, kPrintMutedText, 500)
            .width;
    EXPECT_GT(noteWidth, 0);
    EXPECT_DOUBLE_EQ(note->x, m + noteWidth / 2);
    EXPECT_DOUBLE_EQ(note->y, 1495.7325714285714 + 0.2375 * 11);
}

TEST(PrintPageGeometry, ASubtitleGoesUnderTheTitleAndPushesTheRuleDown) {
    auto sight = std::make_shared<ProbeSight>();
    CanvasHarness h({probeLayer(sight)});
    const RecordedPage page =
        recordPage(h.ws(), presetWith(QStringLiteral("Plot Report"), QStringLiteral("Mouza 12")));
    const drawing_export::TextOp* subtitle = textNamed(page, "Mouza 12");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_FALSE(subtitle->bold) << "weight 500";
    EXPECT_EQ(subtitle->size, 15);
    EXPECT_EQ(subtitle->colour, 0xFF4A5A70u);
    // Top 4 under the title, 18.75 high.
    EXPECT_DOUBLE_EQ(subtitle->y, m + 30 + 4 + 18.75 / 2 + 0.2375 * 15);
    const std::vector<Rule> rules = rulesOf(page);
    ASSERT_FALSE(rules.empty());
    EXPECT_DOUBLE_EQ(rules[0].bounds.top(), m + 30 + 4 + 18.75 + 10);
    EXPECT_NEAR(sight->clip.top(), m + 30 + 4 + 18.75 + 18, 1e-9);
}

TEST(PrintPageText, OneLineTitleIsABoldTextItemAndTwoLinesStayToolkitText) {
    CanvasHarness h({});
    const RecordedPage one = recordPage(h.ws(), presetWith(QStringLiteral("Plot Report")));
    const drawing_export::TextOp* title = textNamed(one, "Plot Report");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold) << "weight 800";
    EXPECT_EQ(one.pendingPictures, 0u) << "every page text went out as a text item";

    // Long enough to need two lines at the content width.
    QString longTitle = QStringLiteral("Boundary");
    while (layoutPrintText(longTitle, 24, kPrintContentWidth, kPrintDarkText, 800).lineCount < 2)
        longTitle += QStringLiteral(" Boundary");
    const PrintTextLayout laidOut =
        layoutPrintText(longTitle, 24, kPrintContentWidth, kPrintDarkText, 800);
    ASSERT_EQ(laidOut.lineCount, 2);
    EXPECT_DOUBLE_EQ(laidOut.width, kPrintContentWidth);
    const RecordedPage two = recordPage(h.ws(), presetWith(longTitle), true);
    EXPECT_EQ(textNamed(two, longTitle.toStdString()), nullptr);
    for (const drawing_export::TextOp* op : textsOf(two)) {
        EXPECT_EQ(op->text.find("Boundary"), std::string::npos) << op->text;
    }
    // Its lines went into pictures over the title's box, which were resolved to PNG.
    int pictures = 0;
    for (const DrawnItem& item : two.items) {
        const drawing_export::ImageOp* image = item.image();
        if (!image || image->key.rfind("as-par-", 0) != 0) continue;
        ++pictures;
        // Within the two lines' 60 units, give or take the font's own leading and the margin.
        EXPECT_GE(image->rect.y, m - 10);
        EXPECT_LE(image->rect.y + image->rect.h, m + 60 + 10);
        ASSERT_EQ(two.encoded.count(image->key), 1u) << image->key;
    }
    EXPECT_GE(pictures, 2);
    // The header rule follows the two lines.
    EXPECT_DOUBLE_EQ(rulesOf(two)[0].bounds.top(), m + 60 + 14);

    // A title with a line break is toolkit text even when it would fit one line.
    const RecordedPage broken = recordPage(h.ws(), presetWith(QStringLiteral("Plot\nReport")));
    EXPECT_EQ(textNamed(broken, "Plot\nReport"), nullptr);
    EXPECT_EQ(textNamed(broken, "Plot"), nullptr);
    EXPECT_GE(broken.pendingPictures, 2u);
}

struct ZoomCase {
    double plotScale;
    double painted;
};

class PrintPageZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(PrintPageZoom, PageZoomIsClampedAndScalesAboutTheAreaCentre) {
    auto sight = std::make_shared<ProbeSight>();
    CanvasHarness h({probeLayer(sight)});
    FreeformPrintPreset preset = presetWith(QStringLiteral("T"));
    preset.plotScale = GetParam().plotScale;
    recordPage(h.ws(), preset);
    ASSERT_EQ(sight->paints, 1);
    EXPECT_NEAR(sight->transform.m11(), GetParam().painted, 1e-12);
    EXPECT_NEAR(sight->transform.m22(), GetParam().painted, 1e-12);
    // The middle of the painted area stays the middle of the drawing area.
    const QRectF area(QPointF(m, m + 30 + 14 + 8), QPointF(kRight, 1441.2));
    const QPointF middle =
        sight->transform.map(QPointF(sight->area.width / 2, sight->area.height / 2));
    EXPECT_NEAR(middle.x(), area.center().x(), 1e-9);
    EXPECT_NEAR(middle.y(), area.center().y(), 1e-9);
    // The drawing never leaves the area, whatever the zoom.
    EXPECT_LE(sight->clip.width(), area.width() + 1e-9);
    EXPECT_LE(sight->clip.height(), area.height() + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintPageZoom,
                         ::testing::Values(ZoomCase{10, 4}, ZoomCase{0.1, 0.5}, ZoomCase{2, 2},
                                           ZoomCase{1, 1}));

TEST(PrintPageScales, FontAndLineScalesReachTheDrawingAndAreGivenBack) {
    auto seen = std::make_shared<std::pair<double, double>>();
    CanvasLayer layer;
    layer.order = 10;
    layer.paint = [seen](QPainter&, const FreeformWorkspace& w) {
        *seen = {w.settings().annotationGlobalScale, w.settings().lineThicknessScale};
    };
    CanvasHarness h({layer});
    FreeformPrintPreset preset = presetWith(QStringLiteral("T"));
    preset.fontScale = 5;    // 2.4 at most
    preset.lineScale = 0.1;  // 0.6 at least
    recordPage(h.ws(), preset);
    EXPECT_DOUBLE_EQ(seen->first, 2.4);
    EXPECT_DOUBLE_EQ(seen->second, 0.6);
    EXPECT_DOUBLE_EQ(h.ws().settings().annotationGlobalScale, 1);
    EXPECT_DOUBLE_EQ(h.ws().settings().lineThicknessScale, 1);
}

TEST(PrintPageRaster, ThePicturePaintsTheTextsRulesAndDrawingWithoutItsOwnBackground) {
    CanvasLayer layer;
    layer.order = 10;
    layer.paint = [](QPainter& painter, const FreeformWorkspace&) {
        // Far past the drawing area: only the area may show it.
        painter.fillRect(QRectF(-5000, -5000, 10000, 10000), QColor(0x20, 0x80, 0x20));
    };
    CanvasHarness h({layer});
    QImage image(1131, 1600, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        paintFreeformPrintPage(h.ws(), painter, presetWith(QStringLiteral("Plot Report")));
    }
    const QColor green(0x20, 0x80, 0x20);
    EXPECT_EQ(image.pixelColor(565, 800), green) << "inside the drawing area";
    EXPECT_EQ(image.pixelColor(20, 800), QColor(Qt::white)) << "left margin";
    EXPECT_EQ(image.pixelColor(565, 1445), QColor(Qt::white)) << "between area and footer rule";
    EXPECT_EQ(image.pixelColor(565, 90), QColor(Qt::white)) << "header, right of the title";
    // The title is dark text around the middle of its line.
    EXPECT_GT(canvastest::countNear(image, QRect(480, 54, 170, 30), QColor(0x0F, 0x1B, 0x2D), 60),
              20);
}

// A free text of the plan reaches the printed page as text, each line its own text item in the
// text's colour and weight, not as a picture of it.
TEST(PrintPageTexts, AFreeTextOfThePlanIsPrintedAsText) {
    CanvasHarness h({textLayer()});
    ProjectDocument document = canvastest::documentWithPoints({{0, 0}, {30, 0}, {30, 40}, {0, 40}});
    CustomText north;
    north.id = "TXT_1";
    north.text = "উত্তর সীমানা\nরাস্তা";
    north.color = "#b91c1c";
    north.x = 15;
    north.y = 20;
    CustomText plain;
    plain.id = "TXT_2";
    plain.text = "খাল";
    plain.bold = false;
    plain.x = 5;
    plain.y = 5;
    document.customTexts = {north, plain};
    h.ws().loadDocument(std::move(document), FreeformWorkflow::result);
    const RecordedPage page = recordPage(h.ws(), presetWith(QStringLiteral("Plot Report")));
    struct Line {
        const char* text;
        ArgbColour colour;
        bool bold;
    };
    for (const Line& line : {Line{"উত্তর সীমানা", 0xFFB91C1Cu, true},
                             Line{"রাস্তা", 0xFFB91C1Cu, true}, Line{"খাল", 0xFF1E3A8Au, false}}) {
        const drawing_export::TextOp* op = textNamed(page, line.text);
        ASSERT_NE(op, nullptr) << line.text << " is not printed as text";
        EXPECT_EQ(op->colour, line.colour) << line.text;
        EXPECT_EQ(op->bold, line.bold) << line.text;
    }
    EXPECT_EQ(page.pendingPictures, 0u) << "a text went to the page as a picture";
}

TEST(PrintTextLayout, WidthsLinesAndHeights) {
    canvastest::CanvasHarness app({});
    const PrintTextLayout short_ = layoutPrintText(QStringLiteral("North"), 20, 500);
    EXPECT_EQ(short_.lineCount, 1);
    EXPECT_GT(short_.width, 0);
    EXPECT_LT(short_.width, 500);
    EXPECT_DOUBLE_EQ(short_.height, 25);

    QString words;
    for (int i = 0; i < 12; ++i) words += QStringLiteral("plot ");
    const PrintTextLayout wrapped = layoutPrintText(words.trimmed(), 20, 150);
    EXPECT_GE(wrapped.lineCount, 2);
    EXPECT_LE(wrapped.lineCount, 3);
    EXPECT_DOUBLE_EQ(wrapped.width, 150) << "a wrapped text fills the width";
    EXPECT_DOUBLE_EQ(wrapped.height, wrapped.lineCount * 25);

    const PrintTextLayout capped = layoutPrintText(QStringLiteral("a\nb\nc\nd\ne"), 10, 500);
    EXPECT_EQ(capped.lineCount, 3) << "at most three lines";
    EXPECT_DOUBLE_EQ(capped.height, 37.5);

    const PrintTextLayout empty = layoutPrintText(QString(), 14, 300);
    EXPECT_EQ(empty.lineCount, 1);
    EXPECT_EQ(empty.width, 0);
    EXPECT_DOUBLE_EQ(empty.height, 17.5);
}

}  // namespace
}  // namespace quillmark::freeform
