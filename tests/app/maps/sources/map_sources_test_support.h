#pragma once
// Shared by the map source tests: a stand-in for the native files channel whose answers the test
// gives when it likes, small images as PNG bytes, and a tile reply in raw pixels.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "storage/core/storage_errors.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

class FakeNativeFiles {
  public:
    struct Call {
        std::string method;
        EncodableValue arguments;
        framework::Promise<EncodableValue> reply;

        const EncodableValue& arg(const std::string& key) const {
            static const EncodableValue none;
            const EncodableValue* found = embedding::findStringKey(arguments, key);
            return found ? *found : none;
        }
        void answer(const EncodableValue& value) const { reply.complete(value); }
        // Fails as the native side does: the channel's error code and its message.
        void fail(const std::string& code, const std::string& message) const {
            reply.completeError(std::make_exception_ptr(
                storage::NativeCallError("quillmark/native_files", method, code, message)));
        }
    };
    using CallPtr = std::shared_ptr<Call>;

    // Answers every call at once with its result, when set; calls stay open otherwise.
    std::function<void(const Call&)> autoAnswer;

    mapsources::MapNativeCall call() {
        return [this](const std::string& method, const EncodableValue& arguments) {
            auto record = std::make_shared<Call>();
            record->method = method;
            record->arguments = arguments;
            calls.push_back(record);
            if (autoAnswer) autoAnswer(*record);
            return record->reply.future();
        };
    }

    std::vector<CallPtr> of(const std::string& method) const {
        std::vector<CallPtr> found;
        for (const auto& c : calls) {
            if (c->method == method) found.push_back(c);
        }
        return found;
    }
    // The calls of `method` not answered yet.
    std::vector<CallPtr> open(const std::string& method) const {
        std::vector<CallPtr> found;
        for (const auto& c : of(method)) {
            if (!c->reply.isCompleted()) found.push_back(c);
        }
        return found;
    }

    std::vector<CallPtr> calls;
};

inline std::vector<std::uint8_t> pngOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

inline QImage filledImage(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// A tile in the raw pixel form of a batch reply.
inline EncodableValue rgbaTile(int width, int height, std::uint8_t grey = 128) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, grey);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return EncodableValue(EncodableMap{
        {EncodableValue("width"), EncodableValue(width)},
        {EncodableValue("height"), EncodableValue(height)},
        {EncodableValue("pixels"), EncodableValue(std::move(pixels))},
    });
}

// The request ids of a "cancelMapTiles" call.
inline std::vector<std::string> cancelledIds(const FakeNativeFiles::Call& call) {
    std::vector<std::string> ids;
    if (const auto* list = call.arg("requests").getIf<EncodableList>()) {
        for (const auto& id : *list) ids.push_back(id.as<std::string>());
    }
    return ids;
}

// Turns the event loop until every queued continuation has run.
inline void settle() {
    pumpTurns(6);
}

}  // namespace quillmark::testing
