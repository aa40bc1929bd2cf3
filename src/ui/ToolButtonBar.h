#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class CToolButton;

// A bar of controls placed from a template and then laid out from a table, whose buttons are tool
// buttons with five pictures. The frame decides enabled and checked states; the bar keeps the
// buttons' pictures in step and reports clicks as commands.
class CToolButtonBar : public QWidget
{
    Q_OBJECT
public:
    // A control of a bar's template, at its template position (pixels).
    struct TemplateControl
    {
        enum Kind
        {
            kButton,
            kColorButton,
            kSeparator,
            kComboBox,
            kFontComboBox,
        };
        int id;
        Kind kind;
        int x, y, width, height;
    };
    // A layout row: each of x, y, width and height is -1 to keep the template's value.
    struct LayoutRow
    {
        int id, x, y, width, height;
    };
    // A button row: pictures 0 to 4 by state and the mask, all bitmap resource ids.
    struct ButtonRow
    {
        int id;
        int pictures[5];
        int mask;
    };

    explicit CToolButtonBar(QWidget* parent = nullptr);
    ~CToolButtonBar() override;

    // Creates the template's controls, then lets the bar set itself up.
    void Create(std::span<const TemplateControl> controls);

    // The control with an id (any kind), or null.
    QWidget* GetControl(int id) const;
    CToolButton* FindButton(int id) const;

    virtual bool HasButton(int id) const;
    // The button's rectangle in screen coordinates; false and an empty rectangle when there is no such
    // button or its rectangle is empty.
    virtual bool GetButtonRect(int id, QRect* rect) const;
    virtual bool IsButtonChecked(int id) const;
    virtual void SetButtonCheck(int id, bool check);
    virtual bool IsButtonEnabled(int id) const;
    virtual void EnableButton(int id, bool enable);
    virtual void SetupBar() {}

    // The frame's command update: each control with a command id is enabled by isEnabled; then every
    // enabled button showing the disabled picture goes back to normal and every disabled one shows
    // the disabled picture. A button that checkOf answers for (an armed tool's) shows checked or not
    // by the answer; the others keep their check.
    void UpdateCmdUI(const std::function<bool(int id)>& isEnabled,
                     const std::function<std::optional<bool>(int id)>& checkOf = {});

    // Places the controls from the layout table, fits the bar around them with equal margins, and
    // makes the tool buttons with their pictures (a picture that cannot be loaded falls back to
    // picture 0 of its row).
    void SetupButtons(std::span<const LayoutRow> layout, std::span<const ButtonRow> buttons, int pictureWidth,
                      int pictureHeight);

    // A control rectangle after a layout row: a width or height other than -1 resizes, an x or y
    // other than -1 moves, keeping the size.
    static QRect ApplyLayoutRow(QRect rect, const LayoutRow& row);
    // The five pictures of a button row at a size; null pictures when even picture 0 is missing.
    static std::array<QPixmap, 5> LoadPictures(const int (&pictures)[5], QSize size, qreal pixelRatio);

    const std::vector<CToolButton*>& Buttons() const { return m_buttons; }

signals:
    void commandTriggered(int id);

protected:
    // Makes one template control; bars with controls of their own kinds override it.
    virtual QWidget* CreateControl(const TemplateControl& control);

private:
    std::vector<CToolButton*> m_buttons;
};
