// The main window, TForm1: it lays out its regions, builds the menus and
// tool bars, and hands each command to the room that carries it out: the
// program listing, the memory view, the register panel, run control,
// program files, the source window, the breakpoint marks and the watches.
#pragma once

#include "breakpoint_marks.h"
#include "cycle_count.h"
#include "dialogs.h"
#include "list_box.h"
#include "memory_view.h"
#include "program_files.h"
#include "program_listing.h"
#include "register_panel.h"
#include "run_control.h"
#include "source_window.h"
#include "translation.h"
#include "watches_window.h"

#include "core/breakpoints.h"
#include "core/history.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QFrame;
class QMenu;
class QStatusBar;
class QToolButton;
class TCalculatorWindow;
class THelpWindow;
class TIOForm;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the window and runs its creation steps; a failure there (a
    // missing instruction table) is shown once and the rest is skipped.
    explicit TForm1(TDialogs& dialogs, QWidget* parent = nullptr);

    // The rooms, in the order they are built.
    TMemoryView* Memory;
    TProgramListing* Listing;
    TRegisterPanel* Registers;
    TRunControl* RunControl;
    TProgramFiles* Files;
    TSourceWindow* Source;         // the source, beside the window; shown and hidden
    TBreakpointMarks* Stops;       // where breakpoints are marked
    TWatchesWindow* Watches;       // Inspectores; shown and hidden
    TCalculatorWindow* Calculator; // the tools menu's, modeless
    THelpWindow* Help;             // the user guide (Ajuda > Tópicos da Ajuda, F1)
    TCycleCount* Cycles;           // the T-state count under the registers, and the clock

    // The breakpoints, where runs stop: the window's one set.
    TBreakpoints Breakpoints;
    // What the run commands executed, for Step Back; an edit by the user
    // ends it.
    THistory History;

    // Shows or hides the I/O window; the menu item's mark decides.
    void ToggleInOut(bool markWasSet);
    // Shows or hides the source window and the watches, as the I/O window.
    void ToggleCode(bool markWasSet);
    void ToggleWatches(bool markWasSet);
    // Novo Inspector: asks for a watch; the watches show once one is added.
    void AddWatch();
    // Novo Stop: on the source line of the cursor when the source window is
    // the active one, else on the selected listing line.
    void ToggleBreakpoint();
    // A short message in the status bar, until the next.
    void ShowStatus(const QString& text);
    // Shows the settings dialog; its OK switches to the layout chosen (as
    // New does, asking about unsaved changes) and to the view mode chosen.
    void ShowConfigure();
    void ShowAbout();
    // Opens the user guide in the windows' language.
    void ShowHelp();
    // The windows' language for this session, as zeb --lang or the settings
    // give it; false when English cannot be loaded.
    bool SetWindowLanguage(TWindowLanguage language);
    TWindowLanguage WindowLanguage() const { return Translator.Language(); }
    // Ver > Idioma: the language for this session and, kept in the
    // settings, for the next ones; the status bar says which it is.
    void ChooseLanguage(TWindowLanguage language);
    // The layout and the number display at start-up, before anything could
    // change the program: the settings' or the command line's.
    void StartWith(TMemoryLayout layout, TNumberDisplay numbers);
    // How Run runs and the clock, as the settings say: at start-up and after
    // the settings dialog.
    void UseRunSettings(const TSettings& settings);

    // Regions.
    QFrame* Panel1;     // file tool bar
    QFrame* Panel2;     // run tool bar
    QFrame* Panel3;     // program listing
    QFrame* Panel4;     // memory view
    QFrame* Panel5;     // instruction reference
    QFrame* Panel6;     // registers
    QFrame* Panel7;     // view tool bar
    TListBox* ListBox3; // the instruction reference, fixed and disabled

    // Tool buttons.
    QToolButton* SpeedButton1;  // New
    QToolButton* SpeedButton2;  // Open
    QToolButton* SpeedButton3;  // Save
    QToolButton* SpeedButton4;  // Save As
    QToolButton* SpeedButton5;  // Print
    QToolButton* SpeedButton6;  // Import
    QToolButton* SpeedButton7;  // Export
    QToolButton* SpeedButton8;  // I/O window toggle
    QToolButton* SpeedButton9;  // Run, its picture showing whether a run is on
    QToolButton* SpeedButton10; // Step Over
    QToolButton* SpeedButton11; // Trace Into
    QToolButton* SpeedButton12; // Run to Cursor
    QToolButton* SpeedButton13; // New Watch
    QToolButton* SpeedButton14; // New Breakpoint
    QToolButton* SpeedButton15; // blank
    QToolButton* SpeedButton16; // blank
    QToolButton* SpeedButton17; // blank

    // Menus and their items; items without a command are disabled.
    QMenu* File1;
    QAction *New1, *Open1, *Save1, *SaveAs1, *Print1, *Import1, *Export1, *Configure1, *Exit1;
    QMenu* Run1;
    QAction *Run2, *StepOver1, *TraceInto1, *RuntoCursor1, *AddWatch1, *AddBreakpoint1;
    QAction* StepOut1;     // Sai da Rotina
    QAction* StepBack1;    // Passo Atrás
    QAction* ResetCycles1; // Repor T-states
    QAction* Clock1;       // Relógio...: the clock the T-states' time goes by
    QAction* Stop1;        // Esc: stops what runs; in no menu
    QMenu* Tools1;
    QAction *Calculator1, *BaseConversion1;
    QMenu* Opes1;          // View
    QAction* EntradaSada1; // the I/O window, with a check mark
    QAction* Inspectores1; // Watches, with a check mark
    QAction* Cdigo1;       // Code: the source window, with a check mark
    QMenu* Idioma1;        // Language: the windows' language
    QAction* Portugues1;   // "Português", checked while it is the language
    QAction* English1;     // "English"
    QMenu* Help1;
    QAction *Contents1, *About1;
    QMenu* PopupMenu1; // the listing's popup menu
    QAction* Run3;     // PC here
    QAction *InsertBreakpoint1, *Clear1;
    QStatusBar* StatusBar1; // short messages

  signals:
    // The window has closed for good; the process may end.
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Every text of the window and its rooms, in the windows' language.
    void Retranslate();
    // Shows numbers so and gives memory the layout; false when the user
    // keeps the program rather than lose unsaved changes.
    bool UseView(TMemoryLayout layout, TNumberDisplay numbers);
    // A new program, or a build: the T-states count from 0, and Step Back
    // stops here.
    void ProgramReplaced();
    // The user changed the machine: Step Back stops here.
    void UserEdited();
    void CreateRegions();
    void CreateRooms(TDialogs& dialogs);
    void CreateMenus();
    void CreateToolBars();
    void ConnectRooms();
    void FormCreate(TDialogs& dialogs);

    // Installs the English translation when it is the language; it goes
    // with the window.
    TWindowTranslator Translator;
    bool Created = false; // the creation steps all ran
    // The side windows were placed beside this one, at their first showing.
    bool SourcePlaced = false;
    bool WatchesPlaced = false;
    // The I/O window whose port edits end the record.
    QPointer<TIOForm> EditsOfPorts;
};
