// The memo's outputs offscreen: the picture of a page, the five outputs through replaced
// services with their file names and failure toasts, and the chooser sheet with its mode switch.
#include "memo/memo_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <QTemporaryDir>

#include "memo/memo_controls.h"
#include "memo/memo_page.h"
#include "memo/memo_store.h"
#include "memo_test_support.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// The fake renderer hands out these 9 bytes and the fake services do not read them as a document,
// so their length is enough to tell that they arrived.
const MemoBytes kPdf{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'};

// The least that passes validateMemo: a number, a customer's name and one priced item. The test of
// an invalid memo starts from this and blanks the name.
SurveyorMemo validOutputMemo(const std::string& number = "2026-000042") {
    SurveyorMemo memo;
    memo.memoNo = number;
    memo.customer.name = "রহিম উদ্দিন";
    MemoItem item;
    item.name = "জমি পরিমাপ";
    item.rate = 5000;
    memo.items.push_back(item);
    return memo;
}

// Bytes that are not a PNG give a null image, whose size is 0 by 0, so the size checks in the
// tests also catch a broken picture.
QImage decode(const MemoBytes& bytes) {
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
    return image;
}

// Services that record every call; each step can be made to fail.
struct FakeServices {
    // One record serves all five services, and a field that a service has no value for stays
    // empty. For a print, `name` holds the job's name.
    struct Call {
        std::string what;
        std::string name;
        std::string mime;
        std::string title;
        bool landscape = false;
        // The meaning depends on the service: the number of pages for "render", the asked width
        // for "rasterize", and the length of the data for "save", "share" and "print".
        std::size_t bytes = 0;
    };
    std::vector<Call> calls;
    std::optional<MemoBytes> lastSaved;
    // Read when a service is called and not when it is installed, so a test may set them after
    // SetUp has run install().
    bool failRender = false, failRaster = false, failSave = false, failShare = false,
         failPrint = false;
    // Off, the picture is three bytes that no decoder accepts, which is quick and enough for
    // checking names and steps. A test that decodes the saved picture turns it on.
    bool realRaster = false;

    // The lambdas hold `this`, so the object must live until they have been replaced or can no
    // longer be called. The fixture's TearDown resets the services before `fake` is destroyed.
    void install() {
        MemoOutputServices& s = memoOutputServices();
        s.renderPdf = [this](const std::vector<DrawingRecording>& pages) {
            // The call is noted before the failure is decided, so a step that fails still appears
            // in steps().
            calls.push_back({"render", "", "", "", false, pages.size()});
            if (failRender) {
                return framework::Future<MemoBytes>::failed(
                    std::make_exception_ptr(std::runtime_error("PDF তৈরি হয়নি")));
            }
            return framework::readyFuture(kPdf);
        };
        // The return type is written out because the branches return different types: nullopt, an
        // optional and plain bytes.
        s.rasterize = [this](const DrawingRecording& page, int width) -> std::optional<MemoBytes> {
            calls.push_back({"rasterize", "", "", "", false, static_cast<std::size_t>(width)});
            // A picture fails by being absent, without an exception, while the other services fail
            // through their future. The outputs have to turn both kinds into the same toast.
            if (failRaster) return std::nullopt;
            if (realRaster) return rasterizeMemoPage(page, width);
            return MemoBytes{1, 2, 3};
        };
        s.save = [this](MemoBytes bytes, std::string name, std::string mime) {
            calls.push_back({"save", name, mime, "", false, bytes.size()});
            lastSaved = bytes;
            if (failSave) {
                return framework::Future<std::string>::failed(
                    std::make_exception_ptr(std::runtime_error("refused")));
            }
            return framework::readyFuture(std::string("/saved/") + name);
        };
        s.share = [this](MemoBytes bytes, std::string name, std::string mime, std::string title) {
            calls.push_back({"share", name, mime, title, false, bytes.size()});
            if (failShare) {
                return framework::Future<std::optional<bool>>::failed(
                    std::make_exception_ptr(std::runtime_error("no share")));
            }
            return framework::readyFuture(std::optional<bool>(true));
        };
        s.print = [this](MemoBytes pdf, std::string job, bool landscape) {
            calls.push_back({"print", job, "", "", landscape, pdf.size()});
            if (failPrint) {
                return framework::Future<void>::failed(
                    std::make_exception_ptr(std::runtime_error("print-failed")));
            }
            return framework::readyFuture();
        };
    }
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.what);
        return out;
    }
};

class MemoOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { fake.install(); }
    void TearDown() override { resetMemoOutputServices(); }

    template <class T>
    T settleValue(framework::Future<T> f) {
        // EXPECT is used because ASSERT returns without a value and so works only in void
        // functions.
        EXPECT_TRUE(pumpUntil([&] { return f.isCompleted(); }));
        return f.value();
    }
    // Null while no sheet is open, so tests use it both to reach into the chooser and to ask
    // whether it is there. It is looked up anew on each call, as every opening builds its own
    // content.
    QWidget* sheetContent() const {
        return framework::findByKey<QWidget>(kit.navigator, "memo-output-content");
    }

    FixedMemoClock clock;
    KitWindow kit;
    FakeServices fake;
};

// The page is 200 by 100 and is asked for at 400 wide, so everything doubles and the picture is
// 200 high.
TEST_F(MemoOutputTest, ThePictureIsTheReplayedPageAtTheAskedWidth) {
    // A page with a red square in its top-left quarter and a blue line at its bottom edge.
    DrawingRecording page(200, 100);
    // The rectangle is left, top, right, bottom. From 10 to 60 on the page becomes 20 to 120 in
    // the picture, so (70, 70) lies inside and (150, 70) outside.
    PathOps square;
    square.addRect(PageRect{10, 10, 60, 60});
    page.addPath(square, 0xFFFF0000u);
    page.save();
    page.translate(100, 0);
    PathOps shifted;
    // Moved right by 100, the bar covers 100 to 200 across and 80 to 100 down, or 200 to 400 and
    // 160 to 200 in pixels. A replay that ignored the translation would paint (100, 190) blue
    // instead of (300, 190).
    shifted.addRect(PageRect{0, 80, 100, 100});
    page.addPath(shifted, 0xFF0000FFu);
    page.restore();
    const std::optional<MemoBytes> png = rasterizeMemoPage(page, 400);
    ASSERT_TRUE(png);
    const QImage image = decode(*png);
    ASSERT_EQ(image.size(), QSize(400, 200));
    EXPECT_EQ(image.pixelColor(70, 70).rgb(), qRgb(255, 0, 0)) << "inside the square, scaled ×2";
    EXPECT_EQ(image.pixelColor(150, 70).rgb(), qRgb(255, 255, 255)) << "the page is white";
    EXPECT_EQ(image.pixelColor(300, 190).rgb(), qRgb(0, 0, 255)) << "after the translation";
    EXPECT_EQ(image.pixelColor(100, 190).rgb(), qRgb(255, 255, 255));

    // An op the replay does not know gives no picture rather than a wrong one.
    DrawingRecording broken(100, 100);
    broken.save();
    // The recording offers its numbers only for reading, so the cast is the way to add an unknown
    // code. The save before it shows that a page is refused even when it begins with a known op.
    std::vector<double>& ops = const_cast<std::vector<double>&>(broken.ops());
    ops.push_back(99);
    EXPECT_FALSE(rasterizeMemoPage(broken, 100));
}

