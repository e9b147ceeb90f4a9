#pragma once
// The choice between the two map qualities of the measuring preferences, in the compact form
// shown beside maps: the title "ম্যাপের মান", one option per quality ("map-quality-full",
// "map-quality-fast") and the chosen quality's description. It follows the app-wide
// preferences, so every shown choice changes when one of them is pressed; the choice applies to
// maps opened afterwards.

#include <QWidget>

#include "shell/enums/map_enums.h"

class QLabel;

namespace quillmark {

class MapQualityOption;

class MapQualityChoice : public QWidget {
  public:
    explicit MapQualityChoice(QWidget* parent = nullptr);
    ~MapQualityChoice() override;

    MapQuality shown() const { return shown_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void sync();

    MapQuality shown_ = MapQuality::full;
    MapQualityOption* options_[2] = {nullptr, nullptr};
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    std::uint64_t listener_ = 0;
};

}  // namespace quillmark
