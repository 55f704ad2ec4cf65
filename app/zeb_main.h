// The zeb program's life: start-up in the described order, the event loop,
// and the shutdown that may leave the text console on screen.
#pragma once

class TApplication;

// Runs Zeb on an application object that already exists; the exit code.
int RunZeb(TApplication& app);
