/*
 * Routes user edits of a QLineEdit through a chain of filters and turns deletion keys into intents
 * that an action map may take over. A deletion selects its range and calls insert(), so it comes
 * back through onTextEdited() and meets the same filters as typing. There `last_` supplies the
 * value before the edit, and `applyingFilter_` keeps the field's own corrections from being taken
 * for new changes. The menu labels are separate, process-wide state, applied by the field itself
 * and by an application-wide event filter for other editors.
 */
#include "framework/text_field.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <algorithm>
#include <optional>

#include "framework/scope.h"

namespace quillmark::framework {

ActionMap* ActionMap::maybeOf(const QObject* widget) {
    return Scope<ActionMap>::maybeOf(widget);
}

// An edit over the limit is dropped whole, not cut to fit: with a limit of 5, pasting "ef" after
// "abcd" would give 6 units, so "abcd" stays.
InputFilter lengthLimitFilter(int maxLength) {
    return [maxLength](const TextEditingValue& oldValue, const TextEditingValue& newValue) {
        return newValue.text.size() > maxLength ? oldValue : newValue;
    };
}

InputFilter allowPatternFilter(const QRegularExpression& pattern) {
    // Anchoring makes the whole text count: "[0-9]+" finds a match inside "12a", but its anchored
    // form refuses it. It refuses the empty text too, so a pattern must admit that if the user is
    // to clear the field.
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()),
                                      pattern.patternOptions());
    return [anchored](const TextEditingValue& oldValue, const TextEditingValue& newValue) {
        return anchored.match(newValue.text).hasMatch() ? newValue : oldValue;
    };
}

namespace {
TextSelectionLabels& labels() {
    static TextSelectionLabels l;
    return l;
}
}  // namespace

namespace {

// Which of the four labelled entries an action of a text editor's own menu is, or null. The
// multi-line editors name their entries; the one-line editor's carry no name, so they are known
// by the toolkit's label before the shortcut it shows beside it.
const QString* labelFor(const QAction* action) {
    const TextSelectionLabels& l = labels();
    const QString name = action->objectName();
    if (name == QLatin1String("edit-cut")) return &l.cut;
    if (name == QLatin1String("edit-copy")) return &l.copy;
    if (name == QLatin1String("edit-paste")) return &l.paste;
    if (name == QLatin1String("select-all")) return &l.selectAll;
    // An entry with a name that is none of the four is settled here; only unnamed entries are
    // compared by their text.
    if (!name.isEmpty()) return nullptr;
    // Takes the part before the tab, so "Cu&t\tCtrl+X" is compared as "Cu&t". The comparison uses
    // translated strings, so it follows the installed translation.
    const QString shown = action->text().section(QLatin1Char('\t'), 0, 0);
    for (const char* context : {"QLineEdit", "QWidgetTextControl"}) {
        if (shown == QCoreApplication::translate(context, "Cu&t")) return &l.cut;
        if (shown == QCoreApplication::translate(context, "&Copy")) return &l.copy;
        if (shown == QCoreApplication::translate(context, "&Paste")) return &l.paste;
        if (shown == QCoreApplication::translate(context, "Select All")) return &l.selectAll;
    }
    return nullptr;
}

// Gives every text editor's menu the labels, whoever built the editor: a field of the
// toolkit's own kind and a plain one-line or multi-line editor alike. The menu is relabelled as
// it is polished, before it first measures its entries.
class EditorMenuLabeller final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                // The parent widget tells an editor's own menu from other menus, which keep their
                // texts.
                const QWidget* owner = menu->parentWidget();
                if (qobject_cast<const QLineEdit*>(owner) ||
                    qobject_cast<const QTextEdit*>(owner) ||
                    qobject_cast<const QPlainTextEdit*>(owner)) {
                    labelTextSelectionMenu(menu);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void setTextSelectionLabels(const TextSelectionLabels& l) {
    labels() = l;
    // Becomes null when the application object deletes its child, so a later application gets a
    // new filter while repeated calls share one. Without an application only the labels are
    // stored, and a later call has to install the filter.
    static QPointer<EditorMenuLabeller> labeller;
    if (!labeller && QCoreApplication::instance()) {
        labeller = new EditorMenuLabeller(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(labeller);
    }
}

void labelTextSelectionMenu(QMenu* menu) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        const QString* label = labelFor(action);
        if (!label || label->isEmpty()) continue;
        // The shortcut the toolkit shows beside the entry stays.
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        // Only the part before the tab is replaced: with the label "Cut", "Cu&t\tCtrl+X" becomes
        // "Cut\tCtrl+X".
        action->setText(tab >= 0 ? *label + text.mid(tab) : *label);
    }
}

const TextSelectionLabels& textSelectionLabels() {
    return labels();
}

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &TextField::onTextChanged);
    connect(this, &QLineEdit::textEdited, this, &TextField::onTextEdited);
    last_ = editingValue();
}

TextField::~TextField() = default;

void TextField::addInputFilter(InputFilter filter) {
    // An empty std::function is dropped here because calling it during an edit would throw.
    if (filter) filters_.push_back(std::move(filter));
}

void TextField::clearInputFilters() {
    filters_.clear();
}

TextEditingValue TextField::editingValue() const {
    TextEditingValue v;
    v.text = text();
    const int caret = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = selectionEnd();
        // A caret at the left end means the selection was made backwards: positions 1 to 4 with
        // the caret at 1 give base 4 and extent 1.
        v.selectionBase = caret == start ? end : start;
        v.selectionExtent = caret;
    } else {
        v.selectionBase = v.selectionExtent = caret;
    }
    v.composing = composing_;
    return v;
}

