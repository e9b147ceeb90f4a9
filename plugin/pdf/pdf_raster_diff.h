#pragma once
// The raster comparison of two PDF files on the test channel ("pdfRasterDiff").

#include "embedding/encodable_value.h"
#include "plugin/core/method_spec.h"
#include "plugin/core/outcome.h"

namespace quillmark {

// {"a", "b", optional "dpi" (300), "channel" (8, integers only), "diff" (prefix of the pictures)}
// -> {"pagesA", "pagesB", "pages": [{"width", "height", "sameSize", "differing", "ink",
// "bandDiffering", "bandPixels", "maxDelta"}]}. Open and render failures throw.
Outcome pdfRasterDiff(const embedding::EncodableValue& arguments);

// Adds the comparison's method to the test channel's method list: on the one-thread PDF
// engine pool, failures "native-file-error", bad arguments "bad-args".
void pdfRasterDiffSpec(ChannelSpec& channel);

}  // namespace quillmark
