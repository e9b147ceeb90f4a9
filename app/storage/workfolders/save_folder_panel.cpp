/*
 * Draws a settings card that shows where saved files go and lets the user change it. The heading
 * and lead text are built once; everything below them is one state block, which rebuild() throws
 * away and makes anew from status_, unsupported_ and failed_. refreshSaveFolderPanel reads the
 * location under a slow-answer timer, and the buttons go through runSaveFolderAction, which lets
 * one action run at a time. Both change the state first and rebuild afterwards. Their callbacks
 * may arrive after the card is gone, so they test the shared alive_ flag before touching a member.
 */
#include "storage/workfolders/save_folder_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/timer.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_style.h"
#include "storage/core/storage_errors.h"
#include "storage/workfolders/workfolder_icons.h"

namespace quillmark::workfolders {

namespace {

const QColor kWarningWash{0xFE, 0xF2, 0xF2};

// The label has no parent yet; it gets one from the layout it is added to.
QLabel* folderTextLabel(const QString& text, double size, int weight, const QColor& colour,
                        const QString& key) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kit::kitFont(size, weight));
    kit::setTextColor(label, colour);
    framework::setKey(label, key);
    return label;
}

QWidget* iconView(FolderGlyph glyph, int size, const QColor& colour) {
    return new kit::IconView(folderGlyphIcon(glyph), size, colour);
}

QPushButton* cardButton(const QString& label, FolderGlyph glyph, const QString& key) {
    auto* button = new QPushButton(folderGlyphIcon(glyph), label);
    button->setFont(kit::kitFont(13, 600));
    button->setCursor(Qt::PointingHandCursor);
    framework::setKey(button, key);
    return button;
}

QString panelText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

SaveFolderPanel::SaveFolderPanel(SaveFolderPanelEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
    // Calling an empty std::function throws, so the gaps are filled before the first refresh below
    // and before a button can be clicked.
    if (!env_.fetchStatus) env_.fetchStatus = fetchSaveLocationStatus;
    if (!env_.chooseFolder) env_.chooseFolder = chooseSaveFolder;
    if (!env_.setMode) env_.setMode = setSaveLocationMode;
    setObjectName(QStringLiteral("save-folder-panel"));

    // rebuild() casts layout() back to QVBoxLayout, so the top layout has to stay of this type.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    heading->addWidget(iconView(FolderGlyph::folder, 20, kit::kIndigo));
    heading->addWidget(folderTextLabel(QStringLiteral("সেভের ফোল্ডার"), 15, 600, kit::kInk,
                                       QStringLiteral("save-folder-title")),
                       1);
    column->addLayout(heading);
    column->addWidget(
        folderTextLabel(QStringLiteral("PDF, ছবি, DXF, ZIP—টুল থেকে সেভ করা সব ফাইল এখানে যাবে।"),
                        12.5, 400, kit::kSlate, QStringLiteral("save-folder-lead")));
    // The state block must be drawn here, because a refresh without `showLoading` does not rebuild
    // until something has arrived. With status_ still empty, the user sees the searching text
    // meanwhile.
    rebuild();
    refreshSaveFolderPanel(false);
}

// Defined here and not in the header, where Timer is only declared: deleting the unique_ptr's
// timer needs the complete type.
SaveFolderPanel::~SaveFolderPanel() {
    *alive_ = false;
    cancelSlowTimer();
}

// Does nothing when no timer is set, so callers need not check first.
void SaveFolderPanel::cancelSlowTimer() {
    if (slowTimer_) slowTimer_->cancel();
    slowTimer_.reset();
}

void SaveFolderPanel::rebuild() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Null on the first call from the constructor, when there is no old block to remove.
    if (stateBlock_) {
        column->removeWidget(stateBlock_);
        // Out of the card at once (a button of it may be the one that asked for this), freed later.
        stateBlock_->hide();
        // Taking the parent away also takes the block out of the card's ownership; from here on
        // deleteLater is what frees it.
        stateBlock_->setParent(nullptr);
        stateBlock_->deleteLater();
    }
    stateBlock_ = buildStateBlock();
    // The block goes to the end of the column, below the heading and lead, and becomes a child of
    // the card.
    column->addWidget(stateBlock_);
}

