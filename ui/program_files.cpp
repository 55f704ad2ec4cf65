#include "program_files.h"

#include "list_box.h"
#include "memory_view.h"
#include "program_listing.h"
#include "register_panel.h"

#include "asm/numbers.h"
#include "core/files.h"
#include "core/machine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

const char* const UnsavedQuestion = "O ficheiro actual não foi guardado. Deseja continuar?";

} // namespace

TProgramFiles::TProgramFiles(TDialogs& dialogs, QWidget* window, TProgramListing& listing,
                             TMemoryView& memory, TRegisterPanel& registers, QObject* parent)
    : QObject(parent), Dialogs(dialogs), Window(window), Listing(listing), Memory(memory),
      Registers(registers) {}

TFileQuestion TProgramFiles::ProgramFileDialog(const QString& title) const {
    QString dir =
        LastDirectory.isEmpty() || !QDir(LastDirectory).exists() ? QDir::homePath() : LastDirectory;
    return {title, QStringLiteral("Zeb Files (*.zeb);;All Files (*)"), QStringLiteral("zeb"), dir};
}

void TProgramFiles::NewProgram() {
    if (Modified && Dialogs.Confirm(QString::fromUtf8(UnsavedQuestion)) != TAnswer::Yes) return;
    ResetMachine(Machine);
    Listing.FillListing();
    Registers.RefreshRegisters();
    Memory.FillMemoryView();
    Modified = false;
}

void TProgramFiles::OpenProgram() {
    std::optional<QString> name =
        Dialogs.OpenFileName(ProgramFileDialog(QStringLiteral("Open File")));
    if (name) OpenProgramFile(*name);
}

void TProgramFiles::OpenProgramFile(const QString& name) {
    QFileInfo info(name);
    LastDirectory = info.absolutePath();
    int e = 0;
    try {
        e = LoadProgramImage(Machine, QFile::encodeName(info.absoluteFilePath()).toStdString());
    } catch (const TFileError& error) {
        Dialogs.Error(QString::fromLocal8Bit(error.what()));
        return;
    }
    Window->setWindowIconText(QStringLiteral("Zeb - ") + info.fileName());
    if (e != 0) Dialogs.Error(QStringLiteral("Error %1").arg(e));
    Listing.FillListing();
    Memory.FillMemoryView();
}

void TProgramFiles::Save() {
    if (FileName.isEmpty())
        SaveAs();
    else
        SaveProgram();
}

void TProgramFiles::SaveAs() {
    std::optional<QString> name =
        Dialogs.SaveFileName(ProgramFileDialog(QStringLiteral("Save As...")));
    if (!name) return;
    FileName = QFileInfo(*name).absoluteFilePath();
    SaveProgram();
}

void TProgramFiles::SaveProgram() {
    LastDirectory = QFileInfo(FileName).absolutePath();
    std::optional<QString> text = Dialogs.InputLine(
        QStringLiteral("Guardar Ficheiro"), QStringLiteral("Quantidade:"), QStringLiteral("1024"));
    if (!text) return;
    int e = 0;
    int32_t value = DecToInt(Bytes(*text), e);
    if (e == 0) {
        try {
            e = SaveProgramImage(Machine, QFile::encodeName(FileName).toStdString(),
                                 int16_t(uint16_t(value)));
        } catch (const TFileError& error) {
            Dialogs.Error(QString::fromLocal8Bit(error.what()));
            return;
        }
    }
    // Only a save that wrote the file clears the mark: anything else keeps
    // the guard against losing the program.
    if (e == 0)
        Modified = false;
    else
        Dialogs.Error(QStringLiteral("Erro %1").arg(e));
}

bool TProgramFiles::FormCloseQuery() {
    return !Modified || Dialogs.Confirm(QString::fromUtf8(UnsavedQuestion)) != TAnswer::No;
}
