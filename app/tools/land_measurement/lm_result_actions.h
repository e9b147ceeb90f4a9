#pragma once
// What the land measurement screen does with a solved plot: the report (print, share, save), the
// figure picture, the tracing picture under the drawing, the plot handed to the Freeform divider,
// the proportional division dialog and the result page's view toggles. Each action works on the
// screen's state and reports its failures in the screen's status line.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <string>

#include "framework/future.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/land_measurement/lm_figure.h"

class QPainter;

namespace quillmark::landmeasure {

class LandMeasureState;

// Status-line messages of the actions.
inline constexpr const char* kReportFailedMessage = "রিপোর্ট তৈরি করা যায়নি।";
inline constexpr const char* kPictureSaveFailedMessage = "ছবি সেভ করা যায়নি।";
inline constexpr const char* kTracingOpenFailedMessage = "ছবিটি খোলা যায়নি।";
inline constexpr const char* kMeasureFirstMessage = "আগে জমির পরিমাপ সম্পূর্ণ করুন!";
inline constexpr const char* kReportJobName = "জমি পরিমাপ রিপোর্ট";

inline constexpr const char* kReportSheetTitle = "জমি পরিমাপ রিপোর্ট";
inline constexpr const char* kReportSheetLine =
    "প্রথম পাতায় চিত্র ও মোট পরিমাণ, পরের পাতায় খন্ড ও বিস্তারিত হিসাব।";

enum class LandReportMode { print, share, save };

// "LandMeasure-Report-<ms>.pdf" and "LandMeasure-<ms>.png" for a time in milliseconds since
// 1970-01-01 UTC.
std::string landReportFileName(std::int64_t epochMs);
std::string landPictureFileName(std::int64_t epochMs);

// The report sheet with its ways out; does nothing while the document has no result.
framework::Future<void> showLandReportSheet(LandMeasureState& state);
// Builds the report and hands it over; the busy flag covers the whole run.
framework::Future<void> runLandReportAction(LandMeasureState& state, LandReportMode mode);

// Sends a PDF to the print service as an A4 portrait job; a channel error fails the future.
framework::Future<void> printPdfA4(const QByteArray& pdf, const QString& jobName);

// Saves the figure as a PNG picture (result page and drawing canvas).
framework::Future<void> saveLandFigurePicture(LandMeasureState& state);
// The picture: the figure on a pale dotted ground with the watermark, at twice the canvas size.
// Throws when it cannot be made.
void paintLandFigurePicture(QPainter& painter, QSizeF size, const LandMeasureDocument& document,
                            const LandFigureView& view);
QByteArray renderLandFigurePicture(const LandMeasureDocument& document, QSizeF canvas,
                                   const LandFigureView& view);
// Lets the user pick a picture to trace over on the drawing canvas.
framework::Future<void> openTracingPicture(LandMeasureState& state);

// The Freeform divider button: hands the solved plot to the divider, or back to the divider
// that opened this tool. Nothing happens before the plot is solved.
framework::Future<void> sendToFreeform(LandMeasureState& state);

// Opens the proportional division dialog over the tool once the exact shape is solved;
// otherwise shows kMeasureFirstMessage. Completes when the dialog closes.
framework::Future<void> openProportionalDivision(LandMeasureState& state);

// The result page's view toggles (no undo step; the document is marked changed).
void toggleExactView(LandMeasureState& state);
void toggleColours(LandMeasureState& state);

}  // namespace quillmark::landmeasure
