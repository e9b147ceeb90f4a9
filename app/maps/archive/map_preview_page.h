#pragma once
// The full-screen preview of one archive map: its picture (with the loading overlay while it
// loads) and the buttons "ডাউনলোড করুন", "প্রিয়তে যোগ করুন" / "প্রিয় থেকে সরান" (only when the page
// has a favourite action) and "গুগল ড্রাইভে খুলুন".

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/future.h"
#include "maps/archive/mouza_archive_actions.h"

class QLabel;
class QPushButton;

namespace quillmark {

class MapLoadingOverlay;

// "ডাউনলোড করুন", "প্রিয়তে যোগ করুন", "প্রিয় থেকে সরান", "গুগল ড্রাইভে খুলুন".
extern const char* const kPreviewDownloadLabel;
extern const char* const kPreviewAddFavoriteLabel;
extern const char* const kPreviewRemoveFavoriteLabel;
extern const char* const kPreviewDriveLabel;

// Whether a preview address may go to the desktop's link opener: an absolute http or https
// address with a host and without user information.
bool isPreviewWebAddress(const std::string& address);

class MapPreviewPage : public QWidget {
    Q_OBJECT
  public:
    using FavoriteAction = std::function<framework::Future<void>()>;

    // Keys: "map-preview-title", "map-preview-back", "map-preview-image", "map-loading-overlay",
    // "map-preview-download", "map-preview-favorite" (only with `favoriteAction`),
    // "map-preview-drive".
    MapPreviewPage(ArchiveMapFile map, bool isFavorite, FavoriteAction favoriteAction,
                   std::function<void()> downloadAction, QWidget* parent = nullptr);
    ~MapPreviewPage() override;

    const ArchiveMapFile& map() const { return map_; }
    bool isFavorite() const { return favorite_; }
    bool hasFavoriteAction() const { return static_cast<bool>(favoriteAction_); }
    // The favourite flag as the page's owner now knows it (the page is built again with it).
    void setFavorite(bool favorite);

    // Flips the flag at once and runs the favourite action; when the action fails while the
    // page is shown, the flag returns to what it was. Nothing without a favourite action.
    framework::Future<void> toggleFavorite();
    // Opens the map's preview address in the desktop's program for it, when the address is a web
    // address the link opener can open; otherwise nothing. Never fails.
    framework::Future<void> openInDrive();

    // Whether the picture is still loading (the overlay shows).
    bool isLoadingPicture() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void showFavorite();
    void loadPicture();
    void showPicture(const std::vector<std::uint8_t>& bytes);

    ArchiveMapFile map_;
    bool favorite_;
    FavoriteAction favoriteAction_;
    std::function<void()> downloadAction_;
    QPushButton* favoriteButton_ = nullptr;
    QLabel* picture_ = nullptr;
    MapLoadingOverlay* overlay_ = nullptr;
    bool pictureRequested_ = false;
};

}  // namespace quillmark
