/*
 * String constants that the drawing outputs join into their texts, plus one table describing the
 * export kinds. Prefixes and suffixes are concatenated with the values as they stand, so the
 * spaces and separators at their ends belong to the text. The declarations are inline constexpr,
 * so every source that includes them shares one definition.
 */
#pragma once
// The texts of the drawing outputs, as the user sees them.

namespace quillmark::primer {

inline constexpr const char* kReportTitle = "Quillmark · পরিমাপ ও বণ্টন রিপোর্ট";
inline constexpr const char* kReportScalePrefix = "স্কেল: ";
inline constexpr const char* kReportScaleSuffix = " ফুট / pixel";
// The three headings stand over columns starting at x 60, 520 and 980 on the report page; the last
// covers both perimeters and line lengths.
inline constexpr const char* kReportColumnPlot = "প্লট / দাগ";
inline constexpr const char* kReportColumnArea = "ক্ষেত্রফল";
inline constexpr const char* kReportColumnLength = "পরিসীমা / দৈর্ঘ্য";
inline constexpr const char* kReportTotalPrefix = "মোট ক্ষেত্রফল: ";
// The page number follows directly: page index 1 of 3 adds "2 / 3".
inline constexpr const char* kReportFooterPrefix = "Quillmark · Primer Measure · ";
inline constexpr const char* kPlotName = "প্লট";
// Fills the area cell of a line, whose numeric area stays 0 in the total.
inline constexpr const char* kNoAreaText = "—";
inline constexpr const char* kNothingToExport = "এক্সপোর্ট করার মতো কিছু নেই";
inline constexpr const char* kExportBusyText = "এক্সপোর্ট তৈরি হচ্ছে…";
inline constexpr const char* kExportReadOnlySuffix = " বানানো";
// The two literals join into one string; the space ending the first keeps the words apart.
inline constexpr const char* kExportSelectionNote =
    "নির্বাচিত মাপ থাকলে শুধু সেই মাপ, না থাকলে দৃশ্যমান সব মাপ। CAD এক্সপোর্টে মূল টেমপ্লেটও থাকবে; মৌজা "
    "ছবি আলাদা থাকবে।";
inline constexpr const char* kCadConversionWarning =
    "CAD রূপান্তরে সতর্কতা আছে; মূল CAD ও নকশা ফাইলগুলো রাখুন";
// Five comma-separated names without a line ending; data rows must keep this column order.
inline constexpr const char* kMeasurementCsvHeader = "নাম,দাগ,বর্গফুট,শতক,দৈর্ঘ্য (ফুট)";

inline constexpr const char* kModelOutputTitle = "মডেল আউটপুট";
inline constexpr const char* kModelPreviewNote = "দুই আঙুলে জুম করে খুঁটিয়ে দেখুন";
inline constexpr const char* kModelCancel = "বাতিল";
inline constexpr const char* kModelPrint = "প্রিন্ট";
inline constexpr const char* kModelSavePdf = "PDF সেভ";
inline constexpr const char* kModelLandscape = "ল্যান্ডস্কেপ";
inline constexpr const char* kModelFitNote =
    "নির্বাচিত অংশ কাগজে ফিট হবে। এটি মাপের নির্দিষ্ট অনুপাতে প্রিন্ট নয়।";
inline constexpr const char* kModelNothingSelected = "আগে প্রিন্টের আইটেম নির্বাচন করুন";
inline constexpr const char* kModelPreviewBusy = "প্রিন্টের প্রিভিউ তৈরি হচ্ছে…";
inline constexpr const char* kModelPdfBusy = "মডেল PDF তৈরি হচ্ছে…";

inline constexpr const char* kModelEntryTitle = "মডেল · PDF / প্রিন্ট";
inline constexpr const char* kModelEntrySubtitle = "সম্পূর্ণ মডেল বা নির্দিষ্ট অংশ · A4 / A3 / A1";
inline constexpr const char* kExportSheetTitle = "প্রিন্ট ও এক্সপোর্ট";

// The export kinds in the order the export sheet offers them: identifier, title, subtitle.
struct DrawingExportKindText {
    // Compare by content, not with == on the pointers, and in full, since "dxf" also begins
    // "dxf-map".
    const char* id;
    const char* title;
    const char* subtitle;
};
// The array length comes from the initialiser, so a range loop picks up an added entry.
inline constexpr DrawingExportKindText kDrawingExportKindTexts[] = {
    {"pdf", "পরিমাপ ও বণ্টন রিপোর্ট · PDF", "A4 · নকশা ও ক্ষেত্রফলের তালিকা"},
    {"png-transparent", "Transparent PNG", "শুধু রেখা ও লেবেল"},
    {"png-white", "White PNG", "সাদা পটভূমিতে নকশা"},
    {"png-map", "ম্যাপসহ PNG", "মৌজা ম্যাপের উপর পরিমাপ"},
    {"jpg", "JPG", "ম্যাপসহ ছবি"},
    {"svg", "SVG", "শুধু আঁকা মাপ · সম্পাদনাযোগ্য ভেক্টর"},
    {"dxf", "DXF · CAD নকশা", "টেমপ্লেট, সম্পাদিত লেখা, প্লট ও জরিপের পয়েন্ট"},
    {"dxf-map", "DXF + মূল নকশা", "CAD raster reference · PDF হলে মূল PDF ও TIFF পৃষ্ঠা"},
    {"survey-csv", "জরিপের পয়েন্ট · CSV", "ID, E, N, Z, Code, Group ও CRS"},
    {"csv", "পরিমাপ তালিকা · CSV", "প্লটের নাম, দাগ, ক্ষেত্রফল ও দৈর্ঘ্য"},
};

}  // namespace quillmark::primer
