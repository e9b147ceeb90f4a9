// libFuzzer entry: the answers of the release check as the installed build reads them: a status
// answer (for the build and package the first byte chooses) with its verdict, warning and card,
// and a refusal that disables the build. A card read must survive being written as the release
// control file keeps it and read again unchanged. A crash, undefined behaviour, an escaping
// exception or runaway memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "services/updates/release_check.h"
#include "shell/app_services.h"
#include "shell/seams/update_action_reader.h"

using namespace quillmark;

// The program's seams are made at its start, with every service behind them; of those the
// readers use only the service's host, which update links are checked against.
AppServiceSeams& quillmark::appServiceSeams() {
    static AppServiceSeams* seams = [] {
        auto* made = new AppServiceSeams();
        made->webHost = "https://example.com";
        return made;
    }();
    return *seams;
}

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

void checkCard(const std::optional<UpdateAction>& card) {
    if (!card) return;
    const std::optional<UpdateAction> again = readUpdateAction(updateActionToJson(*card));
    check(again.has_value(), "a card written is read again");
    check(again->action == card->action && again->title == card->title &&
              again->message == card->message && again->url == card->url &&
              again->whatsNew == card->whatsNew && again->button == card->button &&
              again->blockAt == card->blockAt,
          "a card survives a write and a read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    InstalledPackage installed;
    installed.packageName = (data[0] & 1) != 0 ? "com.quillmark.desktop" : "x";
    installed.buildNumber = std::to_string(data[0] >> 1);
    const std::int64_t build = data[0] >> 1;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto quiet = [](const std::string&) {};

    if (const auto reading = readReleaseStatusAnswer(body, build, installed, quiet)) {
        checkCard(reading->card);
        if (const auto warning = releaseWarningOf(reading->answer)) {
            check(!warning->rule.empty(), "a warning has its rule");
            checkCard(warning->card);
        }
        if (reading->message) {
            (void)releaseControlFileText(build, reading->enabled, *reading->message, installed,
                                         reading->card);
        }
    }
    if (const auto error = readReleaseDisabledError(body)) {
        (void)filterReleaseVerdict(*error, installed, quiet);
    }
    return 0;
}
