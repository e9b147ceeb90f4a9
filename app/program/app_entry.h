#pragma once
// Starting and stopping the application library inside a host widget.

class QWidget;

namespace quillmark::embedding {
struct AppStartInfo;
}

namespace quillmark {

class RootApp;

// Registers the font substitute, keeps what the runner handed over and mounts the root element
// into `info->view` (filling it), or without a parent when headless. Answers 0, or non-zero
// when there is no start info (1), no widget application (2) or the root already runs (3).
int startApp(const embedding::AppStartInfo* info);
// Disposes the root element and its tree; forgets the runner's messenger.
void stopApp();
// The mounted root element, or null.
RootApp* runningRootApp();

// What the user reads when an action failed with an error nothing else caught.
inline constexpr const char* kUncaughtErrorText =
    "কাজটি করা যায়নি — একটি অপ্রত্যাশিত ত্রুটি হয়েছে। প্রোগ্রাম চালু আছে, আপনার কাজ হারায়নি।";
// An error escaped an event handler (the runner caught and logged it): the app-wide error toast
// says so, and everything else goes on.
void reportUncaughtError(const char* what);

}  // namespace quillmark
