// The calculator window of the tools menu, headless: typed into, read from
// its fields, switched between its modes, and opened from the main window.
#include "main_window_fixture.h"

#include "ui/calculator_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTranslator>

namespace {

using main_window_test::MainWindow;

class CalculatorWindow : public testing::Test {
  protected:
    void SetUp() override {
        // Machine outlives the fixture, so it is reset first: an expression with $ reads PC from
        // it.
        ResetMachine(Machine);
        Window.Open(TCalculatorMode::Calculator);
        // Focus and clipboard checks need an active window. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    // The texts of the fields, from Decimal to Carácter.
    QStringList Forms() const {
        // Expected lists are compared by position, so a field added here needs its text at the
        // same place in each of them, and the lists of seven empty strings must grow too.
        QStringList texts;
        for (const QLineEdit* f :
             {Window.DecimalForm, Window.HexadecimalForm, Window.BinaryForm, Window.OctalForm,
              Window.SignedByteForm, Window.SignedWordForm, Window.CharacterForm})
            texts << f->text();
        return texts;
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run.
    void ChooseBase(const QString& base) {
        // findText gives -1 for a base that is not listed.
        int index = Window.Base->findText(base);
        ASSERT_GE(index, 0) << base.toStdString();
        Window.Base->setFocus();
        // Home, then Down to the base, as the keyboard walks the list.
        QTest::keyClick(Window.Base, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(Window.Base, Qt::Key_Down);
        ASSERT_EQ(Window.Base->currentText(), base);
    }

    TCalculatorWindow Window;
};

TEST_F(CalculatorWindow, ShowsEveryFormOfATypedExpression) {
    EXPECT_EQ(Window.windowTitle(), "Calculadora");
    EXPECT_TRUE(Window.Expression->hasFocus());
    // The product comes first: 0AH*3 is 30, and 8272 + 30 = 8302. From left to right it would be
    // 24846.
    QTest::keyClicks(Window.Expression, "2050H+0AH*3");
    EXPECT_EQ(Forms(), QStringList({"8302", "206EH", "0010000001101110B", "20156O",
                                    QString::fromUtf8("não cabe num byte"), "8302", "nenhum"}));
    EXPECT_TRUE(Window.Message->text().isEmpty());

    TypeInto(Window.Expression, "'A'");
    EXPECT_EQ(Forms(), QStringList({"65", "41H", "01000001B", "101O", "65", "65", "'A'"}));
    TypeInto(Window.Expression, "-1");
    // A negative value is shown as a 16-bit two's complement in hexadecimal, binary and octal,
    // while the decimal and signed fields keep the sign.
    EXPECT_EQ(Forms(),
              QStringList({"-1", "FFFFH", "1111111111111111B", "177777O", "-1", "-1", "nenhum"}));
    TypeInto(Window.Expression, "HIGH(1234H)");
    EXPECT_EQ(Window.HexadecimalForm->text(), "12H");
}

TEST_F(CalculatorWindow, EvaluatesAtEveryKeyAndShowsWhatIsWrongInTheWindow) {
    QTest::keyClicks(Window.Expression, "1+");
    EXPECT_EQ(Window.Message->text(), "Expressão inválida: bad expression '1+'");
    EXPECT_EQ(Forms(), QStringList(7, QString()));
    // keyClicks adds to the text, so the field now reads 1+1 and the error must go without any
    // further action.
    QTest::keyClicks(Window.Expression, "1");
    EXPECT_EQ(Window.DecimalForm->text(), "2");
    EXPECT_TRUE(Window.Message->text().isEmpty());

    // A name, a bad digit and a division each have their own message. The empty text is no error:
    // it clears the fields and says nothing.
    struct {
        const char* Typed;
        const char* Shown;
    } cases[] = {{"LOOP+1", "Nome não definido: LOOP"},
                 {"12G", "Expressão inválida: bad number '12G'"},
                 {"1/0", "Expressão inválida: division by zero"},
                 {"", ""}};
    for (const auto& c : cases) {
        TypeInto(Window.Expression, QString::fromUtf8(c.Typed));
        EXPECT_EQ(Window.Message->text(), QString::fromUtf8(c.Shown)) << c.Typed;
        EXPECT_EQ(Forms(), QStringList(7, QString())) << c.Typed;
    }
    // No box ever asks to be closed while typing.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Window.isActiveWindow());
}

TEST_F(CalculatorWindow, SaysWhatDoesNotFitBeyondAWord) {
    // 65536 needs 17 binary digits, and the unsigned forms grow to show it. Unlike an error, a
    // value out of range leaves the fields filled and only adds a message.
    TypeInto(Window.Expression, "0FFFFH+1");
    EXPECT_EQ(Forms(), QStringList({"65536", "10000H", "10000000000000000B", "200000O",
                                    QString::fromUtf8("não cabe num byte"),
                                    QString::fromUtf8("não cabe numa palavra"), "nenhum"}));
    // The range joins the signed and unsigned words, so both -32768 and 65535 pass without this
    // message.
    EXPECT_EQ(Window.Message->text(),
              QString::fromUtf8("O valor não cabe numa palavra (-32768..65535)."));
}

TEST_F(CalculatorWindow, FieldsAreReadOnlyAndCopy) {
    TypeInto(Window.Expression, "1010B");
    for (QLineEdit* f :
         {Window.DecimalForm, Window.HexadecimalForm, Window.BinaryForm, Window.OctalForm,
          Window.SignedByteForm, Window.SignedWordForm, Window.CharacterForm}) {
        EXPECT_TRUE(f->isReadOnly());
        // A read-only field must still take the focus, or its text could not be selected and
        // copied from the keyboard.
        EXPECT_NE(f->focusPolicy(), Qt::NoFocus);
    }
    QTest::keyClicks(Window.HexadecimalForm, "9"); // typing changes nothing
    EXPECT_EQ(Window.HexadecimalForm->text(), "0AH");
    Window.HexadecimalForm->setFocus();
    // Copying takes only what is selected, so the whole text is selected first.
    QTest::keyClick(Window.HexadecimalForm, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Window.HexadecimalForm, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "0AH");
}

TEST_F(CalculatorWindow, ConvertsOneNumberInTheChosenBase) {
    // This expression stays behind while the other mode is in use; the end of the test expects its
    // value, 4, again.
    QTest::keyClicks(Window.Expression, "2+2");
    QTest::mouseClick(Window.BaseConversionMode, Qt::LeftButton);
    EXPECT_EQ(Window.Mode(), TCalculatorMode::BaseConversion);
    EXPECT_EQ(Window.windowTitle(), QString::fromUtf8("Conversão de Bases"));
    EXPECT_EQ(Window.Entries->currentIndex(), 1);
    EXPECT_EQ(Window.Base->currentText(), "16");
    // The fields follow the entry of the current mode, so the 4 of the expression does not show
    // while Number is empty.
    EXPECT_EQ(Forms(), QStringList(7, QString())); // no number yet

    ChooseBase("2");
    QTest::keyClicks(Window.Number, "1010");
    EXPECT_EQ(Window.DecimalForm->text(), "10");
    EXPECT_EQ(Window.HexadecimalForm->text(), "0AH");
    // The same digits in another base.
    ChooseBase("16");
    // Changing the base is enough to read the digits again: 1010 is 4096 + 16 = 4112 in base 16,
    // and 512 + 8 = 520 in base 8.
    EXPECT_EQ(Window.DecimalForm->text(), "4112");
    ChooseBase("8");
    EXPECT_EQ(Window.DecimalForm->text(), "520");
    // The 1 is a valid octal digit, so the message names only the 9.
    TypeInto(Window.Number, "19");
    EXPECT_EQ(Window.Message->text(), QString::fromUtf8("'9' não é um dígito da base 8."));
    // Base 8 is still chosen and F is no octal digit, but the H suffix decides: 255.
    TypeInto(Window.Number, "0FFH"); // a marked number reads in any base
    EXPECT_EQ(Window.DecimalForm->text(), "255");
    ChooseBase("10");
    TypeInto(Window.Number, "-128");
    // -128 is FF80H as a word and also the lowest signed byte, so that field shows it instead of
    // refusing it.
    EXPECT_EQ(Window.HexadecimalForm->text(), "FF80H");
    EXPECT_EQ(Window.SignedByteForm->text(), "-128");

    // Back to the calculator and its expression.
    QTest::mouseClick(Window.CalculatorMode, Qt::LeftButton);
    EXPECT_EQ(Window.windowTitle(), "Calculadora");
    EXPECT_EQ(Window.Entries->currentIndex(), 0);
    EXPECT_EQ(Window.DecimalForm->text(), "4");
}

TEST_F(CalculatorWindow, NamesAreTheSymbolsItIsGiven) {
    TypeInto(Window.Expression, "start+1");
    EXPECT_EQ(Window.Message->text(), QString::fromUtf8("Nome não definido: START"));
    // New symbols evaluate the current text again without a key. Names are matched in capitals, so
    // start finds START: 256 + 1 = 257. Taking the symbols away brings the message back.
    Window.SetSymbols({{"START", 0x100}, {"COUNT", 10}});
    EXPECT_EQ(Window.DecimalForm->text(), "257");
    Window.SetSymbols({});
    EXPECT_EQ(Window.Message->text(), QString::fromUtf8("Nome não definido: START"));
}

TEST_F(CalculatorWindow, DollarIsPc) {
    Machine.PC = 100;
    TypeInto(Window.Expression, "$+1");
    EXPECT_EQ(Window.DecimalForm->text(), "101");
    // A run moves PC while the window is away; it is read again on return.
    Machine.PC = 0x2050;
    // Open keeps the typed expression and evaluates it with the new PC: 2050H + 1.
    Window.Open(TCalculatorMode::Calculator);
    EXPECT_EQ(Window.HexadecimalForm->text(), "2051H");
}

// Every text of the window goes through the translation system: under a
// translator that marks what it translates, no text is left unmarked.
class MarkingTranslator : public QTranslator {
  public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        // A null string tells Qt that this translator has no entry, so texts of other contexts
        // keep their source wording.
        if (QByteArray(context) != "TCalculatorWindow") return {};
        return "[" + QString::fromUtf8(source) + "]";
    }
    // A translator with no file loaded counts as empty, and installTranslator would then return
    // false.
    bool isEmpty() const override { return false; }
};

TEST(CalculatorTranslation, EveryTextIsTranslated) {
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    {
        // The window is created after the translator is installed, so texts set in its constructor
        // pass through it. The inner block destroys it before the translator is removed.
        TCalculatorWindow window;
        window.Open(TCalculatorMode::BaseConversion);
        QStringList texts{window.windowTitle()};
        // Message is still empty here and would fail the bracket check; its texts are collected
        // below, once there is something to say.
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label != window.Message) texts << label->text();
        for (const QRadioButton* mode : window.findChildren<QRadioButton*>())
            texts << mode->text();
        // 10000H fits neither a byte nor a word and is no character, so a single number brings out
        // all four of these texts.
        TypeInto(window.Number, "10000H");
        texts << window.SignedByteForm->text() << window.SignedWordForm->text()
              << window.CharacterForm->text() << window.Message->text();
        TypeInto(window.Number, "G");
        texts << window.Message->text();
        // Guards against a search that finds too little. The title, the four texts for 10000H and
        // the one for G make 6, so labels and mode buttons must give 12; a new label changes this
        // total.
        EXPECT_EQ(texts.size(), 18);
        for (const QString& text : texts)
            EXPECT_TRUE(text.startsWith('[') && text.endsWith(']')) << text.toStdString();
    }
    QCoreApplication::removeTranslator(&translator);
}

// --- From the main window ---------------------------------------------------

TEST_F(MainWindow, ToolsMenuOpensTheCalculatorInEachMode) {
    TCalculatorWindow* calculator = Form->Calculator;
    ASSERT_NE(calculator, nullptr);
    // As a child of the main window it is deleted along with it.
    EXPECT_EQ(calculator->parent(), Form.get()); // the main window's own
    EXPECT_FALSE(calculator->isVisible());
    ASSERT_TRUE(Form->Calculator1->isEnabled());
    ASSERT_TRUE(Form->BaseConversion1->isEnabled());

    Form->Calculator1->trigger();
    // A tool window counts as active beside an active main window: wait for it to be the one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == calculator; }));
    EXPECT_EQ(calculator->Mode(), TCalculatorMode::Calculator);
    EXPECT_EQ(calculator->windowTitle(), "Calculadora");
    EXPECT_FALSE(calculator->isModal());
    // The keys go to whatever has the focus, which shows that opening the window puts the cursor
    // in the expression.
    QTest::keyClicks(QApplication::focusWidget(), "2050H+0AH*3");
    EXPECT_EQ(calculator->DecimalForm->text(), "8302");

    // The same window changes mode while open, and the focus moves to the number entry.
    Form->BaseConversion1->trigger();
    EXPECT_EQ(calculator->Mode(), TCalculatorMode::BaseConversion);
    EXPECT_EQ(calculator->windowTitle(), QString::fromUtf8("Conversão de Bases"));
    EXPECT_EQ(QApplication::focusWidget(), calculator->Number);

    // Modeless: the main window goes on working beside it.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // F7 executes the typed instruction, and the 5 in A shows that the main window received the
    // key and not the calculator.
    Type(100, {"MVI A,5"});
    Key(Qt::Key_F7);
    EXPECT_EQ(Machine.Regs[RegA], 5);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

} // namespace
