#pragma once
// How the program's processes (the program itself and the PDF engine's host) ask the C library to
// keep their memory, set once at the start of main before anything is allocated.

#include <malloc.h>

namespace quillmark::platform {

// Blocks of 4 MiB and more get pages of their own, given back to the system as soon as they are
// freed; smaller ones come from the heap, whose free top goes back once it passes 8 MiB.
//
// Without this the C library raises its threshold to the largest block freed so far (up to 32
// MiB), and a heap that once held a scan's bands, previews and tiles then keeps their freed
// memory as if it were still in use: a map session grew with what it had freed, not with what it
// held (a quarter more for a PNG sheet). Blocks of several MiB (tiles, PDF pages, previews on the
// channels) pay a page fault per page when they are mapped anew; on this machine's benchmarks that
// cost stayed within their noise, beside the copies the blocks are made for.
inline void setProcessMemoryPolicy() {
    ::mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
}

}  // namespace quillmark::platform
