#pragma once
// The rows of the settings page: a section title, a choice row (title, muted subtitle and a
// wrapping row of pill chips, the selected one indigo with white text) and a switch row (title
// and muted subtitle beside an indigo switch; a tap on the card toggles too). Rows are updated
// in place when the preferences they show change.

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QVariantAnimation;
class QWidget;

namespace quillmark {

class KitSwitch;
class SettingsSection;

inline constexpr unsigned kSettingsIndigo = 0x4F46E5;

// Calls `apply` whenever the theme in force at `widget` may have changed: when the widget is
// shown or moved to a new parent, when its palette changes, and whenever the nearest theme host
// above it notifies (which reaches widgets below subtrees whose palettes are set explicitly).
void followThemeChanges(QWidget* widget, std::function<void()> apply);

// A wrapping Bengali text label in the palette's ink, or its muted text colour; it takes the new
// colour when the theme above it changes while it is shown.
class SettingsText : public QLabel {
    Q_OBJECT
  public:
    SettingsText(const QString& text, double size, int weight, bool muted,
                 QWidget* parent = nullptr);
    bool isMuted() const { return muted_; }
    QColor textColour() const { return palette().color(QPalette::WindowText); }

  private:
    void followTheme();
    bool muted_;
};

QLabel* settingsTextLabel(const QString& text, double size, int weight, bool muted,
                          QWidget* parent = nullptr);
// A bold title in the ink colour, with more space above than below.
QLabel* settingsSectionTitle(const QString& text, QWidget* parent = nullptr);

// One pill chip, at least 48 pixels high. Its colours move between the plain and the selected
// look in 180 ms at motion level full, 120 ms at light and at once at off.
class SettingsChip : public QAbstractButton {
    Q_OBJECT
  public:
    explicit SettingsChip(const QString& text, QWidget* parent = nullptr);
    ~SettingsChip() override;
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

    // How far the chip shows the selected look (0 plain, 1 selected), and the colours it paints
    // with now.
    double selectedAmount() const { return amount_; }
    QColor fillColour() const;
    QColor textColour() const;
    // The length of the colour change started by the last selection change.
    int lastTransitionMs() const { return lastTransitionMs_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool selected_ = false;
    double amount_ = 0;
    int lastTransitionMs_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

// A wrapping row of chips with one selected text (none when no option equals it); a tap calls
// on-select with the option text. Chips are keyed `keyPrefix` followed by their index.
class ChipChoice : public QWidget {
    Q_OBJECT
  public:
    ChipChoice(QStringList options, const QString& selected,
               std::function<void(const QString&)> onSelect, const QString& keyPrefix,
               QWidget* parent = nullptr);
    void setSelectedText(const QString& selected);
    QString selectedText() const { return selected_; }
    SettingsChip* chip(int index) const { return chips_.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(chips_.size()); }

  private:
    QStringList options_;
    QString selected_;
    std::vector<SettingsChip*> chips_;
};

// A card with the title, the muted subtitle and the chips ("<key>-<index>").
class SettingsChoiceRow : public QWidget {
    Q_OBJECT
  public:
    SettingsChoiceRow(const QString& title, const QString& subtitle, QStringList options,
                      const QString& selected, std::function<void(const QString&)> onSelect,
                      const QString& key, QWidget* parent = nullptr);
    ChipChoice* choice() const { return choice_; }
    void setSelectedText(const QString& selected) { choice_->setSelectedText(selected); }

  private:
    ChipChoice* choice_;
};

// A card with the title and muted subtitle on the left and a switch ("<key>-switch") on the
// right; the switch and a tap on the card both call on-change with the opposite of the value.
class SettingsSwitchRow : public QWidget {
    Q_OBJECT
  public:
    SettingsSwitchRow(const QString& title, const QString& subtitle, bool value,
                      std::function<void(bool)> onChange, const QString& key,
                      QWidget* parent = nullptr);
    bool value() const { return value_; }
    void setValue(bool value);
    SettingsSection* card() const { return card_; }
    KitSwitch* toggle() const { return switch_; }

  private:
    bool value_;
    std::function<void(bool)> onChange_;
    SettingsSection* card_ = nullptr;
    KitSwitch* switch_ = nullptr;
};

}  // namespace quillmark
