#pragma once
// The choice between the two map qualities of the measuring preferences: the title "ম্যাপের মান",
// one option per quality ("map-quality-full", "map-quality-fast") and the chosen quality's
// description. The compact form stands beside maps; the full form, on the settings page, gives
// its options more room and says when the choice takes effect. It follows the app-wide
// preferences, so every shown choice changes when one of them is pressed; the choice applies to
// maps opened afterwards.

#include <QWidget>

#include "shell/app_services.h"
#include "shell/enums/map_enums.h"

class QLabel;

namespace quillmark {

class MapQualityOption;

class MapQualityChoice : public QWidget {
  public:
    // `appFolder`: where the preferences are written (the app-wide folder when empty).
    explicit MapQualityChoice(bool compact = true, FolderResolver appFolder = {},
                              QWidget* parent = nullptr);
    ~MapQualityChoice() override;

    MapQuality shown() const { return shown_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void sync();

    bool compact_ = true;
    MapQuality shown_ = MapQuality::full;
    MapQualityOption* options_[2] = {nullptr, nullptr};
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    std::uint64_t listener_ = 0;
};

}  // namespace quillmark
