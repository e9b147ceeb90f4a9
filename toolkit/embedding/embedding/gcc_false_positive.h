#pragma once
// GCC 12 at -O2 warns of overflows, overlaps and unset values inside the standard library's
// inlined string, vector and optional code where none can happen (its known false positives of
// -Wstringop-overflow, -Warray-bounds, -Wrestrict and -Wmaybe-uninitialized). The one statement
// or function it flags so is wrapped in these two, with the reason beside it; other compilers,
// which do not know these warnings, see nothing.
//
//   QM_GCC_FALSE_POSITIVE("-Wrestrict")  // why it cannot happen here
//   parent = "/";
//   QM_GCC_FALSE_POSITIVE_END

#if defined(__GNUC__) && !defined(__clang__)
#define QM_GCC_PRAGMA(text) _Pragma(#text)
#define QM_GCC_FALSE_POSITIVE(warning) \
    QM_GCC_PRAGMA(GCC diagnostic push) QM_GCC_PRAGMA(GCC diagnostic ignored warning)
// One statement that draws two of them (a copy GCC takes both for too long and overlapping).
#define QM_GCC_FALSE_POSITIVE_2(first, second) \
    QM_GCC_PRAGMA(GCC diagnostic push)         \
    QM_GCC_PRAGMA(GCC diagnostic ignored first) QM_GCC_PRAGMA(GCC diagnostic ignored second)
#define QM_GCC_FALSE_POSITIVE_END QM_GCC_PRAGMA(GCC diagnostic pop)
#else
#define QM_GCC_FALSE_POSITIVE(warning)
#define QM_GCC_FALSE_POSITIVE_2(first, second)
#define QM_GCC_FALSE_POSITIVE_END
#endif
