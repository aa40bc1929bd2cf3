#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace {

// Texts Qt's Japanese catalogue leaves out: the file dialogs would show them in English.
struct FillIn
{
    const char* context;
    const char* source;
    const char* japanese;
};

constexpr FillIn kJapaneseFillIns[] = {
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
    {"QAbstractFileIconProvider", "Unknown", "不明"},
};

// The program writes 「フォルダ」; a catalogue that writes the long form is brought in line.
QString InProgramWords(QString text)
{
    return text.replace(QStringLiteral("フォルダー"), QStringLiteral("フォルダ"));
}

class QtTexts : public QTranslator
{
public:
    explicit QtTexts(bool japanese) : m_japanese(japanese) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (!m_japanese)
            return text;
        if (!text.isEmpty())
            return InProgramWords(text);
        if (!context || !sourceText)
            return text;
        for (const FillIn& fill : kJapaneseFillIns) {
            if (std::strcmp(fill.context, context) == 0 && std::strcmp(fill.source, sourceText) == 0)
                return QString::fromUtf8(fill.japanese);
        }
        return text;
    }

private:
    bool m_japanese;
};

} // namespace

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale)
{
    auto translator = std::make_unique<QtTexts>(locale.language() == QLocale::Japanese);
    // "qt_<language>" gathers the catalogues of every Qt module.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}
