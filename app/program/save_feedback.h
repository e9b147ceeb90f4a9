#pragma once
// The app-wide notice that tells the user where an exported file was saved: a dark floating
// card keyed "save-feedback" at the bottom of the app's message area for 12 s, dismissable with
// a sideways swipe, with the file's name and folder, its hint, and "বন্ধ" / "ফোল্ডারে দেখুন".

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace quillmark {

// What the notice shows of one save.
struct SaveNoticeFile {
    std::string name;
    std::string path;
    // Shown in amber under the folder when not empty.
    std::string hint;
    // The chosen folder was gone and the file went to Downloads instead.
    bool fellBack = false;
};

// The folder part of a saved path: up to (not including) its last "/" or "\" when that separator
// is not the first character, else the whole path.
QString savedFolderText(const std::string& path);

// The notice's content: texts and the two buttons ("save-feedback-dismiss" runs `onDismiss`,
// "save-feedback-open" runs `onOpenFolder`); the fallback sentence only when `showFallback`.
class SaveFeedbackContent : public QWidget {
  public:
    SaveFeedbackContent(const SaveNoticeFile& file, std::function<void()> onOpenFolder,
                        std::function<void()> onDismiss, bool showFallback,
                        QWidget* parent = nullptr);
};

// Shows the notice in the app-wide message host, replacing an earlier notice and hiding the
// message that shows. The first notice of a run whose file fell back also explains the fallback.
// Nothing when no app-wide message host is mounted. The open-folder button runs `openFolder`,
// else the action set with `setSaveFeedbackOpenFolder`; with neither, it says where the file is
// in an error toast instead of doing nothing.
void showSaveFeedback(const SaveNoticeFile& file, std::function<void()> openFolder = {});

// The open-folder action of notices shown without their own; the notice closes itself after
// running it.
void setSaveFeedbackOpenFolder(std::function<void(const SaveNoticeFile&)> action);

// Makes every save through the downloads path announce itself with this notice, whose folder
// button shows the saved file in the file manager (or says where it is when that fails).
void installSaveFeedback();

// Forgets that the fallback sentence was shown in this run (tests only).
void resetSaveFeedbackForTests();

}  // namespace quillmark
