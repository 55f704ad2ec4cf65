// The shipped instruction table, for the tests that assemble or list.
#pragma once

#include "asm/table.h"
#include "core/machine.h"

// A machine holding the shipped table, loaded once by its bare name as the
// program does; copy it for a machine of a test's own.
inline const TMachine& ShippedMachine() {
    static const TMachine loaded = [] {
        TMachine m{};
        LoadInstructionTable(m);
        return m;
    }();
    return loaded;
}
