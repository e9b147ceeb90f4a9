#pragma once
// Puts the service's how-to videos in place: the tools' video guide reads the guide videos and
// the tutorial catalogue of the two video services, and the home screen's tutorials section
// shows the tutorial board, whose pull to refresh reloads the catalogue with force.

#include <memory>
#include <string>
#include <vector>

#include "community/tutorials/tool_video_guide.h"
#include "framework/listenable.h"

namespace quillmark {

struct HomeScreenSlots;
class ToolVideoService;
class TutorialService;

// The guide source over the two services: publishes when either list changes.
class VideoServicesGuideSource final : public ToolGuideSource {
  public:
    VideoServicesGuideSource(ToolVideoService& toolVideos, TutorialService& tutorials);
    void refresh() override;
    std::vector<GuideVideo> ownVideosFor(const std::string& slug) const override;
    std::vector<GuideVideo> tutorialsFor(const std::string& slug) const override;
    QString toolTitleFor(const std::string& slug) const override;

  private:
    ToolVideoService& toolVideos_;
    TutorialService& tutorials_;
    framework::ListenerHandle videosListener_;
    framework::ListenerHandle catalogListener_;
};

// Installs the guide source over the app-wide services (call after the service settings are in
// place) and fills the home screen's tutorials slots.
void installTutorials(HomeScreenSlots& home);

}  // namespace quillmark
