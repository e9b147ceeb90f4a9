/*
 * Asks an expert directory for counts, featured experts and categories, and turns failures into
 * plain values the landing can show. The three loaders guard twice: a try block for a request that
 * throws at once, and catchError for a future that fails later. They work on the directory they
 * are given; the app-wide one sits in a single slot that starts with a directory failing its
 * requests and is replaced through setExpertDirectory. The support chat link is opened here too,
 * with a message on the page when the launch reports false.
 */
#include "community/experts/services_tab_data.h"

#include <QPointer>
#include <QWidget>
#include <stdexcept>

#include "framework/message_host.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

// Used both as the cap on the marquee and as the page size of the request that replaces an empty
// marquee, so the two sources give lists of the same maximum length.
constexpr std::size_t kFeaturedCount = 8;

// No directory is reachable until the community layer installs one.
class UnavailableExpertDirectory final : public ExpertDirectory {
  public:
    framework::Future<ExpertPage> listExperts(const ExpertQuery&) override {
        return framework::Future<ExpertPage>::failed(unavailable());
    }
    framework::Future<std::vector<ExpertProfile>> marqueeExperts() override {
        return framework::Future<std::vector<ExpertProfile>>::failed(unavailable());
    }
    framework::Future<std::vector<NamedItem>> expertCategories() override {
        return framework::Future<std::vector<NamedItem>>::failed(unavailable());
    }

  private:
    // The error travels inside the returned future instead of being thrown, so callers meet it in
    // catchError like a failed request.
    static std::exception_ptr unavailable() {
        return std::make_exception_ptr(std::runtime_error("expert directory unavailable"));
    }
};

std::shared_ptr<ExpertDirectory>& directorySlot() {
    // Created on first use and never deleted, so it can still be reached while other static
    // objects are destroyed at exit. It starts filled because expertDirectory() dereferences it
    // without a check.
    static auto* slot =
        new std::shared_ptr<ExpertDirectory>(std::make_shared<UnavailableExpertDirectory>());
    return *slot;
}

}  // namespace

// The reference lasts only while something owns that directory: a later setExpertDirectory gives
// up the slot's share, so fetch it anew rather than keeping it.
ExpertDirectory& expertDirectory() {
    return *directorySlot();
}

void setExpertDirectory(std::shared_ptr<ExpertDirectory> directory) {
    // A null directory is ignored and the present one stays, which keeps the slot from ever being
    // empty.
    if (directory) directorySlot() = std::move(directory);
}

const std::vector<NamedItem>& fallbackServiceCategories() {
    static const std::vector<NamedItem> categories{
        {1, QStringLiteral("সার্ভে সেবা"), "survey"},
        {2, QStringLiteral("আইনি পরামর্শ"), "legal-advice"},
        {3, QStringLiteral("ভূমি বিষয়ক পরামর্শ"), "land-consultation"},
        {4, QStringLiteral("দলিল তল্লাশি সেবা"), "document-search"},
        {5, QStringLiteral("নামজারি আবেদন সেবা"), "mutation-service"},
        {6, QStringLiteral("ভূমি সহায়তা কেন্দ্র"), "document-processing"},
    };
    return categories;
}

framework::Future<std::optional<long long>> countServiceExperts(
    ExpertDirectory& directory, const std::optional<std::string>& categorySlug) {
    // Only the total is wanted, so one record per page is enough: with 37 matching experts the
    // answer carries at most one of them and a total of 37. Unverified experts count as well.
    ExpertQuery query;
    query.category = categorySlug;
    query.verifiedOnly = false;
    query.sort = "newest";
    query.page = 1;
    query.perPage = 1;
    framework::Future<ExpertPage> page;
    try {
        page = directory.listExperts(query);
    } catch (...) {
        return framework::readyFuture(std::optional<long long>());
    }
    // An empty category gives 0, while a failure gives no value, so a caller can tell the two
    // apart.
    return page
        .then([](const ExpertPage& answer) { return std::optional<long long>(answer.total); })
        .catchError([](std::exception_ptr) { return std::optional<long long>(); });
}

framework::Future<std::vector<ExpertProfile>> loadFeaturedExperts(ExpertDirectory& directory) {
    using List = std::vector<ExpertProfile>;
    // The continuation keeps this bare pointer for the second request, so the directory must
    // outlive the marquee's answer.
    ExpertDirectory* dir = &directory;
    framework::Future<List> marquee;
    try {
        marquee = directory.marqueeExperts();
    } catch (...) {
        return framework::readyFuture(List());
    }
    return marquee
        .then([dir](const List& experts) -> framework::Future<List> {
            if (!experts.empty()) {
                // A marquee of 12 is cut to 8; one of 3 stays at 3 and is not topped up from the
                // directory.
                List first(experts.begin(), experts.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  kFeaturedCount, experts.size())));
                return framework::readyFuture(std::move(first));
            }
            ExpertQuery query;
            query.verifiedOnly = true;
            query.sort = "newest";
            query.page = 1;
            query.perPage = static_cast<int>(kFeaturedCount);
            // A failure of this second request passes through the returned future to the same
            // catchError, and so also ends as an empty list.
            return dir->listExperts(query).then(
                [](const ExpertPage& page) { return page.experts; });
        })
        .catchError([](std::exception_ptr) { return List(); });
}

framework::Future<std::vector<NamedItem>> loadServiceCategories(ExpertDirectory& directory) {
    using List = std::vector<NamedItem>;
    framework::Future<List> categories;
    try {
        categories = directory.expertCategories();
    } catch (...) {
        return framework::readyFuture(fallbackServiceCategories());
    }
    return categories
        .then([](const List& answer) {
            // The lambda returns by value, so the future gets its own copy of whichever list is
            // chosen, not a reference to the answer or to the static list.
            return answer.empty() ? fallbackServiceCategories() : answer;
        })
        .catchError([](std::exception_ptr) { return fallbackServiceCategories(); });
}

void openSupportChatLink(QWidget* page,
                         std::function<framework::Future<bool>(const std::string&)> launch) {
    if (!launch) launch = [](const std::string& url) { return launchLink(url); };
    // The launch may finish after the page is gone; the QPointer then reads null and no message is
    // attempted.
    QPointer<QWidget> shown(page);
    launch(serviceLinks().supportChatLink).then([shown](bool opened) {
        if (opened || !shown) return;
        framework::MessageHost* host = framework::MessageHost::maybeOf(shown);
        if (!host) return;
        framework::SnackBar bar;
        bar.message = QStringLiteral("লিংক খোলা যায়নি");
        bar.duration = std::chrono::milliseconds(4000);
        host->showSnackBar(std::move(bar));
    });
}

}  // namespace quillmark
