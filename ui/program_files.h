// Program files: New, Open, Save and Save As of raw memory images, the
// quantity question, the guard against losing unsaved changes, and the
// application's title, which names the file opened.
#pragma once

#include "dialogs.h"

#include <QObject>
#include <QString>

class QWidget;
class TMemoryView;
class TProgramListing;
class TRegisterPanel;

class TProgramFiles : public QObject {
    Q_OBJECT
  public:
    // window carries the application's title; the displays are refilled
    // after New and Open.
    TProgramFiles(TDialogs& dialogs, QWidget* window, TProgramListing& listing, TMemoryView& memory,
                  TRegisterPanel& registers, QObject* parent = nullptr);

    void NewProgram();
    void OpenProgram();
    // Open without the dialog: a file named on the command line.
    void OpenProgramFile(const QString& name);
    void Save();
    void SaveAs();
    // Asks how many bytes and writes them to FileName.
    void SaveProgram();
    // Whether the window may close: asks when there are unsaved changes.
    bool FormCloseQuery();

    // The program in memory has changes that were not saved.
    bool Modified = false;
    // The current program file's full path; empty when there is none.
    QString FileName;

  public slots:
    void MarkModified() { Modified = true; }

  private:
    TFileQuestion ProgramFileDialog(const QString& title) const;

    TDialogs& Dialogs;
    QWidget* Window;
    TProgramListing& Listing;
    TMemoryView& Memory;
    TRegisterPanel& Registers;
    QString LastDirectory;
};
