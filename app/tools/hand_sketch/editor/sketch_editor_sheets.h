#pragma once
// The parts every sheet of the hand sketch editor is built from: the standard sheet frame
// (handle, title, close button, scrolling body), the confirmation dialog's content, the sheet
// buttons and text field, and the shared rows (section title, switch row, choice chips, slider
// row, colour swatches, menu tile grid).

#include <QColor>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillmark::sketch {

// The fixed swatch colours, in their order.
const std::vector<std::string>& sketchSwatchColors();
// "#" + the colour's six lower-case hex digits + two of round(opacity x 255), opacity held to
// 0..1, halves rounded up.
std::string colorWithAlphaHex(const QColor& color, double opacity);
// The relative luminance (0..1) of a colour.
double sketchRelativeLuminance(const QColor& color);
// The swatches offered for a current colour text: the fixed ones, then the current one when it
// is "#" with six hex digits (after lower-casing) and not among them.
std::vector<std::string> sketchSwatchesFor(const std::string& current);

// Full-width filled button (dark green, red when destructive).
QPushButton* makeSheetPrimaryButton(const QString& label, std::function<void()> onPressed,
                                    const QString& key = {}, bool destructive = false,
                                    QWidget* parent = nullptr, const char* icon = nullptr);
// Outlined button; disabled (grey) without a handler. `icon` names the icon font's glyph shown
// before the label (20 px on the primary button, 19 px here).
QPushButton* makeSheetButton(const QString& label, std::function<void()> onPressed,
                             const QString& key = {}, QWidget* parent = nullptr,
                             const char* icon = nullptr);
struct SketchTextFieldOptions {
    QString label;
    QString hint;
    bool numeric = false;
    bool signedNumber = false;
    bool enabled = true;
    int maxLength = 0;
    QString key;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
};
QLineEdit* makeSketchTextField(const QString& text, const SketchTextFieldOptions& options,
                               QWidget* parent = nullptr);
// The text field of several lines: the label stays over the text (not a hint that the first key
// hides) in the look of the one-line fields, with room for `lines` lines; Enter starts a new
// line. The field is keyed `key`, the box around it `key` + "-box"; the field is returned and
// `box`, when given, receives the box to place in the sheet.
QPlainTextEdit* makeSketchTextArea(const QString& text, const QString& label, int lines,
                                   const QString& key, QWidget** box, QWidget* parent = nullptr);

QWidget* makeSketchSectionHeader(const QString& text, QWidget* parent = nullptr);
// A wrapped note of `pixels` type in `colour`, its lines `lineHeight` times the type size apart.
QWidget* makeSketchNote(const QString& text, int pixels, const QColor& colour, double lineHeight,
                        QWidget* parent = nullptr);
QWidget* makeSketchSwitchRow(const QString& label, bool value, std::function<void(bool)> onChange,
                             bool compact = false, QWidget* parent = nullptr);
QPushButton* makeSketchChoiceChip(const QString& label, bool selected, std::function<void()> action,
                                  const QString& key = {}, QWidget* parent = nullptr);
QWidget* makeSketchOptionChips(const QString& title,
                               const std::vector<std::pair<std::string, QString>>& options,
                               const std::string& current,
                               std::function<void(const std::string&)> onSelect,
                               QWidget* parent = nullptr);
QWidget* makeSketchSliderRow(const QString& label, const QString& valueText, double value,
                             double min, double max, int divisions,
                             std::function<void(double)> onChange, QWidget* parent = nullptr);
QWidget* makeSketchColorSwatches(const QString& title, const std::string& current,
                                 std::function<void(const std::string&)> onPick,
                                 std::function<void()> noFill = {}, QWidget* parent = nullptr);
struct SketchMenuEntry {
    QString label;
    std::function<void()> action;
    // The icon font's glyph shown before the label.
    const char* icon = nullptr;
};
// Tiles in equal columns, `gap` apart both ways, each `ratio` times as wide as high. The grid's
// height follows the width it is given (a height for width the sheet's scroll area and holder
// ask for), so the tiles are sized by the grid's own width when it is laid out and never feed a
// height back that would bring the sheet's scroll bar and take it away again.
class SketchTileGrid : public QWidget {
  public:
    SketchTileGrid(int columns, int gap, double ratio, int hintTileWidth,
                   QWidget* parent = nullptr);
    void addTile(QWidget* tile);
    int tileWidth(int width) const;
    int tileHeight(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int widthFor(int tileWidth) const;

    int columns_;
    int gap_;
    double ratio_;
    int hintTileWidth_;
    std::vector<QWidget*> tiles_;
};

QWidget* makeSketchMenuSheet(const std::vector<SketchMenuEntry>& entries,
                             QWidget* parent = nullptr);

// The standard sheet's frame: handle, title, close button ("বন্ধ করুন", closes with no result)
// and a scrolling body that `rebuild` replaces.
QWidget* makeSketchSheetFrame(const QString& title,
                              std::function<QWidget*(QWidget* parent)> buildBody,
                              std::function<void(std::any)> close, std::function<void()>* rebuild,
                              QWidget* parent = nullptr);
// The confirmation dialog's content: the message, "না" (false) and the yes button
// ("hs-confirm-ok", true).
QWidget* makeSketchConfirmContent(const QString& message, const QString& yesLabel,
                                  std::function<void(bool)> answer, QWidget* parent = nullptr);

}  // namespace quillmark::sketch
