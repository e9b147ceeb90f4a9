// libFuzzer entry: the DXF reader (ASCII and binary) on arbitrary bytes, then the plots and
// lines the measuring tools take from the drawing (read straight from the decoded drawing, they
// must be the very ones its object list gives), and the editor's form of the same drawing (its
// records packed), which must unpack to the very list the reader gave. A refusal is the reader's
// own error; anything else escaping, a crash, undefined behaviour or runaway memory is a finding.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "cad/dxf_plots_lines.h"
#include "cad/dxf_reader.h"

using namespace quillmark::cad;

namespace {

// The same outlines, point for point to the bit (both routes work out each point alike).
bool sameOutlines(const std::vector<CadOutline>& a, const std::vector<CadOutline>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].layer != b[i].layer || a[i].hiddenInFile != b[i].hiddenInFile ||
            a[i].points.size() != b[i].points.size()) {
            return false;
        }
        for (std::size_t k = 0; k < a[i].points.size(); ++k) {
            if (std::bit_cast<std::uint64_t>(a[i].points[k].x) !=
                    std::bit_cast<std::uint64_t>(b[i].points[k].x) ||
                std::bit_cast<std::uint64_t>(a[i].points[k].y) !=
                    std::bit_cast<std::uint64_t>(b[i].points[k].y)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CadObjectList list;
    try {
        list = readDxf(std::span(data, size));
    } catch (const DxfFormatError&) {
        return 0;
    }
    if (!list.is_object() || !list.contains("OBJECTS")) std::abort();
    const CadPlotsAndLines fromList = cadPlotsAndLines(list);
    (void)cadPlotsAndLines(list, 0.3048);
    {
        const CadPlotsAndLines fromDrawing =
            cadPlotsAndLines(readDxfDrawing(std::span(data, size)));
        if (fromDrawing.insUnits != fromList.insUnits ||
            !sameOutlines(fromDrawing.plots, fromList.plots) ||
            !sameOutlines(fromDrawing.lines, fromList.lines)) {
            std::abort();
        }
    }
    // The bytes were read once, so they read again; their texts are compared, as a coordinate
    // that is not a number equals nothing.
    CadObjectList packed = readDxfDrawing(std::span(data, size)).toPackedObjectList();
    if (unpackedCadRecords(packed["OBJECTS"]).dump() != list["OBJECTS"].dump()) std::abort();
    // The form a project writes is the same from either.
    if (storedCadRecords(packed["OBJECTS"]).dump() != storedCadRecords(list["OBJECTS"]).dump()) {
        std::abort();
    }
    (void)cadPlotsAndLines(packed);
    return 0;
}
