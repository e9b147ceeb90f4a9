#pragma once
// The row at the end of the footer's legend list with which the surveyor adds a survey kind of
// their own: a name field, a colour swatch and "যুক্ত". What the row holds (name, colour and the
// generation of its name field) is kept on the controller, so that it survives the rebuilds of
// the panel; after an addition the name field starts empty and the colour stays.

#include <QString>
#include <QWidget>

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The row's name and colour as they stand (empty name and "#475569" at first).
QString legendAddName(const PdController& controller);
QString legendAddColour(const PdController& controller);
int legendAddGeneration(const PdController& controller);

class LegendAddRow : public QWidget {
  public:
    explicit LegendAddRow(PdController& controller, QWidget* parent = nullptr);
    // What "যুক্ত" does; true when a kind was added.
    bool add();

  private:
    PdController& controller_;
};

}  // namespace quillmark::printdesk
