#pragma once
// The searchable pick list of the khatian wizard: a sheet with a title, a search box, the
// matching items and, where allowed, a field for a value that is not in the list. Used for the
// district, the upazila, the khatian type and a dag's land class.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "shell/panels/kit_style.h"

class QVBoxLayout;

namespace quillmark {
class KitText;
class PressableCard;
namespace framework {
class TextField;
}
}  // namespace quillmark

namespace quillmark::khatian {

struct PickListInputs {
    QString title;
    QStringList items;
    // The item equal to it is marked.
    QString currentValue;
    QString searchHint;
    QString customHint;
    bool allowCustom = true;
};

// The items shown for a search text: all for a blank search, else those whose lower-case form
// contains the trimmed, lower-cased search, in their order.
QStringList filterPickItems(const QStringList& items, const QString& search);

class KhatianPickListSheet : public KitWidget {
    Q_OBJECT
  public:
    KhatianPickListSheet(PickListInputs inputs, std::function<void(const QString&)> onChoose,
                         QWidget* parent = nullptr);

    // The search box (none for an empty item list), the custom field (none while hidden).
    framework::TextField* searchField() const { return search_; }
    framework::TextField* customField() const { return custom_; }
    QString customText() const { return customText_; }
    bool customEntry() const { return customEntry_; }
    // The rows of the matching items, in order.
    const std::vector<PressableCard*>& itemRows() const { return rows_; }
    QStringList shownItems() const { return shown_; }
    // The marked row's index among the shown items, or -1.
    int markedIndex() const { return marked_; }
    PressableCard* customRow() const { return customRow_; }
    KitText* notFoundLine() const { return notFound_; }
    PressableCard* addButton() const { return add_; }

    void setOnChoose(std::function<void(const QString&)> onChoose) { onChoose_ = std::move(onChoose); }
    void setSearch(const QString& text);
    void openCustomEntry();
    // Answers the trimmed custom text; nothing when it is blank.
    void submitCustom();

  private:
    void rebuild();

    PickListInputs inputs_;
    std::function<void(const QString&)> onChoose_;
    QString searchText_;
    QString customText_;
    bool customEntry_ = false;
    QStringList shown_;
    int marked_ = -1;
    framework::TextField* search_ = nullptr;
    framework::TextField* custom_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    std::vector<PressableCard*> rows_;
    PressableCard* customRow_ = nullptr;
    KitText* notFound_ = nullptr;
    PressableCard* add_ = nullptr;
};

// Opens the sheet modally (up to the full height, transparent sheet background); answers the
// chosen text, or nothing when it was closed without a choice.
framework::Future<std::optional<QString>> pickFromList(QWidget* context, const QString& currentValue,
                                                       const QString& customHint, const QStringList& items,
                                                       const QString& searchHint, const QString& title,
                                                       bool allowCustom = true);

}  // namespace quillmark::khatian
