/*
 * Builds the sheet that edits line and text style, and opens it as a bottom sheet over the
 * workspace. The controls are made from the current MeasureViewSettings and report through
 * applyStyleSetting, which changes the settings, refreshes the sheet, notifies the model's
 * listeners and then calls onChange, where openDisplayStyleSheet saves. Tiles and colours lead to
 * a full rebuild, while sliders and the height field update only the value texts, so the control
 * in use survives. When the sheet opens with a hint, a helper object also moves the newest plot
 * clear of it.
 */
#include "easy_measure/tools/easy_style_sheet.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "easy_measure/model/easy_view_settings.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_view_settings_panel.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "measuring/preview_painters.h"
#include "services/client/measure_defaults_service.h"
#include "services/client/service_client.h"
#include "shell/icons/font_icon.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/kits/fit_scroll_area.h"
#include "shell/kits/kit_style.h"
#include "shell/tabs/accessible_nodes.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::easy {

namespace {

const QColor kAccent(0x7C, 0x3A, 0xED);
const QColor kText(0xE2, 0xE8, 0xF0);
const QColor kMuted(0x94, 0xA3, 0xB8);

// Single line unless the caller turns wrapping on again, as row captions and the quick switches
// do.
QLabel* styleText(const QString& t, double size, int weight, QColor colour) {
    auto* l = kit::plainLabel(t, size, weight, colour);
    l->setWordWrap(false);
    return l;
}

// Percentages are written with Latin digits, unlike the sheet's other numbers.
QString percent(double value) {
    // Rounded to whole percent, so a product that lands just beside a whole number still shows it:
    // 1.1 gives 110% and 0.38 gives 38%.
    return QString::number(std::lround(value * 100)) + QStringLiteral("%");
}

// A tile of the quick switches and choice strips: accent border and fill when on; a tap reports.
// A checkable button, so that assistive technology meets it as a button with its on state.
class StyleTile : public QAbstractButton {
  public:
    // The on state is fixed for the tile's life. A tap changes the settings, and the sheet then
    // makes new tiles that show the result.
    StyleTile(bool on, std::function<void()> tap, int height) : on_(on), tap_(std::move(tap)) {
        // A button node named by the tile's label, its check standing for the on state.
        markAccessibleItem(this);
        setMinimumHeight(height);
        setCursor(Qt::PointingHandCursor);
        setProperty("selected", on);
        setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
        setCheckable(true);
        setChecked(on);
        // A plain widget's sizing, not a push button's: tiles of a row share it equally and a
        // wrapped label sets the height.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Space, Enter and the accessible press end here; the sheet rebuilds from the settings.
        connect(this, &QAbstractButton::clicked, this, [this] {
            // A checkable button flips its check before clicked is emitted. Setting it back keeps
            // the check equal to the painted state until the sheet makes new tiles.
            setChecked(on_);
            if (tap_) {
                // Run from a copy, so the callable stays alive even if the tap brings down the
                // tile that holds it.
                auto tap = tap_;
                tap();
            }
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(on_ ? kAccent.lighter(130) : QColor(255, 255, 255, 30), on_ ? 1.5 : 1));
        p.setBrush(on_ ? kAccent : QColor(255, 255, 255, 12));
        // The rectangle is drawn one pixel inside the tile, because a pen centred on the outer
        // edge would lose half its width to clipping.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
    }
    // Accepting the press makes this widget receive the release. The base handlers are not called,
    // so a mouse tap does not also emit clicked and run tap_ twice.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && tap_) {
            auto tap = tap_;
            tap();
        }
    }

  private:
    bool on_;
    std::function<void()> tap_;
};

// The preview of a corner marker shape.
// The marker-shape preview of a choice tile: the canvas's own marker of that shape on two short
// leader lines, so that a choice looks like the marks it makes.
class MarkerShapeSwatch : public QWidget {
  public:
    MarkerShapeSwatch(QString shape, QColor colour, QColor second)
        : painter_(markerShapeKey(shape.toStdString()), colour, second) {
        setFixedSize(40, 28);
        // Lets the mouse through, so a tap on the picture reaches the tile beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        painter_.paint(p, QSizeF(size()));
    }

  private:
    measuring::MarkerStylePreviewPainter painter_;
};

// A header button showing the icon font's glyph `glyph` (20, light slate), its name as tooltip.
CompactDialogButton* iconButton(const char* glyph, const QString& key, const QString& tooltip,
                                std::function<void()> tap) {
    CompactDialogButtonOptions o;
    o.icon = namedFontIcon(glyph, QColor(0xCB, 0xD5, 0xE1), 20);
    o.fontSize = 18;  // the icon is drawn two pixels taller than the text size
    o.key = key;
    o.minimumSize = QSize(44, 44);
    o.padding = QMargins(0, 0, 0, 0);
    o.fill = QColor(0, 0, 0, 0);
    o.border = QColor(0, 0, 0, 0);
    // The info button has no action of its own: a tap only shows its tooltip, under the button.
    auto self = std::make_shared<QPointer<CompactDialogButton>>();
    // The options, and with them this callback, must be complete before the button exists. The
    // shared pointer is filled once the button is made, and being a QPointer it reads null after
    // the button is deleted.
    o.onTap = tap ? std::move(tap) : std::function<void()>([self, tooltip] {
        if (QPointer<CompactDialogButton> b = *self) {
            QToolTip::showText(b->mapToGlobal(QPoint(0, b->height())), tooltip, b);
        }
    });
    auto* b = new CompactDialogButton(std::move(o));
    *self = b;
    b->setToolTip(tooltip);
    return b;
}

