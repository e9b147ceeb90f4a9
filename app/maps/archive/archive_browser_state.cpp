/*
 * Tracks where the user is in the map archive and what is shown there, telling listeners about
 * each change. loadArchiveDivisions must succeed first, since selectArchiveSource does nothing
 * without the divisions. From then on sources, divisions, folders and breadcrumbs lead to
 * openArchiveFolder, which asks for the cached and the current listing side by side. Replies
 * arrive later, so callbacks check closed_ and the current breadcrumb before they change anything.
 * Failures end up in errorText_, while the returned futures complete normally.
 */
#include "maps/archive/archive_browser_state.h"

#include <QString>

#include "maps/archive/mouza_favorites.h"

namespace quillmark {

namespace {

// Rethrowing is the way to learn the type behind an exception_ptr. A MouzaServiceError brings its
// own text; anything else gets the fallback.
std::string messageOf(const std::exception_ptr& error, const char* fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const MouzaServiceError& e) {
        return e.message;
    } catch (...) {
        return fallback;
    }
}

// Goes through QString so that letters outside ASCII are lowered as well, which a bytewise
// conversion of UTF-8 can't do.
std::string lowered(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

}  // namespace

const char* const kCountrySource1Title = "সারাদেশ (সোর্স ২)";
const char* const kCountrySource3Title = "সারাদেশ (সোর্স ৩)";
const char* const kArchiveLoadFailedMessage = "আর্কাইভ লোড করা যায়নি। ইন্টারনেট সংযোগ পরীক্ষা করুন।";
const char* const kFolderLoadFailedMessage = "ফাইল লোড করতে সমস্যা হচ্ছে। পুনরায় চেষ্টা করুন।";

ArchiveBrowserState::ArchiveBrowserState(MouzaArchiveClient& client) : client_(client) {}

// Pending callbacks hold their own copy of closed_, so a reply after destruction can read the flag
// and leave without touching members.
ArchiveBrowserState::~ArchiveBrowserState() {
    *closed_ = true;
}

// Silences pending replies while the object still exists; nothing here clears the flag again.
void ArchiveBrowserState::close() {
    *closed_ = true;
}

void ArchiveBrowserState::setQuery(std::string query) {
    if (query == query_) return;
    query_ = std::move(query);
    notifyListeners();
}

std::vector<ArchiveMapFile> ArchiveBrowserState::filterArchiveFiles() const {
    // " Abc " is searched as "abc" and finds "xABC.pdf"; a query of blanks shows the whole list.
    const std::string q = lowered(QString::fromStdString(query_).trimmed().toStdString());
    if (q.empty()) return files_;
    std::vector<ArchiveMapFile> out;
    for (const ArchiveMapFile& file : files_) {
        if (lowered(file.name).find(q) != std::string::npos) out.push_back(file);
    }
    return out;
}

framework::Future<void> ArchiveBrowserState::loadArchiveDivisions() {
    loading_ = true;
    errorText_.reset();
    notifyListeners();
    auto closed = closed_;
    framework::Promise<void> done;
    client_.fetchDivisions().onComplete(
        [this, closed, done](const framework::Future<MouzaDivisions>& got) {
            // Must come before any use of a member, as the object may be gone. The promise is
            // still completed so that a waiting caller isn't left hanging.
            if (*closed) {
                done.complete();
                return;
            }
            if (got.hasError()) {
                loading_ = false;
                errorText_ = messageOf(got.error(), kArchiveLoadFailedMessage);
                notifyListeners();
                done.complete();
                return;
            }
            divisions_ = got.value();
            // Forced, because source_ already holds this source and the call would otherwise
            // return at once with loading_ still set. The outer future waits for the root folder's
            // listing.
            selectArchiveSource(source_, true).onComplete([done](const framework::Future<void>&) {
                done.complete();
            });
        });
    return done.future();
}

framework::Future<void> ArchiveBrowserState::selectArchiveSource(int source, bool force) {
    if (!divisions_ || (!force && source == source_)) return framework::readyFuture();
    std::string root;
    std::string title;
    if (source == 2) {
        const MouzaDivision* chosen = nullptr;
        for (const MouzaDivision& division : divisions_->divisions) {
            // Keeps the division chosen earlier when the list is loaded again. Coming from another
            // source, rootToken_ normally matches no division and the first one is taken.
            if (division.token == rootToken_) chosen = &division;
        }
        if (!chosen && !divisions_->divisions.empty()) chosen = &divisions_->divisions.front();
        if (!chosen) {
            // No division means no base folder for this source: say so rather than list nothing.
            source_ = source;
            crumbs_.clear();
            crumbIndex_ = 0;
            files_.clear();
            loading_ = false;
            errorText_ = kArchiveLoadFailedMessage;
            notifyListeners();
            return framework::readyFuture();
        }
        root = chosen->token;
        title = chosen->name;
    } else if (source == 3) {
        root = divisions_->source3Token;
        title = kCountrySource3Title;
    } else {
        root = divisions_->source1Token;
        title = kCountrySource1Title;
    }
    source_ = source;
    rootToken_ = root;
    return openArchiveRoot(root, title);
}

framework::Future<void> ArchiveBrowserState::selectDivision(const MouzaDivision& division) {
    // Choosing the open division again doesn't reload it.
    if (division.token == rootToken_ && source_ == 2) return framework::readyFuture();
    rootToken_ = division.token;
    return openArchiveRoot(division.token, division.name);
}

framework::Future<void> ArchiveBrowserState::openArchiveRoot(const std::string& token,
                                                             const std::string& title) {
    // The path is set before the folder is opened, because stillShowing compares replies with the
    // current breadcrumb.
    crumbs_ = {ArchiveBreadcrumb{token, title}};
    crumbIndex_ = 0;
    return openArchiveFolder(token);
}

bool ArchiveBrowserState::stillShowing(const std::string& token) const {
    if (*closed_) return false;
    // Without a current breadcrumb there is nothing to compare with, so the reply is accepted.
    if (crumbIndex_ < 0 || crumbIndex_ >= static_cast<int>(crumbs_.size())) return true;
    // If folder B is opened before the listing of A arrives, A's token no longer matches and its
    // reply is dropped.
    return crumbs_[static_cast<std::size_t>(crumbIndex_)].token == token;
}

framework::Future<void> ArchiveBrowserState::openArchiveFolder(const std::string& token) {
    query_.clear();
    errorText_.reset();
    loading_ = true;
    files_.clear();
    notifyListeners();
    auto closed = closed_;
    framework::Promise<void> done;
    // The callbacks copy the token, since the reference may point into crumbs_, which can change
    // before a reply.
    client_.readCachedListing(token).onComplete(
        [this, closed, token](const framework::Future<std::optional<MouzaFolderListing>>& cached) {
            // A missing or failed cached copy is passed over in silence; the service's answer
            // decides about errors.
            if (*closed || cached.hasError() || !cached.value()) return;
            // The service's answer may have come first: the offline copy never replaces it.
            if (!stillShowing(token) || !loading_) return;
            files_ = cached.value()->files;
            loading_ = false;
            notifyListeners();
        });
    client_.listFolder(token).onComplete(
        [this, closed, done, token](const framework::Future<MouzaFolderListing>& got) {
            // Only this reply completes the future, even when the cached copy was shown earlier or
            // the user has moved on.
            if (*closed || !stillShowing(token)) {
                done.complete();
                return;
            }
            if (got.hasError()) {
                loading_ = false;
                // With a cached listing on screen the failure isn't reported and the files stay.
                if (files_.empty()) errorText_ = messageOf(got.error(), kFolderLoadFailedMessage);
                notifyListeners();
                done.complete();
                return;
            }
            files_ = got.value().files;
            loading_ = false;
            notifyListeners();
            done.complete();
        });
    return done.future();
}

framework::Future<void> ArchiveBrowserState::enterArchiveFolder(const ArchiveMapFile& folder) {
    // Going back leaves the deeper breadcrumbs in place, and entering another folder cuts them
    // off: in A / B / C with A current, opening D gives A / D.
    if (crumbs_.size() > static_cast<std::size_t>(crumbIndex_) + 1)
        crumbs_.resize(static_cast<std::size_t>(crumbIndex_) + 1);
    crumbs_.push_back({folder.token, folder.name});
    crumbIndex_ = static_cast<int>(crumbs_.size()) - 1;
    return openArchiveFolder(folder.token);
}

framework::Future<void> ArchiveBrowserState::goToArchiveCrumb(int index) {
    if (index < 0 || index >= static_cast<int>(crumbs_.size())) return framework::readyFuture();
    // Only the index moves, so the breadcrumbs after it can still be chosen.
    crumbIndex_ = index;
    return openArchiveFolder(crumbs_[static_cast<std::size_t>(index)].token);
}

bool ArchiveBrowserState::goBack() {
    // False at the root tells the caller that there was no step back to take.
    if (crumbIndex_ < 1) return false;
    goToArchiveCrumb(crumbIndex_ - 1);
    return true;
}

framework::Future<void> ArchiveBrowserState::retry() {
    // Reloads the current folder. Without a breadcrumb, as after a failed first load or an empty
    // division list, it starts over from the divisions.
    if (crumbIndex_ >= 0 && crumbIndex_ < static_cast<int>(crumbs_.size()))
        return openArchiveFolder(crumbs_[static_cast<std::size_t>(crumbIndex_)].token);
    return loadArchiveDivisions();
}

framework::Future<void> ArchiveBrowserState::refreshArchiveFolder() {
    // Unlike retry, this does nothing when no folder is open.
    if (crumbIndex_ < 0 || crumbIndex_ >= static_cast<int>(crumbs_.size()))
        return framework::readyFuture();
    return openArchiveFolder(crumbs_[static_cast<std::size_t>(crumbIndex_)].token);
}

}  // namespace quillmark
