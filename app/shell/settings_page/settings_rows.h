#pragma once
// The rows of the settings page: a section title, a choice row (title, muted subtitle and a
// wrapping row of pill chips, the selected one indigo with white text) and a switch row (title
// and muted subtitle beside an indigo switch; a tap on the card toggles too). Rows are updated
// in place when the preferences they show change.

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace quillmark {

class KitSwitch;
class SettingsSection;

inline constexpr unsigned kSettingsIndigo = 0x4F46E5;

// A bold title in the ink colour, with more space above than below.
// A wrapping Bengali text label in the palette's ink, or its muted text colour.
QLabel* settingsTextLabel(const QString& text, double size, int weight, bool muted,
                          QWidget* parent = nullptr);
QLabel* settingsSectionTitle(const QString& text, QWidget* parent = nullptr);

// One pill chip, at least 48 pixels high.
class SettingsChip : public QAbstractButton {
    Q_OBJECT
  public:
    explicit SettingsChip(const QString& text, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool selected_ = false;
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
