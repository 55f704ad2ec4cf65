/*
 * Passes each line to one process-wide sink, replaceable at run time.
 */
#include "console.h"

#include <cstdio>

namespace {

void WriteToStandardOutput(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so a pipe's reader sees it at once.
    std::fflush(stdout);
}

TConsoleSink Sink = WriteToStandardOutput;

} // namespace

void SetConsoleSink(TConsoleSink sink) {
    // Null restores standard output, so WriteConsoleLine can call Sink unchecked.
    Sink = sink ? sink : WriteToStandardOutput;
}

TConsoleSink ConsoleSink() {
    return Sink;
}

void WriteConsoleLine(std::string_view line) {
    Sink(line);
}
