/*
 * Builds the right-hand tool rail of the easy workspace, the mode bars that guide the running
 * tool, the option sheets and the scroll area that holds the rail's buttons. EasyToolSide creates
 * its widgets once as hidden children of the screen. After that, refresh() turns workspace state
 * into looks and visibility, place() gives the geometry and raise() sets the stacking. place()
 * measures what refresh() has filled, so it has to run after it. Taps do not change the rail
 * directly: they call the workspace, and the next refresh() shows the result. Mode bars are
 * replaced rather than updated, whenever the mode or the text they show changes.
 */
#include "easy_measure/tools/easy_tool_rail.h"

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QScrollBar>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/tools/easy_calibration.h"
#include "easy_measure/tools/easy_dimension_tool.h"
#include "easy_measure/tools/easy_mode_bar.h"
#include "easy_measure/tools/easy_point_edit.h"
#include "easy_measure/tools/easy_selection.h"
#include "easy_measure/tools/easy_side_marks.h"
#include "easy_measure/tools/easy_style_sheet.h"
#include "easy_measure/tools/easy_survey_sheet.h"
#include "easy_measure/tools/easy_tool_pulse.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "easy_measure/workspace/easy_selection_actions.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "shell/common/bengali_qstring.h"
#include "shell/home_panels/style_hint.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::easy {

namespace {

// The accent marks an active button and takes precedence over a button's own fill, such as the
// blue of the load button or the purple of the style button.
const QColor kAccent{0x25, 0x63, 0xEB};
const QColor kLoadBlue{0x0E, 0xA5, 0xE9};
const QColor kFinishGreen{0x16, 0xA3, 0x4A};

// Mixes all four channels, alpha included, so a fill can grow out of full transparency: from alpha
// 0 to an opaque colour, t = 0.25 gives alpha 0.25. t is not clamped here; the caller passes an
// animation value that runs from 0 to 1.
QColor blend(const QColor& from, const QColor& to, double t) {
    const auto mixed = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(mixed(from.redF(), to.redF()), mixed(from.greenF(), to.greenF()),
                            mixed(from.blueF(), to.blueF()), mixed(from.alphaF(), to.alphaF()));
}

// A plain tappable box: a rounded fill, a sign over a label. A change of look (active, a fill of
// its own, the theme) moves over 160 ms from what the button shows to the new look.
class RailButton : public QWidget {
  public:
    // The height chooses the layout in paintEvent(): below 40 the sign stands beside the label,
    // otherwise above it. Callers may fix another size afterwards, because painting reads width()
    // and height() anew.
    RailButton(QString sign, QString label, std::function<void()> onTap, int height = 46,
               QWidget* parent = nullptr)
        : QWidget(parent),
          sign_(std::move(sign)),
          label_(std::move(label)),
          onTap_(std::move(onTap)) {
        setFixedSize(50, height);
        setCursor(Qt::PointingHandCursor);
        setToolTip(label_);
        // What the button shows, readable as a label's text is.
        setProperty("text", sign_);
        // One animation serves fill and content together. Its value is the mixing share from 0 to
        // 1, not a colour, so a new look needs only new end colours and the same start and end
        // values.
        look_ = new QVariantAnimation(this);
        look_->setObjectName(QStringLiteral("rail-button-look"));
        look_->setStartValue(0.0);
        look_->setEndValue(1.0);
        // The handler reads the from and to colours at each tick, so setLook() has to store them
        // before it starts the animation.
        connect(look_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = v.toDouble();
            fill_ = blend(fromFill_, toFill_, t);
            content_ = blend(fromContent_, toContent_, t);
            update();
        });
    }
    // Called at each refresh of the rail, mostly with an unchanged look, so it must be cheap and
    // must not restart a running change. It derives the target colours first and then decides
    // between showing them at once, doing nothing, and animating.
    void setLook(bool active, std::optional<QColor> ownFill, bool dark) {
        active_ = active;
        ownFill_ = ownFill;
        dark_ = dark;
        setProperty("active", active);
        const QColor plain = dark ? QColor(0xE2, 0xE8, 0xF0) : QColor(0x33, 0x41, 0x55);
        QColor fill(0, 0, 0, 0);
        QColor content = plain;
        // Either condition gives white content on a coloured fill. The optional is read only when
        // active is false, and then ownFill must be set for this branch to be entered, so the
        // dereference holds a value.
        if (active || ownFill) {
            fill = active ? kAccent : *ownFill;
            content = Qt::white;
        }
        // Without this case a new button would fade in from the transparent fill and the unset
        // content colour it was constructed with.
        if (!started_) {
            // The first look is shown as it is.
            started_ = true;
            fill_ = toFill_ = fill;
            content_ = toContent_ = content;
            update();
            return;
        }
        // Compares with the target, not with the colours on show. A refresh in the middle of a
        // change therefore finds the same target and lets the animation run on.
        if (fill == toFill_ && content == toContent_) return;
        // Starts from the colours on show. If a button turns inactive halfway through its change
        // to blue, it goes back from that half blue without a jump.
        fromFill_ = fill_;
        fromContent_ = content_;
        toFill_ = fill;
        toContent_ = content;
        look_->stop();
        const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(160));
        // A hidden button or a duration of zero gets the final colours directly. The animation was
        // stopped above, so no later tick can overwrite them with a mixture.
        if (!isVisible() || length.count() <= 0) {
            fill_ = fill;
            content_ = content;
            update();
            return;
        }
        look_->setDuration(static_cast<int>(length.count()));
        look_->start();
    }
    bool active() const { return active_; }
    // The display-style sign: the letters "Aa" with a slanted stroke and a small gear beside
    // them, in place of the sign alone.
    void setStyleSign() {
        // Takes effect only in the layout with the sign above the label, so the button needs a
        // label and a height of at least 40.
        styleSign_ = true;
        update();
    }
    // The corner radius of the fill; half the side makes a round button.
    void setCornerRadius(double radius) {
        cornerRadius_ = radius;
        update();
    }

  protected:
    // Three layouts, checked in this order: no label (the sign in the middle), a low button (sign
    // beside label), and the normal one (sign above label). The fill is drawn first in all of
    // them, and skipped while fully transparent.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (fill_.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill_);
            p.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        }
        p.setPen(content_);
        p.setFont(kit::kitFont(18, 700));
        const QFont labelFont = kit::kitFont(9, active_ ? 800 : 600);
        if (label_.isEmpty()) {
            // A sign alone stands in the middle of the button.
            paintSign(p, sign_, square(QRectF(rect()).center(), kIconSide), content_);
            return;
        }
        if (height() < 40) {
            // Too low for a sign over a label: the sign beside its one-line label.
            const int textWidth = QFontMetrics(labelFont).horizontalAdvance(label_);
            // Centres sign, gap and label as one group. With a label 20 pixels wide on a button of
            // 50, the group is 16 + 4 + 20 = 40 wide and starts at 5.
            const double left = (width() - (kBesideSide + kBesideGap + textWidth)) / 2.0;
            const double middle = height() / 2.0;
            paintSign(p, sign_, square(QPointF(left + kBesideSide / 2.0, middle), kBesideSide),
                      content_);
            p.setFont(labelFont);
            p.drawText(QRectF(left + kBesideSide + kBesideGap, 0, textWidth + 1, height()),
                       Qt::AlignLeft | Qt::AlignVCenter, label_);
            return;
        }
        // The label keeps the lowest 20 pixels and the sign is centred in what remains. At height
        // 46 the label starts at 26 and the sign area runs from 3 to 25, which leaves 2 pixels
        // above and below the 18 pixel sign.
        const int labelTop = height() - 20;
        const QRectF signArea(0, 3, width(), labelTop - 4);
        if (styleSign_) {
            paintStyleSign(p, signArea.center());
        } else {
            paintSign(p, sign_, square(signArea.center(), kIconSide), content_);
        }
        p.setFont(labelFont);
        p.drawText(QRect(1, labelTop, width() - 2, 20),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label_);
    }
    // A tap counts on release, and only if the pointer is still inside the button, so sliding off
    // before letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
    }

  private:
    // "Aa" left of the middle, a pen's slanted stroke after it and a gear at its foot.
    void paintStyleSign(QPainter& p, QPointF centre) const {
        // The offsets fill a button 50 wide, with the centre at 25: the letters take 6 to 32, the
        // stroke 33 to 37 and the gear 38 to 47. Other widths or bigger parts would need new
        // offsets.
        p.save();
        p.setPen(content_);
        p.setFont(kit::kitFont(15, 800));
        p.drawText(QRectF(centre.x() - 19, centre.y() - 10, 26, 20), Qt::AlignCenter,
                   QStringLiteral("Aa"));
        p.setPen(QPen(content_, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(centre.x() + 8, centre.y() + 6),
                   QPointF(centre.x() + 12, centre.y() - 7));
        p.restore();
        paintSign(p, QStringLiteral("settings"), QRectF(centre.x() + 13, centre.y() + 1, 9, 9),
                  content_);
    }
    // The glyph over a label, or alone; the smaller one beside a label on a low button.
    static constexpr int kIconSide = 18;
    static constexpr int kBesideSide = 16;
    static constexpr int kBesideGap = 4;
    static QRectF square(QPointF centre, double side) {
        return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
    }

    QString sign_;
    QString label_;
    std::function<void()> onTap_;
    bool active_ = false;
    std::optional<QColor> ownFill_;
    bool dark_ = false;
    // False until the first setLook(); it separates the first look, shown as it is, from later
    // ones that may animate.
    bool started_ = false;
    bool styleSign_ = false;
    // fill_ and content_ are what is painted now. The from pair is where the running change began
    // and the to pair where it ends; when no change runs, the shown pair equals the to pair.
    QColor fill_{0, 0, 0, 0};
    QColor content_;
    QColor fromFill_;
    QColor fromContent_;
    QColor toFill_;
    QColor toContent_;
    QVariantAnimation* look_ = nullptr;
    double cornerRadius_ = 11;
};

}  // namespace

