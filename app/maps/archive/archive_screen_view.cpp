/*
 * Holds the archive screen's state and hands its actions a host through which they reach the
 * screen. The host is shared and points weakly at the widget, so an action that is still waiting
 * can outlive the screen and find out that it has gone. Services left out fall back to the
 * app-wide ones. The first show event starts the loads, once per screen.
 */
#include "maps/archive/archive_screen_view.h"

#include <QPointer>
#include <deque>
#include <functional>

#include "maps/archive/archive_message.h"
#include "maps/archive/download_progress_dialog.h"
#include "maps/archive/mouza_favorites.h"
#include "maps/archive/mouza_saved_maps.h"

namespace quillmark {

class ArchiveScreenView::Host : public ArchiveScreenHost {
  public:
    explicit Host(ArchiveScreenView* view) : view_(view) {}

    bool isShown() const override { return !view_.isNull(); }

    void showArchiveMessage(const std::string& text) override {
        if (view_) quillmark::showArchiveMessage(view_, QString::fromStdString(text));
    }

    framework::Future<void> showDownloadProgressDialog(
        const std::string& name,
        std::shared_ptr<framework::ValueNotifier<DownloadProgress>> progress) override {
        // Without a screen there is no dialog to wait for, so the wait ends at once instead of
        // hanging the download.
        if (!view_) return framework::readyFuture();
        DownloadDialogHandle dialog = quillmark::showDownloadProgressDialog(
            view_, QString::fromStdString(name), std::move(progress));
        openDialogs_.push_back(dialog.close);
        return dialog.closed;
    }

    // The actions do not say which dialog: each close takes the oldest one still open, so that
    // overlapping downloads never leave a dialog behind once all have ended.
    void closeDownloadProgressDialog() override {
        if (openDialogs_.empty()) return;
        // Taken out of the queue before it runs, so that a close that leads back here finds the
        // next dialog and not the same one again.
        std::function<void()> close = std::move(openDialogs_.front());
        openDialogs_.pop_front();
        if (close) close();
    }

  private:
    QPointer<ArchiveScreenView> view_;
    std::deque<std::function<void()>> openDialogs_;
};

ArchiveScreenView::ArchiveScreenView(bool pickingForTool, ArchiveServices services, QWidget* parent)
    : QWidget(parent),
      pickingForTool_(pickingForTool),
      services_(std::move(services)),
      host_(std::make_shared<Host>(this)) {}

ArchiveScreenView::~ArchiveScreenView() = default;

std::shared_ptr<ArchiveScreenHost> ArchiveScreenView::host() const {
    return host_;
}

void ArchiveScreenView::setEntries(std::vector<ArchiveEntry> entries) {
    entries_ = std::move(entries);
}

std::optional<ArchiveEntry> ArchiveScreenView::selectedEntry() const {
    // The index starts at -1, which stands for no selection. With three entries, 0 to 2 give an
    // entry and 3 gives none, so an index left over from a longer list does no harm.
    if (selectedIndex_ < 0 || static_cast<std::size_t>(selectedIndex_) >= entries_.size()) {
        return std::nullopt;
    }
    return entries_[static_cast<std::size_t>(selectedIndex_)];
}

MouzaFavorites& ArchiveScreenView::favorites() const {
    return services_.favorites ? *services_.favorites : mouzaFavorites();
}

MouzaSavedMaps& ArchiveScreenView::savedMaps() const {
    return services_.savedMaps ? *services_.savedMaps : mouzaSavedMaps();
}

const ArchiveExportSaver& ArchiveScreenView::saver() const {
    return services_.saver ? services_.saver : archiveExportSaver();
}

void ArchiveScreenView::startUp() {
    if (startedUp_) return;
    // Set before the loads start, so that a listing which calls startUp() again on its way does
    // not start them twice.
    startedUp_ = true;
    // Started together, none waiting for another; each one reports its own failures.
    if (services_.loadListing) {
        // An exception thrown directly by the listing stops here; otherwise the favourites and
        // saved maps below would not be loaded.
        try {
            services_.loadListing(*this);
        } catch (...) {
        }
    }
    favorites().loadFavoriteMaps();
    savedMaps().loadSavedMaps();
}

void ArchiveScreenView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the widget is hidden and shown; startUp() lets the first one
    // through.
    startUp();
}

}  // namespace quillmark
