// libFuzzer entry: the DXF reader (ASCII and binary) on arbitrary bytes, then the plots and
// lines the measuring tools take from the drawing, and the editor's form of the same drawing (its
// records packed), which must unpack to the very list the reader gave. A refusal is the reader's
// own error; anything else escaping, a crash, undefined behaviour or runaway memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "cad/cad_packed_points.h"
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
    // The bytes were read once, so they read again; their texts are compared, as a coordinate
    // that is not a number equals nothing.
    CadObjectList packed = readDxfDrawing(std::span(data, size)).toPackedObjectList();
    if (unpackedCadRecords(packed["OBJECTS"]).dump() != list["OBJECTS"].dump()) std::abort();
    (void)cadPlotsAndLines(packed);
    return 0;
}
