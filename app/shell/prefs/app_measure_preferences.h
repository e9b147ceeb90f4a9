#pragma once

// The app-wide holder of the current measuring preferences, and their load and save.
// Used on the UI thread only.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "shell/prefs/measure_preferences.h"

namespace quillmark {

/// Holds the current record and tells its listeners whenever a record is set, also when it equals
/// the previous one.
class MeasurePreferencesHolder {
  public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    const MeasurePreferences& value() const { return value_; }
    /// Replaces the record and notifies every listener.
    void setValue(MeasurePreferences prefs);

    ListenerId addListener(Listener listener);
    /// A listener removed while listeners are being told is not called afterwards.
    void removeListener(ListenerId id);
    std::size_t listenerCount() const { return listeners_.size(); }

  private:
    MeasurePreferences value_;
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 1;
};

/// The one holder of the application; it starts with the defaults.
MeasurePreferencesHolder& appMeasurePreferences();

/// Once per process (the flag is set before the first attempt): when "tool-settings.json" in
/// `appFolder` holds a readable object, the holder takes the record read from it. Every failure
/// leaves the holder as it was. Returns true when the holder was replaced.
bool loadMeasurePreferences(std::string_view appFolder);

/// Sets the holder to `prefs` (listeners hear of it before anything is written), then writes the
/// file in `appFolder`. A failed write is ignored: the new record stays in effect.
void saveMeasurePreferences(const MeasurePreferences& prefs, std::string_view appFolder);

}  // namespace quillmark