MeasureDisplayDefaults resetServiceDefaults() {
    MeasureDefaultsService& service = measureDefaultsService();
    // The user takes the defaults last fetched from the service; the file is written behind.
    const MeasureDisplayDefaults fetched = service.serverMeasureDefaults().value();
    service.resetUserMeasureDefaults().catchError([](std::exception_ptr) {});
    return fetched;
}

}  // namespace

// Lays out one equally wide tile per option and lights the one whose value equals current; a value
// that matches no option leaves the strip with none lit. Each tile's key is built from group and
// value, so group "zoom" with value "screen" gives easy-style-zoom-screen.
StyleChoiceStrip::StyleChoiceStrip(const QString& group, const QString& current,
                                   const std::vector<StyleChoice>& options,
                                   std::function<void(const QString&)> select,
                                   std::function<QWidget*(const QString&, bool)> tile,
                                   std::function<QWidget*(const QString&)> extra, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(46);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const StyleChoice& option : options) {
        const bool selected = option.value == current;
        // The tap callback outlives the options list, so it takes its own copy of the value.
        const QString value = option.value;
        auto* t = new StyleTile(
            selected,
            [select, value] {
                if (select) select(value);
            },
            42);
        framework::setKey(t, QStringLiteral("easy-style-") + group + QStringLiteral("-") + value);
        t->setToolTip(option.label);
        t->setAccessibleName(option.label);
        auto* face = new QHBoxLayout(t);
        face->setContentsMargins(4, 2, 4, 2);
        face->setSpacing(4);
        face->addStretch(1);
        // The face is the first that applies: the caller's widget, the option's icon, or its
        // label. Icon and label let the mouse through so that the tile gets the tap; a widget from
        // tile has to do this itself, as MarkerShapeSwatch does.
        if (tile) {
            face->addWidget(tile(value, selected));
        } else if (!option.icon.isEmpty()) {
            auto* icon = new QLabel();
            showSign(icon, option.icon, 18, selected ? QColor(Qt::white) : kText);
            icon->setAlignment(Qt::AlignCenter);
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            face->addWidget(icon);
        } else {
            // At most two lines, the second ending in an ellipsis on a narrow sheet.
            auto* l = new kit::ElidedLinesLabel(option.label, 2);
            l->setFont(kit::kitFont(12, 700));
            kit::setTextColor(l, selected ? QColor(Qt::white) : kText);
            l->setAlignment(Qt::AlignCenter);
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            face->addWidget(l);
        }
        if (extra) {
            if (QWidget* more = extra(value)) {
                more->setAttribute(Qt::WA_TransparentForMouseEvents);
                face->addWidget(more);
            }
        }
        face->addStretch(1);
        row->addWidget(t, 1);
    }
}

// Maps the settings to a tile value of the stroke strip. The switch is tested first, so a stored
// colour counts only while the stroke is on. The colour is lowered before comparing: "#FFFFFF"
// gives the white tile's value, "#00ff00" gives "other".
QString dimTextStrokeChoice(const MeasureViewSettings& settings) {
    if (!settings.dimTextStroke) return QStringLiteral("none");
    const QString colour = QString::fromStdString(settings.dimTextStrokeColor).toLower();
    if (colour == QStringLiteral("#ffffff") || colour == QStringLiteral("#111827")) return colour;
    return QStringLiteral("other");
}

// Works in two layers: fixed values are written first, then the given defaults are laid over them,
// so a key the defaults lack keeps its fixed value. Refreshing the sheet and calling onChange are
// left to applyStyleSetting, inside which resetLineTextStyle runs this.
void resetLineTextStyleOn(EasyWorkspaceModel& model, const MeasureDisplayDefaults& defaults) {
    MeasureViewSettings& s = model.settings();
    s.visualScale = 1.1;
    s.lineThicknessScale = 2.3;
    s.pointRingStyle = "dot";
    s.pointRingStyleChosen = false;
    s.pointRingScale = 1.0;
    s.pointRingOpacity = 0.38;
    s.newLineStyle = "normal";
    s.newLineDashSpacing = 1.0;
    s.labelScaleMode = "drawing";
    s.labelHeightFt = kDefaultLabelHeightFt;
    s.labelHeightUser = false;
    // Comes after the height and its user flag are put back, and only with a map loaded; without
    // one the default height stands until the patch below.
    if (!model.maps.empty()) model.applyMapScaleToLabels(model.project.inchPerMile, std::nullopt);
    s.lineColor = "#dc2626";
    s.textColor = "#111827";
    s.dimensionColor = "#2563eb";
    s.dimTextStroke = false;
    s.dimTextStrokeColor = "#ffffff";
    const Json patch = defaults.toSettingsMap();
    // The patch is merged into the complete settings map, so applyJson gets the present value for
    // whatever the patch does not name.
    Json map = s.toJson();
    for (const auto& [key, value] : patch.items()) map[key] = value;
    try {
        s.applyJson(map);
    } catch (const EasyFormatError&) {
        // The patch holds only well-formed values; a failure leaves the fixed defaults.
    }
    s.remoteApplied = patch;
}

