/*
 * Switches the interface language by keeping at most one translator installed, held in a
 * function-local static that each call replaces.
 */
#include "app/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

extern const unsigned char kKestrovaEnQm[];
extern const std::size_t kKestrovaEnQm_size;

namespace kestrova {
namespace {

QTranslator*& Installed() {
  static QTranslator* translator = nullptr;
  return translator;
}

}  // namespace

QString InstalledTranslationsFolder() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/kestrova/translations"));
}

// The old translator is removed before it is deleted, and the pointer cleared, so a failed load
// leaves nothing dangling. Russian is the language of the source strings and needs no translator.
bool InstallTranslation(TLanguage language) {
  if (QTranslator* old = Installed()) {
    QCoreApplication::removeTranslator(old);
    delete old;
    Installed() = nullptr;
  }
  SetLanguage(language);
  if (language == TLanguage::Russian) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // The installed file first, so a package's translation is the one used;
  // the copy built into the program otherwise.
  if (!translator->load(QStringLiteral("kestrova_en"), InstalledTranslationsFolder()) &&
      !translator->load(kKestrovaEnQm, int(kKestrovaEnQm_size))) {
    delete translator;
    // Falls back so that the recorded language agrees with the untranslated texts on screen.
    SetLanguage(TLanguage::Russian);
    return false;
  }
  QCoreApplication::installTranslator(translator);
  Installed() = translator;
  return true;
}

}  // namespace kestrova
