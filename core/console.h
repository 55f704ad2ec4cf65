// The text console: where the executor reports opcodes it does not execute.
#pragma once

#include <string_view>

using TConsoleSink = void (*)(std::string_view line);

// Standard output until a front end installs its own sink.
void SetConsoleSink(TConsoleSink sink);
TConsoleSink ConsoleSink();
void WriteConsoleLine(std::string_view line);