CadLineTextSheet::CadLineTextSheet(std::shared_ptr<EasyWorkspaceModel> model, StyleSheetOptions options,
                               QWidget* parent)
    : QWidget(parent), model_(std::move(model)), options_(std::move(options)) {
    framework::setKey(this, QStringLiteral("easy-style-sheet"));
    // A plain QWidget subclass does not paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The label height entry is one of the dark compact fields: under this sheet's style sheet
    // it would otherwise take the light default look, pale digits on white.
    setStyleSheet(QStringLiteral(
        "#easy-style-sheet{background:#0F172A; border:1px solid rgba(255,255,255,30);"
        " border-radius:16px;}"
        " QLineEdit{background:transparent; color:#F1F5F9; border:none;}"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 4, 12);
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("easy-style-page"));
    // The card's width is set by the window; its rows fit into it rather than widen it.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column_ = new QVBoxLayout(page);
    column_->setContentsMargins(0, 0, 8, 0);
    scroll_ = new kit::FitScrollArea(page, this);
    framework::setKey(scroll_, QStringLiteral("easy-style-scroll"));
    outer->addWidget(scroll_, 1);
    // Last, because rebuild() reads the position of scroll_ and adds the new body to column_.
    rebuild();
}

// The natural height, held to 76 pixels less than the window: in a window 700 high, content of 900
// gets 624 and content of 400 keeps 400. A window under 76 high gives 0, not a negative height.
// While the sheet is its own window there is nothing to measure against, so the natural height is
// returned.
int CadLineTextSheet::heightForWidth(int width) const {
    const int natural = layout()->totalHeightForWidth(width);
    const QWidget* top = window();
    if (top == this) return natural;
    return std::max(0, std::min(natural, top->height() - 76));
}

bool CadLineTextSheet::event(QEvent* event) {
    // The height limit follows the window the card stands in: the card is made before it has
    // one, and the window can change its height while the card is shown. The layouts above keep
    // the height they asked for last, so they ask again.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        // The filter moves with the sheet: it is taken off the former window before the new one is
        // watched, so only the current window's resizes count.
        if (QWidget* top = window(); top != this && top != watchedWindow_) {
            if (watchedWindow_) watchedWindow_->removeEventFilter(this);
            watchedWindow_ = top;
            top->installEventFilter(this);
        }
        askForHeightAgain();
    }
    return QWidget::event(event);
}

bool CadLineTextSheet::eventFilter(QObject* watched, QEvent* event) {
    // Only watches; the event goes on to the window as usual.
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) askForHeightAgain();
    return QWidget::eventFilter(watched, event);
}

void CadLineTextSheet::askForHeightAgain() {
    // A layout takes a widget's height from the widget's own layout, held to its maximum: the
    // limit is set as the maximum, so that every layout above keeps to it.
    const QWidget* top = window();
    // QWIDGETSIZE_MAX lifts the limit again when the sheet has become its own window. The 76
    // matches heightForWidth(), and the two have to stay equal or the maximum and the size hint
    // would disagree.
    setMaximumHeight(top == this ? QWIDGETSIZE_MAX : std::max(0, top->height() - 76));
    updateGeometry();
    // Layouts cache their size hints, so each one between the sheet and its window is invalidated.
    // The window itself is left out of the walk.
    for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (w->layout()) w->layout()->invalidate();
    }
}

QSize CadLineTextSheet::sizeHint() const {
    const QSize natural = QWidget::sizeHint();
    return {natural.width(), heightForWidth(natural.width())};
}

// The one way the sheet's controls write a setting. The change comes first, since the rebuild, the
// listeners and onChange read the settings afterwards. With rebuildNow false only the value texts
// are renewed: a rebuild would replace the slider under the user's finger and end the drag.
void CadLineTextSheet::applyStyleSetting(const std::function<void(MeasureViewSettings&)>& change,
                                       bool rebuildNow) {
    change(model_->settings());
    if (rebuildNow) {
        rebuild();
    } else {
        for (const auto& [label, value] : valueTexts_) label->setText(value());
    }
    primer_store::setEasyDrawStyleConfigured(true);
    model_->notifyListeners();
    if (options_.onChange) options_.onChange();
}

// Handles the four tiles of the stroke strip: "none" switches the stroke off and keeps its colour,
// "other" asks for a colour first, and the two remaining values are themselves the colour to
// store.
void CadLineTextSheet::chooseDimTextStroke(const QString& choice) {
    if (choice == QStringLiteral("none")) {
        applyStyleSetting([](MeasureViewSettings& s) { s.dimTextStroke = false; });
        return;
    }
    if (choice == QStringLiteral("other")) {
        ColorTextPrompt prompt = options_.prompt ? options_.prompt : colorTextPromptAt(this);
        QPointer<CadLineTextSheet> self(this);
        prompt(QStringLiteral("রং বাছুন"),
               QString::fromStdString(model_->settings().dimTextStrokeColor))
            .then([self](const std::optional<QString>& picked) {
                // A colour picked after the sheet closed is dropped.
                if (!self || !picked) return;
                const auto colour = parseColorText(picked->trimmed());
                // Text that does not parse changes nothing, so the stroke keeps its former state.
                // What gets stored is the hex text made from the parsed colour, not the typed
                // text.
                if (!colour) return;
                const std::string hex = hexColorText(*colour).toStdString();
                self->applyStyleSetting([hex](MeasureViewSettings& s) {
                    s.dimTextStroke = true;
                    s.dimTextStrokeColor = hex;
                });
            })
            .catchError([](std::exception_ptr) {});
        return;
    }
    const std::string colour = choice.toStdString();
    applyStyleSetting([colour](MeasureViewSettings& s) {
        s.dimTextStroke = true;
        s.dimTextStrokeColor = colour;
    });
}

