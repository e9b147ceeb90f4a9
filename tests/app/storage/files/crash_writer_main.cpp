// Test helper: autosaves one document over and over until it is killed. Each document carries its
// number and a fill that is derived from the number, so a reader can tell a whole document from a
// torn one. It continues the numbering of the document it finds and writes one line to standard
// output once its first write has started. It writes through the per-target write queue that the
// storage layer's writers forward to, without the UI framework, so that it starts in a few
// milliseconds and the test can kill it many times.
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>

#include "crash_document.h"
#include "shell/seams/atomic_file.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string target = argv[1];
    std::ifstream in(target, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the number is needed: read it from the document's fixed opening, without parsing
    // the whole document (the test starts this program hundreds of times).
    long long seq = 0;
    if (std::sscanf(text.c_str(), "{\"seq\":%lld,", &seq) != 1) seq = 0;
    long long next = seq + 1;
    for (bool first = true;; first = false) {
        auto outcome = std::make_shared<std::promise<bool>>();
        std::future<bool> written = outcome->get_future();
        quillmark::queueFileWrite(target, crashDocument(next), [outcome](std::exception_ptr error) {
            outcome->set_value(!error);
        });
        if (first) {
            std::puts("writing");
            std::fflush(stdout);
        }
        if (!written.get()) return 1;
        ++next;
    }
}
