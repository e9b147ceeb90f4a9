/*
 * Turns enum values, colours and tile bounds into text and compares the numbers painters depend
 * on. The comparisons all rest on numberChanged, so lists and highlight shapes treat not-a-number
 * the same way.
 */
#include "shell/settings_page/text_forms.h"

#include <cmath>
#include <cstdio>

namespace quillmark {

std::string rescTransferProblemMessage(RescTransferProblem problem) {
    switch (problem) {
        case RescTransferProblem::noScale:
            return "আগে ভিত্তি (সাবেক) ম্যাপের স্কেল নির্ধারণ করুন — তবেই Primer-এ সঠিক মাপ হবে।";
        case RescTransferProblem::noMaps:
            return "দয়া করে আগে ম্যাপ আপলোড করুন।";
        case RescTransferProblem::tooMany:
            return "Primer Measure-এ একসঙ্গে সর্বোচ্চ ৮টি ম্যাপ পাঠানো যায়। কিছু ম্যাপ লুকিয়ে আবার "
                   "চেষ্টা করুন।";
        case RescTransferProblem::affine:
            return "Affine মেলানো ম্যাপ Primer-এ হুবহু রাখা যায় না; নিকটতম similarity দিয়ে পাঠাতে "
                   "অনুমতি দিন।";
    }
    // Reached only by a value without a case of its own; the caller then gets an empty message.
    return {};
}

std::string rescAlignErrorMessage(RescAlignError error) {
    switch (error) {
        case RescAlignError::mismatch:
        case RescAlignError::tooFew:
            return "কমপক্ষে ২টি মিলে যাওয়া পয়েন্ট প্রয়োজন — সাবেক ও হাল ম্যাপে সমান সংখ্যক পয়েন্ট দিন।";
        case RescAlignError::coincident:
            return "হাল ম্যাপের পয়েন্টগুলো একে অপরের খুব কাছাকাছি বা একই জায়গায়। আলাদা জায়গায় "
                   "পয়েন্ট দিন।";
        case RescAlignError::collinear:
            return "Affine মেলাতে কমপক্ষে ৩টি পয়েন্ট লাগবে যেগুলো এক সরলরেখায় নয়।";
    }
    return {};
}

std::string tileGridText(long long left, long long top, long long right, long long bottom,
                         long long columns, long long rows) {
    return "tile(" + std::to_string(left) + "," + std::to_string(top) + "," +
           std::to_string(right) + "," + std::to_string(bottom) + " → " + std::to_string(columns) +
           "×" + std::to_string(rows) + ")";
}

std::string rgbColourText(const QColor& colour) {
    // toRgb converts colours held in another model, such as HSV, first. The integer argument
    // selects the overload for plain RGB numbers instead of this function.
    return rgbColourText(static_cast<std::uint32_t>(colour.toRgb().rgb()));
}

bool numberChanged(double before, double now) {
    if (std::isnan(before) || std::isnan(now)) return true;
    return before != now;
}

bool numbersChanged(const std::vector<double>& before, const std::vector<double>& now) {
    // Also keeps now[i] in range below. Two empty lists are unchanged.
    if (before.size() != now.size()) return true;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (numberChanged(before[i], now[i])) return true;
    return false;
}

// Goes number by number because QRectF's own comparison is approximate and would hide tiny moves.
// A shape holding a not-a-number is not even equal to itself.
bool HighlightShape::operator==(const HighlightShape& other) const {
    const double mine[] = {rect.x(), rect.y(), rect.width(), rect.height(), radius};
    const double theirs[] = {other.rect.x(), other.rect.y(), other.rect.width(),
                             other.rect.height(), other.radius};
    for (std::size_t i = 0; i < std::size(mine); ++i)
        if (numberChanged(mine[i], theirs[i])) return false;
    return true;
}

std::string formatKmlColor(KmlColor colour) {
    const std::uint32_t v = colour.value;
    const unsigned alpha = (v >> 24) & 0xFFu;
    const unsigned red = (v >> 16) & 0xFFu;
    const unsigned green = (v >> 8) & 0xFFu;
    const unsigned blue = v & 0xFFu;
    // Eight digits and the closing zero; the masks above keep each byte to two digits.
    char text[9];
    // Red and blue trade places: 0x80123456 has red 12 and blue 56 and gives "80563412".
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", alpha, blue, green, red);
    return text;
}

std::string kmlColorText(KmlColor colour) {
    return "KmlColor(" + formatKmlColor(colour) + ")";
}

}  // namespace quillmark