void CadLineTextSheet::resetLineTextStyle() {
    const MeasureDisplayDefaults defaults =
        options_.resetDefaults ? options_.resetDefaults() : resetServiceDefaults();
    // The settings passed to the change are ignored, because the reset needs the whole model: it
    // looks at the loaded maps and the project's scale.
    applyStyleSetting(
        [this, defaults](MeasureViewSettings&) { resetLineTextStyleOn(*model_, defaults); });
}

// Puts a caption before a control and, if value is given, a value text after it. That text's key
// is the control's object name plus "-value", by which rebuild() finds the label again, so the
// control must have its key before it comes here.
QWidget* CadLineTextSheet::row(const QString& caption, QWidget* control, const QString& value) {
    auto* r = new QWidget();
    r->setMinimumHeight(48);
    auto* layout = new QHBoxLayout(r);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = styleText(caption, 12, 700, kMuted);
    // A name too long for the column ("Dim. স্ট্রোক") takes a second line rather than being cut.
    label->setWordWrap(true);
    label->setFixedWidth(58);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    if (!value.isNull()) {
        auto* shown = styleText(value, 12, 700, kText);
        shown->setFixedWidth(44);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        framework::setKey(shown, control->objectName() + QStringLiteral("-value"));
        layout->addWidget(shown);
    }
    return r;
}

QWidget* CadLineTextSheet::slider(const QString& key, double value, double minimum, double maximum,
                                double step, std::function<void(double)> onChange) {
    PanelStepSliderOptions o;
    o.value = value;
    o.minimum = minimum;
    o.maximum = maximum;
    o.step = step;
    o.key = key;
    o.onChange = std::move(onChange);
    return new PanelStepSlider(std::move(o));
}

