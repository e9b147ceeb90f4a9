/*
 * Turns a drawing laid on a map into a KMZ file of placemarks and shows the bottom sheet that
 * steers the map's labels and a KMZ laid over it. For export, plots become entries with a name and
 * an area text, their pixels become coordinates through the overlay's frame, and the archive goes
 * to a saver that may be replaced. The panel keeps no settings of its own: a switch or the slider
 * writes to the shared model, then the widgets are read back from it, listeners are told and the
 * workspace is saved. Without a map overlay in the project the panel collapses to nothing and the
 * export ends quietly.
 */
#include "easy_measure/tools/easy_map_kmz_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "easy_measure/workspace/easy_geo_mode.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_style.h"
#include "storage/files/saved_exports.h"

namespace quillmark::easy {

namespace {

// Line and fill share the three low bytes and differ in the top one, 0xFF against 0x33, so a
// change of colour has to be made in both.
constexpr KmlColor kPlotLine = 0xFFDC2626;
constexpr KmlColor kPlotFill = 0x33DC2626;
// Used both as the style's id and as the placemarks' styleUrl, so the reference cannot drift from
// the style it names.
constexpr const char* kPlotStyleId = "easy-plot";

const QString kNoPlotHint = QStringLiteral("আগে অন্তত একটি প্লট আঁকুন");
const QString kSaveFailedHint = QStringLiteral("ফাইল সেভ করা যায়নি!");

// Converts point by point in the given order, without altitude and without repeating the first
// point at the end. Plots and open lines both pass through here, so closing the ring at this place
// would also close the lines.
KmlRing ringOf(const GeoFrame& frame, const std::vector<EasyPoint>& points) {
    KmlRing ring;
    ring.reserve(points.size());
    for (const EasyPoint& p : points) {
        const auto place = frame.pixelToLatLon(p.x, p.y);
        ring.push_back(kmlCoordinate(GeoPoint{place.lat, place.lon, std::nullopt}));
    }
    return ring;
}

// A section card: its title in bold above the content, light ground, thin border.
QWidget* sectionCard(const QString& title, QVBoxLayout*& content, QWidget* parent) {
    // The card is returned, while its inner layout comes back through `content`: whatever pointer
    // the caller passed is overwritten, and rows are to be added to that layout. The layout
    // belongs to the card and goes with it.
    auto* card = new QWidget(parent);
    card->setAttribute(Qt::WA_StyledBackground);
    // The style rule below selects by this object name, which keeps the border and ground on the
    // card itself instead of passing them to the labels and rows inside.
    card->setObjectName(QStringLiteral("easy-geo-card"));
    card->setStyleSheet(QStringLiteral(
        "#easy-geo-card{background:#F8FAFC; border:1px solid #E2E8F0; border-radius:12px;}"));
    content = new QVBoxLayout(card);
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(6);
    content->addWidget(kit::plainLabel(title, 13, 800, QColor(0x0F, 0x17, 0x2A), card));
    return card;
}

const QColor kSwitchGreen(0x16, 0xA3, 0x4A);

// A switch row: its text on the left, the switch on the right.
QWidget* switchRow(const QString& text, kit::ToggleSwitch* control, QWidget* parent) {
    // The switch is created by the caller without a parent; the row takes it over here and deletes
    // it with itself. The text has the stretch, so the switch stays at its own size on the right
    // edge.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(kit::plainLabel(text, 12, 600, QColor(0x0F, 0x17, 0x2A), row), 1);
    control->setParent(row);
    // The switch carries no text of its own, so the row's text is given to screen readers as its
    // name.
    control->setAccessibleName(text);
    control->setFixedSize(control->sizeHint());
    layout->addWidget(control);
    return row;
}

// `colour` applies to the text alone; ground and border are the same for every button made here.
// QColor::name() yields "#rrggbb", so an alpha value in `colour` would be lost.
QPushButton* panelButton(const char* key, const QString& text, QColor colour, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    framework::setKey(button, QString::fromUtf8(key));
    button->setFont(kit::kitFont(12, 700));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1; background:white; border:1px "
                                         "solid #CBD5E1; border-radius:10px; padding:6px 12px;}")
                              .arg(colour.name()));
    return button;
}

}  // namespace

