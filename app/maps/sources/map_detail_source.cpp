/*
 * Asks the native side for one region of a map at a chosen size and turns the encoded answer into
 * a QImage or plain RGBA bytes. Calls go through startCall, so a call that throws and one that
 * fails later end in the same kind of future. Each source class keeps its data in a shared State
 * that its rendering callbacks capture, so an answer may arrive after the source object is gone.
 * PdfRegionSource sends its document along with a region until an answer confirms it, while
 * ImageRegionSource opens the image once and chains its renderings and its close onto that open.
 */
#include "maps/sources/map_detail_source.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "embedding/encodable_value.h"
#include "maps/sources/map_source.h"
#include "storage/files/native_method.h"

namespace quillmark::mapsources {

namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using Bytes = std::vector<std::uint8_t>;

EncodableValue key(const char* name) {
    return EncodableValue(std::string(name));
}

const Bytes* replyBytes(const EncodableValue& reply) {
    return reply.getIf<Bytes>();
}

// The picture of a region written to a file of the caller's: read once into the image and the
// file removed, whatever it held.
std::optional<QImage> imageFromFile(const std::string& path) {
    const QString name = QString::fromStdString(path);
    QImage image;
    {
        // The reader lives in a block of its own so that the file is closed before it is removed;
        // some platforms, Windows among them, refuse to delete an open file.
        QImageReader reader(name, "png");
        image = reader.read();
    }
    QFile::remove(name);
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<QImage> decodedImage(const EncodableValue& reply) {
    const Bytes* png = replyBytes(reply);
    if (!png || png->empty()) return std::nullopt;
    QImage image;
    if (!image.loadFromData(png->data(), static_cast<int>(png->size()))) return std::nullopt;
    return image;
}

// Turns an exception thrown while starting the call into a failed future. Without this it would
// escape past the catchError handlers below, and renderImage would throw instead of giving none.
framework::Future<EncodableValue> startCall(const MapNativeCall& call, const std::string& method,
                                            const EncodableValue& arguments) {
    try {
        return call(method, arguments);
    } catch (...) {
        return framework::Future<EncodableValue>::failed(std::current_exception());
    }
}

MapNativeCall pdfRegionCall() {
    return [](const std::string& method, const EncodableValue& arguments) {
        return storage::invokeNativeMethod(kPdfRegionChannel, method, arguments);
    };
}

EncodableValue idArguments(const std::string& id) {
    return EncodableValue(EncodableMap{{key("id"), EncodableValue(id)}});
}

// The signature must be the first four bytes. The size is tested first, so memcmp does not read
// past a shorter buffer.
bool looksLikePdf(const Bytes& bytes) {
    static const char kMagic[] = "%PDF";
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

}  // namespace

// Destroying a source does not close it on the native side; the owner calls close() first.
MapDetailSource::~MapDetailSource() = default;

std::vector<std::uint8_t> decodeToRgba(const Bytes& encoded, int width, int height) {
    // Checked before the size_t casts further down, where a negative side would become a huge
    // length.
    if (width <= 0 || height <= 0) throw std::runtime_error(kRegionUnreadableMessage);
    QImage decoded;
    if (encoded.empty() || !decoded.loadFromData(encoded.data(), static_cast<int>(encoded.size())))
        throw std::runtime_error(kRegionUnreadableMessage);
    QImage pixels;
    // A picture of the right size only changes its pixel format. Any other is stretched to fill
    // the whole target, so a 300 x 200 picture asked for at 256 x 256 loses its proportions.
    if (decoded.width() == width && decoded.height() == height) {
        pixels = decoded.convertToFormat(QImage::Format_RGBA8888);
    } else {
        pixels = QImage(width, height, QImage::Format_RGBA8888);
        if (pixels.isNull()) throw std::runtime_error(kRegionUnreadableMessage);
        pixels.fill(Qt::transparent);
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, width, height), decoded);
    }
    if (pixels.isNull()) throw std::runtime_error(kRegionUnreadableMessage);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    Bytes out(row * static_cast<std::size_t>(height));
    // Copied row by row, because QImage defines its layout by scan line; the output has no gap
    // between rows, so at width 100 row 3 starts at byte 1200.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + row * y, pixels.constScanLine(y), row);
    return out;
}

// Unlike the renderImage methods, this lets failures through: a failed call, an empty answer and
// an undecodable picture all reach the caller as the future's error.
framework::Future<std::vector<std::uint8_t>> renderRegionRgba(const MapSource& source,
                                                              const SourceRegion& region,
                                                              MapNativeCall call) {
    if (!call) call = hostMapNativeCall();
    EncodableMap arguments{{key("id"), EncodableValue(source.id())},
                           {key("left"), EncodableValue(region.left)},
                           {key("top"), EncodableValue(region.top)},
                           {key("right"), EncodableValue(region.right)},
                           {key("bottom"), EncodableValue(region.bottom)},
                           {key("width"), integerValue(region.width)},
                           {key("height"), integerValue(region.height)}};
    // Copied out because region is a reference that may be gone by the time the answer arrives.
    const int width = region.width;
    const int height = region.height;
    return startCall(call, "renderMapTile", EncodableValue(std::move(arguments)))
        .then([width, height](const EncodableValue& reply) {
            const Bytes* png = replyBytes(reply);
            if (!png || png->empty()) throw std::runtime_error(kRegionNotRenderedMessage);
            return decodeToRgba(*png, width, height);
        });
}

