// The main window: listing, memory view, instruction reference, registers,
// flags and the commands that act on the machine.
#pragma once

#include "dialogs.h"

#include "core/machine.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;

// Register values in the order the panel refreshes them: SP, PC, M, A, L, H,
// E, D, C, B (M is the memory byte at HL).
struct TRegisterValues {
    unsigned V[10];
};

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the window and runs its creation steps; a failure there (a
    // missing instruction table) is shown once and the rest is skipped.
    explicit TForm1(TDialogs& dialogs, QWidget* parent = nullptr);

    // State beyond the controls.
    bool Modified = false;
    bool Running = false;
    bool ResyncDone = false;
    bool HighlightChanges = true;
    uint16_t ListAddress = 0;
    QStringList ScratchLines;
    QString FileName;

    // Display.
    void RefreshRegisters();
    static TRegisterValues ReadRegisters();
    void FillListing();
    void FillMemoryView();
    void RefreshWrittenMemory();
    uint16_t LineAddress(int line) const;
    std::optional<QString> FormatListingLine();
    void ResyncListing();
    void PrintListing();

    // Run control.
    void RunAsm();
    void TraceInto();
    void StepOver();
    void RunToCursor();
    void RunToCursorWithPicture();
    void Run3Click();

    // Editing and files.
    void EnterInstruction();
    void EnterMemoryByte();
    void NewProgram();
    void OpenProgram();
    // Open without the dialog: a file named on the command line.
    void OpenProgramFile(const QString& name);
    void Save();
    void SaveAs();
    void SaveProgram();
    bool FormCloseQuery();

    void ToggleInOut(bool markWasSet);
    void ShowConfigure();
    void ShowAbout();

    bool RunToCursorActive() const { return RunToCursorDepth > 0; }
    int PrintedLines() const { return LastPrintedLines; }

    // Controls, named as the commands refer to them.
    QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5,
        *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton9, *SpeedButton10, *SpeedButton11,
        *SpeedButton12, *SpeedButton13, *SpeedButton14, *SpeedButton15, *SpeedButton16,
        *SpeedButton17;
    QListWidget *ListBox1, *ListBox2, *ListBox3;
    QGroupBox* GroupBox1;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;

    QMenu *File1, *Run1, *Tools1, *Opes1, *Help1;
    QAction *New1, *Open1, *Save1, *SaveAs1, *Print1, *Import1, *Export1, *Configure1, *Exit1;
    QAction *Run2, *StepOver1, *TraceInto1, *RuntoCursor1, *AddWatch1, *AddBreakpoint1;
    QAction *Calculator1, *BaseConversion1;
    QAction *EntradaSada1, *Inspectores1, *Cdigo1;
    QAction *Contents1, *About1;
    QMenu* PopupMenu1;
    QAction *Run3, *InsertBreakpoint1, *Clear1;

  signals:
    // The window has closed for good; the process may end.
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateMenus();
    void CreateToolBars();
    void CreateLists();
    void CreateRegisterPanel();
    void CreateFlags();
    void ConnectRegisterHandlers();
    void FormCreate();

    void ShowRegisters(const TRegisterValues* before);
    void SelectCurrentLine();
    void SelectListingLine(const std::optional<QString>& line);
    int ListingRow(uint16_t address);
    void UpdateLedsIfShown();
    void EndRunAfterFailure(const std::exception& e);

    // What a run slice leaves for the displays: the line selected before its
    // last instruction and the registers the panel showed then.
    struct TSliceEnd {
        bool SelectLine = false;
        std::optional<QString> Line;
        bool HaveBefore = false;
        TRegisterValues Before{};
        bool Halted = false;
    };
    TSliceEnd RunSlice();
    void RunLastOfSlice(TSliceEnd& end, bool panelShowsBefore);
    void ShowSlice(const TSliceEnd& end);
    void RunToCursorSlice(uint16_t target, TSliceEnd& end);
    void SetRunPicture(const char* bareName);
    void PumpEvents();
    bool InOutVisible() const;
    TFileQuestion ProgramFileDialog(const QString& title) const;

    TDialogs& Dialogs;
    QLineEdit* RegisterEdits[10]; // Edit1..Edit10
    QPalette NormalEditPalette;
    QPalette ChangedEditPalette;
    bool EditAqua[10] = {}; // in RefreshRegisters' order
    QElapsedTimer PumpClock;
    // Events are handled, and the screen painted, once per slice of run time.
    static constexpr qint64 SliceNanoseconds = 10'000'000;
    std::vector<int> RowOfAddress;
    unsigned RowTableGeneration = ~0u;
    int RowTableCount = -1;
    // The byte each memory-view line shows.
    std::array<uint8_t, MemorySize> ShownBytes{};
    QString LastDirectory;
    bool Closing = false;
    bool PictureFailureReported = false;
    int RunToCursorDepth = 0;
    bool StopRunToCursor = false;
    unsigned ListingGeneration = 0;
    int LastPrintedLines = 0;
};
