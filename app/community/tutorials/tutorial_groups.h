#pragma once
// How the tutorial board and the guide sheet arrange the videos: groups by channel and category,
// the catalogue made from the tools' guide videos while the service's catalogue has none, the
// label of a video, the search match and the merged guide list of one tool.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "community/tutorials/tutorial_records.h"

namespace quillmark {

struct TutorialGroup {
    // A category id, or "uncat:" and a channel id.
    std::string key;
    QString title;
    std::vector<TutorialVideo> videos;
    std::optional<VideoChannel> channel;
};

// The name of the video's category, else of its channel, else "অন্যান্য".
QString videoGroupLabel(const TutorialCatalog& catalog, const TutorialVideo& video);

// The catalogue's videos by channel (catalogue channels first, then the others in video order)
// and, within a channel, by category in order of first appearance.
std::vector<TutorialGroup> groupTutorialVideos(const TutorialCatalog& catalog);

// One channel "tools" with a category per tool that has guide videos; the empty catalogue when
// no tool has any.
TutorialCatalog catalogFromToolVideos(const ToolVideoMap& map);

// Whether the video matches the query (lower-cased title or group label contains it; an empty
// query matches everything).
bool tutorialMatches(const TutorialCatalog& shown, const TutorialVideo& video,
                     const QString& query);

}  // namespace quillmark
