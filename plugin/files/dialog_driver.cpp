/*
 * Drives a visible QFileDialog through a chain of single-shot timers: poll() until the widgets are
 * usable, act() once, then recheck() until the dialog closes or the tries run out. Every step
 * either schedules the next one or calls finish(), so the driver deletes itself and needs no
 * owner. What it saw goes into the shared state under its mutex. Widgets are held by QPointer,
 * because the dialog may vanish between two steps.
 */
#include "plugin/files/dialog_driver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace quillmark {

namespace {

constexpr int kMaxTitleUnits = 255;
constexpr int kMaxClassNameChars = 63;

// Hidden dialogs are passed over, so one that is built but not yet shown is left for a later poll.
QFileDialog* findDialogWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// "fileNameEdit" is an object name inside Qt's own dialog widget, not public interface, hence the
// fallback to the first line edit found.
QLineEdit* findFileNameField(QFileDialog* dialog) {
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) return field;
    return dialog->findChild<QLineEdit*>();
}

// The button is found by its role, not its label, so the language of the dialog does not matter.
QAbstractButton* findOkButton(QFileDialog* dialog) {
    for (auto* box : dialog->findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
        }
    }
    return nullptr;
}

// "TREE: " and, for each descendant widget, class#name+|-<parent name> .
QString dumpWindowTree(QWidget* dialog) {
    QString dump = QStringLiteral("TREE: ");
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        const QString className =
            QString::fromLatin1(child->metaObject()->className()).left(kMaxClassNameChars);
        const QString parentName =
            child->parentWidget() ? child->parentWidget()->objectName() : QString();
        dump += className + u'#' + child->objectName() + (child->isVisible() ? u'+' : u'-') + u'<' +
                parentName + QStringLiteral("> ");
    }
    return dump;
}

class DialogDriver : public QObject {
  public:
    DialogDriver(std::optional<std::u16string> text, std::shared_ptr<DialogDriveState> state)
        : text_(std::move(text)), state_(std::move(state)) {}

    void start() {
        schedule(kDriverPollMs, [this] { poll(); });
    }

  private:
    template <typename Step>
    void schedule(int ms, Step step) {
        // With `this` as context Qt drops a pending step when the driver is destroyed, so no step
        // runs on a dead object.
        QTimer::singleShot(ms, this, step);
    }

    // Deletion waits for the event loop, so the step that calls this may still run to its end.
    void finish() { deleteLater(); }

    // Confirms as the dialog's OK button would, also when that button is disabled for a name
    // the dialog does not know yet. QFileDialog hides accept(); QDialog's is public and virtual.
    void confirm() {
        if (dialog_) static_cast<QDialog*>(dialog_.data())->accept();
    }

    void poll() {
        ++polls_;
        if (QFileDialog* dialog = findDialogWindow()) {
            // Kept even when the field or the button is missing, so that giveUp() has a dialog to
            // dump and reject.
            dialog_ = dialog;
            QLineEdit* field = findFileNameField(dialog);
            QAbstractButton* ok = findOkButton(dialog);
            if (field != nullptr && ok != nullptr && field->isVisible()) {
                field_ = field;
                schedule(kDriverSettleMs, [this] { act(); });
                return;
            }
        }
        // 300 polls 50 ms apart make about 15 seconds before giving up.
        if (polls_ < kDriverPolls) {
            schedule(kDriverPollMs, [this] { poll(); });
        } else {
            giveUp();
        }
    }

    void act() {
        // The dialog may have been closed during the settling pause; seenTitle then stays empty.
        if (!dialog_) return finish();
        {
            std::lock_guard lock(state_->mutex);
            state_->seenTitle = dialog_->windowTitle().left(kMaxTitleUnits).toStdU16String();
        }
        if (!text_) {
            dialog_->reject();
            return finish();
        }
        if (field_) field_->setText(QString::fromStdU16String(*text_));
        {
            std::lock_guard lock(state_->mutex);
            state_->typed = true;
        }
        schedule(kDriverConfirmMs, [this] {
            // The next check is due whether or not confirming opens a nested message box.
            schedule(kDriverRecheckMs, [this] { recheck(); });
            confirm();
        });
    }

    // The dialog is still open after a confirmation (a name it refused): clear any message it
    // raised, empty the field and confirm again; after the last try cancel it.
    void recheck() {
        if (!dialog_ || !dialog_->isVisible()) return finish();
        closeMessages();
        // With a limit of 3, the rechecks about 700, 1400 and 2100 ms after the first confirmation
        // confirm again, and the one at 2800 ms cancels.
        if (confirmations_ >= kDriverExtraConfirmations) {
            dialog_->reject();
            return finish();
        }
        ++confirmations_;
        if (field_) field_->setText(QString());
        // Scheduled before confirm(), because accept() may not return until a message box closes,
        // and the step scheduled here is what closes it.
        schedule(kDriverRecheckMs, [this] { recheck(); });
        confirm();
    }

    void closeMessages() {
        if (!dialog_) return;
        for (QMessageBox* box : dialog_->findChildren<QMessageBox*>()) {
            if (box->isVisible()) box->reject();
        }
    }

    // When no dialog was ever found there is nothing to dump, and seenTitle stays empty.
    void giveUp() {
        if (dialog_) {
            const QString dump = dumpWindowTree(dialog_);
            {
                std::lock_guard lock(state_->mutex);
                state_->seenTitle = dump.toStdU16String();
            }
            dialog_->reject();
        }
        finish();
    }

    std::optional<std::u16string> text_;
    std::shared_ptr<DialogDriveState> state_;
    QPointer<QFileDialog> dialog_;
    QPointer<QLineEdit> field_;
    int polls_ = 0;
    int confirmations_ = 0;
};

}  // namespace

// Returns at once; the first poll runs when the modal loop the caller enters later delivers
// timers.
void startDialogDriver(std::optional<std::u16string> text,
                       std::shared_ptr<DialogDriveState> state) {
    auto* driver = new DialogDriver(std::move(text), std::move(state));
    driver->start();
}

}  // namespace quillmark
