// A captioned group of exclusive choices, told and asked by index.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int Count() const;
    QRadioButton* Button(int index) const;
    QString Item(int index) const;
    void SetItem(int index, const QString& text);

    // -1 when nothing is selected.
    int ItemIndex() const;
    // Below -1 selects nothing; at or above Count() selects the last item.
    void SetItemIndex(int index);

  private:
    QButtonGroup* Buttons;
};
