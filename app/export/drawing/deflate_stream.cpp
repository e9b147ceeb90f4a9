/*
 * Feeds input through zlib and passes each piece of compressed output to the callback from one
 * reused chunk, so the callback must use or copy the bytes before it returns. `close()` has to
 * follow the last write: the destructor only frees zlib's state and does not finish the stream.
 */
#include "export/drawing/deflate_stream.h"

#include <zlib.h>

#include <stdexcept>

namespace quillmark::drawing_export {

struct DeflateStream::State {
    z_stream z{};
};

DeflateStream::DeflateStream(Output output)
    : state_(std::make_unique<State>()), output_(std::move(output)), chunk_(1 << 16) {
    if (deflateInit2(&state_->z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate could not start");
    }
}

DeflateStream::~DeflateStream() {
    deflateEnd(&state_->z);
}

void DeflateStream::run(std::span<const std::uint8_t> bytes, int flush) {
    z_stream& z = state_->z;
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    do {
        z.next_out = chunk_.data();
        z.avail_out = static_cast<uInt>(chunk_.size());
        status = deflate(&z, flush);
        if (status == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
        const std::size_t produced = chunk_.size() - z.avail_out;
        // The first call may yield nothing, as zlib holds input back until it has enough to emit.
        if (produced > 0) output_(std::span<const std::uint8_t>(chunk_.data(), produced));
    } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

void DeflateStream::write(std::span<const std::uint8_t> bytes) {
    if (closed_) throw std::logic_error("deflate stream closed");
    // zlib takes at most 4 GiB at once; rows are far smaller, but stay safe for any caller.
    constexpr std::size_t kChunkLimit = 1u << 30;
    while (bytes.size() > kChunkLimit) {
        run(bytes.first(kChunkLimit), Z_NO_FLUSH);
        bytes = bytes.subspan(kChunkLimit);
    }
    run(bytes, Z_NO_FLUSH);
}

void DeflateStream::close() {
    if (closed_) return;
    // Set before the final run, so a callback that throws there does not lead to a second attempt
    // at finishing.
    closed_ = true;
    run({}, Z_FINISH);
}

}  // namespace quillmark::drawing_export
