// Program files: New, Open, Save and Save As of raw memory images, Importar
// of sources and Intel HEX files and Exportar of Intel HEX, the quantity
// question, the guard against losing unsaved changes, and the application's
// title, which names the file opened.
#pragma once

#include "dialogs.h"

#include "asm/source_assembler.h"
#include "core/machine.h"

#include <QObject>
#include <QString>

class QFileInfo;
class QWidget;
class TMemoryView;
class TProgramListing;
class TRegisterPanel;
class TSourceWindow;

class TProgramFiles : public QObject {
    Q_OBJECT
  public:
    // window carries the application's title; the displays are refilled
    // after New and Open; source shows the program's source.
    TProgramFiles(TDialogs& dialogs, QWidget* window, TProgramListing& listing, TMemoryView& memory,
                  TRegisterPanel& registers, TSourceWindow& source, QObject* parent = nullptr);

    void NewProgram();
    // Gives memory the layout as New does, asking first about unsaved
    // changes; false when the user keeps the program.
    bool SwitchLayout(TMemoryLayout layout);
    void OpenProgram();
    // Open without the dialog: a file named on the command line. A raw
    // image is read as Open reads it; a source or an Intel HEX file is
    // imported.
    void OpenProgramFile(const QString& name);
    // Importar: a source, built, or an Intel HEX file into memory.
    void ImportProgram();
    // Exportar: memory as an Intel HEX file.
    void ExportProgram();
    // Compilar: the source window's text built into memory as opening the
    // source does; its errors are listed there and load nothing.
    void BuildSource();
    void Save();
    void SaveAs();
    // Asks how many bytes and writes them to FileName.
    void SaveProgram();
    // Whether the window may close: asks when there are unsaved changes,
    // to the program or to its source.
    bool FormCloseQuery();

    // The program in memory has changes that were not saved.
    bool Modified = false;
    // The current program file's full path; empty when there is none.
    QString FileName;
    // The program came from a source or an Intel HEX file: Save asks for the
    // name of an image to write rather than writing FileName.
    bool FromTextFile = false;

  public slots:
    void MarkModified() { Modified = true; }

  signals:
    // A new program: New, or a file opened. Its breakpoints and watches go.
    void Started();
    // A source was shown in the source window by opening it.
    void SourceShown();
    // A source was built into memory; sent before the displays are refilled.
    void Built(const TSourceAssembly& build);
    // A short message for the status bar.
    void Status(const QString& text);

  private:
    // text, and after separator the way to the kit's memory when the build
    // is a kit program's.
    QString WithKitHint(const QString& text, const TSourceAssembly& build,
                        const char* separator = "\n\n") const;
    // "O ficheiro actual não foi guardado. Deseja continuar?"
    static QString UnsavedQuestion();
    bool HasUnsavedChanges() const;
    bool MayDiscardChanges();
    void ResetProgram();
    void ImportTextFile(const QFileInfo& info);
    void OpenSource(const QFileInfo& info);
    void UseBuild(const TSourceAssembly& build, const QString& title);
    TFileQuestion FileQuestion(const QString& title, const QString& filter,
                               const char* extension) const;
    TFileQuestion ProgramFileDialog(const QString& title) const;

    TDialogs& Dialogs;
    QWidget* Window;
    TProgramListing& Listing;
    TMemoryView& Memory;
    TRegisterPanel& Registers;
    TSourceWindow& Source;
    QString LastDirectory;
};
