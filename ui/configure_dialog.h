// The settings dialog: language, view mode, run mode and the memory layout.
// Created once at start-up, it reads the settings and sets its own language;
// destroyed at the end of the run, it writes them.
#pragma once

#include "radio_group.h"

#include "settings/settings.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TDialogs;

class TConfigure : public QDialog {
    Q_OBJECT
  public:
    explicit TConfigure(TDialogs& dialogs, QWidget* parent = nullptr);
    ~TConfigure() override;

    // OK takes the three choices into the settings and the layout typed in
    // the "Ram:" box into ChosenLayout; a box that holds no layout is
    // reported and the dialog stays open, nothing changed. Every other way
    // of closing (Cancel, Escape, the close box) leaves the settings as they
    // were.
    void accept() override;

    // The layout the "Ram:" box shows when the dialog opens: the machine's,
    // which may be a session's (zeb --memory) rather than the setting.
    TMemoryLayout ShownLayout = TMemoryLayout::Classic;
    // What OK took from the box; the caller switches the machine to it and
    // then keeps it in Settings.Memory.
    TMemoryLayout ChosenLayout = TMemoryLayout::Classic;

    // Replaces the dialog's texts and the settings file's messages with the
    // lines of "Portugue.txt". Throws on a missing or short file, leaving
    // the lines before the failure applied.
    void LoadLanguageFile();

    // The settings, read at creation and written at destruction, and the
    // messages of their file in the dialog's language.
    TSettings Settings;
    TSettingsMessages Messages;

    TRadioGroup* ViewM;  // view mode
    TRadioGroup* Lingua; // language
    TRadioGroup* RunM;   // run mode
    QLabel* Label1;      // "&Ram:" caption
    QLineEdit* Edit1;    // memory size: "1025" or "64K"
    QFrame* Panel1;      // button bar
    QPushButton* butao1; // OK
    QPushButton* butao2; // Cancel
    QPushButton* butao3; // Help

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    // The texts read from the language file, over the designed ones.
    void ApplyLanguageLines();
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void TakeChoices();
    void butao2Click();
    void Edit1Change(const QString& text);

    TDialogs& Dialogs;
    std::optional<TMemoryLayout> TypedLayout; // what the "Ram:" box holds
    QStringList LanguageLines;                // the language file's, up to 16
};
