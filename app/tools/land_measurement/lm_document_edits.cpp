// The edits that the input step makes to the document: typed measurement texts, the angle
// pattern, the kind of a curved side and its help box, the method, the way diagonals are chosen,
// the triangulation pattern and the hand-picked diagonals.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "tools/land_measurement/lm_document.h"
#include "tools/land_measurement/lm_input_step.h"

namespace quillmark::landmeasure {

namespace {

// Read as a decimal point in both text loops below; it takes three bytes in UTF-8, so they step on
// by its size and not by one.
constexpr std::string_view kDanda = "।";

// chooseStrategy refuses these two below four corners, and useQuadFormula accepts nothing else.
bool isFormula(LandStrategy strategy) {
    return strategy == LandStrategy::brahmagupta || strategy == LandStrategy::average;
}

// Length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    // Bytes of 0xF8 and above fail the test before this one and land here, so this line must
    // answer 1 for them.
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The value 0..9 of a Bengali digit (U+09E6..U+09EF) at the start of the text, else none.
std::optional<int> bengaliDigitAt(std::string_view text) {
    if (text.size() < 3) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    const auto b2 = static_cast<unsigned char>(text[2]);
    if (b0 != 0xE0 || b1 != 0xA7 || b2 < 0xA6 || b2 > 0xAF) return std::nullopt;
    // The digit five is E0 A7 AB, so 0xAB - 0xA6 gives 5.
    return b2 - 0xA6;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the number at the start of the text: sign, digits with an optional point and
// digits (or a point and digits), then an optional exponent; 0 when there is none.
std::size_t leadingNumberLength(std::string_view text) {
    // "12.5abc" gives 4 and "5." gives 2, while a lone "." or a lone sign gives 0.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (digits > 0) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && isDigit(text[i])) ++i;
        }
    } else {
        if (i >= text.size() || text[i] != '.') return 0;
        ++i;
        std::size_t fraction = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++fraction;
        if (fraction == 0) return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is read ahead with its own index and taken only if digits follow: "3e+2"
        // has length 4, but "3e+" has length 1.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        if (j > exponentStart) i = j;
    }
    return i;
}

// Steps round a ring in both directions. The remainder of a negative number is negative in C++,
// hence the second addition: index 0, step -1, count 3 gives -1, then 2. The count must not be
// zero, which both callers check first.
int wrapIndex(int index, int step, int count) {
    return ((index + step) % count + count) % count;
}

}  // namespace

// Keeps digits and points and drops all else, signs and separators included, so "-12,5।3 m" ends
// as 125.3 in Bengali digits. Repeated points are kept as typed; parseMeasurementText then stops
// at the second one.
std::string normaliseMeasurementText(std::string_view text) {
    std::string kept;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kDanda)) {
            kept += '.';
            i += kDanda.size();
            continue;
        }
        if (bengaliDigitAt(rest)) {
            kept += rest.substr(0, 3);
            i += 3;
            continue;
        }
        const char c = text[i];
        if (isDigit(c) || c == '.') kept += c;
        // Skips a foreign character whole, so that none of its later bytes is looked at alone. The
        // minimum keeps the index inside the text when the last sequence is cut short.
        i += std::min(sequenceLength(static_cast<unsigned char>(c)), rest.size());
    }
    return toBengaliDigits(kept);
}

// Rewrites the text in ASCII, then reads the number at its start and ignores what follows: "12 m"
// reads as 12. NaN means that no number was found, so callers must test for it before storing the
// value.
double parseMeasurementText(std::string_view text) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::string ascii;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(kDanda)) {
            ascii += '.';
            i += kDanda.size();
        } else if (const auto digit = bengaliDigitAt(rest)) {
            ascii += static_cast<char>('0' + *digit);
            i += 3;
        } else {
            // Bytes of other characters are copied unchanged; being neither digit, point nor sign,
            // they end the number.
            ascii += text[i++];
        }
    }
    std::string_view view = ascii;
    while (!view.empty() && isSpace(view.front())) view.remove_prefix(1);
    while (!view.empty() && isSpace(view.back())) view.remove_suffix(1);
    const std::size_t length = leadingNumberLength(view);
    if (length == 0) return kNaN;
    std::string_view number = view.substr(0, length);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading plus.
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large to hold is not a measurement: it reads as no number at all.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return kNaN;
    return negative ? -value : value;
}

// Finds where the cursor belongs after normalising by normalising only the text before it and
// counting what is left. With "1,2" and the cursor at 3, the comma goes and the answer is 2. The
// cursor counts UTF-16 units, while the text is UTF-8.
int normalisedCursorPosition(std::string_view typed, int cursor) {
    std::size_t bytes = 0;
    int units = 0;
    while (bytes < typed.size() && units < cursor) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(typed[bytes]));
        // A four-byte UTF-8 character is a surrogate pair in UTF-16, thus two units.
        units += length == 4 ? 2 : 1;
        bytes = std::min(bytes + length, typed.size());
    }
    const std::string prefix = normaliseMeasurementText(typed.substr(0, bytes));
    // The normalised form holds only points and Bengali digits: one unit each.
    int count = 0;
    for (const char c : prefix) {
        // Continuation bytes have the form 10xxxxxx; passing over them counts a three-byte Bengali
        // digit once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string measurementDisplayText(const LandMeasureDocument& document, const std::string& key) {
    // The typed text wins over the number, even when it is empty, so a field shows what was
    // entered and not a reformatted value.
    if (const std::string* text = document.texts.find(key)) return *text;
    if (const auto* value = document.inputs.find(key); value && *value && std::isfinite(**value))
        return toBengaliDigits(plainNumberText(**value));
    return {};
}

