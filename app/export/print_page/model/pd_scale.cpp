/*
 * Derives the printed scale text from the header's scale keys and places the classic header's left
 * column. refreshScaleLine writes the text and its visibility, then calls layoutLeftInfo, which
 * stacks the elements by that visibility; on a template page both hand over to the template
 * frame's rebuild. relinkScaleText recomputes an automatic text from the linked element's size and
 * ends in refreshScaleLine.
 */
#include "export/print_page/model/pd_scale.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

#include "export/print_page/model/pd_json_names.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace {

struct ScalePreset {
    std::string_view key;
    std::string_view text;
};

// The number behind "preset:" must stay a plain number equal to the inches in the text:
// scaleInchesPerMile in the template frame reads it from there to size the scale bar.
constexpr std::array<ScalePreset, 7> kPresets{{
    {"preset:8", "৮ ইঞ্চি = ১ মাইল"},
    {"preset:16", "১৬ ইঞ্চি = ১ মাইল"},
    {"preset:32", "৩২ ইঞ্চি = ১ মাইল"},
    {"preset:64", "৬৪ ইঞ্চি = ১ মাইল"},
    {"preset:80", "৮০ ইঞ্চি = ১ মাইল"},
    {"preset:120", "১২০ ইঞ্চি = ১ মাইল"},
    {"preset:160", "১৬০ ইঞ্চি = ১ মাইল"},
}};

// Halves away from zero.
double nearest(double x) {
    return std::round(x);
}

}  // namespace

std::string scaleDisplayText(std::string_view scaleValue, std::string_view scaleCustom) {
    const std::string v = trimmedBlanks(scaleValue);
    if (v == "none") return {};
    if (v.empty() || v == "none_design") return "স্কেল বিহীন নকশা";
    if (v == "none_sketch") return "স্কেলবিহীন স্কেচ ম্যাপ";
    for (const ScalePreset& preset : kPresets) {
        if (preset.key == v) return std::string(preset.text);
    }
    if (v == "custom") {
        std::string parsed = parseScaleText(scaleCustom);
        return parsed.empty() ? std::string("কাস্টম") : parsed;
    }
    // A value that is no known key is taken as a free scale text itself.
    return parseScaleText(v);
}

