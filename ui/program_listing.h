// The program listing: one line per instruction of memory, "0100: MVI A,5",
// the line of the instruction at PC selected during runs, and the editing of
// a line by typing an instruction for it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QFrame;
class QListWidget;
class TDialogs;
class TMemoryView;

class TProgramListing : public QObject {
    Q_OBJECT
  public:
    // The list goes into panel, holding the instruction reference's lines
    // until the first filling. Enter or a double click on it asks for an
    // instruction; the memory view shows the bytes assembled.
    TProgramListing(QFrame* panel, TDialogs& dialogs, TMemoryView& memory,
                    QObject* parent = nullptr);

    // Decodes memory from address 0 into the list.
    void FillListing();
    // The address a line begins with, from its first four characters.
    uint16_t LineAddress(int line) const;
    // The listing line of the instruction at ListAddress, which it moves past.
    std::optional<QString> FormatListingLine();
    // Re-lists from the selected line after an edit at AsmAddress, until the
    // listing meets its old lines again.
    void ResyncListing();
    // Prints every listing line from address 0.
    void PrintListing();
    int PrintedLines() const { return LastPrintedLines; }

    // Selects the line that reads `line`, or none.
    void SelectListingLine(const std::optional<QString>& line);
    // Selects the line of the instruction at PC.
    void SelectCurrentLine();
    // The selected line, or -1.
    int SelectedLine() const;

    // Asks for an instruction and assembles it at the selected line.
    void EnterInstruction();

    // The window is closing: loops that pump events stop.
    void StopForClose() { Closing = true; }

    QListWidget* ListBox1; // the program listing

    // Stop flag of the re-listing after an edit.
    bool ResyncDone = false;
    // Where FormatListingLine reads next.
    uint16_t ListAddress = 0;
    // The re-listing's new lines.
    QStringList ScratchLines;

  signals:
    // An instruction was assembled: the program has unsaved changes.
    void Edited();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int ListingRow(uint16_t address);
    void PumpEvents();

    TDialogs& Dialogs;
    TMemoryView& Memory;
    QElapsedTimer PumpClock;
    std::vector<int> RowOfAddress;
    unsigned RowTableGeneration = ~0u;
    int RowTableCount = -1;
    unsigned ListingGeneration = 0;
    int LastPrintedLines = 0;
    bool Closing = false;
};
