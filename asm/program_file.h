// Program files of every kind, as the window's Open and Importar and every
// zeb-cli command that takes a program read them: raw memory images, Intel
// HEX and sources, which are built as `zeb-cli build` builds them.
#pragma once

#include "asm/source_assembler.h"
#include "core/machine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// By the extension, letter case ignored: .hex Intel HEX; .asm, .a85 and .s
// sources; anything else a raw memory image.
enum class TProgramKind { Image, Hex, Source };
TProgramKind ProgramKindOf(const std::filesystem::path& file);

struct TProgramLoad {
    // Empty when memory holds the program. A raw image that is too long is
    // "Error 1", as Open says it; HEX and source faults name file and line.
    std::vector<std::string> Errors;
    std::vector<std::string> Warnings;    // a source's, "prog.asm:4: warning: ..."
    std::optional<uint16_t> Start;        // where the file says the program starts: a
                                          // source's start, a HEX start record
    std::optional<TSourceAssembly> Build; // a source's: listing, symbols, address map
};

// Sources are read up to this size; far beyond any program of 64 KiB.
constexpr size_t SourceFileLimit = 16 << 20;

// Loads file into the memory of m's layout. A raw image overwrites the bytes
// it holds; a HEX image and a source replace the program's addresses, the
// bytes they do not name becoming 0. Nothing changes on an error. A failure
// of the file system throws TFileError.
TProgramLoad LoadProgramFile(TMachine& m, const std::filesystem::path& file,
                             const TSourceOptions& options = {});
