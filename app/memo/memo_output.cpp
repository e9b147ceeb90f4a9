/*
 * Turns a surveyor memo into something printed, saved or shared. Memo pages arrive as recordings,
 * flat lists of numbers with a string table; for a picture the first page is replayed onto a
 * QPainter and encoded as PNG, for the other outputs all pages go to the PDF renderer. The
 * finished bytes then go to a print, save or share service taken from one replaceable table. The
 * user's route starts with validation, goes on to a sheet that asks for copies and kind of output,
 * and ends in the rendering step. Errors there, thrown at once or arriving through a future, end
 * as a toast and a false result.
 */
#include "memo/memo_output.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPolygonF>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>

#include "export/drawing/dash_cutter.h"
#include "export/report/pdf_render.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "memo/memo_controls.h"
#include "memo/memo_page.h"
#include "memo/memo_sheets.h"
#include "memo/memo_store.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "storage/files/saved_exports.h"

namespace quillmark {

namespace {

// Builds the default table. Bytes and names come in by value and are moved on where the target
// takes them over, so a large PDF need not be copied again inside the wrapper.
MemoOutputServices realServices() {
    MemoOutputServices services;
    services.rasterize = [](const DrawingRecording& page, int width) {
        return rasterizeMemoPage(page, width);
    };
    services.share = [](MemoBytes bytes, std::string name, std::string mime, std::string title) {
        return storage::shareFileBytes(std::move(bytes), std::move(name), std::move(mime),
                                       std::move(title));
    };
    services.print = [](MemoBytes pdf, std::string job, bool landscape) {
        return printMemoPdf(std::move(pdf), job, landscape);
    };
    services.renderPdf = [](const std::vector<DrawingRecording>& pages) {
        return renderVectorPdf(pages);
    };
    services.save = [](MemoBytes bytes, std::string name, std::string mime) {
        return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime));
    };
    return services;
}

// Colours travel in the op list as doubles, which hold every 32-bit value exactly: 4278190080 is
// 0xFF000000, opaque black. The value goes through an unsigned type because opaque colours lie
// above the largest signed 32-bit number. It must be within 0 to 4294967295.
QColor argb(double value) {
    return QColor::fromRgba(static_cast<QRgb>(static_cast<std::uint32_t>(value)));
}

// A reader over the op list that refuses to run past its end.
struct OpReader {
    // Borrowed, not copied: the list must outlive the reader and stay unchanged while it is read.
    const std::vector<double>& ops;
    std::size_t at = 0;
    // Turns false at the first read past the end and stays false, which also makes more() false
    // and so ends the replay loop.
    bool ok = true;
    bool more() const { return ok && at < ops.size(); }
    // Past the end this gives 0 without moving on. A caller can therefore read all operands of an
    // op first and look at ok once afterwards.
    double next() {
        if (at >= ops.size()) {
            ok = false;
            return 0;
        }
        return ops[at++];
    }
};

}  // namespace

// The table is built on first use and handed out by mutable reference, so an entry can be replaced
// in place. A replacement counts for outputs started afterwards; one already running works on its
// own copy.
MemoOutputServices& memoOutputServices() {
    static MemoOutputServices services = realServices();
    return services;
}

// Assigns into the existing table instead of making a new one, so references obtained earlier stay
// valid and see the default entries again.
void resetMemoOutputServices() {
    memoOutputServices() = realServices();
}

// ---- the picture ----

QPainterPath dashPathByPattern(const QPainterPath& path, const std::vector<double>& pattern) {
    // Negative entries add nothing to the sum: {4, -2, 3} gives 7, while {0, -1} gives 0 and
    // leaves the path uncut.
    double period = 0;
    for (const double length : pattern) period += std::max(0.0, length);
    // A pattern that never advances along the path would cut nothing: the path stays whole.
    if (pattern.size() < 2 || !(period > 0)) return path;
    // Every contour starts the pattern afresh, with its first entry on; a negative length counts
    // as none.
    return drawing_export::cutIntoDashes(
        path, [&](std::size_t k) { return pattern[k % pattern.size()]; },
        std::numeric_limits<std::size_t>::max());
}

