/*
 * Builds a fixed-pixel main window and connects its parts, which do the real work. The constructor
 * creates the frames, then the rooms that live in them, then the menus and tool bars, and gives
 * them their texts in one pass before it connects signals and fills the displays. A command goes
 * from an action or a button straight to a room's method. News comes back as signals, which
 * refresh the other displays, end the Step Back record or write to the status bar. Machine,
 * IOForm, Configure and AboutBox are shared with other code, and the three windows among them are
 * tested for null before use.
 */
#include "main_window.h"

#include "about_box.h"
#include "calculator_window.h"
#include "configure_dialog.h"
#include "help_window.h"
#include "io_window.h"
#include "list_box.h"
#include "pictures.h"
#include "windows.h"

#include "asm/table.h"
#include "settings/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <type_traits>

// Resources of a static library are registered by hand.
static void InitResources() {
    // The macro declares a function of its own and does not work inside a namespace, so this
    // wrapper stays at global scope, outside the unnamed namespace below.
    Q_INIT_RESOURCE(resources);
}

namespace {

// Its hint comes with the window's other texts.
QToolButton* ToolButton(QWidget* panel, int x, TToolPicture picture) {
    auto* b = new QToolButton(panel);
    b->setGeometry(x, 2, 25, 25);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setIcon(ToolPicture(picture));
    // A click on a tool button leaves the keyboard focus where it was, for instance in one of the
    // lists.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A side window at its place beside the main window, kept on the screen.
void PlaceSideWindow(QWidget* side, QPoint at, const QWidget* main) {
    // Without a screen the wanted position is used as it is.
    if (const QScreen* screen = main->screen()) {
        QRect room = screen->availableGeometry();
        // On a screen whose room runs from 0 to 1919, a window 600 wide gets 1319 as its highest
        // x, so 1400 becomes 1319. The inner max covers a window wider than the room: for 2000 the
        // limit would be -81, below the lower bound, which std::clamp does not allow, so the
        // window is put at the left edge instead.
        at.setX(
            std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - side->width())));
        // The same limit vertically; a window taller than the room is put at its top edge.
        at.setY(
            std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - side->height())));
    }
    side->move(at);
}

QFrame* Panel(QWidget* parent, int x, int y, int w, int h) {
    auto* p = new QFrame(parent);
    p->setGeometry(x, y, w, h);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    return p;
}

} // namespace

// The order of the calls below is part of the design: each step uses pointers that an earlier one
// has set, and these members have no initial value.
TForm1::TForm1(TDialogs& dialogs, QWidget* parent) : QMainWindow(parent) {
    InitResources();
    setWindowTitle(QStringLiteral("Zeb - "));
    // The application's title, shown for the minimised program and in the
    // task list, is the main window's icon text: an application display
    // name would be appended to every window's caption.
    setWindowIconText(QStringLiteral("Zeb"));
    // The size is in pixels, like the geometry of the panels, and it is set before the child
    // widgets are made, which inherit it.
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setCentralWidget(new QWidget(this));
    // Rooms take panels and the Run button, the popup menu takes an action of the listing,
    // Retranslate touches the menus, buttons and rooms, and ConnectRooms hands menu actions to the
    // source window. Moving a call up would read a pointer that is not set yet.
    CreateRegions();
    CreateRooms(dialogs);
    CreateMenus();
    CreateToolBars();
    Retranslate();
    ConnectRooms();
    // ShowStatus writes through this pointer, so it is set before FormCreate first fills the
    // rooms.
    StatusBar1 = statusBar();
    StatusBar1->setSizeGripEnabled(false);
    move(206, 104);
    // Room under the registers for the T-state line.
    resize(530, 362 + menuBar()->sizeHint().height() + StatusBar1->sizeHint().height());
    FormCreate(dialogs);
    Registers->ConnectHandlers();
}

