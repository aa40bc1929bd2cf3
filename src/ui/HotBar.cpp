/*
 * Builds a row of picture buttons from one table that pairs a command number with a picture name,
 * and turns a click into commandTriggered carrying that number. The table's order is the order on
 * screen, and m_buttons shares its indexes. Create must run before a button can be looked up or
 * enabled, because the slots are null until then.
 */
#include "ui/HotBar.h"

#include "ui/AppResources.h"
#include "ui/BitmapButton.h"

const std::array<CHotBar::Entry, CHotBar::kButtonCount>& CHotBar::Entries()
{
    static const std::array<Entry, kButtonCount> entries{{
        {32804, "HB_TEXT"},
        {32838, "HB_ILLUST"},
        {33214, "HB_PHOTO"},
        {32919, "HB_BACK"},
        {33236, "HB_QR"},
        {32871, "HB_PROPERTY"},
        {57643, "HB_UNDO"},
        {57644, "HB_REDO"},
        {32889, "HB_CHANGE"},
        {33045, "HB_COPY"},
        {32799, "HB_GRID"},
        {57607, "HB_PRINT"},
        {57603, "HB_SAVE"},
    }};
    return entries;
}

CHotBar::CHotBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

bool CHotBar::Create()
{
    bool allLoaded = true;
    const auto& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* button = new CBitmapButton(this);
        button->setProperty("controlId", entries[i].commandId);
        // LoadBitmaps stands left of && so that the remaining buttons still load after one has
        // failed.
        allLoaded = button->LoadBitmaps(QString::fromLatin1(entries[i].name), QSize(72, 38)) && allLoaded;
        // The step of 73 is a 72-pixel button and a one-pixel gap: button 2 starts at x = 147.
        button->setGeometry(1 + 73 * static_cast<int>(i), 3, 72, 38);
        const QString tip = CommandTip(entries[i].commandId);
        if (!tip.isEmpty())
            button->setToolTip(tip);
        connect(button, &QAbstractButton::clicked, this,
                [this, id = entries[i].commandId] { emit commandTriggered(id); });
        m_buttons[i] = button;
    }
    setMinimumHeight(kHeight);
    setMaximumHeight(kHeight);
    return allLoaded;
}

// Null for a number outside the table, and for any number before Create.
CBitmapButton* CHotBar::GetButton(int commandId) const
{
    const auto& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].commandId == commandId)
            return m_buttons[i];
    }
    return nullptr;
}

void CHotBar::EnableCommand(int commandId, bool enable)
{
    if (CBitmapButton* button = GetButton(commandId))
        button->setEnabled(enable);
}

QSize CHotBar::sizeHint() const
{
    return {1 + 73 * kButtonCount, kHeight};
}
