// The windows' language: Portuguese as they were made, English as their
// translation; switched at run time from Ver > Idioma, every window
// retranslated, and every text of every window through the translation.
#include "main_window_fixture.h"

#include "ui/about_box.h"
#include "ui/calculator_window.h"
#include "ui/configure_dialog.h"
#include "ui/help_window.h"
#include "ui/translation.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <functional>
#include <set>

using namespace main_window_test;

namespace {

// A text and where it shows.
struct TText {
    QString Where, Text;
    bool operator==(const TText&) const = default;
};

// The window a widget belongs to: its menus' too, which are windows of
// their own to the toolkit.
QWidget* OwnerOf(QWidget* w) {
    while (w->parentWidget() && (!w->isWindow() || qobject_cast<QMenu*>(w)))
        w = w->parentWidget();
    return w;
}

// The main window with every other window of the process: the settings
// dialog (its file in a directory of its own), the About box, and the side
// windows opened once.
class Language : public MainWindow {
  protected:
    void SetUp() override {
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
        MainWindow::SetUp();
        Configure = new TConfigure(Dialogs, Form.get());
        AboutBox = new TAboutBox(Form.get());
        Form->ToggleCode(false);
        Form->ToggleWatches(false);
        Form->Calculator->Open(TCalculatorMode::Calculator);
        Form->Help->Open();
        ActivateMain();
    }
    void TearDown() override {
        delete AboutBox;
        AboutBox = nullptr;
        delete Configure;
        Configure = nullptr;
        MainWindow::TearDown();
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    }

    std::vector<QWidget*> Windows() const {
        return {Form.get(), Form->Source, Form->Watches, Form->Calculator,
                Form->Help, Configure,    AboutBox,      IOForm};
    }

    // Every text a window shows of its own: captions, menus and their items,
    // buttons, labels, group titles, column headers and hints; not the
    // program's data (lists, edits, the source, the guide).
    std::vector<TText> Texts() const {
        std::vector<TText> texts;
        auto add = [&](const QObject* o, const char* what, QString text) {
            text.remove(QStringLiteral("[*]")); // the modified mark's place
            if (!text.isEmpty())
                texts.push_back({o->metaObject()->className() + QStringLiteral(" ") +
                                     o->objectName() + QStringLiteral(" ") + what,
                                 text});
        };
        for (QWidget* window : Windows()) {
            add(window, "title", window->windowTitle());
            QList<QWidget*> widgets = window->findChildren<QWidget*>();
            widgets.prepend(window);
            for (QWidget* w : widgets) {
                if (OwnerOf(w) != window) continue; // a window of its own
                add(w, "hint", w->toolTip());
                if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, "text", b->text());
                if (auto* l = qobject_cast<QLabel*>(w)) add(w, "text", l->text());
                if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, "title", g->title());
                if (auto* m = qobject_cast<QMenu*>(w)) add(w, "title", m->title());
                if (auto* t = qobject_cast<QToolBar*>(w)) add(w, "title", t->windowTitle());
                if (auto* t = qobject_cast<QTreeWidget*>(w))
                    for (int c = 0; c < t->columnCount(); ++c)
                        add(w, "header", t->headerItem()->text(c));
                for (QAction* a : w->actions()) {
                    add(a, "text", a->text());
                    add(a, "hint", a->toolTip());
                }
            }
        }
        return texts;
    }

    // Texts that are the same in every language and not translated: the
    // 8085's register and flag names, the ports' numbers, the product's name,
    // the toolkit's OK, and each language's own name.
    std::set<QString> SameInEveryLanguage() const {
        std::set<QString> same = {"Zeb - ", "Zeb ", "Português", "English"};
        for (const char* name :
             {"B", "C", "D", "E", "H", "L", "A", "M", "PC", "SP", "S", "Z", "AC", "P", "CY"})
            same.insert(QString::fromLatin1(name));
        for (int port = 1; port <= 8; ++port)
            same.insert(QString::number(port));
        same.insert(Configure->butao1->text());
        return same;
    }

    void UseEnglish() { ASSERT_TRUE(Form->SetWindowLanguage(TWindowLanguage::English)); }
    void UsePortuguese() { ASSERT_TRUE(Form->SetWindowLanguage(TWindowLanguage::Portuguese)); }

    QByteArray SavedConfigHome;
};

