#pragma once
// The two action buttons of the Freeform export sheet ("শেয়ার করুন" and "ডাউনলোডে সেভ"): each
// builds the chosen file and then shares or saves it. One action runs at a time; while it runs
// both buttons are disabled and the pressed one says so. Failures end in an error toast and the
// sheet stays usable.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/export/export_file.h"

class QPushButton;

namespace quillmark::freeform {

class SurveyExportActions : public QWidget {
  public:
    using FileBuilder = std::function<ExportFile()>;
    using ErrorSink = std::function<void(const std::string&)>;

    // `build` makes the file of the sheet's current format and options; `showError` shows an
    // error toast of the workspace.
    SurveyExportActions(FileBuilder build, ErrorSink showError, QWidget* parent = nullptr);
    // Over a workspace: the file of `format` and the options `options` answers at the press.
    SurveyExportActions(FreeformWorkspace& workspace, std::function<ExportFormat()> format,
                        std::function<ExportOptions()> options, QWidget* parent = nullptr);

    // "share" or "save" while an action runs.
    const std::optional<std::string>& busy() const { return busy_; }
    QPushButton* shareButton() const { return share_; }
    QPushButton* saveButton() const { return save_; }

  private:
    friend framework::Future<void> runExportAction(SurveyExportActions& sheet, bool share);
    void setBusy(std::optional<std::string> busy);

    FileBuilder build_;
    ErrorSink showError_;
    std::optional<std::string> busy_;
    QPushButton* share_ = nullptr;
    QPushButton* save_ = nullptr;
};

// Builds the sheet's file and shares it (share) or saves it; completes when the action is over
// (at once when another one is running).
framework::Future<void> runExportAction(SurveyExportActions& sheet, bool share);

// Hands the bytes to the share sheet and answers the file name; fails when sharing did not happen.
framework::Future<std::string> shareExportFile(std::vector<std::uint8_t> bytes,
                                               std::string fileName, std::string mime);

// Where the actions save and share; the storage layer's saveExportFile and shareFileBytes unless
// replaced (tests record instead of touching the user's folders).
using ExportFileSaver = std::function<framework::Future<std::string>(std::vector<std::uint8_t>,
                                                                     std::string, std::string)>;
using ExportFileSharer = std::function<framework::Future<std::optional<bool>>(
    std::vector<std::uint8_t>, std::string, std::string)>;
void setExportFileSaver(ExportFileSaver saver);
void setExportFileSharer(ExportFileSharer sharer);

}  // namespace quillmark::freeform
