// The program listing: one line per instruction of memory, "0100: MVI A,5"
// (or "0064H: MVI A,05H" in hexadecimal), the line of the instruction at PC
// selected during runs, and the editing of a line by typing an instruction
// for it.
#pragma once

#include "list_box.h"

#include "asm/listing.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class TBreakpoints;
class TDialogs;
class TMemoryView;

// A line of the listing and the address it begins with. The lines the list
// holds before its first filling are no listing lines and have no address.
struct TListingRow {
    std::string Text; // Latin-1
    uint16_t Address = 0;
    bool Listed = false;
};

// The listing's lines. They are kept, not decoded again when the view asks:
// bytes a program writes do not change the listing until it is refilled.
class TListingModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<TListingRow>& Rows() const { return Lines; }
    void Reset(std::vector<TListingRow> rows);
    // Replaces count rows from first by rows.
    void Replace(int first, int count, std::vector<TListingRow> rows);
    // The last listing line that begins at or before address, or -1. Lines
    // stand in increasing order of address.
    int RowAtOrBefore(uint16_t address) const;

    // A line whose address has a breakpoint carries a red mark beside its
    // text; the text stays as it is.
    void SetBreakpoints(const TBreakpoints* breakpoints);
    // The breakpoints changed: the marks are drawn again.
    void BreakpointsChanged();

  private:
    std::vector<TListingRow> Lines;
    const TBreakpoints* Breakpoints = nullptr;
    QIcon Mark; // a red dot
};

class TProgramListing : public QObject {
    Q_OBJECT
  public:
    // The list goes into panel, holding the instruction reference's lines
    // until the first filling. Enter or a double click on it asks for an
    // instruction, Ctrl+G for an address to go to; the memory view shows
    // the bytes assembled.
    TProgramListing(QFrame* panel, TDialogs& dialogs, TMemoryView& memory,
                    QObject* parent = nullptr);

    // Decodes memory from address 0 into the list, a line starting at each
    // of the StatementStarts on the way.
    void FillListing();
    // Where the statements of the program's source begin, as its build
    // placed them (a HEX file's start alone): data does not hide the
    // instructions after it. Empty for a program typed or read as an image.
    std::vector<uint16_t> StatementStarts;
    // The address a line begins with; 0 for a line that is no listing line.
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
    // Asks for an address and selects the line of the instruction that
    // holds it.
    void GoToAddress();

    // How addresses and operands show; a change refills the listing.
    void SetNumberDisplay(TNumberDisplay numbers);
    TNumberDisplay NumberDisplay() const { return Numbers; }

    // Its texts in the windows' language.
    void Retranslate();

    // The window is closing: loops that pump events stop.
    void StopForClose() { Closing = true; }

    TListBox* ListBox1;   // the program listing
    QAction* GoToLine1;   // "Ir para endereço", Ctrl+G on the listing
    TListingModel* Model; // its lines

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
    std::optional<std::string> FormatRow();
    bool PumpEvents(unsigned generation);

    TDialogs& Dialogs;
    TMemoryView& Memory;
    TNumberDisplay Numbers = TNumberDisplay::Decimal;
    QElapsedTimer PumpClock;
    unsigned ListingGeneration = 0;
    int LastPrintedLines = 0;
    bool Closing = false;
};
