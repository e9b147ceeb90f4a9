// Saves a Map Scrubber job folder over and over until it is killed: job n is the file
// "f<n>.<ext>" (ext cycling through pdf, png, jpg, so the copy's name changes every save) on page
// n, whose bytes read "job <n>". Writes one byte to its standard output once the first save has
// started.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "tools/map_scrubber/scr_job_folder.h"

using namespace quillmark::mapfolders;

namespace {

// `prefix` followed by `n`, built by appending: GCC's optimiser warns of an overlapping copy in
// the insert that a literal's `+` with a temporary string makes (a false alarm, but a loud one).
std::string numbered(const char* prefix, long long n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    QCoreApplication app(argc, argv);
    auto folder = std::make_shared<ScrJobFolder>(argv[1]);
    // Numbers go on from where the previous saver stopped, so a later save has a higher number.
    int n = std::stoi(argv[2]);
    bool announced = false;
    const char* extensions[] = {"pdf", "png", "jpg"};
    std::function<void()> again = [&] {
        ++n;
        ScrJobSnapshot job;
        job.fileName = numbered("f", n) + "." + extensions[n % 3];
        const std::string text = numbered("job ", n);
        job.bytes = std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
        job.page = n;
        saveScrubberJob(folder, job).whenComplete([&] { QTimer::singleShot(0, again); });
        if (!announced) {
            announced = true;
            const char ready = 'r';
            if (::write(STDOUT_FILENO, &ready, 1) != 1) return;
        }
    };
    QTimer::singleShot(0, again);
    return app.exec();
}
