/*
 * Holds back the closing of a page or window while a tool still has work that would be lost. Each
 * guard joins a shared list and hooks into its page's route, where a pop guard refuses the pop and
 * a second callback then saves or asks. Closing the window runs the same steps over the whole list
 * at once. Saves and questions finish later, so the callbacks hold QPointers and check them before
 * use. Once leaving is settled, the pop or close is issued again and a flag lets it through.
 */
#include "shell/kits/unsaved_work_guard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark {

namespace {

// Every living guard in order of creation. The pointers are raw: the constructor adds and the
// destructor removes, so code that waits on a future must not keep them as they are.
std::vector<UnsavedWorkGuard*>& guards() {
    static std::vector<UnsavedWorkGuard*> list;
    return list;
}

// The window whose close the user has confirmed (or that holds nothing unsaved any more).
QPointer<QWidget>& closingWindow() {
    static QPointer<QWidget> window;
    return window;
}

// Set from the first held close until it is settled, so repeated close attempts do not stack up
// questions.
bool& closeQuestionOpen() {
    static bool open = false;
    return open;
}

// Pops `page`'s route once it is the top route of its navigator again (the question's dialog
// may still be leaving it); a page that left meanwhile is left alone.
void popWhenCurrent(QPointer<QWidget> page, int triesLeft) {
    if (!page) return;
    framework::Route* route = framework::Route::of(page);
    if (!route || !route->isActive() || !route->navigator()) return;
    if (route->isCurrent()) {
        route->navigator()->maybePop();
        return;
    }
    if (triesLeft <= 0) return;
    // Tries again every 16 ms; starting from 60 tries that is about a second before it gives up.
    // With the page as context, the timer is dropped if the page is destroyed.
    QTimer::singleShot(16, page, [page, triesLeft] { popWhenCurrent(page, triesLeft - 1); });
}

}  // namespace

// The page may not be on a route yet, so attaching is tried now and again whenever the page is
// shown.
UnsavedWorkGuard::UnsavedWorkGuard(QWidget* page, UnsavedWork work)
    : QObject(page), page_(page), work_(std::move(work)) {
    guards().push_back(this);
    if (page) page->installEventFilter(this);
    attach();
}

UnsavedWorkGuard::~UnsavedWorkGuard() {
    auto& list = guards();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void UnsavedWorkGuard::attach() {
    // Makes repeated calls harmless: once the pop guard is active, later show events change
    // nothing.
    if (guard_.active() || !page_) return;
    framework::Route* route = framework::Route::of(page_);
    if (!route) return;
    // Runs when a pop is asked for. It has to answer at once, so it only decides and notes its
    // refusal; saving and asking start in leaveRefused. leaving_ comes first so that the second
    // pop passes even if work is still unsaved.
    guard_ = route->addPopGuard([this] {
        const bool allowed = leaving_ || (!unsaved() && !lostOnLeave());
        refusedHere_ = !allowed;
        return allowed;
    });
    refused_ = route->onPopRefused([this] { leaveRefused(); });
}

bool UnsavedWorkGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Show) attach();
    return QObject::eventFilter(watched, event);
}

void UnsavedWorkGuard::leaveRefused() {
    // Another guard of the route that refused (a tool's own step back) is not asked about here.
    if (!refusedHere_) return;
    // Cleared at once, so a later refusal by another guard is not taken for this one.
    refusedHere_ = false;
    // A further attempt to leave while a save or question is running is ignored, and the work is
    // checked again in case it was settled meanwhile.
    if (leaving_ || asking_ || (!unsaved() && !lostOnLeave())) return;
    asking_ = true;
    QPointer<UnsavedWorkGuard> self(this);
    const auto leave = [self] {
        if (!self) return;
        self->leaving_ = true;
        popWhenCurrent(self->page_, 60);
    };
    // Asked without saving first, since no save would bring this work back.
    if (lostOnLeave()) {
        (void)askLeaveUnsavedWork(page_, kLostToolText).then([self, leave](bool yes) {
            if (!self) return;
            self->asking_ = false;
            if (yes) leave();
        });
        return;
    }
    // Most of the time writing now is all it takes; only work that cannot be written is asked
    // about.
    (void)saveNow().then([self, leave] {
        if (!self) return;
        // The save's future says only that writing ended, not that it worked, so the tool's own
        // state is asked again.
        if (!self->unsaved()) {
            self->asking_ = false;
            leave();
            return;
        }
        (void)askLeaveUnsavedWork(self->page_, kUnsavedToolText).then([self, leave](bool yes) {
            if (!self) return;
            self->asking_ = false;
            if (yes) leave();
        });
    });
}

// Saves run one after another, and guards with nothing unsaved are passed over. With one good
// save, one clean tool and one failed save the answer is true. The list is copied to QPointers
// because pages may go while a save runs.
framework::Future<bool> UnsavedWorkGuard::saveAllAndCheck() {
    std::vector<QPointer<UnsavedWorkGuard>> list;
    for (UnsavedWorkGuard* guard : guards()) list.emplace_back(guard);
    framework::Future<void> chain = framework::readyFuture();
    for (const QPointer<UnsavedWorkGuard>& guard : list) {
        chain = chain.then([guard] {
            return guard && guard->unsaved() ? guard->saveNow() : framework::readyFuture();
        });
    }
    return chain.then([list] {
        return std::any_of(list.begin(), list.end(),
                           [](const QPointer<UnsavedWorkGuard>& g) { return g && g->unsaved(); });
    });
}

