/*
 * Stands in for a real window in the frame tests: its queries answer from public flags, and its
 * commands add a word to a list.
 */
#pragma once
// A window for the frame's logic: records the actions it is asked for.

#include <string>
#include <vector>

#include "runner/custom_frame.h"

namespace quillmark::runner::testing {

// Commands leave the flags alone. The defaults describe a restored window that can be minimized.
class FakeFrameHost : public FrameHost {
  public:
    bool window = true;
    bool maximized = false;
    bool minimized = false;
    bool minimizable = true;
    // In the order asked, so comparing the whole list also finds an extra action.
    std::vector<std::string> actions;

    bool hasWindow() const override { return window; }
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return minimized; }
    bool isMinimizable() const override { return minimizable; }
    void minimizeWindow() override { actions.push_back("minimize"); }
    void maximizeWindow() override { actions.push_back("maximize"); }
    void restoreWindow() override { actions.push_back("restore"); }
    void closeWindow() override { actions.push_back("close"); }
};

}  // namespace quillmark::runner::testing
