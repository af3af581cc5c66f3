/*
 * Turns a dialog template into a Qt window. The font is chosen first, and its average character
 * size fixes the dialog-unit scale. Each control is then created, placed, given its focus and tab
 * role, and shown or hidden as its styles say. Finally the controls get accessible names and the
 * window gets its tab order. Created controls report clicks and text changes to their parent as
 * Win32 notification codes through NotifyParent.
 */
#include "platform/toolkit/qt/DialogBuilder.h"

#include "platform/toolkit/CWinApp.h"
#include "platform/toolkit/qt/ControlLabels.h"
#include "platform/toolkit/qt/ControlWindow.h"
#include "platform/toolkit/qt/DialogAccessible.h"
#include "platform/toolkit/qt/DialogWidget.h"
#include "platform/toolkit/qt/GroupBoxWidget.h"
#include "platform/toolkit/qt/IpAddressField.h"
#include "platform/toolkit/qt/IpAddressWidget.h"
#include "platform/toolkit/qt/LineEdit.h"
#include "platform/toolkit/qt/ListBoxWidget.h"
#include "platform/toolkit/qt/MultiLineEdit.h"
#include "platform/toolkit/qt/QtHandles.h"
#include "platform/toolkit/ResourceTable.h"
#include "platform/toolkit/qt/WindowText.h"

#include <algorithm>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstring>
#include <vector>

