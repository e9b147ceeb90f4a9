// Saves Print Desk's files over and over until it is killed: the last work ("state.json", the
// title "save <n>") and a large pad layout, each through Print Desk's own file writer. Argument:
// the Print Desk folder. Writes one byte to its standard output once the first save has started.
#include <unistd.h>

#include <string>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "tools/print_desk/print_page_names.h"

using namespace quillmark::printdesk;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    const std::string pads = printDeskPadsFolder(folder);
    PdDocument page = PdDocument::create();
    // A layout large enough that much of the time goes into writing it. Its text is made once,
    // so that the time goes into the writes, not into encoding, however slow the build.
    PdJson layout = PdJson::object();
    layout["padTitle"] = std::string(512 * 1024, 'x');
    const std::string layoutRest = layout.dump().substr(1);  // after the opening brace
    bool announced = false;
    for (long long n = 1;; ++n) {
        page.padTitle = "save " + std::to_string(n);
        try {
            writePrintDeskJson(folder, kPrintDeskStateFile, page.toStateJson());
            if (!announced) {
                announced = true;
                const char ready = 'r';
                if (::write(STDOUT_FILENO, &ready, 1) != 1) return 3;
            }
            writePrintDeskFile(padFilePath(pads, "pad-crash", ".json"),
                               "{\"n\":" + std::to_string(n) + "," + layoutRest);
        } catch (...) {
            return 4;
        }
    }
}
