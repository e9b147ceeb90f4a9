/*
 * Shows a card with the first steps to a user who has not seen it, and remembers that in a small
 * JSON file. installFirstUseHint creates the card hidden, waits for the workspace to start up,
 * asks the store for the mark, and then offers the card and writes the mark together. The store is
 * a pair of functions, so the card and its timing do not depend on where the mark is kept. Errors
 * on the way lead to no card rather than to a message.
 */
#include "easy_measure/workspace/easy_first_use.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/background.h"
#include "framework/keys.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/kits/kit_style.h"
#include "shell/seams/store_saves.h"
#include "storage/core/json_bytes.h"
#include "storage/files/file_writes.h"
#include "storage/files/storage_folders.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::easy {

namespace {

// Reader and writer share this key; changing it would make existing marks unreadable and show the
// card again.
constexpr const char* kSeenKey = "firstUseHintSeen";

}  // namespace

std::string easyFirstUseFile(const std::string& appData) {
    return workfolders::toolFolderPath(appData, {workfolders::kMeasureEasyFolder}) +
           "/first-use.json";
}

framework::Future<bool> readEasyFirstUseSeen() {
    return storage::appDataFolder()
        .then([](const std::string& appData) {
            // The file is read off the calling thread, so a slow disk does not hold up the opening
            // workspace.
            return framework::runInBackground([appData]() -> bool {
                // A damaged file is moved aside with a word to the user before the hint's
                // dismissal writes the file again.
                const StoreFileRead read =
                    readStoreFile(easyFirstUseFile(appData), StoreShape::object,
                                  QStringLiteral("সহজ মাপের প্রথম ব্যবহারের চিহ্ন"));
                // No file, or content that is no JSON object, counts as not seen.
                if (!read.value || !read.value->is_object()) return false;
                const auto& file = read.value;
                const auto seen = file->find(kSeenKey);
                // Only a JSON true counts. The type is tested before get, which would throw on
                // another type; a value of 1 or "true" is read as not seen.
                return seen != file->end() && seen->is_boolean() && seen->get<bool>();
            });
        })
        .catchError([](std::exception_ptr) { return true; });
}

// The text is encoded before the folder is asked for and moved into the continuation, which may
// run after this function has returned.
framework::Future<void> markEasyFirstUseSeen() {
    const nlohmann::ordered_json file{{kSeenKey, true}};
    std::string text = encodeJsonText(file);
    // Errors are swallowed inside the tracked future, so neither the tracker nor the caller sees a
    // failed write.
    return processStoreSaves().track(
        storage::appDataFolder()
            .then([text = std::move(text)](const std::string& appData) {
                return storage::writeFileReplacing(easyFirstUseFile(appData), text);
            })
            .catchError([](std::exception_ptr) {}));
}

EasyFirstUseStore appEasyFirstUseStore() {
    return {.readSeen = readEasyFirstUseSeen, .markSeen = markEasyFirstUseSeen};
}

QString easyFirstUseTitle() {
    return QStringLiteral("প্রথমবার? এভাবে শুরু করুন");
}

QString easyFirstUseText() {
    return QStringLiteral(
        "১. ডানের টুলবারে “ম্যাপ নিন” চেপে মৌজা ম্যাপ লোড করুন\n"
        "২. “আঁকুন” বেছে প্লটের প্রতিটি কোণে ট্যাপ করুন\n"
        "৩. “শেষ করুন” চেপে দাগ নম্বর দিন — ক্ষেত্রফল উপরে দেখা যাবে");
}

