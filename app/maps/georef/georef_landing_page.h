#pragma once
// The georeferencing tool's landing page: the header bar, then one scrolling column with the draft
// projects, the saved projects (each a saved-projects panel over the project folder, where a
// project opens with a tap and several are selected for deletion) and the two action cards (a new
// project, loading a project ZIP).

#include <QColor>
#include <QPushButton>
#include <QString>
#include <functional>
#include <vector>

#include "framework/future.h"
#include "maps/georef/georef_projects.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {
class StartPanel;
class ToolHeaderBar;
}

namespace quillmark::georef {

inline constexpr const char* kNoGeorefProjectsYet =
    "এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।";
inline constexpr int kDraftSectionHeight = 160;
inline constexpr int kSavedSectionHeight = 180;

// A white card that reacts to taps over its whole surface: a tinted tile with the icon, the
// title over the subtitle, and a chevron at the right.
class ProjectActionCard : public QPushButton {
  public:
    enum class Icon { risingChart, uploadFile };

    ProjectActionCard(Icon icon, QColor colour, QString title, QString subtitle,
                      std::function<void()> action, QWidget* parent = nullptr);

    Icon icon() const { return icon_; }
    QColor colour() const { return colour_; }
    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Icon icon_;
    QColor colour_;
    QString title_;
    QString subtitle_;
};

struct GeorefLandingActions {
    std::function<void()> back;
    std::function<void()> newProject;
    std::function<void()> load;
    std::function<void(const GeorefProjectListing&)> open;
    // The folder the projects are stored in; asked at every listing and deletion.
    std::function<framework::Future<std::string>()> projectsFolder;
};

class GeorefLandingPage : public QWidget {
  public:
    explicit GeorefLandingPage(GeorefLandingActions actions, QWidget* parent = nullptr);

    // Reads both lists from the folder again (after a save, say).
    void reloadProjects();
    // What a list shows now: none while its first reading runs.
    std::vector<GeorefProjectListing> projects(bool drafts) const;

    ToolHeaderBar* header() const { return header_; }
    StartPanel* draftPanel() const { return drafts_; }
    StartPanel* savedPanel() const { return saved_; }
    // The scrolling column's parts in their order.
    std::vector<QWidget*> rows() const;

  private:
    StartPanel* section(const QString& key, const QString& title, int listHeight, bool drafts,
                        QWidget* parent);

    GeorefLandingActions actions_;
    ToolHeaderBar* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    StartPanel* drafts_ = nullptr;
    StartPanel* saved_ = nullptr;
};

}  // namespace quillmark::georef
