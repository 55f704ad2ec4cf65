#pragma once

#include <QDialog>

class TConfigure : public QDialog {
    Q_OBJECT
  public:
    explicit TConfigure(QWidget* parent = nullptr);
};