// The finish button's halo: a green glow around it that grows in (or fades out) over 300 ms.
class FinishHalo {
  public:
    // The effect and the animation belong to the button and are deleted with it, while this object
    // only points to them. The animation's handler holds a bare pointer to the halo, so the halo
    // has to exist as long as the fade can tick.
    explicit FinishHalo(QWidget* button) : button_(button) {
        glow_ = new QGraphicsDropShadowEffect(button);
        glow_->setObjectName(QStringLiteral("easy-finish-halo"));
        glow_->setOffset(0, 0);
        // Comes after glow_ is created, since apply() writes to it, and before the effect is
        // attached, so the button starts without a visible glow.
        apply(0);
        button->setGraphicsEffect(glow_);
        fade_ = new QVariantAnimation(button);
        fade_->setObjectName(QStringLiteral("easy-finish-halo-fade"));
        QObject::connect(fade_, &QVariantAnimation::valueChanged, button,
                         [this](const QVariant& v) { apply(v.toDouble()); });
    }
    // Safe to call at each refresh: an unchanged wish returns at once and leaves a running fade
    // alone.
    void setGlowing(bool glowing) {
        if (glowing == glowing_) return;
        glowing_ = glowing;
        const double target = glowing ? 1.0 : 0.0;
        fade_->stop();
        const auto length = framework::motionDurationOf(button_, std::chrono::milliseconds(300));
        // A hidden button jumps to the end level. The caller therefore sets the button's
        // visibility first, or a button that is just appearing would be treated as hidden and get
        // its glow without the fade.
        if (!button_->isVisible() || length.count() <= 0) {
            apply(target);
            return;
        }
        fade_->setDuration(static_cast<int>(length.count()));
        // Begins at the current level, so a reversal does not jump. Switched off at level 0.4, the
        // glow runs from 0.4 to 0 and still takes the whole duration.
        fade_->setStartValue(level_);
        fade_->setEndValue(target);
        fade_->start();
    }

  private:
    // Sole place where the level changes, which keeps level_ equal to what is drawn. Blur and
    // opacity grow together: level 0.5 gives a blur of 11 and an alpha of 115.
    void apply(double level) {
        level_ = level;
        glow_->setBlurRadius(22 * level);
        glow_->setColor(QColor(0x22, 0xC5, 0x5E, static_cast<int>(std::lround(230 * level))));
    }

    QWidget* button_;
    QGraphicsDropShadowEffect* glow_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    bool glowing_ = false;
    double level_ = 0;
};

namespace {

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedSize(36, 1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#CBD5E1;"));
    return line;
}

// The red of a dangerous entry, light enough to read on the dark sheet.
const QColor kDangerInk(0xF8, 0x71, 0x71);

// One row of the option sheet.
class OptionRow : public QWidget {
  public:
    // A row carries the option's value as its result; the key is set so the row can be found, and
    // plays no part in the result.
    OptionRow(const EasyOption& option, QWidget* parent = nullptr)
        : QWidget(parent), value_(option.value) {
        framework::setKey(this, option.key);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(14);
        // Danger wins over an accent of the entry's own, and an entry with neither gets the plain
        // blue. The same colour later tints the tile and the badge.
        const QColor signColour = option.danger             ? kDangerInk
                                  : option.accent.isValid() ? option.accent
                                                            : QColor(0x60, 0xA5, 0xFA);
        auto* sign = kit::plainLabel(QString(), 22, 700, signColour, this);
        sign->setObjectName(QStringLiteral("easy-option-sign"));
        if (option.accent.isValid() || option.danger) {
            // The sign on a small tile of its own colour, so that each entry reads at a glance.
            showSign(sign, option.sign, 22, signColour);
            sign->setFixedSize(34, 34);
            sign->setAlignment(Qt::AlignCenter);
            QColor tint = signColour;
            tint.setAlphaF(0.16f);
            sign->setAttribute(Qt::WA_StyledBackground);
            // The tint goes into the style sheet with its alpha, hence HexArgb; the plain name()
            // would drop the transparency and hide the sign on a solid tile of its own colour.
            sign->setStyleSheet(
                QStringLiteral("QLabel { background: %1; border-radius: 9px; color: %2; }")
                    .arg(tint.name(QColor::HexArgb), signColour.name()));
        } else {
            showSign(sign, option.sign, 24, signColour);
            sign->setFixedWidth(28);
        }
        row->addWidget(sign);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        QLabel* title =
            kit::plainLabel(option.title, 13, 700, option.danger ? kDangerInk : Qt::white, this);
        if (option.badge.isEmpty()) {
            texts->addWidget(title);
        } else {
            // The badge stands as a pill after the title, in the entry's colour on its tint.
            auto* titleRow = new QHBoxLayout();
            titleRow->setSpacing(8);
            titleRow->addWidget(title);
            auto* badge = kit::plainLabel(option.badge, 10, 700, signColour, this);
            framework::setKey(badge, QStringLiteral("easy-option-badge-") + option.value);
            QColor tint = signColour;
            tint.setAlphaF(0.18f);
            badge->setAttribute(Qt::WA_StyledBackground);
            badge->setStyleSheet(
                QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; "
                               "padding: 1px 8px; }")
                    .arg(tint.name(QColor::HexArgb), signColour.name()));
            titleRow->addWidget(badge, 0, Qt::AlignVCenter);
            // The stretch takes the free width, so the badge stays next to its title instead of
            // moving to the right edge.
            titleRow->addStretch(1);
            texts->addLayout(titleRow);
        }
        texts->addWidget(kit::plainLabel(option.subtitle, 10, 400, QColor(0x94, 0xA3, 0xB8), this));
        row->addLayout(texts, 1);
    }

  protected:
    // Closes the sheet with the option's value as a QString. showDarkSheet() casts the result to
    // exactly that type, so another type here would arrive as "nothing chosen".
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) framework::closeModal(this, value_);
    }

  private:
    QString value_;
};

