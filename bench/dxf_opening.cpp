// The readings of a DXF as the program opens one (see dxf_opening.h), in a process that holds
// only what they call: bench_dxf_reader runs it for the decoded drawing, the editor's opening and
// the outside-file route, and measures it as a whole process beside GDAL's ogrinfo. The rest of
// the program (its screens, the document, the bundle writer, the services, the CAD painting and
// colours, and with them Qt Gui and Widgets), which these readings never call, would add some
// 18 MB of its libraries' pages to every peak, over three times a small drawing's size; the
// program itself opens a drawing with them already loaded.
//
//   bench_dxf_opening --read PATH [--model|--dump OUT|--route [--dump OUT]]

#include "dxf_opening.h"

#include <cstdio>

#include "platform/process_memory.h"

int main(int argc, char** argv) {
    // The reading runs under the memory policy the program sets for itself.
    quillmark::platform::setProcessMemoryPolicy();
    const int result = quillmark::bench::readDxfOpening(argc, argv);
    if (result == 2) {
        std::fprintf(stderr, "usage: %s --read PATH [--model|--dump OUT|--route [--dump OUT]]\n",
                     argv[0]);
    }
    return result;
}
