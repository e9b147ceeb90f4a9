#pragma once
// The settings card of the saved map pictures (the disk tile cache): what it is for and the
// button that clears it after asking. The clearing reports its own results; the card shows no
// state of the cache. Placed at the end of the settings page's map section.

#include <QWidget>
#include <functional>
#include <memory>

#include "framework/future.h"

class QPushButton;

namespace quillmark {

// The card's reach outside itself; an empty member takes the app's own.
struct SavedMapImagesEnvironment {
    // The clearing button's action over the card; completes when done, whatever the user chose
    // (default: the map hub's clearing with its confirmation and cooldown).
    std::function<framework::Future<void>(QWidget* context)> clear;
};

class SavedMapImagesCard : public QWidget {
    Q_OBJECT
  public:
    explicit SavedMapImagesCard(QWidget* parent = nullptr);
    SavedMapImagesCard(SavedMapImagesEnvironment environment, QWidget* parent);
    ~SavedMapImagesCard() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void clearNow();

    SavedMapImagesEnvironment env_;
    bool clearing_ = false;
    QPushButton* clearButton_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Fills the settings page's map cache slot with this card.
void installSavedMapImagesCard();

}  // namespace quillmark
