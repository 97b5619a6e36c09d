#pragma once
// The window's language: Qt's translator for the window's texts and the
// core's Tr for the messages that come from the libraries.
#include <QString>

#include "platform/i18n.h"

namespace kestrova {

// Sets the language of both; Russian removes the translator again. False
// when the English translation could not be loaded (the texts stay Russian).
bool InstallTranslation(TLanguage language);

// Where an installed program keeps its .qm files: share/kestrova/translations
// beside its bin folder.
QString InstalledTranslationsFolder();

}  // namespace kestrova