// The picture holds the page's paths and texts only: an image op leaves its rectangle white, a
// text's background colour is not drawn, a weight code other than 1 is the regular face, and
// only the flag 1 fills a path by the even-odd rule.
TEST_F(MemoOutputTest, ThePictureLeavesOutImagesAndTextBackgrounds) {
    // A real PNG is recorded, so the white rectangle below cannot be put down to image data that
    // could not be read.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    DrawingRecording page(200, 100);
    PathOps before;
    before.addRect(PageRect{0, 0, 20, 20});
    page.addPath(before, 0xFF00AA00u);
    page.addImage(std::vector<std::uint8_t>(encoded.begin(), encoded.end()),
                  PageRect{40, 0, 80, 40});
    // Recorded after the image on purpose: it lands in the right place only if the replay steps
    // over exactly the numbers of the image op.
    PathOps after;
    after.addRect(PageRect{100, 0, 120, 20});
    page.addPath(after, 0xFF00AA00u);
    // A text on a wide blue background.
    page.addText("MM", PagePoint{20, 80}, 0xFF000000u, 20, PdfTextFont::regular,
                 PdfTextAlign::left, 0xFF0000FFu, 12);
    const std::optional<MemoBytes> png = rasterizeMemoPage(page, 200);
    ASSERT_TRUE(png);
    const QImage image = decode(*png);
    EXPECT_EQ(image.pixelColor(10, 10).rgb(), qRgb(0, 0xAA, 0)) << "the path before the image";
    EXPECT_EQ(image.pixelColor(60, 20).rgb(), qRgb(255, 255, 255)) << "no image is drawn";
    EXPECT_EQ(image.pixelColor(110, 10).rgb(), qRgb(0, 0xAA, 0)) << "the path after the image";
    int blue = 0;
    int ink = 0;
    // The lower left part of the page, around the text's baseline at 80. The paths and the image
    // end at 40 or above, so what is counted here comes from the text op alone.
    for (int y = 50; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 100) ++blue;
            if (qGray(c.rgb()) < 100) ++ink;
        }
    }
    EXPECT_EQ(blue, 0) << "the text's background is not drawn";
    EXPECT_GT(ink, 20) << "the text is";

    // Weight code 2 draws as the regular face, 1 as the bold.
    const auto text = [](double weight) {
        // Each call records the same text on a new page and changes only the weight, so two
        // pictures can differ for no other reason.
        DrawingRecording one(200, 50);
        one.addText("MMMM", PagePoint{10, 35}, 0xFF000000u, 20);
        std::vector<double>& ops = const_cast<std::vector<double>&>(one.ops());
        // drawText: code, index, x, y, size, colour, weight, …
        ops.at(6) = weight;
        return decode(*rasterizeMemoPage(one, 200));
    };
    EXPECT_EQ(text(2), text(0));
    // Shows that the equality above means something: the weight does reach the drawing, and bold
    // gives other pixels.
    EXPECT_NE(text(1), text(0));

    // Two nested squares drawn the same way round: the flag 1 leaves the inner one empty, any
    // other flag fills it.
    const auto nested = [](double flag) {
        DrawingRecording squares(100, 100);
        PathOps path;
        path.addRect(PageRect{10, 10, 90, 90});
        path.addRect(PageRect{30, 30, 70, 70});
        // The flag is the last number of the recorded path and is overwritten below, so the `true`
        // here matters only for having the number recorded.
        squares.addPath(path, 0xFF000000u, true);
        std::vector<double>& ops = const_cast<std::vector<double>&>(squares.ops());
        ops.back() = flag;
        // The point (50, 50) lies in both squares. Even-odd counts two crossings and leaves it
        // empty; by the winding rule two turns the same way add up and fill it.
        return decode(*rasterizeMemoPage(squares, 100)).pixelColor(50, 50).rgb();
    };
    EXPECT_EQ(nested(1), qRgb(255, 255, 255));
    EXPECT_EQ(nested(0), qRgb(0, 0, 0));
    EXPECT_EQ(nested(2), qRgb(0, 0, 0));
}