std::vector<UnsavedWorkGuard*> UnsavedWorkGuard::guardsUnder(const QWidget* root) {
    std::vector<UnsavedWorkGuard*> found;
    if (!root) return found;
    for (UnsavedWorkGuard* guard : guards()) {
        const QWidget* page = guard->page_.data();
        // isAncestorOf is false for the widget itself, hence the separate comparison.
        if (page && (page == root || root->isAncestorOf(page))) found.push_back(guard);
    }
    return found;
}

framework::Future<bool> askLeaveUnsavedWork(QWidget* context, const char* text,
                                            bool overWholeProgram) {
    return askLeaveUnsavedWork(context, QString::fromUtf8(text), overWholeProgram);
}

framework::Future<bool> askLeaveUnsavedWork(QWidget* context, const QString& body,
                                            bool overWholeProgram) {
    return showLightThemedDialog(
               context,
               [body](QWidget* parent) -> QWidget* {
                   auto* box = new QWidget(parent);
                   framework::setKey(box, QStringLiteral("unsaved-work-dialog"));
                   auto* column = new QVBoxLayout(box);
                   column->setContentsMargins(24, 20, 24, 16);
                   column->addWidget(dialogTitle(QString::fromUtf8(kUnsavedWorkTitle)));
                   QWidget* message = dialogText(body);
                   framework::setKey(message, QStringLiteral("unsaved-work-text"));
                   column->addWidget(message);
                   auto* row = new QHBoxLayout();
                   row->addStretch(1);
                   QPushButton* stay = dialogAnswerButton(QStringLiteral("থাকুন"), false);
                   framework::setKey(stay, QStringLiteral("unsaved-work-stay"));
                   row->addWidget(stay);
                   QPushButton* leave = dialogAnswerButton(QStringLiteral("তবুও বন্ধ করুন"), true,
                                                           DialogButtonKind::filled);
                   framework::setKey(leave, QStringLiteral("unsaved-work-leave"));
                   row->addWidget(leave);
                   column->addLayout(row);
                   return box;
               },
               nullptr, overWholeProgram)
        .then([](const std::any& answer) {
            // The pointer form of any_cast gives null when the dialog ends without a bool, which
            // then counts as staying.
            const bool* yes = std::any_cast<bool>(&answer);
            return yes && *yes;
        });
}

bool holdWindowCloseForUnsavedWork(QWidget* window, QWidget* front) {
    // closeNow closes the window again and comes back through here; the match lets that second
    // close pass.
    if (!window || closingWindow() == window) return false;
    const auto& list = guards();
    const bool anyUnsaved = std::any_of(list.begin(), list.end(), [](UnsavedWorkGuard* g) {
        return g->unsaved() || g->lostOnLeave();
    });
    if (!anyUnsaved) return false;
    if (closeQuestionOpen()) return true;
    closeQuestionOpen() = true;
    QPointer<QWidget> target(window);
    QPointer<QWidget> over(front);
    // The question flag is cleared even if the window is gone, or later closes would be held for
    // good. closingWindow is set only for the duration of the close call.
    const auto closeNow = [target] {
        closeQuestionOpen() = false;
        if (!target) return;
        closingWindow() = target;
        target->close();
        // A window that is shown again afterwards asks again when it is closed.
        closingWindow() = nullptr;
    };
    (void)UnsavedWorkGuard::saveAllAndCheck().then([target, over, closeNow](bool stillUnsaved) {
        const auto& now = guards();
        // Checked anew over the living guards, because tools may have opened, closed or changed
        // during the saves.
        const bool lost = std::any_of(now.begin(), now.end(),
                                      [](UnsavedWorkGuard* g) { return g->lostOnLeave(); });
        if (!stillUnsaved && !lost) {
            closeNow();
            return;
        }
        QWidget* context = nullptr;
        for (UnsavedWorkGuard* g : guards()) {
            if ((g->lostOnLeave() || g->unsaved()) && g->parent()) {
                // The parent is the page given to the constructor, so the cast holds. The last
                // matching guard wins, unless a front page replaces it below.
                context = static_cast<QWidget*>(g->parent());
            }
        }
        // One question for every open tool, whichever of them hold the work, over the tool in
        // front when there is one.
        if (over) context = over.data();
        (void)askLeaveUnsavedWork(context ? context : target.data(),
                                  lost ? kLostProgramText : kUnsavedProgramText, !over)
            .then([closeNow](bool yes) {
                if (yes) {
                    closeNow();
                } else {
                    closeQuestionOpen() = false;
                }
            });
    });
    return true;
}

namespace {
// A counter and not a flag, so scopes can nest: two make it 2, and after the inner one ends it is
// 1 and a close is still in progress.
int& toolCloseDepth() {
    static int depth = 0;
    return depth;
}
}  // namespace

bool toolCloseInProgress() {
    return toolCloseDepth() > 0;
}

// The count rises here and falls in the destructor, so it is restored on early returns and
// exceptions too.
ToolCloseScope::ToolCloseScope() {
    ++toolCloseDepth();
}

ToolCloseScope::~ToolCloseScope() {
    --toolCloseDepth();
}

}  // namespace quillmark
