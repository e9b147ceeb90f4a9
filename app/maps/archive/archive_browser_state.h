#pragma once
// What the mouza archive browser holds while it is open: the divisions and country-wide roots,
// the chosen source and root, the trail of folders walked down from the root (with the forward
// history kept until another folder is entered), the shown folder's entries, the loading and
// error states and the search text. Loads overlap freely; an answer is applied only while the
// browser is open and, for a folder, only while that folder is still the one shown.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "maps/archive/mouza_archive_client.h"

namespace quillmark {

struct ArchiveBreadcrumb {
    std::string token;
    std::string title;

    bool operator==(const ArchiveBreadcrumb&) const = default;
};

// The archive's sources in the selector's order: 2 (the divisions), 1 and 3 (country-wide).
inline constexpr int kArchiveSources[] = {2, 1, 3};

// "সারাদেশ (সোর্স ২)", "সারাদেশ (সোর্স ৩)", and the load failures' fixed texts.
extern const char* const kCountrySource1Title;
extern const char* const kCountrySource3Title;
extern const char* const kArchiveLoadFailedMessage;
extern const char* const kFolderLoadFailedMessage;

class ArchiveBrowserState : public framework::ChangeNotifier {
  public:
    explicit ArchiveBrowserState(MouzaArchiveClient& client);
    ~ArchiveBrowserState() override;

    const std::optional<MouzaDivisions>& divisions() const { return divisions_; }
    int source() const { return source_; }
    const std::string& rootToken() const { return rootToken_; }
    const std::vector<ArchiveBreadcrumb>& crumbs() const { return crumbs_; }
    int crumbIndex() const { return crumbIndex_; }
    const std::vector<ArchiveMapFile>& files() const { return files_; }
    bool loading() const { return loading_; }
    const std::optional<std::string>& errorText() const { return errorText_; }
    const std::string& query() const { return query_; }
    bool closed() const { return *closed_; }

    // The search text (the screen's field holds the same text).
    void setQuery(std::string query);
    // The shown folder's entries whose lower-cased name holds the trimmed, lower-cased search
    // text (all of them for an empty search), in their order.
    std::vector<ArchiveMapFile> filterArchiveFiles() const;

    // Fetches the divisions, then opens the current source's root (forced). On failure the
    // service's message, else "আর্কাইভ লোড করা যায়নি। ইন্টারনেট সংযোগ পরীক্ষা করুন।".
    framework::Future<void> loadArchiveDivisions();
    // Nothing before the divisions arrived, nor for the current source unless forced.
    framework::Future<void> selectArchiveSource(int source, bool force = false);
    // Nothing when the division is already the root of source 2.
    framework::Future<void> selectDivision(const MouzaDivision& division);
    // One crumb for the root, then its listing.
    framework::Future<void> openArchiveRoot(const std::string& token, const std::string& title);
    // Empties the search and the list, shows the offline copy at once when there is one, then the
    // service's listing; a failure with nothing shown sets the error text.
    framework::Future<void> openArchiveFolder(const std::string& token);
    // Drops the forward crumbs, appends the folder and opens it.
    framework::Future<void> enterArchiveFolder(const ArchiveMapFile& folder);
    // Opens crumb i, keeping every crumb; nothing for an index outside the trail.
    framework::Future<void> goToArchiveCrumb(int index);
    // The back request: up one crumb; false at the root (the screen then closes).
    bool goBack();
    // The shown crumb's folder again; the divisions when there is no crumb.
    framework::Future<void> retry();
    // The shown crumb's folder again; nothing without a crumb.
    framework::Future<void> refreshArchiveFolder();

    // The browser closed: no answer changes anything from now on.
    void close();

  private:
    bool stillShowing(const std::string& token) const;

    MouzaArchiveClient& client_;
    std::optional<MouzaDivisions> divisions_;
    int source_ = 2;
    std::string rootToken_;
    std::vector<ArchiveBreadcrumb> crumbs_;
    int crumbIndex_ = 0;
    std::vector<ArchiveMapFile> files_;
    bool loading_ = true;
    std::optional<std::string> errorText_;
    std::string query_;
    std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
};

}  // namespace quillmark