// A dash pattern cuts each contour from its own start, its entries in turn, the first one on;
// an odd count alternates its entries between on and off from one pass to the next.
TEST_F(MemoOutputTest, DashesAreCutAlongEachContourFromItsStart) {
    // Each dash becomes its start and end x. Rounding to hundredths lets the pairs be compared
    // exactly in spite of small floating point errors.
    const auto spans = [](const QPainterPath& dashed) {
        std::vector<std::pair<double, double>> out;
        for (const QPolygonF& piece : dashed.toSubpathPolygons()) {
            out.emplace_back(std::round(piece.first().x() * 100) / 100,
                             std::round(piece.last().x() * 100) / 100);
        }
        return out;
    };
    // With 4, 3, 2 on a line of 30 the first pass is on 0 to 4, off to 7, on to 9. The second
    // starts with a gap: off to 13, on to 16, off to 18. The third is like the first: on to 22,
    // off to 25, on to 27, and the last gap runs past the end.
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(30, 0);
    using Spans = std::vector<std::pair<double, double>>;
    EXPECT_EQ(spans(dashPathByPattern(line, {4, 3, 2})),
              (Spans{{0, 4}, {7, 9}, {13, 16}, {18, 22}, {25, 27}}));
    // A second contour starts with its own first dash.
    QPainterPath two = line;
    // With 4 and 4 the first contour ends at 30, two units into a gap. Were the pattern carried
    // over, the second would begin with the other two units of that gap and not with a dash at
    // 100.
    two.moveTo(100, 0);
    two.lineTo(105, 0);
    EXPECT_EQ(spans(dashPathByPattern(two, {4, 4})), (Spans{{0, 4}, {8, 12}, {16, 20}, {24, 28},
                                                            {100, 104}}));

    // Through the picture: a dashed hairline (width 0) shows its gaps too.
    DrawingRecording page(100, 100);
    page.addStrokedLine(PagePoint{0, 50}, PagePoint{100, 50}, 0xFF000000u, 0, StrokeCap::butt,
                        {10, 10});
    const std::optional<MemoBytes> png = rasterizeMemoPage(page, 100);
    ASSERT_TRUE(png);
    const QImage image = decode(*png);
    // A line at y 50 lies on the border between pixel rows 49 and 50, and the hairline may land in
    // either, so both are looked at.
    const auto dark = [&](int x) {
        return qGray(image.pixel(x, 50)) < 160 || qGray(image.pixel(x, 49)) < 160;
    };
    EXPECT_TRUE(dark(5)) << "in the first dash";
    EXPECT_FALSE(dark(15)) << "in the first gap";
    EXPECT_TRUE(dark(25)) << "in the second dash";
}

// The anchor is at x 100, the middle of the page. The test finds the first and last columns with
// ink and checks on which side of the anchor they lie.
TEST_F(MemoOutputTest, TextsSitOnTheirAnchorByAlignment) {
    struct Case {
        PdfTextAlign align;
        const char* name;
    };
    for (const Case& c : {Case{PdfTextAlign::left, "left"}, Case{PdfTextAlign::centre, "centre"},
                          Case{PdfTextAlign::right, "right"}}) {
        DrawingRecording page(200, 50);
        page.addText("MMMM", PagePoint{100, 35}, 0xFF000000u, 20, PdfTextFont::bold, c.align);
        const std::optional<MemoBytes> png = rasterizeMemoPage(page, 200);
        ASSERT_TRUE(png) << c.name;
        const QImage image = decode(*png);
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                // Only clearly dark pixels count, so the faint smoothing at the edge of a letter
                // does not shift the result.
                if (qGray(image.pixel(x, y)) < 128) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        ASSERT_GE(first, 0) << c.name << ": the text was drawn";
        if (c.align == PdfTextAlign::left) {
            EXPECT_GE(first, 99) << c.name;
        } else if (c.align == PdfTextAlign::right) {
            EXPECT_LE(last, 101) << c.name;
        } else {
            EXPECT_LT(first, 100) << c.name;
            EXPECT_GT(last, 100) << c.name;
            // A few pixels are allowed because the ink's middle is not quite the middle of the
            // text's advance width: letters have small margins of their own.
            EXPECT_LE(std::abs((first + last) / 2 - 100), 4) << c.name;
        }
    }
}

