#include "freeform/maps/map_layer_dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <vector>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/live_sheet.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/project_document.h"
#include "freeform/maps/calibration_flow.h"
#include "freeform/maps/map_files.h"
#include "freeform/maps/map_upload.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_label.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::freeform {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString q(const std::string& value) {
    return QString::fromStdString(value);
}

QLabel* label(const QString& content, int size, int weight, const QString& colour, QWidget* parent,
              const QString& key = {}) {
    auto* shown = new QLabel(content, parent);
    if (!key.isEmpty()) framework::setKey(shown, key);
    shown->setWordWrap(true);
    shown->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;font-weight:%3;background:none;")
                             .arg(colour)
                             .arg(size)
                             .arg(weight));
    return shown;
}

QPushButton* button(const QString& caption, const QString& key, QWidget* parent,
                    const QString& colour = QStringLiteral("#0F1B2D")) {
    auto* pressed = new QPushButton(caption, parent);
    framework::setKey(pressed, key);
    pressed->setCursor(Qt::PointingHandCursor);
    pressed->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;background:white;border:1px solid #E0E3DE;"
                       "border-radius:8px;padding:5px 10px;font-weight:600;}"
                       "QPushButton:disabled{color:#8B98AC;}")
            .arg(colour));
    return pressed;
}

MapLayer* layerOf(ProjectDocument& document, const std::string& id) {
    for (MapLayer& layer : document.mapDocuments) {
        if (layer.id == id) return &layer;
    }
    return nullptr;
}

// Closes the dialog that holds `inside`, then runs `then` while the workspace is open.
void closeThen(QWidget* inside, const WorkspaceRef& ref,
               const std::function<void(FreeformWorkspace&)>& then) {
    if (inside) framework::closeModal(inside);
    if (FreeformWorkspace* ws = ref.get()) then(*ws);
}

}  // namespace

