// Adding sheets from files: the choice of files is checked as a whole, then the files are spread
// over the chosen sheet, the empty overlay sheets and new sheets, a PDF of several pages asking
// which pages it gives; after the load the first-step scale dialog and the placement follow.
#include "tools/map_splice/map_splice_adding.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/core/storage_errors.h"
#include "storage/files/file_picking.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// A single added sheet shows for itself; two or more are counted in a toast.
constexpr std::size_t kQuietSheetCount = 1;

// Goes by the type the name gives, not by the contents.
bool isPdfName(const std::string& name) {
    return sheetMimeType(name) == "application/pdf";
}

}  // namespace

// A base sheet without a file does not count, so spreading files over empty sheets does not fill
// the base by itself.
bool isEmptyOverlaySheet(const SpliceSheetLayer& sheet) {
    return sheet.group != RescGroup::base && !sheet.source;
}

// With false the test accepts every group other than base. The flag is captured by value, so the
// returned function can outlive this call.
std::function<bool(const SpliceSheetLayer&)> isSheetOfGroup(bool wantedBase) {
    return [wantedBase](const SpliceSheetLayer& sheet) {
        return (sheet.group == RescGroup::base) == wantedBase;
    };
}

// True when something was cleared. A matching whose overlay id names a base sheet is left alone,
// while one whose sheet no longer exists is still cleared, as `named` is then null.
bool resetProjectMatching(SpliceProject& project) {
    SheetMatching& matching = project.matching;
    if (!matching.overlayId) return false;
    const SpliceSheetLayer* named = project.findSheet(*matching.overlayId);
    if (named && named->group == RescGroup::base) return false;
    // An overlay is chosen but nothing has been measured or fitted, so there is nothing to lose
    // and the choice of overlay stays.
    if (matching.basePoints.empty() && matching.overlayPoints.empty() &&
        matching.targetOffsets.empty() && !matching.fit) {
        return false;
    }
    matching.clear();
    return true;
}

// Answers 0 for all pages, 1 to pageCount for a single page, and no value on cancel. The answers
// must be held as int, the type the dialog's value is read back as.
framework::Future<std::optional<int>> choosePdfPages(QWidget* context, const std::string& fileName,
                                                     int pageCount) {
    auto builder = [fileName, pageCount](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("splice-pdf-pages-dialog"));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);

        // Every page its own sheet.
        auto* all = new QPushButton();
        framework::setKey(all, QStringLiteral("splice-pdf-pages-all"));
        all->setStyleSheet(
            QStringLiteral("QPushButton { background: #EEF0FF; border: none; border-radius: 12px; "
                           "text-align: left; padding: 10px 12px; }"));
        auto* allLines = new QVBoxLayout(all);
        // The left margin of 44 leaves room for the icon, which is not part of the layout: it is
        // placed by hand at x 14 and is 20 wide, so it ends at 34, 10 before the text.
        allLines->setContentsMargins(44, 8, 12, 8);
        allLines->setSpacing(2);
        auto* allTitle = new QLabel(u("সব পাতা আলাদা সিট হিসেবে"));
        allTitle->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600;"));
        auto* allSubtitle = new QLabel(u("প্রতিটি পাতা একটি করে সিট হবে"));
        allSubtitle->setStyleSheet(QStringLiteral("font-size: 12px;"));
        auto* layersMark = new QLabel(all);
        layersMark->setPixmap(namedFontIcon("layers", QColor(0x4F, 0x46, 0xE5), 20).pixmap(20, 20));
        layersMark->setFixedSize(20, 20);
        layersMark->setProperty("iconName", QStringLiteral("layers"));
        framework::setKey(layersMark, QStringLiteral("splice-pdf-pages-all-icon"));
        layersMark->move(14, 12);
        for (QLabel* label : {allTitle, allSubtitle, layersMark}) {
            // Child labels would otherwise be the target of the mouse press; letting it through
            // keeps the whole surface clickable as one button.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        allLines->addWidget(allTitle);
        allLines->addWidget(allSubtitle);
        all->setMinimumHeight(58);
        QObject::connect(all, &QPushButton::clicked, all,
                         [all] { framework::closeModal(all, std::any(0)); });

        // One button per page.
        auto* pages = new QWidget();
        auto* wrap = new kit::WrapLayout(pages, 6, 6, Qt::AlignLeft);
        wrap->setContentsMargins(0, 6, 0, 0);
        // Counted from 1, so the answer can be passed to loadSheetPage as it is and does not
        // collide with the 0 for all pages.
        for (int page = 1; page <= pageCount; ++page) {
            auto* button =
                dialogAnswerButton(u("পাতা ") + QString::fromStdString(bengaliIntegerText(page)),
                                   std::any(page), DialogButtonKind::outlined);
            framework::setKey(button, QStringLiteral("splice-pdf-page-%1").arg(page));
            wrap->addWidget(button);
        }

        // Closes with an empty value, which cannot be read as an int and so differs from the 0 for
        // all pages.
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("splice-pdf-pages-cancel"));
        layout->addWidget(new DialogFrame(
            {u("PDF-এ ") + QString::fromStdString(bengaliIntegerText(pageCount)) + u("টি পাতা আছে"),
             QString::fromStdString(fileName),
             namedFontIcon("picture_as_pdf", Qt::black, 48),
             {all, pages},
             {cancel},
             360}));
        return holder;
    };
    return showLightThemedDialogFor<int>(context, builder);
}