// The heights follow from A4: upright 1240 × 297 / 210 is 1754 rounded, and lying 1240 × 210 / 297
// is 877. Two copies share one page, so both modes give a single picture.
TEST_F(MemoOutputTest, MemoPicturesAre1240WideWithThePageProportions) {
    const SurveyorMemo memo = validOutputMemo();
    struct Case {
        MemoPrintMode mode;
        int height;
    };
    for (const Case& c : {Case{MemoPrintMode::single, 1754}, Case{MemoPrintMode::double_, 877}}) {
        const auto pages = buildMemoPages(memo, SurveyorProfile(), c.mode);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(memoPictureHeight(pages[0], kMemoPngWidth), c.height);
        const std::optional<MemoBytes> png = rasterizeMemoPage(pages[0]);
        ASSERT_TRUE(png);
        const QImage image = decode(*png);
        EXPECT_EQ(image.size(), QSize(1240, c.height));
        // Something was drawn beyond the white page.
        bool inked = false;
        // Looking at every seventh pixel in both directions keeps this quick, and the loops stop
        // at the first one that is not white.
        for (int y = 0; y < image.height() && !inked; y += 7) {
            for (int x = 0; x < image.width() && !inked; x += 7) {
                inked = image.pixelColor(x, y).rgb() != qRgb(255, 255, 255);
            }
        }
        EXPECT_TRUE(inked);
    }
}

TEST_F(MemoOutputTest, EachOutputTakesItsPath) {
    // The slash and the space in the number must not reach the file names as they are, which the
    // checks after the loop look at.
    const SurveyorMemo memo = validOutputMemo("2026/00 42");
    struct Case {
        MemoOutput output;
        MemoPrintMode mode;
        std::vector<std::string> steps;
        std::string name;
        std::string mime;
    };
    const std::string single = memoPdfFileName(memo, MemoPrintMode::single, false);
    const std::string twice = memoPdfFileName(memo, MemoPrintMode::double_, false);
    const std::string singlePng = memoPngFileName(memo, MemoPrintMode::single, false);
    const std::string twicePng = memoPngFileName(memo, MemoPrintMode::double_, false);
    const Case cases[] = {
        {MemoOutput::savePdf, MemoPrintMode::single, {"render", "save"}, single, "application/pdf"},
        {MemoOutput::sharePdf,
         MemoPrintMode::double_,
         {"render", "share"},
         twice,
         "application/pdf"},
        {MemoOutput::savePng, MemoPrintMode::double_, {"rasterize", "save"}, twicePng, "image/png"},
        {MemoOutput::sharePng,
         MemoPrintMode::single,
         {"rasterize", "share"},
         singlePng,
         "image/png"},
        {MemoOutput::print, MemoPrintMode::single, {"render", "print"}, single, ""},
        {MemoOutput::print, MemoPrintMode::double_, {"render", "print"}, twice, ""},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        EXPECT_TRUE(
            settleValue(renderMemoOutput(kit.page, memo, c.mode, c.output, SurveyorProfile())));
        // The expected steps are never empty, so once this holds, front() and back() below have
        // something to return.
        ASSERT_EQ(fake.steps(), c.steps);
        const auto& last = fake.calls.back();
        EXPECT_EQ(last.name, c.name);
        EXPECT_EQ(last.mime, c.mime);
        if (last.what == "share") {
            EXPECT_EQ(last.title, "মেমো শেয়ার করুন");
        }
        if (last.what == "print") {
            // Two copies lie side by side on a landscape page, so the printer must be told the
            // orientation that goes with the mode.
            EXPECT_EQ(last.landscape, c.mode == MemoPrintMode::double_);
            EXPECT_EQ(last.bytes, kPdf.size());
        }
        if (fake.calls.front().what == "rasterize") {
            // For "rasterize" the recorded number is the width asked for, not a byte count.
            EXPECT_EQ(fake.calls.front().bytes, static_cast<std::size_t>(kMemoPngWidth));
        }
        EXPECT_TRUE(kit.messageText().isEmpty()) << "no message of its own on success";
    }
    // The unsafe characters of the number are gone from both names alike.
    EXPECT_EQ(single.find('/'), std::string::npos);
    // Without their four-character endings the names must be equal, so the PDF and the picture of
    // one memo belong together visibly.
    EXPECT_EQ(singlePng.substr(0, singlePng.size() - 4), single.substr(0, single.size() - 4));
    EXPECT_EQ(twicePng.substr(twicePng.size() - 4), ".png");
}

