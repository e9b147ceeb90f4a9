// libFuzzer entry: the DXF reader (ASCII and binary) on arbitrary bytes, then the plots and
// lines the measuring tools take from the drawing. A refusal is the reader's own error; anything
// else escaping, a crash, undefined behaviour or runaway memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "cad/dxf_plots_lines.h"
#include "cad/dxf_reader.h"

using namespace quillmark::cad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CadObjectList list;
    try {
        list = readDxf(std::span(data, size));
    } catch (const DxfFormatError&) {
        return 0;
    }
    if (!list.is_object() || !list.contains("OBJECTS")) std::abort();
    (void)cadPlotsAndLines(list);
    (void)cadPlotsAndLines(list, 0.3048);
    return 0;
}
