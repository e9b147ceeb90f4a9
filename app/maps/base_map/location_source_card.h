#pragma once
// The settings row of where "my location" comes from: automatic, a GNSS receiver on a serial
// port (its port and speed) or a recorded NMEA log (its file). Every change is kept at once and
// holds for the next location request. Placed in the settings page's map section.

#include <QWidget>
#include <memory>

#include "maps/base_map/location_source.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quillmark {

class SettingsChoiceRow;

class LocationSourceCard : public QWidget {
  public:
    explicit LocationSourceCard(QWidget* parent = nullptr);
    ~LocationSourceCard() override;

    LocationSourceSetting setting() const { return setting_; }

  private:
    void store(const LocationSourceSetting& next);
    void showSetting();
    void pickLog();
    void fillPorts();

    LocationSourceSetting setting_;
    SettingsChoiceRow* row_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* deviceRow_ = nullptr;
    QComboBox* device_ = nullptr;
    QComboBox* baud_ = nullptr;
    QWidget* logRow_ = nullptr;
    QLabel* logPath_ = nullptr;
    QPushButton* pick_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Fills the settings page's location slot with this card.
void installLocationSourceCard();

}  // namespace quillmark
