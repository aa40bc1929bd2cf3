#pragma once

#include <QWidget>

#include <array>

class CBitmapButton;

// The row of 13 large picture buttons along the top of the main window.
class CHotBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 128;
    static constexpr int kBarId = 59397;
    static constexpr int kButtonCount = 13;
    static constexpr int kHeight = 42;

    struct Entry
    {
        int commandId;
        const char* name;
    };
    static const std::array<Entry, kButtonCount>& Entries();

    explicit CHotBar(QWidget* parent = nullptr);

    // Makes the buttons at x = 1 + 73 × i, y = 3, 72 × 38 each; false when a picture is missing.
    bool Create();

    CBitmapButton* GetButton(int commandId) const;
    // Enables each button by its command.
    void EnableCommand(int commandId, bool enable);

    QSize sizeHint() const override;

signals:
    void commandTriggered(int id);

private:
    std::array<CBitmapButton*, kButtonCount> m_buttons{};
};