// Each op is a code followed by its operands, with no length stored, so every case must consume
// exactly its own operands or the next code is read from the wrong place. The result is true only
// if every code was known and no operand was missing. On false, whatever was painted before stays
// on the painter, and a cut-off last op may have run with zeros for its missing values.
bool replayDrawingOps(QPainter& painter, const std::vector<double>& ops,
                      const std::vector<std::string>& strings) {
    OpReader in{ops};
    // The current path outlives the op that paints it: stroke and fill both leave it as it is, so
    // one outline can be filled and then stroked. Only code 10 empties it.
    QPainterPath path;
    bool known = true;
    // A recording's own saves are kept balanced here: an unmatched restore would pop the caller's
    // state, and a save left open would end the painter with states still saved.
    int saved = 0;
    while (in.more() && known) {
        const int code = static_cast<int>(in.next());
        switch (code) {
            case 1:
                painter.save();
                ++saved;
                break;
            case 2:
                if (saved > 0) {
                    painter.restore();
                    --saved;
                }
                break;
            case 3: {
                double m[6];
                for (double& v : m) v = in.next();
                // The true combines the matrix with the current transform instead of replacing it,
                // so the page scaling set by the caller stays in force. The operands are in
                // QTransform order: 2, 0, 0, 2, 10, 5 takes the point (1, 1) to (12, 7).
                painter.setWorldTransform(QTransform(m[0], m[1], m[2], m[3], m[4], m[5]), true);
                break;
            }
            case 4: {
                // The operands are edges, not a size: 10, 20, 110, 70 is a rectangle 100 wide and
                // 50 high. They are read in separate declarators because those run left to right,
                // whereas the order of several next() calls as arguments of one call is not fixed.
                const double l = in.next(), t = in.next(), r = in.next(), b = in.next();
                // Intersecting means a clip can only narrow the one already set; a wider area
                // comes back only through a restore.
                painter.setClipRect(QRectF(QPointF(l, t), QPointF(r, b)), Qt::IntersectClip);
                break;
            }
            case 10:
                path = QPainterPath();
                break;
            case 11: {
                const double x = in.next(), y = in.next();
                path.moveTo(x, y);
                break;
            }
            case 12: {
                const double x = in.next(), y = in.next();
                path.lineTo(x, y);
                break;
            }
            case 13: {
                const double x1 = in.next(), y1 = in.next(), x2 = in.next(), y2 = in.next();
                path.quadTo(x1, y1, x2, y2);
                break;
            }
            case 14: {
                double v[6];
                for (double& n : v) n = in.next();
                path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            }
            case 15:
                path.closeSubpath();
                break;
            case 16: {
                const QColor colour = argb(in.next());
                const double width = in.next();
                const int cap = static_cast<int>(in.next());
                const int join = static_cast<int>(in.next());
                const int dashCount = static_cast<int>(in.next());
                std::vector<double> dashes;
                // The count comes from the list itself, so the loop also stops when the list runs
                // out. With a count of 1000 and two values left, it adds those two and a single 0,
                // then ends. A zero or negative count gives a solid line.
                for (int i = 0; i < dashCount && in.ok; ++i) dashes.push_back(in.next());
                QPen pen(colour, width);
                // Cap codes other than 1 and 2 mean a flat cap, and join codes other than 1 and 2
                // a mitred join.
                pen.setCapStyle(cap == 1 ? Qt::RoundCap : cap == 2 ? Qt::SquareCap : Qt::FlatCap);
                pen.setJoinStyle(join == 1   ? Qt::RoundJoin
                                 : join == 2 ? Qt::BevelJoin
                                             : Qt::MiterJoin);
                // A dashed stroke is the solid stroke of its dashes, cut in page units.
                painter.strokePath(dashes.size() >= 2 ? dashPathByPattern(path, dashes) : path,
                                   pen);
                break;
            }
            case 17: {
                const QColor colour = argb(in.next());
                const bool evenOdd = in.next() == 1;
                // A fresh QPainterPath fills odd-even, so the rule has to be set at every fill;
                // without this, overlapping parts of a winding fill would show as holes.
                path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
                painter.fillPath(path, colour);
                break;
            }
            case 20: {
                // Texts are drawn in the Bengali face, bold for weight code 1 and regular for any
                // other; a text's background colour and size are read past, not drawn.
                const auto index = static_cast<std::size_t>(in.next());
                const double x = in.next(), y = in.next(), size = in.next();
                const QColor colour = argb(in.next());
                const int weight = static_cast<int>(in.next());
                const int align = static_cast<int>(in.next());
                in.next();
                in.next();
                // Checked only after all nine operands are read, so a skipped text leaves the
                // reader at the next code. A string index out of range or a size that is not
                // positive drops just this text and does not make the replay fail.
                if (!in.ok || index >= strings.size() || !(size > 0)) break;
                const QString text = QString::fromStdString(strings[index]);
                // Shaped at a fixed pixel size and scaled to the size asked, so that the
                // result does not depend on the device's dots per inch.
                constexpr double kShapeSize = 100;
                QFont face(QStringLiteral("SolaimanLipi"));
                face.setPixelSize(static_cast<int>(kShapeSize));
                face.setWeight(weight == 1 ? QFont::Bold : QFont::Normal);
                const double scale = size / kShapeSize;
                const double width = QFontMetricsF(face).horizontalAdvance(text) * scale;
                // Alignment is worked out in page units from the scaled advance. At size 12 the
                // scale is 0.12, so a text 500 wide at the shaping size is 60 wide here; with x at
                // 200 it starts at 170 when centred (1), at 140 when right-aligned (2) and at 200
                // otherwise.
                const double left = align == 1 ? x - width / 2 : align == 2 ? x - width : x;
                QPainterPath shaped;
                shaped.addText(QPointF(0, 0), face, text);
                // The text was laid out from the origin, so the matrix both shrinks it and moves
                // it to its place. Here y is the baseline, not the top of the letters.
                painter.fillPath(QTransform(scale, 0, 0, scale, left, y).map(shaped), colour);
                break;
            }
            case 30:
                // The picture shows the page's paths and texts; its images are left out.
                for (int i = 0; i < 5; ++i) in.next();
                break;
            default:
                // The number of operands of an unknown code cannot be told, so nothing after it
                // can be read reliably and the replay stops.
                known = false;
                break;
        }
    }
    for (; saved > 0; --saved) painter.restore();
    return known && in.ok;
}

