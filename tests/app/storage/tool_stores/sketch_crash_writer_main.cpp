// Autosaves a hand sketch over and over until it is killed. Save number n files the sketch under
// the key "k" + n % 25 (so the project limit keeps deleting), names the photo "photo <n>.jpg" and
// gives it the bytes "photo <n>". Writes one byte to its standard output once saving has begun.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/seams/app_folders.h"
#include "storage/tool_stores/hand_sketch_autosave.h"
#include "storage/workfolders/tool_work_folder.h"

using namespace quillmark;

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
    if (argc < 2) return 2;
    QCoreApplication app(argc, argv);
    const std::string appData = argv[1];
    // Numbers go on from the sketch on disk, so a later save always has a higher number.
    long long seq = 0;
    if (const auto previous =
            workfolders::readRecordObject(appData + "/hand_sketch/autosave.json")) {
        seq = previous->value("seq", 0LL);
    }
    SketchDocument sketch;
    HandSketchAutosave editor(
        HandSketchStore(fixedFolder(appData)),
        HandSketchEditorHooks{[&]() -> const SketchDocument& { return sketch; },
                              [] { return true; }, nullptr});
    bool announced = false;
    std::function<void()> again = [&] {
        ++seq;
        sketch.header().key = numbered("k", seq % 25);
        sketch.body()["seq"] = seq;
        sketch.body()["plots"] = nlohmann::ordered_json::array({{{"id", seq}}});
        sketch.body()["underlay"] = {{"file", numbered("photo ", seq) + ".jpg"}};
        editor.setPhoto(numbered("photo ", seq));
        editor.autosave().then([&] { QTimer::singleShot(0, again); });
        if (!announced) {
            announced = true;
            const char ready = 'r';
            if (::write(STDOUT_FILENO, &ready, 1) != 1) return;
        }
    };
    QTimer::singleShot(0, again);
    return app.exec();
}
