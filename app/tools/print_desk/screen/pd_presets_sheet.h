#pragma once
// The preset sheet of one header kind (title, schedule, profile or a single profile field): the
// surveyor picks the preset the page shows, creates, edits and deletes their own presets, and
// marks a choice as the default for new pads. The store and the page change only through
// "সংরক্ষণ", "মুছুন" and "প্রয়োগ করুন"; closing keeps what was saved or deleted before.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark::printdesk {

class PdPresetSheet : public QWidget {
  public:
    // Called when the sheet wants to close.
    using Close = std::function<void()>;
    PdPresetSheet(PdController& controller, std::string kind, Close close,
                  QWidget* parent = nullptr);

    const std::string& selection() const { return selection_; }
    bool defaultFlag() const { return defaultFlag_; }
    bool formOpen() const { return form_.has_value(); }
    const std::optional<std::string>& editingId() const { return editingId_; }
    // The drop-down's items (value, label).
    std::vector<std::pair<QString, QString>> items() const;

    void select(const std::string& id);
    void setDefaultFlag(bool on);
    void startNew();
    void startEdit();
    void closeForm();
    void setFormText(std::size_t field, const QString& text);
    // Stores the form as one of the user's presets and applies it; nothing while a required field
    // is blank. True when stored.
    bool saveForm();
    // Asks, then deletes the selected user preset and empties the kind's block on the page.
    bool deleteSelected();
    void apply();

    // As wide as a Print Desk dialog may be (the dialog narrows it to the window): its rows of
    // equal buttons ask for no width of their own, and a sheet as narrow as its title would cut
    // their labels.
    QSize sizeHint() const override;

  private:
    void rebuild();
    bool isMainKind() const;

    PdController& controller_;
    std::string kind_;
    Close close_;
    std::string selection_;
    bool defaultFlag_ = false;
    std::optional<std::vector<QString>> form_;
    std::optional<std::string> editingId_;
    QVBoxLayout* column_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
};

// The selection the sheet opens with for a kind.
std::string presetSheetStartSelection(const PdController& controller, const std::string& kind);

// Shows the sheet of a kind as a dialog over `context`; completes when it closes.
framework::Future<bool> openPresetSheet(QWidget* context, PdController& controller,
                                        const std::string& kind);

// Puts the preset sheet among the element openers (a long press on a header text with a preset).
void installPrintDeskPresetSheet();

}  // namespace quillmark::printdesk
