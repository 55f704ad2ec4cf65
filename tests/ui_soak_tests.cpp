// A long seeded session of random user actions on the real main window and
// the I/O window, headless. After every action the displays must still tell
// the truth about the machine: the listing in address order and covering
// memory, the memory view showing every byte of memory, the register panel
// showing the machine after every command that refreshes it.
//
// Run and the other loops are stopped by timers, so how many instructions
// one of them executes depends on the machine's speed: a seed repeats the
// actions chosen, not the machine states reached. Every check below holds
// whatever the timing; a failure prints the actions that led to it.
//
// ZEB_SOAK_SEED and ZEB_SOAK_ACTIONS replace the fixed seeds and the number
// of actions, for longer sessions by hand.
#include "scripted_dialogs.h"
#include "widget_input.h"

#include "asm/listing.h"
#include "asm/numbers.h"
#include "core/console.h"
#include "core/machine.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DefaultActions = 1000; // per seed

using TBytes = std::array<uint8_t, ClassicMemorySize>;

// Random memory holds many opcodes the executor rejects; their console
// lines would drown a failure's output.
void DropConsoleLine(std::string_view) {}

// Turns each byte into one character, so positions in the text are the same as in the string.
QString Latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Address and byte are in hexadecimal with fixed widths: address 100 holding 62 gives "0064:3E",
// seven characters.
QString MemoryLine(int address, int byte) {
    char line[16];
    std::snprintf(line, sizeof line, "%04X:%02X", unsigned(address), unsigned(byte));
    return QString::fromLatin1(line);
}

QStringList Lines(const TListBox* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// The listing as a fresh decoding of the machine gives it, independent of the window. It matches
// the window only after a refill, since stored bytes and running programs change memory without a
// new listing.
QStringList DecodedListing() {
    QStringList lines;
    for (const std::string& line : ListingLines(Machine))
        lines << Latin1(line);
    return lines;
}

// A copy to compare with after an action. The copy is not checked against the array's size, so
// TBytes must be at least as long as the used memory.
TBytes Memory() {
    TBytes m;
    std::ranges::copy(UsedMemory(Machine), m.begin());
    return m;
}

// A file that cannot be opened reads as empty, the same as an empty file, so callers look at
// QFileInfo where the difference matters.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool IsFourDigits(const QString& text) {
    if (text.size() < 4) return false;
    // isDigit also accepts digits of other scripts, so the upper limit at '9' keeps it to the
    // plain ones that the listing uses.
    for (int i = 0; i < 4; ++i)
        if (!text[i].isDigit() || text[i].unicode() > '9') return false;
    return true;
}

// What a command leaves for the displays.
struct TOutcome {
    // A field left false promises nothing, and CheckAll then skips the check tied to it. The
    // listing's order and the memory view are checked whatever the outcome says.
    bool RegistersShown = false; // the panel was refreshed last
    bool LedsShown = false;      // the LEDs were brought up to date, if shown
    bool Refilled = false;       // both lists rebuilt from memory
    bool Executed = false;       // a loop ran, with any number of instructions
};

// Holds the two windows, their scripted dialogs and a directory of files for one seed. Session
// draws actions by weight. An action notes what it will do, keeps copies of the state, queues the
// replies its dialogs will need, drives the widgets and checks its own effect. The TOutcome it
// returns tells CheckAll which displays must now agree with the machine.
class Soak : public testing::TestWithParam<unsigned> {
  protected:
    void SetUp() override {
        SavedSink = ConsoleSink();
        SetConsoleSink(DropConsoleLine);
        ASSERT_TRUE(Dir.isValid());
        IOForm = new TIOForm(IODialogs);
        Form = std::make_unique<TForm1>(Dialogs);
        Form1 = Form.get();
        Form->show();
        Form->activateWindow();
        // Key presses go to the active window, so the session must not start before the main
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
        MakeFiles();
    }
    // This runs even when SetUp stopped at an assertion, so it must cope with windows that were
    // never made; resetting or deleting a null pointer does nothing. Form1 is cleared first so
    // that it never points to a destroyed window.
    void TearDown() override {
        Form1 = nullptr;
        Form.reset();
        delete IOForm;
        IOForm = nullptr;
        // Put back last, so that anything the windows print while they are destroyed is still
        // dropped.
        SetConsoleSink(SavedSink);
    }

