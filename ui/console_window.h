// The text console: a separate scrolling text window that opens with the
// first line written to it. Every line also goes to standard output.
#pragma once

#include <QPlainTextEdit>

class TConsoleWindow : public QPlainTextEdit {
    Q_OBJECT
  public:
    // title: the program's full path.
    explicit TConsoleWindow(const QString& programPath);

    void WriteLine(const QString& line);
    bool WasOpened() const { return Opened; }
    // After the main window has closed: "(Inactive <path>)".
    void MarkInactive();

  signals:
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QString ProgramPath;
    bool Opened = false;
};

// Routes the executor's console lines to the window (and standard output).
void InstallConsoleWindow(TConsoleWindow* window);
