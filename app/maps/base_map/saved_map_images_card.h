#pragma once
// The settings card of the saved map pictures (the disk tile cache): what it is for, how much
// room it takes now, and the button that clears it after asking. Placed at the end of the
// settings page's map section.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"

class QLabel;
class QPushButton;

namespace quillmark {

// The card's reach outside itself; an empty member takes the app's own.
struct SavedMapImagesEnvironment {
    // The tile cache's folder, or none when it is unavailable (default: the app's tile cache).
    std::function<framework::Future<std::optional<std::string>>()> cacheFolder;
    // The clearing button's action over the card; completes when done, whatever the user chose
    // (default: the map hub's clearing with its confirmation and cooldown).
    std::function<framework::Future<void>(QWidget* context)> clear;
};

// The bytes of every regular file under `folder`, sub-folders included (links are not
// followed); 0 for a missing folder. Touches the disk: run it off the UI thread.
std::int64_t folderBytesOnDisk(const std::string& folder);

class SavedMapImagesCard : public QWidget {
    Q_OBJECT
  public:
    explicit SavedMapImagesCard(QWidget* parent = nullptr);
    SavedMapImagesCard(SavedMapImagesEnvironment environment, QWidget* parent);
    ~SavedMapImagesCard() override;

    // The last size measured; none before the first measurement ends or without a cache folder.
    std::optional<std::int64_t> measuredBytes() const { return bytes_; }
    // Measures the cache again on a background worker; completes when the card shows it.
    framework::Future<void> refreshSize();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showSize();
    void clearNow();

    SavedMapImagesEnvironment env_;
    std::optional<std::int64_t> bytes_;
    int generation_ = 0;
    bool clearing_ = false;
    QLabel* size_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Fills the settings page's map cache slot with this card.
void installSavedMapImagesCard();

}  // namespace quillmark
