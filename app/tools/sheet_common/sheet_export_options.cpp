/*
 * Turns the export dialog's state into numbers and texts, and at the end into the answer the
 * export job runs with. previewSheetExport drives most of it: it plans at the source resolution,
 * lets recommendExportDpi try lower ones, settles the requested DPI, plans again and words the
 * result. It writes the recommendation back into the caller's options, and confirmSheetExport
 * later reads the DPI from there. A preview therefore has to run before confirming, or an
 * untouched dialog answers with no DPI, which stands for the source resolution.
 */
#include "tools/sheet_common/sheet_export_options.h"

#include <cmath>
#include <vector>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::sheets {

namespace {

std::string digits(const std::string& text) {
    return formatBengaliDigits(text);
}

// Rounded the way the figures are shown everywhere else: on the exact value, a tie away from
// zero, and a value that rounds to zero without its sign.
std::string fixed(double value, int decimals) {
    return toStringAsFixed(value, decimals);
}

}  // namespace

// Print mode starts with the JPEG-based PDF, estimated at 0.32 byte a pixel at quality 92 against
// 0.6 for the lossless one. resolutionTouched stays false, so the first preview chooses the DPI.
SheetExportOptions SheetExportOptions::initial(bool legendOffered, bool printMode) {
    SheetExportOptions options;
    options.legendOffered = legendOffered;
    options.printMode = printMode;
    options.includeLegend = legendOffered;
    options.pdfHighQuality = !printMode;
    return options;
}

double recommendExportDpi(const std::function<std::int64_t(double dpi)>& estimate,
                          double sourceDpi) {
    std::vector<double> candidates = {sourceDpi};
    // The margin of 0.5 keeps out a step that is practically the source: 300.4 gives 300.4, 200
    // and 150, and a source of 120 stays the lone candidate.
    for (double dpi : {300.0, 200.0, 150.0}) {
        if (dpi < sourceDpi - 0.5) candidates.push_back(dpi);
    }
    for (double dpi : candidates) {
        if (estimate(dpi) <= 8'388'608) return dpi;
    }
    // Even the smallest candidate is over 8 MiB here. It is returned all the same, so the size is
    // a goal and not a limit.
    return candidates.back();
}

std::string exportSizeText(std::int64_t bytes) {
    if (bytes < 1'048'576) {
        // Rounding up makes a single byte read 1 KB instead of 0; 1,048,575 bytes read 1024 KB.
        const auto kb = static_cast<std::int64_t>(std::ceil(static_cast<double>(bytes) / 1024.0));
        return digits(std::to_string(kb)) + " KB";
    }
    return digits(fixed(static_cast<double>(bytes) / 1'048'576.0, 1)) + " MB";
}

std::string exportFormatNote(const std::string& format, bool pdfHighQuality) {
    const std::string normal = normalizeExportFormat(format);
    if (normal == "tif") {
        return "TIFF: মান একটুও না কমিয়ে সবচেয়ে বড় মাপে তৈরি হয়, DPI (স্কেল) ফাইলের ভেতরে থাকে — "
               "AutoCAD/GIS-এর জন্য সেরা। মেমোরি নিরাপদ রাখতে সর্বোচ্চ ২০,০০০ px পাশ / ১৫০ "
               "মেগাপিক্সেল; ম্যাপ এর চেয়ে বড় হলে রেজোলিউশন একটু কমিয়ে তৈরি হবে। Windows-এর "
               "Photos অ্যাপে TIFF খোলে; ফোনে পাঠাতে JPG/PDF নিন। TIFF AutoCAD, GIS ও প্রিন্টের "
               "জন্য সেরা।";
    }
    if (normal == "png") {
        return "PNG: মান না কমিয়ে, DPI (স্কেল) সহ। সর্বোচ্চ ৮১৯২ px পাশ / ৩৬ মেগাপিক্সেল — আরও "
               "বড়র জন্য TIFF নিন।";
    }
    if (normal == "jpg") {
        return "JPG: ছোট ফাইল, DPI (স্কেল) সহ। সর্বোচ্চ ৮১৯২ px পাশ / ৩৬ মেগাপিক্সেল — আরও বড়র "
               "জন্য TIFF নিন।";
    }
    if (pdfHighQuality) {
        return "PDF উচ্চমান: লাইন একটুও ঝাপসা হয় না, তবে ফাইল বড় হয়। সর্বোচ্চ ৮১৯২ px পাশ / ৩৬ "
               "মেগাপিক্সেল — আরও বড়র জন্য TIFF নিন।";
    }
    return "PDF ছোট ফাইল: JPEG ছবি, পাঠাতে সহজ — খুব সরু লাইন সামান্য নরম হতে পারে। সর্বোচ্চ ৮১৯২ "
           "px পাশ / ৩৬ মেগাপিক্সেল।";
}

std::string inchPerMileText(double inchPerMile) {
    return digits(trimNumberText(inchPerMile, 3)) + " ইঞ্চি = ১ মাইল";
}

