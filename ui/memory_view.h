// The memory view: one line per memory byte, "01FF:3E", and the editor of a
// single byte.
#pragma once

#include "core/machine.h"

#include <QObject>
#include <array>
#include <cstdint>

class QFrame;
class QListWidget;
class TDialogs;

class TMemoryView : public QObject {
    Q_OBJECT
  public:
    // The list goes into panel; Enter or a double click on it edits a byte.
    TMemoryView(QFrame* panel, TDialogs& dialogs, QObject* parent = nullptr);

    // Line i shows memory address i; 1025 lines.
    void FillMemoryView();
    // Rewrites the lines of the bytes written since the view was last
    // brought up to date.
    void RefreshWrittenMemory();
    // Asks for a value and stores it into the selected byte.
    void EnterMemoryByte();

    QListWidget* ListBox2; // the memory view

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TDialogs& Dialogs;
    // The byte each line shows.
    std::array<uint8_t, MemoryCapacity> ShownBytes{};
};
