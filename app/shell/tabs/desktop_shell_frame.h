#pragma once
// The frame around the whole app content: a 49-pixel band at the top for the desktop tab strip
// while tools run as tabs in a window that is not compact, and the app's keyboard shortcuts and
// the mouse's back button.

#include <QPointer>
#include <QWidget>

class QKeyEvent;

#include "framework/listenable.h"

namespace quillmark {

class ToolSessionManager;
class DesktopTabStrip;

class DesktopShellFrame : public QWidget {
    Q_OBJECT
  public:
    // Takes `content` as its child. The process-wide manager when `manager` is null.
    explicit DesktopShellFrame(QWidget* content, QWidget* parent = nullptr,
                               ToolSessionManager* manager = nullptr);
    ~DesktopShellFrame() override;

    // Whether the strip shows (not compact and at least one session running).
    bool stripVisible() const { return stripVisible_; }
    QWidget* content() const { return content_; }
    DesktopTabStrip* strip() const { return strip_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void relayout();
    void bindShortcuts();
    static bool isBackKey(const QKeyEvent* key);

    ToolSessionManager& manager_;
    QPointer<QWidget> content_;
    DesktopTabStrip* strip_;
    bool stripVisible_ = false;
    framework::ListenerHandle managerListener_;
    quint64 lastBackPress_ = 0;
};

// Wraps `content` in the frame (the builder the lead's frame wiring uses).
QWidget* wrapInDesktopShellFrame(QWidget* content, QWidget* parent = nullptr);

}  // namespace quillmark
