/*
 * Holds the process-wide collector list and runs it strictly in sequence: collectAll copies the
 * list into a shared Gathering, and runFrom chains itself through futures until the copy is used
 * up. A collector added meanwhile waits for the next collectAll.
 */
#include "shell/settings/licence_registry.h"

#include <memory>

namespace quillmark {

namespace {

std::vector<LicenceCollector>& collectors() {
    static auto* list = new std::vector<LicenceCollector>();
    return *list;
}

// Kept alive by the sinks and continuations that share it.
struct Gathering {
    std::vector<LicenceCollector> collectors;
    std::size_t next = 0;
    std::vector<LicenceEntry> entries;
};

framework::Future<void> runFrom(std::shared_ptr<Gathering> gathering) {
    if (gathering->next >= gathering->collectors.size()) return framework::readyFuture();
    // The index moves on before the call, so a failing collector is not run again.
    LicenceCollector collector = gathering->collectors[gathering->next++];
    framework::Future<void> done;
    try {
        done = collector(
            [gathering](LicenceEntry entry) { gathering->entries.push_back(std::move(entry)); });
    } catch (...) {
        // A throw becomes a failed future, so both kinds of failure end in the catchError below.
        done = framework::Future<void>::failed(std::current_exception());
    }
    if (!done.valid()) done = framework::readyFuture();
    return done.catchError([](std::exception_ptr) {}).then([gathering] {
        return runFrom(gathering);
    });
}

}  // namespace

void LicenceRegistry::addCollector(LicenceCollector collector) {
    if (collector) collectors().push_back(std::move(collector));
}

std::size_t LicenceRegistry::collectorCount() {
    return collectors().size();
}

framework::Future<std::vector<LicenceEntry>> LicenceRegistry::collectAll() {
    auto gathering = std::make_shared<Gathering>();
    gathering->collectors = collectors();
    return runFrom(gathering).then([gathering] { return gathering->entries; });
}

}  // namespace quillmark
