#pragma once
// The look shared by the elements of the tool pages: their colours, fonts, motion and number
// digits, and the base widget that re-reads them when the page's preferences change.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <chrono>

class QLayout;

namespace quillmark {

// Colours that carry meaning on the calculator and tool pages.
namespace kitcolor {
inline constexpr QRgb ink = 0xFF0F1B2D;       // main text, selected chip, summary tile
inline constexpr QRgb slate = 0xFF4A5A70;     // secondary text, unselected labels
inline constexpr QRgb grey = 0xFF8B98AC;      // captions, disabled button, zero values
inline constexpr QRgb hairline = 0xFFE0E3DE;  // border of white cards and buttons
inline constexpr QRgb page = 0xFFE9EDE9;      // page background
inline constexpr QRgb field = 0xFFE9EBE8;     // idle input boxes and stepper buttons
inline constexpr QRgb accent = 0xFF4F46E5;    // active badge, highlighted input, selection
inline constexpr QRgb done = 0xFF10B981;      // completed step markers
inline constexpr QRgb rule = 0xFFEFF1ED;      // row separators, idle dots, empty ring
inline constexpr QRgb deepIndigo = 0xFF3730A3;
inline constexpr QRgb danger = 0xFFDC2626;
}  // namespace kitcolor

inline QColor kitColor(QRgb rgba) {
    return QColor::fromRgba(rgba);
}
// The colour with its opacity multiplied by `opacity`.
QColor withOpacity(const QColor& colour, double opacity);

// Font weights by the names the pages use.
namespace kitweight {
inline constexpr int regular = 400;
inline constexpr int semibold = 600;
inline constexpr int bold = 700;
inline constexpr int extraBold = 800;
}  // namespace kitweight

// The text scale a tool page lays its content out with; provided at the page through the scope
// so that it replaces the window's own text scaling below the page.
struct ToolTextScale {
    double factor = 1.0;
};

// The text scale at `at`: the nearest tool page's, else the window's.
double kitTextScale(const QWidget* at);
// "SolaimanLipi" at `size` logical pixels (times the text scale at `at`), with the weight.
QFont kitFont(const QWidget* at, double size, int weight = kitweight::regular,
              double letterSpacing = 0.0);

// A number text as the user's digit preference shows it: Bengali digits unless the preference
// asks for English ones (then Bengali digits become ASCII).
QString kitNumberText(const QString& text);
QString kitNumberText(long long value);

// The duration of a kit animation at `at`: the full length at motion level full, the reduced one
// at light and zero at off.
std::chrono::milliseconds kitDuration(
    const QObject* at, std::chrono::milliseconds full,
    std::chrono::milliseconds reduced = std::chrono::milliseconds(120));

// Base of the kit's elements: re-reads fonts, colours and number texts when it is placed, first
// shown, or when its page's preferences change.
class KitWidget : public QWidget {
    Q_OBJECT
  public:
    explicit KitWidget(QWidget* parent = nullptr);

    // Re-applies what the look depends on (text scale, digit preference, palette). Elements that
    // set fonts or colours on their parts override it; painting elements read them when painting.
    virtual void refreshLook() {}

  protected:
    bool event(QEvent* event) override;
};

// Calls refreshLook on every kit element at or below `root`, outer ones first.
void refreshLookTree(QWidget* root);

// Removes and deletes every item of `layout` (widgets included).
void clearLayout(QLayout* layout);

}  // namespace quillmark
