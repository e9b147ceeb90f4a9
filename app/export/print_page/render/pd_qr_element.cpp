/*
 * Draws the QR symbol of an element's text as filled vector modules on a white square, or a dashed
 * frame when there is no matrix for the text.
 */
#include "export/print_page/render/pd_qr_element.h"

#include <algorithm>

#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_page_recording.h"

namespace quillmark::print_page {

void paintQrElement(VectorCanvas& canvas, const PdElement& element) {
    const PdRect r = element.rect();
    const std::optional<QrMatrix> matrix = qrMatrixFor(element.text("qrData"));
    if (!matrix) {
        const PdJson& emptySlot = element.at("emptySlot");
        // Only a stored false hides the frame; a missing key or another type still shows it.
        if (emptySlot.is_boolean() && !emptySlot.get<bool>()) return;
        canvas.drawPath(vpath::rectPath({r.left + 1, r.top + 1, r.width() - 2, r.height() - 2}),
                        std::nullopt, ArgbColour{0xFFCBD5E1u}, 1, StrokeCap::butt,
                        StrokeJoin::miter, std::vector<double>{4, 3});
        return;
    }
    // The largest centred square: a 120 by 80 element gives a side of 80, starting 20 from the
    // left.
    const double a = std::min(r.width(), r.height());
    const PdVecRect square{r.left + (r.width() - a) / 2, r.top + (r.height() - a) / 2, a, a};
    canvas.drawPath(vpath::rectPath(square), ArgbColour{0xFFFFFFFFu}, std::nullopt);
    canvas.drawPath(qrModulesPath(*matrix, square),
                    parseHexColour(element.at("color"), 0xFF000000u), std::nullopt);
}

}  // namespace quillmark::print_page