// Also runs for setText() calls from the program, which raise no textEdited and so skip the
// filters. Changes made by onTextEdited() itself are left out, as it refreshes `last_` when it is
// done.
void TextField::onTextChanged(const QString&) {
    if (applyingFilter_) return;
    last_ = editingValue();
}

// QLineEdit tells of a user edit (textEdited) before it tells of the change (textChanged), so
// `last_` still holds the value before the edit here.
void TextField::onTextEdited(const QString&) {
    if (applyingFilter_) return;
    const TextEditingValue before = last_;
    const TextEditingValue edit = editingValue();
    TextEditingValue result = edit;
    // Each filter gets the same value from before the edit but the result of the filter ahead of
    // it, so the order of adding matters.
    for (const InputFilter& filter : filters_) result = filter(before, result);
    // Compares the whole value, so a filter that moves only the caret or selection takes effect
    // too.
    if (result != edit) {
        applyingFilter_ = true;
        // Must come before the selection is set, since setText() puts the caret at the end.
        if (result.text != text()) setText(result.text);
        const int len = static_cast<int>(result.text.size());
        // A filter may shorten the text and leave the old offsets in place, so both ends are
        // brought back into range.
        const int base = std::clamp(result.selectionBase, 0, len);
        const int extent = std::clamp(result.selectionExtent, 0, len);
        if (base == extent) {
            setCursorPosition(extent);
        } else {
            // A negative length keeps the direction: base 4 and extent 1 give setSelection(4, -3),
            // with the caret at 1.
            setSelection(base, extent - base);
        }
        applyingFilter_ = false;
    }
    // Refreshed before the signal, so an edit made by a listener starts from the value that was
    // kept.
    last_ = editingValue();
    emit edited(text());
}

void TextField::replaceRangeByKeyboard(int start, int end, const QString& replacement) {
    const int len = static_cast<int>(text().size());
    start = std::clamp(start, 0, len);
    // With `start` as the lower bound, a reversed range becomes empty: in a text of length 5, (7,
    // 2) becomes (5, 5), an insertion at the end.
    end = std::clamp(end, start, len);
    if (start == end) {
        // insert() replaces whatever is selected, so an older selection has to go before a pure
        // insertion.
        setCursorPosition(start);
        deselect();
    } else {
        setSelection(start, end - start);
    }
    // insert() goes through the edit path: undo history, textEdited, the input filters.
    insert(replacement);
}

bool TextField::canDeleteCharacter(const DeleteCharacterIntent&) const {
    return !isReadOnly() && isEnabled();
}

void TextField::deleteCharacter(const DeleteCharacterIntent& intent) {
    if (!canDeleteCharacter(intent)) return;
    if (hasSelectedText()) {
        replaceRangeByKeyboard(selectionStart(), selectionEnd(), QString());
        return;
    }
    const QString current = text();
    const int caret = cursorPosition();
    // Grapheme boundaries keep surrogate pairs and combining marks whole. With "a" and an emoji of
    // two code units, the caret at 3 finds boundary 1, and Backspace removes [1, 3).
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, current);
    finder.setPosition(caret);
    if (intent.forward) {
        if (caret >= current.size()) return;
        const qsizetype next = finder.toNextBoundary();
        replaceRangeByKeyboard(
            caret, next < 0 ? static_cast<int>(current.size()) : static_cast<int>(next), QString());
    } else {
        if (caret <= 0) return;
        const qsizetype previous = finder.toPreviousBoundary();
        replaceRangeByKeyboard(previous < 0 ? 0 : static_cast<int>(previous), caret, QString());
    }
}

bool TextField::handleDeleteCharacter(const DeleteCharacterIntent& intent) {
    CallingAction calling{[this, intent] { return canDeleteCharacter(intent); },
                          [this, intent] { deleteCharacter(intent); }};
    if (ActionMap* map = ActionMap::maybeOf(this)) {
        if (DeleteCharacterAction* action = map->deleteCharacterAction()) {
            // A disabled override ends the matter: the field's own deletion is not tried in its
            // place.
            if (!action->isEnabled(intent, *this, calling)) return false;
            action->invoke(intent, *this, calling);
            return true;
        }
    }
    if (!calling.isEnabled()) return false;
    calling.invoke();
    // Handled means enabled, not that text was removed: Backspace at position 0 also answers true,
    // and its key event is accepted.
    return true;
}

void TextField::keyPressEvent(QKeyEvent* event) {
    // Shift and the keypad flag are masked out, so Shift+Backspace deletes like Backspace. With
    // Ctrl or Alt held, the key goes on to QLineEdit.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    std::optional<DeleteCharacterIntent> intent;
    if (event->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
        intent = DeleteCharacterIntent{false};
    } else if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        intent = DeleteCharacterIntent{true};
    }
    if (intent) {
        if (handleDeleteCharacter(*intent)) {
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::inputMethodEvent(QInputMethodEvent* event) {
    // Set before the base class runs, because text committed there raises textEdited, and
    // editingValue() then reads this flag.
    composing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    // An event that changes only the composition may raise no text signal, so the stored value is
    // brought up to date here.
    last_.composing = composing_;
}

void TextField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit focusChanged(true);
}

void TextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusChanged(false);
}

void TextField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    labelTextSelectionMenu(menu);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each one
    // would stay until the field is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace quillmark::framework
