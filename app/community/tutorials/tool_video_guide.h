#pragma once
// The tool's video guide: the header bar's button (with a red dot when guide videos exist) and
// the bottom sheet that lists them, each opening on the video service outside the program, with
// a way to ask support through the chat link. The videos come from a guide source that the
// community layer fills; until then it holds none and the sheet says the guide is coming.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {

class RemoteImageLoader;

struct GuideVideo {
    QString title;
    QString url;
    QString thumbnailUrl;
};

// The two catalogues the guide reads: the tools' own videos and the tutorials naming a tool.
class ToolGuideSource : public framework::ChangeNotifier {
  public:
    // Starts a refresh of both catalogues (at most one runs at a time).
    virtual void refresh() = 0;
    virtual std::vector<GuideVideo> ownVideosFor(const std::string& slug) const = 0;
    virtual std::vector<GuideVideo> tutorialsFor(const std::string& slug) const = 0;
    // The tool's title for the sheet's header.
    virtual QString toolTitleFor(const std::string& slug) const;
};

// The app-wide source (an empty one until the community layer installs its catalogues).
ToolGuideSource& toolGuideSource();
void setToolGuideSource(std::shared_ptr<ToolGuideSource> source);

// The key that finds duplicate videos: the video id of a link of the video service, else the
// trimmed, lower-cased link.
QString guideVideoKey(const QString& url);

// The guide list: every guide video in order (their duplicates stay), then each catalogue video
// whose key is not yet listed, in catalogue order.
std::vector<GuideVideo> mergeGuideVideos(const std::vector<GuideVideo>& guide,
                                         const std::vector<GuideVideo>& catalogue);

// The accessible label of the button for a count of videos.
QString guideButtonLabel(int count);

// The header bar's square guide button, styled by the bar; keyed "tool-guide-button".
class ToolVideoGuideButton : public QWidget {
    Q_OBJECT
  public:
    ToolVideoGuideButton(std::string slug, int size, int radius, int iconSize, QColor fill,
                         QColor iconColour, QColor border, ToolGuideSource* source = nullptr,
                         QWidget* parent = nullptr);
    int videoCount() const { return count_; }
    bool showsDot() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void recount();
    bool refreshed_ = false;
    std::string slug_;
    int size_;
    int radius_;
    int iconSize_;
    QColor fill_;
    QColor iconColour_;
    QColor border_;
    ToolGuideSource* source_;
    int count_ = 0;
    QWidget* dot_ = nullptr;
    framework::ListenerHandle listener_;
};

// The sheet's content for the slug; rebuilds when the source publishes.
class ToolVideoGuideSheet : public QWidget {
    Q_OBJECT
  public:
    // Null images: the app-wide picture loader.
    ToolVideoGuideSheet(std::string slug, ToolGuideSource* source, QWidget* parent = nullptr,
                        RemoteImageLoader* images = nullptr);
    void rebuild();

  private:
    std::string slug_;
    ToolGuideSource* source_;
    RemoteImageLoader* images_;
    QWidget* content_ = nullptr;
    framework::ListenerHandle listener_;
};

// Refreshes the catalogues and opens the guide sheet; completes when it closes.
framework::Future<void> openToolVideoGuide(QWidget* context, const std::string& slug,
                                           ToolGuideSource* source = nullptr);

// Lets every tool header bar inside a tool show the guide button.
void installToolVideoGuide();

}  // namespace quillmark
