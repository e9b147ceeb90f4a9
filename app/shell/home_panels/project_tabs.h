#pragma once
// Several projects of one measuring tool side by side: each extra project is a tool session of
// the same slug opened from inside the tool. Below the tool's header a strip shows one tab per
// open session of that slug, and the header carries an action that opens another project with a
// count badge. Outside the tool tabs (on a plain page route) both take no space.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/launcher/screen_builder.h"

class QHBoxLayout;
class QLabel;

namespace quillmark {

class ToolSessionManager;
struct ToolSession;
class ToolIconButton;
class HeroIconButton;
namespace kit {
class InkOverlay;
}

// The session operations the strip and the action use. The launcher's session opening and the
// tool tabs' tab closing are installed by the app (see installProjectTabOperations); tests give
// their own.
struct ProjectTabOperations {
    std::function<framework::Future<std::any>(const std::shared_ptr<ToolSession>& opener,
                                              ScreenBuilder builder, const std::string& slug,
                                              ToolSessionManager& manager)>
        openSession;
    // Makes the session active (stamping its last-active time) and notifies.
    std::function<void(const std::shared_ptr<ToolSession>&, ToolSessionManager&)> activate;
    // Closes the session's tab: makes it active, lets an inner page close first when there is
    // one, else closes the session (its opener becomes active when still open, else home).
    std::function<void(const std::shared_ptr<ToolSession>&, ToolSessionManager&)> closeTab;
};

// The operations in force: the installed ones, each missing one filled by the default (the
// manager's own activation, a tab close that goes through the session's navigator first, and
// the launcher's session opening when the launcher is part of this build).
ProjectTabOperations projectTabOperations();
void installProjectTabOperations(ProjectTabOperations operations);

// The tab's text: the session's published title, else label + " " + (position + 1).
QString projectTabText(const ToolSession& session, int position, const QString& label);

// Opens another project of the tool that holds `context` in a new session (not awaited): the
// new screen sits in the theme in force at the context and in the tool scope of the context's
// slug (or the session's when there is no scope). Does nothing outside a tool session.
void openProjectTab(QWidget* context, ScreenBuilder newProjectBuilder, ToolSessionManager& manager);

// The colours of a project tab: a selected tab is filled and outlined, the others are neither.
struct ProjectTabLook {
    QColor fill;
    QColor outline;
    QColor ink;  // the label and the close icon
    bool operator==(const ProjectTabLook&) const = default;
};
ProjectTabLook projectTabLook(bool selected, bool dark);

class ToolProjectTab : public QWidget {
    Q_OBJECT
  public:
    // A tab built anew for a change (the strip builds its tabs for every change of the sessions
    // or of its dark flag) glides from `shownBefore`, the look the tab in its place had, to its
    // own look.
    ToolProjectTab(std::shared_ptr<ToolSession> session, int position, bool selected, bool dark,
                   QString label, ToolSessionManager& manager, QWidget* parent = nullptr,
                   std::optional<ProjectTabLook> shownBefore = std::nullopt);

    QString text() const;
    bool selected() const { return selected_; }
    // The look drawn now (between two looks while the tab glides).
    const ProjectTabLook& shownLook() const { return shown_; }

  protected:
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void paintEvent(class QPaintEvent* event) override;

  private:
    void refreshText();
    void showLook(const ProjectTabLook& look);

    std::shared_ptr<ToolSession> session_;
    int position_;
    bool selected_;
    bool dark_;
    QString label_;
    ToolSessionManager& manager_;
    QLabel* text_ = nullptr;
    HeroIconButton* close_ = nullptr;
    kit::InkOverlay* ink_ = nullptr;
    ProjectTabLook shown_;
    framework::ListenerHandle titleListener_;
};

class ToolProjectTabStrip : public QWidget {
    Q_OBJECT
  public:
    ToolProjectTabStrip(ScreenBuilder newProjectBuilder, bool dark, QString label,
                        ToolSessionManager& manager, QWidget* parent = nullptr);

    // The tabs shown (empty when the strip takes no space).
    std::vector<ToolProjectTab*> tabs() const;
    void rebuild();
    // The strip's light or dark look (the simple workspace follows its own dark mode); the tabs
    // glide to their new colours.
    void setDark(bool dark);
    bool dark() const { return dark_; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(class QPaintEvent* event) override;

  private:
    ScreenBuilder builder_;
    bool dark_;
    QString label_;
    ToolSessionManager& manager_;
    framework::ListenerHandle managerListener_;
    QWidget* bar_ = nullptr;
    QHBoxLayout* row_ = nullptr;
};

class NewProjectTabAction : public QWidget {
    Q_OBJECT
  public:
    NewProjectTabAction(ScreenBuilder newProjectBuilder, bool dark, ToolSessionManager& manager,
                        QWidget* parent = nullptr);
    ~NewProjectTabAction() override;

    // The number of sessions of the hosting slug (0 outside a session).
    int count() const { return count_; }
    void rebuild();
    // The header's light or dark look, as the header that holds it changes.
    void setDark(bool dark);

  protected:
    bool event(QEvent* event) override;

  private:
    void dress();
    ScreenBuilder builder_;
    bool dark_;
    ToolSessionManager& manager_;
    framework::ListenerHandle managerListener_;
    void placeBadge();

    ToolIconButton* button_ = nullptr;
    QPointer<QLabel> badge_;
    int count_ = 0;
};

}  // namespace quillmark