// Three rows of panels: tool bars from y 0 to 29, lists from 32 to 257, registers from 264 to 337.
// The constructor gives the central area 362 pixels of height, which leaves 25 under the
// registers.
void TForm1::CreateRegions() {
    QWidget* c = centralWidget();
    Panel1 = Panel(c, 0, 0, 177, 29);
    Panel2 = Panel(c, 179, 0, 153, 29);
    Panel7 = Panel(c, 334, 0, 107, 29);
    Panel3 = Panel(c, 0, 32, 161, 225);
    Panel4 = Panel(c, 168, 32, 113, 225);
    Panel5 = Panel(c, 288, 32, 145, 225);
    Panel6 = Panel(c, 0, 264, 521, 73);
    // A list sits at 4,4 in its panel, so 137 is the panel's 145 less 4 on either side. The model
    // belongs to the window, not to the list.
    ListBox3 = new TListBox(Panel5, 137, new TFixedLinesModel(ReferenceLines(), this));
    // Disabled, the list takes no clicks, keys or focus.
    ListBox3->setEnabled(false);
    // The Run button is the run control's; the other buttons come later.
    SpeedButton9 = ToolButton(Panel2, 4, TToolPicture::Run);
}

// Rooms receive each other by reference, so the order of creation follows their needs: Memory
// before Listing, both and Registers before RunControl, Source before Files and Stops. A new room
// goes after those it is given.
void TForm1::CreateRooms(TDialogs& dialogs) {
    Memory = new TMemoryView(Panel4, dialogs, this);
    Listing = new TProgramListing(Panel3, dialogs, *Memory, this);
    // Listing is made second because it needs Memory, yet Tab should visit it first.
    setTabOrder(Listing->ListBox1, Memory->ListBox2);
    Registers = new TRegisterPanel(Panel6, centralWidget(), this);
    RunControl = new TRunControl(dialogs, *Listing, *Registers, *Memory, Breakpoints, History,
                                 SpeedButton9, this, this);
    Source = new TSourceWindow(dialogs, this);
    Files = new TProgramFiles(dialogs, this, *Listing, *Memory, *Registers, *Source, this);
    // Changes to the listing and to memory mark the program as modified. Register edits are not
    // connected here; ConnectRooms lets them end the Step Back record.
    connect(Listing, &TProgramListing::Edited, Files, &TProgramFiles::MarkModified);
    connect(Memory, &TMemoryView::Edited, Files, &TProgramFiles::MarkModified);
    Stops = new TBreakpointMarks(Breakpoints, *Listing, *Source, this);
    Watches = new TWatchesWindow(dialogs, this);
    Calculator = new TCalculatorWindow(this);
    Help = new THelpWindow(Translator, this);
    Cycles = new TCycleCount(centralWidget(), dialogs, this);
    // With this policy a right click arrives as the signal connected below instead of going to the
    // list's own context menu handling.
    Listing->ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Listing->ListBox1, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // A scroll area reports this position in the coordinates of its viewport, so the viewport
        // does the mapping. PopupMenu1 is made later, in CreateMenus, and is read here when the
        // click comes.
        PopupMenu1->popup(Listing->ListBox1->viewport()->mapToGlobal(at));
    });
}

