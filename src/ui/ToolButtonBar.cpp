/*
 * Builds a bar of child widgets from a template, then arranges them and keeps the button states.
 * Create makes the widgets, stores their ids as a dynamic property and calls SetupBar, the hook
 * where a derived bar can call SetupButtons to apply its layout and collect the tool buttons in
 * m_buttons. The button queries and setters go through FindButton, which searches m_buttons, so
 * they find nothing until SetupButtons has run. UpdateCmdUI brings widgets and pictures in line
 * with the caller's answers.
 */
#include "ui/ToolButtonBar.h"

#include "ui/AppResources.h"
#include "ui/ColorToolButton.h"
#include "ui/ToolButton.h"

#include <QComboBox>
#include <QFrame>

#include <algorithm>

namespace {

constexpr const char* kControlIdProperty = "controlId";

} // namespace

CToolButtonBar::CToolButtonBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

CToolButtonBar::~CToolButtonBar()
{
    // The buttons are child widgets and go with the bar; the array only forgets them.
    m_buttons.clear();
}

void CToolButtonBar::Create(std::span<const TemplateControl> controls)
{
    int right = 0;
    int bottom = 0;
    for (const TemplateControl& control : controls) {
        QWidget* widget = CreateControl(control);
        // A control that CreateControl declines takes no part in the bar's size.
        if (!widget)
            continue;
        widget->setProperty(kControlIdProperty, control.id);
        widget->setGeometry(control.x, control.y, control.width, control.height);
        right = std::max(right, control.x + control.width);
        bottom = std::max(bottom, control.y + control.height);
        // The id is copied into the lambda because control refers to the caller's span, which may
        // be gone when a click arrives.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            connect(button, &QAbstractButton::clicked, this,
                    [this, id = control.id] { emit commandTriggered(id); });
    }
    resize(right, bottom);
    // Runs last, so the hook finds the controls in place with the template geometry that layout
    // rows start from.
    SetupBar();
}

QWidget* CToolButtonBar::CreateControl(const TemplateControl& control)
{
    switch (control.kind) {
    case TemplateControl::kButton:
        return new CToolButton(this);
    case TemplateControl::kColorButton:
        return new CColorToolButton(this);
    case TemplateControl::kSeparator: {
        auto* line = new QFrame(this);
        // The longer side sets the direction: 2 wide by 20 high becomes a vertical line.
        line->setFrameShape(control.width >= control.height ? QFrame::HLine : QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case TemplateControl::kComboBox:
    case TemplateControl::kFontComboBox:
        return new QComboBox(this);
    }
    return nullptr;
}

QWidget* CToolButtonBar::GetControl(int id) const
{
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // A missing property also converts to 0, so without the isValid test a search for id 0
        // would match a child that has no id.
        if (widget && widget->property(kControlIdProperty).toInt() == id &&
            widget->property(kControlIdProperty).isValid())
            return widget;
    }
    return nullptr;
}

CToolButton* CToolButtonBar::FindButton(int id) const
{
    // Searches the collected tool buttons alone; GetControl is the one that also finds combo boxes
    // and separators.
    for (CToolButton* button : m_buttons) {
        if (button && button->property(kControlIdProperty).toInt() == id)
            return button;
    }
    return nullptr;
}

bool CToolButtonBar::HasButton(int id) const
{
    return FindButton(id) != nullptr;
}

bool CToolButtonBar::GetButtonRect(int id, QRect* rect) const
{
    const CToolButton* button = FindButton(id);
    QRect screen;
    if (button)
        screen = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    // rect may be null when the caller wants just the answer.
    if (rect)
        *rect = screen.isEmpty() ? QRect() : screen;
    return button && !screen.isEmpty();
}

bool CToolButtonBar::IsButtonChecked(int id) const
{
    const CToolButton* button = FindButton(id);
    return button && button->GetState() == CToolButton::kChecked;
}

void CToolButtonBar::SetButtonCheck(int id, bool check)
{
    CToolButton* button = FindButton(id);
    if (!button)
        return;
    const int state = button->GetState();
    // Unchecking changes a checked button alone, so a hovered or disabled one keeps its state.
    // Checking replaces whatever state was there.
    const int next =
        check ? CToolButton::kChecked : (state == CToolButton::kChecked ? CToolButton::kNormal : state);
    if (next == state)
        return;
    button->SetState(next);
    button->update();
}

bool CToolButtonBar::IsButtonEnabled(int id) const
{
    const CToolButton* button = FindButton(id);
    return button && button->GetState() != CToolButton::kDisabled;
}

void CToolButtonBar::EnableButton(int id, bool enable)
{
    CToolButton* button = FindButton(id);
    if (!button)
        return;
    const int state = button->GetState();
    // Enabling changes just the disabled state and leaves a check in place. Disabling overwrites a
    // check, so enabling again gives normal, not checked.
    const int next =
        enable ? (state == CToolButton::kDisabled ? CToolButton::kNormal : state) : CToolButton::kDisabled;
    if (next == state)
        return;
    button->SetState(next);
    button->update();
}

void CToolButtonBar::UpdateCmdUI(const std::function<bool(int id)>& isEnabled,
                                 const std::function<std::optional<bool>(int id)>& checkOf)
{
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Separators are QFrames and are left out, as are children without a control id.
        if (!widget || qobject_cast<QFrame*>(widget) || !widget->property(kControlIdProperty).isValid())
            continue;
        widget->setEnabled(isEnabled(widget->property(kControlIdProperty).toInt()));
    }
    // Must follow the loop above, because the pictures are chosen from the enabled flags it has
    // just set.
    for (CToolButton* button : m_buttons) {
        const int state = button->GetState();
        int next = state;
        if (const std::optional<bool> checked =
                checkOf ? checkOf(button->property(kControlIdProperty).toInt()) : std::nullopt)
            next = *checked ? CToolButton::kChecked
                            : (state == CToolButton::kChecked ? CToolButton::kNormal : state);
        // Disabled wins over the answer of checkOf. Once the button is enabled again, an answer of
        // true shows it checked, while no answer turns the disabled picture back to normal.
        if (!button->isEnabled())
            next = CToolButton::kDisabled;
        else if (next == CToolButton::kDisabled)
            next = CToolButton::kNormal;
        if (next == state)
            continue;
        button->SetState(next);
        button->update();
    }
}

