// convert: one kind of program file into another: raw image, Intel HEX, or
// a source built as build builds it into either.
#include "cli_commands.h"
#include "cli_machine.h"

#include <ostream>

int ConvertCommand(TMachine& m, const TOptions& o, std::ostream& err) {
    const std::string &in = o.Positional[0], &out = o.Positional[1];
    TImageKind from = ImageKind(in), to = ImageKind(out);
    bool source = IsSource(in);
    if ((from == TImageKind::Other && !source) || to == TImageKind::Other || from == to)
        throw TUsageError("convert goes from .zeb, .hex or a source to .hex or .zeb: " + in + " " +
                          out);
    NewMachine(m, o, source);
    TLoaded loaded = LoadProgram(m, in, o, err);
    for (const std::string& error : loaded.Errors)
        err << error << '\n';
    if (!loaded.Errors.empty()) return 1;
    SaveImage(m, out, loaded.Start);
    return 0;
}
