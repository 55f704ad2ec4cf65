// The windows' language. Their texts are written in Portuguese, through the
// translation system; English is their translation, embedded in the program
// (ui/translations/zeb_en.ts). Switching installs or removes it, and every
// window sets its texts again as the toolkit tells it (a LanguageChange).
#pragma once

#include "settings/settings.h"

#include <QTranslator>

class TWindowTranslator {
  public:
    TWindowTranslator() = default;
    TWindowTranslator(const TWindowTranslator&) = delete;
    TWindowTranslator& operator=(const TWindowTranslator&) = delete;

    // The windows have retranslated themselves when it returns. False when
    // the English translation cannot be loaded: the language stays.
    bool Use(TWindowLanguage language);
    TWindowLanguage Language() const { return Current; }

  private:
    QTranslator English;
    bool Loaded = false;
    TWindowLanguage Current = TWindowLanguage::Portuguese;
};

// Where the English translation lies among the program's resources.
QString EnglishTranslationResource();
