#pragma once
// One selectable tile of a map symbol for the editor's symbol chooser: the symbol's picture in
// its colour over the symbol's name, bordered and tinted when selected. Stateless: the chooser
// passes the symbol, colour and selection and rebuilds it; a tap only calls back.

#include <QString>
#include <QWidget>
#include <functional>

#include "primer_measure/document/measure_symbols.h"

namespace quillmark::primer {

inline constexpr int kSymbolChipWidth = 74;
inline constexpr int kSymbolSwatchSide = 40;

// The symbol's shapes fitted into a square of `kSymbolSwatchSide` in the colour (text that is
// not a colour draws red #DC2626); filled parts filled, the others stroked.
class SymbolSwatch : public QWidget {
  public:
    SymbolSwatch(const SymbolDefinition& symbol, const QString& colour, QWidget* parent = nullptr);
    // Repaints only when the symbol id or the colour changes.
    void setSymbol(const SymbolDefinition& symbol, const QString& colour);
    int paintCount() const { return paints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const SymbolDefinition* symbol_;
    QString colour_;
    int paints_ = 0;
};

// The tile (key "symbol-chip-" and the symbol id): the swatch, the name under it (at most two
// lines, bold when selected), the tooltip "চিহ্ন: " and the name.
class SymbolChip : public QWidget {
  public:
    SymbolChip(const SymbolDefinition& symbol, const QString& colour, bool selected,
               std::function<void()> onTap, QWidget* parent = nullptr);
    bool selected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool selected_;
    std::function<void()> onTap_;
};

}  // namespace quillmark::primer
