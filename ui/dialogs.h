// Every modal question the windows ask goes through this interface, so tests
// can answer with scripted replies instead of blocking.
#pragma once

#include <QString>
#include <optional>

class QPrinter;
class QWidget;

enum class TAnswer { Yes, No, Closed };

struct TFileQuestion {
    QString Title;
    QString Filter;           // "Zeb Files (*.zeb);;All Files (*)"
    QString DefaultExtension; // added to a typed name without one
    QString Directory;        // where the dialog starts
};

class TDialogs {
  public:
    virtual ~TDialogs() = default;

    // A one-line input with OK and Cancel; no value when cancelled.
    virtual std::optional<QString> InputLine(const QString& caption, const QString& prompt,
                                             const QString& text) = 0;
    // An error message with one OK button.
    virtual void Error(const QString& text) = 0;
    // A warning with one OK button: what was done has a catch.
    virtual void Warning(const QString& text) { Error(text); }
    // A confirmation with Yes and No.
    virtual TAnswer Confirm(const QString& text) = 0;
    // A file name, or nothing when cancelled.
    virtual std::optional<QString> OpenFileName(const TFileQuestion& question) = 0;
    virtual std::optional<QString> SaveFileName(const TFileQuestion& question) = 0;
    // Sets up the printer; false when cancelled.
    virtual bool PrintSetup(QPrinter& printer, int lowestPage, int highestPage) = 0;
};

// The real dialogs of the toolkit, parented to the given window.
class TQtDialogs : public TDialogs {
  public:
    explicit TQtDialogs(QWidget* parent = nullptr) : Parent(parent) {}
    void SetParent(QWidget* parent) { Parent = parent; }

    std::optional<QString> InputLine(const QString& caption, const QString& prompt,
                                     const QString& text) override;
    void Error(const QString& text) override;
    void Warning(const QString& text) override;
    TAnswer Confirm(const QString& text) override;
    std::optional<QString> OpenFileName(const TFileQuestion& question) override;
    std::optional<QString> SaveFileName(const TFileQuestion& question) override;
    bool PrintSetup(QPrinter& printer, int lowestPage, int highestPage) override;

  private:
    QWidget* Parent;
};