// Paints the page from the painter's current origin, on a white ground, scaled evenly to the
// target width: a page 500 wide painted at 1000 gets a factor of 2 in both directions. A page
// without a positive size, NaN included, is refused before the painter is touched. A false after
// that point means the page is only partly drawn. The painter's own state is put back in both
// cases.
bool paintDrawingRecording(QPainter& painter, const DrawingRecording& recording,
                           double targetWidth) {
    if (!(recording.width() > 0) || !(recording.height() > 0)) return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double factor = targetWidth / recording.width();
    painter.scale(factor, factor);
    painter.fillRect(QRectF(0, 0, recording.width(), recording.height()), Qt::white);
    const bool whole = replayDrawingOps(painter, recording.ops(), recording.strings());
    painter.restore();
    return whole;
}

// Keeps the page's proportions, rounded to the nearest pixel: a 200 by 150 page at width 1000
// gives 750. Gives 0 when the page has no positive width, which the rasterizer treats as no
// picture.
int memoPictureHeight(const DrawingRecording& recording, int width) {
    if (!(recording.width() > 0)) return 0;
    return static_cast<int>(std::lround(width * recording.height() / recording.width()));
}

// Gives PNG bytes or nothing at all; a page whose replay breaks off yields no picture instead of a
// partial one.
std::optional<MemoBytes> rasterizeMemoPage(const DrawingRecording& recording, int width) {
    const int height = memoPictureHeight(recording, width);
    // The height can be 0 even for a valid page: one 1000 by 20 at width 10 comes to 0.2 and
    // rounds down.
    if (width <= 0 || height <= 0) return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage does not throw when it cannot get its memory; it becomes a null image, so that has to
    // be asked for.
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::white);
    {
        // The painter has its own block so that it has ended before the image is encoded.
        QPainter painter(&image);
        if (!paintDrawingRecording(painter, recording, width)) return std::nullopt;
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || encoded.isEmpty()) return std::nullopt;
    return MemoBytes(encoded.begin(), encoded.end());
}

