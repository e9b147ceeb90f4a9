#pragma once
// One tile of the symbol catalogue: the symbol painted in the chosen colour (unturned) over its
// name in at most two lines, the second cut with an ellipsis when the name runs longer. The
// selected tile has an indigo border and a pale indigo fill and shows its name in bold. Its tooltip
// is "চিহ্ন: " followed by the name; a click runs `onTap`.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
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
    // The lines of the name as the tile draws them.
    QStringList nameLines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const SymbolDefinition& definition_;
    QColor colour_;
    bool selected_ = false;
};

// `name` broken at word boundaries (inside a word that is wider than `width`) into at most two
// lines of `width` in `font`; the second line ends in an ellipsis when the name runs longer.
QStringList symbolTileNameLines(const QString& name, const QFont& font, int width);

// The symbol's parts in `colour`, centred in `box`, the unit square scaled to 0.82 of half its
// smaller side; filled parts are filled, the others stroked a tenth of that wide with round ends.
void paintSymbolShape(QPainter& painter, const SymbolDefinition& definition, const QRectF& box,
                      const QColor& colour);

}  // namespace quillmark::primer
