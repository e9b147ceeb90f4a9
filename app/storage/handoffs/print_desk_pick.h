#pragma once
// The sheet in which a tool lets the user tick which of a drawing's plots and lines it hands
// over (to Print Desk, or from a DXF file to the divider). With one item or none nothing is
// asked; otherwise a bottom sheet lists the items with quick choices (all, only plots, none).

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillmark {

struct PrintDeskPickItem {
    std::string id;  // unique within one call; answered in the chosen set
    QString label;
    QString detail;  // second line; not shown when empty
    bool isLine = false;
    bool isCircle = false;  // a circle counts as a plot
    bool preselected = false;
};

struct PrintDeskPickPalette {
    QColor sheet{0xFB, 0xFA, 0xF7};
    QColor entry{0xFF, 0xFF, 0xFF};
    QColor border{0xE5, 0xE1, 0xD8};
    QColor text{0x1F, 0x29, 0x37};
    QColor muted{0x6B, 0x72, 0x80};
    QColor darkAccent{0x0F, 0x51, 0x32};
    QColor accent{0x0F, 0x76, 0x6E};
    QColor danger{0xDC, 0x26, 0x26};
};

enum class PrintDeskPickIcon { autoFix, split };

struct PrintDeskPickOptions {
    QString title = QStringLiteral("Print Desk-তে কী পাঠাবেন?");
    PrintDeskPickPalette palette;
    PrintDeskPickIcon icon = PrintDeskPickIcon::autoFix;
    QString confirmLabel = QStringLiteral("পাঠান");
    QString message = QStringLiteral("যে প্লট ও লাইন প্রিন্টে চান শুধু সেগুলোতে টিক দিন।");
    // Tick every item when none is preselected.
    bool selectAllFallback = true;
};

// The ticks the sheet opens with: the preselected ids, or every id when there are none and the
// fallback is on.
std::set<std::string> initialPickSelection(const std::vector<PrintDeskPickItem>& items,
                                           bool selectAllFallback);

// The chosen ids, or none when the sheet was cancelled or dismissed. With at most one item the
// answer is every id at once (possibly none) and nothing is shown.
framework::Future<std::optional<std::set<std::string>>> choosePrintDeskItems(
    QWidget* context, std::vector<PrintDeskPickItem> items,
    PrintDeskPickOptions options = PrintDeskPickOptions());

// What the sheet edits: the caller's selection and whether the user sent it.
struct PrintDeskPickChoice {
    std::set<std::string> selection;
    bool confirmed = false;
};

// The sheet's content. Keys: "print-desk-pick-sheet", "print-desk-pick-all",
// "print-desk-pick-plots" (only with both plots and lines), "print-desk-pick-none",
// "print-desk-pick-item-" + id (the tick box of an entry), "print-desk-pick-cancel",
// "print-desk-pick-send".
class PrintDeskPickSheet : public QWidget {
  public:
    PrintDeskPickSheet(std::vector<PrintDeskPickItem> items, PrintDeskPickOptions options,
                       std::shared_ptr<PrintDeskPickChoice> choice, QWidget* parent = nullptr);

    int plotCount() const { return plots_; }
    int lineCount() const { return lines_; }

  private:
    struct Row {
        std::string id;
        QCheckBox* box = nullptr;
        QWidget* frame = nullptr;
    };
    void setTicked(const std::string& id, bool ticked);
    void selectWhere(bool onlyPlots, bool all);
    void refresh();

    std::vector<PrintDeskPickItem> items_;
    PrintDeskPickOptions options_;
    std::shared_ptr<PrintDeskPickChoice> choice_;
    std::vector<Row> rows_;
    QPushButton* send_ = nullptr;
    int plots_ = 0;
    int lines_ = 0;
};

}  // namespace quillmark
