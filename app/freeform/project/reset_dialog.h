#pragma once
// The reset dialog ("সব কাজ রিসেট করবেন?", key "reset-dialog", at most 380 wide): offers a
// download of the project first, then clears the workspace with `resetAll`. It is the content
// of a compact workspace dialog.

#include <QWidget>

#include "framework/future.h"

namespace quillmark {
class FreeformWorkspace;
}

class QLabel;

namespace quillmark::freeform {

inline constexpr const char* kResetInitialMessage =
    "সব point, plot, road ও লেখা মুছে যাবে। আগে project download করতে পারেন।";
inline constexpr const char* kResetDownloadedMessage =
    "Project download শুরু হয়েছে। এখন চাইলে নিরাপদে Reset করতে পারেন।";

class ResetDialog : public QWidget {
    Q_OBJECT
  public:
    explicit ResetDialog(FreeformWorkspace& workspace, QWidget* parent = nullptr);

    QString message() const;
    // Closes the dialog that holds it.
    void close();

  private:
    FreeformWorkspace* workspace_;
    QLabel* message_ = nullptr;
};

// Shows the dialog in the workspace's navigator; completes when it has closed.
framework::Future<void> openResetDialog(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
