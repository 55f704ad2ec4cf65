#include "configure_dialog.h"

#include "dialogs.h"

#include "settings/language_file.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <functional>
#include <qdrawutil.h>
#include <stdexcept>

namespace {

// A lowered outer bevel around a raised inner one.
class TBevelPanel : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

QString ToolkitOkCaption() {
    QDialogButtonBox box(QDialogButtonBox::Ok);
    return box.button(QDialogButtonBox::Ok)->text();
}

constexpr int LanguageLineCount = 16;
constexpr int MessageLength = 255;

} // namespace

TConfigure::TConfigure(TDialogs& dialogs, QWidget* parent) : QDialog(parent), Dialogs(dialogs) {
    setFixedSize(321, 234);
    move(200, 99);

    // The texts come with Retranslate, below.
    ViewM = new TRadioGroup(QString(), {QString(), QString()}, this);
    ViewM->setGeometry(8, 8, 137, 65);
    Lingua = new TRadioGroup(QString(), {QString(), QString()}, this);
    Lingua->setGeometry(8, 80, 113, 65);
    RunM = new TRadioGroup(QString(), {QString(), QString(), QString()}, this);
    RunM->setGeometry(200, 8, 89, 89);

    Label1 = new QLabel(this);
    Label1->move(192, 112);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(232, 112, 57, 25);
    Edit1->setMaxLength(5); // "65536"
    Label1->setBuddy(Edit1);
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) { Edit1Change(t); });

    Panel1 = new TBevelPanel(this);
    Panel1->setGeometry(8, 152, 297, 49);
    butao1 = new QPushButton(ToolkitOkCaption(), Panel1);
    butao1->setGeometry(8, 8, 89, 33);
    butao1->setDefault(true);
    butao2 = new QPushButton(Panel1);
    butao2->setGeometry(104, 8, 89, 33);
    // There is no help to show; the button is only there.
    butao3 = new QPushButton(Panel1);
    butao3->setGeometry(200, 8, 89, 33);

    connect(butao1, &QPushButton::clicked, this, &TConfigure::accept);
    connect(butao2, &QPushButton::clicked, this, [this] { butao2Click(); });

    Retranslate();
    FormCreate();
}

// The designed texts, in the windows' language; then the language file's,
// when it was read, over them: the LANGUAGE setting decides the dialog's
// texts whatever the windows' language.
void TConfigure::Retranslate() {
    setWindowTitle(tr("Configure"));
    ViewM->setTitle(tr("&Visualização"));
    ViewM->SetItem(0, tr("Hexadecimal"));
    ViewM->SetItem(1, tr("Decimal"));
    Lingua->setTitle(tr("&Língua"));
    Lingua->SetItem(0, tr("English"));
    Lingua->SetItem(1, tr("Português"));
    RunM->setTitle(tr("&Modo"));
    RunM->SetItem(0, tr("Real"));
    RunM->SetItem(1, tr("Rápido"));
    RunM->SetItem(2, tr("Turbo"));
    Label1->setText(tr("&Ram:"));
    Label1->adjustSize();
    butao2->setText(tr("Cancelar"));
    butao3->setText(tr("&Ajuda"));
    ApplyLanguageLines();
}

void TConfigure::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(event);
}

TConfigure::~TConfigure() {
    FormDestroy();
}

void TConfigure::FormCreate() {
    if (std::optional<QString> failure = ReadSettings(Settings, Messages)) Dialogs.Error(*failure);
    if (Settings.Language == 0) {
        Messages = EnglishSettingsMessages();
        return;
    }
    try {
        LoadLanguageFile();
    } catch (const std::exception& e) {
        Dialogs.Error(QString::fromStdString(e.what()));
    }
}

void TConfigure::LoadLanguageFile() {
    TLanguageFile language = ReadLanguageFile();
    // A short file gives the texts it has; those stay over a later change
    // of the windows' language.
    LanguageLines = language.Lines.mid(0, LanguageLineCount);
    ApplyLanguageLines();
    if (language.Lines.size() < LanguageLineCount)
        throw std::runtime_error("Language file \"" + language.File.string() + "\" has " +
                                 std::to_string(language.Lines.size()) + " lines; " +
                                 std::to_string(LanguageLineCount) + " are needed");
}

void TConfigure::ApplyLanguageLines() {
    // In the file's order, which is fixed: line i always means the same text.
    const std::function<void(const QString&)> targets[LanguageLineCount] = {
        [this](const QString& s) { ViewM->setTitle(s); },
        [this](const QString& s) { ViewM->SetItem(0, s); },
        [this](const QString& s) { ViewM->SetItem(1, s); },
        [this](const QString& s) { RunM->setTitle(s); },
        [this](const QString& s) { RunM->SetItem(0, s); },
        [this](const QString& s) { RunM->SetItem(1, s); },
        [this](const QString& s) { RunM->SetItem(2, s); },
        [this](const QString& s) { Lingua->setTitle(s); },
        [this](const QString& s) { Lingua->SetItem(0, s); },
        [this](const QString& s) { Lingua->SetItem(1, s); },
        [this](const QString& s) { butao2->setText(s); },
        [this](const QString& s) { butao3->setText(s); },
        [this](const QString& s) { Messages.CreateError = s.left(MessageLength); },
        [this](const QString& s) { Messages.ReadError = s.left(MessageLength); },
        [this](const QString& s) { Messages.WriteError = s.left(MessageLength); },
        [this](const QString& s) { setWindowTitle(s); },
    };
    // A short file changes the texts it has and reports the rest missing:
    // those keep their built-in texts rather than becoming empty.
    for (int i = 0; i < LanguageLines.size(); ++i)
        targets[i](LanguageLines[i]);
}

void TConfigure::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous()) FormActivate();
}

void TConfigure::FormActivate() {
    ViewM->SetItemIndex(Settings.ViewMode);
    RunM->SetItemIndex(Settings.RunMode);
    Lingua->SetItemIndex(Settings.Language);
    Edit1->setText(RamText(ShownLayout));
    TypedLayout = ShownLayout;
    ChosenLayout = ShownLayout;
}

// The kit's programs are written in hexadecimal: typing its layout selects
// that view, which the user may change back.
void TConfigure::Edit1Change(const QString& text) {
    std::optional<TMemoryLayout> layout = ParseRamText(text);
    if (layout == TMemoryLayout::Kit64K && layout != TypedLayout) ViewM->SetItemIndex(0);
    TypedLayout = layout;
}

void TConfigure::accept() {
    std::optional<TMemoryLayout> layout = ParseRamText(Edit1->text());
    if (!layout) {
        Dialogs.Error(
            tr("Ram: \"%1\" não é um tamanho de memória; escreva 1025 ou 64K.").arg(Edit1->text()));
        return;
    }
    ChosenLayout = *layout;
    TakeChoices();
    QDialog::accept();
}

void TConfigure::TakeChoices() {
    Settings.Language = int16_t(Lingua->ItemIndex());
    Settings.ViewMode = int16_t(ViewM->ItemIndex());
    Settings.RunMode = int16_t(RunM->ItemIndex());
}

void TConfigure::butao2Click() {
    reject();
}

void TConfigure::FormDestroy() {
    if (std::optional<QString> failure = WriteSettings(Settings, Messages)) Dialogs.Error(*failure);
}
