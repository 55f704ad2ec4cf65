/*
 * Shows the user guide in a text browser with back, forward and contents actions. The translator
 * is asked for the language each time a guide is chosen, so opening the window, the contents
 * action and a language change all follow the current one. The browser's source doubles as state:
 * while it is empty no guide has been loaded, and Retranslate leaves it so until Open.
 */
#include "help_window.h"

#include "translation.h"

#include <QAction>
#include <QEvent>
#include <QTextBrowser>
#include <QToolBar>

QUrl GuideUrl(TWindowLanguage language) {
    return QUrl(language == TWindowLanguage::English ? QStringLiteral("qrc:/zeb/guide/guide.html")
                                                     : QStringLiteral("qrc:/zeb/guide/guia.html"));
}

THelpWindow::THelpWindow(const TWindowTranslator& translator, QWidget* parent)
    : QMainWindow(parent, Qt::Window), Translator(translator) {
    // Lets this separate top-level window inherit its parent's font and palette.
    setAttribute(Qt::WA_WindowPropagation);
    Browser = new QTextBrowser(this);
    // Only the guide's own pages: a link elsewhere leads nowhere.
    Browser->setOpenExternalLinks(false);
    setCentralWidget(Browser);

    Tools = addToolBar(QString());
    Tools->setMovable(false);
    Back1 = Tools->addAction(QString(), Browser, &QTextBrowser::backward);
    Back1->setShortcut(QKeySequence::Back);
    Forward1 = Tools->addAction(QString(), Browser, &QTextBrowser::forward);
    Forward1->setShortcut(QKeySequence::Forward);
    Contents1 = Tools->addAction(QString(), this,
                                 [this] { Browser->setSource(GuideUrl(Translator.Language())); });
    // Both start disabled because the history is empty; from then on the browser's signals switch
    // them.
    Back1->setEnabled(false);
    Forward1->setEnabled(false);
    connect(Browser, &QTextBrowser::backwardAvailable, Back1, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, Forward1, &QAction::setEnabled);
    resize(640, 600);
    Retranslate();
}

void THelpWindow::Open() {
    ShowGuideOfLanguage();
    show();
    raise();
    activateWindow();
}

void THelpWindow::ShowGuideOfLanguage() {
    const QUrl guide = GuideUrl(Translator.Language());
    const QUrl shown = Browser->source();
    if (shown.isEmpty()) {
        Browser->setSource(guide);
        return;
    }
    // Compared without the fragment, so a reader already in the right guide keeps their place.
    // Otherwise the fragment moves across: guia.html#x becomes guide.html#x when the language
    // turns to English.
    if (shown.adjusted(QUrl::RemoveFragment) == guide) return;
    QUrl same = guide;
    same.setFragment(shown.fragment());
    Browser->setSource(same);
}

void THelpWindow::Retranslate() {
    setWindowTitle(tr("Ajuda do Zeb"));
    Tools->setWindowTitle(tr("Navegação"));
    Back1->setText(tr("&Voltar"));
    Forward1->setText(tr("&Avançar"));
    Contents1->setText(tr("&Índice"));
    // Only a guide already shown changes language; the first is loaded on
    // opening.
    if (!Browser->source().isEmpty()) ShowGuideOfLanguage();
}

void THelpWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMainWindow::changeEvent(event);
}