void TForm1::CreateMenus() {
    QMenuBar* bar = menuBar();
    // Adds an item with no text, since Retranslate supplies it. A callable is connected to the
    // item; nullptr gives a disabled item, and the choice is made at compile time because nullptr
    // could not be passed to connect as a handler.
    auto item = [this](QMenu* menu, auto command) {
        QAction* a = menu->addAction(QString());
        if constexpr (!std::is_same_v<decltype(command), std::nullptr_t>)
            connect(a, &QAction::triggered, this, command);
        else
            a->setEnabled(false);
        return a;
    };
    File1 = bar->addMenu(QString());
    New1 = item(File1, [this] { Files->NewProgram(); });
    Open1 = item(File1, [this] { Files->OpenProgram(); });
    Save1 = item(File1, [this] { Files->Save(); });
    SaveAs1 = item(File1, [this] { Files->SaveAs(); });
    File1->addSeparator();
    Print1 = item(File1, nullptr);
    File1->addSeparator();
    Import1 = item(File1, [this] { Files->ImportProgram(); });
    Export1 = item(File1, [this] { Files->ExportProgram(); });
    File1->addSeparator();
    Configure1 = item(File1, [this] { ShowConfigure(); });
    File1->addSeparator();
    Exit1 = item(File1, [this] { close(); });

    Run1 = bar->addMenu(QString());
    Run2 = item(Run1, [this] { RunControl->RunAsm(); });
    Run2->setShortcut(Qt::Key_F9);
    Run1->addSeparator();
    StepOver1 = item(Run1, [this] { RunControl->StepOver(); });
    StepOver1->setShortcut(Qt::Key_F8);
    TraceInto1 = item(Run1, [this] { RunControl->TraceInto(); });
    TraceInto1->setShortcut(Qt::Key_F7);
    RuntoCursor1 = item(Run1, [this] { RunControl->RunToCursor(); });
    RuntoCursor1->setShortcut(Qt::Key_F4);
    StepOut1 = item(Run1, [this] { RunControl->StepOut(); });
    StepOut1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    StepBack1 = item(Run1, [this] { RunControl->StepBack(); });
    StepBack1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    Run1->addSeparator();
    AddWatch1 = item(Run1, [this] { AddWatch(); });
    AddWatch1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    AddBreakpoint1 = item(Run1, [this] { ToggleBreakpoint(); });
    AddBreakpoint1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F8), QKeySequence(Qt::Key_F2)});
    Run1->addSeparator();
    ResetCycles1 = item(Run1, [this] { Cycles->Reset(); });
    Clock1 = item(Run1, [this] { Cycles->AskClock(); });
    Stop1 = new QAction(this);
    Stop1->setShortcut(Qt::Key_Escape);
    connect(Stop1, &QAction::triggered, this, [this] { RunControl->Stop(); });
    // An action's shortcut works through the widgets that hold the action. This one is in no menu,
    // so without being added to the window Esc would do nothing here.
    addAction(Stop1);

    Tools1 = bar->addMenu(QString());
    Calculator1 = item(Tools1, [this] { Calculator->Open(TCalculatorMode::Calculator); });
    BaseConversion1 = item(Tools1, [this] { Calculator->Open(TCalculatorMode::BaseConversion); });

    Opes1 = bar->addMenu(QString());
    EntradaSada1 = item(Opes1, nullptr);
    // Created without a command, the item starts disabled and has to be enabled by hand. Its
    // handler is connected separately below because it needs the new state of the mark.
    EntradaSada1->setEnabled(true);
    EntradaSada1->setCheckable(true);
    // The action has already flipped its own mark when this runs.
    connect(EntradaSada1, &QAction::triggered, this,
            [this](bool checked) { ToggleInOut(!checked); });
    Inspectores1 = item(Opes1, nullptr);
    Inspectores1->setEnabled(true);
    Inspectores1->setCheckable(true);
    connect(Inspectores1, &QAction::triggered, this,
            [this](bool checked) { ToggleWatches(!checked); });
    Cdigo1 = item(Opes1, nullptr);
    Cdigo1->setEnabled(true);
    Cdigo1->setCheckable(true);
    connect(Cdigo1, &QAction::triggered, this, [this](bool checked) { ToggleCode(!checked); });
    Opes1->addSeparator();
    // Each language by its own name, so that a reader of either finds it.
    Idioma1 = Opes1->addMenu(QString());
    // An action group is exclusive by default, so ticking one language clears the other.
    auto* languages = new QActionGroup(this);
    Portugues1 = Idioma1->addAction(QString::fromUtf8("Português"));
    English1 = Idioma1->addAction(QStringLiteral("English"));
    for (QAction* a : {Portugues1, English1}) {
        a->setCheckable(true);
        languages->addAction(a);
    }
    // The texts in the code are Portuguese, which is what shows until a translation is installed.
    Portugues1->setChecked(true);
    connect(Portugues1, &QAction::triggered, this,
            [this] { ChooseLanguage(TWindowLanguage::Portuguese); });
    connect(English1, &QAction::triggered, this,
            [this] { ChooseLanguage(TWindowLanguage::English); });

    Help1 = bar->addMenu(QString());
    Contents1 = item(Help1, [this] { ShowHelp(); });
    Contents1->setShortcut(Qt::Key_F1);
    Help1->addSeparator();
    About1 = item(Help1, [this] { ShowAbout(); });

    PopupMenu1 = new QMenu(this);
    Run3 = PopupMenu1->addAction(QString());
    connect(Run3, &QAction::triggered, this, [this] { RunControl->Run3Click(); });
    InsertBreakpoint1 = PopupMenu1->addAction(QString());
    connect(InsertBreakpoint1, &QAction::triggered, this, [this] { Stops->ToggleListingLine(); });
    Clear1 = PopupMenu1->addAction(QString());
    PopupMenu1->addSeparator();
    // This is the listing's own action, not a copy, so the listing has to exist before the menus
    // are built.
    PopupMenu1->addAction(Listing->GoToLine1);
}

