#include "main_window.h"

#include "frame_pacer.h"

#include "about_box.h"
#include "io_window.h"
#include "pictures.h"
#include "configure_dialog.h"
#include "text_printer.h"
#include "windows.h"

#include "asm/assembler.h"
#include "asm/listing.h"
#include "asm/numbers.h"
#include "asm/table.h"
#include "asm/typed_values.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/files.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <QToolButton>
#include <QValidator>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>

// Resources of a static library are registered by hand.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;
TConfigure* Configure = nullptr;
TIOForm* IOForm = nullptr;

namespace {

const char* const UnsavedQuestion = "O ficheiro actual não foi guardado. Deseja continuar?";
const QColor Aqua(0, 255, 255);

// Every list line is 16 pixels high.
class TLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(16);
        return s;
    }
};

// Limits what the user types, not what the window sets: a maximum length
// would also cut the placeholder texts ("EDIT10") shown when creation fails.
class TTypedLength : public QValidator {
  public:
    TTypedLength(int length, QObject* parent) : QValidator(parent), Length(length) {}
    State validate(QString& input, int&) const override {
        return input.size() <= Length ? Acceptable : Invalid;
    }

  private:
    int Length;
};

// A batch update of a list with the busy pointer shown, ended on every way out.
class TBatchUpdate {
  public:
    explicit TBatchUpdate(QListWidget* list) : List(list) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        List->setUpdatesEnabled(false);
    }
    ~TBatchUpdate() {
        List->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    TBatchUpdate(const TBatchUpdate&) = delete;
    TBatchUpdate& operator=(const TBatchUpdate&) = delete;

  private:
    QListWidget* List;
};

// The run loops execute this many instructions between two looks at the clock.
constexpr int RunBatch = 4096;

std::string Bytes(const QString& text) {
    return text.toLatin1().toStdString();
}
QString Text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

int SelectedRow(const QListWidget* list) {
    QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void SelectRow(QListWidget* list, int row) {
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

// The lines of the instruction reference, as given with the window.
QStringList ReferenceLines() {
    QStringList lines;
    QFile file(QStringLiteral(":/zeb/reference.tbl"));
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Latin1);
        while (!in.atEnd())
            lines << in.readLine();
    }
    lines << QString();
    return lines;
}

QToolButton* ToolButton(QWidget* panel, int x, const QString& hint, TToolPicture picture) {
    auto* b = new QToolButton(panel);
    b->setGeometry(x, 2, 25, 25);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setIcon(ToolPicture(picture));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QFrame* Panel(QWidget* parent, int x, int y, int w, int h) {
    auto* p = new QFrame(parent);
    p->setGeometry(x, y, w, h);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    return p;
}

} // namespace

TForm1::TForm1(TDialogs& dialogs, QWidget* parent) : QMainWindow(parent), Dialogs(dialogs) {
    InitResources();
    new TFramePacer(this);
    setWindowTitle(QStringLiteral("Zeb - "));
    // The application's title, shown for the minimised program and in the
    // task list, is the main window's icon text: an application display
    // name would be appended to every window's caption.
    setWindowIconText(QStringLiteral("Zeb"));
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    CreateMenus();
    CreateToolBars();
    CreateLists();
    CreateRegisterPanel();
    CreateFlags();
    move(206, 104);
    resize(530, 345 + menuBar()->sizeHint().height());
    FormCreate();
    ConnectRegisterHandlers();
}

