// convert: raw image to Intel HEX and back.
#include "cli_commands.h"
#include "cli_machine.h"

#include <ostream>

int ConvertCommand(TMachine& m, const TOptions& o, std::ostream& err) {
    const std::string &in = o.Positional[0], &out = o.Positional[1];
    TImageKind from = ImageKind(in), to = ImageKind(out);
    if (from == TImageKind::Other || to == TImageKind::Other || from == to)
        throw TUsageError("convert goes from .zeb to .hex or from .hex to .zeb: " + in + " " + out);
    ResetMachine(m);
    if (std::optional<TImageFault> fault = LoadImage(m, in)) {
        err << fault->Text << '\n';
        return 1;
    }
    if (int code = SaveImage(m, out); code != 0) {
        err << "Erro " << code << '\n';
        return 1;
    }
    return 0;
}
