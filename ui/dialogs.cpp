#include "dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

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

void TQtDialogs::Error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, Parent);
    box.exec();
}

TAnswer TQtDialogs::Confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, Parent);
    box.setEscapeButton(QMessageBox::NoButton);
    int r = box.exec();
    if (r == QMessageBox::Yes) return TAnswer::Yes;
    if (r == QMessageBox::No) return TAnswer::No;
    return TAnswer::Closed;
}

static std::optional<QString> RunFileDialog(QWidget* parent, const TFileQuestion& question,
                                            QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, question.Title, question.Directory, question.Filter);
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(question.DefaultExtension);
    // Opening also takes a name that does not exist yet; the open then fails visibly.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave) dialog.setOption(QFileDialog::DontConfirmOverwrite);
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
