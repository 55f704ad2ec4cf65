#include "program_files.h"

#include "list_box.h"
#include "memory_view.h"
#include "program_listing.h"
#include "register_panel.h"
#include "source_window.h"

#include "asm/numbers.h"
#include "asm/program_file.h"
#include "core/files.h"
#include "core/intel_hex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <sys/stat.h>

namespace {

std::filesystem::path FilePath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

TProgramKind KindOf(const QString& name) {
    return ProgramKindOf(FilePath(name));
}

// The window has one thread: a pipe or a socket could hold it until its
// writer leaves, so only zeb-cli, which waits as cat does, reads them.
bool IsPipeOrSocket(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

QString Joined(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    return texts.join(QLatin1Char('\n'));
}

// The address after the last byte that is not 0; at least 1, so that the
// proposal is always a quantity Save takes.
int ProgramImageEnd(const TMachine& m) {
    std::span<const uint8_t> memory = UsedMemory(m);
    auto last = std::find_if(memory.rbegin(), memory.rend(), [](uint8_t b) { return b != 0; });
    return std::max(1, int(memory.rend() - last));
}

} // namespace

TProgramFiles::TProgramFiles(TDialogs& dialogs, QWidget* window, TProgramListing& listing,
                             TMemoryView& memory, TRegisterPanel& registers, TSourceWindow& source,
                             QObject* parent)
    : QObject(parent), Dialogs(dialogs), Window(window), Listing(listing), Memory(memory),
      Registers(registers), Source(source) {}

TFileQuestion TProgramFiles::FileQuestion(const QString& title, const QString& filter,
                                          const char* extension) const {
    QString dir =
        LastDirectory.isEmpty() || !QDir(LastDirectory).exists() ? QDir::homePath() : LastDirectory;
    return {title, filter, QString::fromLatin1(extension), dir};
}

TFileQuestion TProgramFiles::ProgramFileDialog(const QString& title) const {
    return FileQuestion(title, tr("Zeb Files (*.zeb);;All Files (*)"), "zeb");
}

QString TProgramFiles::UnsavedQuestion() {
    return tr("O ficheiro actual não foi guardado. Deseja continuar?");
}

bool TProgramFiles::HasUnsavedChanges() const {
    return Modified || Source.IsModified();
}

bool TProgramFiles::MayDiscardChanges() {
    return !HasUnsavedChanges() || Dialogs.Confirm(UnsavedQuestion()) == TAnswer::Yes;
}

void TProgramFiles::NewProgram() {
    if (MayDiscardChanges()) ResetProgram();
}

bool TProgramFiles::SwitchLayout(TMemoryLayout layout) {
    if (!MayDiscardChanges()) return false;
    Machine.Layout = layout;
    ResetProgram();
    return true;
}

void TProgramFiles::ResetProgram() {
    ResetMachine(Machine);
    Source.Clear();
    emit Started();
    Listing.StatementStarts.clear();
    Listing.FillListing();
    Registers.RefreshRegisters();
    Memory.FillMemoryView();
    Modified = false;
    FromTextFile = false;
}

void TProgramFiles::OpenProgram() {
    if (!MayDiscardChanges()) return;
    const QString programs = tr("Programas fonte");
    std::optional<QString> name = Dialogs.OpenFileName(
        FileQuestion(tr("Open File"),
                     tr("Zeb Files (*.zeb);;Intel HEX (*.hex);;%1 (*.asm *.a85 *.s);;All Files (*)")
                         .arg(programs),
                     "zeb"));
    if (name) OpenProgramFile(*name);
}

void TProgramFiles::ImportProgram() {
    if (!MayDiscardChanges()) return;
    const QString programs = tr("Programas fonte");
    std::optional<QString> name = Dialogs.OpenFileName(
        FileQuestion(tr("Importar"),
                     tr("%1 (*.asm *.a85 *.s);;Intel HEX (*.hex);;Zeb Files (*.zeb);;All Files (*)")
                         .arg(programs),
                     "asm"));
    if (name) OpenProgramFile(*name);
}

void TProgramFiles::OpenProgramFile(const QString& name) {
    QFileInfo info(name);
    LastDirectory = info.absolutePath();
    if (IsPipeOrSocket(info.absoluteFilePath())) {
        Dialogs.Error(QStringLiteral("\"%1\": a pipe or a socket is not read in the window; "
                                     "zeb-cli reads it")
                          .arg(info.absoluteFilePath()));
        return;
    }
    if (KindOf(name) != TProgramKind::Image) {
        ImportTextFile(info);
        return;
    }
    int e = 0;
    try {
        e = LoadProgramImage(Machine, FilePath(info.absoluteFilePath()));
    } catch (const TFileError& error) {
        Dialogs.Error(QString::fromLocal8Bit(error.what()));
        return;
    }
    Window->setWindowIconText(QStringLiteral("Zeb - ") + info.fileName());
    if (e != 0) {
        Dialogs.Error(tr("Error %1").arg(e));
    } else {
        // The image is the program now; no source tells it.
        Source.Clear();
        emit Started();
    }
    Listing.StatementStarts.clear();
    Listing.FillListing();
    Memory.FillMemoryView();
}

// A source or a HEX file replaces the whole program, so what was typed
// before is gone with the question already answered. A HEX file that does
// not load changes nothing.
void TProgramFiles::ImportTextFile(const QFileInfo& info) {
    if (KindOf(info.filePath()) == TProgramKind::Source) {
        OpenSource(info);
        return;
    }
    TProgramLoad load;
    try {
        load = LoadProgramFile(Machine, FilePath(info.absoluteFilePath()));
    } catch (const TFileError& error) {
        Dialogs.Error(QString::fromLocal8Bit(error.what()));
        return;
    }
    if (!load.Errors.empty()) {
        Dialogs.Error(Joined(load.Errors));
        return;
    }
    if (!load.Warnings.empty()) Dialogs.Warning(Joined(load.Warnings));
    Source.Clear();
    emit Started();
    if (load.Start) Machine.PC = *load.Start;
    Listing.StatementStarts.clear();
    if (load.Start) Listing.StatementStarts.push_back(*load.Start);
    Listing.FillListing();
    Registers.RefreshRegisters();
    Memory.FillMemoryView();
    Listing.SelectCurrentLine();
    Modified = false;
    FromTextFile = true;
    Window->setWindowIconText(QStringLiteral("Zeb - ") + info.fileName());
}

// A kit's program in the classic memory builds with warnings or not at
// all; the messages then say where the kit's memory is chosen.
QString TProgramFiles::WithKitHint(const QString& text, const TSourceAssembly& build,
                                   const char* separator) const {
    if (!build.FitsTheKit) return text;
    return text + QLatin1String(separator) +
           tr("Este programa é para a memória de 64 KiB de um kit: escolha Ram: 64K em "
              "Ficheiro > Configurar.");
}

// A source is shown in the source window and built as zeb-cli build builds
// it. One that does not build is shown with its errors and loads nothing.
void TProgramFiles::OpenSource(const QFileInfo& info) {
    const std::filesystem::path file = FilePath(info.absoluteFilePath());
    std::string bytes;
    try {
        if (!ReadFileUpTo(file, SourceFileLimit, bytes)) {
            Dialogs.Error(QString::fromLocal8Bit(file.string() + ": longer than " +
                                                 std::to_string(SourceFileLimit) + " bytes"));
            return;
        }
    } catch (const TFileError& error) {
        Dialogs.Error(QString::fromLocal8Bit(error.what()));
        return;
    }
    Source.ShowSource(info.absoluteFilePath(), bytes);
    emit Started();
    emit SourceShown();
    TSourceAssembly build = AssembleSource(SourceLines(bytes), file.string(),
                                           {.Layout = Machine.Layout}, Machine.Mnemonics);
    if (!build.Errors.empty()) {
        Source.ShowErrors(build.Errors);
        Dialogs.Error(WithKitHint(Joined(build.Errors), build));
        return;
    }
    if (!build.Warnings.empty()) Dialogs.Warning(WithKitHint(Joined(build.Warnings), build));
    std::ranges::copy(build.Image, Machine.Memory);
    UseBuild(build, info.fileName());
}

void TProgramFiles::BuildSource() {
    // Memory holds changes of its own since it was loaded: the build would
    // replace them.
    if (Modified && Dialogs.Confirm(UnsavedQuestion()) != TAnswer::Yes) return;
    const std::string bytes = Source.SourceBytes();
    const std::string name = FilePath(Source.MessageName()).string();
    TSourceAssembly build =
        AssembleSource(SourceLines(bytes), name, {.Layout = Machine.Layout}, Machine.Mnemonics);
    if (!build.Errors.empty()) {
        Source.ShowErrors(build.Errors);
        emit Status(WithKitHint(
            tr("Compilar: %n erro(s); nada foi carregado.", "", int(build.Errors.size())), build,
            " "));
        return;
    }
    std::ranges::copy(build.Image, Machine.Memory);
    const QString file = Source.FileName();
    UseBuild(build, file.isEmpty() ? QString() : QFileInfo(file).fileName());
    emit Status(build.Warnings.empty()
                    ? tr("Compilado sem erros.")
                    : WithKitHint(tr("Compilado, com %n aviso(s).", "", int(build.Warnings.size())),
                                  build, " "));
}

// The build is in memory: PC goes to its start, each statement starts a
// line of the listing, and the start's line is selected.
void TProgramFiles::UseBuild(const TSourceAssembly& build, const QString& title) {
    Source.ShowBuild(build);
    if (build.Start) Machine.PC = *build.Start;
    std::vector<uint16_t> starts;
    for (const TSourceBytes& placed : build.Placed)
        starts.push_back(placed.Address);
    if (build.Start) starts.push_back(*build.Start);
    std::ranges::sort(starts);
    Listing.StatementStarts = std::move(starts);
    emit Built(build);
    Listing.FillListing();
    Registers.RefreshRegisters();
    Memory.FillMemoryView();
    Listing.SelectCurrentLine();
    Modified = false;
    FromTextFile = true;
    if (!title.isEmpty()) Window->setWindowIconText(QStringLiteral("Zeb - ") + title);
}

void TProgramFiles::ExportProgram() {
    std::optional<QString> name = Dialogs.SaveFileName(
        FileQuestion(tr("Exportar"), tr("Intel HEX (*.hex);;All Files (*)"), "hex"));
    if (!name) return;
    QFileInfo info(*name);
    LastDirectory = info.absolutePath();
    // Anything else would be a HEX text under an image's or a source's name.
    if (KindOf(*name) != TProgramKind::Hex) {
        Dialogs.Error(tr("Exportar escreve Intel HEX: o nome do ficheiro acaba em .hex (%1).")
                          .arg(info.fileName()));
        return;
    }
    int e = 0;
    try {
        e = SaveHexImage(Machine, FilePath(info.absoluteFilePath()));
    } catch (const TFileError& error) {
        Dialogs.Error(QString::fromLocal8Bit(error.what()));
        return;
    }
    if (e != 0) Dialogs.Error(tr("Erro %1").arg(e));
}

void TProgramFiles::Save() {
    if (FileName.isEmpty() || FromTextFile)
        SaveAs();
    else
        SaveProgram();
}

void TProgramFiles::SaveAs() {
    std::optional<QString> name = Dialogs.SaveFileName(ProgramFileDialog(tr("Save As...")));
    if (!name) return;
    QFileInfo info(*name);
    if (KindOf(*name) != TProgramKind::Image) {
        LastDirectory = info.absolutePath();
        Dialogs.Error(tr("%1 é um programa fonte ou Intel HEX: Guardar não escreve uma imagem "
                         "sobre ele. Guarde como .zeb, ou use Exportar.")
                          .arg(info.fileName()));
        return;
    }
    FileName = info.absoluteFilePath();
    SaveProgram();
}

void TProgramFiles::SaveProgram() {
    LastDirectory = QFileInfo(FileName).absolutePath();
    if (KindOf(FileName) != TProgramKind::Image) return; // never an image over a source
    const bool classic = Machine.Layout == TMemoryLayout::Classic;
    std::optional<QString> text = Dialogs.InputLine(
        tr("Guardar Ficheiro"), tr("Quantidade:"),
        classic ? QStringLiteral("1024") : QString::number(ProgramImageEnd(Machine)));
    if (!text) return;
    int e = 0;
    int32_t value = DecToInt(Bytes(*text), e);
    if (e == 0) {
        // Classic quantities are 16-bit signed, as they always were; under
        // 64 KiB a quantity of 65536 is the whole memory.
        int quantity = classic ? int16_t(uint16_t(value)) : value;
        try {
            e = SaveProgramImage(Machine, FilePath(FileName), quantity);
        } catch (const TFileError& error) {
            Dialogs.Error(QString::fromLocal8Bit(error.what()));
            return;
        }
    }
    // Only a save that wrote the file clears the mark: anything else keeps
    // the guard against losing the program.
    if (e == 0) {
        Modified = false;
        FromTextFile = false;
    } else {
        Dialogs.Error(tr("Erro %1").arg(e));
    }
}

bool TProgramFiles::FormCloseQuery() {
    return !HasUnsavedChanges() || Dialogs.Confirm(UnsavedQuestion()) != TAnswer::No;
}
