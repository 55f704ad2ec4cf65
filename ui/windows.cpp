/*
 * Defines the shared window pointers, null until start-up code assigns them.
 */
#include "windows.h"

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;
TConfigure* Configure = nullptr;
TIOForm* IOForm = nullptr;
