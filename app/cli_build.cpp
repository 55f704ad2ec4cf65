// build: a source file assembled into an image, with its listing.
#include "asm/program_file.h"
#include "asm/source_assembler.h"
#include "asm/table.h"
#include "cli_commands.h"
#include "cli_machine.h"
#include "core/files.h"

#include <algorithm>
#include <ostream>

namespace {

// equivalent sees through links but fails when either file does not exist, as an output often does
// not yet; the names are then compared after resolving what exists of each path and normalizing
// the rest.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

} // namespace

int BuildCommand(TMachine& m, const TOptions& o, std::ostream& err) {
    const std::string& source = o.Positional[0];
    std::filesystem::path out = o.Out ? std::filesystem::path(*o.Out)
                                      : std::filesystem::path(source).replace_extension(".zeb");
    // These checks come before any reading or writing, while the source is still whole. Without
    // --out, a source named prog.zeb would get itself as its output, and is refused here.
    if (SameFile(out, source) || (o.Listing && SameFile(*o.Listing, source)))
        throw TUsageError("the output would replace the source " + source);
    if (o.Listing && SameFile(*o.Listing, out))
        throw TUsageError("the listing and the image are one file: " + *o.Listing);

    std::string text;
    TPipeWait wait(source);
    if (!ReadFileUpTo(source, SourceFileLimit, text)) {
        err << source << ": longer than " << SourceFileLimit << " bytes\n";
        return 1;
    }
    NewMachine(m, o, true);
    TSourceAssembly assembly =
        AssembleSource(SourceLines(text), source,
                       {.Layout = o.Layout, .Radix = o.Radix, .Org = uint16_t(o.Org)}, m.Mnemonics);
    for (const std::string& warning : assembly.Warnings)
        err << warning << '\n';
    for (const std::string& error : assembly.Errors)
        err << error << '\n';
    // Warnings alone do not stop the build; one error does, before either output file is touched.
    if (!assembly.Errors.empty()) return 1;

    std::ranges::copy(assembly.Image, m.Memory);
    // The listing comes second: a failure to save the image throws and leaves the listing's file
    // as it was.
    SaveImage(m, out, assembly.Start);
    if (o.Listing) {
        std::string listing = ListingText(assembly);
        WriteFileBytes(*o.Listing, listing.data(), listing.size());
    }
    return 0;
}