QRect CToolButtonBar::ApplyLayoutRow(QRect rc, const LayoutRow& row)
{
    // Sizes are set before the moves, which keep them: a 25 x 24 control at (10, 5) with x 40 and
    // width 30 ends as 30 x 24 at (40, 5). Since -1 means keep, a row cannot place a control at
    // coordinate -1.
    if (row.width != -1 && row.width != rc.width())
        rc.setWidth(row.width);
    if (row.height != -1 && row.height != rc.height())
        rc.setHeight(row.height);
    if (row.x != -1 && row.x != rc.left())
        rc.moveLeft(row.x);
    if (row.y != -1 && row.y != rc.top())
        rc.moveTop(row.y);
    return rc;
}

std::array<QPixmap, 5> CToolButtonBar::LoadPictures(const int (&pictures)[5], QSize size, qreal pixelRatio)
{
    std::array<QPixmap, 5> loaded;
    // Picture 0 decides for the whole set: it is the fallback for the others and the one
    // HasPictures tests.
    loaded[0] = LoadBarBitmap(pictures[0], size, pixelRatio);
    if (loaded[0].isNull())
        return {};
    for (std::size_t i = 1; i < loaded.size(); ++i) {
        loaded[i] = LoadBarBitmap(pictures[i], size, pixelRatio);
        if (loaded[i].isNull())
            loaded[i] = loaded[0];
    }
    return loaded;
}

void CToolButtonBar::SetupButtons(std::span<const LayoutRow> layout, std::span<const ButtonRow> buttons,
                                  int pictureWidth, int pictureHeight)
{
    // Window rectangles use exclusive right and bottom edges, as the layout tables do.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const LayoutRow& row : layout) {
        QWidget* control = GetControl(row.id);
        if (!control)
            continue;
        const QRect rc = ApplyLayoutRow(control->geometry(), row);
        control->setGeometry(rc);
        if (first) {
            left = rc.left();
            top = rc.top();
            // QRect::right() is left + width - 1, so the exclusive edge is computed from the
            // width.
            right = rc.left() + rc.width();
            bottom = rc.top() + rc.height();
            first = false;
        } else {
            left = std::min(left, rc.left());
            top = std::min(top, rc.top());
            right = std::max(right, rc.left() + rc.width());
            bottom = std::max(bottom, rc.top() + rc.height());
        }
    }
    if (!first) {
        // Adding the left and top offsets again mirrors them as right and bottom margins: controls
        // spanning x 4 to 100 give a width of 104. If no layout row matched a control, the size
        // stays as it was.
        const QSize fitted(right + left, bottom + top);
        if (fitted != size())
            setFixedSize(fitted);
    }

    // Rebuilt from scratch, so a repeated call leaves no duplicates. Rows whose id is not a tool
    // button are skipped below, which keeps null pointers out of the list that UpdateCmdUI walks
    // unchecked.
    m_buttons.clear();
    m_buttons.reserve(buttons.size());
    const qreal ratio = devicePixelRatioF();
    for (const ButtonRow& row : buttons) {
        auto* button = qobject_cast<CToolButton*>(GetControl(row.id));
        if (!button)
            continue;
        button->SetPictures(LoadPictures(row.pictures, QSize(pictureWidth, pictureHeight), ratio));
        m_buttons.push_back(button);
    }
}
