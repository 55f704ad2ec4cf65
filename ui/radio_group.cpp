/*
 * Keeps radio buttons in a captioned box and numbers them in a QButtonGroup by their place in the
 * list given at construction, so that choices are found, renamed, read and selected by that
 * number.
 */
#include "radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), Buttons(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        Buttons->addButton(button, i);
        // The choices share the height evenly, however tall the group is.
        layout->addWidget(button, 1);
    }
}

int TRadioGroup::Count() const {
    return int(Buttons->buttons().size());
}

QRadioButton* TRadioGroup::Button(int index) const {
    return static_cast<QRadioButton*>(Buttons->button(index));
}

// index must be that of an existing button, from 0 to Count() - 1, because the button found is
// used directly.
QString TRadioGroup::Item(int index) const {
    return Button(index)->text();
}

void TRadioGroup::SetItem(int index, const QString& text) {
    Button(index)->setText(text);
}

int TRadioGroup::ItemIndex() const {
    return Buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    // With three items, 7 becomes 2; with none it becomes -1 and goes on to the clearing below.
    if (index >= Count()) index = Count() - 1;
    if (index >= 0) {
        Button(index)->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button go.
    if (QAbstractButton* checked = Buttons->checkedButton()) {
        Buttons->setExclusive(false);
        checked->setChecked(false);
        Buttons->setExclusive(true);
    }
}
