#pragma once
// The program's licence list: collectors that deliver notices of the libraries the program ships,
// gathered by the licence page. Stands in for the UI toolkit's own licence registry.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark {

struct LicenceEntry {
    std::vector<std::string> packages;
    std::string text;
};

using LicenceSink = std::function<void(LicenceEntry)>;
// Delivers entries through the sink, each as soon as its text is ready. The future completes
// when all were delivered, or fails at the first entry whose text could not be assembled; the
// entries delivered before it stay delivered.
using LicenceCollector = std::function<framework::Future<void>(LicenceSink sink)>;

class LicenceRegistry {
  public:
    static void addCollector(LicenceCollector collector);
    static std::size_t collectorCount();
    // Runs the collectors one after the other and answers every entry delivered; a failing
    // collector keeps what it delivered and the next one still runs.
    static framework::Future<std::vector<LicenceEntry>> collectAll();
};

}  // namespace quillmark