void TForm1::CreateMenus() {
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, const char* caption, auto command) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        if constexpr (!std::is_same_v<decltype(command), std::nullptr_t>)
            connect(a, &QAction::triggered, this, command);
        else
            a->setEnabled(false);
        return a;
    };
    File1 = bar->addMenu(QStringLiteral("&Ficheiro"));
    New1 = item(File1, "&Novo", [this] { NewProgram(); });
    Open1 = item(File1, "&Abrir", [this] { OpenProgram(); });
    Save1 = item(File1, "&Guardar", [this] { Save(); });
    SaveAs1 = item(File1, "Guardar &Como...", [this] { SaveAs(); });
    File1->addSeparator();
    Print1 = item(File1, "&Imprimir", nullptr);
    File1->addSeparator();
    Import1 = item(File1, "I&mportar", nullptr);
    Export1 = item(File1, "&Exportar", nullptr);
    File1->addSeparator();
    Configure1 = item(File1, "Config&urar", [this] { ShowConfigure(); });
    File1->addSeparator();
    Exit1 = item(File1, "&Sair", [this] { close(); });

    Run1 = bar->addMenu(QStringLiteral("&Correr"));
    Run2 = item(Run1, "&Correr", [this] { RunAsm(); });
    Run2->setShortcut(Qt::Key_F9);
    Run1->addSeparator();
    StepOver1 = item(Run1, "&Salta Rotinas", [this] { StepOver(); });
    StepOver1->setShortcut(Qt::Key_F8);
    TraceInto1 = item(Run1, "&Passo a Passo", [this] { TraceInto(); });
    TraceInto1->setShortcut(Qt::Key_F7);
    RuntoCursor1 = item(Run1, "Corre &até... ", [this] { RunToCursor(); });
    RuntoCursor1->setShortcut(Qt::Key_F4);
    Run1->addSeparator();
    AddWatch1 = item(Run1, "Novo &Inspector", nullptr);
    AddWatch1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    AddBreakpoint1 = item(Run1, "&Novo Stop", nullptr);
    AddBreakpoint1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));

    Tools1 = bar->addMenu(QStringLiteral("&Utilitários"));
    Calculator1 = item(Tools1, "&Calculadora", nullptr);
    BaseConversion1 = item(Tools1, "Conversão de &Bases", nullptr);

    Opes1 = bar->addMenu(QStringLiteral("&Ver"));
    EntradaSada1 = item(Opes1, "&Entrada/Saída", nullptr);
    EntradaSada1->setEnabled(true);
    EntradaSada1->setCheckable(true);
    // The action has already flipped its own mark when this runs.
    connect(EntradaSada1, &QAction::triggered, this,
            [this](bool checked) { ToggleInOut(!checked); });
    Inspectores1 = item(Opes1, "&Inspectores", nullptr);
    Cdigo1 = item(Opes1, "&Código", nullptr);

    Help1 = bar->addMenu(QStringLiteral("&Ajuda"));
    Contents1 = item(Help1, "&Tópicos da Ajuda", nullptr);
    Contents1->setShortcut(Qt::Key_F1);
    Help1->addSeparator();
    About1 = item(Help1, "&Acerca do Zeb", [this] { ShowAbout(); });

    PopupMenu1 = new QMenu(this);
    Run3 = PopupMenu1->addAction(QStringLiteral("&PC aqui."));
    connect(Run3, &QAction::triggered, this, [this] { Run3Click(); });
    InsertBreakpoint1 = PopupMenu1->addAction(QStringLiteral("Novo &Stop"));
    Clear1 = PopupMenu1->addAction(QStringLiteral("&Novo"));
}