// Readable failures.
void PrintTo(const std::vector<TText>& texts, std::ostream* os) {
    for (const auto& t : texts)
        *os << "\n  " << t.Where.toStdString() << ": \"" << t.Text.toStdString() << '"';
}

TEST_F(Language, EnglishShowsTheEnglishCaptions) {
    EXPECT_EQ(Form->WindowLanguage(), TWindowLanguage::Portuguese);
    EXPECT_TRUE(Form->Portugues1->isChecked());
    UseEnglish();
    EXPECT_EQ(Form->WindowLanguage(), TWindowLanguage::English);
    EXPECT_TRUE(Form->English1->isChecked());
    EXPECT_FALSE(Form->Portugues1->isChecked());

    QStringList menus;
    for (QAction* a : Form->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Run", "&Tools", "&View", "&Help"}));
    EXPECT_EQ(Form->New1->text(), "&New");
    EXPECT_EQ(Form->SaveAs1->text(), "Save &As...");
    EXPECT_EQ(Form->StepOver1->text(), "Step &Over");
    EXPECT_EQ(Form->RuntoCursor1->text(), "Run to &Cursor...");
    EXPECT_EQ(Form->EntradaSada1->text(), "&Input/Output");
    EXPECT_EQ(Form->Contents1->text(), "&Help Topics");
    EXPECT_EQ(Form->Idioma1->title(), "&Language (Idioma)");
    EXPECT_EQ(Form->SpeedButton9->toolTip(), "Run");
    EXPECT_EQ(Form->Registers->CheckBox5->toolTip(), "Carry flag");
    // The keys stay.
    EXPECT_EQ(Form->StepOver1->shortcut(), QKeySequence(Qt::Key_F8));

    // The dialogs: the settings dialog and the About box, and a question.
    EXPECT_EQ(Configure->windowTitle(), "Configure");
    EXPECT_EQ(Configure->ViewM->title(), "&View");
    EXPECT_EQ(Configure->RunM->Item(1), "Fast");
    EXPECT_EQ(Configure->butao2->text(), "Cancel");
    EXPECT_EQ(Configure->butao3->text(), "&Help");
    EXPECT_EQ(AboutBox->windowTitle(), "About Zeb");
    EXPECT_EQ(IOForm->windowTitle(), "I/O");
    EXPECT_EQ(Form->Source->Build1->text(), "&Build");
    EXPECT_EQ(Form->Source->windowTitle(), "Code[*]");
    EXPECT_EQ(Form->Watches->windowTitle(), "Watches");
    EXPECT_EQ(Form->Calculator->windowTitle(), "Calculator");
    EXPECT_EQ(Form->Help->windowTitle(), "Zeb Help");
    ClickAddress(100);
    Dialogs.Inputs.push_back(std::nullopt);
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Dialogs.InputCaptions, QStringList({"New instruction"}));
    EXPECT_EQ(Dialogs.InputPrompts, QStringList({"Instruction to assemble:"}));
    EXPECT_EQ(Form->StatusBar1->currentMessage(), "");
}

TEST_F(Language, SwitchingBackRestoresEveryPortugueseText) {
    const std::vector<TText> portuguese = Texts();
    ASSERT_GT(portuguese.size(), 100u);
    UseEnglish();
    const std::vector<TText> english = Texts();
    EXPECT_NE(english, portuguese);
    UsePortuguese();
    EXPECT_EQ(Texts(), portuguese);
    EXPECT_EQ(Form->File1->title(), "&Ficheiro");
    EXPECT_EQ(Configure->ViewM->title(), QString::fromUtf8("&Visualização"));
    EXPECT_EQ(Form->Source->windowTitle(), QString::fromUtf8("Código[*]"));
}

// A window's state survives the switch: the source's name in its title, the
// calculator's mode and result, a watch's value.
TEST_F(Language, TextsThatFollowTheStateAreRetranslatedWithIt) {
    OpenSource("sum.asm", "        MVI A,5\n        HLT\n");
    Form->Calculator->Open(TCalculatorMode::BaseConversion);
    QTest::keyClicks(Form->Calculator->Number, "G");
    ASSERT_TRUE(Form->Watches->Add("HL").isEmpty());
    ActivateMain();
    UseEnglish();
    EXPECT_EQ(Form->Source->windowTitle(), "Code - sum.asm[*]");
    EXPECT_EQ(Form->Calculator->windowTitle(), "Base Conversion");
    EXPECT_EQ(Form->Calculator->Message->text(), "'G' is not a digit of base 16.");
    EXPECT_EQ(Form->Watches->WatchName(0), "HL");
    UsePortuguese();
    EXPECT_EQ(Form->Source->windowTitle(), QString::fromUtf8("Código - sum.asm[*]"));
    EXPECT_EQ(Form->Calculator->Message->text(),
              QString::fromUtf8("'G' não é um dígito da base 16."));
}

