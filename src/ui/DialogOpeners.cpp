#include "ui/DialogOpeners.h"

#include "ui/PaletteDialog.h"

#include <QMessageBox>

#include <utility>

DialogOpeners::MessageOpener& DialogOpeners::Message()
{
    static MessageOpener opener;
    return opener;
}

DialogOpeners::ColorOpener& DialogOpeners::Color()
{
    static ColorOpener opener;
    return opener;
}

void DialogOpeners::ShowMessage(QWidget* parent, const QString& text)
{
    if (Message()) {
        Message()(parent, text);
        return;
    }
    QMessageBox::warning(parent, QString(), text);
}

bool DialogOpeners::PickColor(QWidget* anchor, COLORREF* color)
{
    if (Color())
        return Color()(anchor, color);
    CPaletteDialog picker(anchor, anchor);
    picker.m_color = *color;
    if (picker.exec() != QDialog::Accepted)
        return false;
    *color = picker.m_color;
    return true;
}

DialogOpeners::ScopedMessageOpener::ScopedMessageOpener(MessageOpener opener)
    : m_previous(std::exchange(Message(), std::move(opener)))
{
}

DialogOpeners::ScopedMessageOpener::~ScopedMessageOpener()
{
    Message() = std::move(m_previous);
}

DialogOpeners::ScopedColorOpener::ScopedColorOpener(ColorOpener opener)
    : m_previous(std::exchange(Color(), std::move(opener)))
{
}

DialogOpeners::ScopedColorOpener::~ScopedColorOpener()
{
    Color() = std::move(m_previous);
}