// Makes the sheet's whole content anew from the current settings. It often runs inside a tap on a
// tile of the old body, so that body is hidden now and deleted only when control returns to the
// event loop; deleting it here would destroy the tile whose handler is still running.
void CadLineTextSheet::rebuild() {
    // Read while the old body still stands, because replacing it can change the scroll range and
    // with it the position.
    const int scrolled = scroll_->verticalScrollBar()->value();
    if (body_) {
        body_->hide();
        body_->setObjectName(QString());
        body_->deleteLater();
    }
    // These point into the old body. Without clearing them the next slider move would write to
    // labels that are being deleted.
    valueTexts_.clear();
    heightInput_ = nullptr;
    heightSlider_ = nullptr;
    const MeasureViewSettings& s = model_->settings();
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // Header.
    auto* header = new QHBoxLayout();
    auto* headerIcon = new QLabel();
    showSign(headerIcon, QStringLiteral("architecture"), 18, QColor(0xC4, 0xB5, 0xFD));
    framework::setKey(headerIcon, QStringLiteral("easy-style-icon"));
    header->addWidget(headerIcon);
    header->addWidget(
        styleText(QStringLiteral("CAD লাইন ও লেখা"), 15, 700, QColor(0xF1, 0xF5, 0xF9)), 1);
    header->addWidget(
        iconButton("info_outline", QStringLiteral("easy-style-info"),
                   QStringLiteral("লাইনের পুরুত্ব সবকিছুতে প্রযোজ্য। লাইনের ধরন শুধু এরপর আঁকা নতুন লাইনে। "
                                  "লেখার স্ট্রোক লেখার মাপ অনুযায়ী চিকন কিনারা।"),
                   {}));
    header->addWidget(iconButton("restart_alt", QStringLiteral("easy-style-reset"),
                                 QStringLiteral("রিসেট"), [this] { resetLineTextStyle(); }));
    header->addWidget(
        iconButton("close", QStringLiteral("easy-style-close"), QStringLiteral("বন্ধ"), [this] {
            if (options_.onClose) options_.onClose();
        }));
    column->addLayout(header);

    // Quick switches.
    struct Quick {
        const char* key;
        const char* glyph;
        QString label;
        bool on;
        // Inverts the live setting at the moment of the tap instead of storing a value fixed when
        // the tile was made.
        std::function<void(MeasureViewSettings&)> flip;
    };
    const bool fixedPin = s.cornerPinSize == "fixed";
    const Quick quick[] = {
        {"magnifier", "zoom_in", QStringLiteral("জুম বল"), s.showMagnifier,
         [](MeasureViewSettings& st) { st.showMagnifier = !st.showMagnifier; }},
        {"smart-labels", "auto_fix_high", QStringLiteral("স্মার্ট সাইজ"), s.smartLabels,
         [](MeasureViewSettings& st) { st.smartLabels = !st.smartLabels; }},
        {"live-sides", "straighten", QStringLiteral("আঁকার সময় মাপ"), s.liveSideLengths,
         [](MeasureViewSettings& st) { st.liveSideLengths = !st.liveSideLengths; }},
        {"corner-pin", "push_pin",
         fixedPin ? QStringLiteral("পিন: স্থির") : QStringLiteral("পিন: জুমে"), fixedPin,
         [](MeasureViewSettings& st) {
             // Anything other than "fixed" counts as following the zoom, so the first tap from an
             // unknown value gives "fixed".
             st.cornerPinSize = st.cornerPinSize == "fixed" ? "zoom" : "fixed";
         }}};
    auto* quickRow = new QHBoxLayout();
    quickRow->setSpacing(6);
    for (const Quick& q : quick) {
        auto flip = q.flip;
        auto* tile = new StyleTile(
            q.on, [this, flip] { applyStyleSetting(flip); }, 52);
        framework::setKey(tile, QStringLiteral("easy-style-") + QString::fromUtf8(q.key));
        tile->setAccessibleName(q.label);
        auto* face = new QVBoxLayout(tile);
        face->setContentsMargins(4, 4, 4, 4);
        face->setSpacing(2);
        auto* icon = new QLabel();
        showSign(icon, QString::fromLatin1(q.glyph), 16, q.on ? QColor(Qt::white) : kText);
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        framework::setKey(icon, QStringLiteral("easy-style-") + QString::fromUtf8(q.key) +
                                    QStringLiteral("-icon"));
        face->addWidget(icon);
        auto* l = styleText(q.label, 11, 700, q.on ? QColor(Qt::white) : kText);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        face->addWidget(l);
        quickRow->addWidget(tile, 1);
    }
    column->addLayout(quickRow);

    // "লেখা": label height in feet (drawing) or a size factor (screen).
    if (s.labelScaleMode == "screen") {
        // Runs from 5% to 400% in steps of 5%. The "জুমে" strip further down chooses between this
        // row and the label height row.
        auto* control = slider(QStringLiteral("easy-style-visual-scale"), s.visualScale, 0.05, 4,
                               0.05, [this](double v) {
                                   applyStyleSetting(
                                       [v](MeasureViewSettings& st) { st.visualScale = v; }, false);
                               });
        QWidget* r = row(QStringLiteral("লেখা"), control, percent(s.visualScale));
        valueTexts_.emplace_back(framework::findByKey<QLabel>(r, control->objectName() + "-value"),
                                 [this] { return percent(model_->settings().visualScale); });
        column->addWidget(r);
    } else {
        auto* holder = new QWidget();
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // slider() returns a PanelStepSlider as a plain QWidget, so the static cast holds. The
        // typed pointer is kept because the field beside it moves this slider.
        heightSlider_ =
            static_cast<PanelStepSlider*>(slider(QStringLiteral("easy-style-label-height"),
                                                 s.labelHeightFt, 1, 30, 0.5, [this](double v) {
                                                     applyStyleSetting(
                                                         [v](MeasureViewSettings& st) {
                                                             st.labelHeightFt = v;
                                                             st.labelHeightUser = true;
                                                         },
                                                         false);
                                                     if (heightInput_) heightInput_->setHeight(v);
                                                 }));
        heightInput_ = new LabelHeightField(s.labelHeightFt, [this](double height) {
            applyStyleSetting(
                [height](MeasureViewSettings& st) {
                    st.labelHeightFt = height;
                    st.labelHeightUser = true;
                },
                false);
            if (heightSlider_) {
                // Without the blocker the slider would report the move as a new change and could
                // overwrite the typed height with its own stepped or limited value.
                const QSignalBlocker block(heightSlider_->slider());
                // The inner slider counts steps of 0.5 from 1: a height of 12 is position 22. A
                // height of 45 is held to 30 here, position 58, while the settings keep 45.
                heightSlider_->slider()->setValue(
                    static_cast<int>(std::lround((std::clamp(height, 1.0, 30.0) - 1.0) / 0.5)));
            }
        });
        layout->addWidget(heightSlider_, 1);
        layout->addWidget(heightInput_);
        column->addWidget(row(QStringLiteral("লেখা"), holder));
    }

    auto* weight = slider(
        QStringLiteral("easy-style-line-weight"), s.lineThicknessScale, 0.25, 4, 0.05,
        [this](double v) {
            applyStyleSetting([v](MeasureViewSettings& st) { st.lineThicknessScale = v; }, false);
        });
    QWidget* weightRow = row(QStringLiteral("লাইন"), weight, percent(s.lineThicknessScale));
    valueTexts_.emplace_back(
        framework::findByKey<QLabel>(weightRow, weight->objectName() + "-value"),
        [this] { return percent(model_->settings().lineThicknessScale); });
    column->addWidget(weightRow);

    auto store = [this](std::function<void(MeasureViewSettings&, const std::string&)> set) {
        return [this, set](const QString& value) {
            const std::string v = value.toStdString();
            applyStyleSetting([set, v](MeasureViewSettings& st) { set(st, v); });
        };
    };
    // Choosing here also changes the first row, because the rebuild that follows picks the label
    // control by this mode.
    column->addWidget(row(
        QStringLiteral("জুমে"),
        new StyleChoiceStrip(
            QStringLiteral("zoom"), QString::fromStdString(s.labelScaleMode),
            {{QStringLiteral("drawing"), QStringLiteral("নকশার সাথে")},
             {QStringLiteral("screen"), QStringLiteral("একই সাইজ")}},
            store([](MeasureViewSettings& st, const std::string& v) { st.labelScaleMode = v; }))));
    column->addWidget(row(
        QStringLiteral("ধরন"),
        new StyleChoiceStrip(
            QStringLiteral("line"), QString::fromStdString(s.newLineStyle),
            {{QStringLiteral("normal"), QStringLiteral("সলিড")},
             {QStringLiteral("dashed"), QStringLiteral("ড্যাশ")},
             {QStringLiteral("dotted"), QStringLiteral("ডট")}},
            store([](MeasureViewSettings& st, const std::string& v) { st.newLineStyle = v; }))));
    // Solid lines have no gap, so the row is made only for the other styles; the strip above
    // rebuilds the sheet, which adds or removes it.
    if (s.newLineStyle != "normal") {
        // Shared by the first display and the later refreshes, so both format alike: one decimal,
        // Bengali digits, then the times sign.
        auto gapText = [this] {
            return formatBengaliDigits(
                       QString::number(model_->settings().newLineDashSpacing, 'f', 1) +
                       QStringLiteral("×"));
        };
        auto* gap = slider(
            QStringLiteral("easy-style-gap"), s.newLineDashSpacing, 0.5, 3, 0.1, [this](double v) {
                applyStyleSetting([v](MeasureViewSettings& st) { st.newLineDashSpacing = v; },
                                  false);
            });
        QWidget* gapRow = row(QStringLiteral("ফাঁক"), gap, gapText());
        valueTexts_.emplace_back(framework::findByKey<QLabel>(gapRow, gap->objectName() + "-value"),
                                 gapText);
        column->addWidget(gapRow);
    }
    const QColor lineColour = colorOrRed(QString::fromStdString(s.lineColor));
    column->addWidget(
        row(QStringLiteral("পয়েন্ট"),
            new StyleChoiceStrip(
                QStringLiteral("point"), QString::fromStdString(markerShapeKey(s.pointRingStyle)),
                {{QStringLiteral("dot"), QStringLiteral("ছোট ডট")},
                 {QStringLiteral("ring"), QStringLiteral("রিং")},
                 {QStringLiteral("square"), QStringLiteral("চারকোণা")},
                 {QStringLiteral("cross"), QStringLiteral("ক্রস")},
                 {QStringLiteral("hollow"), QStringLiteral("ফাঁপা বৃত্ত")}},
                [this](const QString& value) {
                    const std::string v = value.toStdString();
                    applyStyleSetting([v](MeasureViewSettings& st) {
                        st.pointRingStyle = v;
                        st.pointRingStyleChosen = true;
                    });
                },
                [lineColour](const QString& value, bool selected) -> QWidget* {
                    // On a selected tile white becomes the marker's main colour, so it stands out
                    // from the accent fill whatever the line colour is.
                    return selected ? new MarkerShapeSwatch(value, Qt::white, lineColour)
                                    : new MarkerShapeSwatch(value, lineColour, Qt::white);
                })));

    // Corner markers: size and opacity side by side.
    auto* pair = new QWidget();
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    auto* size = slider(QStringLiteral("easy-style-ring-size"), s.pointRingScale, 0.3, 1.15, 0.05,
                        [this](double v) {
                            applyStyleSetting(
                                [v](MeasureViewSettings& st) { st.pointRingScale = v; }, false);
                        });
    auto* opacity = slider(
        QStringLiteral("easy-style-ring-opacity"), s.pointRingOpacity, 0.2, 0.9, 0.05,
        [this](double v) {
            applyStyleSetting([v](MeasureViewSettings& st) { st.pointRingOpacity = v; }, false);
        });
    QWidget* sizeRow = row(QStringLiteral("সাইজ"), size, percent(s.pointRingScale));
    QWidget* opacityRow = row(QStringLiteral("স্বচ্ছতা"), opacity, percent(s.pointRingOpacity));
    valueTexts_.emplace_back(framework::findByKey<QLabel>(sizeRow, size->objectName() + "-value"),
                             [this] { return percent(model_->settings().pointRingScale); });
    valueTexts_.emplace_back(
        framework::findByKey<QLabel>(opacityRow, opacity->objectName() + "-value"),
        [this] { return percent(model_->settings().pointRingOpacity); });
    pairRow->addWidget(sizeRow, 1);
    pairRow->addWidget(opacityRow, 1);
    column->addWidget(pair);

    // Colours.
    struct ColourTile {
        const char* key;
        QString label;
        // Points at the colour's field, which lets one loop read and write the three settings.
        std::string MeasureViewSettings::*member;
    };
    const ColourTile colours[] = {
        {"line", QStringLiteral("লাইন"), &MeasureViewSettings::lineColor},
        {"text", QStringLiteral("লেখা"), &MeasureViewSettings::textColor},
        {"dimension", QStringLiteral("Dimension"), &MeasureViewSettings::dimensionColor}};
    auto* colourRow = new QWidget();
    auto* colourLayout = new QHBoxLayout(colourRow);
    colourLayout->setContentsMargins(0, 0, 0, 0);
    colourLayout->setSpacing(4);
    // The colour prompt can answer after the sheet has closed, so the swatches hold a guarded
    // pointer and drop such an answer.
    QPointer<CadLineTextSheet> self(this);
    for (const ColourTile& c : colours) {
        auto* tile = new QWidget();
        tile->setFixedHeight(44);
        framework::setKey(tile, QStringLiteral("easy-style-color-") + QString::fromUtf8(c.key));
        // The name over its swatch: a third of the row is too narrow for "Dimension" beside it.
        auto* tileRow = new QVBoxLayout(tile);
        tileRow->setContentsMargins(2, 1, 2, 1);
        tileRow->setSpacing(2);
        auto* name = styleText(c.label, 11, 700, kText);
        name->setAlignment(Qt::AlignCenter);
        framework::setKey(name, QStringLiteral("easy-style-color-") + QString::fromUtf8(c.key) +
                                    QStringLiteral("-label"));
        tileRow->addWidget(name);
        ColorSwatchButtonOptions o;
        o.colorText = QString::fromStdString(s.*(c.member));
        o.promptTitle = c.label;
        o.swatchWidth = 22;
        o.swatchHeight = 20;
        o.prompt = options_.prompt;
        o.key = QStringLiteral("easy-style-swatch-") + QString::fromUtf8(c.key);
        auto member = c.member;
        o.onChange = [self, member](const QString& picked) {
            // Spaces around the text are tolerated; text that is no colour leaves the setting as
            // it was.
            const auto colour = parseColorText(picked.trimmed());
            if (!self || !colour) return;
            const std::string hex = hexColorText(*colour).toStdString();
            self->applyStyleSetting([member, hex](MeasureViewSettings& st) { st.*member = hex; });
        };
        // Read before the options are moved into the button on the next line.
        const int swatchHeight = o.swatchHeight;
        auto* swatch = new ColorSwatchButton(std::move(o));
        // The tile is too low for the swatch's usual 40-pixel touch height under the name: the
        // button takes what the tile leaves, down to the swatch itself, so none of it is cut off.
        swatch->setMinimumHeight(swatchHeight);
        tileRow->addWidget(swatch, 1, Qt::AlignHCenter);
        colourLayout->addWidget(tile, 1);
    }
    column->addWidget(row(QStringLiteral("রং"), colourRow));

    const QString strokeChoice = dimTextStrokeChoice(s);
    const QColor strokeColour = colorOrRed(QString::fromStdString(s.dimTextStrokeColor));
    column->addWidget(row(
        QStringLiteral("Dim. স্ট্রোক"),
        new StyleChoiceStrip(
            QStringLiteral("dim-stroke"), strokeChoice,
            {{QStringLiteral("none"), QStringLiteral("নেই")},
             {QStringLiteral("#ffffff"), QStringLiteral("সাদা")},
             {QStringLiteral("#111827"), QStringLiteral("কালো")},
             {QStringLiteral("other"), QStringLiteral("অন্য")}},
            [this](const QString& value) { chooseDimTextStroke(value); }, {},
            [strokeChoice, strokeColour](const QString& value) -> QWidget* {
                // The dot appears on the "other" tile and only while that tile is the one lit: a
                // stroke of "#00ff00" shows a green dot, white or black shows none.
                if (value != QStringLiteral("other") || strokeChoice != QStringLiteral("other")) {
                    return nullptr;
                }
                auto* dot = new QLabel();
                dot->setFixedSize(10, 10);
                framework::setKey(dot, QStringLiteral("easy-style-stroke-dot"));
                dot->setStyleSheet(
                    QStringLiteral("background:%1; border-radius:5px;").arg(strokeColour.name()));
                return dot;
            })));
    column_->addWidget(body_);
    // A change made further down keeps its place in view.
    QPointer<QScrollArea> scroll(scroll_);
    // Run on the next turn of the event loop, when the new body has been laid out: set at once,
    // the value would be limited to a scroll range that does not yet fit the new content. If the
    // content has become shorter, the bar stops at its end.
    QTimer::singleShot(0, scroll_, [scroll, scrolled] {
        if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
    });
}