// The toast is decided by the output, not by the step that broke: a PDF that cannot be rendered
// and a save that is refused both say that the PDF could not be saved. The call itself reports
// false and lets no exception out.
TEST_F(MemoOutputTest, AFailureAnywhereEndsInTheOutputsToast) {
    struct Case {
        const char* name;
        MemoOutput output;
        std::function<void(FakeServices&)> breakIt;
        QString toast;
    };
    const Case cases[] = {
        {"render for print", MemoOutput::print, [](FakeServices& f) { f.failRender = true; },
         QStringLiteral("প্রিন্ট শুরু করা যায়নি")},
        {"print refused", MemoOutput::print, [](FakeServices& f) { f.failPrint = true; },
         QStringLiteral("প্রিন্ট শুরু করা যায়নি")},
        {"render for save", MemoOutput::savePdf, [](FakeServices& f) { f.failRender = true; },
         QStringLiteral("PDF সেভ করা যায়নি")},
        {"save refused", MemoOutput::savePdf, [](FakeServices& f) { f.failSave = true; },
         QStringLiteral("PDF সেভ করা যায়নি")},
        {"share pdf", MemoOutput::sharePdf, [](FakeServices& f) { f.failShare = true; },
         QStringLiteral("শেয়ার করা যায়নি")},
        {"no picture to share", MemoOutput::sharePng, [](FakeServices& f) { f.failRaster = true; },
         QStringLiteral("শেয়ার করা যায়নি")},
        {"no picture to save", MemoOutput::savePng, [](FakeServices& f) { f.failRaster = true; },
         QStringLiteral("ছবি তৈরি করা যায়নি")},
        {"picture save refused", MemoOutput::savePng, [](FakeServices& f) { f.failSave = true; },
         QStringLiteral("ছবি তৈরি করা যায়নি")},
    };
    for (const Case& c : cases) {
        // A new set for each case, so one failure at a time is switched on. Its lambdas point to
        // this local, which is why the output is settled before the round ends.
        FakeServices local;
        c.breakIt(local);
        local.install();
        EXPECT_FALSE(settleValue(renderMemoOutput(
            kit.page, validOutputMemo(), MemoPrintMode::single, c.output, SurveyorProfile())))
            << c.name;
        EXPECT_EQ(kit.messageText(), c.toast) << c.name;
        EXPECT_EQ(memoOutputFailureText(c.output), c.toast);
    }
}

TEST_F(MemoOutputTest, NoToastOnceTheScreenIsGone) {
    fake.failSave = true;
    auto* gone = new QWidget(kit.page);
    auto done = renderMemoOutput(gone, validOutputMemo(), MemoPrintMode::single,
                                 MemoOutput::savePdf, SurveyorProfile());
    // The widget goes before the test pumps a single turn, so the rest of the output runs without
    // it. The result must still arrive, as false, but there is no screen left to show a toast on.
    delete gone;
    EXPECT_FALSE(settleValue(done));
    EXPECT_TRUE(kit.messageText().isEmpty());
}

