#include "primer_measure/document/cad_source_file.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace quillmark::primer {

CadSourceFile::CadSourceFile(std::span<const std::uint8_t> bytes) : size_(bytes.size()) {
    pieces_.reserve((bytes.size() + kPiece - 1) / kPiece);
    std::vector<std::uint8_t> packed;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t take = std::min(kPiece, bytes.size() - at);
        packed.resize(compressBound(static_cast<uLong>(take)));
        uLongf length = static_cast<uLongf>(packed.size());
        Piece piece;
        // The fastest level: a drawing's text packs nearly as small, in a fraction of the time.
        if (compress2(packed.data(), &length, bytes.data() + at, static_cast<uLong>(take),
                      Z_BEST_SPEED) == Z_OK &&
            length < take) {
            piece.bytes.assign(packed.begin(),
                               packed.begin() + static_cast<std::ptrdiff_t>(length));
            piece.deflated = true;
        } else {
            piece.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
        }
        pieces_.push_back(std::move(piece));
    }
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
