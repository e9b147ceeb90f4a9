// Writes two different bundles in turn through ".pending" until it is killed. Each bundle is a
// long run of one letter, so a torn file is easy to tell from a whole one.
#include <cstdio>
#include <string>
#include <vector>

#include "storage/primer_store/pending_file_write.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER KEY\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> a(300'000, 'A');
    const std::vector<std::uint8_t> b(200'000, 'B');
    quillmark::primer_store::writeThroughPendingNow(argv[1], argv[2], a);
    std::puts("ready");
    std::fflush(stdout);
    for (unsigned i = 0;; ++i) {
        quillmark::primer_store::writeThroughPendingNow(argv[1], argv[2], i % 2 ? a : b);
    }
}
