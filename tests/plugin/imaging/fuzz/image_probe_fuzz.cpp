// Fuzz target for the orientation and resolution probe: the EXIF walker over JPEG APP1, PNG eXIf
// and WebP EXIF blocks, and the PNG pHYs walk. Any bytes must give an answer without reading out
// of bounds or walking without end; the whole input is the file.

#include <cmath>
#include <cstdint>
#include <vector>

#include "plugin/imaging/image_ops.h"
#include "tests/plugin/imaging/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that a read one past the end is caught even where
    // libFuzzer's own buffer would allow it.
    const std::vector<uint8_t> bytes(data, data + size);
    const quillmark::ImageProbe probe = quillmark::probeImage(bytes.data(), bytes.size());
    if (probe.hasDpi) {
        QM_FUZZ_CHECK(std::isfinite(probe.dpi) && probe.dpi >= 0);
    } else {
        QM_FUZZ_CHECK(probe.dpi == 0);
    }
    return 0;
}