namespace {

// A template font face and the faces tried after it, in order.
struct FontFallback {
    const char* face;
    std::vector<const char*> standIns;
};

// Faces of the platform's dialogs and the installed fonts that take their place.
const std::vector<FontFallback>& FontFallbacks()
{
    static const std::vector<FontFallback> fallbacks = {
        {"Lucida Console", {"DejaVu Sans Mono"}},
        {"굴림", {"Gulim", "Noto Sans CJK KR"}},
    };
    return fallbacks;
}

// Rounds the quotient half away from zero: MulDiv(7, 6, 4) is 42 / 4 = 10.5, which gives 11, and
// MulDiv(-7, 6, 4) gives -11. The product is formed in 64 bits, so two int factors cannot overflow
// it.
int MulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

QWidget* CreatePushButton(const DialogControlTemplate& control, QWidget* parent)
{
    auto* button = new QPushButton(FromUtf8(control.text), parent);
    // Enter is the dialog's business (see DialogWidget), not the button's.
    button->setAutoDefault(false);
    // The button type sits in the low four bits of the style.
    button->setDefault((control.style & 0x0F) == BS_DEFPUSHBUTTON);
    QObject::connect(button, &QPushButton::clicked, button, [button] { NotifyParent(button, BN_CLICKED); });
    return button;
}

QWidget* CreateCheckBox(const DialogControlTemplate& control, QWidget* parent)
{
    auto* box = new QCheckBox(FromUtf8(control.text), parent);
    // clicked comes only from the user or click(), so setting the check state in code sends no
    // BN_CLICKED.
    QObject::connect(box, &QCheckBox::clicked, box, [box] { NotifyParent(box, BN_CLICKED); });
    return box;
}

QWidget* CreateGroupBox(const DialogControlTemplate& control, QWidget* parent)
{
    auto* group = new GroupBoxWidget(FromUtf8(control.text), HasStyle(control.exStyle, WS_EX_RIGHT), parent);
    // A plain frame: the controls drawn inside it take the mouse.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    return group;
}

QWidget* CreateStatic(const DialogControlTemplate& control, QWidget* parent, int height)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One-line statics clip at their right edge instead of wrapping out of sight.
    label->setWordWrap(label->fontMetrics().height() * 2 <= height);
    SetStaticText(label, FromUtf8(control.text), !HasStyle(control.style, SS_NOPREFIX));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* CreateIcon(const DialogControlTemplate& control, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Drawn at the system icon size, whatever size the template gives.
    const int size = GetSystemMetrics(SM_CXICON);
    if (HICON icon = ResourceTable::LoadIcon(control.iconId))
        label->setPixmap(icon->icon.pixmap(size, size));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* CreateEdit(const DialogControlTemplate& control, QWidget* parent)
{
    const DWORD style = control.style;
    if (HasStyle(style, ES_MULTILINE)) {
        auto* edit = new MultiLineEdit(FromUtf8(control.text), parent);
        edit->setReadOnly(HasStyle(style, ES_READONLY));
        if (!HasStyle(style, WS_BORDER))
            edit->setFrameShape(QFrame::NoFrame);
        edit->setVerticalScrollBarPolicy(HasStyle(style, WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(HasStyle(style, WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Lines wrap at the widget's width unless the style asks for horizontal scrolling in
        // either way.
        const bool wraps = !HasStyle(style, ES_AUTOHSCROLL) && !HasStyle(style, WS_HSCROLL);
        edit->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Every change sends EN_UPDATE and then EN_CHANGE, in that order.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
            NotifyParent(edit, EN_UPDATE);
            NotifyParent(edit, EN_CHANGE);
        });
        return edit;
    }
    auto* edit = new LineEdit(parent, HasStyle(style, ES_UPPERCASE));
    edit->setText(FromUtf8(control.text));
    edit->setReadOnly(HasStyle(style, ES_READONLY));
    edit->setFrame(HasStyle(style, WS_BORDER));
    if (HasStyle(style, ES_CENTER))
        edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QWidget* CreateListBox(const DialogControlTemplate& control, QWidget* parent)
{
    auto* list = new ListBoxWidget(parent, HasStyle(control.style, LBS_NOTIFY), HasStyle(control.style, LBS_SORT));
    list->setVerticalScrollBarPolicy(HasStyle(control.style, WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(HasStyle(control.style, WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!HasStyle(control.style, WS_BORDER))
        list->setFrameShape(QFrame::NoFrame);
    return list;
}

QWidget* CreateComboBox(const DialogControlTemplate& control, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The low two bits pick the combo type; only CBS_DROPDOWN gives an editable field, and
    // NoInsert keeps typed text out of the list.
    combo->setEditable((control.style & 0x03) == CBS_DROPDOWN);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent, int height)
{
    switch (control.kind) {
    case ControlKind::PushButton:
        return CreatePushButton(control, parent);
    case ControlKind::CheckBox:
        return CreateCheckBox(control, parent);
    case ControlKind::GroupBox:
        return CreateGroupBox(control, parent);
    case ControlKind::Static:
        return CreateStatic(control, parent, height);
    case ControlKind::Icon:
        return CreateIcon(control, parent);
    case ControlKind::Edit:
        return CreateEdit(control, parent);
    case ControlKind::ListBox:
        return CreateListBox(control, parent);
    case ControlKind::ComboBox:
        return CreateComboBox(control, parent);
    case ControlKind::IpAddress:
        return new IpAddressWidget(parent);
    }
    return nullptr;
}

bool TakesFocus(ControlKind kind)
{
    // Frames, texts and icons never take focus and are never tab stops.
    return kind != ControlKind::GroupBox && kind != ControlKind::Static && kind != ControlKind::Icon;
}

// Names for a screen reader: each control without a text of its own is called by its label
// and tied to it; an IP-address control's fields are called by their place in it; an icon
// by the program's name.
void NameControls(const DialogTemplate& dialog, const std::vector<QWidget*>& widgets)
{
    // labels, widgets and dialog.controls share one index, so label i belongs to control i.
    const std::vector<ControlLabel> labels = LabelControls(dialog);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        QWidget* widget = widgets[i];
        if (dialog.controls[i].kind == ControlKind::Icon) {
            widget->setAccessibleName(FromUtf8(AfxGetAppName()));
            continue;
        }
        if (labels[i].name.empty())
            continue;
        const QString name = FromUtf8(labels[i].name.c_str());
        widget->setAccessibleName(name);
        if (labels[i].labelIndex >= 0) {
            // Qt ties a label to its buddy; it would also take a '&' in the label's text as a
            // shortcut of its own and hide it, so such a label stays untied (SetStaticText).
            auto* label = qobject_cast<QLabel*>(widgets[std::size_t(labels[i].labelIndex)]);
            if (label != nullptr && !label->text().contains(u'&'))
                label->setBuddy(widget);
        }
        if (auto* address = qobject_cast<IpAddressWidget*>(widget)) {
            for (int field = 0; field < IpAddressWidget::kFields; ++field)
                address->Field(field)->setAccessibleName(QStringLiteral("%1, field %2").arg(name).arg(field + 1));
        }
    }
}

} // namespace

QFont DialogFont(const char* face, int pointSize)
{
    QStringList families;
    if (face != nullptr && *face != '\0') {
        families << FromUtf8(face);
        for (const FontFallback& fallback : FontFallbacks()) {
            if (std::strcmp(fallback.face, face) == 0) {
                for (const char* standIn : fallback.standIns)
                    families << FromUtf8(standIn);
            }
        }
    }
    QFont font;
    if (!families.isEmpty())
        font.setFamilies(families);
    // A size of zero or less keeps the default size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QSize DialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // This is the average width of the 52 letters, rounded: a width of 364 gives 364 / 26 = 14,
    // then (14 + 1) / 2 = 7 pixels.
    return QSize((width / 26 + 1) / 2, metrics.height());
}

QRect MapDialogRect(const QSize& baseUnits, int x, int y, int cx, int cy)
{
    // A horizontal unit is a quarter of the base width, and a vertical unit an eighth of the base
    // height.
    const int left = MulDiv(x, baseUnits.width(), 4);
    const int top = MulDiv(y, baseUnits.height(), 8);
    // Edges are mapped rather than sizes, so controls that touch in the template also touch in
    // pixels: with base 7, x 10 and cx 50 map to left 18 and right 105, a width of 87.
    const int right = MulDiv(x + cx, baseUnits.width(), 4);
    const int bottom = MulDiv(y + cy, baseUnits.height(), 8);
    return QRect(left, top, right - left, bottom - top);
}

DialogWidget* BuildDialogWindow(const DialogTemplate& dialog, CDialog* owner, QWidget* parent)
{
    // The static's initializer installs the factory once per process, before the first dialog
    // window is made.
    static const bool accessibleDialogs = (QAccessible::installFactory(&DialogAccessibleFactory), true);
    Q_UNUSED(accessibleDialogs);
    auto* window = new DialogWidget(owner, parent);
    // The object name carries the template id: template 101 gives "dialog101".
    window->setObjectName(QStringLiteral("dialog%1").arg(dialog.id));
    // A dialog shown on the taskbar is an ordinary top-level window to the desktop; the others
    // stay dialogs, which the desktop may keep off its taskbar and window list.
    Qt::WindowFlags flags = (HasStyle(dialog.exStyle, WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
    if (HasStyle(dialog.style, WS_CAPTION))
        flags |= Qt::WindowTitleHint;
    if (HasStyle(dialog.style, WS_SYSMENU))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // CustomizeWindowHint drops Qt's default decorations, so only the title, system menu and close
    // button the styles ask for appear.
    window->setWindowFlags(flags);
    window->setWindowTitle(FromUtf8(dialog.caption));
    window->setFont(DialogFont(dialog.fontFace, dialog.pointSize));

    // Measured from the font just set, so every size below scales with it.
    const QSize base = DialogBaseUnits(window->font());
    // The window is fixed at the template's size in pixels, so the user cannot resize it.
    window->setFixedSize(MapDialogRect(base, 0, 0, dialog.cx, dialog.cy).size());

    std::vector<QWidget*> widgets;
    std::vector<QWidget*> tabStops;
    std::vector<QWidget*> groups;
    for (const DialogControlTemplate& control : dialog.controls) {
        const QRect rect = MapDialogRect(base, control.x, control.y, control.cx, control.cy);
        // The pixel height is passed so that a static can decide whether to wrap.
        QWidget* widget = CreateControl(control, window, rect.height());
        widgets.push_back(widget);
        widget->setObjectName(FromUtf8(control.objectName));
        MarkControlWindow(widget, control.id);
        if (control.kind == ControlKind::Icon) {
            const int size = GetSystemMetrics(SM_CXICON);
            widget->setGeometry(rect.x(), rect.y(), size, size);
        } else if (control.kind == ControlKind::ComboBox) {
            // The template's height includes the drop-down list.
            widget->setGeometry(rect.x(), rect.y(), rect.width(), std::min(rect.height(), widget->sizeHint().height()));
        } else if (control.kind == ControlKind::Static && !static_cast<QLabel*>(widget)->wordWrap()) {
            // The substitute fonts are wider than the designed one: a one-line label keeps its
            // place but grows to show its whole text rather than clip it.
            widget->setGeometry(rect.x(), rect.y(), std::max(rect.width(), widget->sizeHint().width()), rect.height());
        } else {
            widget->setGeometry(rect);
        }
        const bool tabStop = HasStyle(control.style, WS_TABSTOP);
        // The IP-address control sets its own tab behaviour; other focusable controls take both
        // Tab and clicks when they are tab stops, and clicks only otherwise.
        if (auto* address = qobject_cast<IpAddressWidget*>(widget))
            address->SetTabStop(tabStop);
        else if (!TakesFocus(control.kind))
            widget->setFocusPolicy(Qt::NoFocus);
        else
            widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        // Tab stops are kept in template order, which becomes the dialog's tab order.
        if (tabStop && TakesFocus(control.kind))
            tabStops.push_back(widget);
        if (control.kind == ControlKind::GroupBox)
            groups.push_back(widget);
        widget->setEnabled(!HasStyle(control.style, WS_DISABLED));
        widget->setVisible(HasStyle(control.style, WS_VISIBLE));
    }
    // Lowered after all controls exist, so each frame sits beneath the controls drawn inside it
    // whatever their template order.
    for (QWidget* group : groups)
        group->lower();
    NameControls(dialog, widgets);
    window->SetTabStops(std::move(tabStops));
    return window;
}
