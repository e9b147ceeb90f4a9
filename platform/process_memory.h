#pragma once
// How the program's processes (the program itself and the PDF engine's host) ask the C library to
// keep their memory, set once at the start of main before anything is allocated.

#include <malloc.h>

namespace quillmark::platform {

// Blocks of 8 MiB and more (a scan's bands and decoded levels, previews) get pages of their own,
// given back to the system as soon as they are freed; smaller ones come from the heap, whose free
// top goes back once it passes 8 MiB.
//
// Without this the C library raises its threshold to the largest block freed so far (up to 32
// MiB), and a heap that once held a scan's large blocks keeps their freed memory as if it were
// still in use: a map session grew with what it had freed, not with what it held (a PNG sheet's
// session took a tenth more). The channels' buffers of a few MiB stay below the threshold: mapped
// anew for every message, a 4 MiB round trip faulted in its pages each time and took ten times
// as long.
inline void setProcessMemoryPolicy() {
    ::mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
}

}  // namespace quillmark::platform