MapLayerListItem::MapLayerListItem(FreeformWorkspace& workspace, const MapLayer& layer,
                                   QWidget* parent)
    : QFrame(parent) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const WorkspaceRef ref(workspace);
    const std::string id = layer.id;
    const QString key = QStringLiteral("map-layer-") + q(id);

    QFrame* card = this;
    framework::setKey(card, key);
    card->setStyleSheet(
        QStringLiteral("QFrame#%1{background:white;border:1px solid #E0E3DE;border-radius:12px;}")
            .arg(key));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    // Visibility, name and source, fit, delete.
    auto* first = new QHBoxLayout();
    // An eye while the layer shows, a crossed-out eye while it is hidden; the words are its tip.
    QPushButton* eye = button(QString(), key + "-visible", card);
    const QString eyeWords = layer.visible ? text("লুকান") : text("দেখান");
    eye->setToolTip(eyeWords);
    eye->setAccessibleName(eyeWords);
    eye->setIcon(namedFontIcon(layer.visible ? "visibility" : "visibility_off",
                               layer.visible ? QColor(0x10, 0x3D, 0x32) : QColor(0x8B, 0x98, 0xAC),
                               18));
    eye->setIconSize(QSize(18, 18));
    eye->setProperty("shown", layer.visible);
    QObject::connect(eye, &QPushButton::clicked, card, [ref, id] {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        ws->applyChange(
            [&id](ProjectDocument& document) {
                if (MapLayer* target = layerOf(document, id)) target->visible = !target->visible;
            },
            false);
        mapUnderlayOf(*ws).notifyChanged(*ws);
    });
    first->addWidget(eye, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    // A long file name takes two lines at most and ends in an ellipsis.
    kit::TextLook nameLook;
    nameLook.size = 14;
    nameLook.weight = 800;
    nameLook.color = QColor(0x0F, 0x1B, 0x2D);
    nameLook.maxLines = 2;
    auto* name = new kit::KitLabel(q(layer.name), nameLook, card);
    framework::setKey(name, key + "-name");
    names->addWidget(name);
    const bool open = underlay.sources.count(id) != 0;
    const QString source =
        open ? QStringLiteral("Preview ready")
             : QStringLiteral("<span style=\"color:#DC2626\">Source পাওয়া যায়নি</span>");
    QLabel* sourceLine = label(source + QStringLiteral(" · ") + q(layer.mediaType).toHtmlEscaped(),
                               11, 500, QStringLiteral("#4A5A70"), card, key + "-source");
    sourceLine->setTextFormat(Qt::RichText);
    names->addWidget(sourceLine);
    first->addLayout(names, 1);
    QPushButton* fit = button(text("Map fit করুন"), key + "-fit", card);
    QObject::connect(fit, &QPushButton::clicked, card, [card, ref, id] {
        closeThen(card, ref, [&id](FreeformWorkspace& ws) {
            if (const MapLayer* target = findMapLayer(ws.document(), id)) {
                fitViewToMapLayer(ws, *target);
            }
        });
    });
    first->addWidget(fit, 0, Qt::AlignTop);
    QPushButton* remove = button(text("মুছুন"), QStringLiteral("map-layer-delete-") + q(id), card,
                                 QStringLiteral("#DC2626"));
    QObject::connect(remove, &QPushButton::clicked, card, [ref, id] {
        if (FreeformWorkspace* ws = ref.get()) deleteMapLayer(*ws, id);
    });
    first->addWidget(remove, 0, Qt::AlignTop);
    column->addLayout(first);

    // Opacity.
    auto* opacityRow = new QHBoxLayout();
    opacityRow->addWidget(
        label(QStringLiteral("Opacity"), 12, 600, QStringLiteral("#4A5A70"), card));
    auto* slider = new QSlider(Qt::Horizontal, card);
    framework::setKey(slider, key + "-opacity");
    slider->setRange(0, 100);
    const int percent = static_cast<int>(std::lround(std::clamp(layer.opacity, 0.0, 1.0) * 100));
    slider->setValue(percent);
    opacityRow->addWidget(slider, 1);
    QLabel* value = label(q(formatBengaliDigits(percent) + "%"), 12, 700, QStringLiteral("#0F1B2D"),
                          card, key + "-opacity-value");
    value->setWordWrap(false);
    opacityRow->addWidget(value);
    QObject::connect(slider, &QSlider::valueChanged, card, [ref, id](int moved) {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        ws->applyChange(
            [&id, moved](ProjectDocument& document) {
                if (MapLayer* target = layerOf(document, id)) {
                    target->opacity = std::clamp(moved / 100.0, 0.0, 1.0);
                }
            },
            false);
        mapUnderlayOf(*ws).notifyChanged(*ws);
    });
    column->addLayout(opacityRow);

    // Page and calibration.
    auto* pageRow = new QHBoxLayout();
    const std::int64_t pages = std::max<std::int64_t>(layer.renderMeta.pageCount.value_or(1), 1);
    if (pages < 2) {
        pageRow->addWidget(label(QStringLiteral("Single page"), 12, 500, QStringLiteral("#4A5A70"),
                                 card, key + "-page"));
    } else {
        QPushButton* previous = button(text("আগের পাতা"), key + "-page-prev", card);
        previous->setEnabled(layer.pageIndex > 0);
        QObject::connect(previous, &QPushButton::clicked, card, [ref, id] {
            if (FreeformWorkspace* ws = ref.get()) (void)changeLayerPage(*ws, id, -1);
        });
        pageRow->addWidget(previous);
        pageRow->addWidget(
            label(q(formatBengaliDigits(layer.pageIndex + 1) + "/" + formatBengaliDigits(pages)),
                  12, 700, QStringLiteral("#0F1B2D"), card, key + "-page"));
        QPushButton* next = button(text("পরের পাতা"), key + "-page-next", card);
        next->setEnabled(layer.pageIndex + 1 < pages);
        QObject::connect(next, &QPushButton::clicked, card, [ref, id] {
            if (FreeformWorkspace* ws = ref.get()) (void)changeLayerPage(*ws, id, +1);
        });
        pageRow->addWidget(next);
    }
    pageRow->addStretch(1);
    const CalibrationChip chip = calibrationChipOf(layer);
    const QColor chipColour = QColor::fromRgb(chip.colour);
    QLabel* chipLabel = label(chip.text, 11, 700, chipColour.name(), card, key + "-calibration");
    chipLabel->setWordWrap(false);
    chipLabel->setStyleSheet(chipLabel->styleSheet() +
                             QStringLiteral("background:rgba(%1,%2,%3,31);border-radius:8px;"
                                            "padding:2px 8px;")
                                 .arg(chipColour.red())
                                 .arg(chipColour.green())
                                 .arg(chipColour.blue()));
    pageRow->addWidget(chipLabel);
    column->addLayout(pageRow);

    // Scale actions.
    auto* actions = new QHBoxLayout();
    QPushButton* scale = button(layer.calibration ? text("Scale পুনরায়") : text("Scale ঠিক করুন"),
                                key + "-scale", card);
    QObject::connect(scale, &QPushButton::clicked, card, [card, ref, id] {
        closeThen(card, ref, [&id](FreeformWorkspace& ws) {
            if (const MapLayer* target = findMapLayer(ws.document(), id))
                calibrateLayer(ws, *target);
        });
    });
    actions->addWidget(scale);
    if (layer.calibration) {
        QPushButton* check = button(text("দূরত্ব যাচাই"), key + "-check", card);
        QObject::connect(check, &QPushButton::clicked, card, [card, ref, id] {
            closeThen(card, ref, [&id](FreeformWorkspace& ws) {
                if (const MapLayer* target = findMapLayer(ws.document(), id))
                    verifyLayer(ws, *target);
            });
        });
        actions->addWidget(check);
    }
    actions->addStretch(1);
    column->addLayout(actions);
}

namespace {

QWidget* buildMapLayersSheet(FreeformWorkspace& workspace, QWidget* parent) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const WorkspaceRef ref(workspace);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QPushButton* select = button(text("PDF, ছবি বা TIFF নির্বাচন করুন"),
                                 QStringLiteral("map-file-select-button"), body);
    select->setEnabled(!underlay.busy);
    QObject::connect(select, &QPushButton::clicked, body, [body, ref] {
        closeThen(body, ref, [](FreeformWorkspace& ws) { (void)pickAndUploadMap(ws); });
    });
    column->addWidget(select);
    if (underlay.busy && underlay.progressText) {
        // A small ring that turns beside what is being done.
        auto* busyRow = new QHBoxLayout();
        busyRow->setSpacing(8);
        auto* spinner = new ProgressRing(body, 16, QColor(0x25, 0x63, 0xEB));
        framework::setKey(spinner, QStringLiteral("map-layers-spinner"));
        busyRow->addWidget(spinner, 0, Qt::AlignVCenter);
        busyRow->addWidget(label(q(*underlay.progressText), 12, 500, QStringLiteral("#4A5A70"),
                                 body, QStringLiteral("map-layers-progress")),
                           1);
        column->addLayout(busyRow);
    }
    column->addWidget(label(text("এই ধাপে map preview হবে। Scale calibration না করা পর্যন্ত এটি শুধু "
                                 "reference—পরিমাপের জন্য এখনই নির্ভর করবেন না।"),
                            12, 500, QStringLiteral("#B45309"), body));
    // The note on the right takes the room the heading leaves, on one line where it fits.
    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    QLabel* heading = label(QStringLiteral("Map layers"), 14, 800, QStringLiteral("#0F1B2D"), body,
                            QStringLiteral("map-layers-heading"));
    heading->setWordWrap(false);
    header->addWidget(heading, 0, Qt::AlignVCenter);
    QLabel* kept = label(text("মূল ফাইল এই ডিভাইসে নিরাপদে রাখা হয়"), 11, 500,
                         QStringLiteral("#4A5A70"), body, QStringLiteral("map-layers-kept-note"));
    kept->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(kept, 1);
    column->addLayout(header);
    const auto& layers = workspace.document().mapDocuments;
    if (layers.empty()) {
        column->addWidget(label(text("এখনও কোনো map layer নেই"), 13, 500, QStringLiteral("#4A5A70"),
                                body, QStringLiteral("map-layers-empty")));
    }
    for (const MapLayer& layer : layers) column->addWidget(new MapLayerListItem(workspace, layer, body));
    column->addStretch(1);
    return new SectionCard(text("ম্যাপ থেকে পরিমাপ করুন"),
                           text("PDF/JPG/PNG ম্যাপকে drawing-এর নিচে পরিষ্কার underlay হিসেবে নিন।"),
                           namedFontIcon("layers", QColor(0x25, 0x63, 0xEB), 22), body, nullptr,
                           QMargins(16, 16, 16, 16), QStringLiteral("map-layers-dialog"), parent);
}

struct ViewSwitch {
    const char* id;
    const char* icon;  // the icon-font glyph
    const char* title;
    const char* subtitle;
    bool WorkspaceSettings::*setting;
};

const ViewSwitch kViewSwitches[] = {
    {"map", "map", "ম্যাপ", "Background map", &WorkspaceSettings::showMouzaMapUnderlay},
    {"dimensions", "straighten", "বাহুর মাপ", "Side measurement",
     &WorkspaceSettings::liveDrawingDimensions},
    {"area", "square_foot", "ক্ষেত্রফল", "Plot area", &WorkspaceSettings::liveDrawingArea},
    {"geometry", "architecture", "কর্ণ ও কোণ", "Default বন্ধ",
     &WorkspaceSettings::showMouzaGeometryMeasurements},
    {"snap", "gps_fixed", "Point Snap", "কাছের corner বা line-এ নিখুঁতভাবে বসবে",
     &WorkspaceSettings::mouzaPointSnapEnabled},
};

const QColor kSwitchOn(0x10, 0x3D, 0x32);
const QColor kSwitchOff(0x8B, 0x98, 0xAC);

// The rows in two columns of (width - 8) / 2 once the dialog is at least 380 wide, else in one;
// the dialog's width is the grid's plus the card's side padding.
class ViewSwitchGrid : public QWidget {
  public:
    ViewSwitchGrid(int sidePadding, QWidget* parent)
        : QWidget(parent), sidePadding_(sidePadding), grid_(new QGridLayout(this)) {
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setSpacing(8);
    }
    void addRow(QWidget* row) {
        rows_.push_back(row);
        place();
    }
    static int columnsFor(int dialogWidth) { return dialogWidth >= 380 ? 2 : 1; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (columnsFor(width() + sidePadding_) != columns_) place();
    }

  private:
    void place() {
        columns_ = columnsFor(width() + sidePadding_);
        setProperty("columns", columns_);
        for (QWidget* row : rows_) grid_->removeWidget(row);
        for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
        for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
            grid_->addWidget(rows_[static_cast<std::size_t>(i)], i / columns_, i % columns_);
        }
    }

    int sidePadding_;
    QGridLayout* grid_;
    std::vector<QWidget*> rows_;
    int columns_ = 1;
};

// One toggle row: its icon, the title over the subtitle, and the switch symbol at the end.
QPushButton* viewSwitchRow(const ViewSwitch& view, bool on, QWidget* parent) {
    auto* row = new QPushButton(parent);
    framework::setKey(row, QStringLiteral("mouza-view-") + QLatin1String(view.id));
    row->setCheckable(true);
    row->setChecked(on);
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(text(view.title));
    row->setStyleSheet(on ? QStringLiteral("QPushButton{border-radius:10px;background:#E4F0EA;"
                                           "border:1px solid #103D32;}")
                          : QStringLiteral("QPushButton{border-radius:10px;background:white;"
                                           "border:1px solid #E0E3DE;}"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);
    const auto glyph = [row](const char* name, const QColor& colour, int size, const char* key) {
        auto* shown = new QLabel(row);
        framework::setKey(shown, QString::fromLatin1(key));
        shown->setPixmap(namedFontIcon(name, colour, size).pixmap(size, size));
        shown->setFixedSize(size, size);
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        return shown;
    };
    line->addWidget(
        glyph(view.icon, on ? kSwitchOn : QColor(0x4A, 0x5A, 0x70), 20, "mouza-view-icon"), 0,
        Qt::AlignVCenter);
    auto* words = new QVBoxLayout();
    words->setSpacing(1);
    QLabel* title = label(text(view.title), 13, on ? 800 : 700,
                          on ? QStringLiteral("#103D32") : QStringLiteral("#0F1B2D"), row,
                          QStringLiteral("mouza-view-title"));
    QLabel* subtitle = label(text(view.subtitle), 11, 500, QStringLiteral("#4A5A70"), row,
                             QStringLiteral("mouza-view-subtitle"));
    for (QLabel* shownText : {title, subtitle}) {
        shownText->setAttribute(Qt::WA_TransparentForMouseEvents);
        words->addWidget(shownText);
    }
    line->addLayout(words, 1);
    line->addWidget(glyph(on ? "toggle_on" : "toggle_off", on ? kSwitchOn : kSwitchOff, 30,
                          "mouza-view-switch"),
                    0, Qt::AlignVCenter);
    row->setMinimumHeight(line->sizeHint().height());
    return row;
}

QWidget* buildViewSettingsSheet(FreeformWorkspace& workspace, QWidget* parent) {
    const WorkspaceRef ref(workspace);
    const QMargins padding(16, 16, 16, 16);
    auto* body = new ViewSwitchGrid(padding.left() + padding.right(), nullptr);
    framework::setKey(body, QStringLiteral("mouza-view-grid"));
    for (const ViewSwitch& view : kViewSwitches) {
        const bool on = workspace.settings().*view.setting;
        QPushButton* row = viewSwitchRow(view, on, body);
        const auto setting = view.setting;
        QObject::connect(row, &QPushButton::clicked, body, [ref, setting] {
            if (FreeformWorkspace* ws = ref.get()) {
                ws->updateSettings([setting](WorkspaceSettings& s) { s.*setting = !(s.*setting); });
            }
        });
        body->addRow(row);
    }
    return new SectionCard(text("মৌজা ম্যাপ · View Settings"),
                           text("Canvas-এর দৃশ্য ও point snap নিয়ন্ত্রণ করে"), {}, body, nullptr,
                           padding, QStringLiteral("mouza-view-settings-dialog"), parent);
}

}  // namespace

CalibrationChip calibrationChipOf(const MapLayer& layer) {
    if (!layer.calibration) return {text("Scale করা হয়নি"), 0x8B98AC};
    if (!layer.calibration->verification) return {text("Scale সেট · যাচাই বাকি"), 0xB45309};
    const double error = layer.calibration->verification->errorPercent;
    const QString shown =
        QStringLiteral("Error ") + q(formatBengaliDigits(toStringAsFixed(error, 2))) + "%";
    if (error <= 0.2) return {shown, 0x10B981};
    if (error <= 1.0) return {shown, 0xB45309};
    return {shown, 0xDC2626};
}

framework::Future<void> openMapLayersDialog(QWidget* context, FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // The sheet also shows the underlay's own state (the open sources, a file being opened).
    return showLiveWorkspaceDialog(context, workspace, buildMapLayersSheet, 0.88, 560, {&underlay})
        .then([](const std::any&) {});
}

framework::Future<void> openMapViewSettings(QWidget* context, FreeformWorkspace& workspace) {
    return showLiveWorkspaceDialog(context, workspace, buildViewSettingsSheet)
        .then([](const std::any&) {});
}

