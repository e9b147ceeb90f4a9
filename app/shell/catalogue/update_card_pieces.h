#pragma once
// The presentation pieces of the update check card: the version rows (installed version and the
// newly offered one, which slides open), the "নতুন" badge, and the status badge that shows the
// phase of a check with its breathing, spinning and popping marks. The card drives the
// animations; the pieces only draw the values they are given.

#include <QColor>
#include <QDateTime>
#include <QWidget>
#include <optional>

#include "shell/enums/home_enums.h"

class QLabel;

namespace quillmark {

class CatalogueGlyphView;

// The phase of a check, as the card shows it.
using UpdateCheckPhase = home::CheckState;

// The release note of an offered update: "প্রকাশ " and the Bengali date when the text reads as a
// date (local time), else the trimmed text with Bengali digits; none when the text is blank.
std::optional<QString> releaseDateText(const QString& text);

// The elastic ease-out curve (period 0.4) the success mark pops in with.
double elasticOut(double t, double period = 0.4);

// The installed-version row, and below it the offered version in a box that opens downwards and
// fades in with the reveal value.
class UpdateVersionRows : public QWidget {
  public:
    explicit UpdateVersionRows(QWidget* parent = nullptr);

    void setInstalled(const std::optional<QString>& version,
                      const std::optional<QDateTime>& lastCheck);
    // The offered version's name and its updated date, or none.
    void setOffer(const std::optional<QString>& version, const QString& updatedDate);
    // 0 (closed) to 1 (open); eased here.
    void setReveal(double value);
    double reveal() const { return reveal_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Row {
        CatalogueGlyphView* symbol = nullptr;
        QLabel* label = nullptr;
        QLabel* value = nullptr;
        QLabel* detail = nullptr;
        QWidget* host = nullptr;
    };
    Row makeRow(QWidget* host, bool emphasised, const QString& label, const char* key);
    void recolour();
    void relayout();

    Row installed_;
    Row offered_;
    QWidget* box_ = nullptr;
    bool hasOffer_ = false;
    double reveal_ = 0;
};

// The small navy pill with "নতুন" in gold, shown instead of the chevron when an update is known.
class UpdateNewBadge : public QWidget {
  public:
    explicit UpdateNewBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The 52 × 52 status badge: a breathing halo while idle (a still one otherwise), the accent
// square with its gloss, and the phase's white symbol.
class UpdateStatusBadge : public QWidget {
  public:
    explicit UpdateStatusBadge(QWidget* parent = nullptr);

    void setPhase(UpdateCheckPhase phase);
    void setAccent(const QColor& accent);
    // The three animation values (0 to 1) the card drives.
    void setPulse(double value);
    void setSpin(double value);
    void setPop(double value);

    UpdateCheckPhase phase() const { return phase_; }
    // What is drawn right now, for tests and accessibility.
    double haloOpacity() const;
    double haloDiameter() const;
    double symbolRotation() const;
    double symbolScale() const;
    int symbolSize() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    UpdateCheckPhase phase_ = UpdateCheckPhase::idle;
    QColor accent_ = QColor(0x23, 0x4E, 0x43);
    double pulse_ = 0;
    double spin_ = 0;
    double pop_ = 1;
};

}  // namespace quillmark
