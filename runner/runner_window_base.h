#pragma once
// The runner's top-level window: frameless, hosts the engine's view below the 1-pixel line,
// routes its events through the custom frame and carries out the frame's window actions.

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <string>

#include "runner/custom_frame.h"
#include "runner/window_placement.h"

namespace quillmark::runner {

class FrameEventFilter;

class RunnerWindowBase : public QWidget, public FrameHost {
    Q_OBJECT
    // Reachable by name, so that a plug-in's window channel can switch minimising without
    // linking the runner: window->setProperty("minimizable", false).
    Q_PROPERTY(bool minimizable READ isMinimizable WRITE setMinimizable)
  public:
    // RGB(11, 43, 31): what shows before the view has drawn and behind its edges.
    static constexpr QRgb kBackground = 0xff0b2b1f;

    RunnerWindowBase();
    ~RunnerWindowBase() override;

    // Creates the native window, hidden, at `rect` (physical pixels); false when onCreate fails.
    bool create(const std::string& title, const Rect& rect);
    // Ends the window: onDestroy, hidden, no window any more.
    void destroy();
    void setChildContent(QWidget* content);
    QWidget* childContent() const { return childContent_; }
    // The view's rectangle: the window less the 1-pixel line at the top while restored.
    QRect clientArea() const;
    void setQuitOnClose(bool quit) { quitOnClose_ = quit; }

    CustomFrame& frame() { return frame_; }
    // Minimising can be switched off (the window channel does); switching it off restores a
    // minimised window.
    void setMinimizable(bool enabled);

    // FrameHost
    bool hasWindow() const override { return created_; }
    bool isMaximized() const override;
    bool isMinimized() const override;
    bool isMinimizable() const override { return minimizable_; }
    void minimizeWindow() override;
    void maximizeWindow() override;
    void restoreWindow() override;
    void closeWindow() override;

  protected:
    virtual bool onCreate() { return true; }
    virtual void onDestroy() {}
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void layoutChild();

    bool quitOnClose_ = false;
    bool created_ = false;
    bool minimizable_ = true;
    QPointer<QWidget> childContent_;
    CustomFrame frame_;
    FrameEventFilter* frameFilter_ = nullptr;
};

}  // namespace quillmark::runner
