#pragma once
// The pad frame drawn from a design template: the page border, the header blocks (header row or
// side panel, ayat line, title band with compass, QR code and date), the ruler or plain frame
// around the body and the footer blocks (note, owner line, legend, signature). The frame is
// rebuilt whole from the page's header and footer fields and the template's settings, publishes
// the body's flow rectangle in the page header and refits the body elements when it moves.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_templates.h"

namespace quillmark::print_page {

// The geometry of a template (design units before the template's scale).
struct PdTemplateMetrics {
    double headerH = 180;
    std::array<double, 4> columns{196, 176, 176, 164};
    double gap = 8;
    double ayatH = 22;
    double titleBandH = 94;
    double sideTitleH = 48;
    double rulerBand = 24;
    double sidePanelW = 310;
    double footerH = 88;
    int maxRulerX = 0;
    int maxRulerY = 0;
    double scale = 1;
};

// Colours and styles of a template.
struct PdTemplateTheme {
    std::string band;
    std::string accent;
    std::string title;
    std::string body;
    std::string tint;
    std::string stripe;
    std::string rulerBand;
    std::string border;      // "solid", "double", "corners"; anything else a dashed border
    std::string titleStyle;  // "tint", "plain"; anything else stripes
};

const PdTemplateMetrics& pdTemplateMetrics(const PdTemplate& tpl);
const PdTemplateTheme& pdTemplateTheme(const PdTemplate& tpl);

// The JSON forms of a template, its geometry and its colours, keys in their fixed order; the
// enumerations by value name.
PdJson pdTemplateMetricsJson(const PdTemplateMetrics& metrics);
PdJson pdTemplateThemeJson(const PdTemplateTheme& theme);
PdJson pdTemplateJson(const PdTemplate& tpl);

// How texts are broken into lines and measured; the page renderer supplies its own so that the
// frame fits its texts exactly as they are drawn. Without one, texts break only at line breaks
// and count as zero wide.
struct PdTextMeasure {
    std::function<std::vector<std::string>(const std::string& text, bool bold, double maxWidth,
                                           double size, bool wrapAnywhere)>
        wrap;
    std::function<double(const std::string& text, bool bold, double size)> width;
};
void setTemplateTextMeasure(PdTextMeasure measure);

// The areas of a template frame; rectangles are left, top, right, bottom in design units.
struct PdTemplateLayout {
    std::map<std::string, PdRect> rects;
    int nx = 0;
    int ny = 0;
    double ppi = 96;

    bool has(const std::string& name) const { return rects.count(name) > 0; }
    PdRect rect(const std::string& name) const;
    PdRect body() const { return rect("body"); }
};

PdTemplateLayout computeTemplateLayout(const PdTemplate& tpl, PdPageSize designPage,
                                       const PdActiveTemplate& active, double pixelsPerInch);

// The page width in pixels per inch of the paper's width; 96 when that width is not positive.
double pagePixelsPerInch(const PdDocument& page);

// The largest size from `max` down in steps of 0.5 at which the wrapped text fits the box; `min`
// when none does.
double fitTemplateFontSize(const std::string& text, bool bold, double width, double height,
                           double lineHeight, double max, double min);

// Rebuilds the design template's frame (nothing without a design template). A caller that changed
// the paper passes the page size and body rectangle from before; otherwise the stored flow keys
// stand in.
void rebuildTemplateFrame(PdDocument& page, std::optional<PdPageSize> oldPage = std::nullopt,
                          std::optional<PdRect> oldBody = std::nullopt);

// Moves (and when they no longer fit, shrinks) the body elements into the new body rectangle.
void refitBodyElements(PdDocument& page, const std::optional<PdRect>& oldBody, const PdRect& body,
                       bool pageUnchanged);

// Texts of the header blocks.
std::string templateDateText(const PdDocument& page);
std::string templateScaleText(const PdDocument& page);
std::optional<double> scaleInchesPerMile(const PdDocument& page);
std::vector<std::string> splitCommaList(const std::string& text);

}  // namespace quillmark::print_page
