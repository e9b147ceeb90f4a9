#pragma once
// The tab commands that the tab strip, the running-tools panel and the keyboard shortcuts share.

#include <memory>
#include <optional>

class QWidget;

namespace quillmark {

class ToolSessionManager;
struct ToolSession;
struct AppShortcutTarget;

// Leaves the tool in front running in the background and shows the home screen (the minimise
// action). Nothing when no tool is in front.
void showHomeTab(ToolSessionManager& manager);

// Brings the session to front, then after the next frame closes it as its own back button
// would: when its navigator can go back it goes back (the tool may keep the session open);
// otherwise the session closes and its opener or the home screen comes to front.
void closeSessionTab(ToolSessionManager& manager, const std::shared_ptr<ToolSession>& session);

// The tab order is home, then the running sessions in opening order; moves one step forward or
// backward from the tab in front, wrapping at both ends. Nothing without running sessions.
void cycleTabs(ToolSessionManager& manager, bool forward);

// The navigator of the session in front, or null on the home tab. A question about the whole
// program (a file handed in, the window's close, a tab that has to make room) shows over it:
// the running sessions are drawn above the routes of the program's root navigator, dialogs
// and sheets on those routes included.
QWidget* frontSessionPage(const ToolSessionManager& manager);

// Closes the tab in front (nothing on the home tab).
void closeActiveTab(ToolSessionManager& manager);

// Back for the whole app: the root navigator pops its top route when it can, as a back press
// would, so a route that refuses (the tool tabs' stand-in over the home) answers for itself.
// Nothing while no root navigator is mounted.
void popRootRoute();

enum class ShortcutPage { search, gettingStarted, settings };

// Opens one page of the published shortcut target from the shell's context, at most once at a
// time; nothing without a target, without a root navigator, when the shell's context is gone or
// when a dialog, sheet or menu is on top of the root navigator. A tool in front is minimised first.
void openShortcutPage(ToolSessionManager& manager, ShortcutPage page);
// Whether the page opened through openShortcutPage is open now.
bool isShortcutPageOpen(ShortcutPage page);

}  // namespace quillmark
