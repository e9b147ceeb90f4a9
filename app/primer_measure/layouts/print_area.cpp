/*
 * Turns the editor's state into print choices and a chosen key back into something printable. The
 * keys tie the steps together: printAreaOptions writes them, showPrintAreaDialog returns the one
 * clicked, and resolvePrintArea reads it, so a key changed in one place must change in the other.
 * Selection bounds come from CAD entities and measured items together, joined and padded in
 * printSelectionRect. The remaining functions supply the paper size and the texts about paper and
 * scale.
 */
#include "primer_measure/layouts/print_area.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <memory>
#include <utility>

#include "framework/modal_route.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/export/export_texts.h"
#include "primer_measure/export/model_pdf.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/number_text.h"

namespace quillmark::primer {

namespace {

// Decodes UTF-8, which the Bengali dialog texts and the layout names need.
QString u(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// An empty offer still yields three lines: "all", "view" and "window".
std::vector<PrintAreaOption> printAreaOptions(const PrintAreaOffer& offer) {
    std::vector<PrintAreaOption> options;
    if (offer.somethingSelected) options.push_back({"only", kPrintAreaOnly});
    options.push_back({"all", kPrintAreaAll});
    options.push_back({"view", kPrintAreaView});
    options.push_back({"window", kPrintAreaWindow});
    if (offer.printWindowHeld) options.push_back({"chosen", kPrintAreaChosen});
    if (offer.selectionBoundsExist) options.push_back({"selection", kPrintAreaSelection});
    for (const auto& [handle, name] : offer.layouts) {
        // The prefix keeps a layout handle from colliding with the fixed keys; handle "2F" becomes
        // "layout:2F", and resolvePrintArea cuts it back to "2F".
        options.push_back({kPrintAreaLayoutKey + handle, kPrintAreaLayoutPrefix + name});
    }
    return options;
}

// Bounds from (100, 50) to (300, 150) are 200 by 100, so the margin is 0.03 × 200 = 6 and the
// result runs from (94, 44) to (306, 156).
std::optional<QRectF> printSelectionRect(const std::optional<QRectF>& cadBounds,
                                         const std::vector<QRectF>& itemRects, double viewScale) {
    std::optional<QRectF> box = cadBounds;
    for (const QRectF& r : itemRects) {
        if (!box) {
            box = r;
            continue;
        }
        // Joined by hand because QRectF::united ignores a rectangle whose width and height are
        // both 0, which would lose a selected point.
        box =
            QRectF(QPointF(std::min(box->left(), r.left()), std::min(box->top(), r.top())),
                   QPointF(std::max(box->right(), r.right()), std::max(box->bottom(), r.bottom())));
    }
    if (!box) return std::nullopt;
    // A flat box, such as that of a horizontal line, would give a page without area. At view scale
    // 2 a single point grows by 5 on each side to 10 by 10, and the margin below then makes it
    // 10.6 by 10.6.
    if (box->width() <= 0 || box->height() <= 0) {
        const double grow = 10 / viewScale;
        box = box->adjusted(-grow, -grow, grow, grow);
    }
    const double margin = 0.03 * std::max(box->width(), box->height());
    return box->adjusted(-margin, -margin, margin, margin);
}

// Returns the bare bounds; the margin is added once, in printSelectionRect, after the items are
// joined.
std::optional<QRectF> cadSelectionBounds(const MeasureEditorState& state) {
    if (state.cadSelection.empty() || !state.editor().cadDrawing) return std::nullopt;
    const std::optional<cad::CadDrawing> drawing = measureCadModel(state);
    if (!drawing) return std::nullopt;
    const auto bounds = drawing->boundsOfHandles(
        std::set<std::string>(state.cadSelection.begin(), state.cadSelection.end()));
    if (!bounds) return std::nullopt;
    return QRectF(QPointF(bounds->left, bounds->top), QPointF(bounds->right, bounds->bottom));
}

PrintSelection printSelection(const MeasureEditorState& state) {
    PrintSelection selection;
    const MeasureDocument& document = state.editor().document;
    const auto& chosen = state.itemSelection();
    // Widening comes before the bounds are measured, so the rectangle also covers group members
    // the user did not pick directly.
    selection.items =
        expandSelectionToGroups(document, std::set<std::size_t>(chosen.begin(), chosen.end()));
    selection.cadHandles =
        std::set<std::string>(state.cadSelection.begin(), state.cadSelection.end());
    std::vector<QRectF> rects;
    for (const std::size_t index : selection.items) {
        // An index past the end of the item list, or an item without bounds, adds no rectangle but
        // stays in the set.
        if (index >= document.items.size()) continue;
        if (const auto r = itemBounds(document.items[index])) rects.push_back(*r);
    }
    selection.bounds = printSelectionRect(cadSelectionBounds(state), rects, measureViewScale(state));
    return selection;
}

// "all" matches no branch and returns the defaults, which mean the whole drawing; an unknown key
// ends the same way. An area can also stay empty when the rectangle behind the key is missing.
ResolvedPrintArea resolvePrintArea(const std::string& key, const std::optional<QRectF>& visibleArea,
                                   const std::optional<QRectF>& printWindow,
                                   const std::optional<QRectF>& selectionBounds) {
    ResolvedPrintArea out;
    if (key == "window") {
        out.startWindowTool = true;
    } else if (key == "view") {
        out.area = visibleArea;
    } else if (key == "chosen") {
        out.area = printWindow;
    } else if (key == "selection" || key == "only") {
        out.area = selectionBounds;
        out.onlySelection = key == "only";
    } else if (key.rfind(kPrintAreaLayoutKey, 0) == 0) {
        out.layoutHandle = key.substr(std::string(kPrintAreaLayoutKey).size());
    }
    return out;
}

// With a layout, both the paper name and the landscape switch are ignored.
QSizeF printPaperSizeMm(const std::string& paper, bool landscape, const CadLayout* layout) {
    if (layout != nullptr) return layout->paperSizeMm();
    return modelPaperSizeMm(paper, landscape);
}

const char* printScaleNote(bool withLayout) {
    return withLayout ? kLayoutScaleNote : kModelFitNote;
}

std::string layoutPaperLine(const CadLayout& layout) {
    const QSizeF paper = layout.paperSizeMm();
    // Not printf: its ties go to even and its decimal mark follows the user's locale.
    return layout.name + "\n" + toStringAsFixed(paper.width(), 1) + " × " +
           toStringAsFixed(paper.height(), 1) + " mm";
}

// Completes with the clicked line's key. The options are captured by value, so the caller's list
// need not outlive the call.
framework::Future<std::optional<std::string>> showPrintAreaDialog(
    MeasureEditorState& state, const std::vector<PrintAreaOption>& options) {
    return showEditorDialog(
               state,
               [options](QWidget* parent) {
                   auto* body = new QWidget(parent);
                   body->setObjectName(QStringLiteral("print-area-dialog"));
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(20, 18, 20, 14);
                   column->setSpacing(4);
                   auto* title = new QLabel(u(kPrintAreaTitle), body);
                   title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
                   column->addWidget(title);
                   for (const PrintAreaOption& option : options) {
                       auto* line = new QPushButton(u(option.text), body);
                       line->setObjectName(u("print-area-" + option.key));
                       line->setFlat(true);
                       line->setStyleSheet(
                           QStringLiteral("QPushButton { text-align: left; padding: 10px 4px; }"));
                       const std::string key = option.key;
                       // The button is also the connection's context object, so the handler goes
                       // away with it.
                       QObject::connect(line, &QPushButton::clicked, line, [line, key] {
                           framework::closeModal(line, std::any(key));
                       });
                       column->addWidget(line);
                   }
                   return body;
               })
        .then([](const std::any& answer) -> std::optional<std::string> {
            // The cast succeeds only for an exact std::string, the type the click handler stores;
            // any other answer, including an empty one, counts as a dismissal.
            if (const auto* key = std::any_cast<std::string>(&answer)) return *key;
            return std::nullopt;
        });
}

}  // namespace quillmark::primer
