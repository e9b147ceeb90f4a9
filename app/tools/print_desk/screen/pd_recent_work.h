#pragma once
// The recent-work start screen of Print Desk: the autosaved last work and the pads saved on this
// computer, newest first, each as a card with a small preview. A card opens its entry into the
// editor; a right click on a pad card offers rename, copy and delete.

#include <QDateTime>
#include <QFrame>
#include <QPixmap>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_pads.h"
#include "tools/print_desk/print_page_names.h"

class QVBoxLayout;

namespace quillmark::printdesk {

// "আজ 10:05", "গতকাল 23:59" or "09/03/2025 07:05", all digits in Bengali, by calendar days
// between the entry's date and today.
QString recentWorkDateText(const QDateTime& updatedAt, const QDateTime& now);
// The paper name in upper case, with " আড়াআড়ি" for a landscape page.
QString recentWorkPaperLabel(const std::string& paper, bool landscape);
// The display name of the tool a page's drawing came from; unknown names as they are.
QString recentWorkSourceLabel(const std::string& sourceTool);

class RecentWorkPanel : public QFrame {
  public:
    using Opened = std::function<void(const PdPad& entry)>;
    // The clock the date texts are measured against.
    using Clock = std::function<QDateTime()>;

    RecentWorkPanel(PdController& controller, Opened opened, std::function<void()> newPad,
                    QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    bool opening() const { return opening_; }
    const std::optional<PdPad>& lastWork() const { return lastWork_; }
    const std::vector<PdPad>& pads() const { return pads_; }
    void setClock(Clock clock);

    // Empties the preview cache and loads the lists again (the loading state shows meanwhile).
    void reload();
    // Opens the entry unless an opening is already running.
    void openEntry(const PdPad& entry);
    // The pad's menu sheet: rename, copy, delete.
    void showPadMenu(const PdPad& pad);
    void askRename(const PdPad& pad);
    void renameEntry(const PdPad& pad, const QString& name);
    void copyEntry(const PdPad& pad);
    void deleteEntry(const PdPad& pad);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void load();
    void rebuild();
    QWidget* card(const PdPad& entry, QWidget* parent);
    std::optional<QPixmap> preview(const PdPad& entry);

    PdController& controller_;
    Opened opened_;
    std::function<void()> newPad_;
    Clock clock_;
    bool loading_ = true;
    bool opening_ = false;
    std::uint64_t loadGeneration_ = 0;
    std::optional<PdPad> lastWork_;
    std::vector<PdPad> pads_;
    std::map<std::string, std::optional<QPixmap>> previews_;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// Whether the page holds work of the user's that a new pad would replace: a blank pad, or an
// element in the body that the template did not place.
bool holdsUsersWork(const PdDocument& page);

// Installs the recent-work screen as Print Desk's start screen.
void installRecentWorkStartScreen();

}  // namespace quillmark::printdesk
