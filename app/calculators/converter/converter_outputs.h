#pragma once
// How the converter hands a result on: one unit's value or the summary of all units copied, the
// summary shared as a text file, and the A4 report.

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculators/converter/land_amounts.h"
#include "framework/future.h"

class QWidget;

namespace quillmark {

// The summary: "ভূমি একক রূপান্তর", the input ("০" when the label is empty), the preset's name,
// one line per unit (title, amount and short label) and the service's web address (left out
// while none is configured); lines joined by "\n".
std::string conversionSummaryText(const std::string& label, const KathaPreset& preset, int decimals,
                                  bool bengali, double sqft, const std::string& webAddress);
// The same with the app's service address.
std::string conversionSummaryText(const std::string& label, const KathaPreset& preset, int decimals,
                                  bool bengali, double sqft);

// Puts the text on the clipboard and shows the message as a normal toast.
void copyWithToast(QWidget* context, const QString& text, const QString& message);

using ShareBytesCall = std::function<framework::Future<std::optional<bool>>(
    std::vector<std::uint8_t>, std::string, std::string, std::string)>;

// Shares the summary as "ভূমি-একক-রূপান্তর.txt"; when that fails the summary is copied instead
// with the toast "শেয়ার করার সারাংশ কপি হয়েছে". Never fails.
framework::Future<void> shareConversionText(QWidget* context, const std::string& summary,
                                            ShareBytesCall share = {});

// "একক-রূপান্তর-" + the date stamp + ".pdf".
std::string landUnitReportFileName(const QDate& date);

}  // namespace quillmark
