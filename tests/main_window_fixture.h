// What the main window's tests share: a fresh window driven through its real
// widgets (keys on the lists, double clicks, menu shortcuts, tool buttons)
// with scripted dialogs, and helpers to read what it shows.
#pragma once

#include "scripted_dialogs.h"
#include "small_file_system.h"
#include "widget_input.h"

#include "asm/listing.h"
#include "core/files.h"
#include "core/machine.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/pictures.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>

// Readable failure messages; found by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QImage& image, std::ostream* os) {
    *os << "image " << image.width() << "x" << image.height() << " #" << image.cacheKey();
}

namespace main_window_test {

inline const QString UnsavedQuestion =
    QString::fromUtf8("O ficheiro actual não foi guardado. Deseja continuar?");
inline const QColor Aqua(0, 255, 255);

inline QString ListingLine(int address, const QString& text) {
    return QStringLiteral("%1: %2").arg(address, 4, 10, QChar('0')).arg(text);
}

inline QString MemoryLine(int address, int byte) {
    return QStringLiteral("%1:%2")
        .arg(address, 4, 16, QChar('0'))
        .arg(byte, 2, 16, QChar('0'))
        .toUpper();
}

inline QStringList Lines(const TListBox* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Table texts keep the blanks that pad them; most checks ignore those.
inline QStringList TrimmedLines(const TListBox* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text().trimmed();
    return lines;
}

// What a fresh decoding of memory from address 0 gives.
inline QStringList DecodedListing() {
    QStringList lines;
    for (const std::string& line : ListingLines(Machine))
        lines << QString::fromLatin1(line.data(), qsizetype(line.size()));
    return lines;
}

inline QImage IconImage(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

inline QImage ButtonPicture(const char* name) {
    QIcon icon;
    QString error;
    EXPECT_TRUE(LoadButtonPicture(QString::fromLatin1(name), icon, error)) << error.toStdString();
    return IconImage(icon);
}

inline bool IsAqua(const QLineEdit* edit) {
    return edit->palette().color(QPalette::Base) == Aqua;
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class MainWindow : public testing::Test {
  protected:
    void SetUp() override {
        Machine.Layout = TMemoryLayout::Classic; // ResetMachine keeps a layout
        IOForm = new TIOForm(IODialogs);
        Form = std::make_unique<TForm1>(Dialogs);
        Form1 = Form.get();
        Form->show();
        Form->activateWindow();
        // The menu shortcuts only reach an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    void TearDown() override {
        Form1 = nullptr;
        Form.reset();
        delete IOForm;
        IOForm = nullptr;
        Machine.Layout = TMemoryLayout::Classic;
    }

    // The window as started with the kit's 64 KiB and that number display.
    void Use64K(TNumberDisplay numbers = TNumberDisplay::Hexadecimal) {
        Form->StartWith(TMemoryLayout::Kit64K, numbers);
        ASSERT_EQ(Machine.Layout, TMemoryLayout::Kit64K);
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Form.get(), key, modifiers);
    }

    // The listing row of the line that starts at address, or -1.
    int RowOf(int address) const {
        for (int i = 0; i < Form->Listing->ListBox1->count(); ++i)
            if (Form->Listing->LineAddress(i) == address) return i;
        return -1;
    }

    QPoint RowCentre(TListBox* list, int row) {
        list->scrollToItem(list->item(row));
        return list->visualItemRect(list->item(row)).center();
    }

    void ClickRow(TListBox* list, int row) {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, list->count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
        ASSERT_EQ(list->currentRow(), row);
    }

    void ClickAddress(int address) { ClickRow(Form->Listing->ListBox1, RowOf(address)); }

    // For widgets the test library sends the double click event alone; a
    // real one starts with the click that selects the line.
    void DoubleClickRow(TListBox* list, int row) {
        ClickRow(list, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
    }

    // Types a program as the user does: select the first line once, then
    // Enter after Enter, each success moving to the next instruction.
    void Type(int address, std::initializer_list<const char*> program) {
        ClickAddress(address);
        for (const char* line : program) {
            Dialogs.Inputs.push_back(QString::fromLatin1(line));
            QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
        }
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    }

    void StoreByte(int address, const char* value) {
        ClickRow(Form->Memory->ListBox2, address);
        Dialogs.Inputs.push_back(QString::fromLatin1(value));
        QTest::keyClick(Form->Memory->ListBox2, Qt::Key_Return);
    }

    // The memory view shows every byte as it is in memory.
    static void ExpectMemoryViewShowsMemory(const TListBox* view) {
        ASSERT_EQ(view->count(), ClassicMemorySize);
        for (int a = 0; a < ClassicMemorySize; ++a)
            ASSERT_EQ(view->item(a)->text(), MemoryLine(a, Machine.Memory[a])) << "line " << a;
    }

    QString SelectedText(const TListBox* list) const {
        QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text().trimmed();
    }

    QString TempFile(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }

    // Writes a source into the test's directory and opens it with Open.
    QString OpenSource(const char* name, const QByteArray& text) {
        QString path = TempFile(name);
        WriteAll(path, text);
        Dialogs.OpenNames.push_back(path);
        Form->Open1->trigger();
        return path;
    }

    // The source window's text, its lines from 1.
    QString SourceLine(int line) const {
        return Form->Source->Editor->document()->findBlockByNumber(line - 1).text();
    }

    // A window made the active one, so its keys reach it. The side windows
    // stand by the main window, so the toolkit counts each active while
    // another is: wait for the widget's own answer.
    static void Activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }));
    }
    void ActivateMain() { Activate(Form.get()); }
    void ActivateSource() { Activate(Form->Source); }

    QList<QLineEdit*> Edits() const {
        return {Form->Registers->Edit1, Form->Registers->Edit2, Form->Registers->Edit3,
                Form->Registers->Edit4, Form->Registers->Edit5, Form->Registers->Edit6,
                Form->Registers->Edit7, Form->Registers->Edit8, Form->Registers->Edit9,
                Form->Registers->Edit10};
    }
    QStringList AquaEdits() const {
        static const char* const names[10] = {"B", "C", "D", "E", "H", "L", "A", "M", "PC", "SP"};
        QStringList aqua;
        QList<QLineEdit*> edits = Edits();
        for (int i = 0; i < 10; ++i)
            if (IsAqua(edits[i])) aqua << QString::fromLatin1(names[i]);
        return aqua;
    }

    TScriptedDialogs Dialogs;
    TScriptedDialogs IODialogs;
    std::unique_ptr<TForm1> Form;
    QTemporaryDir Dir;
};

} // namespace main_window_test
