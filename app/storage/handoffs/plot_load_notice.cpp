/*
 * Joins fixed Bengali text with the plot's name to make the notices shown after a plot is loaded;
 * both sentences take the name from loadedPlotName, so an untitled plot reads the same in either.
 */
#include "storage/handoffs/plot_load_notice.h"

namespace quillmark {

QString loadedPlotName(const PlotLoadResult& result) {
    if (result.title && !result.title->isEmpty()) return *result.title;
    return QStringLiteral("প্লট");
}

std::optional<QString> plotLoadedNotice(const PlotLoadResult& result) {
    if (!result.document) return std::nullopt;
    const QString source = result.kind == QStringLiteral("qm_land_measurement_to_freeform")
                               ? QStringLiteral("জমি পরিমাপ")
                               : QStringLiteral("Primer Measure");
    return source + QStringLiteral(" থেকে \"") + loadedPlotName(result) +
           QStringLiteral("\" লোড হয়েছে। এখন ভাগবন্টন করুন।");
}

QString surveyPlotLoadedNotice(const SurveyPlotLoadResult& result) {
    // Unlike plotLoadedNotice, this builds a sentence even when the result has no document.
    return QStringLiteral("টোটাল স্টেশন / RTK ফাইল থেকে \"") + loadedPlotName(result) +
           QStringLiteral("\" সীমানা তৈরি হয়েছে। এখন ভাগবন্টন করুন।");
}

}  // namespace quillmark
