#pragma once
// The georeferencing tool's landing page: the header bar, then one scrolling column with the draft
// projects, the saved projects and the two action cards (a new project, loading a project ZIP).

#include <QColor>
#include <QPushButton>
#include <QString>
#include <functional>
#include <vector>

#include "maps/georef/georef_projects.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {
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
};

class GeorefLandingPage : public QWidget {
  public:
    explicit GeorefLandingPage(GeorefLandingActions actions, QWidget* parent = nullptr);

    // Shows the two lists; each shows the empty text when it has no project.
    void setProjects(const std::vector<GeorefProjectListing>& drafts,
                     const std::vector<GeorefProjectListing>& saved);

    ToolHeaderBar* header() const { return header_; }
    // The scrolling column's parts in their order.
    std::vector<QWidget*> rows() const;

  private:
    void fillSection(QWidget* section, const QString& key,
                     const std::vector<GeorefProjectListing>& entries);

    GeorefLandingActions actions_;
    ToolHeaderBar* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* drafts_ = nullptr;
    QWidget* saved_ = nullptr;
};

}  // namespace quillmark::georef
