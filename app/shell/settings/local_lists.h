#pragma once
// The three small per-user lists kept on this computer: recently opened tools, pinned tools and
// favourite mouza maps. Each is an observable value mirrored in one JSON array in the app data
// folder, read at most once per process (and once more after a reset), written whole and
// atomically. Sign-out resets all three so the next user of the computer starts empty.
// File failures are silent: a failed read leaves a list as it was, a failed write or delete
// leaves the file as it was. UI thread only.

#include <QDateTime>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {

struct RecentTool {
    std::string slug;
    QDateTime openedAt;
    bool operator==(const RecentTool&) const = default;
};

struct MouzaFavorite {
    std::string token;
    std::string name;
    std::string previewUrl;
    bool operator==(const MouzaFavorite&) const = default;
};

// File names inside the app data folder.
inline constexpr const char* recentToolsFile = "/recent-tabs.json";
inline constexpr const char* toolFavoritesFile = "/tool-favorites.json";
inline constexpr const char* mouzaFavoritesFile = "/mouza-favorites.json";

inline constexpr int kMaxRecentTools = 12;

// Newest first, at most 12, no slug twice.
framework::ValueNotifier<std::vector<RecentTool>>& recentTools();
// In the order the user pinned them.
framework::ValueNotifier<std::vector<std::string>>& pinnedTools();
framework::ValueNotifier<std::vector<MouzaFavorite>>& favoriteMouzaMaps();

// Reads the recent-tools file once (until the next reset): the first 12 entries with a slug, in
// file order. A read still running is shared by every caller.
framework::Future<void> loadRecentTools();
// Puts the slug first (dropping its older entry), keeps 12, publishes and saves. Does nothing
// for an empty slug.
framework::Future<void> recordToolOpened(const std::string& slug);
// Writes the list as it is now; failures are ignored.
framework::Future<void> saveRecentTools();

// Reads the pinned tools once (until the next reset).
framework::Future<void> loadToolFavourites();
// Unpins a pinned slug or pins it at the end, publishes and writes the list; answers whether the
// slug is pinned afterwards. Waits for the stored list first, so pinning before it was read never
// overwrites earlier pins. An empty slug does nothing and answers false.
framework::Future<bool> toggleToolPin(const std::string& slug);

// Reads the favourite mouza maps once (until the next reset), for the mouza map archive.
framework::Future<void> loadMouzaFavorites();
// Publishes the archive's new list and writes it.
framework::Future<void> saveMouzaFavorites(std::vector<MouzaFavorite> favorites);

// Each empties its list, clears its loaded flag and deletes its file. A read or write of the
// previous user that is still under way no longer publishes or writes anything.
framework::Future<void> resetRecentTools();
framework::Future<void> resetPinnedTools();
framework::Future<void> resetMouzaFavorites();

// The clock that stamps opened tools and lenient reads (the local time by default).
void setLocalListsClock(std::function<QDateTime()> clock);

// The date-time text the lists store: ISO-8601 with milliseconds, "Z" for UTC times.
std::string localListTimeText(const QDateTime& time);

}  // namespace quillmark
