/*
 * Builds one-line texts for the tool records by plain concatenation and fills in the messages of
 * the two exceptions. Small helpers fix how a number, a flag and a stored JSON value look, and
 * both label texts show their position through the same point form, so a change to a helper shows
 * in every text built on it. Names and label texts go in unescaped, which makes the results fit
 * for reading, not for parsing back.
 */
#include "storage/tool_stores/tool_text_records.h"

#include "embedding/gcc_false_positive.h"
#include "shell/common/number_text.h"
#include "shell/settings_page/text_forms.h"

namespace quillmark {

namespace {

std::string real(double value) {
    return runtimeDoubleText(value);
}

// Spelled out because std::to_string() would turn a flag into 1 or 0.
std::string flag(bool value) {
    return value ? "true" : "false";
}

// The object test comes first, so a value of another kind gives an empty text before any lookup. A
// number under the key also gives an empty text; it is not converted.
std::string elementText(const nlohmann::ordered_json& values, const char* key) {
    if (!values.is_object()) return {};
    const auto found = values.find(key);
    return found != values.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Anything but a JSON number counts as 0, so the text "3" gives "0.00" just as a missing key does.
std::string elementNumber(const nlohmann::ordered_json& values, const char* key) {
    double value = 0;
    if (values.is_object()) {
        const auto found = values.find(key);
        if (found != values.end() && found->is_number()) value = found->get<double>();
    }
    return toStringAsFixed(value, 2);
}

}  // namespace

std::string plotSideAnnotationText(const PlotSideAnnotation& annotation) {
    return "PlotSideAnnotation(" + annotation.kind + ", " + annotation.placement + ")";
}

std::string plotAnnotationScaleText(const PlotAnnotationScale& scale) {
    return "PlotAnnotationScale(text ×" + real(scale.text) + ", line ×" + real(scale.line) + ")";
}

std::string imagePointText(QPointF point) {
    // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    return "(" + real(point.x()) + ", " + real(point.y()) + ")";
    QM_GCC_FALSE_POSITIVE_END
}

std::string easySideLabelText(const EasySideLabel& label) {
    // The side that closes a four-cornered plot 0 reads "0:3→0", since the next corner is printed
    // as stored and not worked out from the side.
    std::string text = "EasySideLabel(" + std::to_string(label.plot) + ":" +
                       std::to_string(label.side) + "→" + std::to_string(label.nextCorner) + " \"" +
                       label.text + "\" at " + imagePointText(label.position) + ", scale " +
                       real(label.scale);
    if (label.outside) text += ", outside";
    text += ")";
    return text;
}

std::string easySideLabelHitText(const EasySideLabelHit& hit) {
    return "EasySideLabelHit(" + hit.kind + ", " + std::to_string(hit.itemIndex) + ", " +
           std::to_string(hit.sideIndex) + ", " + imagePointText(hit.position) +
           ", callout: " + flag(hit.callout) + ")";
}

// The message is built here and kept as a member, so what() only hands out a pointer, which stays
// valid as long as the exception object lives.
RescTransferError::RescTransferError(RescTransferProblem problem)
    : problem_(problem), message_(rescTransferProblemMessage(problem)) {}

FitError::FitError(RescAlignError error) : error_(error), message_(rescAlignErrorMessage(error)) {}

// The factors run column by column: with no shift, the point (1, 0) lands on (a, b) and (0, 1) on
// (c, d).
std::string rescAffineText(const RescAffine& affine) {
    return "RescAffine(" + real(affine.a) + ", " + real(affine.b) + ", " + real(affine.c) + ", " +
           real(affine.d) + ", " + real(affine.tx) + ", " + real(affine.ty) + ")";
}

std::string pdZoneText(const PdZone& zone) {
    return "PdZone(y: " + real(zone.y) + ", h: " + real(zone.h) + ")";
}

// A missing text still leaves its separating space, so the remaining parts keep their order.
std::string pdElementText(const PdStoredElement& element) {
    const auto& v = element.values;
    return "PdElement(" + elementText(v, "id") + " " + elementText(v, "type") + " " +
           elementText(v, "zone") + " " + elementNumber(v, "x") + "," + elementNumber(v, "y") +
           " " + elementNumber(v, "w") + "×" + elementNumber(v, "h") + ")";
}

bool PdPdfCheck::vector() const {
    // With 2 pages, 2 full-page images and no text this is true; 1 such image or any text makes it
    // false. Asking for at least one image keeps a result of 0 pages and 0 images from matching
    // through 0 >= 0.
    const bool onlyPagePictures = fullPageImages >= 1 && fullPageImages >= pages && text == 0;
    return pdf && (font || solaiman) && !onlyPagePictures;
}

// The last flag is worked out during the call, so it agrees with the fields printed before it.
std::string pdPdfCheckText(const PdPdfCheck& check) {
    return "PdPdfCheck(pdf: " + flag(check.pdf) + ", pages: " + std::to_string(check.pages) +
           ", font: " + flag(check.font) + ", solaiman: " + flag(check.solaiman) +
           ", images: " + std::to_string(check.images) + ", text: " + std::to_string(check.text) +
           ", paths: " + std::to_string(check.paths) +
           ", fullPageImages: " + std::to_string(check.fullPageImages) +
           ", vector: " + flag(check.vector()) + ")";
}

std::string twPtText(const TwPt& point) {
    return "TwPt(" + real(point.x) + ", " + real(point.y) + ")";
}

}  // namespace quillmark
