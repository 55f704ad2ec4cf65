// The memory view: one line per memory byte, "01FF:3E", and the editor of a
// single byte.
#pragma once

#include "list_box.h"

#include "asm/listing.h"
#include "core/machine.h"

#include <QAbstractListModel>
#include <QObject>
#include <array>
#include <cstdint>

class QAction;
class QFrame;
class TDialogs;

// The view's lines: line i shows address i and the byte it held when the
// line was last written, made when the view asks for it.
class TMemoryModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A line for every byte of memory.
    void Fill();
    // Rewrites the lines whose byte differs from memory's.
    void Refresh();
    // Rewrites one line.
    void ShowByte(int address);

  private:
    int Lines = 0;
    std::array<uint8_t, MemoryCapacity> ShownBytes{};
};

class TMemoryView : public QObject {
    Q_OBJECT
  public:
    // The list goes into panel; Enter or a double click on it edits a byte,
    // Ctrl+G asks for an address to go to.
    TMemoryView(QFrame* panel, TDialogs& dialogs, QObject* parent = nullptr);

    // Line i shows memory address i; 1025 lines, or 65536 under 64 KiB.
    void FillMemoryView();
    // Rewrites the lines of the bytes written since the view was last
    // brought up to date.
    void RefreshWrittenMemory();
    // Asks for a value and stores it into the selected byte.
    void EnterMemoryByte();
    // Asks for an address and selects its line.
    void GoToAddress();
    // Its texts in the windows' language.
    void Retranslate();

    TListBox* ListBox2;  // the memory view
    QAction* GoToLine2;  // "Ir para endereço", Ctrl+G on the memory view
    TMemoryModel* Model; // its lines
    // How the window shows numbers, for the messages of Go to address.
    TNumberDisplay Numbers = TNumberDisplay::Decimal;

  signals:
    // A byte was stored: the program has unsaved changes.
    void Edited();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TDialogs& Dialogs;
};