// ---- the screen's side ----

void SpliceWorkspace::selectSheet(std::int64_t sheetId) {
    // Clears `bound` together with the selection, unlike the selection made in uploadSheetFiles,
    // which changes the id alone.
    setState([&] {
        project_.selectedId = sheetId;
        project_.bound = false;
    });
}

void SpliceWorkspace::openNudgePanel() {
    // The reset comes first so that the flag set below has the last word.
    resetToolState();
    setState([&] { nudgePanelOpen_ = true; });
}

// Opens one page and makes it the content of the sheet, replacing whatever the sheet showed. The
// file's record is shared through sourceFiles_ under its cache key. The future fails if the screen
// closes meanwhile, and still gives the source if just the sheet has gone.
framework::Future<mapsources::MapSourcePtr> SpliceWorkspace::loadSheetPage(
    std::int64_t sheetId, const storage::PickedFile& file, int page) {
    auto bytes =
        std::make_shared<const std::vector<unsigned char>>(file.bytes.begin(), file.bytes.end());
    // Width and height are 0 until the source is open; the record serves to form the key and to
    // open the file.
    SheetSourceFile record(file.name, sheetMimeType(file.name), bytes, 0, 0, page);
    const std::string key = record.cacheKey();
    // A file loaded before brings its earlier record with its bytes object, so the copy made above
    // is dropped.
    if (const auto known = sourceFiles_.find(key); known != sourceFiles_.end()) {
        record = known->second;
    }
    return openSheetSource(record, file)
        .then([this, alive = aliveCheck(), sheetId, key, record,
               file](const mapsources::MapSourcePtr& source) {
            // Throwing, rather than returning, skips the caller's continuations that would touch
            // the closed screen.
            if (!alive()) throw storage::StorageStateError("screen closed");
            SheetSourceFile loaded = record;
            // Looked up a second time because another load of the same key may have finished while
            // this one was opening; its record then stands and is shared.
            if (const auto known = sourceFiles_.find(key); known != sourceFiles_.end()) {
                loaded = known->second;
            } else {
                loaded =
                    SheetSourceFile(file.name, sheetMimeType(file.name, source->isTiff()),
                                    record.bytes(), source->sourceWidth(), source->sourceHeight(),
                                    record.page, source->reportedDpi());
                sourceFiles_[key] = loaded;
            }
            // The sheet may have been removed while the file opened. The source is still returned,
            // so an upload can go on with its remaining files.
            if (!project_.findSheet(sheetId)) return source;
            setState([&] {
                // Found again by its id, because a pointer taken before the wait could be stale
                // after sheets were added or removed.
                SpliceSheetLayer* sheet = project_.findSheet(sheetId);
                sheet->source = loaded;
                // Placement, masks, turn and size belonged to the previous picture and would
                // misplace the new one.
                sheet->affine.reset();
                sheet->masks.clear();
                sheet->rotation = 0;
                sheet->scale = 1;
                sheet->joined = false;
                sheet->locked = false;
                // A PDF gets the fixed value even if its source reports a resolution. An image
                // whose record holds 200 gets 200, marked as exif; one without gets the default,
                // marked as such.
                if (loaded.mime == "application/pdf") {
                    sheet->dpi = kPdfSheetDpi;
                    sheet->dpiSource = RescDpiSource::pdf;
                } else if (loaded.detectedDpi) {
                    sheet->dpi = loaded.detectedDpi;
                    sheet->dpiSource = RescDpiSource::exif;
                } else {
                    sheet->dpi = kDefaultSheetDpi;
                    sheet->dpiSource = RescDpiSource::defaulted;
                }
                // Joints are kept in the project under the sheet's id, not in the sheet, so they
                // have to be removed separately.
                project_.joints.erase(sheetId);
                started_ = true;
            });
            return source;
        });
}

