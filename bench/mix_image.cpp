// zeb-bench-image: writes a benchmark mix as a program file, so that any
// version of zeb-cli can run the same program (scripts/compare-speed).
//   zeb-bench-image MIX FILE
#include "program.h"

#include "asm/table.h"
#include "core/files.h"

#include <cstdio>
#include <exception>
#include <string_view>

// The exit code tells a script what happened: 2 for a wrong argument count or an unknown mix, 1
// when assembling or saving fails, 0 once the file is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zeb-bench-image MIX FILE\nmixes:");
        // The name is a string_view, which need not end in a zero byte, so the precision bounds
        // how much is printed.
        for (const TBenchMix& mix : BenchMixes)
            std::fprintf(stderr, " %.*s", int(mix.Name.size()), mix.Name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    for (const TBenchMix& mix : BenchMixes) {
        if (mix.Name != argv[1]) continue;
        try {
            TMachine m{};
            LoadInstructionTable(m);
            ResetMachine(m);
            // Also fails when every line assembles but the address after the last is not the mix's
            // End.
            if (!AssembleBenchMix(m, mix)) {
                std::fprintf(stderr, "zeb-bench-image: mix %s does not assemble\n", argv[1]);
                return 1;
            }
            if (int code = SaveProgramImage(m, argv[2], 1024); code != 0) {
                std::fprintf(stderr, "zeb-bench-image: Erro %d\n", code);
                return 1;
            }
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zeb-bench-image: %s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "zeb-bench-image: no mix named %s\n", argv[1]);
    return 2;
}
