#pragma once

// Counts every global allocation made in the process. Include from exactly one source file of a
// benchmark executable: it replaces the global operator new/delete.
#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_counter
{
inline std::atomic<long long> count { 0 };
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new (std::size_t size)
{
    alloc_counter::count.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

#pragma GCC diagnostic pop
