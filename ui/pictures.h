// Pictures of the main window's tool buttons.
#pragma once

#include <QIcon>
#include <QString>

// The pictures drawn in code for the tool buttons, each 16 x 16 with a
// greyed variant for the disabled state.
enum class TToolPicture {
    New,         // SpeedButton1
    Open,        // SpeedButton2
    Save,        // SpeedButton3
    SaveAs,      // SpeedButton4
    Print,       // SpeedButton5
    Import,      // SpeedButton6
    Export,      // SpeedButton7
    InOut,       // SpeedButton8: a blue arrow to the right above a red arrow to the left
    Run,         // SpeedButton9 at start: a green triangle pointing right
    StepOver,    // SpeedButton10
    TraceInto,   // SpeedButton11
    RunToCursor, // SpeedButton12
    Watch,       // SpeedButton13
    Breakpoint,  // SpeedButton14
};

QIcon ToolPicture(TToolPicture which);

// Loads a button picture file holding the normal and the greyed image side by
// side (32 x 16 for a 16 x 16 button). Returns false, with a message naming
// the file, when it cannot be found or read.
bool LoadButtonPicture(const QString& bareName, QIcon& icon, QString& error);
