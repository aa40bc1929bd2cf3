#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

// Qt's own texts (file dialogs, message-box buttons, and every other text Qt provides) in the user's
// language, from the catalogue the distribution installs in Qt's translations folder. The translator
// stays installed in the application while the returned object lives; null when there is no catalogue
// for the language, and Qt's English texts stay.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale = QLocale());