// Works on plain data and does no filtering by visibility: hidden plots and lines have to be left
// out by the caller. Plots come first, then lines, all under the one shared style.
KmlDocument buildMeasurePlotsKml(const GeoFrame& frame,
                                 const std::vector<std::vector<EasyPoint>>& lines,
                                 const std::string& name,
                                 const std::vector<MeasurePlotEntry>& plots) {
    KmlDocument document;
    document.name = name;
    KmlStyle style;
    style.id = kPlotStyleId;
    style.line = KmlLineStyle{kPlotLine, 2};
    style.poly = KmlPolyStyle{kPlotFill, true, true};
    document.styles.push_back(style);
    // The counter runs on past entries that are skipped, so an id tells the place in the input.
    // With three lines of which the second has a single point, the ids are "line-1" and "line-3".
    int n = 0;
    for (const MeasurePlotEntry& entry : plots) {
        ++n;
        // Fewer than three points enclose no area, so no polygon is written for them; for lines
        // below, the limit is two points.
        if (entry.points.size() < 3) continue;
        KmlFeature placemark(KmlFeature::Kind::placemark);
        placemark.id = "plot-" + std::to_string(n);
        placemark.name = entry.name;
        placemark.description = entry.description;
        placemark.styleUrl = kPlotStyleId;
        placemark.geometry = std::make_unique<KmlPolygon>(ringOf(frame, entry.points));
        document.features.push_back(std::move(placemark));
    }
    int m = 0;
    for (const auto& line : lines) {
        ++m;
        if (line.size() < 2) continue;
        KmlFeature placemark(KmlFeature::Kind::placemark);
        placemark.id = "line-" + std::to_string(m);
        placemark.name = "লাইন " + std::to_string(m);
        placemark.styleUrl = kPlotStyleId;
        placemark.geometry = std::make_unique<KmlLineString>(ringOf(frame, line));
        document.features.push_back(std::move(placemark));
    }
    return document;
}