std::string parseScaleText(std::string_view text) {
    const std::string t = trimmedBlanks(text);
    // The four groups are number, inch word, number and mile word. A leading label is matched but
    // not captured, and whatever follows the mile word is dropped: "scale: 16 inch = 1 mile (old)"
    // becomes "16 inch = 1 mile".
    static const QRegularExpression kPattern(
        QStringLiteral("^(?:(?:স্কেল|scale)\\s*[:：-]?\\s*)?([০-৯0-9]+(?:[.,][০-৯0-9]+)?)\\s*"
                       "(ইঞ্চি|inches|inchi|inch|in)\\s*(?:=|সমান)\\s*"
                       "([০-৯0-9]+(?:[.,][০-৯0-9]+)?)\\s*(মাইল|miles|mile)(?=$|[\\s(（→,;])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kPattern.match(QString::fromStdString(t));
    if (!m.hasMatch()) return t;
    return (m.captured(1) + QStringLiteral(" ") + m.captured(2) + QStringLiteral(" = ") +
            m.captured(3) + QStringLiteral(" ") + m.captured(4))
        .toStdString();
}

std::string trimmedDecimal(double x) {
    return trimNumberText(x, 2);
}

std::string inchesPerMileScaleText(double inchesPerMile) {
    return "স্কেল: " + formatBengaliDigits(trimmedDecimal(inchesPerMile)) + " ইঞ্চি = ১ মাইল";
}

double leftInfoFontScale(const PdDocument& document) {
    // The fallback is 1.1; a stored 2 is cut to 1.6.
    return std::clamp(looseDoubleNonZeroOr(jsonAt(document.header, "leftInfoFontScale"), 1.1), 0.8,
                      1.6);
}

void refreshScaleLine(PdDocument& document) {
    if (document.hasTemplate()) {
        document.rebuildTemplateFrame();
        return;
    }
    if (PdElement* line = document.elementById("pd2-header-scale")) {
        const std::string text =
            scaleDisplayText(document.headerText("scaleValue"), document.headerText("scaleCustom"));
        line->set("text", text);
        line->set("visible", !text.empty());
    }
    if (PdElement* status = document.elementById("pd2-header-scale-status")) {
        status->set("text", "");
        status->set("visible", false);
    }
    // Comes last because the stacking reads the "visible" flag set above.
    layoutLeftInfo(document);
}

void layoutLeftInfo(PdDocument& document) {
    if (document.hasTemplate()) {
        document.rebuildTemplateFrame();
        return;
    }
    const double a = leftInfoFontScale(document);
    // Where the scale line starts when the tapsil text is absent, hidden or blank.
    double nextY = 40;
    if (PdElement* tapsil = document.elementById("pd2-header-tapsil")) {
        // Rounded to one decimal: factor 1.1 gives 15.4.
        tapsil->set("fontSize", nearest(14 * a * 10) / 10);
        const std::string text = tapsil->text("text");
        int lines = 0;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            // Blank lines take no height, so "a\n\nb" counts two.
            if (end > start) ++lines;
            start = end + 1;
        }
        // Three lines at factor 1.1 give 3 * 19 = 57, which puts the scale line at 57 + 62 = 119.
        // Without lines the old height stays.
        if (lines >= 1) tapsil->set("h", lines * nearest(17 * a));
        const PdJson& visible = tapsil->at("visible");
        // Only an explicit false hides; a missing flag counts as visible.
        const bool hidden = visible.is_boolean() && !visible.get<bool>();
        if (!hidden && !trimmedBlanks(text).empty())
            nextY = looseDoubleOr(tapsil->at("h"), 0) + 22 + 40;
    }
    if (PdElement* line = document.elementById("pd2-header-scale")) {
        line->set("fontSize", nearest(13 * a * 10) / 10);
        const double h = std::max(nearest(20 * a), 20.0);
        line->set("h", h);
        line->set("y", nextY);
        const PdJson& visible = line->at("visible");
        if (!(visible.is_boolean() && !visible.get<bool>())) nextY += h + 4;
    }
    if (PdElement* status = document.elementById("pd2-header-scale-status"))
        status->set("y", nextY);
}

bool relinkScaleText(PdDocument& document) {
    const std::string id = document.headerText("scaleLinkedId");
    if (id.empty()) return false;
    // The text follows the drawing only while it still equals the last automatic one; a text the
    // user edited is left alone.
    if (document.headerText("scaleValue") != "custom" ||
        document.headerText("scaleCustom") != document.headerText("scaleAutoText")) {
        return false;
    }
    const PdElement* element = document.elementById(id);
    if (!element) return false;
    double drawingWidth = element->payloadWidth();
    if (!(drawingWidth > 0)) drawingWidth = looseDoubleOr(element->at("sourceW"), 0);
    if (!(drawingWidth > 0)) return false;
    const auto trueScale = looseDouble(element->at("trueScale"));
    const auto inPerMile = looseDouble(element->at("sourceInPerMile"));
    if (!trueScale || !inPerMile || !(*trueScale > 0) || !(*inPerMile > 0)) return false;
    // Printed width over true width, times the source scale: a drawing 600 wide with true scale 1
    // and 16 inches per mile, shown 300 wide, gives 8.
    const double p = looseDoubleOr(element->at("w"), 0) * *inPerMile / (drawingWidth * *trueScale);
    const std::string sourceLabel = document.headerText("scaleSourceLabel");
    // Within half a percent of the source scale its own label is kept, so 15.95 against 16 does
    // not print as an odd number.
    const std::string text = std::fabs(p / *inPerMile - 1) >= 0.005 || sourceLabel.empty()
                                 ? inchesPerMileScaleText(p)
                                 : sourceLabel;
    if (text == document.headerText("scaleCustom")) return false;
    putKey(document.header, "scaleCustom", text);
    putKey(document.header, "scaleActual", text);
    // Must be written together with "scaleCustom"; if the two differed, the check at the top would
    // end the link.
    putKey(document.header, "scaleAutoText", text);
    refreshScaleLine(document);
    return true;
}

}  // namespace quillmark::print_page