std::optional<double> customExportDpi(const SheetExportOptions& options) {
    // Text that does not parse becomes 0 and is turned down together with zero, negative and
    // non-finite values.
    const double value = parseBengaliDecimal(options.customDpiText).value_or(0);
    if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
    return value;
}

SheetExportPreview previewSheetExport(const SpliceProject& project, const SheetRect& region,
                                      SheetExportOptions& options) {
    SheetExportPreview preview;
    const std::string format = options.printMode ? "pdf" : options.format;
    preview.sourcePlan = planSheetExport(project, region, format);
    const double sourceDpi = preview.sourcePlan.sourceDpi;
    // Plans afresh for a candidate DPI, so the format's side and pixel limits are already in the
    // estimate.
    const auto estimateAt = [&](double dpi) {
        return estimateExportBytes(planSheetExport(project, region, format, std::nullopt, dpi),
                                   format, options.jpegQuality, options.pdfHighQuality);
    };
    preview.recommendedDpi = recommendExportDpi(estimateAt, sourceDpi);
    // Has to come before requestedDpi is taken from selectedDpi. A recommendation equal to the
    // source is stored as none; with a 400 DPI source and a 300 DPI recommendation, 300 is stored.
    if (!options.resolutionTouched) {
        options.selectedDpi = std::abs(preview.recommendedDpi - sourceDpi) <= 0.5
                                  ? std::nullopt
                                  : std::optional<double>(preview.recommendedDpi);
    }
    preview.requestedDpi =
        options.customResolution ? customExportDpi(options) : options.selectedDpi;
    // Without a valid custom DPI the preview falls back to the source resolution, while
    // confirmSheetExport refuses the same text.
    if (preview.requestedDpi && !(*preview.requestedDpi > 0)) preview.requestedDpi.reset();
    preview.plan = planSheetExport(project, region, format, std::nullopt, preview.requestedDpi);

    const SheetExportPlan& plan = preview.plan;
    preview.sizeText =
        digits(std::to_string(plan.width)) + " × " + digits(std::to_string(plan.height)) + " px";
    const auto [widthInches, heightInches] = plan.physicalSize();
    preview.paperText = digits(fixed(widthInches, 1)) + " × " + digits(fixed(heightInches, 1)) +
                        " ইঞ্চি · " + digits(fixed(plan.effectiveDpi, 0)) + " DPI";
    preview.estimateText = exportSizeText(
        estimateExportBytes(plan, format, options.jpegQuality, options.pdfHighQuality));
    // The plan copies the requested DPI when no limit applies, so the warning appears for a
    // lowered one, such as 367 where 600 was asked. The factor absorbs rounding error.
    if (plan.effectiveDpi < plan.requestedDpi * 0.999999999) {
        preview.reductionWarning =
            std::string("এত বড় ছবি একবারে নিরাপদে তৈরি হয় না") + " (সর্বোচ্চ " +
            digits(std::to_string(plan.pixelBudget / 1'000'000)) + " মেগাপিক্সেল / " +
            digits(std::to_string(plan.sideLimit)) + " px); " +
            digits(fixed(plan.effectiveDpi, 0)) + " DPI-তে তৈরি হবে। " +
            (normalizeExportFormat(format) == "tif" ? "আরও বেশি মানের জন্য"
                                                    : "পূর্ণ মানের জন্য TIFF বা") +
            " “আংশিক সংরক্ষণ” দিয়ে ছোট অংশ নিন।";
    }
    if (normalizeExportFormat(format) == "pdf") {
        const SpliceSheetLayer* scale = project.scaleReferenceSheet();
        const std::string scaleText = scale && scale->inchPerMile
                                          ? inchPerMileText(*scale->inchPerMile)
                                          : std::string("স্কেল নির্ধারিত নয়");
        preview.scaleNote = "PDF-এর পাতা ম্যাপের আসল মাপে (" + scaleText +
                            ") তৈরি হবে — AutoCAD/প্রিন্টে মাপ ঠিক থাকবে। মূল সিটগুলো অপরিবর্তিত "
                            "থাকে।";
    } else {
        preview.scaleNote =
            "শুধু এক্সপোর্টের জন্য সিটগুলো একসাথে ছবি করা হবে; প্রজেক্টে মূল "
            "সিটগুলো আলাদা ও অপরিবর্তিত থাকে।";
    }
    return preview;
}

std::optional<SheetExportChoice> confirmSheetExport(const SheetExportOptions& options) {
    SheetExportChoice choice;
    if (options.customResolution) {
        const std::optional<double> custom = customExportDpi(options);
        if (!custom) return std::nullopt;
        choice.dpi = custom;
    } else {
        choice.dpi = options.selectedDpi;
    }
    choice.format = options.printMode ? "pdf" : options.format;
    choice.jpegQuality = options.jpegQuality;
    // A legend that was not offered is dropped even if its flag is set.
    choice.includeLegend = options.includeLegend && options.legendOffered;
    choice.pdfHighQuality = options.pdfHighQuality;
    return choice;
}

}  // namespace quillmark::sheets