// Picks the first state that applies: unsupported, failed, still searching, then the known
// location. The order matters, since status_ is read only once the earlier tests have passed. The
// block is returned without a parent, and rebuild() adds it to the card.
QWidget* SaveFolderPanel::buildStateBlock() {
    auto* block = new QWidget();
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Nothing in this class clears unsupported_, so once it is set this text stays for the life of
    // the card, with no buttons.
    if (unsupported_) {
        column->addWidget(folderTextLabel(
            QStringLiteral("এই কম্পিউটারে ফোল্ডার বদলানো যাচ্ছে না; ফাইল Downloads ফোল্ডারে সেভ হবে।"),
            12.5, 400, kit::kSlate, QStringLiteral("save-folder-note")));
        return block;
    }
    if (failed_) {
        column->addWidget(folderTextLabel(QStringLiteral("ফোল্ডারের তথ্য পাওয়া যায়নি।"), 12.5, 400,
                                          kit::kSlate, QStringLiteral("save-folder-note")));
        auto* retry = cardButton(QStringLiteral("আবার চেষ্টা করুন"), FolderGlyph::refresh,
                                 QStringLiteral("save-folder-retry"));
        // Passing true clears failed_ and status_, so the searching text replaces this message
        // while the new read runs.
        connect(retry, &QPushButton::clicked, this, [this] { refreshSaveFolderPanel(true); });
        column->addWidget(retry, 0, Qt::AlignLeft);
        return block;
    }
    if (!status_) {
        column->addWidget(folderTextLabel(QStringLiteral("ফোল্ডার খোঁজা হচ্ছে…"), 12.5, 400,
                                          kit::kSlate, QStringLiteral("save-folder-note")));
        return block;
    }
    // A reference into status_, good for the duration of this build. The button handlers must not
    // capture it, because a later answer replaces the value.
    const SaveLocationInfo& status = *status_;
    const bool inFolder = status.mode == SaveLocationKind::folder;

    auto* pathBox = new QWidget();
    framework::setKey(pathBox, QStringLiteral("save-folder-path"));
    // Lets a plain widget paint the background its style sheet names.
    pathBox->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and radius off the labels inside, which a rule without
    // a selector would reach too.
    pathBox->setStyleSheet(
        QStringLiteral("#save-folder-path { background: %1; border-radius: 12px; }")
            .arg(kit::cssColor(kit::kIndigoWash)));
    auto* pathColumn = new QVBoxLayout(pathBox);
    pathColumn->setContentsMargins(12, 10, 12, 10);
    pathColumn->setSpacing(4);
    pathColumn->addWidget(folderTextLabel(panelText(status.path), 13.5, 600, kit::kInk,
                                          QStringLiteral("save-folder-path-text")));
    // The chosen folder is described only when it is both selected and granted. A selected folder
    // without a grant gets the Downloads text here and the warning below.
    const QString description =
        !inFolder || !status.granted
            ? QStringLiteral(
                  "কম্পিউটারের Downloads ফোল্ডার (ডিফল্ট) · File Explorer-এ Downloads › Quillmark")
            : QStringLiteral("আপনার বেছে নেওয়া ফোল্ডার · প্রজেক্ট থাকবে ") +
                  panelText(status.folder.value_or("Quillmark")) +
                  QStringLiteral(" ফোল্ডারে, সেভ করা ফাইল তার Exports-এ");
    pathColumn->addWidget(folderTextLabel(description, 12, 400, kit::kSlate,
                                          QStringLiteral("save-folder-description")));
    column->addWidget(pathBox);

    if (inFolder && !status.granted) {
        auto* warning = new QWidget();
        framework::setKey(warning, QStringLiteral("save-folder-warning"));
        warning->setAttribute(Qt::WA_StyledBackground);
        warning->setStyleSheet(
            QStringLiteral("#save-folder-warning { background: %1; border-radius: 10px; }")
                .arg(kit::cssColor(kWarningWash)));
        auto* row = new QHBoxLayout(warning);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(8);
        row->addWidget(iconView(FolderGlyph::error, 18, kit::kError), 0, Qt::AlignTop);
        row->addWidget(
            folderTextLabel(
                QStringLiteral("বেছে নেওয়া ফোল্ডারটি আর পাওয়া যাচ্ছে না—এখন Downloads/Quillmark-এ "
                               "সেভ হচ্ছে। ফোল্ডারটি আবার বেছে নিন।"),
                12, 500, kit::kError, QStringLiteral("save-folder-warning-text")),
            1);
        column->addWidget(warning);
    }

    // A new choice can be made in every state shown here. Downloads mode with a grant adds the
    // button that goes back to the granted folder; folder mode, granted or not, adds the one that
    // returns to the default.
    auto* buttons = new QWidget();
    auto* wrap = new kit::WrapLayout(buttons, 8, 8, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    auto* change = cardButton(QStringLiteral("ফোল্ডার বদলান"), FolderGlyph::moveToFolder,
                              QStringLiteral("save-folder-change"));
    connect(change, &QPushButton::clicked, this,
            [this] { runSaveFolderAction(env_.chooseFolder); });
    wrap->addWidget(change);
    if (status.granted && !inFolder) {
        auto* useGranted =
            cardButton(QStringLiteral("Quillmark ফোল্ডার ব্যবহার করুন"), FolderGlyph::specialFolder,
                       QStringLiteral("save-folder-use-granted"));
        connect(useGranted, &QPushButton::clicked, this, [this] {
            runSaveFolderAction([this] {
                // setMode answers with a plain location, while an action answers with an optional
                // one that may be empty when the user chose nothing; the wrapping fits the first
                // to the second.
                return env_.setMode(SaveLocationKind::folder)
                    .then([](const SaveLocationInfo& info) { return std::optional(info); });
            });
        });
        wrap->addWidget(useGranted);
    }
    if (inFolder) {
        auto* reset = cardButton(QStringLiteral("ডিফল্টে ফিরুন"), FolderGlyph::reset,
                                 QStringLiteral("save-folder-default"));
        connect(reset, &QPushButton::clicked, this, [this] {
            runSaveFolderAction([this] {
                return env_.setMode(SaveLocationKind::downloads)
                    .then([](const SaveLocationInfo& info) { return std::optional(info); });
            });
        });
        wrap->addWidget(reset);
    }
    column->addWidget(buttons);
    return block;
}

void SaveFolderPanel::refreshSaveFolderPanel(bool showLoading) {
    // A repeated refresh replaces the earlier timer, so at most one is pending.
    cancelSlowTimer();
    if (showLoading) {
        failed_ = false;
        status_.reset();
        rebuild();
    }
    std::weak_ptr<bool> alive = alive_;
    // Started before the read, so an answer that comes at once finds the timer and cancels it.
    slowTimer_ = framework::Timer::once(env_.slowReadAfter, [this, alive] {
        if (!alive.lock() || !*alive_) return;
        // A location already on show is left alone, however slow the new read is; the retry text
        // appears only when there is nothing to show.
        if (!status_ && !unsupported_) {
            failed_ = true;
            rebuild();
        }
    });
    env_.fetchStatus().onComplete([this, alive](const framework::Future<SaveLocationInfo>& f) {
        const auto flag = alive.lock();
        // Holding the locked pointer in `flag` keeps the flag itself alive while it is read.
        if (!flag || !*flag) return;
        cancelSlowTimer();
        if (!f.hasError()) {
            status_ = f.value();
            rebuild();
            return;
        }
        // Rethrowing sorts the stored error by its type.
        try {
            std::rethrow_exception(f.error());
        } catch (const storage::MissingNativeMethodError&) {
            unsupported_ = true;
        } catch (const storage::NativeCallError&) {
            // A refusal shows the default location rather than an error.
            status_ = defaultSaveLocation();
        } catch (const std::exception& other) {
            // Not an answer of the native side: a fault of ours, kept out of the user's way.
            qWarning("save folder status: %s", other.what());
            return;
        }
        rebuild();
    });
}

// Takes the action by value and calls it before returning. Thrown errors and failed futures are
// handled in one place, the completion below.
void SaveFolderPanel::runSaveFolderAction(
    std::function<framework::Future<std::optional<SaveLocationInfo>>()> action) {
    if (busy_) return;
    // Set before the action is called, so a click that comes in while the action is still starting
    // is dropped as well.
    busy_ = true;
    std::weak_ptr<bool> alive = alive_;
    framework::Future<std::optional<SaveLocationInfo>> outcome;
    try {
        // An action that throws becomes a failed future; otherwise the exception would escape with
        // busy_ still set and block later clicks.
        outcome = action();
    } catch (...) {
        outcome =
            framework::Future<std::optional<SaveLocationInfo>>::failed(std::current_exception());
    }
    outcome.onComplete([this, alive](const framework::Future<std::optional<SaveLocationInfo>>& f) {
        const auto flag = alive.lock();
        if (!flag || !*flag) return;
        // Released first, on success and failure alike, so the next click is accepted whatever the
        // outcome.
        busy_ = false;
        if (!f.hasError()) {
            // An empty answer, such as a folder choice that was not made, leaves the card as it is
            // and shows no toast.
            if (const auto& info = f.value()) {
                status_ = *info;
                rebuild();
                framework::showToast(this,
                                     QStringLiteral("এখন থেকে সেভ হবে: ") + panelText(info->path));
            }
            return;
        }
        try {
            std::rethrow_exception(f.error());
        } catch (const storage::NativeCallError& refusal) {
            const QString message = QString::fromUtf8(refusal.what());
            framework::showToast(
                this, message.isEmpty() ? QStringLiteral("ফোল্ডার সেট করা যায়নি") : message, true);
        } catch (const storage::MissingNativeMethodError&) {
            unsupported_ = true;
            rebuild();
        } catch (const std::exception& other) {
            // Only logged: the card keeps showing the location it had.
            qWarning("save folder action: %s", other.what());
        }
    });
}

}  // namespace quillmark::workfolders
