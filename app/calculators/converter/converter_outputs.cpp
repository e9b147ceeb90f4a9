#include "calculators/converter/converter_outputs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <exception>

#include "embedding/gcc_false_positive.h"
#include "export/report/calculator_report_pdf.h"
#include "framework/message_host.h"
#include "shell/settings/service_links.h"
#include "storage/files/saved_exports.h"

namespace quillmark {

std::string conversionSummaryText(const std::string& label, const KathaPreset& preset, int decimals,
                                  bool bengali, double sqft, const std::string& webAddress) {
    std::string text = "ভূমি একক রূপান্তর";
    text += "\nইনপুট: " + (label.empty() ? std::string("০") : label);
    text += "\nমাপ: " + preset.name;
    // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    for (LucUnit unit : kSummaryUnitOrder)
        text += "\n" + landUnitTitle(unit) + ": " +
                formatAmountWithUnit(unit, decimals, bengali, fromSquareFeet(unit, preset, sqft));
    QM_GCC_FALSE_POSITIVE_END
    if (!webAddress.empty()) text += "\n" + webAddress;
    return text;
}

std::string conversionSummaryText(const std::string& label, const KathaPreset& preset, int decimals,
                                  bool bengali, double sqft) {
    return conversionSummaryText(label, preset, decimals, bengali, sqft, makerWebAddress());
}

void copyWithToast(QWidget* context, const QString& text, const QString& message) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    if (context) framework::showToast(context, message);
}

framework::Future<void> shareConversionText(QWidget* context, const std::string& summary,
                                            ShareBytesCall share) {
    if (!share) share = storage::shareFileBytes;
    QPointer<QWidget> alive(context);
    auto fallBack = [alive, summary] {
        if (alive)
            copyWithToast(alive, QString::fromStdString(summary),
                          QStringLiteral("শেয়ার করার সারাংশ কপি হয়েছে"));
    };
    framework::Future<std::optional<bool>> shared;
    try {
        std::vector<std::uint8_t> bytes(summary.begin(), summary.end());
        shared = share(std::move(bytes), "ভূমি-একক-রূপান্তর.txt", "text/plain", "ভূমি একক রূপান্তর");
    } catch (...) {
        fallBack();
        return framework::readyFuture();
    }
    return shared.then([](const std::optional<bool>&) {})
        .catchError([fallBack](std::exception_ptr) { fallBack(); });
}

std::string landUnitReportFileName(const QDate& date) {
    return "একক-রূপান্তর-" + reportFileStamp(date) + ".pdf";
}

}  // namespace quillmark
