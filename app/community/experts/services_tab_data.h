#pragma once
// What the services tab's landing loads: the number of experts per service category, the
// featured experts and the service categories, each of which never fails (a count becomes
// nothing, the featured list empty, the categories the built-in six), and the support chat link.
// The expert directory itself belongs to the community layer, which installs it.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/reviews/community_records.h"
#include "framework/future.h"

class QWidget;

namespace quillmark {

struct NamedItem {
    long long id = 0;
    QString name;
    std::string slug;
    bool operator==(const NamedItem&) const = default;
};

struct ExpertQuery {
    // No category filter when none.
    std::optional<std::string> category;
    bool verifiedOnly = false;
    std::string sort = "newest";
    int page = 1;
    int perPage = 1;
    bool operator==(const ExpertQuery&) const = default;
};

// One page of the directory and the number of all matching experts.
struct ExpertPage {
    std::vector<ExpertProfile> experts;
    long long total = 0;
};

// The community service's expert directory (failures arrive as failed futures).
class ExpertDirectory {
  public:
    virtual ~ExpertDirectory() = default;
    virtual framework::Future<ExpertPage> listExperts(const ExpertQuery& query) = 0;
    virtual framework::Future<std::vector<ExpertProfile>> marqueeExperts() = 0;
    virtual framework::Future<std::vector<NamedItem>> expertCategories() = 0;
};

// The app-wide directory; until the community layer installs one, every request fails.
ExpertDirectory& expertDirectory();
void setExpertDirectory(std::shared_ptr<ExpertDirectory> directory);

// The six built-in service categories.
const std::vector<NamedItem>& fallbackServiceCategories();

// The number of experts in the category (the whole directory for none); nothing on failure.
framework::Future<std::optional<long long>> countServiceExperts(
    ExpertDirectory& directory, const std::optional<std::string>& categorySlug);

// The first 8 of the marquee, or else the 8 newest verified experts; empty on failure.
framework::Future<std::vector<ExpertProfile>> loadFeaturedExperts(ExpertDirectory& directory);

// The service's categories, or the built-in six when it answers none or fails.
framework::Future<std::vector<NamedItem>> loadServiceCategories(ExpertDirectory& directory);

// Opens the support chat link outside the program; when it does not open and `page` is still
// shown, "লিংক খোলা যায়নি" shows for 4 s. `launch` opens a link (default: the URL launcher).
void openSupportChatLink(QWidget* page,
                         std::function<framework::Future<bool>(const std::string&)> launch = {});

}  // namespace quillmark
