#pragma once
// The first screen of the surveyor memo tool: every memo kept on this computer with running
// totals, search, filters and sort, the unfinished draft to resume, and the way into every other
// memo screen (new memo, edit, copy, print, delete, the header identity).
//
// The list holds no memo data of its own: it shows the memo store's values and rebuilds when the
// memo list or the draft changes. The editor and the header picker are reached through hooks so
// the list does not depend on how those screens are built.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "memo/memo_list.h"
#include "memo/memo_records.h"
#include "shell/panels/number_entry.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {

class MemoStore;
class ToolPage;
class ToolPageList;
class KitText;

// What the memo editor is opened with.
struct MemoEditorRequest {
    SurveyorMemo memo;
    bool isNew = true;
    std::string statusText;
    bool startDirty = false;
};
// Pushes the editor for the request and completes when it is closed.
using MemoEditorOpener =
    std::function<framework::Future<void>(QWidget* context, const MemoEditorRequest& request)>;
// Opens the header picker without a profile and completes when it is closed.
using MemoHeaderPickerOpener = std::function<framework::Future<void>(QWidget* context)>;

// Opens the how-to sheet with the steps and the title.
using MemoHelpOpener =
    std::function<void(QWidget* context, const QStringList& steps, const QString& title)>;

// Process-wide hooks (empty: nothing opens). The install function sets them.
void setMemoEditorOpener(MemoEditorOpener opener);
void setMemoHeaderPickerOpener(MemoHeaderPickerOpener opener);
void setMemoHelpOpener(MemoHelpOpener opener);

class MemoListPageState : public framework::ScreenState {
  public:
    explicit MemoListPageState(MemoStore* store);
    ~MemoListPageState() override;

    MemoStore& store() const { return *store_; }
    // The page's own state: the filters and sort, and the search text.
    const MemoListFilters& filters() const { return filters_; }
    TextController& search() { return search_; }
    // The memos listed now.
    const std::vector<SurveyorMemo>& shownMemos() const { return shown_; }
    ToolPage* page() const { return page_; }

    void setPaymentFilter(std::optional<PaymentStatus> payment);
    void setWorkFilter(std::optional<WorkStatus> work);
    void setSort(MemoSort sort);

    // The page's actions.
    void startNewMemo();
    void resumeMemoDraft();
    void discardMemoDraft();
    void openMemo(const SurveyorMemo& memo);
    void printMemo(const SurveyorMemo& memo);
    void showMemoActions(const SurveyorMemo& memo);
    void deleteMemo(const SurveyorMemo& memo);
    void openHeaderPicker();
    void showHelp();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void openMemoEditor(SurveyorMemo memo, bool isNew, std::string statusText, bool startDirty);
    void createPage();
    void fillDraftSlot();
    void fillListSlots();
    QWidget* memoCard(const SurveyorMemo& memo, int index);
    QWidget* chipRow(const QString& label, const QStringList& options, int selected,
                     std::function<void(int)> onSelect, const QString& key);

    MemoStore* store_;
    MemoListFilters filters_;
    TextController search_;
    std::vector<SurveyorMemo> shown_;
    framework::ListenerHandle searchSub_;
    ToolPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    QWidget* draftSlot_ = nullptr;
    QWidget* controlsSlot_ = nullptr;
    QWidget* totalsSlot_ = nullptr;
    QWidget* filtersSlot_ = nullptr;
    QWidget* searchCard_ = nullptr;
    QWidget* searchClear_ = nullptr;
    QWidget* cardsSlot_ = nullptr;
};

// The memo list ("surveyor-memo"). `store` null: the application's one memo store.
class MemoListPage : public framework::Screen {
    Q_OBJECT
  public:
    explicit MemoListPage(QWidget* context = nullptr, MemoStore* store = nullptr);
    MemoListPageState* list() const { return stateAs<MemoListPageState>(); }
};

// The eight steps of the list's help sheet.
QStringList memoListHelpSteps();

}  // namespace quillmark
