/*
 * Builds in-memory sheet sources, a densely filled project and the resolver needed to read such a
 * project back from JSON. The sources wrap plain text as file bytes, so their declared type and
 * pixel size are fixed values that do not come from the content. A round trip writes the project
 * out, then reads it with resolverFor(), which takes each sheet's bytes from the original project
 * by id. That project therefore has to stay alive and keep its ids until the reading is over.
 */
#pragma once
// Small projects shared by the sheet model tests.

#include <memory>
#include <string>
#include <vector>

#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets::testing_fixtures {

// Copies the text into a shared, immutable buffer, so the result does not depend on the argument's
// lifetime. Empty text gives an empty buffer, not a null pointer.
inline SourceBytes bytesOf(const std::string& text) {
    return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

inline SheetSourceFile pdfSource(const std::string& content) {
    return SheetSourceFile("khatian.pdf", "application/pdf", bytesOf(content), 2480, 3508, 2,
                           300.0);
}

inline SheetSourceFile pngSource(const std::string& content) {
    return SheetSourceFile("scan.png", "image/png", bytesOf(content), 1200, 900);
}

// A Rescaler project that sets every field away from its default.
inline SheetProject fullRescalerProject() {
    SheetProject p;
    p.name = "মৌজা ৩ সাবেক";
    p.projectId = "0123456789abcdef0123456789abcdef";
    SheetLayer base;
    base.id = 1;
    base.group = RescGroup::base;
    base.name = "সাবেক";
    base.surveyType = "CS";
    base.color = 0xFFEF4444u;
    base.opacity = 80;
    base.cleanLevel = 140;
    base.recolor = false;
    base.locked = true;
    base.inchPerMile = 16;
    base.dpi = 300;
    base.dpiSource = RescDpiSource::defaulted;
    base.center = {120.5, -40.25};
    base.rotation = -12.5;
    base.scale = 0.75;
    base.source = pdfSource("%PDF-1.4 base sheet");
    base.masks.push_back({"stroke", {{1, 2}, {3, 4}}, 6.5});
    base.masks.push_back({"keep", {{0, 0}, {10, 0}, {10, 10}}, 0});
    SheetLayer overlay;
    overlay.id = 2;
    overlay.name = "হাল";
    overlay.visible = false;
    overlay.dpiSource = RescDpiSource::manual;
    overlay.scale = 1.25;
    // Only this layer gets an affine transform; the base has none, so a round trip covers both the
    // set and the unset state.
    overlay.affine = RescAffine{1.01, 0.02, -0.03, 0.98, 15, -7};
    overlay.source = pngSource("PNG overlay bytes");
    p.maps = {base, overlay};
    // Stays above the layer ids 1 and 2 in use. The selection and the matching ids below refer to
    // those same two layers.
    p.nextId = 3;
    p.selectedId = 2;
    p.matching.baseId = 1;
    p.matching.overlayId = 2;
    // Three points on each side, in the same order, which is the least that fixes an affine
    // transform; the report below has one residual for each pair.
    p.matching.basePoints = {{10, 10}, {200, 15}, {100, 300}};
    p.matching.overlayPoints = {{12, 9}, {205, 20}, {98, 310}};
    p.matching.targetOffsets = {{0.5, 0}};
    p.matching.mode = RescAlignMode::affine;
    // The report is filled with literals and not computed from the points, so it serves to compare
    // stored values, not to check a fit.
    FitReport report;
    report.mode = RescAlignMode::affine;
    report.residuals = {0.5, 1.25, 0.75};
    report.rmse = 0.88;
    report.maxError = 1.25;
    report.nominalDeviation = -0.03;
    report.metrics = FitMetrics{0.01, 0.2, false};
    p.matching.fit = report;
    SheetAnnotation text;
    // Too large for 32 bits, so an id cut down to int on the way would be noticed, yet below 2^53
    // and therefore exact even as a double.
    text.id = 1734480000000001;
    text.name = "Text: দাগ ১২০";
    text.text = "দাগ ১২০";
    text.position = {50, 60};
    text.background = 0xFFFEF3C7u;
    text.bold = true;
    text.stroke = true;
    text.size = 36;
    text.rotate = 15;
    text.opacity = 70;
    SheetAnnotation arrow;
    arrow.id = 1734480000000002;
    arrow.type = SheetAnnotationType::arrow;
    arrow.position = {1, 1};
    arrow.end = {90, 45};
    arrow.color = 0xFF10B981u;
    arrow.locked = true;
    p.annotations = {text, arrow};
    p.legend.items = {{"সিএস", 0xFFEF4444u}, {"আরএস", 0xFF3B82F6u}};
    p.legend.position = {300, 20};
    p.legend.scale = 1.5;
    p.legend.visible = true;
    p.legend.confirmed = true;
    p.background = std::nullopt;
    p.bound = true;
    p.zoom = 0.35;
    p.pan = {-120, 64};
    p.split = true;
    p.splitAt = 0.3;
    return p;
}

// The resolver of a read-back: the original sources of the project, checked by the reader.
template <class Project>
SourceResolver resolverFor(const Project& project) {
    // Holds the project by reference, so the resolver must not outlive it. An unknown id or a
    // sheet without a source gives an empty result; otherwise the description comes from the JSON
    // and only the bytes from the project.
    return [&project](std::int64_t id, const Json& source) -> std::optional<SheetSourceFile> {
        const auto* sheet = project.findSheet(id);
        if (!sheet || !sheet->source) return std::nullopt;
        return SheetSourceFile::fromJson(source, sheet->source->bytes());
    };
}

}  // namespace quillmark::sheets::testing_fixtures
