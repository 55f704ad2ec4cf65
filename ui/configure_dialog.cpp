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

constexpr int LanguageLines = 16;
constexpr int MessageLength = 255;

} // namespace

TConfigure::TConfigure(TDialogs& dialogs, QWidget* parent) : QDialog(parent), Dialogs(dialogs) {
    setWindowTitle(QStringLiteral("Configure"));
    setFixedSize(321, 234);
    move(200, 99);

    ViewM = new TRadioGroup(QStringLiteral("&Visualização"),
                            {QStringLiteral("Hexadecimal"), QStringLiteral("Decimal")}, this);
    ViewM->setGeometry(8, 8, 137, 65);
    Lingua = new TRadioGroup(QStringLiteral("&Língua"),
                             {QStringLiteral("English"), QStringLiteral("Português")}, this);
    Lingua->setGeometry(8, 80, 113, 65);
    RunM = new TRadioGroup(
        QStringLiteral("&Modo"),
        {QStringLiteral("Real"), QStringLiteral("Rápido"), QStringLiteral("Turbo")}, this);
    RunM->setGeometry(200, 8, 89, 89);

    Label1 = new QLabel(QStringLiteral("&Ram:"), this);
    Label1->move(192, 112);
    Label1->adjustSize();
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
    butao2 = new QPushButton(QStringLiteral("Cancelar"), Panel1);
    butao2->setGeometry(104, 8, 89, 33);
    // There is no help to show; the button is only there.
    butao3 = new QPushButton(QStringLiteral("&Ajuda"), Panel1);
    butao3->setGeometry(200, 8, 89, 33);

    connect(butao1, &QPushButton::clicked, this, &TConfigure::accept);
    connect(butao2, &QPushButton::clicked, this, [this] { butao2Click(); });

    FormCreate();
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
    // In the file's order, which is fixed: line i always means the same text.
    const std::function<void(const QString&)> targets[LanguageLines] = {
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
    for (int i = 0; i < LanguageLines; ++i) {
        if (i >= language.Lines.size())
            throw std::runtime_error("Language file \"" + language.File.string() + "\" has " +
                                     std::to_string(language.Lines.size()) + " lines; " +
                                     std::to_string(LanguageLines) + " are needed");
        targets[i](language.Lines[i]);
    }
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
