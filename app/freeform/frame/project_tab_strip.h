#pragma once
// The strip of open project tabs under the step header (38 high, a sideways-scrolling row), and
// what a tap on a tab or on its close icon does: switching keeps the project left behind in its
// tab and loads the one entered; closing the active tab enters its neighbour, and closing the
// last one leaves a blank project whose autosave entry is cleared.

#include <QWidget>
#include <optional>
#include <string>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr int kProjectTabStripHeight = 38;
inline constexpr int kProjectTabTitleWidth = 110;

void switchProjectTab(FreeformWorkspace& workspace, const std::string& id);
void closeProjectTab(FreeformWorkspace& workspace, const std::string& id);

class ProjectTabStrip : public QWidget {
    Q_OBJECT
  public:
    // `previousActive`: the tab that was active in the strip this one replaces (an empty text
    // when none was), so that a change of the active tab glides; none for a first strip.
    explicit ProjectTabStrip(FreeformWorkspace& workspace,
                             const std::optional<std::string>& previousActive = std::nullopt,
                             QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmark::freeform
