#include "primer_measure/document/cad_source_file.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace quillmark::primer {

namespace {

// The most threads a file's pieces are packed on: a drawing of tens of megabytes packs in a
// fraction of the time the opening's size check, which waits for it, takes beside it.
constexpr unsigned kPackThreads = 4;

}  // namespace

CadSourceFile::CadSourceFile(std::span<const std::uint8_t> bytes) : size_(bytes.size()) {
    const std::size_t count = (bytes.size() + kPiece - 1) / kPiece;
    pieces_.resize(count);
    // Each piece is packed on its own, into its own place: the pieces are the same whichever
    // thread packs them, and in whatever order.
    const auto pack = [this, bytes](std::size_t index, std::uint8_t* packed, uLong room) {
        const std::size_t at = index * kPiece;
        const std::size_t take = std::min(kPiece, bytes.size() - at);
        uLongf length = room;
        Piece& piece = pieces_[index];
        // The fastest level: a drawing's text packs nearly as small, in a fraction of the time.
        if (compress2(packed, &length, bytes.data() + at, static_cast<uLong>(take),
                      Z_BEST_SPEED) == Z_OK &&
            length < take) {
            piece.bytes.assign(packed, packed + length);
            piece.deflated = true;
        } else {
            piece.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
        }
    };
    std::atomic<std::size_t> next{0};
    // Each thread's room for a packed piece, left unwritten until the packing writes it: only the
    // bytes a piece packs to are touched, where a list of the room's size would first write
    // zeros over all of it, for each of the threads.
    const uLong room = compressBound(static_cast<uLong>(std::min(kPiece, bytes.size())));
    const auto work = [&pack, &next, count, room] {
        if (next.load() >= count) return;
        const std::unique_ptr<std::uint8_t[]> packed(new std::uint8_t[room]);
        for (std::size_t index = next++; index < count; index = next++) {
            pack(index, packed.get(), room);
        }
    };
    const std::size_t threads = std::min<std::size_t>(
        std::clamp(std::thread::hardware_concurrency(), 1u, kPackThreads), count);
    std::vector<std::future<void>> helpers;
    for (std::size_t i = 1; i < threads; ++i) {
        try {
            helpers.push_back(std::async(std::launch::async, work));
        } catch (const std::system_error&) {
            break;  // no thread to be had: the threads there are pack the rest
        }
    }
    work();
    for (std::future<void>& helper : helpers) helper.get();
}

std::size_t CadSourceFile::pieceSize(std::size_t index) const {
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(kPiece, size_ - static_cast<std::uint64_t>(index) * kPiece));
}

void CadSourceFile::appendPiece(std::size_t index, std::vector<std::uint8_t>& out) const {
    const Piece& piece = pieces_.at(index);
    if (!piece.deflated) {
        out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
        return;
    }
    const std::size_t size = pieceSize(index);
    const std::size_t at = out.size();
    out.resize(at + size);
    uLongf length = static_cast<uLongf>(size);
    // The pieces were packed by this program and never leave it: a failure here is a fault of
    // the memory, not of any input.
    if (uncompress(out.data() + at, &length, piece.bytes.data(),
                   static_cast<uLong>(piece.bytes.size())) != Z_OK ||
        length != size) {
        out.resize(at);
        throw std::runtime_error("the drawing's source file no longer unpacks");
    }
}

std::vector<std::uint8_t> CadSourceFile::bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(size_));
    for (std::size_t index = 0; index < pieces_.size(); ++index) appendPiece(index, out);
    return out;
}

std::vector<std::uint8_t> CadSourceFile::head(std::size_t count) const {
    std::vector<std::uint8_t> out;
    for (std::size_t index = 0; index < pieces_.size() && out.size() < count; ++index) {
        appendPiece(index, out);
    }
    if (out.size() > count) out.resize(count);
    return out;
}

std::size_t CadSourceFile::packedBytes() const {
    std::size_t total = 0;
    for (const Piece& piece : pieces_) total += piece.bytes.size();
    return total;
}

}  // namespace quillmark::primer