namespace {

// The files of one upload, spread over sheets one after another.
struct SheetSpread {
    std::int64_t firstSheet = 0;
    std::vector<storage::PickedFile> files;
    // Sheets that received a file, in loading order; used for the scale question and for the count
    // in the toast.
    std::vector<std::int64_t> added;
};

}  // namespace

// Picks files, checks them and loads them one after another. With sheet 5 chosen, overlay 7 empty
// and three files, the first goes to 5, the second to 7 and the third to a new sheet. False means
// that nothing was picked, the choice was refused, the sheet or screen was gone, or the loading
// did not finish.
framework::Future<bool> SpliceWorkspace::uploadSheetFiles(std::int64_t sheetId, bool several) {
    if (!project_.findSheet(sheetId)) return framework::readyFuture(false);
    if (project_.selectedId != sheetId) setState([&] { project_.selectedId = sheetId; });
    // A single pick is wrapped as a list of none or one, so both cases share the path below.
    framework::Future<std::vector<storage::PickedFile>> picked =
        several ? options_.pickFiles(sheetFileMimeTypes(), true)
                : options_.pickFile(sheetFileMimeTypes())
                      .then([](const std::optional<storage::PickedFile>& one) {
                          std::vector<storage::PickedFile> files;
                          if (one) files.push_back(*one);
                          return files;
                      });
    // A choice the native side failed (a file above its read limit among them) uploads nothing
    // and says why, as a refused file type does.
    picked = picked.catchError([this, alive = aliveCheck()](std::exception_ptr error) {
        if (alive()) showMessage(storage::filePickFailureText(error));
        return std::vector<storage::PickedFile>();
    });
    return picked.then([this, alive = aliveCheck(),
                        sheetId](const std::vector<storage::PickedFile>& files)
                           -> framework::Future<bool> {
        if (!alive() || files.empty()) return framework::readyFuture(false);
        // One unsupported file refuses the whole choice, before any sheet is touched.
        if (std::any_of(files.begin(), files.end(), isUnsupportedSheetFile)) {
            return showMessage(kUnsupportedSheetFileText).then([] { return false; });
        }
        // Taken once, after the checks and before the first load: a refused choice leaves no undo
        // step, and the loads that follow add no snapshots of their own.
        pushUndoSnapshot();
        auto spread = std::make_shared<SheetSpread>();
        spread->firstSheet = sheetId;
        spread->files = files;

        // Loads file `index` and every file after it; false once the screen has gone.
        auto loadFrom = std::make_shared<std::function<framework::Future<bool>(std::size_t)>>();
        // The function refers to itself weakly, because a shared pointer inside its own captures
        // would keep it alive for good.
        std::weak_ptr<std::function<framework::Future<bool>(std::size_t)>> next = loadFrom;
        *loadFrom = [this, alive, spread, next](std::size_t index) -> framework::Future<bool> {
            if (!alive()) return framework::readyFuture(false);
            if (index >= spread->files.size()) return framework::readyFuture(true);
            // A strong reference for the continuations below, so the function lasts as long as a
            // load is still to call it.
            auto self = next.lock();
            const storage::PickedFile& file = spread->files[index];
            std::int64_t target = spread->firstSheet;
            // The first file belongs to the chosen sheet. If that sheet was removed while the
            // picker was open, the file gets a new sheet, not an empty overlay.
            if (index > 0 || !project_.findSheet(target)) {
                const auto empty = std::find_if(
                    project_.maps.begin(), project_.maps.end(),
                    [](const SpliceSheetLayer& sheet) { return isEmptyOverlaySheet(sheet); });
                if (index > 0 && empty != project_.maps.end()) {
                    target = empty->id;
                } else {
                    // The id is written through the reference, so setState must run its callback
                    // before it returns.
                    setState([&] { target = project_.addSheet(); });
                }
            }
            // Page 1 is loaded before any question, because the page count is known only once the
            // file is open.
            return loadSheetPage(target, file, 1)
                .then([this, alive, spread, self, index, target,
                       file](const mapsources::MapSourcePtr& source) -> framework::Future<bool> {
                    spread->added.push_back(target);
                    const int pageCount = source->pageCount();
                    // Other file types are not asked about pages, whatever count their source
                    // reports.
                    if (!isPdfName(file.name) || pageCount <= 1 || !alive()) {
                        return (*self)(index + 1);
                    }
                    // The busy message gives way while the user answers and returns before loading
                    // goes on.
                    clearBusyMessage();
                    return choosePdfPages(screen(), file.name, pageCount)
                        .then([this, alive, spread, self, index, target, file, pageCount](
                                  const std::optional<int>& answer) -> framework::Future<bool> {
                            if (!alive()) return framework::readyFuture(false);
                            setBusyMessage(kSheetProcessingText);
                            // Page 1 is already in the sheet, so choosing it needs no second load;
                            // cancelling keeps it too and moves on to the next file.
                            if (!answer || *answer == 1) return (*self)(index + 1);
                            if (*answer > 1) {
                                // Replaces page 1 in the same sheet. The id is already in `added`,
                                // so the sheet is counted once.
                                return loadSheetPage(target, file, std::min(*answer, pageCount))
                                    .then([self, index](const mapsources::MapSourcePtr&) {
                                        return (*self)(index + 1);
                                    });
                            }
                            // Every further page into a new sheet of its own, in page order.
                            auto pages =
                                std::make_shared<std::function<framework::Future<bool>(int)>>();
                            // Weak for the same reason as in the file step: the page step must not
                            // own itself.
                            std::weak_ptr<std::function<framework::Future<bool>(int)>> nextPage =
                                pages;
                            *pages = [this, alive, spread, self, index, file, pageCount,
                                      nextPage](int page) -> framework::Future<bool> {
                                if (!alive()) return framework::readyFuture(false);
                                // For a PDF of three pages, calls with 2 and 3 each fill a new
                                // sheet, and the call with 4 hands over to the next file; `added`
                                // has then gained three ids.
                                if (page > pageCount) return (*self)(index + 1);
                                std::int64_t sheet = 0;
                                setState([&] { sheet = project_.addSheet(); });
                                auto again = nextPage.lock();
                                return loadSheetPage(sheet, file, page)
                                    .then([spread, sheet, again,
                                           page](const mapsources::MapSourcePtr&) {
                                        spread->added.push_back(sheet);
                                        return (*again)(page + 1);
                                    });
                            };
                            // The chain keeps its own step alive until the last page is in.
                            return (*pages)(2).then([pages](bool done) { return done; });
                        });
                });
        };
        const std::function<framework::Future<bool>()> action = [loadFrom] {
            return (*loadFrom)(0);
        };
        return runSheetToolAction<bool>(actionHost(), kSheetProcessingText, action)
            .then([this, alive, spread,
                   loadFrom](const std::optional<bool>& done) -> framework::Future<bool> {
                if (!alive()) return framework::readyFuture(false);
                // No answer or false means the chain stopped early. Sheets filled before that
                // stay, and the empty setState makes the screen draw them as they are.
                if (!done.value_or(false)) {
                    setState([] {});
                    return framework::readyFuture(false);
                }
                // Points measured against the earlier sheets may no longer fit, so the matching is
                // cleared once all files are in and before the scale is asked.
                setState([&] { resetProjectMatching(project_); });
                const std::size_t count = spread->added.size();
                return askFirstScale(spread->added).then([this, alive, count] {
                    // The scale question can outlast the screen, so it is checked again before the
                    // toast.
                    if (alive() && count > kQuietSheetCount) {
                        showSheetToolToast(screen(), QString::fromStdString(bengaliIntegerText(
                                                         static_cast<std::int64_t>(count))) +
                                                         u("টি সিট যোগ হয়েছে"));
                    }
                    return true;
                });
            });
    });
}

}  // namespace quillmark::sheets
