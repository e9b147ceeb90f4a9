#pragma once
// The pieces of the all-tools page: the tool card, the group header with its count pill, the
// side pane's category tile, the filter chip and the square grid the cards
// sit in.

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/listenable.h"
#include "framework/tween.h"
#include "shell/enums/home_enums.h"
#include "shell/home/tool_tile.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/registry/tool_catalog.h"

namespace quillmark {

class CatalogueGlyphView;
class ElidedText;
class ToolGlyph;

// A label in the app's Bengali face at `size` and `weight`.
QLabel* catalogueLabel(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent = nullptr);

// A tool card: the badge (56), the title (bold 15), the subtitle (11) and at the bottom the
// status chip, or "খুলুন" with a forward arrow. A click or Enter/Space runs the action.
class CatalogueToolCard : public QWidget {
    Q_OBJECT
  public:
    CatalogueToolCard(const ToolCatalogEntry& entry, std::optional<ToolStatusBadge> badge,
                      std::function<void()> onTap, QWidget* parent = nullptr);
    const ToolCatalogEntry& entry() const { return entry_; }
    // Runs the tap action (the same as a click).
    void activate();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    ToolCatalogEntry entry_;
    ElidedText* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    std::function<void()> onTap_;
    bool pressed_ = false;
    bool hovered_ = false;
};

// A group's title row with a pill "<count> <unit>" at the right (Latin digits).
class CatalogueGroupHeader : public QWidget {
    Q_OBJECT
  public:
    CatalogueGroupHeader(const QString& title, int count, const QString& unit,
                         QWidget* parent = nullptr);
    QString title() const;
    QString pillText() const;

  private:
    QLabel* title_;
    QLabel* pill_;
};

// A side-pane row, at least 48 high: the category icon, its label (one line, elided) and the
// count in Bengali digits; the selected tile has the accent gradient and white text. It is a
// checkable button whose checked state is its selection, so assistive tools hear a selectable
// button and whether it is selected; a click or Enter/Space runs the action and leaves the
// selection to the page.
class CatalogueCategoryTile : public QAbstractButton {
    Q_OBJECT
  public:
    CatalogueCategoryTile(const ToolIcon& icon, const QString& label, int count, bool selected,
                          std::function<void()> onTap, QWidget* parent = nullptr);
    ~CatalogueCategoryTile() override;
    bool isSelected() const { return selected_; }
    QString label() const { return labelText_; }
    QString countText() const;
    void activate();
    // A tile built again for a new choice starts from the look it had (`wasSelected`) and
    // changes to its own over 200 ms (at once when motion is off).
    void changeFrom(bool wasSelected);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The selection changes only when the page builds its tiles again.
    void nextCheckState() override {}

  private:
    void recolour();
    bool selected_;
    QString labelText_;
    std::function<void()> onTap_;
    ToolGlyph* glyph_ = nullptr;
    kit::ElidedLinesLabel* label_;
    QLabel* count_;
    std::unique_ptr<framework::ImplicitValue<double>> amount_;
    framework::ListenerHandle amountListener_;
};

// The filter chip of the narrow layout: icon (16) and label (bold 12.5); the selected chip has
// a green gradient with white content.
class CatalogueFilterChip : public QWidget {
    Q_OBJECT
  public:
    CatalogueFilterChip(const ToolIcon& icon, const QString& label, bool selected,
                        std::function<void()> onTap, QWidget* parent = nullptr);
    ~CatalogueFilterChip() override;
    bool isSelected() const { return selected_; }
    QString label() const;
    void activate();
    // A chip built again for a new choice starts from the look it had (`wasSelected`) and
    // changes to its own over 150 ms on an ease-out curve (at once when motion is off).
    void changeFrom(bool wasSelected);
    // How far the selected look is laid over the plain one, 0 to 1.
    double selectedAmount() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void recolour();

    bool selected_;
    std::function<void()> onTap_;
    QLabel* label_;
    ToolGlyph* glyph_ = nullptr;
    // The shadow of the selected look, drawn around the chip.
    QWidget* shadow_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> amount_;
    framework::ListenerHandle amountListener_;
};

// Children laid out as square cells: either a fixed number of columns, or as many columns as
// keep each cell at most `maxCell` wide. `spacing` apart in both directions.
class SquareGrid : public QWidget {
    Q_OBJECT
  public:
    static SquareGrid* withMaxCell(int maxCell, int spacing, QWidget* parent = nullptr);
    static SquareGrid* withColumns(int columns, int spacing, QWidget* parent = nullptr);

    void addCell(QWidget* cell);
    void setColumns(int columns);
    const std::vector<QWidget*>& cells() const { return cells_; }
    int columnsFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    SquareGrid(int maxCell, int columns, int spacing, QWidget* parent);
    void place();
    int maxCell_;
    int columns_;
    int spacing_;
    std::vector<QWidget*> cells_;
};

}  // namespace quillmark
