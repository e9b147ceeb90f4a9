// libFuzzer entry: service HTML (an announcement's body) turned into styled text runs. Beside not
// crashing, every run must hold text or a line break, and a tappable link must be a safe https
// address; input past the limits gives no runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/html/html_fragment.h"
#include "shell/settings/safe_links.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    bool within = true;
    const auto runs = quillmark::renderHtmlFragment(html, &within);
    if (!within) check(runs.empty(), "refused input gives no runs");
    for (const quillmark::HtmlTextRun& run : runs) {
        check(!run.text.empty(), "a run holds text");
        if (!run.link.empty()) check(quillmark::isSafeHttpsLink(run.link), "links are safe https");
    }
    (void)quillmark::htmlRunsText(runs);
    return 0;
}
