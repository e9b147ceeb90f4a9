#pragma once
// A zlib stream compressor (level 6, window bits 15, memory level 8, default strategy) whose
// compressed output goes, chunk by chunk, to a callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace quillmark::drawing_export {

class DeflateStream {
  public:
    using Output = std::function<void(std::span<const std::uint8_t>)>;
    explicit DeflateStream(Output output);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    // Ends the stream; its last bytes go to the callback. Nothing is taken afterwards.
    void close();

  private:
    void run(std::span<const std::uint8_t> bytes, int flush);

    struct State;
    std::unique_ptr<State> state_;
    Output output_;
    std::vector<std::uint8_t> chunk_;
    bool closed_ = false;
};

}  // namespace quillmark::drawing_export
