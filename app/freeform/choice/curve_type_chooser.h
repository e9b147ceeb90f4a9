#pragma once
// The choice of curve type in the measurement dialog of a curved side: a tile each for a
// parabola and a circular arc, a labelled diagram of the chosen type and how to measure its
// height. Tapping a tile only reports the type; the owner decides and calls setSelectedType.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;

namespace quillmark::freeform {

class CurveDiagram;

class CurveTypeChooser : public QWidget {
  public:
    using OnSelect = std::function<void(const std::string& type)>;

    // `selected` is "parabolic" or "arc" (anything else counts as a parabola).
    CurveTypeChooser(const std::string& selected, OnSelect onSelect, QWidget* parent = nullptr);

    const std::string& selectedType() const { return selected_; }
    void setSelectedType(const std::string& type);

  private:
    void refresh();

    std::string selected_;
    OnSelect onSelect_;
    QWidget* parabolicTile_ = nullptr;
    QWidget* arcTile_ = nullptr;
    CurveDiagram* diagram_ = nullptr;
    QLabel* explanation_ = nullptr;
};

}  // namespace quillmark::freeform
