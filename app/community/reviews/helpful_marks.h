#pragma once
// The "helpful" marks this computer has given to customer reviews, kept for the whole run in an
// observable set and in "review-helpful.json" of the app data folder together with the device
// identifier that the community client sends with its requests. The file is read once per run;
// every change of the set replaces the set and rewrites the file whole.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {

class CommunityRestClient;
struct CustomerReview;

using HelpfulMarkIds = std::set<long long>;

// The installation's device id for the community service: "app-" and 28 characters of a-z and
// 0-9 from the system's secure random source.
std::string newCommunityDeviceId();

class HelpfulMarkStore {
  public:
    // The file of the marks (none when there is no app data folder).
    using FileResolver = std::function<framework::Future<std::optional<std::string>>()>;
    // Hands the device identifier to the community client (which keeps its own when it has one).
    using DeviceSink = std::function<void(const std::string&)>;
    // A new identifier ("app-" and 28 random letters and digits).
    using IdentifierMaker = std::function<std::string()>;

    HelpfulMarkStore(FileResolver file, DeviceSink sink, IdentifierMaker maker = {});
    ~HelpfulMarkStore();
    HelpfulMarkStore(const HelpfulMarkStore&) = delete;
    HelpfulMarkStore& operator=(const HelpfulMarkStore&) = delete;

    framework::ValueNotifier<HelpfulMarkIds>& ids() { return ids_; }
    const std::optional<std::string>& deviceIdentifier() const { return device_; }
    bool loadStarted() const { return loadStarted_; }

    // Starts the one load of the file or joins it, then hands the identifier over. Never fails.
    framework::Future<void> ensureLoaded();
    // True when the review says so itself or its id is marked here.
    bool isMarked(const CustomerReview& review) const;
    bool contains(long long id) const { return ids_.value().count(id) > 0; }
    // Adds (removes) the id when it is absent (present) and saves; otherwise nothing.
    framework::Future<void> add(long long id);
    framework::Future<void> remove(long long id);
    // Writes {"device", "ids" ascending} whole; every failure is ignored.
    framework::Future<void> save();
    // What the file holds: {"device", "ids"}.
    nlohmann::ordered_json contentJson() const;

    // Whether a stored identifier is accepted: a text of at least 8 characters.
    static bool acceptsIdentifier(const std::string& text);

  private:
    framework::Future<void> load();
    // Hands the device id, once known, to the client that sends it with its requests.
    void applyCommunityDeviceId();

    FileResolver file_;
    DeviceSink sink_;
    IdentifierMaker maker_;
    framework::ValueNotifier<HelpfulMarkIds> ids_{HelpfulMarkIds{}};
    std::optional<std::string> device_;
    bool loadStarted_ = false;
    std::optional<framework::Future<void>> load_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The app-wide store: the file of the app data folder, the identifier handed to the app's
// community client.
HelpfulMarkStore& helpfulMarkStore();
// Puts `store` in place of the app-wide one (none: back to it). For tests.
void useHelpfulMarkStore(HelpfulMarkStore* store);

// The app-wide marks as the home preview and the reviews page follow them.
framework::ValueNotifier<HelpfulMarkIds>& helpfulReviewIds();
framework::Future<void> loadHelpfulMarks();
void rememberHelpfulMark(long long id);
void forgetHelpfulMark(long long id);

// Fills the home preview's helpful-mark loads (the service call and the local marks) where they
// are not filled yet.
void installHelpfulMarks();

}  // namespace quillmark
