// Saves a tool work folder over and over through the autosave chain until it is killed: record
// number n names a copy of source k for k in n % 3 .. n % 3 + 1 (wanted as "sources/map<k>.bin",
// named as the folder decides), each holding "source <k> of <n>". Writes one byte to its standard
// output once the first save has started.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/workfolders/autosave_chain.h"
#include "storage/workfolders/tool_work_folder.h"

using namespace quillmark::workfolders;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QCoreApplication app(argc, argv);
    ToolWorkFolder folder(argv[1]);
    // Numbers go on from the record on disk, so a later save always has a higher number.
    long long seq = 0;
    if (const auto previous = readRecordObject(folder.projectFile())) {
        seq = previous->value("seq", 0LL);
    }
    bool announced = false;
    AutosaveChain chain({}, [&]() -> std::optional<AutosaveSnapshot> {
        const long long n = ++seq;
        std::map<std::string, SourceFile> sources;
        std::string names;
        for (long long k = n % 3; k <= n % 3 + 1; ++k) {
            const std::string text = "source " + std::to_string(k) + " of " + std::to_string(n);
            const std::string key = std::to_string(k);
            auto bytes =
                std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
            const std::string path = folder.copyPathFor(key, bytes, "sources/map" + key + ".bin");
            sources[key] = {bytes, path};
            names += (names.empty() ? "\"" : ",\"") + path + "\"";
        }
        const std::string record =
            "{\"seq\":" + std::to_string(n) + ",\"sources\":[" + names + "]}";
        return AutosaveSnapshot{std::nullopt, [&folder, record, sources] {
                                    return folder.saveRecord(record, sources);
                                }};
    });
    std::function<void()> again = [&] {
        chain.saveNow().then([&] { QTimer::singleShot(0, again); });
        if (!announced) {
            announced = true;
            const char ready = 'r';
            if (::write(STDOUT_FILENO, &ready, 1) != 1) return;
        }
    };
    QTimer::singleShot(0, again);
    return app.exec();
}
