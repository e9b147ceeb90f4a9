#pragma once
// Leaving a tool never drops work silently. A tool page that keeps its work on disk by itself
// (autosave) guards its route with an `UnsavedWorkGuard`: when the page is about to go (back,
// Escape, the tab's close button, Ctrl+W) or the program's window is about to close while the
// tool still holds work that is not written, the guard first has the tool write it now; only
// when that does not succeed does it ask "কাজ সেভ হয়নি" whether to leave anyway. Work that is
// safely on disk leaves without a question, as the tools' own autosave promises. Work that no
// save keeps for the next start (the tool brings nothing back when it is opened again) is asked
// about before it goes, whatever closes it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/future.h"
#include "framework/subscription.h"

class QWidget;

namespace quillmark {

struct UnsavedWork {
    // Whether the tool holds work that is not written (a save pending, or the last one failed).
    std::function<bool()> unsaved;
    // Writes the work now; completes when that write has finished, well or not.
    std::function<framework::Future<void>()> saveNow;
    // Whether leaving now loses work that opening the tool again does not bring back.
    std::function<bool()> lostOnLeave;
};

class UnsavedWorkGuard : public QObject {
  public:
    // Guards `page`'s route once the page is on one (at once when it already is); `page` owns
    // the guard.
    UnsavedWorkGuard(QWidget* page, UnsavedWork work);
    ~UnsavedWorkGuard() override;

    bool unsaved() const { return work_.unsaved && work_.unsaved(); }
    bool lostOnLeave() const { return work_.lostOnLeave && work_.lostOnLeave(); }
    // The user chose to leave; the page's route is being popped.
    bool leaving() const { return leaving_; }
    framework::Future<void> saveNow() const {
        return work_.saveNow ? work_.saveNow() : framework::readyFuture();
    }

    // Writes the work of every guarded page; answers whether any still holds unsaved work.
    static framework::Future<bool> saveAllAndCheck();
    // The guards of the pages at or under `root`, in the order they were made.
    static std::vector<UnsavedWorkGuard*> guardsUnder(const QWidget* root);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void attach();
    void leaveRefused();

    QPointer<QWidget> page_;
    UnsavedWork work_;
    framework::Subscription guard_;
    framework::Subscription refused_;
    bool leaving_ = false;
    bool asking_ = false;
    // This guard (not another of the route's) refused the last pop.
    bool refusedHere_ = false;
};

// Whether the pop being asked for now closes the whole tool (its tab's close button, Ctrl+W)
// rather than stepping back inside it. A tool whose pop guard turns a back into a step inside
// the tool (an editor going back to its start page) lets such a close through.
bool toolCloseInProgress();

// Marks the pops made while it lives as closing the tool.
class ToolCloseScope {
  public:
    ToolCloseScope();
    ~ToolCloseScope();
    ToolCloseScope(const ToolCloseScope&) = delete;
    ToolCloseScope& operator=(const ToolCloseScope&) = delete;
};

// The texts of the question.
inline constexpr const char* kUnsavedWorkTitle = "কাজ সেভ হয়নি";
inline constexpr const char* kUnsavedToolText =
    "এই টুলের শেষ পরিবর্তনগুলো সেভ করা যায়নি। এখন বন্ধ করলে সেগুলো হারিয়ে যাবে।";
inline constexpr const char* kUnsavedProgramText =
    "খোলা টুলের শেষ পরিবর্তনগুলো সেভ করা যায়নি। এখন প্রোগ্রাম বন্ধ করলে সেগুলো হারিয়ে যাবে।";
inline constexpr const char* kLostToolText =
    "এই টুলের কাজ কোথাও রাখা হয় না — আবার খুললে এটি ফিরে আসবে না। এখন বন্ধ করলে কাজটি হারিয়ে "
    "যাবে।";
inline constexpr const char* kLostProgramText =
    "খোলা টুলে এমন কাজ আছে যা আবার খুললে ফিরে আসবে না। এখন প্রোগ্রাম বন্ধ করলে তা হারিয়ে যাবে।";

// Asks whether to leave unsaved work ("unsaved-work-dialog": "থাকুন" or "তবুও বন্ধ করুন");
// answers true to leave. `overWholeProgram` opens it above every tool (the program's close).
framework::Future<bool> askLeaveUnsavedWork(QWidget* context, const char* text,
                                            bool overWholeProgram = false);
framework::Future<bool> askLeaveUnsavedWork(QWidget* context, const QString& text,
                                            bool overWholeProgram = false);

// The program's window is about to close: answers true when the close has to wait because a
// guarded tool holds unsaved work. The tools are then told to save; when that leaves nothing
// unsaved, or the user chooses to close anyway, `window` is closed again and this answers false.
// The question shows over `front` (the page of the tool in front) when given, else over the
// program's root navigator, which lies under the running tools.
bool holdWindowCloseForUnsavedWork(QWidget* window, QWidget* front = nullptr);

}  // namespace quillmark
