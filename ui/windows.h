// The four windows of the process, created once at start-up.
#pragma once

class TForm1;
class TAboutBox;
class TConfigure;
class TIOForm;

extern TForm1* Form1;
extern TAboutBox* AboutBox;
extern TConfigure* Configure;
extern TIOForm* IOForm;