// ---- producing an output ----

QString memoOutputFailureText(MemoOutput output) {
    switch (output) {
        case MemoOutput::print:
            return QStringLiteral("প্রিন্ট শুরু করা যায়নি");
        case MemoOutput::savePdf:
            return QStringLiteral("PDF সেভ করা যায়নি");
        case MemoOutput::sharePdf:
        case MemoOutput::sharePng:
            return QStringLiteral("শেয়ার করা যায়নি");
        case MemoOutput::savePng:
            return QStringLiteral("ছবি তৈরি করা যায়নি");
    }
    return QString();
}

// Completes with true once the chosen service's future completes and with false on any failure, so
// callers need no error handling of their own. What a share or save reports back is dropped: a
// share that completes without an error counts as done whatever its value. The memo and profile
// are used only before this function returns; the later steps hold copies of what they need.
framework::Future<bool> renderMemoOutput(QWidget* context, const SurveyorMemo& memo,
                                         MemoPrintMode mode, MemoOutput output,
                                         const SurveyorProfile& profile,
                                         std::optional<std::string> copyLabel, bool sample) {
    // The widget may be gone by the time the output fails. The toast is then left out, but the
    // result is still false.
    QPointer<QWidget> guard(context);
    // A copy, so that changing or resetting the table while the PDF is being rendered cannot
    // switch services halfway through one output.
    const MemoOutputServices services = memoOutputServices();
    framework::Future<void> done;
    // Page building, naming, drawing the picture and starting a service can all throw here. The
    // catch turns that into a failed future, so early and late failures take the same way to the
    // toast.
    try {
        const std::vector<DrawingRecording> pages = buildMemoPages(memo, profile, mode, copyLabel);
        if (pages.empty()) throw std::runtime_error("no memo page");
        const std::string pdfName = memoPdfFileName(memo, mode, sample);
        const std::string pngName = memoPngFileName(memo, mode, sample);
        const char* shareTitle = "মেমো শেয়ার করুন";
        if (output == MemoOutput::savePng || output == MemoOutput::sharePng) {
            // A picture holds the first page only, while a PDF gets every page.
            std::optional<MemoBytes> png = services.rasterize(pages.front(), kMemoPngWidth);
            if (!png || png->empty()) throw std::runtime_error("no picture");
            done = output == MemoOutput::sharePng
                       ? services.share(std::move(*png), pngName, "image/png", shareTitle)
                             .then([](const std::optional<bool>&) {})
                       : services.save(std::move(*png), pngName, "image/png")
                             .then([](const std::string&) {});
        } else {
            // Runs after this function may have returned, hence captures by value. Sharing and
            // saving are picked out by name, and the remaining case is printing.
            done = services.renderPdf(pages).then(
                [services, output, pdfName, mode, shareTitle](const MemoBytes& pdf) {
                    if (output == MemoOutput::sharePdf) {
                        return services.share(pdf, pdfName, "application/pdf", shareTitle)
                            .then([](const std::optional<bool>&) {});
                    }
                    if (output == MemoOutput::savePdf) {
                        return services.save(pdf, pdfName, "application/pdf")
                            .then([](const std::string&) {});
                    }
                    // The two-copy mode is the one laid out across the sheet, so it alone asks for
                    // landscape.
                    return services.print(pdf, pdfName, mode == MemoPrintMode::double_);
                });
        }
    } catch (...) {
        done = framework::Future<void>::failed(std::current_exception());
    }
    // The order matters: a failure skips the step that gives true and reaches the handler, which
    // turns it into false.
    return done.then([] { return true; }).catchError([guard, output](const std::exception_ptr&) {
        if (guard) framework::showToast(guard, memoOutputFailureText(output), true);
        return false;
    });
}