void TForm1::CreateToolBars() {
    QWidget* c = centralWidget();
    Panel1 = Panel(c, 0, 0, 177, 29);
    SpeedButton1 = ToolButton(Panel1, 4, QStringLiteral("Novo"), TToolPicture::New);
    SpeedButton2 = ToolButton(Panel1, 28, QStringLiteral("Abrir"), TToolPicture::Open);
    SpeedButton3 = ToolButton(Panel1, 52, QStringLiteral("Guardar"), TToolPicture::Save);
    SpeedButton4 = ToolButton(Panel1, 76, QStringLiteral("Guardar Como..."), TToolPicture::SaveAs);
    SpeedButton5 = ToolButton(Panel1, 100, QStringLiteral("Imprimir"), TToolPicture::Print);
    SpeedButton6 = ToolButton(Panel1, 124, QStringLiteral("Importar"), TToolPicture::Import);
    SpeedButton7 = ToolButton(Panel1, 148, QStringLiteral("Exportar"), TToolPicture::Export);
    SpeedButton6->setEnabled(false);
    SpeedButton7->setEnabled(false);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { NewProgram(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { OpenProgram(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { Save(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SaveAs(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { PrintListing(); });

    Panel2 = Panel(c, 179, 0, 153, 29);
    SpeedButton9 = ToolButton(Panel2, 4, QStringLiteral("Corre"), TToolPicture::Run);
    SpeedButton10 = ToolButton(Panel2, 28, QStringLiteral("Salta Rotinas"), TToolPicture::StepOver);
    SpeedButton11 =
        ToolButton(Panel2, 52, QStringLiteral("Passo a Passo"), TToolPicture::TraceInto);
    SpeedButton12 =
        ToolButton(Panel2, 76, QStringLiteral("Corre até..."), TToolPicture::RunToCursor);
    SpeedButton13 = ToolButton(Panel2, 100, QStringLiteral("Novo Inspector"), TToolPicture::Watch);
    SpeedButton14 = ToolButton(Panel2, 124, QStringLiteral("Novo Stop"), TToolPicture::Breakpoint);
    SpeedButton13->setEnabled(false);
    SpeedButton14->setEnabled(false);
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { RunAsm(); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { StepOver(); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { TraceInto(); });
    connect(SpeedButton12, &QToolButton::clicked, this, [this] { RunToCursorWithPicture(); });

    Panel7 = Panel(c, 334, 0, 107, 29);
    SpeedButton8 = ToolButton(Panel7, 4, QString(), TToolPicture::InOut);
    SpeedButton8->setCheckable(true);
    // The button has already flipped its own state; the menu mark decides.
    connect(SpeedButton8, &QToolButton::clicked, this,
            [this] { ToggleInOut(EntradaSada1->isChecked()); });
    QToolButton** blanks[] = {&SpeedButton15, &SpeedButton16, &SpeedButton17};
    for (int i = 0; i < 3; ++i) {
        *blanks[i] = new QToolButton(Panel7);
        (*blanks[i])->setGeometry(28 + 24 * i, 2, 25, 25);
        (*blanks[i])->setAutoRaise(true);
        (*blanks[i])->setFocusPolicy(Qt::NoFocus);
    }
}

void TForm1::CreateLists() {
    QWidget* c = centralWidget();
    auto list = [this](QFrame* panel, int w) {
        auto* l = new QListWidget(panel);
        l->setGeometry(4, 4, w, 217);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setUniformItemSizes(true);
        l->setItemDelegate(new TLineDelegate(l));
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
        return l;
    };
    Panel3 = Panel(c, 0, 32, 161, 225);
    ListBox1 = list(Panel3, 153);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at)); });
    Panel4 = Panel(c, 168, 32, 113, 225);
    ListBox2 = list(Panel4, 105);
    Panel5 = Panel(c, 288, 32, 145, 225);
    ListBox3 = list(Panel5, 137);

    // Design-time contents: the reference lines in both the listing and the
    // reference; the listing's are replaced at creation.
    QStringList reference = ReferenceLines();
    ListBox1->addItems(reference);
    ListBox3->addItems(reference);
    ListBox3->setEnabled(false);
}

void TForm1::CreateRegisterPanel() {
    Panel6 = Panel(centralWidget(), 0, 264, 521, 73);
    struct TPlace {
        const char* Label;
        int LabelX, EditX, Y, Width, MaxLength;
    };
    const TPlace places[10] = {
        {"B", 8, 24, 8, 49, 3},      {"C", 8, 24, 40, 49, 3},    {"D", 112, 128, 8, 49, 3},
        {"E", 112, 128, 40, 49, 3},  {"H", 208, 224, 8, 49, 3},  {"L", 208, 224, 40, 49, 3},
        {"A", 312, 328, 8, 49, 3},   {"M", 312, 328, 40, 49, 3}, {"PC", 416, 440, 8, 73, 5},
        {"SP", 416, 440, 40, 73, 5},
    };
    for (int i = 0; i < 10; ++i) {
        const TPlace& p = places[i];
        auto* label = new QLabel(QString::fromLatin1(p.Label), Panel6);
        label->setGeometry(p.LabelX, p.Y + 4, p.EditX - p.LabelX - 2, 17);
        auto* edit = new QLineEdit(QStringLiteral("EDIT%1").arg(i + 1), Panel6);
        edit->setGeometry(p.EditX, p.Y, p.Width, 25);
        edit->setValidator(new TTypedLength(p.MaxLength, edit));
        RegisterEdits[i] = edit;
    }
    Edit1 = RegisterEdits[0], Edit2 = RegisterEdits[1], Edit3 = RegisterEdits[2];
    Edit4 = RegisterEdits[3], Edit5 = RegisterEdits[4], Edit6 = RegisterEdits[5];
    Edit7 = RegisterEdits[6], Edit8 = RegisterEdits[7], Edit9 = RegisterEdits[8];
    Edit10 = RegisterEdits[9];
    Edit8->setReadOnly(true);
    NormalEditPalette = Edit1->palette();
    NormalEditPalette.setColor(QPalette::Base, palette().color(QPalette::Base));
    ChangedEditPalette = NormalEditPalette;
    ChangedEditPalette.setColor(QPalette::Base, Aqua);
}

void TForm1::CreateFlags() {
    GroupBox1 = new QGroupBox(QStringLiteral("Flags"), centralWidget());
    GroupBox1->setGeometry(440, 32, 81, 225);
    auto box = [this](const char* caption, const char* hint, int y, int w) {
        auto* b = new QCheckBox(QString::fromLatin1(caption), GroupBox1);
        b->setGeometry(16, y, w, 17);
        b->setToolTip(QString::fromLatin1(hint));
        return b;
    };
    CheckBox1 = box("S", "Flag de Sinal", 32, 33);
    CheckBox2 = box("Z", "Flag de Zero", 72, 33);
    CheckBox3 = box("AC", "Flag de Carry Auxiliar", 112, 41);
    CheckBox4 = box("P", "Flag de Paridade", 152, 33);
    CheckBox5 = box("CY", "Flag de Carry", 192, 41);
}

// Handlers run on every change, typed or set by RefreshRegisters, and write
// the machine at once; they are connected after the placeholder texts so the
// creation leaves the all-zero machine alone when the table is missing.
void TForm1::ConnectRegisterHandlers() {
    for (int i = 0; i < 10; ++i) {
        QLineEdit* edit = RegisterEdits[i];
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
            QString upper = text.toUpper();
            if (upper != text) {
                int cursor = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(cursor);
            }
        });
        if (edit == Edit8) continue;
        connect(edit, &QLineEdit::textChanged, this, [i](const QString& text) {
            WriteTypedRegister(Machine, TPanelRegister(i), Bytes(text));
        });
    }
    auto flag = [this](QCheckBox* box, int condition) {
        connect(box, &QCheckBox::toggled, this, [condition](bool checked) {
            Machine.Cond[condition] = checked;
            Machine.Cond[condition ^ 1] = !checked;
        });
    };
    flag(CheckBox1, CondM);
    flag(CheckBox2, CondZ);
    connect(CheckBox3, &QCheckBox::toggled, this, [](bool checked) { Machine.AC = checked; });
    flag(CheckBox4, CondPE);
    flag(CheckBox5, CondC);
}

void TForm1::FormCreate() {
    HighlightChanges = true;
    ScratchLines.clear();
    Modified = false;
    Running = false;
    FileName.clear();
    try {
        LoadInstructionTable(Machine);
        ResetMachine(Machine);
        FillListing();
        bool highlight = HighlightChanges;
        HighlightChanges = false;
        RefreshRegisters();
        HighlightChanges = highlight;
        FillMemoryView();
    } catch (const std::exception& e) {
        Dialogs.Error(QString::fromLocal8Bit(e.what()));
    }
}

TRegisterValues TForm1::ReadRegisters() {
    const uint8_t* r = Machine.Regs;
    unsigned m = ReadMemory(Machine, MakeWord(r[RegH], r[RegL]));
    return {
        {Machine.SP, Machine.PC, m, r[RegA], r[RegL], r[RegH], r[RegE], r[RegD], r[RegC], r[RegB]}};
}

void TForm1::RefreshRegisters() {
    ShowRegisters(nullptr);
}

void TForm1::ShowRegisters(const TRegisterValues* before) {
    // SP, PC, M, A, L, H, E, D, C, B.
    QLineEdit* order[10] = {Edit10, Edit9, Edit8, Edit7, Edit6, Edit5, Edit4, Edit3, Edit2, Edit1};
    TRegisterValues now = ReadRegisters();
    if (HighlightChanges) {
        for (int k = 0; k < 10; ++k) {
            // What the edit showed before: its text, or the value a refresh
            // skipped inside a run slice would have left there.
            bool changed =
                before ? before->V[k] != now.V[k] : order[k]->text() != QString::number(now.V[k]);
            if (changed != EditAqua[k]) {
                EditAqua[k] = changed;
                order[k]->setPalette(changed ? ChangedEditPalette : NormalEditPalette);
            }
        }
    }
    CheckBox1->setChecked(Machine.Cond[CondM] != 0);
    CheckBox2->setChecked(Machine.Cond[CondZ] != 0);
    CheckBox3->setChecked(Machine.AC != 0);
    CheckBox4->setChecked(Machine.Cond[CondPE] != 0);
    CheckBox5->setChecked(Machine.Cond[CondC] != 0);
    for (int k = 0; k < 10; ++k) {
        QString text = QString::number(now.V[k]);
        if (order[k]->text() != text) order[k]->setText(text);
    }
}

void TForm1::FillListing() {
    unsigned generation = ++ListingGeneration;
    TBatchUpdate batch(ListBox1);
    ListBox1->clear();
    uint16_t a = 0;
    while (std::optional<std::string> line = ::FormatListingLine(Machine, a)) {
        PumpEvents();
        if (generation != ListingGeneration || Closing) return; // refilled meanwhile
        ListBox1->addItem(Text(*line));
    }
}

void TForm1::FillMemoryView() {
    TBatchUpdate batch(ListBox2);
    ListBox2->clear();
    QStringList lines;
    lines.reserve(MemorySize);
    for (int a = 0; a < MemorySize; ++a)
        lines << Text(MemoryViewLine(Machine, uint16_t(a)));
    ListBox2->addItems(lines);
    std::copy(std::begin(Machine.Memory), std::end(Machine.Memory), ShownBytes.begin());
}

uint16_t TForm1::LineAddress(int line) const {
    QListWidgetItem* item = ListBox1->item(line);
    if (!item) return 0;
    int position = 0;
    return uint16_t(DecToInt(Bytes(item->text().left(4)), position));
}

std::optional<QString> TForm1::FormatListingLine() {
    std::optional<std::string> line = ::FormatListingLine(Machine, ListAddress);
    if (!line) return std::nullopt;
    return Text(*line);
}

void TForm1::ResyncListing() {
    unsigned generation = ++ListingGeneration;
    TBatchUpdate batch(ListBox1);
    ScratchLines.clear();
    ResyncDone = false;
    const int s = SelectedRow(ListBox1);
    if (s < 0) return;
    ListAddress = Machine.AsmAddress;
    while (!ResyncDone && ListAddress < 1024) {
        // A missing line counts as one with a higher address, so the new
        // lines still reach the end of memory.
        QListWidgetItem* old = ListBox1->item(s);
        unsigned l = old ? LineAddress(s) : 65536u;
        if (l <= ListAddress) {
            if (l == ListAddress) {
                std::optional<QString> line = FormatListingLine();
                if (line && *line == old->text()) {
                    ResyncDone = true;
                    break;
                }
                if (!line)
                    ResyncDone = true; // nothing more fits in memory
                else
                    ScratchLines << *line;
            }
            delete ListBox1->takeItem(s);
        } else {
            std::optional<QString> line = FormatListingLine();
            if (!line) break;
            ScratchLines << *line;
        }
        PumpEvents();
        if (generation != ListingGeneration || Closing) return; // the listing was rebuilt
    }
    ListBox1->insertItems(std::min(s, ListBox1->count()), ScratchLines);
}

void TForm1::PrintListing() {
    QPrinter printer;
    if (!Dialogs.PrintSetup(printer, 0, 4096)) return;
    TTextPrinter out;
    if (!out.Open(printer, ListBox1->font())) {
        Dialogs.Error(out.ErrorText());
        return;
    }
    ListAddress = 0;
    while (ListAddress <= 4096 && !out.Failed()) {
        std::optional<QString> line = FormatListingLine();
        if (!line) break;
        out.WriteLine(*line);
    }
    out.Close();
    LastPrintedLines = out.LinesWritten();
}

bool TForm1::InOutVisible() const {
    return IOForm && IOForm->isVisible();
}

void TForm1::PumpEvents() {
    // Events are handled once a slice rather than after every instruction;
    // between two passes nothing can observe the difference.
    if (PumpClock.isValid() && PumpClock.nsecsElapsed() < SliceNanoseconds) return;
    QCoreApplication::processEvents();
    PumpClock.start();
}

void TForm1::SelectListingLine(const std::optional<QString>& line) {
    QListWidgetItem* item = nullptr;
    if (line) {
        // Lines begin with their decimal address, so the line of an address
        // is found by it; the text must still match, as a search would.
        int position = 0;
        int32_t address = DecToInt(Bytes(line->left(4)), position);
        int row = position == 0 ? ListingRow(uint16_t(address)) : -1;
        QListWidgetItem* candidate = row >= 0 ? ListBox1->item(row) : nullptr;
        if (candidate && candidate->text().compare(*line, Qt::CaseInsensitive) == 0) {
            item = candidate;
        } else {
            QList<QListWidgetItem*> found = ListBox1->findItems(*line, Qt::MatchFixedString);
            if (!found.isEmpty()) item = found.first();
        }
    }
    if (!item) {
        ListBox1->clearSelection();
        ListBox1->setCurrentItem(nullptr);
        return;
    }
    if (ListBox1->currentItem() != item || !item->isSelected()) ListBox1->setCurrentItem(item);
    ListBox1->scrollToItem(item);
}

int TForm1::ListingRow(uint16_t address) {
    // Rebuilt only when the listing changed since the last look-up.
    if (RowTableGeneration != ListingGeneration || RowTableCount != ListBox1->count()) {
        RowOfAddress.assign(MemorySize, -1);
        for (int row = ListBox1->count() - 1; row >= 0; --row) {
            int position = 0;
            int32_t a = DecToInt(Bytes(ListBox1->item(row)->text().left(4)), position);
            if (position == 0 && a >= 0 && a < MemorySize) RowOfAddress[a] = row;
        }
        RowTableGeneration = ListingGeneration;
        RowTableCount = ListBox1->count();
    }
    return address < MemorySize ? RowOfAddress[address] : -1;
}

void TForm1::SelectCurrentLine() {
    ListAddress = Machine.PC;
    SelectListingLine(FormatListingLine());
}

void TForm1::SetRunPicture(const char* bareName) {
    QIcon icon;
    QString error;
    if (LoadButtonPicture(QString::fromLatin1(bareName), icon, error)) {
        SpeedButton9->setIcon(icon);
    } else if (!PictureFailureReported) {
        // Reported once, not at every start and stop; the button keeps its
        // picture and the run goes on.
        PictureFailureReported = true;
        Dialogs.Error(error);
    }
}

// Every byte written since the view was last brought up to date differs from
// what its line shows, or shows it already: so the lines are compared with
// memory rather than taken from WriteKind and WriteAddress, which name no
// byte that CALL or RST pushed.
void TForm1::RefreshWrittenMemory() {
    const int lines = ListBox2->count();
    for (int a = 0; a < lines && a < MemorySize; ++a) {
        if (ShownBytes[a] == Machine.Memory[a]) continue;
        ShownBytes[a] = Machine.Memory[a];
        ListBox2->item(a)->setText(Text(MemoryViewLine(Machine, uint16_t(a))));
    }
}

void TForm1::UpdateLedsIfShown() {
    if (InOutVisible()) IOForm->UpdateLeds();
}

void TForm1::ShowSlice(const TSliceEnd& end) {
    if (end.SelectLine) SelectListingLine(end.Line);
    ShowRegisters(end.HaveBefore ? &end.Before : nullptr);
    RefreshWrittenMemory();
    UpdateLedsIfShown();
}

void TForm1::EndRunAfterFailure(const std::exception& e) {
    Running = false;
    SetRunPicture("PLAY.BMP");
    Dialogs.Error(QString::fromLocal8Bit(e.what()));
}

// One slice of a run: all but the last instruction execute without display
// work, since whatever it would show is replaced by the last instruction's
// before anyone can look; the memory view catches up with memory at the end.
// A possible last instruction of a slice: first keep what the displays show
// before it.
void TForm1::RunLastOfSlice(TSliceEnd& end, bool panelShowsBefore) {
    ListAddress = Machine.PC;
    end.Line = FormatListingLine();
    end.HaveBefore = panelShowsBefore;
    if (panelShowsBefore) end.Before = ReadRegisters();
    end.Halted = ExecuteInstruction(Machine);
}

TForm1::TSliceEnd TForm1::RunSlice() {
    TSliceEnd end;
    end.SelectLine = true;
    QElapsedTimer clock;
    clock.start();
    // The first instruction is compared with the panel's own texts.
    RunLastOfSlice(end, false);
    if (end.Halted) return end;
    for (;;) {
        if (RunUntilHalt(Machine, RunBatch).End == TRunEnd::Halt) {
            // HLT changes nothing but PC, so the state before it is at hand.
            uint16_t pc = HaltAddress(Machine.PC);
            end.Halted = true;
            end.Before = ReadRegisters();
            end.Before.V[1] = pc;
            end.HaveBefore = true;
            ListAddress = pc;
            end.Line = FormatListingLine();
            return end;
        }
        if (clock.nsecsElapsed() >= SliceNanoseconds) {
            RunLastOfSlice(end, true);
            return end;
        }
    }
}

void TForm1::RunAsm() {
    if (RunToCursorActive() && !Running) { // Run stops a Run to Cursor loop
        StopRunToCursor = true;
        return;
    }
    Running = !Running;
    SetRunPicture(Running ? "STOP.BMP" : "PLAY.BMP");
    bool halted = false;
    try {
        while (Running && !halted && !Closing) {
            TSliceEnd end = RunSlice();
            halted = end.Halted;
            ShowSlice(end);
            if (!halted) QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        EndRunAfterFailure(e);
        return;
    }
    if (halted) Running = false;
    SetRunPicture("PLAY.BMP");
}

void TForm1::TraceInto() {
    ExecuteInstruction(Machine);
    RefreshRegisters();
    RefreshWrittenMemory();
    UpdateLedsIfShown();
}

void TForm1::StepOver() {
    Running = !Running;
    SelectCurrentLine();
    uint16_t spBefore = Machine.SP;
    uint16_t returnAddress = Machine.PC;
    for (int k = 0; k < 3; ++k)
        returnAddress = NextAddress(returnAddress);
    ExecuteInstruction(Machine);
    if (Machine.WriteKind == WriteCall) {
        // The continuation also ends once the routine has returned (PC at the
        // return address with the stack as before the call) or at a HLT. It
        // updates no display, so it only executes and handles events.
        bool done = false;
        while (!done && Machine.WriteKind != 6 && Running && !Closing) {
            QElapsedTimer clock;
            clock.start();
            do
                done = RunUntilReturn(Machine, RunBatch, returnAddress, spBefore).End !=
                       TRunEnd::Count;
            while (!done && clock.nsecsElapsed() < SliceNanoseconds);
            if (!done) QCoreApplication::processEvents();
        }
    }
    Running = false;
    RefreshRegisters();
    RefreshWrittenMemory();
    try {
        UpdateLedsIfShown();
    } catch (const std::exception& e) {
        Dialogs.Error(QString::fromLocal8Bit(e.what()));
    }
}

void TForm1::RunToCursor() {
    if (RunToCursorActive()) { // a second Run to Cursor stops the first
        StopRunToCursor = true;
        return;
    }
    int row = SelectedRow(ListBox1);
    if (row < 0) return;
    uint16_t target = LineAddress(row);
    ++RunToCursorDepth;
    StopRunToCursor = false;
    try {
        while (Machine.PC <= target && !StopRunToCursor && !Closing) {
            TSliceEnd end;
            RunToCursorSlice(target, end);
            ShowSlice(end);
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        Dialogs.Error(QString::fromLocal8Bit(e.what()));
    }
    StopRunToCursor = false;
    --RunToCursorDepth;
}

// One slice of Run to Cursor. It may end after any instruction, the one that
// takes PC past the target; then the batch is replayed from a copy of the
// machine to learn what the panel showed before that instruction.
void TForm1::RunToCursorSlice(uint16_t target, TSliceEnd& end) {
    QElapsedTimer clock;
    clock.start();
    for (bool first = true;; first = false) {
        const TMachine start = Machine;
        TRunResult run = RunThroughAddress(Machine, RunBatch, target);
        if (run.End == TRunEnd::Rule) {
            // A slice of one instruction is compared with the panel's own texts.
            if (first && run.Executed == 1) return;
            Machine = start;
            TConsoleSink sink = ConsoleSink();
            SetConsoleSink([](std::string_view) {}); // its lines are out already
            RunThroughAddress(Machine, run.Executed - 1, target);
            SetConsoleSink(sink);
            end.Before = ReadRegisters();
            end.HaveBefore = true;
            ExecuteInstruction(Machine);
            return;
        }
        if (clock.nsecsElapsed() >= SliceNanoseconds) {
            end.Before = ReadRegisters();
            end.HaveBefore = true;
            ExecuteInstruction(Machine);
            return;
        }
    }
}

void TForm1::RunToCursorWithPicture() {
    SetRunPicture("STOP.BMP");
    RunToCursor();
    SetRunPicture("PLAY.BMP");
}

void TForm1::Run3Click() {
    int row = SelectedRow(ListBox1);
    if (row < 0) return;
    Machine.PC = LineAddress(row);
    RefreshRegisters();
}

void TForm1::EnterInstruction() {
    int s = SelectedRow(ListBox1);
    std::optional<QString> text = Dialogs.InputLine(
        QStringLiteral("Nova instrução"), QStringLiteral("Instrução a assemblar:"), QString());
    if (!text) return;
    if (s < 0 || s >= ListBox1->count()) return;
    int position = 0;
    int32_t a = DecToInt(Bytes(ListBox1->item(s)->text().left(4)), position);
    if (position != 0) return;
    Machine.AsmAddress = uint16_t(a);
    uint8_t e = AssembleLine(Machine, Bytes(*text));
    if (e != 0) {
        // Code 4 leaves the bytes written up to the end of memory there; the
        // view shows them, the listing stays as it was.
        RefreshWrittenMemory();
        Dialogs.Error(QStringLiteral("Error %1").arg(e));
        return;
    }
    Machine.AsmAddress = uint16_t(a);
    ResyncListing();
    RefreshWrittenMemory();
    // The line after the new instruction; the last line has none, and then
    // stays selected itself (removing it moved the list's own selection up).
    SelectRow(ListBox1, std::min(s + 1, ListBox1->count() - 1));
    Modified = true;
}

void TForm1::EnterMemoryByte() {
    std::optional<QString> text =
        Dialogs.InputLine(QStringLiteral("Novo valor"), QStringLiteral("Novo valor:"), QString());
    if (!text) return;
    int a = SelectedRow(ListBox2);
    if (uint16_t c = WriteTypedMemoryByte(Machine, a, Bytes(*text)); c != 0) {
        Dialogs.Error(QStringLiteral("Erro %1").arg(c));
        return;
    }
    if (a < 0 || a >= MemorySize || a >= ListBox2->count()) return;
    {
        TBatchUpdate batch(ListBox2);
        ListBox2->item(a)->setText(Text(MemoryViewLine(Machine, uint16_t(a))));
        ShownBytes[a] = Machine.Memory[a];
    }
    SelectRow(ListBox2, a + 1);
}

TFileQuestion TForm1::ProgramFileDialog(const QString& title) const {
    QString dir =
        LastDirectory.isEmpty() || !QDir(LastDirectory).exists() ? QDir::homePath() : LastDirectory;
    return {title, QStringLiteral("Zeb Files (*.zeb);;All Files (*)"), QStringLiteral("zeb"), dir};
}

void TForm1::NewProgram() {
    if (Modified && Dialogs.Confirm(QString::fromUtf8(UnsavedQuestion)) != TAnswer::Yes) return;
    ResetMachine(Machine);
    FillListing();
    RefreshRegisters();
    FillMemoryView();
    Modified = false;
}

void TForm1::OpenProgram() {
    std::optional<QString> name =
        Dialogs.OpenFileName(ProgramFileDialog(QStringLiteral("Open File")));
    if (name) OpenProgramFile(*name);
}

void TForm1::OpenProgramFile(const QString& name) {
    QFileInfo info(name);
    LastDirectory = info.absolutePath();
    int e = 0;
    try {
        e = LoadProgramImage(Machine, QFile::encodeName(info.absoluteFilePath()).toStdString());
    } catch (const TFileError& error) {
        Dialogs.Error(QString::fromLocal8Bit(error.what()));
        return;
    }
    setWindowIconText(QStringLiteral("Zeb - ") + info.fileName());
    if (e != 0) Dialogs.Error(QStringLiteral("Error %1").arg(e));
    FillListing();
    FillMemoryView();
}

void TForm1::Save() {
    if (FileName.isEmpty()) {
        std::optional<QString> name =
            Dialogs.SaveFileName(ProgramFileDialog(QStringLiteral("Save As...")));
        if (!name) return;
        FileName = QFileInfo(*name).absoluteFilePath();
    }
    SaveProgram();
}

void TForm1::SaveAs() {
    std::optional<QString> name =
        Dialogs.SaveFileName(ProgramFileDialog(QStringLiteral("Save As...")));
    if (!name) return;
    FileName = QFileInfo(*name).absoluteFilePath();
    SaveProgram();
}

void TForm1::SaveProgram() {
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

bool TForm1::FormCloseQuery() {
    return !Modified || Dialogs.Confirm(QString::fromUtf8(UnsavedQuestion)) != TAnswer::No;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Every loop on the stack ends before the event loop does.
    Running = false;
    Closing = true;
    event->accept();
    emit Closed();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    bool onListing = watched == ListBox1 || watched == ListBox1->viewport();
    bool onMemory = watched == ListBox2 || watched == ListBox2->viewport();
    if (!onListing && !onMemory) return QMainWindow::eventFilter(watched, event);
    bool enter = false;
    if (event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (enter || event->type() == QEvent::MouseButtonDblClick) {
        if (onListing)
            EnterInstruction();
        else
            EnterMemoryByte();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::ToggleInOut(bool markWasSet) {
    bool on = !markWasSet;
    if (IOForm) {
        if (on) {
            IOForm->show();
            IOForm->raise();
        } else {
            IOForm->hide();
        }
    }
    EntradaSada1->setChecked(on);
    SpeedButton8->setChecked(on);
}

void TForm1::ShowConfigure() {
    if (Configure) Configure->exec();
}

void TForm1::ShowAbout() {
    if (AboutBox) AboutBox->exec();
}
