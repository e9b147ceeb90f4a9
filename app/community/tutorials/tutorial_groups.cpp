/*
 * Turns a flat video catalogue into the titled groups a board can show, and tests single videos
 * against a search text. Grouping and searching both take a TutorialCatalog, so tool guide videos
 * are first converted into one, with a category per tool under a single "tools" channel, and then
 * go through the same code. The functions keep no state between calls. Order comes from the
 * position of entries in the input; the order fields are filled in here but not sorted by.
 */
#include "community/tutorials/tutorial_groups.h"

#include <algorithm>
#include <set>

#include "community/tutorials/tool_video_guide.h"
#include "shell/tabs/desktop_tab_strip.h"

namespace quillmark {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Returns a pointer into the catalogue, valid only while its channel list is unchanged, or null
// for an unknown id. With duplicate ids the first entry wins.
const VideoChannel* channelWithId(const TutorialCatalog& catalog, const std::string& id) {
    for (const VideoChannel& channel : catalog.channels) {
        if (channel.id == id) return &channel;
    }
    return nullptr;
}

const VideoCategory* categoryWithId(const TutorialCatalog& catalog, const std::string& id) {
    for (const VideoCategory& category : catalog.categories) {
        if (category.id == id) return &category;
    }
    return nullptr;
}

}  // namespace

// Falls back from category name to channel name to a fixed word, so a video whose category id has
// no entry is still labelled by its channel.
QString videoGroupLabel(const TutorialCatalog& catalog, const TutorialVideo& video) {
    if (const VideoCategory* category = categoryWithId(catalog, video.categoryId)) {
        return qs(category->name);
    }
    if (const VideoChannel* channel = channelWithId(catalog, video.channelId)) {
        return qs(channel->name);
    }
    return QStringLiteral("অন্যান্য");
}

std::vector<TutorialGroup> groupTutorialVideos(const TutorialCatalog& catalog) {
    std::vector<std::string> channelOrder;
    for (const VideoChannel& channel : catalog.channels) {
        if (std::find(channelOrder.begin(), channelOrder.end(), channel.id) == channelOrder.end()) {
            channelOrder.push_back(channel.id);
        }
    }
    // Channels that only videos mention go after the listed ones, so a video with an unlisted
    // channel still lands in a group.
    for (const TutorialVideo& video : catalog.videos) {
        if (std::find(channelOrder.begin(), channelOrder.end(), video.channelId) ==
            channelOrder.end()) {
            channelOrder.push_back(video.channelId);
        }
    }
    const bool severalChannels = catalog.channels.size() >= 2;
    std::vector<TutorialGroup> groups;
    for (const std::string& channelId : channelOrder) {
        std::vector<TutorialGroup> ofChannel;
        for (const TutorialVideo& video : catalog.videos) {
            if (video.channelId != channelId) continue;
            // The prefix keeps uncategorised videos of different channels under separate keys:
            // channel "a" gives "uncat:a".
            const std::string key =
                video.categoryId.empty() ? "uncat:" + channelId : video.categoryId;
            // The search covers this channel's groups only, so a category id used by two channels
            // yields one group in each, both with the same key.
            auto group = std::find_if(ofChannel.begin(), ofChannel.end(),
                                      [&](const TutorialGroup& g) { return g.key == key; });
            if (group == ofChannel.end()) {
                TutorialGroup fresh;
                fresh.key = key;
                const VideoChannel* channel = channelWithId(catalog, channelId);
                if (channel) fresh.channel = *channel;
                if (const VideoCategory* category = categoryWithId(catalog, key)) {
                    fresh.title = qs(category->name);
                } else if (key.rfind("uncat:", 0) != 0) {
                    fresh.title = qs(key);
                } else if (severalChannels && channel) {
                    fresh.title = qs(channel->name);
                } else {
                    fresh.title = QStringLiteral("অন্যান্য ভিডিও");
                }
                ofChannel.push_back(std::move(fresh));
                // push_back can move the vector's storage, so the iterator is taken afresh before
                // use.
                group = ofChannel.end() - 1;
            }
            group->videos.push_back(video);
        }
        for (TutorialGroup& group : ofChannel) groups.push_back(std::move(group));
    }
    return groups;
}

TutorialCatalog catalogFromToolVideos(const ToolVideoMap& map) {
    TutorialCatalog catalog;
    int running = 0;
    for (const auto& [slug, list] : map) {
        if (list.empty()) continue;
        const std::string categoryId = "tool:" + slug;
        for (const ToolVideo& guide : list) {
            TutorialVideo video;
            video.title = guide.title;
            video.url = guide.url;
            video.thumbnail = guide.thumbnail;
            video.lang = "bn";
            // The tool's slug is part of the id, so one URL listed under two tools gives two
            // distinct ids.
            video.id = categoryId + ":" + guide.url;
            video.categoryId = categoryId;
            video.channelId = "tools";
            video.toolSlugs = {slug};
            // Numbering runs on across tools: lists of 2 and 1 videos get 0, 1 and 2.
            video.order = running++;
            catalog.videos.push_back(std::move(video));
        }
        VideoCategory category;
        category.id = categoryId;
        category.name = toolNameForSlug(slug).toStdString();
        category.channelId = "tools";
        // Counts the categories added so far, so skipped empty tools leave no gap.
        category.order = static_cast<int>(catalog.categories.size());
        category.count = static_cast<int>(list.size());
        catalog.categories.push_back(std::move(category));
    }
    if (catalog.videos.empty()) return TutorialCatalog{};
    VideoChannel tools;
    tools.id = "tools";
    tools.name = "টুলের ভিডিও গাইড";
    tools.section = "official";
    catalog.channels.push_back(std::move(tools));
    catalog.fromToolVideos = true;
    return catalog;
}

bool tutorialMatches(const TutorialCatalog& shown, const TutorialVideo& video,
                     const QString& query) {
    if (query.isEmpty()) return true;
    const QString needle = query.toLower();
    if (qs(video.title).toLower().contains(needle)) return true;
    // Only the label in use is searched: a video with a known category is not found by its
    // channel's name.
    return videoGroupLabel(shown, video).toLower().contains(needle);
}

}  // namespace quillmark
