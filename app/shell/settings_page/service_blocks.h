#pragma once
// Blocks of the expert services page: the service table (icon and description by service id),
// the service card, the three "how to get a service" steps and the placeholders shown while the
// services load.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"

namespace quillmark {

namespace kit {
class KitLabel;
}
class SettingsGlyph;

// One row of the service table: the icon's glyph name and the description.
struct ServiceTableRow {
    const char* glyph;
    QString description;
};
// The row of a service id; an id not in the table takes the last row (a handshake,
// "যাচাইকৃত বিশেষজ্ঞের সেবা").
ServiceTableRow serviceTableRow(const std::string& serviceId);

struct ServiceRecord {
    std::string id;
    QString name;
};

// The expert count line: "বিশেষজ্ঞ দেখুন →" while the count is pending or none, else the count
// in Bengali digits and " জন বিশেষজ্ঞ →".
QString expertCountLine(std::optional<long long> count);

// A tappable card ("service-<id>"): a tinted box with the service's icon in the accent colour,
// the name (bold, two lines at most), the description (muted, four lines at most) and the
// expert count line, which shows the count once `expertCount` completes with a value.
class ServiceCard : public QWidget {
    Q_OBJECT
  public:
    ServiceCard(ServiceRecord service, std::optional<framework::Future<int>> expertCount,
                std::function<void()> onTap, QWidget* parent = nullptr);
    kit::KitLabel* countLine() const { return count_; }
    kit::KitLabel* descriptionLabel() const { return description_; }
    SettingsGlyph* icon() const { return icon_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void followTheme();
    std::function<void()> onTap_;
    kit::KitLabel* name_ = nullptr;
    kit::KitLabel* description_ = nullptr;
    kit::KitLabel* count_ = nullptr;
    SettingsGlyph* icon_ = nullptr;
    bool down_ = false;
};

// Three rows ("service-step-1" … "-3"), each with a round badge numbered in Bengali digits, an
// icon in the accent colour and a bold title over a muted subtitle.
class ServiceSteps : public QWidget {
    Q_OBJECT
  public:
    explicit ServiceSteps(QWidget* parent = nullptr);
};

// Four empty rounded tiles in a grid of two columns, each 1.15 times as wide as it is high, 12
// apart in both directions.
class ServicePlaceholders : public QWidget {
    Q_OBJECT
  public:
    explicit ServicePlaceholders(QWidget* parent = nullptr);
    static constexpr double kAspectRatio = 1.15;
    static constexpr int kSpacing = 12;
    // The tile rectangles at the current width.
    QList<QRect> tileRects() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmark
