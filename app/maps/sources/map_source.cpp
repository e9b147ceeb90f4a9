#include "maps/sources/map_source.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cmath>
#include <cstring>

#include "maps/sources/raster_dpi.h"
#include "maps/sources/tile_painting.h"
#include "shell/images/image_decoding.h"
#include "shell/prefs/app_measure_preferences.h"
#include "storage/core/storage_errors.h"

namespace quillmark::mapsources {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

int wholeOr(std::optional<double> value, int fallback) {
    if (!value || !std::isfinite(*value) || std::abs(*value) > 2147483647.0) return fallback;
    return static_cast<int>(*value);
}

// Decodes the first frame of the PNG preview; throws the decoder's error text.
QImage decodePreview(const std::vector<std::uint8_t>& png) {
    // Read in place: the preview is tens of megabytes, and the reader only reads it.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()),
                                              static_cast<qsizetype>(png.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (prepareImageReader(reader) == ImageDecodeFailure::tooLarge) {
        throw MapSourceError(imageDecodeFailureText(ImageDecodeFailure::tooLarge).toStdString());
    }
    QImage image = reader.read();
    if (image.isNull()) throw MapSourceError(reader.errorString().toStdString());
    return image;
}

// The native side's answer to an open that named a file it cannot take as the app holds it.
bool isMapFileUnavailable(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const storage::NativeCallError& native) {
        return std::string(native.what()) == kMapFileUnavailableMessage;
    } catch (...) {
        return false;
    }
}

EncodableValue idArguments(const std::string& id) {
    return EncodableValue(EncodableMap{{EncodableValue("id"), EncodableValue(id)}});
}

}  // namespace

std::optional<MapSourceInfo> readMapSourceInfo(const EncodableValue& reply) {
    if (!reply.is<EncodableMap>()) return std::nullopt;
    const auto* id = embedding::findStringKey(reply, "id");
    if (!id || !id->is<std::string>()) return std::nullopt;
    MapSourceInfo info;
    info.id = id->as<std::string>();
    info.width = numberValue(embedding::findStringKey(reply, "width")).value_or(0);
    info.height = numberValue(embedding::findStringKey(reply, "height")).value_or(0);
    info.dpi = numberValue(embedding::findStringKey(reply, "dpi"));
    info.pages = wholeOr(numberValue(embedding::findStringKey(reply, "pages")), 1);
    if (const auto* preview = embedding::findStringKey(reply, "preview")) {
        if (const auto* bytes = preview->getIf<std::vector<std::uint8_t>>()) info.preview = *bytes;
    }
    const auto* tiff = embedding::findStringKey(reply, "tiff");
    info.tiff = tiff && *tiff == EncodableValue(true);
    info.orientation = wholeOr(numberValue(embedding::findStringKey(reply, "orientation")), 1);
    return info;
}

int previewMaxOf(MapQuality quality) {
    return static_cast<int>(dataOf(quality).maxPreviewSize);
}

double tileScaleOf(MapQuality quality) {
    return dataOf(quality).scale;
}

framework::Future<std::shared_ptr<MapSource>> MapSource::open(const storage::PickedFile& file,
                                                              std::function<void()> onChange,
                                                              int page,
                                                              MapSourceOpenOptions options) {
    try {
        checkMapSourceSize(file.bytes, storage::fileExtensionOf(file) == "pdf");
    } catch (...) {
        return framework::Future<std::shared_ptr<MapSource>>::failed(std::current_exception());
    }
    return open(storage::PickedFile(file), std::move(onChange), page, std::move(options));
}

framework::Future<std::shared_ptr<MapSource>> MapSource::open(storage::PickedFile&& file,
                                                              std::function<void()> onChange,
                                                              int page,
                                                              MapSourceOpenOptions options) {
    const MapQuality quality = options.quality.value_or(appMeasurePreferences().value().mapQuality);
    const int previewMax = options.previewMax.value_or(previewMaxOf(quality));
    MapNativeCall call = options.call ? std::move(options.call) : hostMapNativeCall();
    RasterCache* cache = options.cache;
    const bool smoothDownscale = options.smoothDownscale;
    const bool isPdf = storage::fileExtensionOf(file) == "pdf";
    // Refused before the bytes are copied at all: a file the plug-in would refuse for its size
    // would otherwise be held four times over on its way there.
    try {
        checkMapSourceSize(file.bytes, isPdf);
    } catch (...) {
        return framework::Future<std::shared_ptr<MapSource>>::failed(std::current_exception());
    }
    const std::string name = file.name;
    const std::optional<std::string> uri = file.uri;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(file.bytes));

    // The arguments besides the file, built by moves (a braced list, and a map copied into its
    // value, would copy a lent file's bytes once more).
    const auto arguments = [=] {
        EncodableMap map;
        map.emplace(EncodableValue("pdf"), EncodableValue(isPdf));
        map.emplace(EncodableValue("page"), EncodableValue(static_cast<std::int32_t>(page)));
        map.emplace(EncodableValue("previewMax"),
                    EncodableValue(static_cast<std::int32_t>(previewMax)));
        map.emplace(EncodableValue("hq"), EncodableValue(quality == MapQuality::full));
        return map;
    };
    // The bytes are lent to the call's arguments, which are encoded before the call returns,
    // and then taken back for the source to keep, so that the app side holds them once besides
    // the encoded message.
    const auto sendBytes = [=] {
        EncodableMap map = arguments();
        map.emplace(EncodableValue("bytes"), EncodableValue(std::move(*bytes)));
        EncodableValue packed(std::move(map));
        const auto takeBack = [&] {
            *bytes = std::move(packed.as<EncodableMap>()
                                   .at(EncodableValue("bytes"))
                                   .as<std::vector<std::uint8_t>>());
        };
        try {
            framework::Future<EncodableValue> reply = call("openMapSource", packed);
            takeBack();
            return reply;
        } catch (...) {
            takeBack();
            throw;
        }
    };
    // A file the user picked is named to the native side instead, with its size and digest:
    // the native side reads its own copy from the disk in pieces and the file's bytes never
    // cross the channel, so neither side holds them twice. When that file is not what the app
    // holds any more (changed, moved away), the bytes go after all.
    const auto sendName = [=] {
        EncodableMap map = arguments();
        map.emplace(EncodableValue("uri"), EncodableValue(*uri));
        map.emplace(EncodableValue("size"),
                    EncodableValue(static_cast<std::int64_t>(bytes->size())));
        map.emplace(EncodableValue("digest"),
                    EncodableValue(static_cast<std::int64_t>(mapFileDigest(*bytes))));
        return call("openMapSource", EncodableValue(std::move(map)));
    };

    const auto finish = [=, onChange = std::move(onChange)](
                            const EncodableValue& answer) -> std::shared_ptr<MapSource> {
        std::optional<MapSourceInfo> info = readMapSourceInfo(answer);
        if (!info) throw MapSourceError(kMapOpenFailedMessage);
        QImage preview;
        try {
            preview = decodePreview(info->preview);
        } catch (...) {
            // The native side holds the source already; nobody else can close it.
            sendWithoutWaiting(call, "closeMapSource", idArguments(info->id));
            throw;
        }
        std::shared_ptr<MapSource> source(new MapSource());
        source->id_ = info->id;
        source->name_ = name;
        source->bytes_ = bytes;
        // Taken, not copied: a sheet's preview is tens of megabytes.
        source->previewBytes_ = std::move(info->preview);
        source->preview_ = preview;
        source->previewWidth_ = preview.width();
        source->previewHeight_ = preview.height();
        source->width_ = info->width;
        source->height_ = info->height;
        source->dpi_ = info->dpi;
        if (!isPdf && !(info->dpi && *info->dpi > 0)) {
            if (const auto declared = declaredImageDpi(*bytes)) source->dpi_ = declared->dpi;
        }
        source->isPdf_ = isPdf;
        source->isTiff_ = info->tiff;
        source->pageCount_ = info->pages;
        source->page_ = page;
        source->orientation_ = info->orientation;
        source->quality_ = quality;
        source->onChange_ = onChange;
        source->call_ = call;
        MapTileRenderer::Setup setup;
        setup.onChange = onChange;
        setup.preview = preview;
        setup.size = SourceSize{info->width, info->height};
        setup.sourceId = info->id;
        setup.isPdf = isPdf;
        setup.qualityScale = tileScaleOf(quality);
        setup.call = call;
        setup.cache = cache;
        setup.smoothDownscale = smoothDownscale;
        source->renderer_ = MapTileRenderer::create(std::move(setup));
        return source;
    };

    using Opened = framework::Future<std::shared_ptr<MapSource>>;
    const bool named = uri && !uri->empty() && !bytes->empty();
    Opened first;
    try {
        first = (named ? sendName() : sendBytes()).then(finish);
    } catch (...) {
        return Opened::failed(std::current_exception());
    }
    if (!named) return first;
    framework::Promise<std::shared_ptr<MapSource>> opened;
    first.onComplete([opened, sendBytes, finish](const Opened& done) {
        if (done.hasError() && isMapFileUnavailable(done.error())) {
            try {
                opened.completeFrom(sendBytes().then(finish));
            } catch (...) {
                opened.completeError(std::current_exception());
            }
            return;
        }
        opened.completeFrom(done);
    });
    return opened.future();
}

framework::Future<mapfolders::MapSourcePtr> openMapFolderSource(std::string name,
                                                                std::vector<std::uint8_t> bytes,
                                                                int page,
                                                                std::function<void()> onChange,
                                                                MapSourceOpenOptions options) {
    storage::PickedFile file;
    file.name = std::move(name);
    file.bytes = std::move(bytes);
    return MapSource::open(std::move(file), std::move(onChange), page, std::move(options))
        .then([](const MapSourcePtr& source) -> mapfolders::MapSourcePtr { return source; });
}

framework::Future<mapfolders::MapSourcePtr> openMapFolderSource(const storage::PickedFile& file,
                                                                int page,
                                                                std::function<void()> onChange,
                                                                MapSourceOpenOptions options) {
    return MapSource::open(file, std::move(onChange), page, std::move(options))
        .then([](const MapSourcePtr& source) -> mapfolders::MapSourcePtr { return source; });
}

MapSource::~MapSource() {
    // A source dropped without being closed would keep its decoded image on the native side.
    close();
}

void MapSource::paint(QPainter& canvas, const QRectF& destination, const QRectF& visible,
                      double pixelScale, bool requestTiles, double opacity) {
    if (!renderer_) return;
    paintMapSourceTiles(*renderer_, canvas, destination, visible, requestTiles, pixelScale,
                        opacity);
}

std::vector<std::uint8_t> MapSource::rgba(int width, int height) const {
    if (preview_.isNull() || width <= 0 || height <= 0) return {};
    QImage pixels;
    if (width == preview_.width() && height == preview_.height()) {
        pixels = preview_.convertToFormat(QImage::Format_RGBA8888);
    } else {
        pixels = QImage(width, height, QImage::Format_RGBA8888);
        if (pixels.isNull()) return {};
        pixels.fill(Qt::transparent);
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, width, height), preview_,
                          QRectF(0, 0, preview_.width(), preview_.height()));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.data() + rowBytes * y, pixels.constScanLine(y), rowBytes);
    }
    return out;
}

void MapSource::close() {
    if (closed_) return;
    closed_ = true;
    if (renderer_) renderer_->dispose();
    preview_ = QImage();
    sendWithoutWaiting(call_, "closeMapSource", idArguments(id_));
}

}  // namespace quillmark::mapsources
