// Makes the README's picture: the main window after typing a short program
// through its real listing, rendered without a display.
#include "scripted_dialogs.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/windows.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: zeb_screenshot OUT.png\n");
        return 2;
    }
    // Declared before the form so that it is destroyed after it: both windows are handed this
    // object.
    TScriptedDialogs dialogs;
    TForm1 form(dialogs);
    IOForm = new TIOForm(dialogs);
    form.show();
    form.Listing->ListBox1->setFocus();
    form.Listing->ListBox1->setCurrentRow(100);
    // Each line is queued before its Return, because a question that finds the queue empty counts
    // as cancelled. With the first instruction at 100, the two MVIs fill 100 to 103, so JNZ 104
    // loops back to ADD B.
    for (const char* line : {"MVI A,5", "MVI B,3", "ADD B", "OUT 1", "DCR B", "JNZ 104", "HLT"}) {
        dialogs.Inputs.push_back(QString::fromLatin1(line));
        QTest::keyClick(form.Listing->ListBox1, Qt::Key_Return);
    }
    QTest::keyClick(&form, Qt::Key_F7);
    QTest::keyClick(&form, Qt::Key_F7);
    QTest::keyClick(&form, Qt::Key_F7);
    form.Listing->ListBox1->setCurrentRow(97);
    form.Memory->ListBox2->setCurrentRow(100);
    // Scrolling comes after the selection, which can itself move the view; row 97 on top leaves
    // row 100 fourth.
    form.Memory->ListBox2->scrollToItem(form.Memory->ListBox2->item(97),
                                        QAbstractItemView::PositionAtTop);
    form.Listing->ListBox1->scrollToItem(form.Listing->ListBox1->item(97),
                                         QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
    // Created with new, so it is deleted by hand while the QApplication, which must outlive every
    // widget, still exists.
    delete IOForm;
    return 0;
}
