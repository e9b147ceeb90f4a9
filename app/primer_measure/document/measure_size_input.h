#pragma once
// The one-row input of a drawing size (text height, line width, arrow size) in feet and inches.
// It shows the current size as whole feet and inches, takes Bengali or Latin digits, and reports
// the new size in feet only when the user confirms a size above zero. What the user has typed
// survives a refresh with the same value; only a different value from outside rewrites it.
//
// Keys: the row is keyed by its prefix; its inputs "<prefix>-feet" and "<prefix>-inches", its
// check button "<prefix>-apply" and the error text "<prefix>-error".

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quillmark::primer {

// The feet and inches texts of a size in feet: whole feet, then the rest in inches with at most
// four decimals (2.5 -> "2", "6"; 1.3333 -> "1", "3.9996"). A size that is not finite gives two
// empty texts.
std::pair<QString, QString> feetInchesTexts(double feet);
// The size in feet of typed feet and inches (empty counts as 0); none unless both read as finite,
// non-negative numbers whose total is above zero.
std::optional<double> readFeetInches(const QString& feet, const QString& inches);

class FeetValueField : public QWidget {
    Q_OBJECT
  public:
    FeetValueField(const QString& label, const QString& keyPrefix, double value,
                   std::function<void(double)> onChange, QWidget* parent = nullptr);

    // The value from outside: a different one (or one that is not a number) rewrites both texts.
    void setValue(double value);
    void setOnChange(std::function<void(double)> onChange) { onChange_ = std::move(onChange); }
    // Reads both texts; reports the size or shows the error.
    void apply();

    QString feetText() const;
    QString inchesText() const;
    // Empty while there is no error.
    QString errorText() const;

  private:
    void writeTexts();

    double value_;
    std::function<void(double)> onChange_;
    QLineEdit* feet_ = nullptr;
    QLineEdit* inches_ = nullptr;
    QToolButton* apply_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace quillmark::primer
