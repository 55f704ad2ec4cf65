/*
 * Loads a program file into the machine by the kind its extension names. Each path reports a
 * rejected file as text in Errors and leaves it empty on success. A source is built into an image
 * of its own and copied to memory only when the build has no errors.
 */
#include "program_file.h"

#include "core/files.h"
#include "core/intel_hex.h"

#include <algorithm>

namespace fs = std::filesystem;

TProgramKind ProgramKindOf(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // Only the last extension counts: prog.asm.bin is an image.
    if (ext == ".hex") return TProgramKind::Hex;
    if (ext == ".asm" || ext == ".a85" || ext == ".s") return TProgramKind::Source;
    return TProgramKind::Image;
}

namespace {

TProgramLoad LoadSource(TMachine& m, const fs::path& file, TSourceOptions options) {
    TProgramLoad load;
    std::string text;
    if (!ReadFileUpTo(file, SourceFileLimit, text)) {
        load.Errors.push_back(file.string() + ": longer than " + std::to_string(SourceFileLimit) +
                              " bytes");
        return load;
    }
    // The machine's layout replaces the caller's, because it sets the size of the image copied
    // into m.Memory below.
    options.Layout = m.Layout;
    TSourceAssembly build = AssembleSource(SourceLines(text), file.string(), options, m.Mnemonics);
    // Copied because build moves into load.Build whole, its warnings included.
    load.Errors = build.Errors;
    load.Warnings = build.Warnings;
    if (load.Errors.empty()) {
        std::ranges::copy(build.Image, m.Memory);
        load.Start = build.Start;
        load.Build = std::move(build);
    }
    return load;
}

} // namespace

TProgramLoad LoadProgramFile(TMachine& m, const fs::path& file, const TSourceOptions& options) {
    TProgramLoad load;
    switch (ProgramKindOf(file)) {
    case TProgramKind::Source: return LoadSource(m, file, options);
    case TProgramKind::Hex:
        if (std::optional<THexError> error = LoadHexImage(m, file, load.Start))
            load.Errors.push_back(HexErrorText(file, *error));
        break;
    case TProgramKind::Image:
        if (int code = LoadProgramImage(m, file))
            load.Errors.push_back("Error " + std::to_string(code));
        break;
    }
    return load;
}
