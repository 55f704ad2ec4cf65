// The program image reader on files of any size, under both layouts, then
// what the windows do with what it loaded: the listing, and a run of a few
// thousand instructions. A file of up to the program's end (1024 bytes, or
// 65536 under 64 KiB) lands at address 0 and changes nothing else; a longer
// one changes nothing at all.
#include "asm/listing.h"
#include "asm/table.h"
#include "check.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/files.h"
#include "guarded.h"
#include "temp_dir.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

TGuardedMachine G;
TMachine Table;

void Silent(std::string_view) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetConsoleSink(Silent);
    MakeFuzzTempDir("zeb-fuzz-image");
    LoadInstructionTable(Table, ZEB_TABLE_FILE);
    return 0;
}

namespace {

void LoadAndRun(const std::filesystem::path& file, const uint8_t* data, size_t size,
                TMemoryLayout layout) {
    TMachine& m = G.M;
    m = Table;
    m.Layout = layout;
    ResetMachine(m);
    // Bytes the file does not reach keep what was there.
    std::memset(m.Memory, 0xE7, size_t(MemorySizeOf(m)));
    const TMachine before = m;

    G.Arm();
    int code = LoadProgramImage(m, file);
    G.Disarm();
    if (size > size_t(ProgramEnd(m))) {
        FUZZ_CHECK(code == 1);
        FUZZ_CHECK(std::memcmp(&m, &before, sizeof m) == 0);
        return;
    }
    FUZZ_CHECK(code == 0);
    FUZZ_CHECK(std::equal(data, data + size, m.Memory));
    FUZZ_CHECK(std::all_of(m.Memory + size, m.Memory + MemorySizeOf(m),
                           [](uint8_t b) { return b == 0xE7; }));

    G.Arm();
    if (layout == TMemoryLayout::Classic) {
        std::vector<std::string> lines = ListingLines(m);
        FUZZ_CHECK(!lines.empty() && lines.size() <= size_t(MemorySizeOf(m)));
    } else {
        // All of 64 KiB takes long to list: the lines of the file's bytes,
        // and the last ones, which wrap to 0, say as much.
        for (uint16_t from : {uint16_t(0), uint16_t(0xFFF0)}) {
            uint16_t a = from;
            for (int line = 0; line < int(size) + 16; ++line) {
                uint16_t before = a;
                // No line only for an instruction cut short by the end.
                if (!FormatListingLine(m, a)) {
                    FUZZ_CHECK(a == before && a >= MemorySizeOf(m) - 2);
                    break;
                }
                FUZZ_CHECK(uint16_t(a - before) >= 1 && uint16_t(a - before) <= 3);
                if (a < before) break; // wrapped
            }
        }
    }
    RunUntilHalt(m, 3000);
    G.Disarm();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = FuzzTempDir() / "prog.zeb";
    WriteFuzzFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    LoadAndRun(file, data, size, TMemoryLayout::Classic);
    LoadAndRun(file, data, size, TMemoryLayout::Kit64K);
    return 0;
}