    // Files Open and Save are pointed at, faulty ones among them.
    void MakeFiles() {
        // An assertion in this lambda ends the lambda alone; the failure is recorded and MakeFiles
        // goes on.
        auto write = [this](const char* name, const QByteArray& bytes) {
            QFile f(Dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        };
        QByteArray program;
        for (const char* b : {"\x3E\x05", "\x06\x03", "\x05", "\xC2\x66\x00", "\xCD\xC8\x00",
                              "\x76", "\xD3\x02", "\xC3\x64\x00"})
            program += QByteArray(b, qsizetype(std::strlen(b)));
        // A hundred zero bytes come first, so the program starts at address 100, where New sets
        // PC.
        QByteArray atHundred(100, '\0');
        atHundred += program;
        write("program.zeb", atHundred);
        // Ten bytes: opening it must replace addresses 0 to 9 and leave the rest of memory as it
        // was.
        write("short.zeb", QByteArray(10, char(0x3C)));
        write("empty.zeb", QByteArray());
        // One byte more than the 1024 that Open takes, so it must be refused with "Error 1".
        write("long.zeb", QByteArray(1025, char(0x11)));
        QByteArray noise(1024, '\0');
        // Seeded apart from Rng, so the noise file is the same in every session and making it uses
        // up none of the session's random numbers.
        std::mt19937 bytes(7);
        for (char& c : noise)
            c = char(bytes());
        write("noise.zeb", noise);
        write("locked.zeb", QByteArray(20, char(0x76)));
        // Without write permission it can still be opened, but saving to it must fail and leave
        // its contents alone.
        QFile::setPermissions(Dir.filePath("locked.zeb"), QFile::ReadOwner | QFile::ReadGroup);
        // A link whose target does not exist: the name is there, but there is no file behind it to
        // read.
        ASSERT_EQ(::symlink(qPrintable(Dir.filePath("gone.zeb")),
                            qPrintable(Dir.filePath("dangling.zeb"))),
                  0);
        ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.zeb"));
    }

    // --- Random choices -----------------------------------------------------

    unsigned Below(unsigned n) { return unsigned(Rng() % n); }
    bool Chance(unsigned percent) { return Below(100) < percent; }
    // The reference points into the list built for the call, which is gone at the end of the
    // calling statement, so the result must be used or copied there.
    template <typename T> const T& OneOf(std::initializer_list<T> items) {
        return items.begin()[Below(unsigned(items.size()))];
    }

    // A number as the assembler and the memory-byte editor read it, often
    // right, sometimes out of range or malformed.
    QString Literal(int bits) {
        // For 8 bits the limit is 256. With v = 200 the cases give 200, 200D, 0C8H, c8h, 11001000B
        // and 310O. Case 8 starts at the limit, so its number never fits, and cases 9 and 10 give
        // negative and mostly malformed text.
        unsigned limit = 1u << bits;
        unsigned v = Chance(30) ? Below(8) : Below(limit);
        switch (Below(12)) {
        case 0:
        case 1:
        case 2: return QString::number(v);
        case 3: return QString::number(v) + "D";
        case 4: return "0" + QString::number(v, 16).toUpper() + "H";
        case 5: return QString::number(v, 16) + "h";
        case 6: return QString::number(v, 2) + "B";
        case 7: return QString::number(v, 8) + "O";
        case 8: return QString::number(limit + Below(100000));
        case 9: return "-" + QString::number(Below(300));
        case 10: return OneOf<QString>({"", "H", "B", "12X", "0x10", "$FF", "1.5", "99999999999"});
        default: return QString::number(v, 16).toUpper();
        }
    }

    QString Garbage(int maxLength) {
        static const char chars[] = "ABCMVIJZ0123456789,+-*$ hbo;:.()\t'\"";
        QString s;
        // The length runs from 0 to maxLength. In the loop below, sizeof counts the terminating
        // zero of chars, so one is taken off to keep it out of the text.
        int n = int(Below(unsigned(maxLength) + 1));
        for (int i = 0; i < n; ++i)
            s += QChar::fromLatin1(chars[Below(sizeof chars - 1)]);
        return s;
    }

    // An instruction line as a user types it: mostly a table entry with its
    // operand, sometimes wrong.
    QString InstructionLine() {
        // Of a hundred lines about 72 are table entries, 12 garbage, 4 of 200 to 299 equal
        // letters, 4 empty, and 8 from a fixed list of near misses.
        unsigned r = Below(100);
        if (r < 72) {
            std::string_view text;
            // Draws again until the table entry has text, since a slot may be empty.
            while (text.empty())
                text = Machine.Mnemonics[Below(256)].View();
            QString line = Latin1(std::string(text)).trimmed();
            // In a table entry '*' marks an operand of 8 bits and '+' one of 16. Each is replaced
            // by a random literal, which may be too large or malformed, so a table entry can be
            // refused too.
            int star = int(line.indexOf('*'));
            if (star >= 0) line.replace(star, 1, Literal(8));
            int plus = int(line.indexOf('+'));
            if (plus >= 0) line.replace(plus, 1, Literal(16));
            if (Chance(15)) line = line.toLower();
            if (Chance(10)) line.insert(int(Below(unsigned(line.size()) + 1)), ' ');
            if (Chance(5)) line += Garbage(3);
            return line;
        }
        if (r < 84) return Garbage(20);
        if (r < 88) return QString(int(200 + Below(100)), QChar('A' + Below(26)));
        if (r < 92) return QString();
        return OneOf<QString>({"MOV A,", "MVI A", "JMP", ",,,", "LXI SP,", "MOV M,M", "CALL 1024",
                               "NOP NOP", QString::fromUtf8("MVI A,é"), "JMP 65536", "LXI H,-1",
                               "MVI A,256"});
    }

    // A register text: mostly a value of the register's width.
    QString RegisterText(int index) {
        // The index follows Edits(): 8 and 9 are PC and SP with five characters, the others have
        // three.
        int maxLength = index >= 8 ? 5 : 3;
        unsigned r = Below(100);
        QString text;
        if (r < 35)
            text = QString::number(Below(index >= 8 ? 65536 : 256));
        else if (r < 55 && index >= 8)
            text = QString::number(OneOf<unsigned>(
                {0, 1, 2, 3, 99, 100, 101, 1021, 1022, 1023, 1024, 1025, 1026, 65535}));
        else if (r < 55)
            text = QString::number(Below(8));
        else if (r < 70)
            text = "$" + QString::number(Below(1u << (index >= 8 ? 16 : 8)), 16);
        else if (r < 80)
            text = "-" + QString::number(Below(300));
        else if (r < 90)
            text = Garbage(maxLength);
        else
            text = QString::number(Below(100000));
        // Cutting to the field's length can change the number: 12345 meant for B becomes 123.
        // Values such as 300 stay whole and test how the register wraps.
        return text.left(maxLength);
    }

    // --- Driving the widgets ------------------------------------------------

    // The menu shortcuts only reach the active window; the I/O window may
    // have taken that from the main window.
    void ActivateMainWindow() {
        if (QApplication::activeWindow() == Form.get()) return;
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    // A key when the main window has the keyboard, else the tool button: a
    // timer cannot wait for the window to become active.
    void Press(Qt::Key key, QToolButton* button) {
        if (QApplication::activeWindow() == Form.get())
            QTest::keyClick(Form.get(), key);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }

    // Key or tool button. For the key the main window is made active first,
    // before any timer is armed: waiting for that runs the event loop.
    bool ChooseKey() {
        if (Nested || !Chance(60)) return false;
        ActivateMainWindow();
        return true;
    }
    void Command(bool key, Qt::Key k, QToolButton* button) {
        // A nested command runs inside a timer, where waiting for the main window to become active
        // is not possible, so Press chooses by which window is active now.
        if (Nested)
            Press(k, button);
        else if (key)
            QTest::keyClick(Form.get(), k);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }

    void ClickRow(TListBox* list, int row) {
        // The item's rectangle is in viewport coordinates, so a row scrolled out of sight would be
        // clicked outside the list. The row must exist.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    void DoubleClickRow(TListBox* list, int row) {
        list->scrollToItem(list->item(row));
        QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // Ends the second click, so that no mouse button is still held when the next action
        // begins.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Near PC, near the end of memory, or anywhere.
    int PickListingRow() {
        int n = Form->Listing->ListBox1->count();
        if (n == 0) return -1;
        unsigned r = Below(100);
        // In 45 of 100 cases it takes the first line at or after PC and goes up to five lines on,
        // held to the last line. With PC = 101 and lines at 100 and 102, the search stops at 102.
        if (r < 45) {
            int row = 0;
            while (row < n - 1 && Form->Listing->LineAddress(row) < Machine.PC)
                ++row;
            return std::min(n - 1, row + int(Below(6)));
        }
        // One of the last six lines, or of all lines when there are fewer, so the row cannot
        // become negative.
        if (r < 60) return n - 1 - int(Below(std::min(n, 6)));
        return int(Below(unsigned(n)));
    }

    // Selects a listing line by mouse or, when it is close to the current
    // one, by the arrow keys; or clears the selection.
    int SelectListingRow() {
        // Selection and current item are separate things in a list widget, so both are cleared to
        // make sure that nothing is chosen.
        if (Chance(5)) {
            Form->Listing->ListBox1->clearSelection();
            Form->Listing->ListBox1->setCurrentItem(nullptr);
            return -1;
        }
        int row = PickListingRow();
        if (row < 0) return -1;
        int current = SelectedRow(Form->Listing->ListBox1);
        // The arrow keys are used for up to eight lines, one key press to a line; farther rows are
        // clicked.
        if (current >= 0 && std::abs(row - current) <= 8 && Chance(40)) {
            Form->Listing->ListBox1->setFocus();
            for (int k = current; k != row; k += row > current ? 1 : -1)
                QTest::keyClick(Form->Listing->ListBox1, row > current ? Qt::Key_Down : Qt::Key_Up);
        } else {
            ClickRow(Form->Listing->ListBox1, row);
        }
        // Returns what the list has selected, not the row aimed at, so the callers' checks follow
        // the widget.
        return SelectedRow(Form->Listing->ListBox1);
    }

    static int SelectedRow(const TListBox* list) {
        QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }

    // The order is B, C, D, E, H, L, A, M, PC, SP. DisplaysShowMachine, RegisterText and
    // EditRegister rely on it by index, so a change here must be made there too.
    QList<QLineEdit*> Edits() const {
        return {Form->Registers->Edit1, Form->Registers->Edit2, Form->Registers->Edit3,
                Form->Registers->Edit4, Form->Registers->Edit5, Form->Registers->Edit6,
                Form->Registers->Edit7, Form->Registers->Edit8, Form->Registers->Edit9,
                Form->Registers->Edit10};
    }

    // Presses the stop key of a loop once it runs, again until it has ended.
    // After a command nested in a run, it waits until the run has refreshed
    // the displays, which the last pass before the stop must have done.
    void StopLater(int ms, Qt::Key key, QToolButton* button, std::function<bool()> active,
                   bool waitForDisplays = false) {
        // The number of the action that armed the timer. If the action has ended when the timer
        // fires, the numbers differ and the timer does nothing, so it cannot stop a loop of a
        // later action.
        unsigned token = ActionNumber;
        // Everything is captured by value because the timer fires after this call has returned.
        // With the main window as its context, the timer is dropped if the window is destroyed.
        QTimer::singleShot(ms, Form.get(), [=, this] {
            if (token != ActionNumber || !active()) return;
            // While the displays lag behind the machine, looks again every 2 ms and leaves the key
            // unpressed.
            if (waitForDisplays && !DisplaysShowMachine().empty()) {
                StopLater(2, key, button, active, true);
                return;
            }
            // Set before the key is pressed, because the loop may end during the press. Run and
            // RunToCursor read it afterwards to tell a stopped loop from one that ended by itself.
            StopPressed = true;
            Press(key, button);
            if (active()) StopLater(5, key, button, active);
        });
    }

    // --- What the displays must show ----------------------------------------

    // Empty when the register panel, the flags and the shown LEDs agree
    // with the machine.
    std::string DisplaysShowMachine() const {
        const uint8_t* r = Machine.Regs;
        // In the same order as Edits(). The eighth value, M, is no register but the byte of memory
        // that H and L address.
        unsigned values[10] = {
            r[RegB],    r[RegC],   r[RegD], r[RegE],
            r[RegH],    r[RegL],   r[RegA], ReadMemory(Machine, MakeWord(r[RegH], r[RegL])),
            Machine.PC, Machine.SP};
        static const char* const names[10] = {"B", "C", "D", "E", "H", "L", "A", "M", "PC", "SP"};
        QList<QLineEdit*> edits = Edits();
        for (int i = 0; i < 10; ++i)
            if (edits[i]->text() != QString::number(values[i]))
                return std::string(names[i]) + " shows " + edits[i]->text().toStdString() +
                       ", machine has " + std::to_string(values[i]);
        struct TBox {
            const QCheckBox* Box;
            bool Value;
        };
        const TBox boxes[5] = {{Form->Registers->CheckBox1, Machine.Cond[CondM] != 0},
                               {Form->Registers->CheckBox2, Machine.Cond[CondZ] != 0},
                               {Form->Registers->CheckBox3, Machine.AC != 0},
                               {Form->Registers->CheckBox4, Machine.Cond[CondPE] != 0},
                               {Form->Registers->CheckBox5, Machine.Cond[CondC] != 0}};
        for (const TBox& b : boxes)
            if (b.Box->isChecked() != b.Value) return "flag " + b.Box->text().toStdString();
        // The LEDs are compared last. CheckAll drops a message that starts with "LEDs" when they
        // are not due, and that is right only because registers and flags have passed by then.
        if (IOForm->isVisible())
            for (int p = 0; p < PortCount; ++p)
                if (IOForm->ShownPorts[p] != Machine.Ports[p])
                    return "LEDs of port " + std::to_string(p);
        return {};
    }

    // Empty when the listing is in address order, in its format, and covers
    // memory: a line whose text still matches memory ends where the next
    // line begins. Only a re-listing that reaches the end of memory leaves
    // old lines inside its last instruction, so at the end that may differ.
    std::string ListingProblem() const {
        const TListBox* list = Form->Listing->ListBox1;
        int n = list->count();
        if (n == 0) return "empty listing";
        // The first loop checks the format and the rising order and collects the addresses; the
        // second needs the address of the following line for each instruction.
        std::vector<int> addresses(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            QString text = list->item(i)->text();
            // An address is four decimal digits followed by a colon and a space, as in "0100: ".
            if (!IsFourDigits(text) || text.mid(4, 2) != ": ")
                return "line " + std::to_string(i) + " is \"" + text.toStdString() + "\"";
            addresses[size_t(i)] = text.left(4).toInt();
            if (addresses[size_t(i)] > 1023) return "line " + std::to_string(i) + " above 1023";
            if (i > 0 && addresses[size_t(i)] <= addresses[size_t(i) - 1])
                return "line " + std::to_string(i) + " out of address order";
        }
        if (addresses[0] != 0) return "first line not at 0";
        for (int i = 0; i < n; ++i) {
            // FormatListingLine moves next past the instruction it decodes. A two-byte instruction
            // at 100 leaves 102, and the following line must then be at 102.
            uint16_t next = uint16_t(addresses[size_t(i)]);
            std::optional<std::string> now = FormatListingLine(Machine, next);
            // The line no longer matches memory, as after a stored byte or a program that wrote
            // there, so its length says nothing about where the next one should begin.
            if (!now || Latin1(*now) != list->item(i)->text()) continue;
            bool last = i + 1 == n;
            // A last line has no follower, and -1 stands for that. Since -1 equals no address, a
            // last line ending at 1022 or before is reported as leaving memory uncovered.
            int following = last ? -1 : addresses[size_t(i) + 1];
            if ((next <= 1022 && following != next) || (next == 1023 && !last && following != 1023))
                return "line " + std::to_string(i) + " \"" + now.value() + "\" ends at " +
                       std::to_string(next) + ", next line at " + std::to_string(following);
        }
        return {};
    }

    std::string MemoryViewProblem() const {
        const TListBox* list = Form->Memory->ListBox2;
        if (list->count() != ClassicMemorySize)
            return "memory view has " + std::to_string(list->count()) + " lines";
        for (int a = 0; a < ClassicMemorySize; ++a) {
            QString text = list->item(a)->text();
            // The first five characters are the address and colon, the last two the byte. Checking
            // the form before the value keeps a broken line apart from a wrong byte in the
            // message.
            QString address = MemoryLine(a, 0).left(5);
            bool hex = text.size() == 7;
            for (int k = 5; hex && k < 7; ++k)
                hex = QStringLiteral("0123456789ABCDEF").contains(text[k]);
            if (!text.startsWith(address) || !hex)
                return "memory line " + std::to_string(a) + " is \"" + text.toStdString() + "\"";
            if (text != MemoryLine(a, Machine.Memory[a]))
                return "memory line " + std::to_string(a) + " is \"" + text.toStdString() +
                       "\", memory has " + MemoryLine(a, Machine.Memory[a]).toStdString();
        }
        return {};
    }

    // Records the failure and returns, so the action runs to its end; Session then stops. Unlike
    // ASSERT, it can be used in actions, which return a value.
    void Fail(const std::string& what) { ADD_FAILURE() << what; }

    void Expect(bool ok, const std::string& what) {
        if (!ok) Fail(what);
    }

    // --- The actions --------------------------------------------------------

    TOutcome TypeInstruction() {
        int row = SelectListingRow();
        QString line = InstructionLine();
        bool cancel = Chance(5);
        Note("type instruction \"" + line.toStdString() + "\" at row " + std::to_string(row) +
             (cancel ? " (cancelled)" : ""));
        QStringList before = Lines(Form->Listing->ListBox1);
        TBytes memory = Memory();
        bool modified = Form->Files->Modified;
        qsizetype errors = Dialogs.Errors.size();
        // Queued even when no line is selected. CheckAll fails when a reply is left over, so the
        // dialog is expected to open in that case too.
        Dialogs.Inputs.push_back(cancel ? std::optional<QString>() : line);
        // A double click needs a row to aim at, so without a selection the key is used.
        if (Chance(80) || row < 0)
            QTest::keyClick(Form->Listing->ListBox1, Chance(80) ? Qt::Key_Return : Qt::Key_Enter);
        else
            DoubleClickRow(Form->Listing->ListBox1, row);

        TOutcome out;
        bool failed = Dialogs.Errors.size() > errors;
        // After a cancel, a missing selection or an error, the listing and Modified must be as
        // before. Memory is compared just where no assembly was attempted.
        if (cancel || row < 0 || failed) {
            Expect(Form->Files->Modified == modified, "Modified changed by a failed entry");
            Expect(Lines(Form->Listing->ListBox1) == before, "listing changed by a failed entry");
            if (failed)
                Expect(Dialogs.Errors.size() == errors + 1 &&
                           Dialogs.Errors.last().startsWith("Error "),
                       "entry error \"" + Dialogs.Errors.join('|').toStdString() + "\"");
            if (cancel || row < 0) Expect(Memory() == memory, "memory changed without assembly");
            return out;
        }
        // The assembler leaves the number of bytes written, 1 to 3, and their first address. That
        // address must be the one of the line that was selected, read from the copy made before
        // the entry.
        int kind = Machine.WriteKind, start = Machine.WriteAddress;
        int address = before[row].left(4).toInt();
        Expect(kind >= 1 && kind <= 3 && start == address,
               "assembly wrote kind " + std::to_string(kind) + " at " + std::to_string(start));
        Expect(Form->Files->Modified, "Modified not set by an assembly");
        uint16_t at = uint16_t(address);
        std::optional<std::string> expected = FormatListingLine(Machine, at);
        if (expected)
            Expect(Form->Listing->ListBox1->item(row)->text() == Latin1(*expected),
                   "assembled line shows \"" +
                       Form->Listing->ListBox1->item(row)->text().toStdString() + "\", not \"" +
                       *expected + "\"");
        // Counted after the assembly, as a new listing may have more or fewer lines. The selection
        // moves down one line and stays put on the last.
        int next = row + 1 < Form->Listing->ListBox1->count() ? row + 1 : row;
        Expect(SelectedRow(Form->Listing->ListBox1) == next, "selection after an assembly");
        TBytes now = Memory();
        // Just the bytes written may differ. With two bytes at 100, a change at 99 or 102 is a
        // failure.
        for (int a = 0; a < ClassicMemorySize; ++a)
            if (now[size_t(a)] != memory[size_t(a)] && (a < start || a >= start + kind))
                Fail("assembly at " + std::to_string(address) + " changed byte " +
                     std::to_string(a));
        return out;
    }

    TOutcome StoreByte() {
        int row = -1;
        if (Chance(95)) {
            unsigned r = Below(100);
            // 40 of 100 rows lie from 95 to 134, around the starting PC; 15 from 1018 to 1024, at
            // the end of memory; 10 two bytes below SP, or at row 0 when SP is out of range; the
            // rest anywhere.
            row = r < 40   ? int(95 + Below(40))
                  : r < 55 ? int(1018 + Below(7))
                  : r < 65 ? int(Machine.SP > 2 && Machine.SP <= 1024 ? Machine.SP - 2 : 0)
                           : int(Below(ClassicMemorySize));
            ClickRow(Form->Memory->ListBox2, row);
        } else {
            Form->Memory->ListBox2->clearSelection();
            Form->Memory->ListBox2->setCurrentItem(nullptr);
        }
        QString text = Literal(8);
        bool cancel = Chance(5);
        Note("store \"" + text.toStdString() + "\" at " + std::to_string(row) +
             (cancel ? " (cancelled)" : ""));
        TBytes memory = Memory();
        QStringList listing = Lines(Form->Listing->ListBox1);
        bool modified = Form->Files->Modified;
        qsizetype errors = Dialogs.Errors.size();
        Dialogs.Inputs.push_back(cancel ? std::optional<QString>() : text);
        if (Chance(80) || row < 0)
            QTest::keyClick(Form->Memory->ListBox2, Qt::Key_Return);
        else
            DoubleClickRow(Form->Memory->ListBox2, row);

        TOutcome out;
        // The listing is not rewritten here, so it may now hold a line that no longer matches
        // memory. ListingProblem passes over such lines.
        Expect(Lines(Form->Listing->ListBox1) == listing, "a stored byte changed the listing");
        int32_t value = 0;
        // The same text goes through the parser here to predict the result: code 0 means the
        // number is taken, and any other code must appear in the error as "Erro" and that code.
        uint16_t code = ParseNumber(text.toLatin1().toStdString(), value);
        // A stored byte is an unsaved change; a refused one is none.
        Expect(Form->Files->Modified == (modified || (!cancel && code == 0 && row >= 0)),
               "Modified after a store");
        if (cancel) {
            Expect(Memory() == memory && Dialogs.Errors.size() == errors, "cancelled store");
            return out;
        }
        if (code != 0) {
            Expect(Dialogs.Errors.size() == errors + 1 &&
                       Dialogs.Errors.last() == QStringLiteral("Erro %1").arg(code),
                   "store error for \"" + text.toStdString() + "\"");
            Expect(Memory() == memory, "a refused byte was stored");
            return out;
        }
        Expect(Dialogs.Errors.size() == errors, "store reported an error");
        // Without a selected row nothing is stored, so the expected memory stays the copy made
        // before.
        TBytes expected = memory;
        if (row >= 0) {
            // Of a number that the parser takes, the low eight bits are kept: 300 would be stored
            // as 44. The selection then moves to the next row, except from row 1024, where it
            // stays.
            expected[size_t(row)] = uint8_t(value);
            Expect(Form->Memory->ListBox2->currentRow() == (row < 1024 ? row + 1 : row),
                   "memory selection after a store");
        }
        Expect(Memory() == expected, "stored \"" + text.toStdString() + "\" wrongly");
        return out;
    }

    TOutcome EditRegister() {
        int index = int(Below(10));
        QLineEdit* edit = Edits()[index];
        QString text = RegisterText(index);
        Note("type \"" + text.toStdString() + "\" into register edit " + std::to_string(index + 1));
        TMachine before = Machine;
        QString shown = edit->text();
        TypeInto(edit, text);
        // The box for M can only be read, so typing must change neither its text nor any register.
        if (edit->isReadOnly()) {
            Expect(edit->text() == shown, "M took typing");
            Expect(std::equal(before.Regs, before.Regs + 9, Machine.Regs), "typing into M");
            return {};
        }
        int position = 0;
        // Works from the text the box ended up with, since it may have refused part of the typing.
        // The error position is not looked at: for a malformed text too, the register must hold
        // the value DecToInt returns.
        int32_t value = DecToInt(edit->text().toLatin1().toStdString(), position);
        static constexpr int regs[7] = {RegB, RegC, RegD, RegE, RegH, RegL, RegA};
        // Byte registers keep the low eight bits, so 300 must leave 44 and -1 must leave 255; PC
        // and SP keep sixteen.
        if (index < 7)
            Expect(Machine.Regs[regs[index]] == uint8_t(value),
                   "register holds " + std::to_string(Machine.Regs[regs[index]]));
        else if (index == 8)
            Expect(Machine.PC == uint16_t(value), "PC holds " + std::to_string(Machine.PC));
        else
            Expect(Machine.SP == uint16_t(value), "SP holds " + std::to_string(Machine.SP));
        return {};
    }

    TOutcome ClickFlag() {
        QCheckBox* boxes[5] = {Form->Registers->CheckBox1, Form->Registers->CheckBox2,
                               Form->Registers->CheckBox3, Form->Registers->CheckBox4,
                               Form->Registers->CheckBox5};
        // The -1 stands for AC, which is kept outside the array of conditions.
        static constexpr int conditions[5] = {CondM, CondZ, -1, CondPE, CondC};
        int k = int(Below(5));
        Note("click flag " + boxes[k]->text().toStdString());
        bool was = boxes[k]->isChecked();
        if (Chance(70)) {
            ClickBox(boxes[k]);
        } else {
            boxes[k]->setFocus();
            QTest::keyClick(boxes[k], Qt::Key_Space);
        }
        bool now = boxes[k]->isChecked();
        Expect(now != was, "flag box did not change");
        if (conditions[k] < 0)
            Expect(Machine.AC == now, "AC");
        else
            Expect(Machine.Cond[conditions[k]] == now && Machine.Cond[conditions[k] ^ 1] == !now,
                   "condition pair of " + boxes[k]->text().toStdString());
        return {};
    }

    TOutcome Run() {
        bool nested = Chance(30);
        int delay = 1 + int(Below(12));
        Note(std::string("run") + (nested ? " with a command inside" : ""));
        auto running = [this] { return Form->RunControl->Running; };
        bool key = ChooseKey();
        if (nested) {
            unsigned token = ActionNumber;
            // The nested command draws from a generator of its own, seeded here before the run
            // starts. However many numbers the command uses, the session's sequence is not moved
            // by them.
            unsigned seed = unsigned(Rng());
            QTimer::singleShot(delay, Form.get(), [=, this] {
                // The run may have met a HLT before the timer fired; then there is nothing to nest
                // the command in.
                if (token != ActionNumber || !Form->RunControl->Running) return;
                std::mt19937 own(seed);
                std::swap(Rng, own);
                Nested = true;
                NestedCommand();
                Nested = false;
                std::swap(Rng, own);
                // The stop is armed after the nested command and waits for the displays, so the
                // check after the run also covers what that command changed.
                StopLater(1 + int(Below(4)), Qt::Key_F9, Form->SpeedButton9, running, true);
            });
        } else {
            StopLater(delay, Qt::Key_F9, Form->SpeedButton9, running);
        }
        // Returns when the run is over; the timers armed above fire while it is going on. They
        // must be armed first, as a program without a HLT would otherwise never end.
        Command(key, Qt::Key_F9, Form->SpeedButton9);
        if (!StopPressed) {
            // Ended by itself: only a HLT does that.
            uint16_t previous = Machine.PC == 0 ? 1024 : uint16_t(Machine.PC - 1);
            Expect(ReadMemory(Machine, previous) == 0x76,
                   "run ended at " + std::to_string(Machine.PC) + " without a HLT");
        }
        TOutcome out;
        out.RegistersShown = out.LedsShown = out.Executed = true;
        return out;
    }

    TOutcome Trace() {
        Note("trace at " + std::to_string(Machine.PC));
        // Taken after the activation: focus makes a first line current when
        // none was.
        bool key = ChooseKey();
        int selected = Form->Listing->ListBox1->currentRow();
        Command(key, Qt::Key_F7, Form->SpeedButton11);
        // Tracing moves PC, but the line the user chose must stay current.
        Expect(Form->Listing->ListBox1->currentRow() == selected, "trace moved the selection");
        TOutcome out;
        out.RegistersShown = out.LedsShown = true;
        return out;
    }

    TOutcome StepOver() {
        Note("step over at " + std::to_string(Machine.PC));
        auto running = [this] { return Form->RunControl->Running; };
        bool key = ChooseKey();
        // Either key must be able to stop a step over. If the step ends before the timer fires,
        // StopLater finds nothing running and presses nothing.
        if (Chance(70))
            StopLater(1 + int(Below(12)), Qt::Key_F8, Form->SpeedButton10, running);
        else
            StopLater(1 + int(Below(12)), Qt::Key_F9, Form->SpeedButton9, running);
        Command(key, Qt::Key_F8, Form->SpeedButton10);
        TOutcome out;
        out.RegistersShown = out.LedsShown = out.Executed = true;
        return out;
    }

    TOutcome RunToCursor() {
        int row = SelectListingRow();
        int target = row >= 0 ? Form->Listing->LineAddress(row) : -1;
        uint16_t pc = Machine.PC;
        // It runs when a line is selected and PC is not already past it. With PC at 100 and the
        // line at 104, or both at 100, it runs; with PC at 105 nothing must change.
        bool runs = row >= 0 && pc <= target;
        Note("run to cursor " + std::to_string(target) + " from " + std::to_string(pc));
        uint16_t sp = Machine.SP;
        TBytes memory = Memory();
        auto active = [this] { return Form->RunControl->RunToCursorActive(); };
        bool key = ChooseKey();
        int selected = Form->Listing->ListBox1->currentRow();
        if (Chance(70))
            StopLater(1 + int(Below(12)), Qt::Key_F4, Form->SpeedButton12, active);
        else
            StopLater(1 + int(Below(12)), Qt::Key_F9, Form->SpeedButton9, active);
        Command(key, Qt::Key_F4, Form->SpeedButton12);
        Expect(Form->Listing->ListBox1->currentRow() == selected,
               "run to cursor moved the selection");
        if (!runs)
            Expect(Machine.PC == pc && Machine.SP == sp && Memory() == memory,
                   "run to cursor below PC executed");
        else if (!StopPressed)
            Expect(Machine.PC > target, "run to cursor ended at " + std::to_string(Machine.PC));
        TOutcome out;
        // The displays are refreshed just when something ran, so after a refused command CheckAll
        // does not demand it of them.
        out.RegistersShown = out.LedsShown = runs;
        out.Executed = true;
        return out;
    }

    TOutcome PcHere() {
        int row = SelectListingRow();
        Note("PC here at row " + std::to_string(row));
        uint16_t pc = Machine.PC;
        Form->Run3->trigger();
        TOutcome out;
        if (row < 0) {
            Expect(Machine.PC == pc, "PC here without a selection");
            return out;
        }
        Expect(Machine.PC == Form->Listing->LineAddress(row),
               "PC here set " + std::to_string(Machine.PC));
        // LedsShown stays false: this command sets PC and refreshes the panel, so CheckAll
        // forgives LEDs that lag behind the ports.
        out.RegistersShown = true;
        return out;
    }

    TOutcome New() {
        bool modified = Form->Files->Modified;
        TAnswer answer = OneOf({TAnswer::Yes, TAnswer::No, TAnswer::Closed});
        // Closing the question counts as No. Without unsaved changes there is no question, so no
        // answer is queued either.
        bool ahead = !modified || answer == TAnswer::Yes;
        Note(std::string("new") + (modified ? ahead ? " (yes)" : " (no)" : ""));
        if (modified) Dialogs.Answers.push_back(answer);
        qsizetype questions = Dialogs.Questions.size();
        QStringList listing = Lines(Form->Listing->ListBox1);
        TBytes memory = Memory();
        if (Chance(50))
            QTest::mouseClick(Form->SpeedButton1, Qt::LeftButton);
        else
            Form->New1->trigger();
        Expect(Dialogs.Questions.size() == questions + (modified ? 1 : 0), "new asked wrongly");
        TOutcome out;
        if (!ahead) {
            Expect(Memory() == memory && Lines(Form->Listing->ListBox1) == listing &&
                       Form->Files->Modified,
                   "new went ahead after No");
            return out;
        }
        // A reset machine has all memory at zero, PC at 100, SP at 1024 and nothing left to save.
        Expect(Memory() == TBytes{} && Machine.PC == 100 && Machine.SP == 1024 &&
                   !Form->Files->Modified,
               "new did not reset");
        out.RegistersShown = out.Refilled = true;
        return out;
    }

    TOutcome Open() {
        QString name = OneOf<QString>({"program.zeb", "short.zeb", "empty.zeb", "long.zeb",
                                       "noise.zeb", "locked.zeb", "dangling.zeb", "folder.zeb",
                                       "missing.zeb", "a.zeb", "b.zeb", "plain"});
        QString path = Dir.filePath(name);
        bool cancel = Chance(5);
        Note("open " + name.toStdString() + (cancel ? " (cancelled)" : ""));
        QFileInfo info(path);
        // isFile follows links and is false for the dangling link, the folder and the missing
        // name, so Open must report an error for these. The names a.zeb, b.zeb and plain exist
        // only once a save has made them.
        bool readable = info.isFile();
        QByteArray bytes = readable ? ReadAll(path) : QByteArray();
        TBytes memory = Memory();
        TMachine before = Machine;
        QStringList listing = Lines(Form->Listing->ListBox1);
        QString title = Form->windowIconText();
        qsizetype errors = Dialogs.Errors.size();
        bool modified = Form->Files->Modified;
        // Unsaved changes are asked about before the file dialog.
        TAnswer answer = OneOf({TAnswer::Yes, TAnswer::No, TAnswer::Closed});
        bool ahead = !modified || answer == TAnswer::Yes;
        if (modified) Dialogs.Answers.push_back(answer);
        qsizetype questions = Dialogs.Questions.size();
        // The file dialog is reached just when the question was answered Yes or did not come. A
        // name queued in the other case would be left for a later Open.
        if (ahead) Dialogs.OpenNames.push_back(cancel ? std::optional<QString>() : path);
        if (Chance(50))
            QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
        else
            Form->Open1->trigger();

        TOutcome out;
        Expect(Dialogs.Questions.size() == questions + (modified ? 1 : 0), "open asked wrongly");
        Expect(Form->Files->Modified == modified, "open changed Modified");
        cancel = cancel || !ahead;
        Expect(Machine.PC == before.PC && Machine.SP == before.SP &&
                   std::equal(before.Regs, before.Regs + 9, Machine.Regs),
               "open changed registers");
        if (cancel || !readable) {
            Expect(Memory() == memory && Lines(Form->Listing->ListBox1) == listing &&
                       Form->windowIconText() == title,
                   "failed open changed something");
            // An error of the file system must come with its own text, not in the "Error n" form.
            if (!cancel)
                Expect(Dialogs.Errors.size() == errors + 1 &&
                           !Dialogs.Errors.last().startsWith("Error "),
                       "open of " + name.toStdString() + " reported \"" +
                           Dialogs.Errors.join('|').toStdString() + "\"");
            return out;
        }
        Expect(Form->windowIconText() == "Zeb - " + name, "title after open");
        TBytes expected = memory;
        // The long file is refused as a whole, so memory stays as it was, though the title already
        // names the file. A shorter file replaces memory from address 0 for its own length.
        if (bytes.size() > 1024) {
            Expect(Dialogs.Errors.size() == errors + 1 && Dialogs.Errors.last() == "Error 1",
                   "long file");
        } else {
            Expect(Dialogs.Errors.size() == errors, "open reported an error");
            std::copy(bytes.begin(), bytes.end(), expected.begin());
        }
        Expect(Memory() == expected, "open loaded " + name.toStdString() + " wrongly");
        out.Refilled = true;
        return out;
    }

    TOutcome Save() {
        // Without a file name yet, a plain save has to ask for one as well, so it is treated as
        // Save As.
        bool saveAs = Chance(40) || Form->Files->FileName.isEmpty();
        QString chosen;
        bool cancelName = false;
        if (saveAs) {
            cancelName = Chance(5);
            chosen =
                OneOf<QString>({Dir.filePath("a.zeb"), Dir.filePath("b.zeb"), Dir.filePath("plain"),
                                Dir.filePath("nowhere/c.zeb"), Dir.filePath("locked.zeb"),
                                Dir.filePath("folder.zeb"), QStringLiteral("/dev/full")});
            Dialogs.SaveNames.push_back(cancelName ? std::optional<QString>() : chosen);
        }
        QString quantity = OneOf<QString>({"1024", "1024", "1024", QString::number(1 + Below(1025)),
                                           "1025", "0", "1026", "1x", "", "-1", "$10"});
        bool cancelQuantity = Chance(5);
        // The quantity is asked after the name, so a cancelled name means that this dialog does
        // not open.
        if (!cancelName)
            Dialogs.Inputs.push_back(cancelQuantity ? std::optional<QString>() : quantity);
        QString target =
            saveAs && !cancelName ? QFileInfo(chosen).absoluteFilePath() : Form->Files->FileName;
        Note(std::string(saveAs ? "save as " : "save ") + target.toStdString() + " quantity \"" +
             quantity.toStdString() + "\"" + (cancelName || cancelQuantity ? " (cancelled)" : ""));
        bool modified = Form->Files->Modified;
        qsizetype errors = Dialogs.Errors.size();
        bool existed = QFileInfo::exists(target);
        QByteArray old = QFileInfo(target).isFile() ? ReadAll(target) : QByteArray();
        TBytes memory = Memory();
        if (saveAs)
            Chance(50) ? QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton)
                       : Form->SaveAs1->trigger();
        else
            Chance(50) ? QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton)
                       : Form->Save1->trigger();

        TOutcome out;
        if (cancelName || cancelQuantity) {
            Expect(Form->Files->Modified == modified && Dialogs.Errors.size() == errors,
                   "cancelled save");
            return out;
        }
        // The chosen name is kept even when the quantity or the writing fails below.
        Expect(Form->Files->FileName == target, "file name after save");
        int position = 0;
        int32_t value = DecToInt(quantity.toLatin1().toStdString(), position);
        // The quantity is taken as a signed 16-bit number, so -1 stays -1 and is refused along
        // with 0 and 1026.
        int q = int16_t(uint16_t(value));
        // Four places where writing fails: a directory that does not exist, a file that is
        // read-only, a folder, and a device that is always full.
        bool faulty = target.contains("nowhere") || target.endsWith("locked.zeb") ||
                      target.endsWith("folder.zeb") || target == "/dev/full";
        // A regular file must still have its old contents. For other targets it is enough that
        // they exist, or do not exist, as before.
        auto unchanged = [&] {
            if (QFileInfo(target).isFile()) return ReadAll(target) == old;
            return QFileInfo::exists(target) == existed;
        };
        if (position != 0 || q < 1 || q > 1025 || faulty) {
            // The checks have an order: a malformed number is reported with its position, then a
            // number outside 1 to 1025 as "Erro 2", and last a file error, whose text must not
            // begin with "Erro ".
            QString message = position != 0       ? QStringLiteral("Erro %1").arg(position)
                              : q < 1 || q > 1025 ? QStringLiteral("Erro 2")
                                                  : QString();
            Expect(Dialogs.Errors.size() == errors + 1 &&
                       (message.isEmpty() ? !Dialogs.Errors.last().startsWith("Erro ")
                                          : Dialogs.Errors.last() == message),
                   "failed save reported \"" + Dialogs.Errors.join('|').toStdString() + "\"");
            Expect(Form->Files->Modified == modified, "a failed save changed Modified");
            Expect(unchanged(), "a failed save damaged " + target.toStdString());
            return out;
        }
        Expect(Dialogs.Errors.size() == errors, "save reported an error");
        Expect(!Form->Files->Modified, "Modified after a save");
        // The file holds the first q bytes of memory, starting at address 0, and nothing more.
        Expect(ReadAll(target) ==
                   QByteArray(reinterpret_cast<const char*>(memory.data()), qsizetype(q)),
               "saved file differs from memory");
        return out;
    }

    TOutcome ToggleInOut() {
        bool shown = IOForm->isVisible();
        Note(shown ? "hide I/O" : "show I/O");
        if (Chance(50))
            QTest::mouseClick(Form->SpeedButton8, Qt::LeftButton);
        else
            Form->EntradaSada1->trigger();
        Expect(IOForm->isVisible() == !shown, "I/O window visibility");
        return {};
    }

    TOutcome PortValue() {
        // The port buttons cannot be clicked while the window is hidden, so the action shows the
        // window instead.
        if (!IOForm->isVisible()) return ToggleInOut();
        int n = int(Below(PortCount));
        QString text = Chance(10) ? Garbage(4) : RegisterText(int(Below(7)));
        bool cancel = Chance(5);
        Note("port " + std::to_string(n) + " value \"" + text.toStdString() + "\"");
        uint8_t old = Machine.Ports[n];
        IODialogs.Inputs.push_back(cancel ? std::optional<QString>() : text);
        QTest::mouseClick(IOForm->Buttons[n], Qt::LeftButton);
        // The dialog must propose the port's value from before the click, in decimal.
        Expect(IODialogs.InputTexts.last() == QString::number(old), "port dialog's proposed text");
        int position = 0;
        int32_t value = DecToInt(text.toLatin1().toStdString(), position);
        Expect(Machine.Ports[n] == (cancel ? old : uint8_t(value)), "port value");
        Expect(IODialogs.Errors.isEmpty(), "port error");
        TOutcome out;
        // A cancelled dialog changes nothing and owes no update, so the LEDs may go on lagging
        // behind a program's output.
        out.LedsShown = !cancel;
        return out;
    }

    TOutcome ListKeys() {
        TListBox* list = Chance(50) ? Form->Listing->ListBox1 : Form->Memory->ListBox2;
        // Keys that may move the current line or do nothing. Return and Enter are left out because
        // they open the entry dialog, which this action forbids.
        Qt::Key key =
            OneOf({Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                   Qt::Key_End, Qt::Key_Space, Qt::Key_A, Qt::Key_0, Qt::Key_Escape});
        Note("key " + std::to_string(int(key)) + " on a list");
        qsizetype asked = Dialogs.InputCaptions.size();
        QStringList listing = Lines(Form->Listing->ListBox1);
        list->setFocus();
        QTest::keyClick(list, key);
        Expect(Dialogs.InputCaptions.size() == asked, "a key opened a dialog");
        Expect(Lines(Form->Listing->ListBox1) == listing, "a key changed the listing");
        return {};
    }

    TOutcome CloseRefused() {
        // Without unsaved changes there would be no question to answer No to, and leaving would
        // close the window and end the session, so a harmless action is done instead.
        if (!Form->Files->Modified) return ListKeys();
        Note("close, answered No");
        Dialogs.Answers.push_back(TAnswer::No);
        Form->Exit1->trigger();
        Expect(Form->isVisible(), "the window closed after No");
        return {};
    }

    // A command given while a run goes on; the run's own outcome covers it.
    void NestedCommand() {
        // Run, StepOver and RunToCursor are missing because they have loops and stop timers of
        // their own. EditRegister is listed twice to be drawn twice as often.
        static TOutcome (Soak::*const commands[])() = {&Soak::TypeInstruction,
                                                       &Soak::StoreByte,
                                                       &Soak::EditRegister,
                                                       &Soak::EditRegister,
                                                       &Soak::ClickFlag,
                                                       &Soak::Trace,
                                                       &Soak::PcHere,
                                                       &Soak::New,
                                                       &Soak::Open,
                                                       &Soak::Save,
                                                       &Soak::ToggleInOut,
                                                       &Soak::PortValue};
        // Logged under the number of the run around it, since ActionNumber does not change for a
        // nested command; the run's stop timers depend on that.
        Note("inside the run:");
        (this->*commands[Below(std::size(commands))])();
    }

    struct TAction {
        int Weight;
        TOutcome (Soak::*Do)();
    };

    // --- The session --------------------------------------------------------

    void Note(std::string what) {
        Log.push_back(std::to_string(ActionNumber) + ": " + std::move(what));
        // Keeps the last 40 notes, so a failure shows the recent past and not the whole session.
        if (Log.size() > 40) Log.pop_front();
    }

    std::string History() const {
        std::string h;
        for (const std::string& line : Log)
            h += "  " + line + "\n";
        return h;
    }

    void CheckAll(const TOutcome& out) {
        // Every command that starts a loop returns after the loop has ended, so a flag still set
        // here would block or misdirect the next action.
        Expect(!Form->RunControl->Running, "Running stays true");
        Expect(!Form->RunControl->RunToCursorActive(), "run to cursor still active");
        std::string p = ListingProblem();
        Expect(p.empty(), p);
        // After a refill the listing must equal a fresh decoding. Had a loop run since, the
        // program could have overwritten its own memory without a new listing.
        if (out.Refilled && !out.Executed)
            Expect(Lines(Form->Listing->ListBox1) == DecodedListing(), "listing after a refill");
        p = MemoryViewProblem();
        Expect(p.empty(), p);
        if (out.RegistersShown) {
            p = DisplaysShowMachine();
            // The LEDs are only due when the command updated them.
            if (!out.LedsShown && p.rfind("LEDs", 0) == 0) p.clear();
            Expect(p.empty(), p);
        } else if (out.LedsShown && IOForm->isVisible()) {
            for (int n = 0; n < PortCount; ++n)
                Expect(IOForm->ShownPorts[n] == Machine.Ports[n], "LEDs of a port");
        }
        Expect(Form->EntradaSada1->isChecked() == IOForm->isVisible() &&
                   Form->SpeedButton8->isChecked() == IOForm->isVisible(),
               "I/O mark and button");
        // An unused reply would be taken by the next dialog, and all later answers would then go
        // to the wrong questions.
        Expect(Dialogs.Inputs.empty() && Dialogs.Answers.empty() && Dialogs.OpenNames.empty() &&
                   Dialogs.SaveNames.empty() && IODialogs.Inputs.empty(),
               "a scripted reply was not asked for");
        Expect(Form->isVisible(), "the main window closed");
    }

    void Session(unsigned seed, int actions) {
        Rng.seed(seed);
        const TAction table[] = {
            {20, &Soak::TypeInstruction},
            {12, &Soak::StoreByte},
            {12, &Soak::EditRegister},
            {6, &Soak::ClickFlag},
            {8, &Soak::Run},
            {10, &Soak::Trace},
            {8, &Soak::StepOver},
            {6, &Soak::RunToCursor},
            {4, &Soak::PcHere},
            {2, &Soak::New},
            {3, &Soak::Open},
            {3, &Soak::Save},
            {2, &Soak::ToggleInOut},
            {3, &Soak::PortValue},
            {4, &Soak::ListKeys},
            {1, &Soak::CloseRefused},
        };
        // The weights add up to 104, so TypeInstruction comes about 20 times in 104 actions.
        int total = 0;
        for (const TAction& a : table)
            total += a.Weight;
        for (int step = 0; step < actions; ++step) {
            int pick = int(Below(unsigned(total)));
            // Walks the table, taking off weights until the rest falls inside one. A pick of 35
            // loses 20 and then 12, and the remaining 3 is below 12, so it lands on EditRegister.
            const TAction* action = table;
            while (pick >= action->Weight)
                pick -= action->Weight, ++action;
            // Raised before the action starts, which also makes timers left from the action before
            // do nothing.
            ++ActionNumber;
            StopPressed = false;
            TOutcome out = (this->*action->Do)();
            // If the action itself failed, the general checks are skipped, as they would only add
            // results of the same fault. The session ends at the first failure, with the seed and
            // the last actions printed.
            if (!HasFailure()) CheckAll(out);
            if (HasFailure()) {
                ADD_FAILURE() << "seed " << seed << ", action " << step << "; last actions:\n"
                              << History();
                return;
            }
        }
    }

    // Both are declared before Form and so are destroyed after it. The I/O window has a script of
    // its own, so its replies cannot be taken by the main window.
    TScriptedDialogs Dialogs;
    TScriptedDialogs IODialogs;
    std::unique_ptr<TForm1> Form;
    QTemporaryDir Dir;
    TConsoleSink SavedSink = nullptr;
    std::mt19937 Rng;
    std::deque<std::string> Log;
    unsigned ActionNumber = 0;
    bool StopPressed = false;
    bool Nested = false; // a command given inside a run
};

TEST_P(Soak, RandomUserActionsKeepTheDisplaysTrue) {
    unsigned seed = GetParam();
    // Base 0 lets the seed be given in decimal or as 0x hexadecimal. It replaces the seed of all
    // three instances, which then choose the same actions.
    if (const char* s = std::getenv("ZEB_SOAK_SEED")) seed = unsigned(std::strtoul(s, nullptr, 0));
    int actions = DefaultActions;
    // Text that is no number gives 0, and the session then does nothing.
    if (const char* n = std::getenv("ZEB_SOAK_ACTIONS")) actions = std::atoi(n);
    Session(seed, actions);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::Values(1u, 2u, 3u));

// The offscreen platform says so each time a window is raised; without
// that, a failure's output stays readable.
QtMessageHandler PlatformHandler = nullptr;
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    // Passes other messages to the handler that was in place before; before one is known, they are
    // dropped.
    if (PlatformHandler) PlatformHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // Installed before the application object is made, so that notes printed while the platform
    // starts are filtered too. The call returns the handler it replaces, which DropPlatformNotes
    // goes on using.
    PlatformHandler = qInstallMessageHandler(DropPlatformNotes);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
