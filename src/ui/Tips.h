#pragma once

#include <QString>
#include <QWidget>

// A small bordered pop-up that shows one line of text at a point.
class CTips : public QWidget
{
    Q_OBJECT
public:
    CTips();
    ~CTips() override;

    // A window of characters × menu height / 2 by the menu height, owned by parent's window when one
    // is given; menuHeight -1 takes the height of the system's menu bar.
    bool Create(QWidget* parent, int characters, int menuHeight = -1);
    void ShowAt(int x, int y, const QString& text);
    QString GetText() const { return m_text; }

    static QSize SizeFor(int menuHeight, int characters);
    static int SystemMenuHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
