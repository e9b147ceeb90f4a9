#pragma once
// The first-use hint of the easy workspace: a small card that tells a new user the three steps of
// a first measurement (load a map, draw the plot's corners, finish the plot). It shows once per
// user, the first time the workspace opens; the "seen" mark is kept in the workspace's settings
// folder beside its display settings, written when the card shows, so that neither a later tab
// nor a later run shows it again. "বুঝেছি" puts it away.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"

class QLabel;

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

// "first-use.json" in the workspace's settings folder ("measure_easy" of the app data folder).
std::string easyFirstUseFile(const std::string& appData);

// Where the "seen" mark lives. `readSeen` answers whether the hint was seen; `markSeen` keeps
// the mark. The app's own reads and writes the file above.
struct EasyFirstUseStore {
    std::function<framework::Future<bool>()> readSeen;
    std::function<framework::Future<void>()> markSeen;
};
// True when the file holds the mark, or when there is no app data folder (a mark that cannot be
// kept would show the hint on every opening); false for no file or a file without the mark.
framework::Future<bool> readEasyFirstUseSeen();
// Writes the mark (the whole file, never half-written); a failure is dropped.
framework::Future<void> markEasyFirstUseSeen();
EasyFirstUseStore appEasyFirstUseStore();

// The hint's texts.
QString easyFirstUseTitle();
QString easyFirstUseText();

// The card (key "easy-first-use-hint"), a child of the screen placed below the header and
// centred; its button "বুঝেছি" (key "easy-first-use-dismiss") hides it. It starts hidden and
// empty; `offer` fills and shows it.
class EasyFirstUseHint : public QWidget {
  public:
    explicit EasyFirstUseHint(QWidget* screen);
    bool shown() const { return shown_; }
    // Fills the texts and shows the card.
    void offer();
    void dismiss();
    // Places the card with its top at `top` in a screen `width` wide.
    void place(int width, int top);

  private:
    bool shown_ = false;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
};

// Puts the hint on the screen: once the workspace has started up, asks the store and, when the
// hint was never seen and the screen is still open, shows it and keeps the mark.
// Whether the workspace holds work of the user's (a map, survey points, anything drawn), over
// which the first-use guide is not shown.
bool workUnderFirstUseGuide(const EasyWorkspaceModel& model);

EasyFirstUseHint* installFirstUseHint(EasyWorkspace& workspace, QWidget* screen,
                                      EasyFirstUseStore store = appEasyFirstUseStore());

}  // namespace quillmark::easy
