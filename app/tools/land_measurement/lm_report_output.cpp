// The report sheet and its ways out (print, share, save), the saved figure picture and the
// tracing picture opened under the drawing.

#include <QBuffer>
#include <QDateTime>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>
#include <exception>
#include <memory>
#include <vector>

#include "embedding/encodable_value.h"
#include "framework/dialogs.h"
#include "framework/modal_route.h"
#include "shell/images/image_decoding.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/tool_buttons.h"
#include "storage/files/file_picking.h"
#include "storage/files/native_method.h"
#include "storage/files/saved_exports.h"
#include "tools/land_measurement/lm_figure_painter.h"
#include "tools/land_measurement/lm_output_kit.h"
#include "tools/land_measurement/lm_print_desk.h"
#include "tools/land_measurement/lm_report.h"
#include "tools/land_measurement/lm_result_actions.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

using namespace outkit;

namespace {

constexpr unsigned kIndigo = 0xFF4F46E5;

std::int64_t nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Copies the bytes into the unsigned form the storage and print calls take. Each char is converted
// on its own, so a byte that reads as -1 in the QByteArray arrives as 255.
std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// The view of the report: the frozen print view when the user fixed one, else the screen's
// view for export.
LandFigureView reportView(const LandMeasureState& state) {
    if (state.printView()) return *state.printView();
    // The same export view that saveLandFigurePicture uses. A fixed print view therefore changes
    // the report but not the saved figure picture.
    return state.figureView(true);
}

// Sends finished PDF bytes out in the chosen way. The share and save calls answer with values of
// their own, which the empty continuations drop so that all ways end as a plain Future<void>. What
// remains for runLandReportAction to see is whether an error occurred.
framework::Future<void> handOver(LandReportMode mode, const QByteArray& pdf) {
    const std::string name = landReportFileName(nowMs());
    switch (mode) {
        case LandReportMode::print:
            return printPdfA4(pdf, qs(kReportJobName));
        case LandReportMode::share:
            return storage::shareFileBytes(bytesOf(pdf), name, "application/pdf")
                .then([](const std::optional<bool>&) {});
        case LandReportMode::save:
            return storage::saveExportFile(bytesOf(pdf), name, "application/pdf", std::nullopt,
                                           true)
                .then([](const std::string&) {});
    }
    // Reached only by a mode value outside the enumerators, since each case above returns.
    return framework::readyFuture();
}

// One full-width button of the sheet, 50 high.
QWidget* sheetButton(QWidget* body, const QString& label, const QString& key, bool filled,
                     std::function<void()> action) {
    auto onTap = [body, action = std::move(action)] {
        // The sheet is gone before the action starts, so one sheet cannot start it twice.
        framework::closeModal(body);
        action();
    };
    QWidget* button = nullptr;
    // Both kinds get the same tap handler, so the choice changes the look of the button and not
    // what it does.
    if (filled) {
        button = new ToolPrimaryButton(label, QIcon(), onTap, argb(kIndigo));
    } else {
        button = new ToolSecondaryButton(label, QIcon(), onTap, argb(kIndigo));
    }
    button->setObjectName(key);
    button->setFixedHeight(50);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace

// Depends on nothing but the given time, so a fixed time gives a fixed name: 1700000000000 becomes
// "LandMeasure-Report-1700000000000.pdf".
std::string landReportFileName(std::int64_t epochMs) {
    return "LandMeasure-Report-" + std::to_string(epochMs) + ".pdf";
}

std::string landPictureFileName(std::int64_t epochMs) {
    return "LandMeasure-" + std::to_string(epochMs) + ".png";
}

framework::Future<void> printPdfA4(const QByteArray& pdf, const QString& jobName) {
    // The keys and value types are the contract with the receiver of "printPdf" on the
    // "quillmark/print" channel. Renaming a key here needs the same change on the other side.
    const embedding::EncodableValue arguments(embedding::EncodableMap{
        {"bytes", bytesOf(pdf)},
        {"jobName", jobName.toStdString()},
        {"paper", std::string("A4")},
        {"landscape", false},
    });
    // The reply is not read: a cancelled print completes like a printed one, and a print to a
    // file tells nothing of its own.
    return storage::invokeNativeMethod("quillmark/print", "printPdf", arguments)
        .then([](const embedding::EncodableValue&) {});
}

framework::Future<void> showLandReportSheet(LandMeasureState& state) {
    // The screen is the widget the sheet is opened over, so without it, as without a result, the
    // call finishes at once with nothing shown.
    if (!state.document().result || state.screen() == nullptr) return framework::readyFuture();
    LandMeasureState* target = &state;
    // Both wrappers run from button taps after this function has returned. They hold a pointer to
    // the state and go through state.guarded, like the other delayed callbacks here that touch the
    // state.
    auto run = state.guarded([target](LandReportMode mode) { runLandReportAction(*target, mode); });
    auto sendToDesk = state.guarded([target]() { sendLandReportToPrintDesk(*target); });
    framework::BottomSheetOptions options;
    options.fullHeight = true;
    options.key = QStringLiteral("lm-report-sheet");
    return framework::showAppBottomSheet(
               state.screen(),
               [run, sendToDesk](QWidget* parent) mutable -> QWidget* {
                   auto* body = new QWidget(parent);
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(16, 4, 16, 16);
                   column->setSpacing(10);
                   column->addWidget(textLabel(qs(kReportSheetTitle), 18, 700, argb(0xFF1E293B),
                                               QStringLiteral("lm-report-title")));
                   column->addWidget(textLabel(qs(kReportSheetLine), 13, 400, argb(0xFF64748B),
                                               QStringLiteral("lm-report-line")));
                   column->addSpacing(6);
                   // The one filled button marks printing as the main way out. Each button gets
                   // its own copy of the wrapper, with the mode fixed in the closure.
                   column->addWidget(sheetButton(body, QStringLiteral("প্রিন্ট (PDF)"),
                                                 QStringLiteral("lm-report-print"), true,
                                                 [run]() mutable { run(LandReportMode::print); }));
                   column->addWidget(sheetButton(body, QStringLiteral("Print Desk-তে সাজান"),
                                                 QStringLiteral("lm-report-desk"), false,
                                                 [sendToDesk]() mutable { sendToDesk(); }));
                   column->addWidget(sheetButton(body,
                                                 QStringLiteral("শেয়ার করুন (WhatsApp / ইমেইল)"),
                                                 QStringLiteral("lm-report-share"), false,
                                                 [run]() mutable { run(LandReportMode::share); }));
                   column->addWidget(sheetButton(body, QStringLiteral("PDF ডাউনলোড ফোল্ডারে সেভ"),
                                                 QStringLiteral("lm-report-save"), false,
                                                 [run]() mutable { run(LandReportMode::save); }));
                   return body;
               },
               options)
        .then([](const std::any&) {});
}

// Turns the busy flag on, builds the PDF, hands it over, then settles. The returned future
// completes without an error even when the run failed; the failure shows up as the status message,
// so a caller can't tell success from failure by the future.
framework::Future<void> runLandReportAction(LandMeasureState& state, LandReportMode mode) {
    state.setCalculating(true);
    framework::Promise<void> finished;
    auto settle = state.guarded([&state](bool failed) {
        if (failed) state.showMessage(std::string(kReportFailedMessage));
        state.setCalculating(false);
    });
    buildLandReportPdf(state.document(), reportView(state), state.canvasSize())
        .then([mode](const QByteArray& pdf) { return handOver(mode, pdf); })
        .onComplete([settle, finished](const framework::Future<void>& done) mutable {
            // Settling comes before completing, so whoever waits on the future finds the busy flag
            // already off.
            settle(done.hasError());
            finished.complete();
        });
    return finished.future();
}

void paintLandFigurePicture(QPainter& painter, QSizeF size, const LandMeasureDocument& document,
                            const LandFigureView& view) {
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(0xF8, 0xFA, 0xFC));
    // Pen and brush are set for the dots alone; the restore below keeps them from reaching the
    // figure.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xCB, 0xD5, 0xE1));
    // One dot of radius 1 every 20 units, starting on the top and left edges. A 100 x 60 picture
    // gets 5 columns (0 to 80) and 3 rows (0 to 40), so 15 dots.
    for (double x = 0; x < size.width(); x += 20) {
        for (double y = 0; y < size.height(); y += 20) painter.drawEllipse(QPointF(x, y), 1, 1);
    }
    painter.restore();

    // Never the selection or the focused measurement: the picture shows the plot itself.
    LandFigureView picture;
    // Fields are copied by name and the rest keep their defaults. A new field of LandFigureView
    // that should affect the picture has to be added here.
    picture.zoom = view.zoom;
    picture.pan = view.pan;
    picture.tracingImage = view.tracingImage;
    picture.tracingOpacity = view.tracingOpacity;
    picture.exportView = true;
    // The watermark below is placed in picture coordinates, so a transform or clip left behind by
    // the figure painter has to be undone first.
    painter.save();
    paintLandFigure(painter, size, document, picture);
    painter.restore();

    // Black at alpha 51 of 255, which is 20 percent opacity. It is drawn last and so lies over the
    // figure.
    const ReportText mark =
        reportTextLayout(QStringLiteral("Quillmark"), 24, 700, QColor(0, 0, 0, 51));
    // The text is placed by its top-left corner, so its measured size is subtracted to keep 20
    // units free at the right and bottom. In an 800 wide picture a mark 120 wide starts at x =
    // 660.
    mark.paint(painter,
               QPointF(size.width() - 20 - mark.width(), size.height() - 20 - mark.height()));
}

QByteArray renderLandFigurePicture(const LandMeasureDocument& document, QSizeF canvas,
                                   const LandFigureView& view) {
    // Painting uses canvas units and the ratio of 2 does the enlarging, so a 400 x 300 canvas
    // gives an 800 x 600 image with dots, lines and text doubled alike. The lambda may capture by
    // reference because the picture is finished when the call returns.
    const QImage image = renderPictureNow(
        canvas, [&](QPainter& painter) { paintLandFigurePicture(painter, canvas, document, view); },
        2);
    return imageToPngBytes(image);
}

framework::Future<void> saveLandFigurePicture(LandMeasureState& state) {
    framework::Promise<void> finished;
    auto failed =
        state.guarded([&state] { state.showMessage(std::string(kPictureSaveFailedMessage)); });
    framework::Future<std::string> saved;
    try {
        const QByteArray png =
            renderLandFigurePicture(state.document(), state.canvasSize(), state.figureView(true));
        saved = storage::saveExportFile(bytesOf(png), landPictureFileName(nowMs()), "image/png",
                                        std::nullopt, true);
    } catch (...) {
        // Rendering throws at once while saving fails through its future. Wrapping the exception
        // in a failed future sends both through the one handler below.
        framework::Promise<std::string> failure;
        failure.completeError(std::current_exception());
        saved = failure.future();
    }
    saved.onComplete([failed, finished](const framework::Future<std::string>& done) mutable {
        // The error ends here as a status message; the returned future completes normally either
        // way.
        if (done.hasError()) failed();
        finished.complete();
    });
    return finished.future();
}

framework::Future<void> openTracingPicture(LandMeasureState& state) {
    framework::Promise<void> finished;
    auto take = state.guarded([&state](std::optional<QImage> image, bool failed) {
        if (failed) {
            state.showMessage(std::string(kTracingOpenFailedMessage));
            return;
        }
        // Not part of the document: no undo step, nothing marked changed.
        if (image) state.setTracingImage(std::move(image));
    });
    // Three outcomes: an error or undecodable bytes give the failure message, a decoded image
    // becomes the tracing picture, and an empty value (nothing picked) leaves the state untouched
    // without a message.
    storage::pickSingleFile({"image/*"})
        .onComplete([take, finished](
                        const framework::Future<std::optional<storage::PickedFile>>& done) mutable {
            // The error is tested before done.value() is read, because a failed future has no
            // picked file to look at.
            if (done.hasError()) {
                take(std::nullopt, true);
            } else if (const auto& file = done.value()) {
                QImage image = decodeImageBytes(file->bytes);  // the first frame
                if (image.isNull()) {
                    take(std::nullopt, true);
                } else {
                    take(std::move(image), false);
                }
            }
            finished.complete();
        });
    return finished.future();
}

}  // namespace quillmark::landmeasure
