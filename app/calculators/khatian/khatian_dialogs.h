#pragma once
// The small dialogs and sheets of the khatian tool: the confirmation, the project name prompt,
// the tool menu and the project panel (save the work under a name, load or delete a saved one).

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "calculators/khatian/khatian_draft.h"
#include "calculators/khatian/khatian_file_store.h"
#include "calculators/khatian/khatian_icons.h"
#include "framework/future.h"
#include "shell/panels/kit_style.h"

class QVBoxLayout;

namespace quillmark {
class PressableCard;
}

namespace quillmark::khatian {

// Title (bold), message and the buttons "থাক" (false) and the confirm label (true, red when
// destructive, else blue); dismissing answers false.
framework::Future<bool> confirmKhatianAction(QWidget* context, const QString& confirmLabel, const QString& message,
                                             const QString& title, bool destructive = true);
// "প্রজেক্টের নাম দিন" with one field prefilled with the suggestion; answers the trimmed text on
// "সেভ করুন", nothing on "বাতিল" or dismissal.
framework::Future<std::optional<QString>> askProjectName(QWidget* context, const QString& suggestion);

// The tool menu's entries: key, icon and label, in order (the reset entry last, after a divider).
struct KhatianMenuEntry {
    QString key;
    KhatianGlyph icon;
    QString label;
};
const std::vector<KhatianMenuEntry>& khatianMenuEntries();
// Opens the menu as a bottom sheet; answers the chosen key or nothing.
framework::Future<std::optional<QString>> showKhatianToolMenu(QWidget* context);

// The project panel: a save button, then the saved projects (newest first) with load and delete.
class KhatianProjectPanel : public KitWidget {
    Q_OBJECT
  public:
    KhatianProjectPanel(KhatianFileStore* store, std::function<framework::Future<bool>(QWidget*)> save,
                        std::function<void(const KhatianDraft&)> load, QWidget* parent = nullptr);
    ~KhatianProjectPanel() override;

    void setLoadAction(std::function<void(const KhatianDraft&)> load) { load_ = std::move(load); }
    // Forgets the store and the save action (their owner is going away); the panel then only
    // closes.
    void disconnectStore() {
        store_ = nullptr;
        save_ = nullptr;
    }
    // Reloads the list from "projects.json".
    void refresh();
    bool listLoaded() const { return loaded_; }
    const std::vector<SavedKhatianProject>& projects() const { return projects_; }
    void deleteProject(const std::string& name);

  private:
    void showList();

    KhatianFileStore* store_;
    std::function<framework::Future<bool>(QWidget*)> save_;
    std::function<void(const KhatianDraft&)> load_;
    std::vector<SavedKhatianProject> projects_;
    bool loaded_ = false;
    QVBoxLayout* listLayout_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Day/month/year, hour:minute with Bengali digits (no leading zeros in the date).
QString projectSavedText(const QDateTime& time);

}  // namespace quillmark::khatian
