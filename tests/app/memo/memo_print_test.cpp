// Sending a memo's PDF to the system print dialog over a scripted native side, and the
// surveyor's name on the printed page drawn clear of what lies under it.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>

#include "memo/memo_editor_logic.h"
#include "memo/memo_page.h"
#include "tests/app/export/report/op_list_reader.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark {
namespace {

using testing::ScriptedNative;
using testing::settle;

using Bytes = std::vector<std::uint8_t>;

TEST(MemoPrint, SendsTheA4JobAndSurfacesAFailure) {
    testing::ensureCoreApp();
    ScriptedNative native;
    native.reply("quillmark/print", "printPdf", embedding::EncodableValue(true));
    const Bytes pdf = {'%', 'P', 'D', 'F', '-', '1'};
    struct Case {
        bool landscape;
        const char* job;
    };
    for (const Case& c :
         {Case{false, "surveyor-memo-1.pdf"}, Case{true, "surveyor-memo-1-double.pdf"}}) {
        auto done = settle(printMemoPdf(pdf, c.job, c.landscape));
        EXPECT_FALSE(done.hasError());
        ASSERT_FALSE(native.calls.empty());
        EXPECT_EQ(native.calls.back().method, "printPdf");
        EXPECT_EQ(
            native.calls.back().arguments,
            embedding::EncodableValue(embedding::EncodableMap{
                {"bytes", pdf}, {"jobName", c.job}, {"paper", "A4"}, {"landscape", c.landscape}}));
    }
    native.fail("quillmark/print", "printPdf", "print-failed", "no printer");
    auto failed = settle(printMemoPdf(pdf, "x.pdf", false));
    EXPECT_TRUE(failed.hasError());
}

// The tight box of a text's glyphs, shaped as the preview and the picture of the page shape it.
QRectF glyphBox(const testing::ReadText& t) {
    QFont face(QStringLiteral("SolaimanLipi"));
    face.setPixelSize(100);
    face.setBold(t.font == 1);
    const double scale = t.size / 100;
    const QString text = QString::fromStdString(t.text);
    const double width = QFontMetricsF(face).horizontalAdvance(text) * scale;
    const double left = t.align == 1 ? t.x - width / 2 : t.align == 2 ? t.x - width : t.x;
    QPainterPath shaped;
    shaped.addText(QPointF(0, 0), face, text);
    return QTransform(scale, 0, 0, scale, left, t.y).map(shaped).boundingRect();
}

// Long names with conjuncts and vowel signs below the line, with and without a designation and
// the details under the header's name, on the full and the half sheet, and squeezed by long
// notes: every drawn name's glyphs end above the next text or rule under them.
TEST(MemoPrint, TheSurveyorsNameIsDrawnClearOfTheLineUnderIt) {
    const char* names[] = {"মুহাম্মদ রুহুল কুদ্দুস প্রামাণিক", "শ্রী প্রদীপ কুমার চক্রবর্তী", "করিম"};
    const char* designations[] = {"", "লাইসেন্সপ্রাপ্ত সার্ভেয়ার (আমিন)"};
    int measured = 0;
    for (const char* name : names) {
        for (const char* designation : designations) {
            for (const MemoPrintMode mode : {MemoPrintMode::single, MemoPrintMode::double_}) {
                for (const bool crowded : {false, true}) {
                    SCOPED_TRACE(std::string(name) + " / " + designation +
                                 (mode == MemoPrintMode::single ? " / full" : " / half") +
                                 (crowded ? " / crowded" : ""));
                    SurveyorMemo memo;
                    memo.memoNo = "1";
                    memo.date = QDate(2026, 3, 5);
                    memo.customer.name = "রহিম";
                    memo.terms = "শর্ত";
                    MemoItem work;
                    work.name = "জমি পরিমাপ";
                    work.qty = 1;
                    work.rate = 10;
                    memo.items.assign(crowded ? 7 : 1, work);
                    SurveyorProfile profile;
                    profile.name = name;
                    profile.designation = designation;
                    if (crowded) {
                        profile.certificates = "সনদ নং ১২৩";
                        profile.address = "কুড়িগ্রাম";
                        for (int i = 0; i < 30; ++i) memo.notesHtml += "<p>লাইন ক্র্য</p>";
                    }
                    for (const DrawingRecording& recording :
                         buildMemoPages(memo, profile, mode, std::nullopt)) {
                        const testing::ReadPage page = testing::readPage(recording);
                        for (const testing::ReadText& drawn : page.texts) {
                            if (drawn.text.find(name) == std::string::npos) continue;
                            const QRectF box = glyphBox(drawn);
                            // The nearest text or horizontal rule under the name across its width.
                            double gap = 1e9;
                            for (const testing::ReadText& other : page.texts) {
                                const QRectF o = glyphBox(other);
                                if (&other == &drawn || o.right() < box.left() ||
                                    o.left() > box.right() || o.center().y() <= box.center().y())
                                    continue;
                                gap = std::min(gap, o.top() - box.bottom());
                            }
                            for (const testing::ReadPath& path : page.paths) {
                                const auto points = path.points();
                                if (!path.stroke || points.size() != 2 ||
                                    points[0].y != points[1].y)
                                    continue;
                                const double y = points[0].y - path.width / 2;
                                if (std::max(points[0].x, points[1].x) < box.left() ||
                                    std::min(points[0].x, points[1].x) > box.right() ||
                                    y <= box.center().y())
                                    continue;
                                gap = std::min(gap, y - box.bottom());
                            }
                            EXPECT_GT(gap, 0.5) << drawn.text << " at size " << drawn.size;
                            ++measured;
                        }
                    }
                }
            }
        }
    }
    // The name is drawn in the header and over the signature of every copy.
    EXPECT_GE(measured, 2 * 3 * 2 * 2 * 2);
}

// A label of the customer box and the surveyor's contacts stands apart from its value as the
// preview and the picture draw them: the value's first glyph starts at least a point after the
// label's last, for Bengali and Latin values, on the full and the half sheet.
TEST(MemoPrint, ALabelStandsApartFromItsValue) {
    struct Case {
        const char* label;
        const char* phone;
        const char* address;
    };
    const Case cases[] = {{"মোবাইল:", "01711000000", "Savar, Dhaka"},
                          {"মোবাইল:", "০১৭১১-০০০০০০", "গ্রাম: চরপাড়া, ডাকঘর: সাভার"}};
    for (const Case& c : cases) {
        for (const MemoPrintMode mode : {MemoPrintMode::single, MemoPrintMode::double_}) {
            SCOPED_TRACE(std::string(c.phone) +
                         (mode == MemoPrintMode::single ? " / full" : " / half"));
            SurveyorMemo memo;
            memo.memoNo = "1";
            memo.date = QDate(2026, 3, 5);
            memo.customer.name = "রহিম";
            memo.customer.phone = c.phone;
            memo.customer.address = c.address;
            MemoItem work;
            work.name = "জমি পরিমাপ";
            work.qty = 1;
            work.rate = 10;
            memo.items = {work};
            SurveyorProfile profile;
            profile.name = "করিম";
            profile.phones = c.phone;
            int pairs = 0;
            for (const DrawingRecording& recording :
                 buildMemoPages(memo, profile, mode, std::nullopt)) {
                const testing::ReadPage page = testing::readPage(recording);
                for (const testing::ReadText& label : page.texts) {
                    for (const char* name : {"মোবাইল:", "ঠিকানা:"}) {
                        if (label.text != name) continue;
                        const QRectF box = glyphBox(label);
                        // The value: the nearest text to the right on the same baseline.
                        double gap = 1e9;
                        for (const testing::ReadText& value : page.texts) {
                            // (The half sheet's two copies draw the same texts at the same
                            // places of their own frames.)
                            if (std::abs(value.y - label.y) > 0.5 ||
                                (value.text == label.text && value.x == label.x))
                                continue;
                            const QRectF v = glyphBox(value);
                            if (v.left() < box.left()) continue;
                            gap = std::min(gap, v.left() - box.right());
                        }
                        EXPECT_GE(gap, 1.0) << name << " at size " << label.size;
                        EXPECT_LT(gap, 20.0) << name << " has no value beside it";
                        ++pairs;
                    }
                    // The header's contacts line: the space after the label is kept.
                    if (label.text.rfind("মোবাইল: ", 0) == 0) ++pairs;
                }
            }
            // Each copy: the customer's phone and address, and the surveyor's phones.
            EXPECT_EQ(pairs, (mode == MemoPrintMode::single ? 1 : 2) * 3);
        }
    }
}

}  // namespace
}  // namespace quillmark
