// The instruction table reader on any content: from a stream, and the same
// bytes as a file through LoadInstructionTable.
#include "asm/numbers.h"
#include "asm/table.h"
#include "check.h"
#include "guarded.h"
#include "temp_dir.h"

#include <sstream>
#include <string>
#include <string_view>

namespace {

TGuardedMachine Stream, File;
TMachine Expected;

// Each line names an opcode by columns 11-12; the last line for an opcode
// sets its text to columns 1-8.
void Model(TMachine& m, std::string_view content) {
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == content.npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = line.substr(0, 255);
        std::string field(line.size() > 10 ? line.substr(10, 2) : std::string_view());
        int32_t opcode = HexToInt(field);
        if (opcode < 0 || opcode > 255) continue;
        m.Mnemonics[opcode].Assign(line.substr(0, 8));
    }
}

void Fill(TMachine& m) {
    std::memset(&m, 0x5A, sizeof m);
    for (TMnemonic& e : m.Mnemonics)
        e.Assign("OLD");
}

void CheckEntries(const TMachine& m) {
    for (const TMnemonic& e : m.Mnemonics)
        FUZZ_CHECK(e.Length <= MnemonicCapacity);
    // Only the entries are the reader's to change.
    FUZZ_CHECK(std::memcmp(m.Memory, Expected.Memory, sizeof m.Memory) == 0);
    FUZZ_CHECK(m.PC == Expected.PC && m.SP == Expected.SP && m.AC == Expected.AC);
}

bool SameEntry(const TMnemonic& a, const TMnemonic& b) {
    return a.View() == b.View();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzTempDir("zeb-fuzz-table");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string content(reinterpret_cast<const char*>(data), size);
    Fill(Expected);
    Model(Expected, content);

    Fill(Stream.M);
    Stream.Arm();
    std::istringstream in(content);
    ReadInstructionTable(Stream.M, in);
    Stream.Disarm();
    CheckEntries(Stream.M);
    for (int i = 0; i < 256; ++i)
        FUZZ_CHECK(SameEntry(Stream.M.Mnemonics[i], Expected.Mnemonics[i]));

    std::filesystem::path file = FuzzTempDir() / "8085.tbl";
    WriteFuzzFile(file, content);
    Fill(File.M);
    File.Arm();
    LoadInstructionTable(File.M, file);
    File.Disarm();
    CheckEntries(File.M);
    // Read from a file, entry 0 is always NOP.
    FUZZ_CHECK(File.M.Mnemonics[0].View() == "NOP");
    for (int i = 1; i < 256; ++i)
        FUZZ_CHECK(SameEntry(File.M.Mnemonics[i], Expected.Mnemonics[i]));
    return 0;
}