// --- PDF pages ---

PdfRegionSource::PdfRegionSource(Bytes bytes, std::string token, MapNativeCall call)
    : state_(std::make_shared<State>()) {
    state_->bytes = std::move(bytes);
    state_->token = std::move(token);
    state_->call = call ? std::move(call) : pdfRegionCall();
}

framework::Future<std::optional<QImage>> PdfRegionSource::renderImage(const QRectF& normalised,
                                                                      int outW, int outH) {
    using Answer = std::optional<QImage>;
    EncodableMap arguments{{key("token"), EncodableValue(state_->token)}};
    // The document travels once; afterwards the native side knows it by its token.
    if (!state_->nativeHasDocument) arguments.emplace(key("bytes"), EncodableValue(state_->bytes));
    arguments.emplace(key("nx"), EncodableValue(normalised.left()));
    arguments.emplace(key("ny"), EncodableValue(normalised.top()));
    arguments.emplace(key("nw"), EncodableValue(normalised.width()));
    arguments.emplace(key("nh"), EncodableValue(normalised.height()));
    arguments.emplace(key("outW"), integerValue(outW));
    arguments.emplace(key("outH"), integerValue(outH));
    // The region is written into a file of ours band by band as it is drawn and read from there
    // into the image, so that its PNG is never held whole on the way; without a folder for it,
    // the PNG comes back in the answer.
    std::optional<std::string> file;
    if (!state_->folder) state_->folder = std::make_shared<QTemporaryDir>();
    if (state_->folder->isValid()) {
        // The counter gives each request its own file, region-1.png, then region-2.png, so
        // overlapping requests do not write or remove one another's picture.
        file = state_->folder->filePath(QStringLiteral("region-%1.png").arg(++state_->requests))
                   .toStdString();
        arguments.emplace(key("path"), EncodableValue(*file));
    }
    // The callbacks hold the State, and with it the folder: QTemporaryDir deletes its directory
    // when destroyed, which must not happen while an answer is still due.
    std::shared_ptr<State> state = state_;
    return startCall(state->call, "renderRegion", EncodableValue(std::move(arguments)))
        .then([state, file](const EncodableValue& reply) -> Answer {
            // Set by an answer, not by sending, so requests started before the first answer each
            // carry the bytes. It is set even when the picture then proves unreadable, since the
            // native side did answer.
            state->nativeHasDocument = true;
            if (const auto* written = reply.getIf<std::string>()) {
                // Only the file this request named is read (and removed).
                if (!file || *written != *file) return std::nullopt;
                return imageFromFile(*file);
            }
            return decodedImage(reply);
        })
        .catchError([state, file](std::exception_ptr) -> Answer {
            // A failed region leaves no file; one left by an answer that never came goes here.
            if (file) QFile::remove(QString::fromStdString(*file));
            // Another document may have taken the native side's one slot: send ours again.
            state->nativeHasDocument = false;
            return std::nullopt;
        });
}

// Completes without error even if the native side fails, so a caller can close without handling
// the outcome.
framework::Future<void> PdfRegionSource::close() {
    EncodableMap arguments{{key("token"), EncodableValue(state_->token)}};
    return startCall(state_->call, "close", EncodableValue(std::move(arguments)))
        .then([](const EncodableValue&) {})
        .catchError([](std::exception_ptr) {});
}

// --- raster images ---

ImageRegionSource::ImageRegionSource(Bytes bytes, MapNativeCall call)
    : state_(std::make_shared<State>()) {
    state_->bytes = std::move(bytes);
    state_->call = call ? std::move(call) : hostMapNativeCall();
}

