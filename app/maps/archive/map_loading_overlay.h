#pragma once
// What a map preview shows while its picture loads: a 46 × 46 ring (turning while the amount is
// unknown, filling once it is known) above the loaded share in Bengali digits, or
// "ম্যাপ লোড হচ্ছে..." while no share is known.

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace quillmark {

class ProgressRing;

// "ম্যাপ লোড হচ্ছে..."
extern const char* const kMapLoadingText;

// The overlay's text for a loaded share (0..1): the share times 100 rounded half away from zero,
// in Bengali digits, followed by "%" (0.005 gives "১%", 0.004 "০%"). A share outside 0..1 is held
// to it; no share, or one that is not a number, gives the loading text.
QString mapLoadingText(std::optional<double> fraction);

// The share a preview shows for a load: loaded ÷ expected when the expected total is known and
// above 0, else none.
std::optional<double> mapLoadingFraction(long long loaded, std::optional<long long> expected);

// The overlay, centred in its area (keys "map-loading-ring", "map-loading-text").
class MapLoadingOverlay : public QWidget {
    Q_OBJECT
  public:
    explicit MapLoadingOverlay(std::optional<double> fraction = std::nullopt,
                               QWidget* parent = nullptr);

    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const;
    QString text() const;

  private:
    // The app's progress ring, 46 across with a stroke of 3, in white.
    ProgressRing* ring_;
    QLabel* label_;
};

}  // namespace quillmark
