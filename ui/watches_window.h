// The Inspectores window: the watches, each a register pair or the byte or
// word at an address or a label, with its value in the window's number
// display, refreshed as the registers are and coloured when it changed.
#pragma once

#include "dialogs.h"

#include "asm/listing.h"
#include "asm/watch.h"

#include <QString>
#include <QWidget>
#include <vector>

class QAction;
class QCloseEvent;
class QTreeWidget;

class TWatchesWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TWatchesWindow(TDialogs& dialogs, QWidget* parent = nullptr);

    // Novo Inspector: asks for a watch and adds it; false when cancelled or
    // refused (with a message saying why, and nothing changed).
    bool AddWatch();
    // Adds the watch typed so; the refusal's message, empty when added.
    QString Add(const QString& text);
    void RemoveSelected();
    // A new program: no watch is left, and no label until it is built.
    void Clear();
    // Shows every value now; coloured: a value that changed since the last
    // refresh is coloured as a changed register is.
    void Refresh(bool coloured);
    // How values show; a change shows them again, colouring nothing.
    void SetNumberDisplay(TNumberDisplay numbers);
    // The labels watches may name: the last build's. The watches of labels
    // follow them to their new addresses.
    void SetSymbols(std::vector<TSourceSymbol> symbols);

    int Count() const { return int(Watches.size()); }
    QString WatchName(int row) const;
    QString ValueText(int row) const;
    bool IsChanged(int row) const;

    QTreeWidget* List; // a watch a row: its name, its value
    QAction* Remove1;  // "Remover", Delete

  signals:
    // The window was closed by its close box.
    void Hidden();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    QString Refused(const TWatchParse& p) const;
    void ShowRow(int row, bool coloured);

    TDialogs& Dialogs;
    std::vector<TWatch> Watches;
    std::vector<TSourceSymbol> Symbols;
    TNumberDisplay Numbers = TNumberDisplay::Decimal;
};