// Collects the visible plots with at least three points. `i` counts hidden and unfinished plots
// too, so a nameless plot is called by its place in the drawing: if plot 1 is hidden and plot 2
// has neither dag number nor name, the entry is called "2", although the KML id built from it
// later is "plot-1".
std::vector<MeasurePlotEntry> measurePlotEntries(const EasyWorkspaceModel& model) {
    std::vector<MeasurePlotEntry> entries;
    const EasyDrawing& d = model.drawing();
    int i = 0;
    for (const EasyPlot& plot : d.plots) {
        ++i;
        if (plot.points.size() < 3 || !plot.visible) continue;
        MeasurePlotEntry entry;
        // The dag number wins over the plot's name, and the running number is the last resort, so
        // an entry's name is not empty.
        entry.name = !plot.dagNo.empty()  ? plot.dagNo
                     : !plot.name.empty() ? plot.name
                                          : std::to_string(i);
        // Points are in pixels, so the drawing's scale decides the area: a square of 100 by 100
        // pixels at 0.5 feet per pixel is 50 by 50 feet, 2500 square feet.
        const double sqft = polygonAreaSqft(plot.points, d.feetPerPixel);
        // Both figures are formed from the unrounded area, so the rounding of one does not carry
        // into the other. The digits are turned into Bengali ones after formatting.
        const QString area =
            QString::fromStdString(toStringAsFixed(sqft / kSquareFeetPerShatak, 3));
        const QString feet = QString::fromStdString(toStringAsFixed(sqft, 0));
        entry.description = (formatBengaliDigits(area) + QStringLiteral(" শতক · ") +
                             formatBengaliDigits(feet) + QStringLiteral(" বর্গফুট"))
                                .toStdString();
        entry.points = plot.points;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Reports problems as a hint on the model, not through the returned future's value. Without a map
// overlay there is no frame to convert pixels with, so nothing happens and no hint appears.
framework::Future<void> saveGoogleMapPlotsKmz(EasyWorkspaceModel& model,
                                              const std::string& documentName, KmzSaver saver) {
    if (!model.project.geoOverlay) return framework::readyFuture();
    const auto entries = measurePlotEntries(model);
    // The check looks at plots alone: a drawing with lines but no usable plot gets the hint and no
    // file.
    if (entries.empty()) {
        model.showHint(kNoPlotHint);
        return framework::readyFuture();
    }
    std::vector<std::vector<EasyPoint>> lines;
    // Hidden lines drop out before numbering, so "লাইন 2" is the second visible line, unlike the
    // plots' fallback names, which count hidden ones.
    for (const EasyLine& line : model.drawing().savedLines) {
        if (line.visible) lines.push_back(line.points);
    }
    // An empty saver means the normal export storage; a caller can pass its own to send the bytes
    // elsewhere.
    if (!saver) {
        saver = [](std::vector<std::uint8_t> bytes, std::string fileName, std::string mime) {
            return storage::saveExportFile(std::move(bytes), std::move(fileName), std::move(mime));
        };
    }
    EasyWorkspaceModel* target = &model;
    // Saving may end after the screen is gone, so the model is asked whether it is disposed before
    // a hint is put on it.
    const auto failed = [target] {
        if (!target->disposed()) target->showHint(kSaveFailedHint);
    };
    std::vector<std::uint8_t> bytes;
    // Building the document and packing it happen at once, before any future exists, so their
    // exceptions are caught here and turned into the same hint as a failed save.
    try {
        const KmlDocument document =
            buildMeasurePlotsKml(model.project.geoOverlay->frame, lines, documentName, entries);
        bytes = buildKmzArchive(document);
    } catch (const std::exception&) {
        failed();
        return framework::readyFuture();
    }
    // A saver may fail in two ways: by throwing during the call or through its future. A throw is
    // wrapped into a failed future, so both reach the one catchError below. `bytes` is moved out
    // and must not be used after this.
    framework::Future<std::string> saving = [&] {
        try {
            return saver(std::move(bytes), kMeasureKmzFileName, kMeasureKmzMime);
        } catch (...) {
            return framework::Future<std::string>::failed(std::current_exception());
        }
    }();
    // The saver's string result is dropped, since callers just need to know when the work has
    // ended.
    return saving.then([](const std::string&) {}).catchError([failed](std::exception_ptr) {
        failed();
    });
}

// Gives the name written inside the KML document; the saved file itself is always called
// kMeasureKmzFileName. The uploaded file's name is taken unchanged, including any extension.
std::string geoExportName(const EasyWorkspaceModel& model) {
    const std::string& name = model.project.uploadedFileName;
    return name.empty() ? std::string(kMeasureDefaultName) : name;
}

// ---- the panel ----

MapAndKmzPanel::MapAndKmzPanel(std::shared_ptr<EasyWorkspaceModel> model,
                               std::function<void()> openKmz, std::function<void()> changed,
                               KmzSaver saver, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      openKmz_(std::move(openKmz)),
      changed_(std::move(changed)),
      saver_(std::move(saver)) {
    // Builds all widgets once with placeholder values and connects them; the closing refresh()
    // fills in the real state. Parts that do not apply are hidden later, not removed.
    framework::setKey(this, QStringLiteral("easy-geo-panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // All content sits in one child, so that refresh() can hide it in a single step when there is
    // no map overlay.
    body_ = new QWidget(this);
    outer->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QColor ink(0x0F, 0x17, 0x2A);
    const QColor grey(0x64, 0x74, 0x8B);

    auto* heading = new QWidget(body_);
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(0);
    headingColumn->addWidget(kit::plainLabel(QStringLiteral("ম্যাপ ও KMZ"), 17, 800, ink, heading));
    headingColumn->addWidget(
        kit::plainLabel(QStringLiteral("Google Maps"), 11, 400, grey, heading));
    column->addWidget(heading);

    QVBoxLayout* mapColumn = nullptr;
    column->addWidget(sectionCard(QStringLiteral("ম্যাপ"), mapColumn, body_));
    labels_ = new kit::ToggleSwitch(false, kSwitchGreen);
    framework::setKey(labels_, QStringLiteral("easy-geo-labels"));
    mapColumn->addWidget(switchRow(QStringLiteral("জায়গা ও রাস্তার নাম"), labels_, body_));
    labels_->setOnToggle([this](bool on) {
        change([this, on] {
            // Checked again at the moment of the tap, because the overlay may have left the
            // project since the panel was built.
            if (model_->project.geoOverlay) model_->project.geoOverlay->labels = on;
        });
    });

    QVBoxLayout* kmzColumn = nullptr;
    column->addWidget(sectionCard(QStringLiteral("KMZ / মৌজা ম্যাপ উপরে বসান"), kmzColumn, body_));
    none_ = kit::plainLabel(QStringLiteral("কোনো KMZ খোলা নেই। KMZ খুলে তার উপর প্লট আঁকতে পারেন।"),
                            12, 400, grey, body_);
    none_->setWordWrap(true);
    framework::setKey(none_, QStringLiteral("easy-geo-overlay-none"));
    kmzColumn->addWidget(none_);
    kmzBox_ = new QWidget(body_);
    auto* kmzRows = new QVBoxLayout(kmzBox_);
    kmzRows->setContentsMargins(0, 0, 0, 0);
    kmzName_ = kit::plainLabel(QString(), 13, 800, ink, kmzBox_);
    framework::setKey(kmzName_, QStringLiteral("easy-geo-overlay-name"));
    kmzName_->setWordWrap(false);
    kmzName_->setTextFormat(Qt::PlainText);
    // The line's width comes from the panel, not from the name; the name is cut to it.
    kmzName_->setSizePolicy(QSizePolicy::Ignored, kmzName_->sizePolicy().verticalPolicy());
    // The width is unknown until the layout has run and changes with the sheet, so the name is cut
    // anew at each resize of the label.
    kmzName_->installEventFilter(this);
    kmzRows->addWidget(kmzName_);
    visible_ = new kit::ToggleSwitch(true, kSwitchGreen);
    framework::setKey(visible_, QStringLiteral("easy-geo-overlay-visible"));
    kmzRows->addWidget(switchRow(QStringLiteral("KMZ দেখান"), visible_, kmzBox_));
    visible_->setOnToggle([this](bool on) {
        change([this, on] {
            if (auto overlay = kmzOverlayOf(*model_)) {
                overlay->settings.visible = on;
                setKmzOverlaySettings(*model_, overlay->settings);
            }
        });
    });
    opacityText_ = kit::plainLabel(QString(), 12, 600, ink, kmzBox_);
    framework::setKey(opacityText_, QStringLiteral("easy-geo-overlay-opacity-text"));
    kmzRows->addWidget(opacityText_);
    opacity_ = new QSlider(Qt::Horizontal, kmzBox_);
    framework::setKey(opacity_, QStringLiteral("easy-geo-overlay-opacity"));
    // Twenty steps cover the whole range, 5 percent each: step 13 stores an opacity of 0.65.
    opacity_->setRange(0, 20);
    kmzRows->addWidget(opacity_);
    connect(opacity_, &QSlider::valueChanged, this, [this](int step) {
        change([this, step] {
            if (auto overlay = kmzOverlayOf(*model_)) {
                overlay->settings.opacity = step / 20.0;
                setKmzOverlaySettings(*model_, overlay->settings);
            }
        });
    });
    kmzColumn->addWidget(kmzBox_);
    // The buttons wrap onto a second line where the sheet is narrow.
    auto* buttons = new QWidget(body_);
    framework::setKey(buttons, QStringLiteral("easy-geo-overlay-buttons"));
    auto* buttonRow = new kit::WrapLayout(buttons, 8, 6, Qt::AlignLeft);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto* open = panelButton("easy-geo-overlay-open", QStringLiteral("KMZ খুলুন"),
                             QColor(0x25, 0x63, 0xEB), buttons);
    fit_ = panelButton("easy-geo-overlay-fit", QStringLiteral("KMZ-এ যান"), ink, buttons);
    remove_ = panelButton("easy-geo-overlay-remove", QStringLiteral("সরান"),
                          QColor(0xDC, 0x26, 0x26), buttons);
    buttonRow->addWidget(open);
    buttonRow->addWidget(fit_);
    buttonRow->addWidget(remove_);
    // At least one whole line of buttons, however tight the sheet.
    buttons->setMinimumHeight(open->sizeHint().height());
    kmzColumn->addWidget(buttons);
    connect(open, &QPushButton::clicked, this, [this] {
        framework::closeModal(this);
        if (openKmz_) openKmz_();
    });
    // This goes past change(): the panel is not read anew and listeners are not notified from
    // here, but `changed_` still runs so that the workspace is saved.
    connect(fit_, &QPushButton::clicked, this, [this] {
        fitToKmz(*model_);
        if (changed_) changed_();
    });
    // After the removal, the refresh inside change() hides the name, slider and both KMZ buttons
    // and brings back the text saying that no KMZ is open.
    connect(remove_, &QPushButton::clicked, this,
            [this] { change([this] { setKmzOverlay(*model_, std::nullopt); }); });

    QVBoxLayout* exportColumn = nullptr;
    column->addWidget(sectionCard(QStringLiteral("এক্সপোর্ট"), exportColumn, body_));
    auto* save =
        panelButton("easy-geo-kmz-export", QStringLiteral("প্লট KMZ হিসেবে সেভ (Google Earth)"),
                    QColor(0x16, 0xA3, 0x4A), body_);
    exportColumn->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] {
        // `saver_` is handed over as a copy, so the button can be used again; if it is empty, the
        // export falls back to the normal storage.
        lastExport_ = saveGoogleMapPlotsKmz(*model_, geoExportName(*model_), saver_);
    });

    // The note with its information icon before the text.
    auto* note = new QWidget(body_);
    framework::setKey(note, QStringLiteral("easy-geo-note"));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(6);
    auto* noteIcon = new QLabel(note);
    framework::setKey(noteIcon, QStringLiteral("easy-geo-note-icon"));
    noteIcon->setFixedSize(16, 16);
    noteIcon->setPixmap(namedFontIcon("info", grey, 16).pixmap(16, 16));
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    auto* noteText = kit::plainLabel(
        QStringLiteral("স্যাটেলাইট ছবি থেকে মাপ — কয়েক ফুট কম-বেশি হতে পারে। আইনি মাপের জন্য মৌজা "
                       "ম্যাপ বা সার্ভে ব্যবহার করুন।"),
        11, 400, grey, note);
    noteText->setWordWrap(true);
    framework::setKey(noteText, QStringLiteral("easy-geo-note-text"));
    noteRow->addWidget(noteText, 1);
    column->addWidget(note);
    // Has to come last, since refresh() touches nearly every widget made above.
    refresh();
}

// Cuts the full name to the label's present width. Before the first layout the width can be zero,
// and then the whole name is set; the resize that follows cuts it. The cut starts from
// `kmzFullName_`, not from the shown text, so a wider label gets letters back.
void MapAndKmzPanel::showKmzName() {
    const int line = kmzName_->contentsRect().width();
    kmzName_->setText(line > 0 ? kmzName_->fontMetrics().elidedText(kmzFullName_, Qt::ElideRight,
                                                                     line)
                               : kmzFullName_);
}

// The resize is observed and passed on, not consumed, so the label still handles it itself.
bool MapAndKmzPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == kmzName_ && event->type() == QEvent::Resize) showKmzName();
    return QWidget::eventFilter(watched, event);
}

// The common path for edits made in the panel. The order matters: the edit writes the model,
// refresh() reads it back into the widgets, and listeners and `changed_` then find both in
// agreement.
void MapAndKmzPanel::change(const std::function<void()>& edit) {
    edit();
    refresh();
    model_->notifyListeners();
    if (changed_) changed_();
}

// Reads the model into the widgets and writes nothing back, so it can be called at any time after
// construction.
void MapAndKmzPanel::refresh() {
    const auto& geo = model_->project.geoOverlay;
    body_->setVisible(geo.has_value());
    if (!geo) {
        // Hiding the body alone would leave the panel its own room in the sheet; the zero size
        // takes that away too.
        setFixedSize(0, 0);
        return;
    }
    // setFixedSize sets both the minimum and the maximum, so both must be released here, or a
    // panel once collapsed would stay at zero when an overlay appears.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Without the blocker, setValue() below would emit valueChanged, which runs change(), and a
    // mere display update would notify listeners, trigger a save and replace the stored opacity by
    // the slider's rounded step.
    const QSignalBlocker blockOpacity(opacity_);
    labels_->setOn(geo->labels);
    // With `road` set the labels switch is locked, but it still shows the stored value, which is
    // left as it is.
    labels_->setEnabled(!geo->road);
    const auto overlay = kmzOverlayOf(*model_);
    none_->setVisible(!overlay);
    kmzBox_->setVisible(overlay.has_value());
    fit_->setVisible(overlay.has_value());
    remove_->setVisible(overlay.has_value());
    // The KMZ widgets keep their old values while hidden; they are filled again as soon as an
    // overlay is present.
    if (!overlay) return;
    const GeoOverlayLayerSettings& s = overlay->settings;
    kmzFullName_ = s.name.empty() ? QStringLiteral("KMZ") : QString::fromStdString(s.name);
    showKmzName();
    kmzName_->setToolTip(kmzFullName_);
    visible_->setOn(s.visible);
    // Stored values outside 0 to 1 are limited for display, without changing the model.
    const double opacity = std::clamp(s.opacity, 0.0, 1.0);
    opacityText_->setText(QStringLiteral("স্বচ্ছতা: ") +
                          formatBengaliDigits(QString::number(std::lround(opacity * 100))) +
                          QStringLiteral("%"));
    // The text is finer than the slider: an opacity of 0.62 reads 62 percent while the slider
    // stands at step 12, which is 60 percent. The model keeps 0.62 until the slider is moved.
    opacity_->setValue(static_cast<int>(std::lround(opacity * 20)));
    opacity_->setEnabled(s.visible);
}

framework::Future<std::any> showGeoSheet(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    // The sheet's builder holds this shared pointer, so the model stays alive for the panel
    // whatever the screen does.
    auto model = workspace.sharedModel();
    framework::BottomSheetOptions options;
    options.background = QColor(Qt::white);
    options.key = QStringLiteral("easy-geo-sheet-route");
    // Errors of the KMZ picking end here without a message from the sheet.
    auto openKmz =
        workspace.guarded([ws] { pickKmzOverlay(*ws).catchError([](std::exception_ptr) {}); });
    // A burst of changes (the opacity slider) is saved once, when the short timer runs.
    auto changed = workspace.guarded([ws] { ws->forceAutosave(); });
    return framework::showAppBottomSheet(
        workspace.screen(),
        [model, openKmz, changed](QWidget* parent) -> QWidget* {
            // The panel scrolls inside the sheet where the window is too low for all of it,
            // rather than having its cards pressed together.
            auto* scroll = new QScrollArea(parent);
            framework::setKey(scroll, QStringLiteral("easy-geo-sheet-scroll"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* frame = new QWidget();
            auto* margin = new QVBoxLayout(frame);
            margin->setContentsMargins(16, 0, 16, 16);
            // The empty saver makes the panel's export use the normal storage.
            margin->addWidget(new MapAndKmzPanel(model, openKmz, changed, {}, frame));
            // Never pressed below the height it asks for: the rest scrolls.
            frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
            scroll->setWidget(frame);
            // QScrollArea::setWidget() switches the widget's background filling on, so it must be
            // switched off after that call; together with the viewport below, this lets the
            // sheet's white ground show through.
            frame->setAutoFillBackground(false);
            scroll->viewport()->setAutoFillBackground(false);
            // As tall as the panel wants; the sheet caps it and the rest scrolls.
            scroll->setMinimumHeight(std::min(frame->sizeHint().height(), 240));
            scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            return scroll;
        },
        options);
}

}  // namespace quillmark::easy
