#pragma once
// A small rounded label in bold dark green on a light green tint (the side step's percent).

#include <QLabel>

namespace quillmark::freeform {

class PanelBadge : public QLabel {
    Q_OBJECT
  public:
    explicit PanelBadge(const QString& text, QWidget* parent = nullptr);
};

}  // namespace quillmark::freeform