TEST_F(MemoOutputTest, TheChooserSwitchesModesAndProducesTheChosenOutput) {
    // The real picture is needed because its size is what proves that the chosen mode reached the
    // drawing.
    fake.realRaster = true;
    const SurveyorMemo memo = validOutputMemo();
    auto chosen = chooseMemoOutput(kit.page, memo, SurveyorProfile());
    ASSERT_TRUE(pumpUntil([&] { return sheetContent() != nullptr; }));
    auto* line = framework::findByKey<KitText>(sheetContent(), "memo-output-mode-line");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("সম্পূর্ণ A4 পাতায় একটি বড় মেমো"));
    auto* mode = framework::findByKey<SegmentedChoice>(sheetContent(), "memo-output-mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->selected(), 0);
    // The second segment: two copies.
    QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier,
                      QPoint(mode->width() * 3 / 4, mode->height() / 2));
    pumpTurns();
    EXPECT_EQ(mode->selected(), 1);
    EXPECT_EQ(line->text(), QStringLiteral("একই A4 পাতায় (landscape) দুইটি কপি ও কাটিং লাইন"));
    QStringList titles;
    for (const char* key : {"memo-output-print", "memo-output-save-pdf", "memo-output-share-pdf",
                            "memo-output-save-png", "memo-output-share-png"}) {
        auto* tile = framework::findByKey<MemoOptionTile>(sheetContent(), key);
        ASSERT_TRUE(tile) << key;
        titles << tile->title();
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("প্রিন্ট করুন"), QStringLiteral("PDF সেভ করুন"),
                           QStringLiteral("PDF শেয়ার করুন"), QStringLiteral("ছবি (PNG) সেভ করুন"),
                           QStringLiteral("ছবি শেয়ার করুন")}));
    tap(framework::findByKey<QWidget>(sheetContent(), "memo-output-save-png"));
    // The future gives the chosen output only after it has been produced, so the calls can be
    // checked straight away.
    EXPECT_EQ(settleValue(chosen), std::optional<MemoOutput>(MemoOutput::savePng));
    ASSERT_EQ(fake.steps(), (std::vector<std::string>{"rasterize", "save"}));
    EXPECT_EQ(fake.calls[1].name, memoPngFileName(memo, MemoPrintMode::double_, false));
    EXPECT_NE(fake.calls[1].name.find("-double.png"), std::string::npos);
    ASSERT_TRUE(fake.lastSaved);
    // 877 high at 1240 wide is the landscape page with two copies; a single copy would be 1754
    // high.
    EXPECT_EQ(decode(*fake.lastSaved).size(), QSize(1240, 877));

    // Every opening starts again at one copy.
    auto again = chooseMemoOutput(kit.page, memo, SurveyorProfile());
    // Waiting for segment 0, and not just for a sheet, keeps the first sheet from being taken for
    // the new one, since that one was left at segment 1.
    ASSERT_TRUE(pumpUntil([&] {
        auto* content = sheetContent();
        auto* choice =
            content ? framework::findByKey<SegmentedChoice>(content, "memo-output-mode") : nullptr;
        return choice && choice->selected() == 0;
    }));
    kit.navigator->maybePop();
    EXPECT_EQ(settleValue(again), std::nullopt);
}

// Leaving the sheet is an answer of its own: the future completes with no output, no service is
// called and no message appears.
TEST_F(MemoOutputTest, ClosingTheChooserWithoutChoosingDoesNothing) {
    auto chosen = chooseMemoOutput(kit.page, validOutputMemo(), SurveyorProfile());
    ASSERT_TRUE(pumpUntil([&] { return sheetContent() != nullptr; }));
    kit.navigator->maybePop();
    EXPECT_EQ(settleValue(chosen), std::nullopt);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(kit.messageText().isEmpty());
}

TEST_F(MemoOutputTest, AnInvalidMemoStopsBeforeTheChooser) {
    QTemporaryDir dir;
    MemoStore store(fixedFolder(dir.path().toStdString()));
    SurveyorMemo memo = validOutputMemo();
    // Spaces alone do not count as a name, so this memo fails the check although the text is not
    // empty.
    memo.customer.name = "  ";
    const std::optional<std::string> problem = validateMemo(memo);
    ASSERT_TRUE(problem);
    auto chosen = outputMemo(kit.page, memo, store);
    EXPECT_EQ(settleValue(chosen), std::nullopt);
    EXPECT_EQ(kit.messageText(), QString::fromStdString(*problem));
    // Turns are pumped before looking, so a sheet that was merely late would still be caught.
    pumpTurns();
    EXPECT_EQ(sheetContent(), nullptr);

    // A valid one opens it.
    auto valid = outputMemo(kit.page, validOutputMemo(), store);
    ASSERT_TRUE(pumpUntil([&] { return sheetContent() != nullptr; }));
    tap(framework::findByKey<QWidget>(sheetContent(), "memo-output-print"));
    EXPECT_EQ(settleValue(valid), std::optional<MemoOutput>(MemoOutput::print));
    ASSERT_EQ(fake.steps(), (std::vector<std::string>{"render", "print"}));
    // The mode was left as the sheet opened it, one copy, which prints upright.
    EXPECT_FALSE(fake.calls[1].landscape);
}

}  // namespace