// ---- the chooser ----

namespace {

// One tile of the chooser. The texts point to string literals and are UTF-8, so they must be
// converted with fromUtf8 before display.
struct OutputRow {
    MemoIcon icon;
    const char* title;
    const char* subtitle;
    MemoOutput output;
    const char* key;
};

// The order here is the order of the tiles on the sheet; a new row gets its tile without any
// change to the sheet code.
const OutputRow kOutputRows[] = {
    {MemoIcon::printer, "প্রিন্ট করুন",
     "Windows-এর প্রিন্ট ডায়ালগ থেকে প্রিন্টার বা “Microsoft Print to PDF”", MemoOutput::print,
     "memo-output-print"},
    {MemoIcon::pdf, "PDF সেভ করুন", "Downloads ফোল্ডারে A4 PDF", MemoOutput::savePdf,
     "memo-output-save-pdf"},
    {MemoIcon::share, "PDF শেয়ার করুন", "হোয়াটসঅ্যাপ, ইমেইল বা ড্রাইভে পাঠান", MemoOutput::sharePdf,
     "memo-output-share-pdf"},
    {MemoIcon::picture, "ছবি (PNG) সেভ করুন", "হোয়াটসঅ্যাপে পাঠানোর জন্য ছবি", MemoOutput::savePng,
     "memo-output-save-png"},
    {MemoIcon::shareSheet, "ছবি শেয়ার করুন", "সরাসরি শেয়ার শিট খুলবে", MemoOutput::sharePng,
     "memo-output-share-png"},
};

// Used both for the first display and after every change of mode, so the line and the stored mode
// cannot drift apart.
QString modeLine(MemoPrintMode mode) {
    return mode == MemoPrintMode::single
               ? QStringLiteral("সম্পূর্ণ A4 পাতায় একটি বড় মেমো")
               : QStringLiteral("একই A4 পাতায় (landscape) দুইটি কপি ও কাটিং লাইন");
}

KitText* sheetText(const QString& text, double size, int weight, QRgb colour, QWidget* parent) {
    auto* label = new KitText(text, parent);
    label->setTextFont(kitFont(parent, size, weight));
    label->setColour(kitColor(colour));
    return label;
}

}  // namespace