// The rows of a sheet in a column that scrolls once it is higher than `maxHeight`; the rows
// keep their own height instead of being squeezed into the sheet's.
QWidget* scrollingSheetColumn(QWidget* rows, int maxHeight) {
    // The area is returned without a parent and the caller's layout takes it over; rows becomes
    // the area's child through setWidget(). rows must already hold its entries, because its size
    // hint is read below.
    auto* area = new QScrollArea();
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's dark ground shows through the viewport and the rows; the bar is a thin grip.
    rows->setObjectName(QStringLiteral("easy-option-rows"));
    area->setStyleSheet(QStringLiteral(
        "QScrollArea, QWidget#qt_scrollarea_viewport, QWidget#easy-option-rows "
        "{ background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #334155; border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    area->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    area->setWidget(rows);
    const int wanted = rows->sizeHint().height();
    // Short lists get their own height, long ones scroll. With 300 wanted and a limit of 500,
    // minimum and maximum are both 300. With 900 wanted, the minimum is 500 and the maximum 900. A
    // very small limit is raised to 120 so that a few rows stay visible.
    area->setMinimumHeight(std::min(wanted, std::max(120, maxHeight)));
    area->setMaximumHeight(std::max(wanted, 120));
    return area;
}

// The band above a sheet's content that holds its drag handle.
constexpr int kSheetHandleArea = 48;

// A share of the height the sheet rises in: the navigator that shows it, which lies below the
// window's title and tab bars. Measured on the whole window the list ran past the window's
// bottom and its last rows could not be scrolled into view.
int sheetHeightLimit(QWidget* context, double share) {
    // Falls back from the navigator to the window of the context, and to a height of 600 when
    // there is no context either. The result is cut to whole pixels: 9/16 of 600 is 337.
    QWidget* area = framework::modalNavigatorFor(context, false);
    if (!area && context) area = context->window();
    const int height = area ? area->height() : 600;
    return static_cast<int>(height * share);
}

framework::Future<std::optional<QString>> showDarkSheet(QWidget* context,
                                                        framework::ContentBuilder builder,
                                                        int maxWidth) {
    // Common ground of the two option sheets. It turns the sheet's untyped result into an optional
    // text, so callers see the chosen value or nothing.
    framework::BottomSheetOptions sheet;
    sheet.background = QColor(0x0F, 0x17, 0x2A);
    sheet.topRadius = 14;
    // The handle is part of the height the grouped sheet reckons with.
    sheet.showDragHandle = true;
    sheet.key = QStringLiteral("easy-option-sheet");
    sheet.fullHeight = true;
    sheet.maxWidth = maxWidth;
    return framework::showAppBottomSheet(context, std::move(builder), sheet)
        .then([](const std::any& value) -> std::optional<QString> {
            // Anything but a QString, such as the empty result of a sheet closed without a choice,
            // becomes nullopt.
            if (const auto* text = std::any_cast<QString>(&value)) return *text;
            return std::nullopt;
        });
}

}  // namespace

// The options are copied into the builder because it can run after this function has returned. The
// height limit is measured now, while the context is known, and not inside the builder. An area
// 800 high gives 450 - 20 = 430.
framework::Future<std::optional<QString>> showOptionSheet(QWidget* context,
                                                          std::vector<EasyOption> options) {
    // At most the 9/16 of the window a plain bottom sheet takes.
    const int limit = sheetHeightLimit(context, 9.0 / 16.0) - 20;
    return showDarkSheet(
        context,
        [options, limit](QWidget*) -> QWidget* {
            auto* rows = new QWidget();
            auto* column = new QVBoxLayout(rows);
            column->setContentsMargins(0, 8, 0, 12);
            column->setSpacing(0);
            for (const auto& option : options) column->addWidget(new OptionRow(option, rows));
            return scrollingSheetColumn(rows, limit);
        },
        640);
}

// Works like showOptionSheet(), but with a fixed title above rows that scroll. The title lies
// outside the scroll area, so its height has to be taken off the limit of the rows.
framework::Future<std::optional<QString>> showGroupedMenuSheet(
    QWidget* context, const QString& title, std::vector<EasyOptionGroup> groups) {
    // The whole sheet, its drag handle and title included, stays within nine tenths.
    const int sheetLimit = sheetHeightLimit(context, 0.9);
    return showDarkSheet(
        context,
        [title, groups, sheetLimit](QWidget*) -> QWidget* {
            auto* body = new QWidget();
            auto* outer = new QVBoxLayout(body);
            constexpr int kTopGap = 4;
            outer->setContentsMargins(0, kTopGap, 0, 0);
            outer->setSpacing(0);
            auto* heading = kit::plainLabel(title, 16, 800, Qt::white, body);
            heading->setContentsMargins(16, 4, 16, 6);
            framework::setKey(heading, QStringLiteral("easy-option-sheet-title"));
            outer->addWidget(heading);
            // Read after the heading's margins are set, since they count in its size hint. In an
            // area 800 high the sheet may take 720; with a heading of 30 the rows get 720 - 48 - 4
            // - 30 = 638.
            const int limit =
                sheetLimit - kSheetHandleArea - kTopGap - heading->sizeHint().height();
            auto* rows = new QWidget();
            auto* column = new QVBoxLayout(rows);
            column->setContentsMargins(0, 0, 0, 12);
            column->setSpacing(0);
            for (const EasyOptionGroup& group : groups) {
                // A group without options would leave a lone heading, so it is passed over.
                if (group.options.empty()) continue;
                auto* name = kit::plainLabel(group.title, 11, 700, QColor(0x94, 0xA3, 0xB8), rows);
                name->setContentsMargins(16, 10, 16, 2);
                framework::setKey(name, QStringLiteral("easy-option-group-") + group.title);
                column->addWidget(name);
                for (const EasyOption& option : group.options) {
                    column->addWidget(new OptionRow(option, rows));
                }
            }
            outer->addWidget(scrollingSheetColumn(rows, limit));
            return body;
        },
        720);
}

// Gate for tools that need something loaded to work on. It tells the user why nothing happens and
// returns false; the caller must then leave the mode as it is.
bool requireBase(EasyWorkspace& workspace) {
    if (workspace.model().hasBase()) return true;
    workspace.showHint(QStringLiteral("আগে একটি মৌজা ম্যাপ বা টোটাল স্টেশন / RTK ফাইল লোড করুন"));
    return false;
}

// Returns a new widget without a parent, or null for a mode that has no bar here. The caller has
// to accept null and take ownership, as rebuildModeBar() does.
QWidget* buildModeBar(EasyWorkspace& workspace) {
    const EasyWorkspaceModel& model = workspace.model();
    const std::string& mode = model.toolMode;
    if (mode == toolmode::kCalibrate) return buildCalibrateRow(workspace);
    if (mode == toolmode::kLineTool) return buildLineToolRow(workspace);
    if (mode == toolmode::kCircle) return buildCircleRow(workspace);
    // While a manage action runs its own action bar guides the selection.
    if (mode == toolmode::kSelectTool) {
        // An edit action has to be part of what triggers a rebuild, since the same mode gives a
        // bar or none depending on it.
        return model.editAction ? nullptr : buildSelectRow(workspace);
    }
    // The manual split keeps its own bar with the fine-move pad (installManualSplitBar).
    if (mode == toolmode::kSurveyPoints) return buildSurveyPointsRow(workspace);
    if (mode == toolmode::kSurveyPlot) return buildSurveyPlotRow(workspace);
    if (mode == toolmode::kSurveyAlign) return buildSurveyAlignRow(workspace);
    if (mode == toolmode::kMarker) return buildMarkerRow(workspace);
    if (mode == toolmode::kDimension || mode == toolmode::kTotalDimension) {
        return buildDimensionRow(workspace);
    }
    return nullptr;
}

namespace {

// The key goes on the chip's tap target, not on the widget returned, so a lookup by key finds the
// part that reacts to a tap.
QWidget* keyedChip(const QString& label, const char* key, std::function<void()> onTap) {
    QWidget* made = modeChip(label, std::move(onTap));
    framework::setKey(modeChipTapTarget(made), QString::fromLatin1(key));
    return made;
}

QWidget* keyedGlyphChip(const char* glyph, const QString& tip, const char* key,
                        std::function<void()> onTap) {
    QWidget* made = modeGlyphChip(glyph, tip, std::move(onTap));
    framework::setKey(modeChipTapTarget(made), QString::fromLatin1(key));
    return made;
}

// The handler keeps a pointer to the workspace, so the workspace has to outlive the bar. Leaving a
// tool this way goes through selectTool(), like the rail's own buttons.
QWidget* closeToPanChip(EasyWorkspace& workspace, const char* key) {
    EasyWorkspace* ws = &workspace;
    return keyedGlyphChip("close", kModeChipCloseTip, key,
                          [ws] { ws->selectTool(toolmode::kPan); });
}

// Wraps its text, so a long hint makes the bar higher on a narrow window; place() reads that
// height from the bar's size hint.
QLabel* rowText(const QString& text, const char* key, int size = 12, int weight = 700) {
    auto* label = kit::plainLabel(text, size, weight, Qt::white);
    label->setWordWrap(true);
    framework::setKey(label, QString::fromLatin1(key));
    return label;
}

QWidget* keyedBar(QWidget* bar, const char* key) {
    framework::setKey(bar, QString::fromLatin1(key));
    return bar;
}

}  // namespace

// Three stages by number of points: none, one or two, and three or more, where an area exists and
// the plot can be finished. rebuildModeBar() also uses the headline to notice a change, so the
// point count has to stay part of it for the undo and finish chips to appear in time.
SurveyPlotRowTexts surveyPlotRowTexts(const EasyWorkspaceModel& model) {
    const auto& points = model.drawing().currentPoints;
    const auto n = static_cast<long long>(points.size());
    SurveyPlotRowTexts texts;
    if (n == 0) {
        texts.headline = QStringLiteral("প্রথম কোণার পয়েন্টে ট্যাপ করুন");
    } else if (n < 3) {
        texts.headline = bengaliNumber(n) + QStringLiteral("টি পয়েন্ট — পরের পয়েন্টে ট্যাপ করুন");
    } else {
        // The area as the canvas writes plot areas.
        const double feet = model.drawing().feetPerPixel;
        // The polygon's area is in square pixels, so the scale is applied twice. A square of 100
        // by 100 pixels at 0.5 feet per pixel is 10000 x 0.25 = 2500 square feet.
        const double squareFeet = easycanvas::polygonArea(points) * feet * feet;
        texts.headline =
            bengaliNumber(n) + QStringLiteral("টি পয়েন্ট · ") +
            QString::fromStdString(easycanvas::formatAreaForSettings(model.settings(), squareFeet));
    }
    texts.guide = n < 3 ? QStringLiteral("শুধু পয়েন্টে বসবে — বাহুর মাপ সাথে সাথে দেখাবে")
                        : QStringLiteral("প্রথম পয়েন্টে আবার ট্যাপ করলে বা \"শেষ করুন\" চাপলে প্লট হবে");
    texts.canUndo = n >= 1;
    texts.canFinish = n >= 3;
    return texts;
}

QWidget* buildCircleRow(EasyWorkspace& workspace) {
    QWidget* text = rowText(QStringLiteral("মানচিত্রে ট্যাপ করুন — বৃত্ত বসাতে"), "easy-circle-hint");
    QWidget* bar = modeBar(modeBarFill(QColor(0x0D, 0x94, 0x88), QColor(0x05, 0x96, 0x69)),
                           namedFontIcon("radio_button_unchecked", Qt::white, 15),
                           {text, closeToPanChip(workspace, "easy-circle-close")},
                           QColor(0x0D, 0x94, 0x88, 128));
    return keyedBar(bar, "easy-circle-row");
}

// A tool's info row: its glyph and hint in the tool's colour, and the chip back to pan. The keys
// are "<prefix>-hint", "<prefix>-close" and "<prefix>-row".
QWidget* toolInfoRow(EasyWorkspace& workspace, const char* glyph, const QColor& colour,
                     const QString& hint, const std::string& prefix) {
    // The joined key is a temporary string that lives until the end of the statement. That is long
    // enough, because rowText() converts it to a QString before returning; the pointer must not be
    // stored.
    QWidget* text = rowText(hint, (prefix + "-hint").c_str(), 11, 600);
    QWidget* row = modeInfoRow(colour, namedFontIcon(glyph, colour, 14), colour,
                               {text, closeToPanChip(workspace, (prefix + "-close").c_str())});
    return keyedBar(row, (prefix + "-row").c_str());
}

QWidget* buildSurveyPointsRow(EasyWorkspace& workspace) {
    return toolInfoRow(workspace, "ads_click", QColor(0x38, 0xBD, 0xF8),
                       QStringLiteral("পয়েন্টে (+) ট্যাপ করে বিস্তারিত দেখুন বা মুছুন"),
                       "easy-survey-points");
}

// The set of chips is decided once, when the bar is built. It stays right because a new point or
// an undo changes the headline, and with it the whole bar is built again.
QWidget* buildSurveyPlotRow(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    const SurveyPlotRowTexts texts = surveyPlotRowTexts(workspace.model());
    auto* lines = new QWidget();
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(rowText(texts.headline, "easy-survey-plot-headline"));
    column->addWidget(rowText(texts.guide, "easy-survey-plot-guide", 10, 500));
    std::vector<QWidget*> children{lines};
    if (texts.canUndo) {
        children.push_back(keyedGlyphChip("undo", kModeChipUndoTip, "easy-survey-plot-undo",
                                          [ws] { undo(ws->model()); }));
    }
    if (texts.canFinish) {
        children.push_back(keyedChip(QStringLiteral("শেষ করুন"), "easy-survey-plot-finish", [ws] {
            ws->finishPlot().catchError([](std::exception_ptr) {});
        }));
    }
    children.push_back(closeToPanChip(workspace, "easy-survey-plot-close"));
    QWidget* bar =
        modeBar(modeBarFill(QColor(0x05, 0x96, 0x69), QColor(0x0E, 0x74, 0x90)),
                namedFontIcon("polyline", Qt::white, 15), children, QColor(0x05, 0x96, 0x69, 128));
    return keyedBar(bar, "easy-survey-plot-row");
}

QWidget* buildSurveyAlignRow(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    // Makes one handler per direction; the angle is copied into it, so each tap turns by one
    // degree left or right. The points are turned first and then committed, and with no points
    // neither happens.
    auto turn = [ws](double degrees) {
        return [ws, degrees] {
            if (ws->model().drawing().surveyPoints.empty()) return;
            rotateSurveyPoints(ws->model(), degrees);
            ws->model().commit("সার্ভে পয়েন্ট ঘোরানো");
        };
    };
    QWidget* text =
        rowText(QStringLiteral("আঙুলে টেনে পয়েন্টগুলো ম্যাপে মেলান"), "easy-survey-align-hint");
    QWidget* bar = modeBar(modeBarFill(QColor(0xD9, 0x77, 0x06), QColor(0xEA, 0x58, 0x0C)),
                           namedFontIcon("open_with", Qt::white, 15),
                           {text,
                            keyedGlyphChip("rotate_left", QStringLiteral("বামে ঘোরান"),
                                           "easy-survey-align-left", turn(-1)),
                            keyedGlyphChip("rotate_right", QStringLiteral("ডানে ঘোরান"),
                                           "easy-survey-align-right", turn(1)),
                            keyedChip(QStringLiteral("সম্পন্ন"), "easy-survey-align-done",
                                      [ws] { ws->selectTool(toolmode::kPan); })},
                           QColor(0xD9, 0x77, 0x06, 128));
    return keyedBar(bar, "easy-survey-align-row");
}

QWidget* buildMarkerRow(EasyWorkspace& workspace) {
    return toolInfoRow(workspace, "location_on", QColor(0xF4, 0x3F, 0x5E),
                       QStringLiteral("যেখানে reference point দরকার সেখানে ট্যাপ করুন"),
                       "easy-marker");
}

QWidget* buildLineToolRow(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    // rebuildModeBar() compares this same status text, so the label is not updated in place: a new
    // status brings a new bar.
    auto* status = kit::plainLabel(lineToolStatusText(workspace.model()), 12, 700, Qt::white);
    framework::setKey(status, QStringLiteral("easy-line-status"));
    auto chip = [](const QString& label, const char* key, std::function<void()> onTap) {
        QWidget* made = modeChip(label, std::move(onTap));
        framework::setKey(modeChipTapTarget(made), QString::fromLatin1(key));
        return made;
    };
    QWidget* undoChip = keyedGlyphChip("undo", kModeChipUndoTip, "easy-line-undo",
                                       [ws] { undoActiveLinePoint(ws->model()); });
    // An autosave is scheduled only when the save reports success; a tap with nothing to save
    // leaves the stored work alone.
    QWidget* save = chip(QStringLiteral("সেভ"), "easy-line-save", [ws] {
        if (saveLineFromToolRow(ws->model())) ws->scheduleAutosave();
    });
    QWidget* clear =
        chip(QStringLiteral("ক্লিয়ার"), "easy-line-clear", [ws] { clearActiveLine(ws->model()); });
    QWidget* close = keyedGlyphChip("close", kModeChipCloseTip, "easy-line-close",
                                    [ws] { ws->selectTool(toolmode::kPan); });
    const QLinearGradient fill = modeBarFill(QColor(0x0E, 0x74, 0x90), QColor(0x25, 0x63, 0xEB));
    QWidget* bar = modeBar(fill, QIcon(), {status, undoChip, save, clear, close},
                           QColor(0x0E, 0x74, 0x90, 128));
    framework::setKey(bar, QStringLiteral("easy-line-row"));
    return bar;
}

// Turns the points about the centre of their bounding box, not about their average. It notifies
// listeners but does not commit, which is left to the caller so that it can name the step. With no
// points it returns without notifying.
void rotateSurveyPoints(EasyWorkspaceModel& model, double degrees) {
    auto& points = model.drawing().surveyPoints;
    if (points.empty()) return;
    std::vector<EasyPoint> positions;
    positions.reserve(points.size());
    for (const auto& p : points) positions.push_back({p.px, p.py});
    // The centre is fixed from a copy of the positions before any point moves; taking it inside
    // the loop would give later points another centre and distort the shape.
    const auto box = easycanvas::boundsOfPoints(positions);
    const double cx = (box.left + box.right) / 2;
    const double cy = (box.top + box.bottom) / 2;
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Plain rotation about (cx, cy). Points (0, 0) and (10, 0) have the centre (5, 0); a turn of
    // 90 degrees takes them to (5, -5) and (5, 5). With y running down, positive angles turn
    // clockwise.
    auto turn = [&](double x, double y) {
        const double dx = x - cx;
        const double dy = y - cy;
        return EasyPoint{cx + dx * c - dy * s, cy + dx * s + dy * c};
    };
    for (auto& p : points) {
        const EasyPoint q = turn(p.px, p.py);
        p.px = q.x;
        p.py = q.y;
    }
    // The survey frame gets the same centre and angle as the points. If it were left out, the
    // points and the frame they refer to would no longer agree.
    if (auto& frame = model.drawing().surveyFrame) {
        frame->origin = turn(frame->origin.x, frame->origin.y);
        frame->rotDeg = easycanvas::normalizeAngleDeg(frame->rotDeg + degrees);
    }
    model.notifyListeners();
}

// ---- the scrolling column ----

namespace {

// A band that fades from the rail's ground at its outer edge to nothing towards the middle, with
// an arrow at that edge.
class RailEdgeHint : public QWidget {
  public:
    RailEdgeHint(bool atTop, QWidget* parent) : QWidget(parent), atTop_(atTop) {
        setFixedHeight(atTop ? 18 : 26);
    }
    void setColours(const QColor& fade, const QColor& arrow) {
        fade_ = fade;
        arrow_ = arrow;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from the outer edge inwards, so its direction flips for the lower
        // band. The far stop is the same colour with alpha 0, which lets the band fade without
        // shifting to another tone.
        QLinearGradient band(0, atTop_ ? 0 : height(), 0, atTop_ ? height() : 0);
        QColor clear = fade_;
        clear.setAlpha(0);
        band.setColorAt(0, fade_);
        band.setColorAt(1, clear);
        p.fillRect(rect(), band);
        // The arrow sits in an 18 x 18 icon box at the band's outer edge, drawn as the usual
        // chevron glyph of that box.
        const double cx = width() / 2.0;
        // The tip points away from the middle of the rail. On top the box starts at 0, with the
        // tip at 6 above the arms at 10.5. On the lower band of 26 the box starts at 8, with the
        // tip at 20 below the arms at 15.5.
        const double box = atTop_ ? 0.0 : height() - 18.0;
        const double apex = box + (atTop_ ? 6.0 : 12.0);
        const double arms = box + (atTop_ ? 10.5 : 7.5);
        QPainterPath arrow;
        arrow.moveTo(cx - 4.5, arms);
        arrow.lineTo(cx, apex);
        arrow.lineTo(cx + 4.5, arms);
        p.setPen(QPen(arrow_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arrow);
    }

  private:
    bool atTop_;
    QColor fade_{255, 255, 255, 247};
    QColor arrow_{0x47, 0x55, 0x69};
};

// Draws the scroll position in place of the scroll bar that is switched off. Its length and
// position come from placeHints().
class RailThumb : public QWidget {
  public:
    using QWidget::QWidget;
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }

  private:
    QColor colour_{0x94, 0xA3, 0xB8, 200};
};

}  // namespace

// Takes over the column. The hints and the thumb are children of this area and not of the column,
// so they lie over the buttons and do not scroll with them. They start hidden, and scheduleHints()
// shows them once the scroll range is known.
EasyToolRailScroll::EasyToolRailScroll(QWidget* column, QWidget* parent) : QScrollArea(parent) {
    framework::setKey(this, QStringLiteral("easy-tool-rail-scroll"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The place shows in a thin thumb of our own over the column, which keeps its full width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setWidget(column);
    // A change in the column's height alters what can be scrolled without any resize of this area,
    // so the column is watched as well.
    column->installEventFilter(this);

    topHint_ = new RailEdgeHint(true, this);
    topHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    topHint_->hide();
    bottomHint_ = new RailEdgeHint(false, this);
    framework::setKey(bottomHint_, QStringLiteral("easy-tool-rail-more"));
    bottomHint_->setToolTip(sheetLabel(QStringLiteral("easy.toolsMore")));
    bottomHint_->setCursor(Qt::PointingHandCursor);
    bottomHint_->installEventFilter(this);
    bottomHint_->hide();
    thumb_ = new RailThumb(this);
    framework::setKey(thumb_, QStringLiteral("easy-tool-rail-thumb"));
    thumb_->setAttribute(Qt::WA_TransparentForMouseEvents);
    thumb_->hide();

    // Position and range both decide which hints apply, so both signals lead to the same pass.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scheduleHints(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scheduleHints(); });
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(260);
    // Ease-out cubic (0.215, 0.61, 0.355, 1).
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    animation_->setEasingCurve(easeOut);
    // The animation moves the real scroll bar, so its valueChanged signal updates thumb and hints
    // during the glide just as it does for a wheel or a drag.
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
}

// Allows one pixel of tolerance, so a hint does not linger at the end. With a maximum of 200 this
// is true at 198 and false at 199.
bool EasyToolRailScroll::canScrollDown() const {
    return verticalScrollBar()->value() < verticalScrollBar()->maximum() - 1;
}

bool EasyToolRailScroll::canScrollUp() const {
    return verticalScrollBar()->value() > verticalScrollBar()->minimum() + 1;
}

// Moves on by 70 percent of the visible height, so some buttons stay in view for orientation. With
// 300 visible that is 210; from 100 with a maximum of 250 the target is cut to 250.
void EasyToolRailScroll::scrollDown() {
    if (!canScrollDown()) return;
    QScrollBar* bar = verticalScrollBar();
    const int target = std::min(
        bar->maximum(), bar->value() + static_cast<int>(std::lround(0.7 * viewport()->height())));
    // Stopped before the new end points are set. A second tap during the glide starts from the
    // position reached so far and goes on from there.
    animation_->stop();
    animation_->setStartValue(bar->value());
    animation_->setEndValue(target);
    animation_->start();
}

void EasyToolRailScroll::setHintColours(const QColor& fade, const QColor& arrow) {
    // The casts rely on the constructor, which makes exactly these types. The thumb shares the
    // arrow's colour so that both follow the theme.
    static_cast<RailEdgeHint*>(topHint_)->setColours(fade, arrow);
    static_cast<RailEdgeHint*>(bottomHint_)->setColours(fade, arrow);
    static_cast<RailThumb*>(thumb_)->setColour(arrow);
}

void EasyToolRailScroll::resizeEvent(QResizeEvent* event) {
    // The base class goes first, because it settles the viewport and scroll range that the placing
    // below reads.
    QScrollArea::resizeEvent(event);
    placeHints();
    scheduleHints();
}

bool EasyToolRailScroll::eventFilter(QObject* watched, QEvent* event) {
    // The lower hint covers buttons and works as one itself. The release is consumed here, so it
    // does not go on to other handlers.
    if (watched == bottomHint_ && event->type() == QEvent::MouseButtonRelease) {
        scrollDown();
        return true;
    }
    if (watched == widget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        scheduleHints();
    }
    return QScrollArea::eventFilter(watched, event);
}

void EasyToolRailScroll::scheduleHints() {
    // The thumb follows at once; the hints change between events, never inside a scroll.
    placeHints();
    // Several changes in one round of events, such as a resize with a new range, lead to a single
    // queued pass.
    if (hintsPending_) return;
    hintsPending_ = true;
    QPointer<EasyToolRailScroll> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            // Cleared before applyHints() runs, so a change that showing the hints brings about
            // can queue another pass instead of being swallowed.
            self->hintsPending_ = false;
            self->applyHints();
        },
        Qt::QueuedConnection);
}

void EasyToolRailScroll::applyHints() {
    const bool up = canScrollUp();
    const bool down = canScrollDown();
    if (up == up_ && down == down_) return;
    // Leaves before up_ and down_ are stored. The difference therefore remains, and the next pass
    // that finds the rail visible applies it.
    if (!isVisible()) return;
    up_ = up;
    down_ = down;
    topHint_->setVisible(up_);
    bottomHint_->setVisible(down_);
    placeHints();
}

// The hints and the thumb are in no layout, so they are placed by hand, and raised to stay above
// the viewport.
void EasyToolRailScroll::placeHints() {
    topHint_->setGeometry(0, 0, width(), topHint_->height());
    bottomHint_->setGeometry(0, height() - bottomHint_->height(), width(), bottomHint_->height());
    topHint_->raise();
    bottomHint_->raise();
    QScrollBar* bar = verticalScrollBar();
    const int range = bar->maximum() - bar->minimum();
    // The thumb shows whenever there is somewhere to scroll to, more than a pixel either way.
    thumb_->setVisible(canScrollUp() || canScrollDown());
    // Nothing to scroll: the thumb has been hidden above, and leaving here avoids dividing by zero
    // in the position below.
    if (range <= 0) return;
    const int view = viewport()->height();
    // The scroll range is the content height less the visible part, so adding them gives the
    // content height. With 300 visible and a range of 300, the thumb is 300 x 300 / 600 = 150
    // high, and at value 150 it starts at 150 x 150 / 300 = 75. Long content does not shrink it
    // below 16.
    const int total = view + range;
    const int h = std::max(16, view * view / std::max(1, total));
    const int y = (view - h) * (bar->value() - bar->minimum()) / range;
    thumb_->setGeometry(width() - 3, y, 3, h);
    thumb_->raise();
}

// ---- the tool side ----

EasyToolSide::EasyToolSide(EasyWorkspace& workspace, QWidget* screen)
    : workspace_(workspace), screen_(screen) {
    // Everything made here is a child of the screen and stays hidden. Nothing has a useful size or
    // place until refresh() and place() have run.
    buildRail();
    bottom_ = new EasyBottomColumn(workspace_, screen_);
    bottom_->hide();
    calibrationChip_ =
        kit::plainLabel(QStringLiteral("Auto Calibration সম্পন্ন, ম্যানুয়াল ক্যালিব্রেশন এখানে"), 11, 700,
                        Qt::white, screen_);
    framework::setKey(calibrationChip_, QStringLiteral("easy-calibration-hint"));
    // The hint is for reading only and lets taps through to whatever lies beneath it.
    calibrationChip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    calibrationChip_->setAttribute(Qt::WA_StyledBackground);
    calibrationChip_->setStyleSheet(
        QStringLiteral("background: rgba(15,23,42,230); border-radius: 10px; padding: 6px 10px;"));
    static_cast<QLabel*>(calibrationChip_)->setWordWrap(true);
    calibrationChip_->hide();
    buildRestorePrompt();
}

void EasyToolSide::buildRestorePrompt() {
    // Over the base-map mode the start card is not shown, so the work this device kept is
    // offered here while the drawing is still empty.
    restorePrompt_ = new QWidget(screen_);
    framework::setKey(restorePrompt_, QStringLiteral("easy-geo-restore"));
    restorePrompt_->setAttribute(Qt::WA_StyledBackground);
    // The rules address the prompt and its two buttons by the same names that are set as their
    // keys, so a renamed key has to be changed in both places.
    restorePrompt_->setStyleSheet(QStringLiteral(
        "#easy-geo-restore{background:white; border:1px solid #E2E8F0; border-radius:14px;}"
        "QPushButton#easy-geo-restore-apply{background:#1D4ED8; color:white; border:none;"
        " border-radius:10px; padding:6px 12px;}"
        "QToolButton#easy-geo-restore-close{background:transparent; border:none;"
        " border-radius:14px;}"
        "QToolButton#easy-geo-restore-close:hover{background:#F1F5F9;}"));
    auto* row = new QHBoxLayout(restorePrompt_);
    row->setContentsMargins(12, 8, 6, 8);
    row->setSpacing(8);
    auto* icon = new QLabel(restorePrompt_);
    icon->setPixmap(namedFontIcon("restore", QColor(0x1F, 0x5F, 0x3A), 20).pixmap(20, 20));
    row->addWidget(icon);
    auto* text = kit::plainLabel(QStringLiteral("আগের কাজ সংরক্ষিত আছে"), 13, 700,
                                 QColor(0x0F, 0x17, 0x2A), restorePrompt_);
    framework::setKey(text, QStringLiteral("easy-geo-restore-text"));
    row->addWidget(text, 1);
    EasyWorkspace* ws = &workspace_;
    auto* apply = new QPushButton(QStringLiteral("পুনরুদ্ধার"), restorePrompt_);
    framework::setKey(apply, QStringLiteral("easy-geo-restore-apply"));
    apply->setFont(kit::kitFont(12, 700));
    apply->setCursor(Qt::PointingHandCursor);
    QObject::connect(apply, &QPushButton::clicked, restorePrompt_,
                     [ws] { restoreAutosave(*ws).catchError([](std::exception_ptr) {}); });
    row->addWidget(apply);
    auto* close = new QToolButton(restorePrompt_);
    framework::setKey(close, QStringLiteral("easy-geo-restore-close"));
    close->setIcon(namedFontIcon("close", QColor(0x47, 0x55, 0x69), 18));
    close->setIconSize(QSize(18, 18));
    close->setFixedSize(32, 32);
    close->setToolTip(QStringLiteral("বন্ধ"));
    close->setAccessibleName(QStringLiteral("বন্ধ"));
    close->setCursor(Qt::PointingHandCursor);
    // Closing the prompt deletes the autosave; it does not merely hide the box. refresh() shows
    // the prompt as long as a restore candidate is there, so just hiding it here would not last.
    QObject::connect(close, &QToolButton::clicked, restorePrompt_,
                     [ws] { deleteAutosave(*ws).catchError([](std::exception_ptr) {}); });
    row->addWidget(close);
    restorePrompt_->hide();
}

// Defined here because finishHalo_ can only be deleted where the full FinishHalo class is known.
EasyToolSide::~EasyToolSide() = default;

// Builds the rail, its scrolling column, and the two buttons that stand outside it. A button that
// follows mode or theme leaves a small function in refreshers_, and refresh() runs these in order.
void EasyToolSide::buildRail() {
    rail_ = new QWidget(screen_);
    framework::setKey(rail_, QStringLiteral("easy-tool-rail"));
    rail_->setAttribute(Qt::WA_StyledBackground);
    // The width is the 50 pixel button plus a margin of 4 on either side; place() uses the same
    // 58.
    rail_->setFixedWidth(58);
    auto* railColumn = new QVBoxLayout(rail_);
    railColumn->setContentsMargins(4, 6, 4, 6);
    railColumn->setSpacing(4);

    // Stands in the rail itself, above the scroll area, so it stays in reach while the column
    // scrolls. Its height of 30 gives it the layout with the sign beside the label.
    hideControl_ = new RailButton(
        QStringLiteral("keyboard_double_arrow_right"), QStringLiteral("লুকান"),
        [this] { setRailHidden(true); }, 30, rail_);
    hideControl_->setToolTip(QStringLiteral("টুলবার লুকান"));
    framework::setKey(hideControl_, QStringLiteral("easy-tool-rail-hide"));
    railColumn->addWidget(hideControl_, 0, Qt::AlignHCenter);

    auto* column = new QWidget();
    auto* buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    EasyWorkspace* ws = &workspace_;
    // Used only while the rail is being built, so capturing the locals by reference is fine. What
    // it stores in refreshers_ lives on and therefore copies what it needs. An entry without an
    // active test is never shown as active.
    auto add = [&](const char* key, const QString& sign, const QString& label,
                   std::function<void()> tap, std::function<bool()> active,
                   std::optional<QColor> ownFill = std::nullopt) {
        auto* button = new RailButton(sign, label, std::move(tap), 46, column);
        framework::setKey(button, QString::fromUtf8(key));
        buttons->addWidget(button, 0, Qt::AlignHCenter);
        refreshers_.push_back([button, active, ownFill, ws] {
            button->setLook(active ? active() : false, ownFill, ws->darkTheme());
        });
    };
    // The handler keeps the mode as a bare pointer, so it must be a constant that lives as long as
    // the buttons. A tool that needs a base leaves the current mode untouched when there is none.
    auto selectMode = [ws](const char* mode, bool needsBase) {
        return [ws, mode, needsBase] {
            if (needsBase && !requireBase(*ws)) return;
            ws->selectTool(mode);
        };
    };
    auto modeIs = [ws](const char* mode) {
        return [ws, mode] { return ws->model().toolMode == mode; };
    };
    // Only tools whose canvas behaviour exists get a button.
    add(
        "easy-tool-load", QStringLiteral("image"), QStringLiteral("ম্যাপ নিন"),
        [ws] { chooseMapSource(*ws, 0); }, nullptr, kLoadBlue);
    buttons->addWidget(divider(column), 0, Qt::AlignHCenter);
    add("easy-tool-draw", QStringLiteral("edit"), QStringLiteral("আঁকুন"),
        selectMode(toolmode::kDraw, true), modeIs(toolmode::kDraw));
    add(
        "easy-tool-point", QStringLiteral("hub"), QStringLiteral("Point"),
        [ws] { choosePointMode(*ws).catchError([](std::exception_ptr) {}); },
        [ws] {
            // One button stands for both modes offered by its menu, so it is lit in either.
            return ws->model().toolMode == toolmode::kMove ||
                   ws->model().toolMode == toolmode::kPointMove;
        });
    // The survey point actions; two lines of label, so a taller button.
    add(
        "easy-tool-survey", QStringLiteral("scatter_plot"), QStringLiteral("সার্ভে পয়েন্ট"),
        [ws] { surveyPointsMenu(*ws).catchError([](std::exception_ptr) {}); },
        [ws] {
            const std::string& t = ws->model().toolMode;
            return t == toolmode::kSurveyPoints || t == toolmode::kSurveyPlot ||
                   t == toolmode::kSurveyAlign;
        });
    // add() returns nothing, so a button that needs a special treatment is fetched again by its
    // key.
    if (auto* survey = framework::findByKey<QWidget>(column, QStringLiteral("easy-tool-survey"))) {
        // At 52 instead of 46 the extra 6 pixels go to the sign area, as the label keeps its 20
        // pixels at the bottom.
        survey->setFixedHeight(52);
    }
    // Pan is not lit while a plot pick waits, even if the mode is pan; then the hatch or road
    // button shows as the active one.
    add("easy-tool-pan", QStringLiteral("pan_tool"), QStringLiteral("প্যান"),
        selectMode(toolmode::kPan, false),
        [ws] { return ws->model().toolMode == toolmode::kPan && !ws->plotPickAction(); });
    buttons->addWidget(divider(column), 0, Qt::AlignHCenter);
    add("easy-tool-line", QStringLiteral("straighten"), QStringLiteral("লাইন"),
        selectMode(toolmode::kLineTool, true), modeIs(toolmode::kLineTool));
    add(
        "easy-tool-dimension", QStringLiteral("architecture"), QStringLiteral("ডাইমেনশন"),
        [ws] { chooseDimensionMode(*ws).catchError([](std::exception_ptr) {}); },
        [ws] {
            const std::string& t = ws->model().toolMode;
            return t == toolmode::kDimension || t == toolmode::kTotalDimension ||
                   t == toolmode::kDimensionDelete;
        });
    add("easy-tool-marker", QStringLiteral("gps_fixed"), QStringLiteral("মার্কার"),
        selectMode(toolmode::kMarker, true), modeIs(toolmode::kMarker));
    add("easy-tool-circle", QStringLiteral("radio_button_unchecked"), QStringLiteral("বৃত্ত"),
        selectMode(toolmode::kCircle, true), modeIs(toolmode::kCircle));
    add("easy-tool-text", QStringLiteral("text_fields"), QStringLiteral("টেক্সট"),
        selectMode(toolmode::kTextTool, true), modeIs(toolmode::kTextTool));
    // The CAD line and text sheet, in a purple of its own.
    add(
        "easy-tool-style", QStringLiteral("Aa"), QStringLiteral("টেক্সট/লাইন"),
        [ws] { openDisplayStyleSheet(*ws).catchError([](std::exception_ptr) {}); }, nullptr,
        QColor(0x7C, 0x3A, 0xED));
    // The style button pulses for a new user's first days until it is used once.
    if (auto* style = framework::findByKey<QWidget>(column, QStringLiteral("easy-tool-style"))) {
        // Taller than the plain tools, with its own sign.
        style->setFixedHeight(52);
        static_cast<RailButton*>(style)->setStyleSign();
        // The index is read before the hint is made. The hint then goes into the place the style
        // button had in the column.
        const int at = buttons->indexOf(style);
        auto* hint = new StyleHint("easy", style, StyleHint::Options{}, column);
        buttons->insertWidget(at, hint, 0, Qt::AlignHCenter);
    }
    buttons->addWidget(divider(column), 0, Qt::AlignHCenter);
    add("easy-tool-select", QStringLiteral("near_me"), QStringLiteral("নির্বাচন"),
        selectMode(toolmode::kSelectTool, false), modeIs(toolmode::kSelectTool));
    add(
        "easy-tool-hatch", QStringLiteral("texture"), sheetLabel(QStringLiteral("hatch.tool")),
        [ws] { startPlotPick(*ws, "hatch"); },
        [ws] { return ws->plotPickAction() == std::optional<std::string>("hatch"); });
    add(
        "easy-tool-road", QStringLiteral("add_road"), sheetLabel(QStringLiteral("road.tool")),
        [ws] { startPlotPick(*ws, "road"); },
        [ws] { return ws->plotPickAction() == std::optional<std::string>("road"); });

    // Undo and redo share one line: two buttons of 22 and a gap of 2 make the 46.
    auto* history = new QWidget(column);
    history->setFixedWidth(46);
    auto* historyRow = new QHBoxLayout(history);
    historyRow->setContentsMargins(0, 0, 0, 0);
    historyRow->setSpacing(2);
    auto small = [&](const char* key, const QString& sign, const QString& tip,
                     std::function<void()> tap) {
        auto* b = new RailButton(sign, QString(), std::move(tap), 36, history);
        b->setFixedSize(22, 36);
        b->setToolTip(tip);
        framework::setKey(b, QString::fromUtf8(key));
        historyRow->addWidget(b);
        // These two are not modes and are never active; the refresh only keeps their sign readable
        // when the theme changes.
        refreshers_.push_back([b, ws] { b->setLook(false, std::nullopt, ws->darkTheme()); });
    };
    small("easy-tool-undo", QStringLiteral("undo"), QStringLiteral("আনডু"),
          [ws] { undo(ws->model()); });
    small("easy-tool-redo", QStringLiteral("redo"), QStringLiteral("রেডু"),
          [ws] { redo(ws->model()); });
    buttons->addWidget(history, 0, Qt::AlignHCenter);
    // The scroll area stretches the column to the height of the viewport. The stretch takes the
    // surplus, so the buttons stay together at the top.
    buttons->addStretch(1);

    scroll_ = new EasyToolRailScroll(column, rail_);
    railColumn->addWidget(scroll_, 1);

    // Stands outside the rail, because it has to be visible exactly when the rail is hidden. A
    // radius of 26 on a side of 52 makes it round.
    showButton_ = new RailButton(
        QStringLiteral("add"), QString(), [this] { setRailHidden(false); }, 52, screen_);
    showButton_->setFixedSize(52, 52);
    static_cast<RailButton*>(showButton_)->setCornerRadius(26);
    framework::setKey(showButton_, QStringLiteral("easy-tool-rail-show"));
    static_cast<RailButton*>(showButton_)->setLook(false, kAccent, false);

    // The handler looks up finish_ at the time of the tap, so setFinishAction() can exchange the
    // action without building the button anew.
    finishButton_ = new RailButton(
        QStringLiteral("done_all"), QStringLiteral("শেষ করুন"),
        [this] {
            if (finish_) finish_();
        },
        52, screen_);
    finishButton_->setFixedSize(46, 52);
    framework::setKey(finishButton_, QStringLiteral("easy-finish"));
    finishHalo_ = std::make_unique<FinishHalo>(finishButton_);
    rail_->hide();
    showButton_->hide();
    finishButton_->hide();
}

void EasyToolSide::setRailHidden(bool hidden) {
    // Goes through setState() and does not touch the widgets: refresh() reads the flag and shows
    // either the rail or the round button.
    workspace_.setState([this, hidden] { railHidden_ = hidden; });
}

void EasyToolSide::setToolRailAtTop(bool atTop) {
    workspace_.setState([this, atTop] { toolRailAtTop_ = atTop; });
}

void EasyToolSide::setFinishAction(std::function<void()> action) {
    // An empty action is allowed and takes the finish button away at the next refresh().
    finish_ = std::move(action);
    workspace_.markNeedsRebuild();
}

// While an edit action runs, refresh() hides the rail and the bottom column.
bool EasyToolSide::actionMode() const {
    return workspace_.model().editAction.has_value();
}

// Runs at each refresh with content, so it first works out whether the bar on show is still right.
// Keeping it spares a rebuild, and a chip that is being pressed is not pulled away.
void EasyToolSide::rebuildModeBar() {
    const EasyWorkspaceModel& m = workspace_.model();
    // What the rows show beside their mode: a change of it builds the bar again.
    QString content = QString::number(m.calibrationPoints.size()) + QLatin1Char('/') +
                      (m.toolMode == toolmode::kLineTool ? lineToolStatusText(m) : QString()) +
                      QLatin1Char('/') + QString::fromStdString(m.editAction.value_or(""));
    if (m.toolMode == toolmode::kSurveyPlot) content += surveyPlotRowTexts(m).headline;
    // The bar stays only if mode and content both match. With two calibration points in the
    // calibration mode the content is "2//"; a third point makes it "3//" and a new bar is built.
    // In a mode without a bar modeBar_ is null, so buildModeBar() is simply asked again.
    if (modeBar_ && modeBarFor_ == m.toolMode && modeBarContent_ == content) return;
    if (modeBar_) {
        // Out of the tree at once; deleted when control returns to the loop.
        modeBar_->hide();
        modeBar_->setParent(nullptr);
        // A rebuild may stem from a tap on a chip of this very bar, and an immediate delete could
        // destroy the chip while its handler is still running.
        modeBar_->deleteLater();
    }
    modeBar_ = buildModeBar(workspace_);
    modeBarFor_ = m.toolMode;
    modeBarContent_ = content;
    if (modeBar_) {
        // A widget given a parent after creation stays hidden until shown, so show() is needed.
        // The position follows in place().
        modeBar_->setParent(screen_);
        modeBar_->show();
    }
}

// Also correct when no ring exists or the ring has gone with its button, since deleting null does
// nothing.
void EasyToolSide::releasePulse() {
    delete pulse_.data();
    pulse_.clear();
    pulseFor_.clear();
}

void EasyToolSide::refreshPulse() {
    const QString wanted = waitingToolKey(workspace_.plotPickAction()).value_or(QString());
    // Keeps a ring that already sits on the right button, so its pulse does not restart at each
    // refresh. If the key matches but the ring is gone, a new one is made.
    if (wanted == pulseFor_ && (wanted.isEmpty() || pulse_)) return;
    releasePulse();
    if (wanted.isEmpty()) return;
    // If no button has the key, pulseFor_ stays empty and the next refresh tries again.
    if (auto* button = framework::findByKey<QWidget>(rail_, wanted)) {
        pulse_ = new EasyToolPulse(button);
        pulseFor_ = wanted;
    }
}

// Brings all parts in line with the workspace. Here content says whether the screen has something
// to work on; without it the rail, the bottom column and the mode bar go away.
void EasyToolSide::refresh(bool content) {
    content_ = content;
    for (const auto& r : refreshers_) r();
    refreshPulse();
    const bool action = actionMode();
    // The rail gives way to an edit action and to the rotate panel. The rail and its round button
    // then share this condition and differ in railHidden_, so at most one of them shows.
    const bool railShown = content && !action && !workspace_.rotatePanelOpen();
    rail_->setVisible(railShown && !railHidden_);
    scroll_->setHintColours(
        workspace_.darkTheme() ? QColor(0x0F, 0x17, 0x2A, 242) : QColor(255, 255, 255, 247),
        workspace_.darkTheme() ? QColor(0x94, 0xA3, 0xB8) : QColor(0x47, 0x55, 0x69));
    rail_->setStyleSheet(workspace_.darkTheme()
                             ? QStringLiteral("#easy-tool-rail{background: rgba(15,23,42,242); "
                                              "border-radius: 14px;}")
                             : QStringLiteral("#easy-tool-rail{background: rgba(255,255,255,247); "
                                              "border-radius: 14px;}"));
    showButton_->setVisible(railShown && railHidden_);
    // Does not depend on railHidden_: a user who has hidden the rail can still finish.
    finishButton_->setVisible(railShown && static_cast<bool>(finish_));
    const EasyWorkspaceModel& m = workspace_.model();
    // The glow starts at three points, the fewest that enclose an area, and only in the two modes
    // that collect corners.
    const bool glow = (m.toolMode == toolmode::kDraw || m.toolMode == toolmode::kSurveyPlot) &&
                      m.drawing().currentPoints.size() >= 3;
    finishButton_->setProperty("glowing", glow);
    static_cast<RailButton*>(finishButton_)->setLook(false, kFinishGreen, false);
    // Has to follow the setVisible() call above, because the halo fades only on a visible button.
    finishHalo_->setGlowing(glow);
    calibrationChip_->setVisible(content && workspace_.calibrationHintShown());
    // All four must hold: a geo overlay, a candidate to restore, an offer that is still open, and
    // an empty drawing. The first thing drawn therefore takes the prompt away.
    restorePrompt_->setVisible(m.project.geoOverlay.has_value() &&
                               workspace_.restoreCandidate().has_value() &&
                               workspace_.restoreOffered().value() && m.drawing().isEmpty());
    bottom_->setVisible(content && !action);
    bottom_->refresh();
    if (content) {
        rebuildModeBar();
    } else if (modeBar_) {
        // Removed in the same way as in rebuildModeBar(). With modeBar_ empty, the next refresh
        // with content builds a new bar whatever the stored content says.
        modeBar_->hide();
        modeBar_->setParent(nullptr);
        modeBar_->deleteLater();
        modeBar_.clear();
        modeBarFor_.clear();
    }
}

// Sets all positions by hand from the free area and the insets. It reads size hints of the column,
// the mode bar and the bottom column, which is why their content must be up to date.
void EasyToolSide::place(const QRect& area, int topInset, int bottomInset) {
    const int top = topInset + 104;
    const int bottom = bottomInset + 14;
    // The space between the top line and the bottom controls. With a height of 800 and no insets
    // it is 800 - 104 - 73 = 623, and on a very low window it stops at 0.
    const int available = std::max(0, area.height() - top - (bottomInset + 73));
    // On a very low window the hide control is dropped so that its space goes to the tools; the
    // natural height below then leaves it out too.
    hideControl_->setVisible(available >= 72);
    // The rail is as tall as its buttons, at most the free height (then its column scrolls).
    const int natural = scroll_->widget()->sizeHint().height() + 12 +
                        (available >= 72 ? hideControl_->height() + 4 : 0);
    // A column of 400 gives 400 + 12 + 34 = 446 with the hide control of 30 and its gap of 4, and
    // the rail takes just that. A column of 700 would give 746, is cut to 623, and scrolls.
    const int wanted = std::min(available, natural);
    // Standing at the bottom, the rail ends on a fixed line and grows upwards. In an area of 800
    // without insets, a rail of 446 starts at 281 and ends at 727.
    const int railTop = toolRailAtTop_ ? top : area.height() - (bottomInset + 73) - wanted;
    rail_->setGeometry(area.width() - 5 - 58, railTop, 58, wanted);
    showButton_->setGeometry(area.width() - 14 - 52, area.height() - (bottomInset + 70) - 52, 52,
                             52);
    finishButton_->setGeometry(area.width() - 5 - 46, area.height() - (bottomInset + 15) - 52, 46,
                               52);
    // At most 265 wide, or 78 percent of a narrow area: 300 gives 234, while 400 would give 312
    // and is cut to 265. The height then follows from how the text wraps at that width.
    const int chipWidth = std::min(static_cast<int>(area.width() * 0.78), 265);
    calibrationChip_->setGeometry(60, top, chipWidth,
                                  calibrationChip_->heightForWidth(chipWidth) > 0
                                      ? calibrationChip_->heightForWidth(chipWidth)
                                      : calibrationChip_->sizeHint().height());
    // Leaves 66 free on the right, where the rail and its margin take 63, and never becomes
    // negative on a narrow window.
    const int promptWidth = std::max(0, area.width() - 62 - 66);
    // Below the side-label style box while that is shown.
    restorePrompt_->setGeometry(62, top + (sideMarkPanelShown(workspace_) ? 72 : 0), promptWidth,
                                restorePrompt_->sizeHint().height());
    if (modeBar_) {
        const int w = std::max(0, area.width() - 18);
        const int h = modeBar_->sizeHint().height();
        // The calibration row stands at the bottom; the others on the first free line, or
        // below the side-label style box while that takes the line.
        const int y = workspace_.model().toolMode == toolmode::kCalibrate
                          ? area.height() - bottom - h
                          : top + (sideMarkPanelShown(workspace_) ? 72 : 0);
        modeBar_->setGeometry(9, y, w, h);
    }
    // Taken after bottom_ was refreshed, so the column grows upwards from its fixed lower edge
    // when it has more to show.
    const QSize bottomSize = bottom_->sizeHint();
    bottom_->setGeometry(5, area.height() - (bottomInset + 15) - bottomSize.height(),
                         bottomSize.width(), bottomSize.height());
}

// raise() puts a widget above all its siblings, so the order of the calls is the order from bottom
// to top. Hidden ones are skipped, so this has to run again after refresh() shows something new.
void EasyToolSide::raise() {
    // Later ones on top. The calibration hint and the calibration row lie under the rail, the
    // finish button and the bottom column: on a narrow window the hint passes under the tools
    // and, at the bottom, "Edit" and the finish button stay within reach over the row. The
    // other tools' rows stay over the rail, where their chips can be tapped.
    const bool calibrating = workspace_.model().toolMode == toolmode::kCalibrate;
    for (QWidget* w : {restorePrompt_, calibrationChip_}) {
        if (w->isVisible()) w->raise();
    }
    if (modeBar_ && calibrating) modeBar_->raise();
    for (QWidget* w : {rail_, showButton_, finishButton_, static_cast<QWidget*>(bottom_)}) {
        if (w->isVisible()) w->raise();
    }
    // Raised last, so the chips of the other tools' rows lie above the rail where the two overlap.
    if (modeBar_ && !calibrating) modeBar_->raise();
}

}  // namespace quillmark::easy