void TForm1::CreateToolBars() {
    // Buttons are 25 wide and 24 apart, so neighbours share a pixel column. The last one starts at
    // 148 and ends at 173, which leaves 4 in the panel of 177, the same as on the left.
    SpeedButton1 = ToolButton(Panel1, 4, TToolPicture::New);
    SpeedButton2 = ToolButton(Panel1, 28, TToolPicture::Open);
    SpeedButton3 = ToolButton(Panel1, 52, TToolPicture::Save);
    SpeedButton4 = ToolButton(Panel1, 76, TToolPicture::SaveAs);
    SpeedButton5 = ToolButton(Panel1, 100, TToolPicture::Print);
    SpeedButton6 = ToolButton(Panel1, 124, TToolPicture::Import);
    SpeedButton7 = ToolButton(Panel1, 148, TToolPicture::Export);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Files->NewProgram(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Files->OpenProgram(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { Files->Save(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { Files->SaveAs(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { Listing->PrintListing(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { Files->ImportProgram(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { Files->ExportProgram(); });

    SpeedButton10 = ToolButton(Panel2, 28, TToolPicture::StepOver);
    SpeedButton11 = ToolButton(Panel2, 52, TToolPicture::TraceInto);
    SpeedButton12 = ToolButton(Panel2, 76, TToolPicture::RunToCursor);
    SpeedButton13 = ToolButton(Panel2, 100, TToolPicture::Watch);
    SpeedButton14 = ToolButton(Panel2, 124, TToolPicture::Breakpoint);
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { AddWatch(); });
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { Stops->ToggleListingLine(); });
    // This button was made in CreateRegions because RunControl takes it when it is constructed;
    // its place at x 4 is why the others here start at 28.
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { RunControl->RunAsm(); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { RunControl->StepOver(); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { RunControl->TraceInto(); });
    connect(SpeedButton12, &QToolButton::clicked, this,
            [this] { RunControl->RunToCursorWithPicture(); });

    SpeedButton8 = ToolButton(Panel7, 4, TToolPicture::InOut);
    SpeedButton8->setCheckable(true);
    // The button has already flipped its own state; the menu mark decides.
    connect(SpeedButton8, &QToolButton::clicked, this,
            [this] { ToggleInOut(EntradaSada1->isChecked()); });
    // Pointers to the members let the loop fill them in. The three go to x 28, 52 and 76, after
    // the I/O button at 4.
    QToolButton** blanks[] = {&SpeedButton15, &SpeedButton16, &SpeedButton17};
    for (int i = 0; i < 3; ++i) {
        *blanks[i] = new QToolButton(Panel7);
        (*blanks[i])->setGeometry(28 + 24 * i, 2, 25, 25);
        (*blanks[i])->setAutoRaise(true);
        (*blanks[i])->setFocusPolicy(Qt::NoFocus);
    }
}

// Runs once from the constructor and again at a change of language, so a text set anywhere else
// would stay in the old language. Any new menu item or button with a text needs its line here. The
// source strings are Portuguese and appear as they stand when no translation is found.
void TForm1::Retranslate() {
    File1->setTitle(tr("&Ficheiro"));
    New1->setText(tr("&Novo"));
    Open1->setText(tr("&Abrir"));
    Save1->setText(tr("&Guardar"));
    SaveAs1->setText(tr("Guardar &Como..."));
    Print1->setText(tr("&Imprimir"));
    Import1->setText(tr("I&mportar"));
    Export1->setText(tr("&Exportar"));
    Configure1->setText(tr("Config&urar"));
    Exit1->setText(tr("&Sair"));

    Run1->setTitle(tr("&Correr"));
    Run2->setText(tr("&Correr"));
    StepOver1->setText(tr("&Salta Rotinas"));
    TraceInto1->setText(tr("&Passo a Passo"));
    RuntoCursor1->setText(tr("Corre &até... "));
    StepOut1->setText(tr("Sai da &Rotina"));
    StepBack1->setText(tr("Pass&o Atrás"));
    AddWatch1->setText(tr("Novo &Inspector"));
    AddBreakpoint1->setText(tr("&Novo Stop"));
    ResetCycles1->setText(tr("R&epor T-states"));
    Clock1->setText(tr("Re&lógio..."));

    Tools1->setTitle(tr("&Utilitários"));
    Calculator1->setText(tr("&Calculadora"));
    BaseConversion1->setText(tr("Conversão de &Bases"));

    Opes1->setTitle(tr("&Ver"));
    EntradaSada1->setText(tr("&Entrada/Saída"));
    Inspectores1->setText(tr("&Inspectores"));
    Cdigo1->setText(tr("&Código"));
    Idioma1->setTitle(tr("&Idioma (Language)"));

    Help1->setTitle(tr("&Ajuda"));
    Contents1->setText(tr("&Tópicos da Ajuda"));
    About1->setText(tr("&Acerca do Zeb"));

    Run3->setText(tr("&PC aqui."));
    InsertBreakpoint1->setText(tr("Novo &Stop"));
    Clear1->setText(tr("&Novo"));

    // Tool tips have no mnemonics and would show an ampersand, so these are strings of their own
    // and not those of the menu.
    SpeedButton1->setToolTip(tr("Novo"));
    SpeedButton2->setToolTip(tr("Abrir"));
    SpeedButton3->setToolTip(tr("Guardar"));
    SpeedButton4->setToolTip(tr("Guardar Como..."));
    SpeedButton5->setToolTip(tr("Imprimir"));
    SpeedButton6->setToolTip(tr("Importar"));
    SpeedButton7->setToolTip(tr("Exportar"));
    SpeedButton9->setToolTip(tr("Corre"));
    SpeedButton10->setToolTip(tr("Salta Rotinas"));
    SpeedButton11->setToolTip(tr("Passo a Passo"));
    SpeedButton12->setToolTip(tr("Corre até..."));
    SpeedButton13->setToolTip(tr("Novo Inspector"));
    SpeedButton14->setToolTip(tr("Novo Stop"));

    Listing->Retranslate();
    Memory->Retranslate();
    Registers->Retranslate();
    Cycles->Retranslate();
}

// Qt sends LanguageChange when a translator is installed or removed. The test on the type matters
// during construction too: setting the title and the font sends other change events here before
// the menus exist.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMainWindow::changeEvent(event);
}

void TForm1::ConnectRooms() {
    // Every command that shows the state refreshes the register panel.
    connect(Registers, &TRegisterPanel::Shown, this, [this](bool coloured) {
        Source->ShowPc(Machine.PC);
        Watches->Refresh(coloured);
        Cycles->Show();
    });
    // Slots run in the order they were connected, so the record and the T-states are cleared
    // before the handlers further down deal with breakpoints, watches and symbols.
    connect(Files, &TProgramFiles::Started, this, &TForm1::ProgramReplaced);
    connect(Files, &TProgramFiles::Built, this, &TForm1::ProgramReplaced);
    connect(Listing, &TProgramListing::Edited, this, &TForm1::UserEdited);
    connect(Memory, &TMemoryView::Edited, this, &TForm1::UserEdited);
    connect(Registers, &TRegisterPanel::Edited, this, &TForm1::UserEdited);
    connect(RunControl, &TRunControl::Status, this, &TForm1::ShowStatus);
    connect(Cycles, &TCycleCount::ClockChanged, this, [this](double mhz) {
        // A clock typed for the T-states is passed on to run control and to the settings, so that
        // the three agree and the settings dialog starts from the new value.
        RunControl->ClockMHz = mhz;
        if (Configure) Configure->Settings.ClockMHz = mhz;
        ShowStatus(tr("Relógio: %1 MHz.").arg(ClockText(mhz)));
    });
    connect(Files, &TProgramFiles::Started, this, [this] {
        // A newly started program keeps nothing of the last one: breakpoints, watches and the
        // calculator's symbols all go.
        Stops->Clear();
        Watches->Clear();
        Calculator->SetSymbols({});
    });
    connect(Files, &TProgramFiles::Built, this, [this](const TSourceAssembly& build) {
        // A build, unlike a new program, does not clear breakpoints and watches; they are brought
        // up to date, and the symbols are replaced by those of this build.
        Stops->Rebuilt();
        Watches->SetSymbols(build.Symbols);
        Calculator->SetSymbols(build.Symbols);
    });
    // False says that the mark was not set, which means show the window.
    connect(Files, &TProgramFiles::SourceShown, this, [this] { ToggleCode(false); });
    connect(Files, &TProgramFiles::Status, this, &TForm1::ShowStatus);
    connect(Stops, &TBreakpointMarks::Status, this, &TForm1::ShowStatus);
    connect(Source, &TSourceWindow::BuildRequested, Files, &TProgramFiles::BuildSource);
    connect(Source, &TSourceWindow::BreakpointRequested, Stops,
            &TBreakpointMarks::ToggleSourceLine);
    connect(Source, &TSourceWindow::MarksChanged, Stops, &TBreakpointMarks::Apply);
    // Keeps the menu mark true when the window is hidden by other means than the menu. setChecked
    // does not emit triggered, so ToggleCode is not called again.
    connect(Source, &TSourceWindow::Hidden, this, [this] { Cdigo1->setChecked(false); });
    connect(Watches, &TWatchesWindow::Hidden, this, [this] { Inspectores1->setChecked(false); });
    // The same actions are shared with the source window, a window of its own in which the
    // shortcuts of the main window's menus would not act while it is the active one.
    Source->AddRunCommands(
        {Run2, StepOver1, TraceInto1, RuntoCursor1, StepOut1, StepBack1, AddWatch1});
    Source->addAction(Stop1);
}

void TForm1::FormCreate(TDialogs& dialogs) {
    Registers->HighlightChanges = true;
    // These plain starting values come before the try block, so they hold even when the
    // instruction table cannot be loaded.
    Listing->ScratchLines.clear();
    Files->Modified = false;
    RunControl->Running = false;
    Files->FileName.clear();
    try {
        LoadInstructionTable(Machine);
        ResetMachine(Machine);
        Listing->FillListing();
        Registers->RefreshRegistersUncoloured();
        Memory->FillMemoryView();
        Cycles->Show();
        // Set last, so an exception in any step above leaves it false, and StartWith then writes
        // the layout into the machine directly.
        Created = true;
    } catch (const std::exception& e) {
        dialogs.Error(QString::fromLocal8Bit(e.what()));
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A refusal leaves the window open with nothing stopped or hidden yet, so the question has to
    // come first.
    if (!Files->FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Every loop on the stack ends before the event loop does.
    RunControl->StopForClose();
    Listing->StopForClose();
    Source->hide();
    Watches->hide();
    event->accept();
    emit Closed();
}

// Takes the mark as it was before the command and moves to the opposite state: an unset mark gives
// on = true and shows the window. The menu item, already flipped by Qt, passes the inverse of its
// new mark, while the tool button passes the menu's mark, which its click has not touched.
void TForm1::ToggleInOut(bool markWasSet) {
    bool on = !markWasSet;
    if (IOForm && IOForm != EditsOfPorts) {
        // The I/O window is made after this one; its ports are typed only
        // while it shows.
        connect(IOForm, &TIOForm::Edited, this, &TForm1::UserEdited);
        // Remembers which window is connected, so that showing it again does not connect it twice.
        // The QPointer turns null if that window is destroyed, and a later one is then connected
        // in its turn.
        EditsOfPorts = IOForm;
    }
    if (IOForm) {
        if (on) {
            IOForm->show();
            IOForm->raise();
        } else {
            IOForm->hide();
        }
    }
    // Menu item and button are both set, whichever started the change. setChecked emits neither
    // triggered nor clicked, so this does not call back into the method.
    EntradaSada1->setChecked(on);
    SpeedButton8->setChecked(on);
}

void TForm1::ToggleCode(bool markWasSet) {
    bool on = !markWasSet;
    if (on) {
        // Placed at its first showing only; after that the window stays where the user has moved
        // it.
        if (!SourcePlaced) {
            PlaceSideWindow(Source, frameGeometry().topRight() + QPoint(8, 0), this);
            SourcePlaced = true;
        }
        Source->show();
        // Also called when the window may already be showing, after SourceShown for example, where
        // raising it is what brings it to the front.
        Source->raise();
    } else {
        Source->hide();
    }
    Cdigo1->setChecked(on);
}

void TForm1::ToggleWatches(bool markWasSet) {
    bool on = !markWasSet;
    if (on) {
        if (!WatchesPlaced) {
            // The watches go 8 pixels below the main window's frame, where the source goes 8
            // pixels to its right.
            PlaceSideWindow(Watches, frameGeometry().bottomLeft() + QPoint(0, 8), this);
            WatchesPlaced = true;
        }
        Watches->show();
        Watches->raise();
    } else {
        Watches->hide();
    }
    Inspectores1->setChecked(on);
}

void TForm1::AddWatch() {
    // When no watch is added the window's state is left alone. The test of the mark keeps a window
    // that is already showing from being handled again.
    if (Watches->AddWatch() && !Inspectores1->isChecked()) ToggleWatches(false);
}

void TForm1::ToggleBreakpoint() {
    // The active window decides, because one command serves both the source and the listing.
    if (Source->isActiveWindow())
        Stops->ToggleSourceLine(Source->CursorLine());
    else
        Stops->ToggleListingLine();
}

void TForm1::ShowStatus(const QString& text) {
    StatusBar1->showMessage(text);
}

void TForm1::ShowConfigure() {
    if (!Configure) return;
    // A copy taken before the dialog runs, needed to put the settings back if the user then
    // declines to give up the program.
    const TSettings before = Configure->Settings;
    // Copied because Machine.Layout may have changed by the time the choice is compared with it,
    // after UseView.
    const TMemoryLayout shown = Machine.Layout;
    Configure->ShownLayout = shown;
    if (Configure->exec() != QDialog::Accepted) return;
    if (!UseView(Configure->ChosenLayout, NumberDisplayOf(Configure->Settings))) {
        Configure->Settings = before; // the program stays, and so does everything else
        UseRunSettings(Configure->Settings);
        return;
    }
    // Only a layout typed in the box is kept: a session's (zeb --memory)
    // that the box merely showed is not.
    if (Configure->ChosenLayout != shown) Configure->Settings.Memory = Configure->ChosenLayout;
    UseRunSettings(Configure->Settings);
}

void TForm1::UseRunSettings(const TSettings& settings) {
    RunControl->Mode = RunModeOf(settings);
    RunControl->ClockMHz = settings.ClockMHz;
    Cycles->SetClock(settings.ClockMHz);
}

void TForm1::ProgramReplaced() {
    // The recorded steps belong to the program that has just been replaced, and undoing them would
    // bring its state into the new one.
    History.Clear();
    Machine.Cycles = 0;
    Cycles->Show();
}

void TForm1::UserEdited() {
    // The record was made without the user's change, so stepping back across it would no longer
    // return to a state the machine was in.
    History.Clear();
}

void TForm1::StartWith(TMemoryLayout layout, TNumberDisplay numbers) {
    // With its creation steps skipped the window keeps its design-time
    // displays; New resets the machine in this layout.
    if (!Created) Machine.Layout = layout;
    // When creation failed, the layouts are already equal at this point, so UseView sets the
    // number displays without going through SwitchLayout.
    UseView(layout, numbers);
}

bool TForm1::UseView(TMemoryLayout layout, TNumberDisplay numbers) {
    // The layout is settled before any display changes, so a refusal leaves the view as it was. An
    // unchanged layout skips SwitchLayout altogether.
    if (layout != Machine.Layout && !Files->SwitchLayout(layout)) return false;
    Memory->Numbers = numbers;
    Watches->SetNumberDisplay(numbers);
    Registers->SetNumberDisplay(numbers);
    Listing->SetNumberDisplay(numbers);
    return true;
}

void TForm1::ShowAbout() {
    if (AboutBox) AboutBox->exec();
}

void TForm1::ShowHelp() {
    Help->Open();
}

bool TForm1::SetWindowLanguage(TWindowLanguage language) {
    // The tick below follows the language in force, not the one asked for: if English cannot be
    // loaded, Português is ticked.
    const bool used = Translator.Use(language);
    (Translator.Language() == TWindowLanguage::English ? English1 : Portugues1)->setChecked(true);
    return used;
}

void TForm1::ChooseLanguage(TWindowLanguage language) {
    // The click has already moved the tick to the chosen item; on failure SetWindowLanguage has
    // moved it back to the language in force.
    if (!SetWindowLanguage(language)) {
        ShowStatus(tr("A tradução inglesa não pôde ser carregada; as janelas ficam em português."));
        return;
    }
    // Stored after the switch has succeeded, so a language that could not be loaded does not get
    // into the settings.
    if (Configure) Configure->Settings.WindowLanguage = language;
    ShowStatus(language == TWindowLanguage::English ? tr("Idioma: English.")
                                                    : tr("Idioma: Português."));
}
