/*
 * Keeps a list of watches and shows each as a row of a two-column tree, name and value. Watches
 * and the tree's top-level items run in parallel: row i shows Watches[i], so whatever adds or
 * removes one does the same to the other. Typed text is parsed against Symbols and the machine in
 * Add; from then on values reach the screen through ShowRow, which Refresh calls for every row.
 * The text in the value column doubles as the previous value when changes are looked for.
 */
#include "watches_window.h"

#include "list_box.h" // Bytes, Text
#include "register_panel.h"

#include "core/machine.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TWatchesWindow::TWatchesWindow(TDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool), Dialogs(dialogs) {
    // Lets this separate top-level window inherit its parent's font and palette.
    setAttribute(Qt::WA_WindowPropagation);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(2, 2, 2, 2);
    List = new QTreeWidget(this);
    List->setColumnCount(2);
    List->setRootIsDecorated(false);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->header()->setStretchLastSection(true);
    List->setColumnWidth(0, 110);
    List->setContextMenuPolicy(Qt::ActionsContextMenu);
    page->addWidget(List);
    Remove1 = new QAction(List);
    Remove1->setShortcut(QKeySequence(Qt::Key_Delete));
    // Delete acts only while the list itself has the focus.
    Remove1->setShortcutContext(Qt::WidgetShortcut);
    connect(Remove1, &QAction::triggered, this, [this] { RemoveSelected(); });
    List->addAction(Remove1);
    resize(220, 240);
    // Comes last, since it uses List and Remove1.
    Retranslate();
}

void TWatchesWindow::Retranslate() {
    setWindowTitle(tr("Inspectores"));
    List->setHeaderLabels({tr("Inspector"), tr("Valor")});
    Remove1->setText(tr("&Remover"));
    Refresh(false); // the hints of labels gone
}

void TWatchesWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

bool TWatchesWindow::AddWatch() {
    std::optional<QString> text = Dialogs.InputLine(
        tr("Novo Inspector"),
        tr("Registo (BC, DE, HL, SP, PC, PSW), endereço ou rótulo; W: palavra:"), QString());
    if (!text) return false;
    QString refused = Add(*text);
    if (refused.isEmpty()) return true;
    Dialogs.Error(refused);
    return false;
}

QString TWatchesWindow::Add(const QString& text) {
    TWatchParse p = ParseWatch(Bytes(text), Symbols, Machine);
    if (p.Status != TWatchParse::Ok) return Refused(p);
    Watches.push_back(p.Watch);
    auto* item = new QTreeWidgetItem(List, {Text(p.Watch.Name), QString()});
    List->setCurrentItem(item);
    // Needs both the new watch and its item in place, as it looks them up by the same row.
    ShowRow(Count() - 1, false);
    return {};
}

QString TWatchesWindow::Refused(const TWatchParse& p) const {
    const QString detail = Text(p.Detail);
    switch (p.Status) {
    case TWatchParse::Ok: break;
    case TWatchParse::Empty:
        return tr("Escreva um registo (BC, DE, HL, SP, PC, PSW), um endereço ou um rótulo.");
    case TWatchParse::Unknown:
        return tr("%1 não é um registo, um endereço nem um rótulo do programa.").arg(detail);
    case TWatchParse::Outside:
        return tr("O endereço %1 está fora da memória (%2 a %3).")
            .arg(detail, Text(NumberText(0, Numbers, 4)),
                 Text(NumberText(LastAddress(Machine), Numbers, 4)));
    case TWatchParse::PairWord: return tr("%1 já é uma palavra: escreva-o sem W.").arg(detail);
    }
    return {};
}

void TWatchesWindow::RemoveSelected() {
    QTreeWidgetItem* item = List->currentItem();
    // The current item can be unselected; nothing is removed then.
    if (!item || !item->isSelected()) return;
    int row = List->indexOfTopLevelItem(item);
    Watches.erase(Watches.begin() + row);
    // Deleting the item also takes it out of the tree, so the rows below move up in step with the
    // erased watch.
    delete item;
}

void TWatchesWindow::Clear() {
    Watches.clear();
    Symbols.clear(); // no source: no labels either
    List->clear();
}

void TWatchesWindow::Refresh(bool coloured) {
    for (int row = 0; row < Count(); ++row)
        ShowRow(row, coloured);
}

// As the register edits: a value whose text differs from the one shown is
// coloured until the next refresh that colours.
void TWatchesWindow::ShowRow(int row, bool coloured) {
    const TWatch& w = Watches[size_t(row)];
    QTreeWidgetItem* item = List->topLevelItem(row);
    QString text = w.Defined ? Text(WatchValueText(WatchValue(Machine, w), w.Word, Numbers))
                             : QStringLiteral("?");
    // Without colouring, the background and the flag IsChanged reads stay as the last coloured
    // refresh left them.
    if (coloured) {
        // Compared before the new text is set below. With "5" shown and "7" read, the row is
        // coloured; if the next coloured refresh reads "7" again, the empty brush clears it.
        bool changed = item->text(1) != text;
        item->setBackground(1, changed ? QBrush(TRegisterPanel::ChangedColour()) : QBrush());
        item->setData(1, Qt::UserRole, changed);
    }
    if (item->text(1) != text) item->setText(1, text);
    item->setToolTip(0, w.Defined ? QString() : tr("O rótulo já não existe no programa."));
}

void TWatchesWindow::SetNumberDisplay(TNumberDisplay numbers) {
    if (numbers == Numbers) return;
    Numbers = numbers;
    // Rewrites the texts in the new display, so the next coloured refresh doesn't take a change of
    // notation for a change of value.
    Refresh(false);
}

void TWatchesWindow::SetSymbols(std::vector<TSourceSymbol> symbols) {
    Symbols = std::move(symbols);
    // Only the watches are updated here; the rows show the outcome at the next Refresh.
    for (TWatch& w : Watches)
        ResolveWatch(w, Symbols, Machine);
}

// The row must be from 0 to Count() - 1, here and in the two methods below: topLevelItem gives
// null for others.
QString TWatchesWindow::WatchName(int row) const {
    return List->topLevelItem(row)->text(0);
}

QString TWatchesWindow::ValueText(int row) const {
    return List->topLevelItem(row)->text(1);
}

bool TWatchesWindow::IsChanged(int row) const {
    return List->topLevelItem(row)->data(1, Qt::UserRole).toBool();
}

void TWatchesWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit Hidden();
}
