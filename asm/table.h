// The instruction table: the written form of every opcode.
#pragma once

#include "core/machine.h"

#include <filesystem>
#include <istream>

// Fills Mnemonics from the table file "8085.tbl" found by FindDataFile.
// Throws TFileError when it cannot be opened or read; entry 0 is then left
// as it was.
void LoadInstructionTable(TMachine& m);
void LoadInstructionTable(TMachine& m, const std::filesystem::path& file);
// Reads table lines from any stream: the text in columns 1-8, the opcode in
// hexadecimal in columns 11-12; a line whose opcode is not 0..255 is skipped.
void ReadInstructionTable(TMachine& m, std::istream& in);

// The number of bytes an instruction text stands for: 1, plus 1 for "*",
// plus 2 for "+".
int InstructionLength(std::string_view text);