// Completes with the output the user picked, even if producing it then failed, since that failure
// has already been shown. It is empty when nothing was picked or the context widget is gone. The
// mode is held through a shared pointer because the choice on the sheet writes it and the step
// after the sheet has closed still reads it.
framework::Future<std::optional<MemoOutput>> chooseMemoOutput(QWidget* context,
                                                              const SurveyorMemo& memo,
                                                              const SurveyorProfile& profile) {
    // The mode lives only while this sheet is open; every opening starts at one copy.
    auto mode = std::make_shared<MemoPrintMode>(MemoPrintMode::single);
    QPointer<QWidget> guard(context);
    return showMemoSheetFor<MemoOutput>(
               context,
               [mode](QWidget* parent) -> QWidget* {
                   auto* panel = new QWidget(parent);
                   framework::setKey(panel, QStringLiteral("memo-output-content"));
                   auto* column = new QVBoxLayout(panel);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->setSpacing(0);
                   auto* title = sheetText(QStringLiteral("প্রিন্ট / PDF নির্বাচন"), 20,
                                           kitweight::bold, memocolour::dark, panel);
                   title->setObjectName(QStringLiteral("memo-output-title"));
                   column->addWidget(title);
                   column->addSpacing(4);
                   column->addWidget(sheetText(
                       QStringLiteral("A4 ভেক্টর PDF — রং, border ও SolaimanLipi font ঠিক থাকে।"),
                       13, kitweight::regular, memocolour::label, panel));
                   column->addSpacing(14);
                   // Made before the choice, whose callback has to reach it, though it is placed
                   // below the choice in the column.
                   auto* line =
                       sheetText(modeLine(*mode), 12, kitweight::regular, memocolour::hint, panel);
                   line->setObjectName(QStringLiteral("memo-output-mode-line"));
                   QPointer<KitText> lineGuard(line);
                   // The choice reports a tap; the sheet moves it and redraws the mode line.
                   auto holder = std::make_shared<QPointer<SegmentedChoice>>();
                   // The callback must be handed over before the chooser's address is known, so it
                   // goes through a holder that is filled right after construction. The holder
                   // does not own the widget, so the callback does not keep its own chooser alive.
                   // The starting index 0 has to match the single-copy mode set above.
                   auto* chooser = new SegmentedChoice(
                       {QStringLiteral("শুধু গ্রাহক কপি"), QStringLiteral("প্রদানকারী + গ্রাহক")}, 0,
                       [mode, lineGuard, holder](int index) {
                           *mode = index == 1 ? MemoPrintMode::double_ : MemoPrintMode::single;
                           if (*holder) (*holder)->setSelected(index);
                           if (lineGuard) lineGuard->setText(modeLine(*mode));
                       },
                       false, kitColor(memocolour::accent), panel);
                   *holder = chooser;
                   chooser->setObjectName(QStringLiteral("memo-output-mode"));
                   column->addWidget(chooser);
                   column->addSpacing(6);
                   column->addWidget(line);
                   column->addSpacing(14);
                   QPointer<QWidget> panelGuard(panel);
                   bool first = true;
                   for (const OutputRow& row : kOutputRows) {
                       if (!first) column->addSpacing(8);
                       first = false;
                       const MemoOutput output = row.output;
                       auto* tile = new MemoOptionTile(
                           memoIcon(row.icon, kitColor(memocolour::accent)),
                           QString::fromUtf8(row.title), QString::fromUtf8(row.subtitle),
                           [panelGuard, output] {
                               // The picked output becomes the sheet's result and so reaches the
                               // step below; nothing is rendered while the sheet is open.
                               if (panelGuard) closeMemoSheet(panelGuard, output);
                           },
                           kitColor(memocolour::accent), panel);
                       tile->setObjectName(QString::fromUtf8(row.key));
                       column->addWidget(tile);
                   }
                   // Takes up spare height so that the tiles stay together at the top.
                   column->addStretch(1);
                   return panel;
               })
        .then([guard, memo, profile, mode](const std::optional<MemoOutput>& output)
                  -> framework::Future<std::optional<MemoOutput>> {
            // Without a choice, or without a widget to show messages on, nothing is produced.
            if (!output || !guard) return framework::readyFuture(std::optional<MemoOutput>());
            // The mode is read only now, so the last choice made on the sheet counts.
            return renderMemoOutput(guard, memo, *mode, *output, profile).then([output](bool) {
                return output;
            });
        });
}

// An invalid memo gets a toast with the problem found, and the sheet does not open. The store is
// read only before this function returns, so it need not outlive the future.
framework::Future<std::optional<MemoOutput>> outputMemo(QWidget* context, const SurveyorMemo& memo,
                                                        const MemoStore& store) {
    if (std::optional<std::string> problem = validateMemo(memo)) {
        framework::showToast(context, QString::fromStdString(*problem), true);
        return framework::readyFuture(std::optional<MemoOutput>());
    }
    const SurveyorMemo copy = copyMemo(memo);
    // A profile kept in the memo wins over the store's current header, so such a memo is put out
    // under its own header even after the current one has changed.
    const SurveyorProfile profile = copy.profile ? *copy.profile : store.currentHeaderProfile();
    return chooseMemoOutput(context, copy, profile);
}

}  // namespace quillmark
