#pragma once
// Intents and actions: a key press becomes an intent; an action map provided above the controls
// may override how an intent is handled before the control's own handling.

#include <functional>
#include <memory>

class QObject;

namespace quillmark::framework {

class TextField;

// Delete one character: backward (Backspace) or forward (Delete).
struct DeleteCharacterIntent {
    bool forward = false;
};

// The control's own handling of an intent, offered to an overriding action.
struct CallingAction {
    std::function<bool()> isEnabled;
    std::function<void()> invoke;
};

class DeleteCharacterAction {
  public:
    virtual ~DeleteCharacterAction() = default;
    // Enabled as the field's own handling is, unless overridden.
    virtual bool isEnabled(const DeleteCharacterIntent& intent, TextField& field,
                           const CallingAction& calling) {
        return calling.isEnabled && calling.isEnabled();
    }
    virtual void invoke(const DeleteCharacterIntent& intent, TextField& field,
                        const CallingAction& calling) = 0;
};

// The overriding actions of a subtree, provided at its root through the scope.
class ActionMap {
  public:
    void setDeleteCharacterAction(std::shared_ptr<DeleteCharacterAction> action) {
        deleteCharacter_ = std::move(action);
    }
    DeleteCharacterAction* deleteCharacterAction() const { return deleteCharacter_.get(); }

    // The nearest action map at or above `widget`, or null.
    static ActionMap* maybeOf(const QObject* widget);

  private:
    std::shared_ptr<DeleteCharacterAction> deleteCharacter_;
};

}  // namespace quillmark::framework
