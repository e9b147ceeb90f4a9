#pragma once
// A one-line text field with input filters, focus signals and overridable intents.
//
// Backspace and Delete become a DeleteCharacterIntent: an action map above the field may handle
// it first (with the field's own handling available to it); the field's own handling deletes the
// selection, else one whole grapheme cluster before (or after) the caret.

#include <QLineEdit>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

#include "framework/intents.h"

class QMenu;
class QRegularExpression;

namespace quillmark::framework {

struct TextEditingValue {
    QString text;
    int selectionBase = 0;    // where the selection started
    int selectionExtent = 0;  // where the caret is
    bool composing = false;   // an input-method composition is in progress

    bool isCollapsed() const { return selectionBase == selectionExtent; }
    int selectionStart() const { return std::min(selectionBase, selectionExtent); }
    int selectionEnd() const { return std::max(selectionBase, selectionExtent); }
    bool operator==(const TextEditingValue&) const = default;
};

// Turns a user edit (old value → new value) into the value the field keeps.
using InputFilter = std::function<TextEditingValue(const TextEditingValue& oldValue,
                                                   const TextEditingValue& newValue)>;

// At most `maxLength` UTF-16 code units; a longer edit is refused (the old value stays).
InputFilter lengthLimitFilter(int maxLength);
// Only texts that `pattern` matches whole; others are refused.
InputFilter allowPatternFilter(const QRegularExpression& pattern);

// Labels of the text-selection menu entries; empty keeps the toolkit's own label.
struct TextSelectionLabels {
    QString cut, copy, paste, selectAll;
};
// The process-wide labels every text field's menu uses: the menus of plain one-line and
// multi-line editors take them too once they are set while the application runs.
void setTextSelectionLabels(const TextSelectionLabels& labels);
const TextSelectionLabels& textSelectionLabels();
// Puts the labels on the cut, copy, paste and select-all entries of a text editor's own menu;
// the other entries keep the toolkit's labels.
void labelTextSelectionMenu(QMenu* menu);

class TextField : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextField(QWidget* parent = nullptr);
    ~TextField() override;

    void addInputFilter(InputFilter filter);
    void clearInputFilters();

    TextEditingValue editingValue() const;
    bool isComposing() const { return composing_; }

    // Replaces the text range [start, end) as a keyboard edit: the input filters apply, the
    // caret ends after the replacement, and the edit can be undone.
    void replaceRangeByKeyboard(int start, int end, const QString& replacement);

    // The field's own deletion handling.
    bool canDeleteCharacter(const DeleteCharacterIntent& intent) const;
    void deleteCharacter(const DeleteCharacterIntent& intent);
    // Handles the intent, through the action map above when it overrides it. Answers whether it
    // was handled (false when not enabled).
    bool handleDeleteCharacter(const DeleteCharacterIntent& intent);

  signals:
    // After a user edit passed the input filters. (textChanged may also report the text a
    // filter then refused; read text() or listen here.)
    void edited(const QString& text);
    void focusChanged(bool hasFocus);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void onTextChanged(const QString& text);
    void onTextEdited(const QString& text);

    std::vector<InputFilter> filters_;
    TextEditingValue last_;
    bool composing_ = false;
    bool applyingFilter_ = false;
};

}  // namespace quillmark::framework