framework::Future<void> changeLayerPage(FreeformWorkspace& workspace, const std::string& layerId,
                                        int step) {
    const MapLayer* layer = findMapLayer(workspace.document(), layerId);
    if (!layer) return framework::readyFuture();
    const std::int64_t pages = std::max<std::int64_t>(layer->renderMeta.pageCount.value_or(1), 1);
    const std::int64_t target = std::clamp<std::int64_t>(layer->pageIndex + step, 0, pages - 1);
    if (target == layer->pageIndex) return framework::readyFuture();
    const std::optional<std::vector<std::uint8_t>> bytes =
        workspace.store().readBytes(mapSourceKey(layerId));
    if (!bytes) {
        workspace.showError("এই PDF-এর মূল ফাইল পাওয়া যাচ্ছে না।");
        return framework::readyFuture();
    }
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    underlay.busy = true;
    underlay.progressText = "PDF page " + formatBengaliDigits(target + 1) + " render হচ্ছে…";
    underlay.notifyChanged(workspace);
    const WorkspaceRef ref(workspace);
    const std::string name = layer->name;
    auto finish = [ref] {
        if (FreeformWorkspace* ws = ref.get()) {
            MapUnderlayState& state = mapUnderlayOf(*ws);
            state.busy = false;
            state.progressText.reset();
            state.notifyChanged(*ws);
        }
    };
    framework::Future<mapfolders::MapSourcePtr> opening = [&]() {
        try {
            return openWorkspaceMapSource(workspace, name, *bytes, static_cast<int>(target) + 1);
        } catch (...) {
            return framework::Future<mapfolders::MapSourcePtr>::failed(std::current_exception());
        }
    }();
    return opening
        .then([ref, layerId, target](const mapfolders::MapSourcePtr& source) {
            FreeformWorkspace* ws = ref.get();
            if (!ws) {
                if (source) source->close();
                return;
            }
            if (!source) throw std::runtime_error("no source");
            MapUnderlayState& state = mapUnderlayOf(*ws);
            if (auto old = state.sources.find(layerId); old != state.sources.end() && old->second) {
                old->second->close();
            }
            state.sources[layerId] = source;
            const double width = source->sourceWidth();
            const double height = source->sourceHeight();
            ws->applyChange(
                [&](ProjectDocument& document) {
                    MapLayer* changed = layerOf(document, layerId);
                    if (!changed) return;
                    changed->pageIndex = target;
                    changed->renderMeta.width = width;
                    changed->renderMeta.height = height;
                    if (changed->mediaType == "application/pdf") {
                        changed->renderMeta.pdfPageWidth = width / 3;
                        changed->renderMeta.pdfPageHeight = height / 3;
                    } else {
                        changed->renderMeta.pdfPageWidth.reset();
                        changed->renderMeta.pdfPageHeight.reset();
                    }
                    if (changed->placement) {
                        changed->placement->height =
                            changed->placement->width * height / std::max(width, 1.0);
                        changed->placement->provisional = true;
                    }
                    changed->calibration.reset();
                },
                false);
        })
        .catchError([ref](std::exception_ptr) {
            if (FreeformWorkspace* ws = ref.get()) ws->showError("PDF page পরিবর্তন করা যায়নি।");
        })
        .whenComplete(finish);
}

void deleteMapLayer(FreeformWorkspace& workspace, const std::string& layerId) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (auto open = underlay.sources.find(layerId); open != underlay.sources.end()) {
        if (open->second) open->second->close();
        underlay.sources.erase(open);
    }
    underlay.loadedLayers.erase(layerId);
    underlay.loadingLayerIds.erase(layerId);
    underlay.failedLayerIds.erase(layerId);
    if (underlay.selectedLayerId == layerId) underlay.selectedLayerId.reset();
    if (underlay.editedLayerId == layerId) underlay.editedLayerId.reset();
    if (underlay.calibration && underlay.calibration->layerId == layerId)
        underlay.calibration.reset();
    workspace.applyChange(
        [&layerId](ProjectDocument& document) {
            auto& layers = document.mapDocuments;
            layers.erase(std::remove_if(layers.begin(), layers.end(),
                                        [&layerId](const MapLayer& l) { return l.id == layerId; }),
                         layers.end());
        },
        false);
    try {
        workspace.store().deleteBytes(mapSourceKey(layerId));
    } catch (...) {
        // The bytes of a removed layer are only a cache; a failed removal changes nothing shown.
    }
    underlay.notifyChanged(workspace);
}

}  // namespace quillmark::freeform
