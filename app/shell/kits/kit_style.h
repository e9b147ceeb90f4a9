#pragma once
// The fixed colours and the font rule of the shared dialog, sheet and tile kits.
//
// Sizes are logical pixels, as everywhere in the program's screens; fonts are "SolaimanLipi"
// (registered as a substitute for the Bengali family the system has).

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace quillmark::kit {

// Colours of the light dialogs and cards.
inline const QColor kInk{0x0F, 0x1B, 0x2D};          // main text
inline const QColor kSlate{0x4A, 0x5A, 0x70};        // secondary text
inline const QColor kMuted{0x8B, 0x98, 0xAC};        // captions, grey labels
inline const QColor kIndigo{0x4F, 0x46, 0xE5};       // accent
inline const QColor kDeepIndigo{0x37, 0x30, 0xA3};   // floating labels, values
inline const QColor kIndigoWash{0xEE, 0xF0, 0xFF};   // icon squares, value rows, notes
inline const QColor kError{0xDC, 0x26, 0x26};        // errors
inline const QColor kHairline{0xE0, 0xE3, 0xDE};     // outlines
inline const QColor kFieldFill{0xE9, 0xEB, 0xE8};    // filled inputs
inline const QColor kAmber{0xB4, 0x53, 0x09};        // warning notes
inline const QColor kAmberWash{0xFF, 0xF7, 0xE6};    // warning note background
inline const QColor kSwitchGreen{0x10, 0x3D, 0x32};  // switches and checkboxes when on
inline const QColor kDefaultText{0xCB, 0xD5, 0xE1};  // text colour when none is given

// The font of the Bengali text style at `pixelSize` logical pixels and `weight` (400 regular,
// 600 semibold, 700 bold).
QFont kitFont(double pixelSize, int weight = 400);

// `color` with its alpha replaced by `opacity` (0..1).
QColor withOpacity(QColor color, double opacity);

// "#RRGGBB" or "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor& color);

// Sets the window-text (and text) colour of `widget`.
void setTextColor(QWidget* widget, const QColor& color);

// A plain-text label that wraps, in the kit's font at `pixelSize` and `weight`, in `color`.
QLabel* plainLabel(const QString& text, double pixelSize, int weight, const QColor& color,
                   QWidget* parent = nullptr);

// Takes a widget out of the page at once (hidden, its keys and those of its children cleared)
// and deletes it later, so a rebuilt control is never confused with the one it replaces.
void retireWidget(QWidget* widget);
// Retires every widget of the layout and empties it.
void retireLayoutItems(QLayout* layout);
// Shows at once the widgets just added to a layout of a shown widget (Qt shows them one queued
// call at a time, and the row would grow over several passes, moving what lies beside it each
// time), all but those hidden on purpose.
void showLayoutItems(QLayout* layout);

}  // namespace quillmark::kit
