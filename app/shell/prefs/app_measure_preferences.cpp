/*
 * Keeps one in-process record of the measuring preferences and calls the listeners whenever it is
 * replaced. Loading and saving both go through setValue(), so listeners react alike to a record
 * read from disk and to one changed in the app.
 */
#include "shell/prefs/app_measure_preferences.h"

#include <algorithm>
#include <string>
#include <utility>

#include "shell/prefs/measure_preferences_file.h"

namespace quillmark {

void MeasurePreferencesHolder::setValue(MeasurePreferences prefs) {
    value_ = std::move(prefs);
    // Listeners may add or remove listeners while being told; work from the ids known now.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_) ids.push_back(entry.first);
    for (ListenerId id : ids) {
        // Each id is looked up again because an earlier listener may have removed it or made the
        // vector reallocate. A listener added during this round is not among the ids and first
        // hears of the next change.
        const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                     [id](const auto& entry) { return entry.first == id; });
        if (it == listeners_.end()) continue;
        Listener listener = it->second;  // the call may remove it
        listener();
    }
}

MeasurePreferencesHolder::ListenerId MeasurePreferencesHolder::addListener(Listener listener) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer listener.
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void MeasurePreferencesHolder::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

MeasurePreferencesHolder& appMeasurePreferences() {
    static MeasurePreferencesHolder holder;
    return holder;
}

bool loadMeasurePreferences(std::string_view appFolder) {
    static bool started = false;
    if (started) return false;
    started = true;
    auto stored = MeasurePreferencesFile(std::string(appFolder)).read();
    if (!stored) return false;
    appMeasurePreferences().setValue(std::move(*stored));
    return true;
}

void saveMeasurePreferences(const MeasurePreferences& prefs, std::string_view appFolder) {
    appMeasurePreferences().setValue(prefs);
    // The record in memory stays in effect when the write fails.
    MeasurePreferencesFile(std::string(appFolder)).write(prefs);
}

}  // namespace quillmark
