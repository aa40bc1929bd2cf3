#pragma once

#include "platform/gdi/WinTypes.h"

#include <QString>

#include <functional>

class QWidget;

// How dialogs open their message boxes and the colour picker. Both open modally unless replaced;
// tests replace them to read the message or to choose a colour without a window of their own.
class DialogOpeners
{
public:
    // Shows text over parent with an OK button.
    using MessageOpener = std::function<void(QWidget* parent, const QString& text)>;
    // Opens the picker at anchor with *color; true and the chosen colour in *color on OK.
    using ColorOpener = std::function<bool(QWidget* anchor, COLORREF* color)>;

    static void ShowMessage(QWidget* parent, const QString& text);
    static bool PickColor(QWidget* anchor, COLORREF* color);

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

private:
    static MessageOpener& Message();
    static ColorOpener& Color();
};