// Qt deletes the card with the screen, its parent. The labels stay empty until offer fills them.
EasyFirstUseHint::EasyFirstUseHint(QWidget* screen) : QWidget(screen) {
    framework::setKey(this, QStringLiteral("easy-first-use-hint"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the rule to the card; an unselective one would also reach the labels
    // and the button.
    setStyleSheet(QStringLiteral(
        "#easy-first-use-hint{background: rgba(15,23,42,235); border-radius: 16px;}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);
    title_ = kit::plainLabel(QString(), 13, 800, QColor(0xF8, 0xFA, 0xFC), this);
    framework::setKey(title_, QStringLiteral("easy-first-use-title"));
    text_ = kit::plainLabel(QString(), 12, 600, QColor(0xE2, 0xE8, 0xF0), this);
    framework::setKey(text_, QStringLiteral("easy-first-use-text"));
    text_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(text_);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* dismissButton = new QPushButton(QStringLiteral("বুঝেছি"), this);
    framework::setKey(dismissButton, QStringLiteral("easy-first-use-dismiss"));
    dismissButton->setCursor(Qt::PointingHandCursor);
    dismissButton->setFont(kit::kitFont(12, 800));
    dismissButton->setStyleSheet(QStringLiteral(
        "QPushButton{background:#2563EB; color:white; border:none; border-radius:10px; "
        "padding:6px 16px;}"));
    QObject::connect(dismissButton, &QPushButton::clicked, this, [this] { dismiss(); });
    row->addWidget(dismissButton);
    column->addLayout(row);
    // An explicit hide matters: a child that was never hidden would appear together with its
    // parent.
    hide();
}

// The texts are set before place runs, since the height is measured from the wrapped text. A top
// given by an earlier place call is kept; a card still at y 0 goes to 64.
void EasyFirstUseHint::offer() {
    title_->setText(easyFirstUseTitle());
    text_->setText(easyFirstUseText());
    shown_ = true;
    show();
    raise();
    if (parentWidget()) place(parentWidget()->width(), y() > 0 ? y() : 64);
}

// Only hides the card. The seen mark was already written when it was offered, so nothing is saved
// here.
void EasyFirstUseHint::dismiss() {
    shown_ = false;
    hide();
}

void EasyFirstUseHint::place(int width, int top) {
    // At most 360 wide, with 16 free on each side of a narrow screen: width 800 gives 360 at x
    // 220, width 300 gives 268 at x 16. The outer limit stops a width under 32 from going
    // negative.
    const int w = std::max(0, std::min(360, width - 32));
    // The text wraps, so a narrower card must be taller; the size hint is the lower bound.
    const int h = layout() && w > 0 ? std::max(layout()->heightForWidth(w), sizeHint().height())
                                    : sizeHint().height();
    setGeometry((width - w) / 2, top, w, h);
    // A hidden card is still positioned, ready for offer, but is not brought to the front.
    if (shown_) raise();
}

bool workUnderFirstUseGuide(const EasyWorkspaceModel& model) {
    // The satellite picture under the workspace's own mode is no work of the user's.
    return !model.drawing().isEmpty() || (model.hasBase() && !model.project.geoOverlay);
}

// The returned card belongs to the screen and is still hidden, because the answer arrives later.
// The caller can already place it, and offer keeps that top.
EasyFirstUseHint* installFirstUseHint(EasyWorkspace& workspace, QWidget* screen,
                                      EasyFirstUseStore store) {
    auto* hint = new EasyFirstUseHint(screen);
    QPointer<EasyFirstUseHint> alive(hint);
    EasyWorkspace* owner = &workspace;
    // The screen may delete the card during the wait, so the callback checks a QPointer instead of
    // the raw pointer. When work is already there it returns before the mark is written, so a
    // later start can still offer the card.
    auto show = workspace.guarded([alive, owner, markSeen = store.markSeen](bool seen) {
        // The guide is for an empty workspace; over work already there it would only cover what
        // the user taps, so it waits for a start without work.
        if (seen || !alive || workUnderFirstUseGuide(owner->model())) return;
        alive->offer();
        // Kept at once: a hint shown is a hint seen, even when the tab closes unanswered.
        if (markSeen) markSeen().catchError([](std::exception_ptr) {});
    });
    // Copied out because the store parameter is gone by the time the workspace has started up.
    auto readSeen = store.readSeen;
    workspace.startedUp()
        .then([readSeen] { return readSeen ? readSeen() : framework::readyFuture(true); })
        .then([show](bool seen) mutable { show(seen); })
        .catchError([](std::exception_ptr) {});
    return hint;
}

}  // namespace quillmark::easy
