// zeb-cli's commands, each a plain function of its options and streams that
// returns the exit code.
#pragma once

#include "cli_options.h"
#include "core/machine.h"

#include <iosfwd>

int RunCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err);
int TraceCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err);
int CheckCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err);
int AssembleCommand(TMachine& m, const TOptions& o, std::istream& in, std::ostream& err);
int ListCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err);
int BuildCommand(TMachine& m, const TOptions& o, std::ostream& err);
int ConvertCommand(TMachine& m, const TOptions& o, std::ostream& err);
