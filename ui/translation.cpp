#include "translation.h"

#include <QCoreApplication>
#include <QEvent>

QString EnglishTranslationResource() {
    return QStringLiteral(":/zeb/i18n/zeb_en.qm");
}

bool TWindowTranslator::Use(TWindowLanguage language) {
    if (language == Current) return true;
    if (language == TWindowLanguage::English) {
        if (!Loaded) Loaded = English.load(EnglishTranslationResource());
        if (!Loaded || !QCoreApplication::installTranslator(&English)) return false;
    } else {
        QCoreApplication::removeTranslator(&English);
    }
    Current = language;
    // The toolkit posts the change to every window; they take it now, so
    // that what follows sees the new texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}
