#include "dialogs.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>

std::optional<QString> TQtDialogs::InputLine(const QString& caption, const QString& prompt,
                                             const QString& text) {
    QInputDialog dialog(Parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(255);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

namespace {

// A message of many lines (every error of a source) shows its first lines,
// and all of them in the box's details, so the box fits on the screen.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                 const QString& text) {
    constexpr int ShownLines = 15;
    QStringList lines = text.split(QLatin1Char('\n'));
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    if (lines.size() > ShownLines) {
        box.setText(lines.mid(0, ShownLines).join(QLatin1Char('\n')) + QStringLiteral("\n..."));
        box.setDetailedText(text);
    }
    box.exec();
}

} // namespace

void TQtDialogs::Error(const QString& text) {
    ShowMessage(Parent, QMessageBox::Critical, QCoreApplication::translate("TQtDialogs", "Error"),
                text);
}

void TQtDialogs::Warning(const QString& text) {
    ShowMessage(Parent, QMessageBox::Warning, QCoreApplication::translate("TQtDialogs", "Aviso"),
                text);
}

TAnswer TQtDialogs::Confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("TQtDialogs", "Confirm"),
                    text, QMessageBox::Yes | QMessageBox::No, Parent);
    // Escape and the close box answer No: a question about losing unsaved
    // work is never answered for the user by a stray key.
    box.setEscapeButton(QMessageBox::NoButton);
    int r = box.exec();
    if (r == QMessageBox::Yes) return TAnswer::Yes;
    if (r == QMessageBox::No) return TAnswer::No;
    return TAnswer::Closed;
}

namespace {

// Icons and types from a file's name and kind alone. The toolkit's own
// provider reads a file to guess its type, and reading a FIFO, a device or
// /proc/kmsg blocks until someone writes to it: the dialog hung for good.
class TNameOnlyIconProvider : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType type) const override {
        QStyle* style = QApplication::style();
        switch (type) {
        case Computer: return style->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop: return style->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan: return style->standardIcon(QStyle::SP_TrashIcon);
        case Network: return style->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive: return style->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder: return style->standardIcon(QStyle::SP_DirIcon);
        case File: break;
        }
        return style->standardIcon(QStyle::SP_FileIcon);
    }
    // isDir() and isRoot() only look at the file's status, never its contents.
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QCoreApplication::translate("TQtDialogs", "Drive");
        if (info.isDir()) return QCoreApplication::translate("TQtDialogs", "Folder");
        QMimeType mime =
            QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.isDefault() ? QCoreApplication::translate("TQtDialogs", "File")
                                : mime.comment();
    }
};

} // namespace

static std::optional<QString> RunFileDialog(QWidget* parent, const TFileQuestion& question,
                                            QFileDialog::AcceptMode mode) {
    TNameOnlyIconProvider icons;
    QFileDialog dialog(parent, question.Title, question.Directory, question.Filter);
    dialog.setIconProvider(&icons);
    // FIFOs, sockets and devices are listed too, as a file manager does.
    dialog.setFilter(dialog.filter() | QDir::System);
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(question.DefaultExtension);
    // Opening also takes a name that does not exist yet; the open then fails visibly.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Saving over a file that is there asks first, with the dialog's own
    // question (its default).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TQtDialogs::OpenFileName(const TFileQuestion& question) {
    return RunFileDialog(Parent, question, QFileDialog::AcceptOpen);
}

std::optional<QString> TQtDialogs::SaveFileName(const TFileQuestion& question) {
    return RunFileDialog(Parent, question, QFileDialog::AcceptSave);
}

bool TQtDialogs::PrintSetup(QPrinter& printer, int lowestPage, int highestPage) {
    QPrintDialog dialog(&printer, Parent);
    dialog.setMinMax(lowestPage, highestPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}