namespace {

// Keeps the plot just finished in view beside the style sheet that opens over it: the sheet stands
// at the bottom centre, so the view moves the plot (zoomed out as far as that needs) into the
// widest part of the canvas the sheet, the bars over the top, the tool rail, the button columns
// at the left and the bottom bar leave free. Run whenever the sheet's card takes its size; a plot
// already clear is left alone.
class PlotBesideSheet : public QObject {
  public:
    // Owned by the card, so it goes when the sheet goes and no caller needs to hold it. The
    // workspace is a plain pointer and must outlive it; the widgets are guarded, and keepInView()
    // stops if one has gone.
    PlotBesideSheet(EasyWorkspace& workspace, QWidget* surface, QWidget* card)
        : QObject(card), workspace_(&workspace), screen_(workspace.screen()), surface_(surface),
          card_(card) {
        surface->installEventFilter(this);
        keepInView();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == surface_ && (event->type() == QEvent::Resize ||
                                    event->type() == QEvent::Show)) {
            QPointer<PlotBesideSheet> self(this);
            // Put off until the layouts have finished with the event; the geometry of the card
            // inside the surface may still be the old one here.
            QTimer::singleShot(0, this, [self] {
                if (self) self->keepInView();
            });
        }
        return false;
    }

  private:
    void keepInView() {
        if (!screen_ || !surface_ || !card_ || !surface_->parentWidget()) return;
        QWidget* canvas = workspace_->canvasWidget();
        EasyWorkspaceModel& model = workspace_->model();
        const auto& plots = model.drawing().plots;
        if (!canvas || plots.empty() || !model.view.hasSize()) return;
        // The card where it settles: the sheet slides up to the bottom of its page.
        QWidget* page = surface_->parentWidget();
        // The slide-in moves the surface, so its present y is not used: with a page 800 high and a
        // surface 500 high it settles at y 300.
        const QPoint settled(surface_->x(), page->height() - surface_->height());
        const QRect inSurface(card_->mapTo(surface_, QPoint(0, 0)), card_->size());
        const QRect onPage = inSurface.translated(settled);
        // The page and the canvas can have different origins, so the corner goes through global
        // coordinates. From here on the numbers are canvas coordinates, like those of the view.
        const QRect sheet(canvas->mapFromGlobal(page->mapToGlobal(onPage.topLeft())),
                          onPage.size());
        constexpr double kGap = 8;
        const double top = model.view.coverTop;
        double right = model.view.viewWidth;
        if (EasyToolSide* side = workspace_->toolSide()) {
            QWidget* rail = side->rail();
            if (rail && rail->isVisible()) {
                const QPoint railLeft = canvas->mapFromGlobal(rail->mapToGlobal(QPoint(0, 0)));
                right = std::min(right, double(railLeft.x()) - kGap);
            }
        }
        // The columns of buttons along the canvas's left edge: the undo and print column, and
        // the map controls over the satellite map.
        double left = 0;
        for (const QString& key : {QStringLiteral("easy-bottom-tools"),
                                   QStringLiteral("map-controls")}) {
            QWidget* column = framework::findByKey<QWidget>(screen_, key);
            if (!column || !column->isVisible()) continue;
            const QPoint at = canvas->mapFromGlobal(column->mapToGlobal(QPoint(0, 0)));
            // Only a column that starts left of the sheet narrows the left side: one at x 12 and
            // 44 wide puts the limit at 12 + 44 + 8 = 64. The largest limit counts.
            if (at.x() < sheet.left()) left = std::max(left, at.x() + column->width() + kGap);
        }
        const double bottom = model.view.viewHeight - kFitBottomBar;
        // Left of the sheet, right of it and above it. QRect's right edge is its last pixel, hence
        // the + 1: a sheet 360 wide at x 400 has right() 759, and the free part starts at 768.
        const std::vector<ViewRect> free = {
            {left, top, sheet.left() - kGap, bottom},
            {sheet.right() + 1 + kGap, top, right, bottom},
            {0, top, right, sheet.top() - kGap},
        };
        const GeoOverlay* geo = model.project.geoOverlay ? &*model.project.geoOverlay : nullptr;
        // The lowest scale the view may be zoomed out to. With a geo overlay it comes from the
        // overlay's frame; otherwise it is so small that it hardly limits.
        const double least = geo ? geo->frame.scaleForZoom(3) : 1e-6;
        // plots.back() is taken as the plot just finished. Listeners are told only if the call
        // reports a change.
        if (moveIntoFreeArea(model.view, plots.back().points, free, 16, least)) {
            model.notifyListeners();
        }
    }

