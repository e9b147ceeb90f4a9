#include "community/reviews/helpful_marks.h"

#include <nlohmann/json.hpp>

#include "community/reviews/community_records.h"
#include "services/client/future_steps.h"
#include "services/client/rest_clients.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"
#include "storage/core/project_id.h"
#include "storage/workfolders/desk_prefs.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

HelpfulMarkStore*& storeOverride() {
    static HelpfulMarkStore* store = nullptr;
    return store;
}

}  // namespace

HelpfulMarkStore::HelpfulMarkStore(FileResolver file, DeviceSink sink, IdentifierMaker maker)
    : file_(std::move(file)), sink_(std::move(sink)), maker_(std::move(maker)) {
    if (!maker_) maker_ = &newCommunityDeviceId;
}

HelpfulMarkStore::~HelpfulMarkStore() {
    *alive_ = false;
}

bool HelpfulMarkStore::acceptsIdentifier(const std::string& text) {
    return QString::fromStdString(text).size() >= 8;
}

std::string newCommunityDeviceId() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string id = "app-";
    for (int i = 0; i < 28; ++i) id += alphabet[storage::secureRandomBelow(36)];
    return id;
}

void HelpfulMarkStore::applyCommunityDeviceId() {
    if (device_ && sink_) sink_(*device_);
}

framework::Future<void> HelpfulMarkStore::ensureLoaded() {
    if (!loadStarted_) {
        load_ = ignoringFailure(load());
    } else if (!load_) {
        // Started but not yet shared: hand over at once.
        applyCommunityDeviceId();
        return framework::readyFuture();
    }
    std::weak_ptr<bool> alive = alive_;
    return load_->then([this, alive] {
        if (const auto live = alive.lock(); live && *live) applyCommunityDeviceId();
    });
}

framework::Future<void> HelpfulMarkStore::load() {
    loadStarted_ = true;
    if (!file_) {
        device_ = maker_();
        return framework::readyFuture();
    }
    std::weak_ptr<bool> alive = alive_;
    return file_().then(
        [this, alive](const std::optional<std::string>& path) -> framework::Future<void> {
            const auto live = alive.lock();
            if (!live || !*live) return framework::readyFuture();
            if (path) {
                // A damaged file is moved aside with a word to the user and what still reads of
                // it is taken; one that cannot be moved stays and is not written over.
                const QString what = QStringLiteral("সহায়ক বলে চিহ্নিত মতামতের তালিকা");
                const StoreFileRead read = readStoreFile(*path, StoreShape::object, what);
                const Json stored = read.value ? Json(*read.value) : Json();
                if (stored.is_object()) {
                    const auto list = stored.find("ids");
                    if (list != stored.end() && list->is_array()) {
                        HelpfulMarkIds read;
                        for (const Json& item : *list) {
                            if (item.is_number_integer()) {
                                read.insert(item.get<long long>());
                            } else if (item.is_number_float()) {
                                read.insert(static_cast<long long>(item.get<double>()));
                            }
                        }
                        ids_.setValue(std::move(read));
                    }
                    const auto device = stored.find("device");
                    if (device != stored.end() && device->is_string() &&
                        acceptsIdentifier(device->get<std::string>())) {
                        device_ = device->get<std::string>();
                    }
                    // A mark or an identifier that does not read as itself would be lost at the
                    // next save, which writes the file whole: the file is kept aside first.
                    if (read.state == StoreFileRead::State::whole &&
                        !membersReadBack(stored, contentJson())) {
                        keepStoreFileAside(*path, what);
                    }
                }
            }
            if (device_) return framework::readyFuture();
            device_ = maker_();
            return save();
        });
}

bool HelpfulMarkStore::isMarked(const CustomerReview& review) const {
    return review.helpfulMarked || contains(review.id);
}

framework::Future<void> HelpfulMarkStore::add(long long id) {
    if (contains(id)) return framework::readyFuture();
    HelpfulMarkIds next = ids_.value();
    next.insert(id);
    ids_.setValue(std::move(next));
    return save();
}

framework::Future<void> HelpfulMarkStore::remove(long long id) {
    if (!contains(id)) return framework::readyFuture();
    HelpfulMarkIds next = ids_.value();
    next.erase(id);
    ids_.setValue(std::move(next));
    return save();
}

nlohmann::ordered_json HelpfulMarkStore::contentJson() const {
    Json content = Json::object();
    content["device"] = device_ ? Json(*device_) : Json();
    content["ids"] = Json::array();
    for (long long id : ids_.value()) content["ids"].push_back(id);
    return content;
}

framework::Future<void> HelpfulMarkStore::save() {
    if (!file_) return framework::readyFuture();
    const Json content = contentJson();
    return ignoringFailure(
        file_().then([text = content.dump()](const std::optional<std::string>& path) {
            if (path) writeFileAtomically(*path, text);
        }));
}

HelpfulMarkStore& helpfulMarkStore() {
    if (HelpfulMarkStore* chosen = storeOverride()) return *chosen;
    static auto* shared = new HelpfulMarkStore([] { return workfolders::reviewHelpfulFile(); },
                                               [](const std::string& device) {
                                                   CommunityRestClient& client =
                                                       communityRestClient();
                                                   if (!client.deviceId())
                                                       client.setDeviceId(device);
                                               });
    return *shared;
}

void useHelpfulMarkStore(HelpfulMarkStore* store) {
    storeOverride() = store;
}

framework::ValueNotifier<HelpfulMarkIds>& helpfulReviewIds() {
    return helpfulMarkStore().ids();
}

framework::Future<void> loadHelpfulMarks() {
    return helpfulMarkStore().ensureLoaded();
}

void rememberHelpfulMark(long long id) {
    helpfulMarkStore().add(id);
}

void forgetHelpfulMark(long long id) {
    helpfulMarkStore().remove(id);
}

void installHelpfulMarks() {
    CommunityPreviewLoads loads = communityPreviewLoads();
    if (!loads.markReviewHelpful) {
        loads.markReviewHelpful = [](long long id) {
            return postReviewHelpful(communityRestClient(), id);
        };
    }
    if (!loads.isMarkedHelpful) {
        loads.isMarkedHelpful = [](long long id) { return helpfulMarkStore().contains(id); };
    }
    if (!loads.rememberHelpfulMark) loads.rememberHelpfulMark = &rememberHelpfulMark;
    if (!loads.forgetHelpfulMark) loads.forgetHelpfulMark = &forgetHelpfulMark;
    if (!loads.helpfulMarks) loads.helpfulMarks = &helpfulReviewIds();
    if (!loads.loadHelpfulMarks) loads.loadHelpfulMarks = [] { loadHelpfulMarks(); };
    installCommunityPreviewLoads(std::move(loads));
}

}  // namespace quillmark
