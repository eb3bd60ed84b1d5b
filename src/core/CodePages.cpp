// The game's first frame runs much of the library's code for the first time, and the first run of
// each page of it traps into the kernel to map the page. The library's read-only pages, its code
// and constants, are read once as it loads instead, so the game start finds them mapped.

#if defined(__linux__)
#include <link.h>

#include <cstddef>
#include <cstdint>

namespace
{
constexpr std::uintptr_t kPageBytes = 4096;

bool holds(const dl_phdr_info& object, std::uintptr_t address)
{
    for (int i = 0; i < object.dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        const std::uintptr_t start = object.dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && address >= start && address < start + segment.p_memsz) return true;
    }
    return false;
}

// The pages are read whole, padding between objects too, which the address sanitizer would take
// for overruns.
__attribute__((no_sanitize("address"))) int readOwnPages(dl_phdr_info* object, std::size_t, void* ownAddress)
{
    if (!holds(*object, reinterpret_cast<std::uintptr_t>(ownAddress))) return 0;
    for (int i = 0; i < object->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        // Written pages are copied on their first write whatever was read before.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        const std::uintptr_t start = (object->dlpi_addr + segment.p_vaddr) / kPageBytes * kPageBytes;
        const std::uintptr_t end = object->dlpi_addr + segment.p_vaddr + segment.p_memsz;
        for (std::uintptr_t page = start; page < end; page += kPageBytes)
            static_cast<void>(*reinterpret_cast<const volatile char*>(page));
    }
    return 1;
}

[[maybe_unused]] const int pagesReadOnLoad = dl_iterate_phdr(readOwnPages, reinterpret_cast<void*>(&readOwnPages));
}
#endif