std::string LandMeasureDocument::setInputText(const std::string& key, std::string_view text) {
    std::string normalised = normaliseMeasurementText(text);
    texts.set(key, normalised);
    if (normalised.empty()) {
        // An emptied field keeps its key with no value, rather than losing the key.
        inputs.set(key, std::nullopt);
    } else if (const double value = parseMeasurementText(normalised); !std::isnan(value)) {
        // Reached only when the text holds a number; a lone point changes the text but leaves the
        // stored value as it was.
        inputs.set(key, value);
    }
    return normalised;
}

void LandMeasureDocument::stepAnglePattern(int step) {
    if (anglePatterns.empty()) rebuildAnglePatterns();
    const int count = static_cast<int>(anglePatterns.size());
    // With no pattern or a single one the index stays, which also keeps a zero count away from
    // wrapIndex.
    if (count > 1) anglePatternIndex = wrapIndex(anglePatternIndex, step, count);
    refresh();
}

void LandMeasureDocument::setCurveKind(int side, bool isArc) {
    const auto it = curves.find(side);
    // Only a side that already has a curve is changed; a straight side gets no entry here.
    if (it != curves.end()) it->second.isArc = isArc;
}

void LandMeasureDocument::toggleCurveHelp(int side) {
    // erase answers how many elements it removed, so 0 means the box was not in the set and is now
    // added.
    if (!curveHelpSides.erase(side)) curveHelpSides.insert(side);
}

void LandMeasureDocument::chooseStrategy(LandStrategy chosen) {
    if (isFormula(chosen) && cornerCount() < 4) return;
    const LandStrategy previous = strategy;
    strategy = chosen;
    // Coming back to the diagonal method from another one asks again how diagonals are chosen.
    // Choosing it while it is already active keeps the entry and any picking in progress.
    if (chosen == LandStrategy::diagonal && previous != LandStrategy::diagonal) {
        entry.reset();
        manualStart.reset();
        manualPicking = false;
    }
    methodHelpOpen = false;
    if (anglePatterns.empty()) rebuildAnglePatterns();
    refresh();
}

std::optional<std::string> LandMeasureDocument::setDiagonalEntry(LandDiagonalEntry chosen) {
    // Without this test, choosing manual entry a second time would wipe the diagonals already
    // picked.
    if (entry == chosen) return std::nullopt;
    entry = chosen;
    manualStart.reset();
    if (chosen == LandDiagonalEntry::manual) {
        // Manual entry starts from nothing: picks, triangles and every "diag_" value go before
        // refresh, so that it works on the emptied state.
        manualIds.clear();
        manualPicking = true;
        triangles.clear();
        dropUnlistedDiagonalInputs();
        refresh();
        return std::string(kPickFirstCornerMessage);
    }
    manualPicking = false;
    deriveTriangles();
    refresh();
    return std::nullopt;
}

void LandMeasureDocument::useQuadFormula(LandStrategy formula) {
    if (!isFormula(formula)) return;
    const auto containing = triangulationsContaining(cornerCount(), triangulations, manualIds);
    // Moves to the first triangulation that contains the diagonals picked so far; if there is
    // none, the index stays. Unlike setDiagonalEntry, this switch to manual entry keeps the picks.
    if (!containing.empty()) triangulationIndex = containing.front().first;
    entry = LandDiagonalEntry::manual;
    manualStart.reset();
    manualPicking = true;
    strategy = formula;
    triangles.clear();
    refresh();
}

void LandMeasureDocument::stepTriangulation(int step) {
    const int count = static_cast<int>(triangulations.size());
    if (count <= 1) return;
    triangulationIndex = wrapIndex(triangulationIndex, step, count);
    deriveTriangles();
    refresh();
}

std::string LandMeasureDocument::undoManualDiagonal() {
    if (manualIds.empty()) return kNoManualDiagonalToUndo;
    removeManualDiagonal(manualIds.back(), false);
    return kLastManualDiagonalUndone;
}

void LandMeasureDocument::resetManualDiagonals() {
    manualIds.clear();
    manualStart.reset();
    manualPicking = true;
    triangles.clear();
    // Called without a list, so every typed diagonal goes; side and other values stay.
    dropUnlistedDiagonalInputs();
    refresh();
}

std::optional<std::string> LandMeasureDocument::removeManualDiagonal(const std::string& key,
                                                                     bool announce) {
    if (std::ranges::find(manualIds, key) == manualIds.end()) return std::nullopt;
    std::erase(manualIds, key);
    inputs.erase(key);
    texts.erase(key);
    manualStart.reset();
    manualPicking = true;
    // The remaining picks serve as the keep list, so values typed for diagonals outside it go too.
    dropUnlistedDiagonalInputs(manualIds);
    if (strategy == LandStrategy::diagonal) {
        deriveTriangles();
    } else {
        triangles.clear();
    }
    refresh();
    // The flag affects only the message; the removal is complete by now.
    if (!announce) return std::nullopt;
    return std::string(kManualDiagonalRemoved);
}

void LandMeasureDocument::dropUnlistedDiagonalInputs(
    const std::optional<std::vector<std::string>>& keep) {
    const auto dropped = [&keep](const std::string& key) {
        if (!key.starts_with("diag_")) return false;
        // No list and an empty list have the same effect: every "diag_" key is dropped.
        return !keep || std::ranges::find(*keep, key) == keep->end();
    };
    // The keys are copied first because erasing while walking the entries would change the
    // container under the loop. Both stores are read, as a key may have a text without a value or
    // the reverse.
    std::vector<std::string> keys;
    for (const auto& entry : inputs.entries()) keys.push_back(entry.first);
    for (const auto& entry : texts.entries()) keys.push_back(entry.first);
    for (const auto& key : keys) {
        if (!dropped(key)) continue;
        inputs.erase(key);
        texts.erase(key);
    }
}

}  // namespace quillmark::landmeasure
