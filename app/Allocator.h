#pragma once

#include <cstdlib> // defines __GLIBC__

#ifdef __GLIBC__
#include <malloc.h>
#endif

// A report run allocates and frees buffers of about a page for every page.
// With glibc's defaults each is mapped, zeroed and unmapped again, which costs
// more than the drawing itself; the program keeps freed memory for reuse.
// Called by the program's own main (and the benchmarks that stand for it),
// never by a library.
inline void keepFreedPageBuffers()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
