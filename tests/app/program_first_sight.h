#pragma once
// What the user saw of a keyed widget the first time it came into view, for what shows only
// while the program starts (the start-up veil, a word at the start) and is gone before any case
// runs: an application-wide event filter, set before the program starts, records the texts of
// the widget's labels and what else the window showed at that moment, and, when QM_SHOT_DIR
// names a folder, a picture of the window once the widget has faded in.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {

struct FirstSight {
    bool seen = false;
    // The widget's own text when it has one (a label, a button), then those of the widgets in it.
    QStringList texts;
    // What showed beside it: the start-up veil (its tagline) and the home shell.
    bool veilShown = false;
    bool homeShown = false;
    bool signInShown = false;
};

class FirstSightRecorder : public QObject {
  public:
    FirstSightRecorder(QString key, QString shotName)
        : key_(std::move(key)), shotName_(std::move(shotName)) {
        qApp->installEventFilter(this);
    }

    const FirstSight& sight() const { return sight_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || sight_.seen || watched->objectName() != key_)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        sight_.seen = true;
        QList<QWidget*> parts = widget->findChildren<QWidget*>();
        parts.prepend(widget);
        for (QWidget* part : parts) {
            const QString text = part->property("text").toString();
            if (!text.isEmpty()) sight_.texts << text;
        }
        sight_.veilShown = findShown(QStringLiteral("splash-tagline")) != nullptr;
        sight_.homeShown = findShown(QStringLiteral("main-navigation-shell")) != nullptr;
        sight_.signInShown = findShown(QStringLiteral("auth-submit")) != nullptr;
        const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
        if (!dir.isEmpty()) {
            // The picture is only looked at, never judged: a moment for the fade-in is enough.
            const QString path = dir + "/" + shotName_ + ".png";
            QTimer::singleShot(600, qApp, [path] {
                if (QWidget* view = programView()) view->grab().save(path);
            });
        }
        return false;
    }

  private:
    QString key_;
    QString shotName_;
    FirstSight sight_;
};

// Sets a recorder before the program starts (register it before the program's environment).
class FirstSightEnvironment : public ::testing::Environment {
  public:
    FirstSightEnvironment(QString key, QString shotName)
        : key_(std::move(key)), shotName_(std::move(shotName)) {}
    void SetUp() override {
        quillmark::testing::ensureApp();
        recorder_ = new FirstSightRecorder(key_, shotName_);
        slot() = recorder_;
    }
    // The recorder of the test program (one per program).
    static FirstSightRecorder*& slot() {
        static FirstSightRecorder* recorder = nullptr;
        return recorder;
    }

  private:
    QString key_;
    QString shotName_;
    FirstSightRecorder* recorder_ = nullptr;
};

}  // namespace quillmark::program_test
