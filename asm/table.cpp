/*
 * Fills a machine's mnemonic table from a text file and works out instruction lengths from the
 * mnemonic texts. The one-argument load finds the file and hands it to the two-argument one, which
 * opens it and passes the stream to the line reader. Entries are overwritten in place, so opcodes
 * with no line keep what they held.
 */
#include "table.h"

#include "asm/numbers.h"
#include "core/files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

void ReadInstructionTable(TMachine& m, std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view used = std::string_view(line).substr(0, 255);
        std::string_view field = used.size() > 10 ? used.substr(10, 2) : std::string_view();
        int32_t opcode = HexToInt(field);
        if (opcode < 0 || opcode > 255) continue;
        m.Mnemonics[opcode].Assign(used.substr(0, 8));
    }
}

void LoadInstructionTable(TMachine& m, const std::filesystem::path& file) {
    std::error_code ec;
    // On Linux a directory can be opened as a stream and fails only when read, so it is refused
    // before opening.
    if (std::filesystem::is_directory(file, ec))
        throw TFileError("\"" + file.string() + "\": " + std::strerror(EISDIR));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw TFileError("\"" + file.string() + "\": " + std::strerror(errno ? errno : ENOENT));
    ReadInstructionTable(m, in);
    if (in.bad()) throw TFileError("\"" + file.string() + "\": read error");
    // Comes after the read so that it overrides any line for opcode 0.
    m.Mnemonics[0].Assign("NOP");
}

void LoadInstructionTable(TMachine& m) {
    std::filesystem::path file = FindDataFile("8085.tbl");
    if (file.empty()) throw TFileError("\"8085.tbl\": " + std::string(std::strerror(ENOENT)));
    LoadInstructionTable(m, file);
}

// Each mark counts once however often it appears: a text with "+" gives 1 + 2 = 3.
int InstructionLength(std::string_view text) {
    int length = 1;
    if (text.find('*') != text.npos) length += 1;
    if (text.find('+') != text.npos) length += 2;
    return length;
}
