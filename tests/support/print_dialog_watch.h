#pragma once
// Answers the system's print dialog as a user does, so that a test can follow a print to the PDF
// file the dialog offered: the first print dialog shown has its offered file kept and is then
// accepted, or cancelled when the test asks for that.

#include <QApplication>
#include <QObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quillmark::testing {

class PrintDialogWatch {
  public:
    // `seen` is called with the dialog before it is answered (to take its picture, say).
    explicit PrintDialogWatch(bool accept = true,
                              std::function<void(QPrintDialog&)> seen = nullptr)
        : accept_(accept), seen_(std::move(seen)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    PrintDialogWatch(const PrintDialogWatch&) = delete;
    PrintDialogWatch& operator=(const PrintDialogWatch&) = delete;

    // The file the dialog offered; empty until one has shown.
    const QString& offered() const { return offered_; }
    void stop() { timer_.stop(); }

  private:
    void answer() {
        if (!offered_.isEmpty()) return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(window);
            if (!dialog || !dialog->isVisible()) continue;
            offered_ = dialog->printer()->outputFileName();
            if (seen_) seen_(*dialog);
            if (accept_) {
                dialog->accept();
            } else {
                dialog->reject();
            }
            return;
        }
    }

    bool accept_;
    std::function<void(QPrintDialog&)> seen_;
    QTimer timer_;
    QString offered_;
};

}  // namespace quillmark::testing
