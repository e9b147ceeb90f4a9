#pragma once
// The workspace's one colour dialog: 36 fixed swatches, a preview and a hexadecimal entry,
// working on "#rrggbb" colour texts (lower case), the form the workspace stores colours in.

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "framework/future.h"

class QLabel;

namespace quillmark {
class CompactTextField;
}

namespace quillmark::easy {

inline constexpr std::array<const char*, 36> kColourSwatches{
    "#dc2626", "#ef4444", "#f97316", "#f59e0b", "#eab308", "#fde047", "#84cc16", "#22c55e",
    "#16a34a", "#10b981", "#14b8a6", "#06b6d4", "#0ea5e9", "#3b82f6", "#2563eb", "#4f46e5",
    "#6366f1", "#7c3aed", "#a855f7", "#d946ef", "#ec4899", "#f43f5e", "#92400e", "#78350f",
    "#000000", "#111827", "#1e293b", "#334155", "#475569", "#64748b", "#94a3b8", "#cbd5e1",
    "#e2e8f0", "#f1f5f9", "#ffffff", "#86efac"};

// The dialog's state: the current colour and the entry's text. The initial text is only put in
// lower case, never checked.
struct ColourPickerState {
    QString current;
    QString entry;

    explicit ColourPickerState(const QString& initial);
    // A swatch tap: the colour and the entry text both become the swatch's.
    void pickSwatch(const QString& colour);
    // An entry edit: the colour follows only a text of six hexadecimal digits with an optional
    // "#" (white space around it ignored); the entry text stays as typed. True when it followed.
    bool editEntry(const QString& text);
};

class ColourPickerDialog : public QWidget {
  public:
    ColourPickerDialog(const QString& initial, const QString& title, QWidget* parent = nullptr);
    const ColourPickerState& state() const { return state_; }

  private:
    void refresh();
    ColourPickerState state_;
    std::array<QWidget*, kColourSwatches.size()> swatches_{};
    QWidget* preview_ = nullptr;
    CompactTextField* entry_ = nullptr;
};

// Shows the dialog in a compact dialog; the chosen colour text after "ঠিক আছে", none when it
// was closed any other way.
framework::Future<std::optional<QString>> pickColourHex(QWidget* context, const QString& initial,
                                                        const QString& title);

}  // namespace quillmark::easy