TEST_F(Language, TheMenuChoiceIsKeptForTheNextStartAndSaidInTheStatusBar) {
    const TSettings before = Configure->Settings;
    Form->English1->trigger();
    EXPECT_EQ(Form->WindowLanguage(), TWindowLanguage::English);
    EXPECT_EQ(Configure->Settings.WindowLanguage, TWindowLanguage::English);
    EXPECT_EQ(Form->StatusBar1->currentMessage(), "Language: English.");
    Form->Portugues1->trigger();
    EXPECT_EQ(Form->WindowLanguage(), TWindowLanguage::Portuguese);
    EXPECT_EQ(Configure->Settings, before);
    EXPECT_EQ(Form->StatusBar1->currentMessage(), QString::fromUtf8("Idioma: Português."));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

// The dialog's own language setting keeps its meaning: with a language file
// read, its texts stay the file's in either language.
TEST_F(Language, TheSettingsDialogsLanguageFileStaysOverEitherLanguage) {
    delete Configure;
    Configure = nullptr;
    WriteAll(Dir.filePath("Zeb.ini"), "[DESKTOP]\nLANGUAGE=1\n");
    Configure = new TConfigure(Dialogs, Form.get());
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(Configure->windowTitle(), "Configurar");
    UseEnglish();
    EXPECT_EQ(Configure->windowTitle(), "Configurar");
    EXPECT_EQ(Configure->butao2->text(), "Cancelar");
    // What the file does not give follows the language.
    EXPECT_EQ(Configure->Label1->text(), "&Ram:");
}

// Marks every translation the program has, and gives nothing for a text it
// lacks: a text left unmarked did not go through tr(), or is not in the .ts.
class TMarkingTranslator : public QTranslator {
  public:
    TMarkingTranslator() { Loaded = English.load(EnglishTranslationResource()); }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString t = English.translate(context, source, disambiguation, n);
        return t.isEmpty() ? QString() : "[" + t + "]";
    }
    bool isEmpty() const override { return false; }
    bool Loaded = false;

  private:
    QTranslator English;
};

TEST_F(Language, EveryTextOfEveryWindowIsTranslated) {
    TMarkingTranslator marking;
    ASSERT_TRUE(marking.Loaded);
    ASSERT_TRUE(QCoreApplication::installTranslator(&marking));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const std::vector<TText> texts = Texts();
    QCoreApplication::removeTranslator(&marking);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

    const std::set<QString> same = SameInEveryLanguage();
    std::vector<TText> unmarked;
    size_t marked = 0;
    for (const TText& t : texts) {
        // An access key's "&" may go from a tool button's text.
        if (t.Text.startsWith('[') && t.Text.contains(']'))
            ++marked;
        else if (!same.contains(t.Text))
            unmarked.push_back(t);
    }
    EXPECT_TRUE(unmarked.empty()) << testing::PrintToString(unmarked);
    EXPECT_GT(marked, 100u);
}

// Every message of the .ts is translated: no unfinished, vanished or empty
// translation, and every plural form given.
TEST(Translation, EveryMessageHasItsEnglishText) {
    QFile file(QStringLiteral(ZEB_TS_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ZEB_TS_FILE;
    QXmlStreamReader xml(&file);
    QString context, source;
    int messages = 0;
    QStringList faults;
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement()) continue;
        const QStringView name = xml.name();
        if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"source") {
            source = xml.readElementText();
        } else if (name == u"translation") {
            ++messages;
            const QString where = context + ": " + source;
            if (!xml.attributes().value("type").isEmpty())
                faults << where + " (" + xml.attributes().value("type").toString() + ")";
            QStringList forms;
            QString text;
            while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != u"translation") {
                if (xml.isCharacters()) text += xml.text();
                if (xml.isStartElement() && xml.name() == u"numerusform")
                    forms << xml.readElementText();
            }
            if (forms.isEmpty() ? text.trimmed().isEmpty() : forms.contains(QString()))
                faults << where + " (empty)";
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 150);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

} // namespace
