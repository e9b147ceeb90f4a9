#pragma once
// A drawing's source file as the document keeps it between saves: deflated, in pieces of a
// multiple of 3 bytes each packed on its own, so that a save writes the data URL's base64 a piece
// at a time (the pieces' base64 put together is the whole file's) and never unpacks the file
// whole. DXF text packs to a fifth of its size or less: the editor holding a drawing of tens of
// megabytes no longer holds its file beside it at full size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillmark::primer {

class CadSourceFile {
  public:
    // The bytes of a piece: a multiple of 3, so that each piece's base64 ends on a whole group.
    static constexpr std::size_t kPiece = std::size_t{3} << 18;

    CadSourceFile() = default;
    explicit CadSourceFile(std::span<const std::uint8_t> bytes);

    std::uint64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t pieceCount() const { return pieces_.size(); }
    // The file's bytes of piece `index` (kPiece of them, fewer for the last), put after `out`'s.
    void appendPiece(std::size_t index, std::vector<std::uint8_t>& out) const;
    // The whole file, unpacked.
    std::vector<std::uint8_t> bytes() const;
    // The file's first `count` bytes (all of them when it is shorter).
    std::vector<std::uint8_t> head(std::size_t count) const;
    // What the packed pieces take.
    std::size_t packedBytes() const;

  private:
    struct Piece {
        std::vector<std::uint8_t> bytes;
        bool deflated = false;  // else kept as they are (they would not pack smaller)
    };
    std::size_t pieceSize(std::size_t index) const;

    std::vector<Piece> pieces_;
    std::uint64_t size_ = 0;
};

}  // namespace quillmark::primer
