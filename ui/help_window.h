// The help window: the user guide, in the windows' language, read from the
// program's own resources, so that no web browser and no network is needed.
// Its links lead within the guide, and to the guide in the other language.
#pragma once

#include "settings/settings.h"

#include <QMainWindow>
#include <QUrl>

class QAction;
class QTextBrowser;
class QToolBar;
class TWindowTranslator;

// The guide of a language: guia.html (Portuguese) or guide.html (English),
// under qrc:/zeb/guide/. Both have the same sections by the same names.
QUrl GuideUrl(TWindowLanguage language);

class THelpWindow : public QMainWindow {
    Q_OBJECT
  public:
    // translator tells the windows' language.
    explicit THelpWindow(const TWindowTranslator& translator, QWidget* parent = nullptr);

    // Shows the guide of the windows' language in front: where the reader
    // left it, or from its start the first time.
    void Open();

    QTextBrowser* Browser;
    QToolBar* Tools;    // "Navegação"
    QAction* Back1;     // "Voltar", Alt+Left
    QAction* Forward1;  // "Avançar", Alt+Right
    QAction* Contents1; // "Índice": the guide's start

  protected:
    // A change of language shows the same section of the other guide.
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    void ShowGuideOfLanguage();

    const TWindowTranslator& Translator;
};
