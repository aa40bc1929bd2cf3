#pragma once

#include "platform/gdi/WinTypes.h"

#include <QString>

#include <functional>

class QWidget;

// How dialogs open their nested modal windows: message boxes, the palette picker, the system's colour
// dialog and the file dialogs. Each opens modally unless replaced; tests replace them to read the
// message or to give an answer without a window of their own.
class DialogOpeners
{
public:
    // The message boxes' caption.
    static QString Caption();

    // Shows text over parent with an OK button.
    using MessageOpener = std::function<void(QWidget* parent, const QString& text)>;
    // Asks text over parent with Yes and No; true for Yes.
    using QuestionOpener = std::function<bool(QWidget* parent, const QString& text)>;
    // Opens the picker at anchor with *color; true and the chosen colour in *color on OK.
    using ColorOpener = std::function<bool(QWidget* anchor, COLORREF* color)>;
    // The full colour dialog starting from *color; true and the choice in *color on OK.
    using SystemColorOpener = std::function<bool(QWidget* parent, COLORREF* color)>;
    // A file dialog: the chosen path, empty when cancelled. filter as "名前 (*.EXT)".
    struct FileRequest
    {
        bool save = false;
        QString title;
        QString folder;
        QString filter;
        QString defaultSuffix;
    };
    using FileOpener = std::function<QString(QWidget* parent, const FileRequest& request)>;

    static void ShowMessage(QWidget* parent, const QString& text);
    static bool AskYesNo(QWidget* parent, const QString& text);
    static bool PickColor(QWidget* anchor, COLORREF* color);
    static bool ChooseSystemColor(QWidget* parent, COLORREF* color);
    static QString AskFileName(QWidget* parent, const FileRequest& request);

    // Replaces an opener for the lifetime of the object, then puts the previous one back.
    class ScopedMessageOpener
    {
    public:
        explicit ScopedMessageOpener(MessageOpener opener);
        ~ScopedMessageOpener();
        ScopedMessageOpener(const ScopedMessageOpener&) = delete;
        ScopedMessageOpener& operator=(const ScopedMessageOpener&) = delete;

    private:
        MessageOpener m_previous;
    };
    class ScopedColorOpener
    {
    public:
        explicit ScopedColorOpener(ColorOpener opener);
        ~ScopedColorOpener();
        ScopedColorOpener(const ScopedColorOpener&) = delete;
        ScopedColorOpener& operator=(const ScopedColorOpener&) = delete;

    private:
        ColorOpener m_previous;
    };

    class ScopedQuestionOpener
    {
    public:
        explicit ScopedQuestionOpener(QuestionOpener opener);
        ~ScopedQuestionOpener();
        ScopedQuestionOpener(const ScopedQuestionOpener&) = delete;
        ScopedQuestionOpener& operator=(const ScopedQuestionOpener&) = delete;

    private:
        QuestionOpener m_previous;
    };
    class ScopedSystemColorOpener
    {
    public:
        explicit ScopedSystemColorOpener(SystemColorOpener opener);
        ~ScopedSystemColorOpener();
        ScopedSystemColorOpener(const ScopedSystemColorOpener&) = delete;
        ScopedSystemColorOpener& operator=(const ScopedSystemColorOpener&) = delete;

    private:
        SystemColorOpener m_previous;
    };
    class ScopedFileOpener
    {
    public:
        explicit ScopedFileOpener(FileOpener opener);
        ~ScopedFileOpener();
        ScopedFileOpener(const ScopedFileOpener&) = delete;
        ScopedFileOpener& operator=(const ScopedFileOpener&) = delete;

    private:
        FileOpener m_previous;
    };

private:
    static MessageOpener& Message();
    static QuestionOpener& Question();
    static ColorOpener& Color();
    static SystemColorOpener& SystemColor();
    static FileOpener& File();
};
