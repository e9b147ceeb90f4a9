#pragma once
// One tile of the symbol catalogue: the symbol painted in the chosen colour (unturned) over its
// name cut to one line. The selected tile has an indigo border and a pale indigo fill and shows
// its name in bold. Its tooltip is "চিহ্ন: " followed by the name; a click runs `onTap`.

#include <QAbstractButton>
#include <QColor>
#include <functional>

#include "primer_measure/document/measure_symbols.h"

namespace quillmark::primer {

inline constexpr int kSymbolTileWidth = 74;
inline constexpr int kSymbolTileSymbolHeight = 40;

class SymbolTile : public QAbstractButton {
  public:
    SymbolTile(const SymbolDefinition& definition, const QColor& colour, bool selected,
               std::function<void()> onTap, QWidget* parent = nullptr);

    const SymbolDefinition& definition() const { return definition_; }
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const SymbolDefinition& definition_;
    QColor colour_;
    bool selected_ = false;
};

// The symbol's parts in `colour`, centred in `box`, the unit square scaled to 0.82 of half its
// smaller side; filled parts are filled, the others stroked a tenth of that wide with round ends.
void paintSymbolShape(QPainter& painter, const SymbolDefinition& definition, const QRectF& box,
                      const QColor& colour);

}  // namespace quillmark::primer
