/*
 * Loads the memo files into observable values and writes changes back through a chain of futures.
 * A change is published first and its write queued afterwards, so listeners see it without waiting
 * for the disk. Loading runs in a fixed order: memos, settings, draft, then header profiles, which
 * wait for a settings write made during the load. Continuations hold a weak reference to the
 * store's life token and check it before they touch members. The header functions at the end turn
 * a stored choice into a profile, with fallbacks when the choice no longer matches.
 */
#include "memo/memo_store.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "memo/print_desk_presets.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"
#include "shell/seams/store_saves.h"

namespace quillmark {

namespace {

using Folder = std::optional<std::string>;

// The decoded JSON of a file; none for a missing or unreadable one. A damaged file is moved
// aside with a word to the user and answers what still reads of it; one that cannot be moved is
// left as it is and the write queue refuses to write over it.
std::optional<MemoJson> readJsonFile(const std::string& path, StoreShape shape, const QString& what,
                                     bool* whole = nullptr) {
    StoreFileRead read = readStoreFile(path, shape, what);
    // True only for a file that read completely. Callers keep a copy aside only in that case, as a
    // damaged one has already been dealt with by the read.
    if (whole) *whole = read.state == StoreFileRead::State::whole;
    return std::move(read.value);
}

bool fileExists(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw for a failed lookup; such a path counts as
    // absent.
    return std::filesystem::exists(path, error);
}

const QString kMemosWhat = QStringLiteral("সার্ভেয়ার মেমোর তালিকা");
const QString kSettingsWhat = QStringLiteral("মেমোর সেটিংস");
const QString kDraftWhat = QStringLiteral("মেমোর খসড়া");

}  // namespace

MemoStore::MemoStore(FolderResolver appDataFolder) : resolver_(std::move(appDataFolder)) {}

// Asks the resolver once and keeps the future, so all paths share one folder. A failure becomes an
// empty folder and is kept too: it is not asked again during the store's life.
framework::Future<Folder> MemoStore::folder() {
    if (folder_) return *folder_;
    FolderResolver resolver = resolver_ ? resolver_ : appDataFolderResolver();
    framework::Future<Folder> asked;
    // Covers a resolver that throws before it returns a future; the catchError below covers a
    // future that fails later.
    try {
        asked = resolver ? resolver() : framework::readyFuture(Folder());
    } catch (...) {
        asked = framework::readyFuture(Folder());
    }
    folder_ = asked.catchError([](std::exception_ptr) { return Folder(); });
    return *folder_;
}

framework::Future<Folder> MemoStore::memoFile(const std::string& name) {
    return folder().then([name](const Folder& dir) -> Folder {
        if (!dir || dir->empty()) return std::nullopt;
        return *dir + "/" + name;
    });
}

framework::Future<void> MemoStore::ensureMemoStoreLoaded() {
    if (!load_) load_ = loadMemoStore();
    return *load_;
}

framework::Future<void> MemoStore::loadMemoStore() {
    return folder()
        .then([this,
               alive = std::weak_ptr<int>(alive_)](const Folder& dir) -> framework::Future<void> {
            // Must come before any use of a member, because the folder may be answered after the
            // store is destroyed.
            if (alive.expired()) return framework::readyFuture();
            // Without a folder the three files are skipped and their values stay as they were, but
            // the header profiles are still loaded.
            if (!dir || dir->empty()) return loadHeaderProfiles();
            const std::string base = *dir + "/";
            // 1. Memos.
            try {
                const std::string path = base + kMemosFileName;
                bool whole = false;
                const auto json = readJsonFile(path, StoreShape::array, kMemosWhat, &whole);
                if (json && json->is_array()) {
                    std::vector<SurveyorMemo> list;
                    bool unread = false;
                    // Entries that are not objects are dropped from the list. For [{...}, 5] one
                    // memo is published and the file, if it read whole, is first kept aside with
                    // the 5 in it.
                    for (const MemoJson& entry : *json) {
                        if (entry.is_object()) {
                            list.push_back(memoFromJson(entry));
                        } else {
                            unread = true;
                        }
                    }
                    // A memo that does not read is kept in the file as it was, aside, before
                    // the list is written again without it.
                    if (unread && whole) keepStoreFileAside(path, kMemosWhat);
                    sortMemosNewestFirst(list);
                    memos.setValue(std::move(list));
                }
            } catch (...) {
            }
            // 2. Settings, or the older profile file once.
            framework::Future<void> settingsDone = framework::readyFuture();
            try {
                const std::string path = base + kMemoSettingsFileName;
                // Presence decides here, not readability: a damaged settings file does not bring
                // the older profile back over newer settings.
                if (fileExists(path)) {
                    bool whole = false;
                    const auto json = readJsonFile(path, StoreShape::object, kSettingsWhat, &whole);
                    if (json && json->is_object()) {
                        MemoSettings read = memoSettingsFromJson(*json);
                        // A value the settings do not read as themselves would be lost when
                        // they are written again: the file as it was is kept aside first.
                        if (whole && !membersReadBack(*json, memoSettingsToJson(read)))
                            keepStoreFileAside(path, kSettingsWhat);
                        settings.setValue(std::move(read));
                    }
                } else {
                    const auto older = readJsonFile(base + kSurveyorProfileFileName,
                                                    StoreShape::object, kSettingsWhat);
                    if (older && older->is_object()) {
                        MemoSettings built;
                        built.profile = surveyorProfileFromJson(*older);
                        // A profile with content becomes the chosen header. An empty id leaves the
                        // choice open, so currentHeaderChoice can fall back to the Print Desk
                        // default.
                        built.defaultProfileId =
                            built.profile.hasContent() ? kHeaderChoiceCustom : "";
                        settings.setValue(std::move(built));
                        // Written directly, not through the queue. Once the settings file exists,
                        // the next load takes the branch above and no longer reads the older file.
                        settingsDone = saveMemoSettings();
                    }
                }
            } catch (...) {
            }
            // 3. Draft. Of one cut short, the values of the memo (and of its customer, schedule
            // and profile) that are whole are kept, not only the draft's own members.
            try {
                const std::string path = base + kMemoDraftFileName;
                bool whole = false;
                const auto json = readJsonFile(path, StoreShape::settings, kDraftWhat, &whole);
                std::optional<MemoDraft> read;
                // The test for no draft comes first in the condition, so neither json nor read is
                // dereferenced when empty. A missing file ends up publishing no draft.
                if (json) read = memoDraftFromJson(*json);
                // A file that reads as no draft, or a value it does not read as itself, would
                // be lost at the next autosave: the file as it was is kept aside first.
                if (whole && (!read || !membersReadBack(*json, memoDraftToJson(*read))))
                    keepStoreFileAside(path, kDraftWhat);
                draft.setValue(std::move(read));
            } catch (...) {
                draft.setValue(std::nullopt);
            }
            // 4. Header profiles, after the settings write.
            return settingsDone.catchError([](std::exception_ptr) {}).then([this, alive] {
                if (alive.expired()) return framework::readyFuture();
                return loadHeaderProfiles();
            });
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> MemoStore::loadHeaderProfiles() {
    // Passes the store's cached folder on, so the presets are looked up with the same folder as
    // the memo files.
    FolderResolver resolver = [this] { return folder(); };
    return print_desk::loadPrintDeskPresets(resolver)
        .then([this, alive = std::weak_ptr<int>(alive_)](const print_desk::PdPresetStore& presets) {
            if (alive.expired()) return;
            printDeskDefaultProfileId = print_desk::jsonText(presets.defaults, "profile");
            std::vector<MemoHeaderProfile> list;
            for (const print_desk::PdJson& preset :
                 print_desk::printDeskProfileFields(presets, "profile")) {
                list.push_back(
                    MemoHeaderProfile{print_desk::jsonText(preset, "id"),
                                      print_desk::printDeskProfileValue("profile", preset),
                                      profileFromPrintDeskPreset(preset)});
            }
            headerProfiles.setValue(std::move(list));
        })
        .catchError([this, alive = std::weak_ptr<int>(alive_)](std::exception_ptr) {
            // The list is emptied, while the default profile id keeps whatever value it last had.
            if (!alive.expired()) headerProfiles.setValue({});
        });
}

// Each write is chained to the one before it: with A and B queued, B starts once A's future has
// settled. A's failure is swallowed only on the way to B; the caller of A still receives it.
framework::Future<void> MemoStore::enqueueMemoWrite(
    std::function<framework::Future<void>()> write) {
    // A default-made future is not valid, so the first write starts from a finished one.
    const framework::Future<void> previous =
        lastWrite_.valid() ? lastWrite_ : framework::readyFuture();
    framework::Future<void> next =
        previous.catchError([](std::exception_ptr) {})
            .then([write = std::move(write), alive = std::weak_ptr<int>(alive_)] {
                // A store that is gone runs nothing more: its queued writes refer to it.
                if (!write || alive.expired()) return framework::readyFuture();
                // An exception thrown while the write is being started becomes a failed future,
                // the same outcome as a write that fails later.
                try {
                    return write();
                } catch (...) {
                    return framework::Future<void>::failed(std::current_exception());
                }
            });
    // The new tail must be stored before anything else is queued, or two writes would hang on the
    // same predecessor and could overlap.
    lastWrite_ = next;
    // Counted among the store saves, so that the program's way out waits for a queued draft.
    return processStoreSaves().track(next);
}

framework::Future<void> MemoStore::writeText(const std::string& name, std::string text) {
    // No folder gives a failed future instead of a silent success; the callers here swallow it.
    return memoFile(name).then([text = std::move(text)](const Folder& path) {
        if (!path) {
            return framework::Future<void>::failed(
                std::make_exception_ptr(std::runtime_error("no app data folder")));
        }
        // Turns the callback of the file queue into a future. It settles when the callback
        // reports, which is what holds back the next memo write.
        framework::Promise<void> done;
        queueFileWrite(*path, text, [done](std::exception_ptr error) {
            if (error) {
                done.completeError(error);
            } else {
                done.complete();
            }
        });
        return done.future();
    });
}

framework::Future<void> MemoStore::saveMemoSettings() {
    // The settings are encoded at the call, so a change made while the folder is still being
    // resolved is not part of this write.
    return writeText(kMemoSettingsFileName, encodeJsonText(memoSettingsToJson(settings.value())))
        .catchError([](std::exception_ptr) {});
}

void MemoStore::enqueueMemosWrite() {
    // The list is taken when the write runs, so a burst of changes writes the latest list.
    enqueueMemoWrite([this] {
        return writeText(kMemosFileName, memosFileText(memos.value()));
    }).catchError([](std::exception_ptr) {});
}

void MemoStore::upsertMemo(SurveyorMemo memo) {
    // The fresh time normally sorts the memo to the top. A new memo is also inserted in front, so
    // the stable sort leaves it ahead of others with an equal time.
    memo.updatedAt = memoNow();
    std::vector<SurveyorMemo> list = memos.value();
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const SurveyorMemo& m) { return m.id == memo.id; });
    if (same != list.end()) {
        *same = std::move(memo);
    } else {
        list.insert(list.begin(), std::move(memo));
    }
    sortMemosNewestFirst(list);
    memos.setValue(std::move(list));
    enqueueMemosWrite();
}

void MemoStore::removeMemo(const SurveyorMemo& memo) {
    std::vector<SurveyorMemo> list = memos.value();
    // Matches by id alone, so a stale copy of the memo is enough. The write is queued even when
    // nothing matched.
    std::erase_if(list, [&](const SurveyorMemo& m) { return m.id == memo.id; });
    memos.setValue(std::move(list));
    enqueueMemosWrite();
}

void MemoStore::saveMemoDraft(const SurveyorMemo& memo, std::optional<std::string> savedMemoId) {
    MemoDraft next{copyMemo(memo), std::move(savedMemoId), memoNow()};
    // Encoded before next is moved from. Unlike the memo list, each queued draft write carries its
    // own snapshot, so later edits do not alter it.
    std::string text = encodeJsonText(memoDraftToJson(next));
    draft.setValue(std::move(next));
    enqueueMemoWrite([this, text = std::move(text)] {
        return writeText(kMemoDraftFileName, text);
    }).catchError([](std::exception_ptr) {});
}

void MemoStore::clearMemoDraft() {
    draft.setValue(std::nullopt);
    // The removal goes through the queue so that it runs after draft saves asked for earlier; done
    // at once, a pending save would bring the file back.
    enqueueMemoWrite([this] {
        return memoDraftFile().then([](const Folder& path) {
            if (!path) return;
            // The error code keeps remove from throwing, and a file that is already gone needs
            // nothing further.
            std::error_code error;
            std::filesystem::remove(*path, error);
        });
    }).catchError([](std::exception_ptr) {});
}

std::optional<MemoHeaderProfile> MemoStore::findHeaderProfile(const std::string& choice) const {
    const std::string wanted = memoTrim(choice);
    for (const MemoHeaderProfile& p : headerProfiles.value()) {
        // Three spellings of an id are accepted: for the preset "7" these are "pd:7", "7" and
        // "svprof_7". The first match in list order wins.
        if (wanted == "pd:" + p.id || wanted == p.id || wanted == "svprof_" + p.id) return p;
    }
    return std::nullopt;
}

// "none" gives a blank profile, which is a real answer. An empty optional means that the choice
// matches no known profile.
std::optional<SurveyorProfile> MemoStore::resolveHeaderChoice(const std::string& choice) const {
    if (choice == kHeaderChoiceNone) return SurveyorProfile();
    if (choice == kHeaderChoiceCustom) return settings.value().profile;
    if (const auto found = findHeaderProfile(choice)) return found->profile;
    return std::nullopt;
}

// An explicit default wins, then the Print Desk one. If that id matches nothing, the settings' own
// profile is taken when it has content, then a lone header profile, else "none". With "pd:9"
// stored, no own content and only preset "7" loaded, the answer is "pd:7".
std::string MemoStore::currentHeaderChoice() const {
    std::string choice = settings.value().defaultProfileId;
    if (choice.empty()) choice = printDeskDefaultProfileId;
    if (choice == kHeaderChoiceNone) return kHeaderChoiceNone;
    if (choice == kHeaderChoiceCustom) return kHeaderChoiceCustom;
    // Answers in the "pd:" form whichever spelling was stored.
    if (const auto found = findHeaderProfile(choice)) return "pd:" + found->id;
    if (settings.value().profile.hasContent()) return kHeaderChoiceCustom;
    if (headerProfiles.value().size() == 1) return "pd:" + headerProfiles.value().front().id;
    return kHeaderChoiceNone;
}

SurveyorProfile MemoStore::currentHeaderProfile() const {
    return resolveHeaderChoice(currentHeaderChoice()).value_or(SurveyorProfile());
}

MemoStore& memoStore() {
    // Allocated and not deleted, so its destructor does not run at exit and queued writes that
    // hold a pointer to it stay valid.
    static MemoStore* store = new MemoStore();
    return *store;
}

framework::Future<void> ensureMemoStoreLoaded() {
    return memoStore().ensureMemoStoreLoaded();
}

framework::Future<void> enqueueMemoWrite(std::function<framework::Future<void>()> write) {
    return memoStore().enqueueMemoWrite(std::move(write));
}

std::string memosFileText(const std::vector<SurveyorMemo>& memos) {
    // Starts as an array, so an empty list is still written in the shape the loader expects.
    MemoJson list = MemoJson::array();
    for (const SurveyorMemo& memo : memos) list.push_back(memoToJson(memo));
    return encodeJsonText(list);
}

void sortMemosNewestFirst(std::vector<SurveyorMemo>& memos) {
    // The comparison has to stay strict: with >= equal times would each sort before the other,
    // which the sort does not allow.
    std::stable_sort(memos.begin(), memos.end(), [](const SurveyorMemo& a, const SurveyorMemo& b) {
        return a.updatedAt > b.updatedAt;
    });
}

}  // namespace quillmark