    EasyWorkspace* workspace_;
    QPointer<QWidget> screen_;
    QPointer<QWidget> surface_;
    QPointer<QWidget> card_;
};

}  // namespace

// Marks the style as configured and starts a save before the sheet appears, so opening it is
// enough even if nothing is changed. A non-empty hint also starts the helper that moves the plot;
// its bubble needs hintMs above 0 as well. The returned future drops the sheet's result and passes
// on only its completion.
framework::Future<void> openDisplayStyleSheet(EasyWorkspace& workspace, const QString& hint,
                                              int hintMs) {
    primer_store::setEasyDrawStyleConfigured(true);
    std::shared_ptr<EasyWorkspaceModel> model = workspace.sharedModel();
    saveEasyWorkspaceSettings(*model).catchError([](std::exception_ptr) {});
    framework::BottomSheetOptions o;
    // Barrier and background are fully transparent, so the drawing stays visible around the card
    // while its style changes.
    o.barrierColor = QColor(0, 0, 0, 0);
    o.background = QColor(0, 0, 0, 0);
    o.fullHeight = true;
    o.maxWidth = 360;
    o.widthShare = 0.94;
    o.showDragHandle = false;
    o.key = QStringLiteral("easy-style-route");
    // The card stands 8 pixels above the window's bottom edge.
    return framework::showAppBottomSheet(
               workspace.screen(),
               [model, hint, hintMs, ws = &workspace](QWidget*) -> QWidget* {
                   // onClose is made before the sheet exists, so it reads the sheet through this
                   // holder, filled below. After the sheet is deleted the holder reads null and
                   // closing does nothing.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   StyleSheetOptions so;
                   so.onChange = [model] {
                       saveEasyWorkspaceSettings(*model).catchError([](std::exception_ptr) {});
                   };
                   so.onClose = [holder] {
                       if (*holder) framework::closeModal(*holder);
                   };
                   auto* place = new QWidget();
                   auto* column = new QVBoxLayout(place);
                   column->setContentsMargins(0, 0, 0, 8);
                   column->setSpacing(8);
                   if (!hint.isEmpty() && hintMs > 0) {
                       // The same dark bubble as the screen's hints, over the sheet it names.
                       auto* bubble = new QLabel(hint, place);
                       framework::setKey(bubble, QStringLiteral("easy-style-hint"));
                       bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
                       bubble->setAlignment(Qt::AlignCenter);
                       bubble->setWordWrap(true);
                       bubble->setFont(kit::kitFont(12, 700));
                       bubble->setStyleSheet(QStringLiteral(
                           "QLabel{background: rgba(15, 23, 42, 230); color: #E2E8F0;"
                           " border-radius: 18px; padding: 10px 16px;}"));
                       column->addWidget(bubble);
                       QPointer<QLabel> shown(bubble);
                       // The bubble is the timer's context object, so the call is dropped if the
                       // sheet closes before hintMs has passed.
                       QTimer::singleShot(hintMs, bubble, [shown] {
                           if (shown) shown->hide();
                       });
                   }
                   auto* sheet = new CadLineTextSheet(model, std::move(so));
                   column->addWidget(sheet);
                   *holder = sheet;
                   if (!hint.isEmpty()) {
                       // Opened by itself after the first plot: that plot stays in view beside
                       // the sheet (with the hint above it), once the sheet stands in its route.
                       QPointer<QWidget> screen(ws->screen());
                       // When the builder runs, the card is not in its route yet; on the next turn
                       // of the loop its parents can be walked up to the widget with the route's
                       // key. With the card as context, the timer does not fire for a deleted
                       // card.
                       QTimer::singleShot(0, place, [ws, screen, place] {
                           QWidget* surface = place->parentWidget();
                           while (surface &&
                                  framework::keyOf(surface) != QStringLiteral("easy-style-route")) {
                               surface = surface->parentWidget();
                           }
                           if (screen && surface) new PlotBesideSheet(*ws, surface, place);
                       });
                   }
                   return place;
               },
               o)
        .then([](const std::any&) {});
}

}  // namespace quillmark::easy
