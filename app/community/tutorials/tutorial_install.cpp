/*
 * Connects the tool guide and the home screen to the two video services. The guide source keeps
 * references to both services and listens to their values, passing a change in either on to its
 * own listeners. Its readers convert the services' records into GuideVideo values on each call, so
 * it holds no list of its own. Installing sets the image client first, then the guide source, then
 * the home slots.
 */
#include "community/tutorials/tutorial_install.h"

#include "community/tutorials/remote_image.h"
#include "community/tutorials/tool_video_service.h"
#include "community/tutorials/tutorial_board.h"
#include "community/tutorials/tutorial_service.h"
#include "community/tutorials/video_links.h"
#include "services/client/qt_http_client.h"
#include "shell/app_services.h"
#include "shell/home/home_screen.h"
#include "shell/tabs/desktop_tab_strip.h"

namespace quillmark {

namespace {

GuideVideo guideVideoOf(const ToolVideo& video) {
    GuideVideo guide;
    guide.title = QString::fromStdString(video.title);
    guide.url = QString::fromStdString(video.url);
    std::optional<QString> own;
    if (video.thumbnail) own = QString::fromStdString(*video.thumbnail);
    guide.thumbnailUrl = videoThumbnailUrl(guide.url, own).value_or(QString());
    return guide;
}

}  // namespace

VideoServicesGuideSource::VideoServicesGuideSource(ToolVideoService& toolVideos,
                                                   TutorialService& tutorials)
    : toolVideos_(toolVideos), tutorials_(tutorials) {
    // The callbacks capture this, so the subscriptions belong to the source and their handles are
    // kept as its members.
    videosListener_ = toolVideos_.videosByTool().listen([this] { notifyListeners(); });
    catalogListener_ = tutorials_.catalog().listen([this] { notifyListeners(); });
}

void VideoServicesGuideSource::refresh() {
    toolVideos_.ensureLoaded();
    // Not forced: a catalogue that is still fresh is not requested again.
    tutorials_.ensureLoaded(false);
}

std::vector<GuideVideo> VideoServicesGuideSource::ownVideosFor(const std::string& slug) const {
    std::vector<GuideVideo> list;
    for (const ToolVideo& video : toolVideos_.videosFor(slug)) list.push_back(guideVideoOf(video));
    return list;
}

std::vector<GuideVideo> VideoServicesGuideSource::tutorialsFor(const std::string& slug) const {
    std::vector<GuideVideo> list;
    for (const TutorialVideo& video : tutorials_.videosForTool(slug)) {
        list.push_back(guideVideoOf(video));
    }
    return list;
}

QString VideoServicesGuideSource::toolTitleFor(const std::string& slug) const {
    return toolNameForSlug(slug);
}

void installTutorials(HomeScreenSlots& home) {
    // The video stills of the board and the guide sheet come over the app's own network client.
    std::shared_ptr<HttpClient> http = appServiceSeams().http;
    if (!http) http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    useRemoteImageHttpClient(std::move(http));
    // The source is bound to the services returned now, while the refresh slot below looks the
    // service up on each call.
    setToolGuideSource(
        std::make_shared<VideoServicesGuideSource>(toolVideoService(), tutorialService()));
    home.tutorials = &buildTutorialsView;
    home.refreshTutorials = [] { tutorialService().ensureLoaded(true); };
}

}  // namespace quillmark
