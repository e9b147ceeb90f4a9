#pragma once
// The "সেভের ফোল্ডার" card of the settings page: where the tools' saved files (PDF, images, DXF,
// ZIP) go, and the buttons that switch between the Downloads save folder and the chosen storage
// folder. The choice itself is kept by the native side; the card only shows and changes it.

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "framework/future.h"
#include "storage/workfolders/storage_setup.h"

namespace quillmark::framework {
class Timer;
}

namespace quillmark::workfolders {

// What the card calls; each member left empty takes the native one.
struct SaveFolderPanelEnvironment {
    std::function<framework::Future<SaveLocationInfo>()> fetchStatus;
    std::function<framework::Future<std::optional<SaveLocationInfo>>()> chooseFolder;
    std::function<framework::Future<SaveLocationInfo>(SaveLocationKind)> setMode;
    // How long the first answer may take before the card offers a retry.
    std::chrono::milliseconds slowReadAfter{6000};
};

class SaveFolderPanel : public QWidget {
    Q_OBJECT
  public:
    explicit SaveFolderPanel(SaveFolderPanelEnvironment environment = {},
                             QWidget* parent = nullptr);
    ~SaveFolderPanel() override;

    const std::optional<SaveLocationInfo>& status() const { return status_; }
    bool busy() const { return busy_; }
    bool unsupported() const { return unsupported_; }
    bool failed() const { return failed_; }

    // Reads the location again; with `showLoading` the card shows its searching text meanwhile.
    void refreshSaveFolderPanel(bool showLoading = false);
    // Runs one button's action unless one is running; a location it answers is shown and named in
    // a toast, a refusal is named in a red toast.
    void runSaveFolderAction(
        std::function<framework::Future<std::optional<SaveLocationInfo>>()> action);

  private:
    void rebuild();
    QWidget* buildStateBlock();
    void cancelSlowTimer();

    SaveFolderPanelEnvironment env_;
    std::optional<SaveLocationInfo> status_;
    bool busy_ = false;
    bool unsupported_ = false;
    bool failed_ = false;
    std::unique_ptr<framework::Timer> slowTimer_;
    QWidget* stateBlock_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark::workfolders
