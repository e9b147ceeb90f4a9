#pragma once
// The small controls the memo editor screens are assembled from: labelled text and amount
// fields bound to text controllers, a date button, a wrap of choice chips, a numbered section
// header and card, a two-up field pair that stacks below 330 px, the accent swatches and the
// item and payment cards. They own no state of the memo; the screens pass the controllers.

#include <QDate>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "memo/memo_controls.h"
#include "memo/memo_editor_logic.h"
#include "memo/memo_rich_text.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;

namespace quillmark::memoui {

// Children laid out left to right at their preferred sizes, wrapping onto new lines.
class MemoFlow : public QWidget {
    Q_OBJECT
  public:
    explicit MemoFlow(int spacing = 8, QWidget* parent = nullptr);
    void addWidget(QWidget* child);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int place(int width, bool apply) const;
    int spacing_;
    std::vector<QWidget*> children_;
};

// The shared memo field label.
QWidget* memoFieldLabel(const QString& text, bool optional);
// A labelled memo text field whose input (the widget that takes the typing) is keyed `key`;
// every edit writes the controller and calls on-change.
QWidget* memoTextField(const QString& label, MemoTextController& controller, const QString& hint,
                       const QString& key, std::function<void()> onChange, int lines = 1,
                       bool optional = false, MemoKeyboard keyboard = MemoKeyboard::plain);
// A labelled taka amount field whose number input is keyed `key`; it takes Bengali or Latin
// digits, "." or "।" and commas. A read-only one is dimmed and takes no input or focus.
QWidget* memoAmountField(const QString& label, MemoTextController& controller, const QString& key,
                         std::function<void()> onChange, bool readOnly);
// Chips keyed `prefix-<index>`; a tap calls on-select with the index.
QWidget* memoChoiceChips(const QStringList& labels, const QString& prefix,
                         std::function<void(int)> onSelect,
                         const std::vector<QColor>& swatches = {});
// Fills the selected chip (−1 or past the end: none) with the accent.
void selectMemoChip(QWidget* chips, int selected, const QColor& accent);
// The selected index of a chip wrap, or −1.
int selectedMemoChip(QWidget* chips);
// The 28 × 28 number badge, the title over the subtitle and the trailing control.
QWidget* memoSectionHeader(const QString& number, const QString& title, const QString& subtitle,
                           QWidget* trailing = nullptr);
// A white section card around the body.
QWidget* memoSectionCard(QWidget* body, const QString& key);
// Round accent swatches keyed `memo-accent-<index>`.
QWidget* memoAccentSwatchRow(const std::vector<MemoColour>& colours,
                             std::function<void(const MemoColour&)> onTap);
void selectMemoAccent(QWidget* row, const std::vector<MemoColour>& colours,
                      const MemoColour& current);

// A labelled date box: the date or "তারিখ বাছুন"; a tap opens a calendar (1 January 2000 to
// 1 January ten years on); an optional field with a date has a clear button.
class MemoDateButton : public QWidget {
    Q_OBJECT
  public:
    using Changed = std::function<void(std::optional<QDate>)>;
    MemoDateButton(const QString& label, bool optional, const QString& key, Changed onChange,
                   QWidget* parent = nullptr);
    void setDate(const std::optional<QDate>& date);
    std::optional<QDate> date() const { return date_; }
    QPushButton* box() const { return box_; }
    QPushButton* clearButton() const { return clear_; }
    // The date text as the box shows it (or "তারিখ বাছুন").
    QString shownText() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void pick();
    void placeClear();
    bool optional_;
    Changed onChange_;
    std::optional<QDate> date_;
    QPushButton* box_;
    QLabel* icon_;
    KitText* text_;
    QHBoxLayout* inside_;
    QPushButton* clear_;
};

// The card of one work item: badge, name, remove, description, quantity and rate, line total.
QWidget* memoItemCard(std::size_t index, MemoTextController& name, MemoTextController& description,
                      MemoTextController& quantity, MemoTextController& rate,
                      std::function<void()> onChange, std::function<void()> onRemove,
                      QLabel** lineTotal);
// The card of one instalment: title, remove, date and amount, method chips, reference.
QWidget* memoPaymentCard(std::size_t index, MemoTextController& amount,
                         MemoTextController& reference, std::function<void()> onChange,
                         std::function<void()> onRemove, std::function<void(int)> onMethod,
                         MemoDateButton::Changed onDate, QWidget** methodChips,
                         MemoDateButton** date);

}  // namespace quillmark::memoui
