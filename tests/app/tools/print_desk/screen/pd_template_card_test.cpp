// The page thumbnail and the design-template card.

#include <QBuffer>
#include <QImage>

#include "align_support.h"
#include "export/print_page/render/pd_image_cache.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_page_painters.h"
#include "tools/print_desk/screen/pd_template_gallery.h"

namespace pdalign {
namespace {

// Encodes an 8×8 solid red picture as PNG in memory and returns it as a base64 data URL, so the
// picture test needs no file on disk. The colour matters to that test: red has no green in it,
// while the white page has full green.
std::string redPngDataUrl() {
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

// Holds one picture cache that the thumbnails and cards of a test share by pointer. The cache has
// to outlive the widgets, and TearDown keeps to that order.
class TemplateCardTest : public AlignFixture {
  protected:
    // The widget is deleted before the cache is disposed because it was built with a pointer to
    // it. The pointer is cleared so that the base TearDown does not meet a dangling one, and
    // deleting null does no harm when a test showed nothing.
    void TearDown() override {
        delete shown;
        shown = nullptr;
        images.dispose();
        AlignFixture::TearDown();
    }
    PdImageCache images;
};

TEST_F(TemplateCardTest, TheThumbnailTakesThePagesProportion) {
    PdDocument page = PdDocument::create();
    // Both orientations get the same square 300×300 box, so a difference in the sheet's shape can
    // only come from the page. Every comparison is made against the loop flag, so the portrait
    // pass expects each of them to be false.
    for (const bool landscape : {true, false}) {
        page.landscape = landscape;
        auto* thumbnail = show(new PdPageThumbnail(page, &images), QRect(0, 0, 300, 300));
        const QRect sheet = thumbnail->sheetRect();
        EXPECT_EQ(sheet.width() > sheet.height(), landscape);
        EXPECT_EQ(thumbnail->pageAspect() > 1, landscape);
        EXPECT_EQ(thumbnail->heightForWidth(300) < 300, landscape);
        EXPECT_EQ(thumbnail->canvas()->geometry(), sheet);
    }
}

TEST_F(TemplateCardTest, APictureStillDecodingAppearsOnceReady) {
    PdDocument page = PdDocument::create();
    page.elements.clear();
    // The picture covers the whole page and is its only element, so the pixel at the centre of the
    // canvas belongs to the picture.
    PdJson picture = element("pic", "image", 0, 0, page.pageWidth(), page.pageHeight());
    picture["src"] = redPngDataUrl();
    page.elements.emplace_back(std::move(picture));
    auto* thumbnail = new PdPageThumbnail(page, &images);
    EXPECT_FALSE(thumbnail->recorded());  // recorded when first painted
    // Placed without turning the event loop, so that the decode has not run yet.
    shown = place(thumbnail, QRect(0, 0, 200, 300));
    // repaint() paints at once, where update() would wait for the event loop. That gives a
    // recorded page while the cache still has no ready picture.
    thumbnail->repaint();
    ASSERT_TRUE(thumbnail->recorded());
    EXPECT_EQ(images.readyCount(), 0u);
    const QPoint middle = thumbnail->canvas()->rect().center();
    const QImage first = thumbnail->canvas()->grab().toImage();
    // Green is the channel that tells the two states apart: white has it at 255 and the red
    // picture at 0, while red is high in both. The point is scaled because a grab is measured in
    // device pixels; at a ratio of 2, (50, 70) is read at (100, 140).
    EXPECT_GT(first.pixelColor(middle * first.devicePixelRatio()).green(), 200)
        << "the page is still white where the picture goes";
    // Read before the event loop turns, so that the later rise covers the arrival of the picture.
    const int before = thumbnail->canvas()->repaintRequests();
    quillmark::testing::pumpUntil([this] { return images.readyCount() > 0; });
    ASSERT_EQ(images.readyCount(), 1u);
    EXPECT_GT(thumbnail->canvas()->repaintRequests(), before);
    const QImage after = thumbnail->canvas()->grab().toImage();
    const QColor shownColour = after.pixelColor(middle * after.devicePixelRatio());
    EXPECT_GT(shownColour.red(), 200);
    EXPECT_LT(shownColour.green(), 60);
}

TEST_F(TemplateCardTest, TheCardShowsPaperVariantAndSelection) {
    const PdTemplate* classic = nullptr;
    const PdTemplate* landscapeDesign = nullptr;
    const PdTemplate* portraitDesign = nullptr;
    // Takes the first classic entry and the first landscape and portrait entries of the other
    // families. The pointers are used after the loop, so the catalogue entries have to outlive it.
    for (const PdTemplate& t : pdTemplateCatalogue()) {
        if (t.family == PdTemplateFamily::classic && !classic) classic = &t;
        if (t.family != PdTemplateFamily::classic && t.landscape && !landscapeDesign) {
            landscapeDesign = &t;
        }
        if (t.family != PdTemplateFamily::classic && !t.landscape && !portraitDesign) {
            portraitDesign = &t;
        }
    }
    ASSERT_NE(classic, nullptr);
    ASSERT_NE(portraitDesign, nullptr);
    PdDocument preview = PdDocument::create();
    // Legal shows where the paper name comes from: the classic card takes it from the preview
    // page, a design card from its own template.
    preview.paper = PdPaper::legal;

    EXPECT_EQ(
        templateCardPaperText(*classic, preview),
        QStringLiteral("Legal") + (classic->landscape ? QStringLiteral(" আড়াআড়ি") : QString()));
    EXPECT_TRUE(templateCardVariantText(*classic).isEmpty());
    EXPECT_EQ(templateCardPaperText(*portraitDesign, preview),
              QString::fromUtf8(pdPaperPrintName(portraitDesign->paper).data()));
    EXPECT_FALSE(templateCardVariantText(*portraitDesign).isEmpty());
    // The catalogue need not hold a landscape design, so this check is conditional, while the
    // classic and portrait entries are required above.
    if (landscapeDesign) {
        EXPECT_TRUE(templateCardPaperText(*landscapeDesign, preview).endsWith(" আড়াআড়ি"));
    }

    int taps = 0;
    auto* holder = new QWidget();
    // The lambda spells out its reference return type; a deduced type would drop the reference and
    // return a copy of the page.
    auto* chosen = new PdTemplateCard(
        *portraitDesign, [&preview]() -> const PdDocument& { return preview; }, &images, true,
        [&taps] { ++taps; }, holder);
    auto* other = new PdTemplateCard(
        *classic, [&preview]() -> const PdDocument& { return preview; }, &images, false, {},
        holder);
    chosen->setGeometry(0, 0, 180, 280);
    other->setGeometry(200, 0, 180, 280);
    show(holder);
    EXPECT_NE(chosen->findChild<QLabel*>(QStringLiteral("pd-template-card-check")), nullptr);
    EXPECT_EQ(other->findChild<QLabel*>(QStringLiteral("pd-template-card-check")), nullptr);
    // The classic card has an empty variant text, so it gets no variant label at all rather than a
    // blank one.
    EXPECT_EQ(other->findChild<QLabel*>(QStringLiteral("pd-template-card-variant")), nullptr);
    EXPECT_TRUE(chosen->styleSheet().contains(QStringLiteral("#0F766E")));
    EXPECT_FALSE(other->styleSheet().contains(QStringLiteral("#0F766E")));
    // A tap on the chosen card runs its action again; the thumbnail lets the tap through.
    QTest::mouseClick(chosen, Qt::LeftButton, {}, chosen->thumbnail()->geometry().center());
    chosen->click();
    // One tap comes from the simulated mouse and one from click(); both count although the card is
    // already the chosen one.
    EXPECT_EQ(taps, 2);
}

}  // namespace
}  // namespace pdalign
