/*
 * Passes both requests to the C library's allocator and ignores the results.
 */
#include "core/FreedMemory.h"

#include <malloc.h>

namespace core {

void keepFewPools() {
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 2);
#endif
}

void giveBack() {
    malloc_trim(0);
}

} // namespace core