framework::Future<std::optional<ImageSourceInfo>> ImageRegionSource::ensureOpen() {
    using Answer = std::optional<ImageSourceInfo>;
    if (state_->pendingOpen) return *state_->pendingOpen;
    // Both conditions are needed: a TIFF of exactly 134,217,728 bytes still goes, and so does a
    // larger image of another format.
    if (state_->bytes.size() > kNativeTiffSourceLimit && hasTiffSignature(state_->bytes)) {
        // The plug-in would refuse it for its size; it is not copied into a call to hear so.
        state_->pendingOpen = framework::readyFuture(Answer());
        return *state_->pendingOpen;
    }
    EncodableMap arguments{{key("bytes"), EncodableValue(state_->bytes)},
                           {key("pdf"), EncodableValue(false)},
                           {key("page"), integerValue(1)},
                           {key("previewMax"), integerValue(512)}};
    std::shared_ptr<State> state = state_;
    // Stored before anyone waits, so every request made meanwhile shares this one open.
    state->pendingOpen =
        startCall(state->call, "openMapSource", EncodableValue(std::move(arguments)))
            .then([state](const EncodableValue& reply) -> framework::Future<Answer> {
                const auto* id = embedding::findStringKey(reply, "id");
                const auto width = numberValue(embedding::findStringKey(reply, "width"));
                const auto height = numberValue(embedding::findStringKey(reply, "height"));
                const auto* text = id ? id->getIf<std::string>() : nullptr;
                // close() waits on this same future. Answering none here makes it skip its own
                // closeMapSource, so the source is closed once and not twice. Renderings waiting
                // on the open get none too.
                if (state->closed && text) {
                    // Closed while the open ran: the new native source is closed here.
                    return startCall(state->call, "closeMapSource", idArguments(*text))
                        .then([](const EncodableValue&) { return Answer(); })
                        .catchError([](std::exception_ptr) { return Answer(); });
                }
                if (!text || !width || !height) return framework::readyFuture(Answer());
                return framework::readyFuture(Answer(ImageSourceInfo{*text, *width, *height}));
            })
            .catchError([](std::exception_ptr) { return Answer(); });
    return *state->pendingOpen;
}

framework::Future<std::optional<QImage>> ImageRegionSource::renderImage(const QRectF& normalised,
                                                                        int outW, int outH) {
    using Answer = std::optional<QImage>;
    // Tested before ensureOpen, which would otherwise start an open for a source already closed.
    if (state_->closed) return framework::readyFuture(Answer());
    std::shared_ptr<State> state = state_;
    return ensureOpen().then(
        [state, normalised, outW,
         outH](const std::optional<ImageSourceInfo>& info) -> framework::Future<Answer> {
            if (!info || state->closed) return framework::readyFuture(Answer());
            // Screens may ask for more than the native renderer draws; it would refuse such a
            // size outright, so the rendering is asked for at the most it draws, in the same
            // proportions, and the viewer stretches it over the same rectangle.
            const int longest = std::max(outW, outH);
            int w = outW;
            int h = outH;
            if (longest > kNativeTileLimit) {
                // 8192 x 6000 becomes 4096 x 3000. The floor of 1 matters for thin strips: 10000 x
                // 1 would scale to a height of 0.41 and round to 0.
                w = std::max(1, int(std::lround(double(outW) * kNativeTileLimit / longest)));
                h = std::max(1, int(std::lround(double(outH) * kNativeTileLimit / longest)));
            }
            EncodableMap arguments{
                {key("id"), EncodableValue(info->id)},
                {key("left"), EncodableValue(normalised.left() * info->width)},
                {key("top"), EncodableValue(normalised.top() * info->height)},
                {key("right"), EncodableValue(normalised.right() * info->width)},
                {key("bottom"), EncodableValue(normalised.bottom() * info->height)},
                {key("width"), integerValue(w)},
                {key("height"), integerValue(h)},
                {key("limit"), integerValue(kNativeTileLimit)}};
            return startCall(state->call, "renderMapTile", EncodableValue(std::move(arguments)))
                .then([](const EncodableValue& reply) { return decodedImage(reply); })
                .catchError([](std::exception_ptr) { return Answer(); });
        });
}

framework::Future<void> ImageRegionSource::close() {
    if (state_->closed) return framework::readyFuture();
    // Set before anything is awaited, so that an open still running sees it and closes its own
    // result.
    state_->closed = true;
    // No open started: nothing on the native side to close.
    if (!state_->pendingOpen) return framework::readyFuture();
    std::shared_ptr<State> state = state_;
    // Chained onto the open, so the close is sent only when the id is known. A none here means
    // that the open gave no source or has already closed it.
    return state->pendingOpen->then(
        [state](const std::optional<ImageSourceInfo>& info) -> framework::Future<void> {
            if (!info) return framework::readyFuture();
            return startCall(state->call, "closeMapSource", idArguments(info->id))
                .then([](const EncodableValue&) {})
                .catchError([](std::exception_ptr) {});
        });
}

std::unique_ptr<MapDetailSource> makeMapDetailSource(const std::optional<Bytes>& bytes, bool isTiff,
                                                     const std::string& token) {
    if (!bytes || bytes->empty()) return nullptr;
    // isTiff overrides the signature test, and bytes that are neither TIFF nor PDF go to the image
    // source as well. The source takes a copy of the bytes, so the caller keeps its own.
    if (isTiff || !looksLikePdf(*bytes)) return std::make_unique<ImageRegionSource>(*bytes);
    return std::make_unique<PdfRegionSource>(*bytes, token);
}

}  // namespace quillmark::mapsources
